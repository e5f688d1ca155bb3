/*
 * Resolves paths on raw bytes as the kernel would, one link at a time. FollowLinks starts from
 * Absolute, then on each hop resolves only the folder with ThroughRealFolder, reads the last name
 * as a link with ReadLink, and takes a relative target from FolderOf that real path. The walk
 * stops at the first name that is not a link, or at a folder that cannot be resolved.
 */
#include "platform/base/RealPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace RealPaths {

namespace {
// The system's own limit on links followed in one name.
constexpr int kMaxLinks = 40;

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path with no slash, or only a leading one ("/x"), gives the root; "/a/b" gives "/a".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray CurrentFolder()
{
    char *here = ::getcwd(nullptr, 0);
    if (!here) return "/";
    const QByteArray result(here);
    ::free(here);
    return result;
}
}

QByteArray Absolute(const QByteArray &path)
{
    if (path.startsWith('/')) return path;
    const QByteArray here = CurrentFolder();
    if (path.isEmpty()) return here;
    return here.endsWith('/') ? here + path : here + '/' + path;
}

QByteArray Real(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real) return {};
    const QByteArray result(real);
    ::free(real);
    return result;
}

QByteArray ThroughRealFolder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // No slash means the name lies in the current folder; a slash at 0 means the root.
    const QByteArray folder = Real(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash));
    if (folder.isEmpty()) return {};
    // The root is left out before the kept name so that "/x" does not become "//x"; a bare "x"
    // gets the slash it lacks.
    return (folder == "/" ? QByteArray() : folder) + (slash < 0 ? '/' + path : path.mid(slash));
}

int ReadLink(const QByteArray &link, QByteArray &target)
{
    target.clear();
    struct stat st {};
    if (::lstat(link.constData(), &st) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return EINVAL;
    // The size lstat gives may be 0 (some file systems) or stale: grow until
    // the whole target fits.
    QByteArray buffer(std::max<qsizetype>(qsizetype(st.st_size) + 1, 256), '\0');
    for (;;) {
        // readlink writes no terminating zero and cuts silently, so a result that fills the buffer
        // may be cut and the buffer is doubled.
        const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0) return errno;
        if (n < buffer.size()) {
            target = buffer.left(n);
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int FollowLinks(const QByteArray &path, QByteArray &file)
{
    QByteArray current = Absolute(path);
    // Up to kMaxLinks + 1 hops are taken before ELOOP.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        const QByteArray real = ThroughRealFolder(current);
        if (real.isEmpty()) {
            file = current;
            return 0;
        }
        QByteArray target;
        // A name that is no link (EINVAL), cannot be read, or holds an empty target ends the walk
        // there.
        if (ReadLink(real, target) != 0 || target.isEmpty()) {
            file = real;
            return 0;
        }
        current = target.startsWith('/') ? target : FolderOf(real) + '/' + target;
    }
    file = current;
    return ELOOP;
}

}
