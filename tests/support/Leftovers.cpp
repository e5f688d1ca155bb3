/*
 * Removes a test folder that stale mounts, immutable or append-only flags, or closed modes would
 * otherwise keep in place. Remove first detaches every mount listed in /proc/self/mountinfo at or
 * below the folder, deepest first. It then walks the tree without following links or crossing into
 * other filesystems, clearing both flags and opening each entry to its owner. Only after that does
 * it delete the tree and check that it is gone.
 */
#include "tests/support/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A mount point as /proc/self/mountinfo writes it: blanks, tabs, newlines
// and backslashes as three octal digits after a backslash.
std::string UnescapeLeftoverMountPoint(const std::string &field)
{
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        // Octal escape such as "\040" for a blank: "a\040b" becomes "a b", and i skips the three
        // digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            path += char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

std::vector<std::string> LeftoverMountsWithin(const std::string &folder)
{
    std::vector<std::string> mounts;
    std::ifstream info("/proc/self/mountinfo");
    std::string line;
    while (std::getline(info, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        const std::string path = UnescapeLeftoverMountPoint(point);
        // Prefix test with a trailing '/', so folder "/tmp/a" does not match "/tmp/ab".
        if (path == folder || path.rfind(folder + '/', 0) == 0) mounts.push_back(path);
    }
    // The deepest first: one mounted inside another goes before it.
    std::sort(mounts.begin(), mounts.end(), [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    return mounts;
}

int OpenLeftover(const char *path, const struct stat *st, int, FTW *)
{
    // chmod would follow a link to its target outside the tree.
    if (S_ISLNK(st->st_mode)) return 0;
    // O_NONBLOCK keeps opening a FIFO or device from blocking the walk.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
            // Only the two flags are cleared; the rest are written back unchanged.
            flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    // Before the walk reads it: a closed folder opens for its owner again.
    ::chmod(path, (st->st_mode & 07777) | (S_ISDIR(st->st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR));
    return 0;
}

}

namespace Leftovers {

bool Remove(const QString &folder)
{
    const QFileInfo info(folder);
    // A dangling symlink does not exist but still needs removing.
    if (!info.exists() && !info.isSymLink()) return true;
    const std::string path = QFile::encodeName(info.absoluteFilePath()).toStdString();
    // MNT_DETACH detaches even a mount that is still busy.
    for (const std::string &mount : LeftoverMountsWithin(path)) ::umount2(mount.c_str(), MNT_DETACH);
    ::nftw(path.c_str(), OpenLeftover, 32, FTW_PHYS | FTW_MOUNT);
    QDir(folder).removeRecursively();
    // Success is judged by absence alone; the results of the earlier calls are ignored.
    return !QFileInfo::exists(folder);
}

}
