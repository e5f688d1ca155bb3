#include "platform/system/Trash.h"

#include "platform/base/RealPaths.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Env(const char *name)
{
    const char *v = ::getenv(name);
    return v ? QByteArray(v) : QByteArray();
}

// Makes every missing folder of the path (private to the user).
bool MakeFolders(const QByteArray &path)
{
    QByteArray sofar;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty()) continue;
        sofar += '/' + part;
        if (::mkdir(sofar.constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trash folder with its two folders, made where missing; false when it
// is no folder of this user's.
bool Prepare(const QByteArray &trash)
{
    if (!MakeFolders(trash + "/files") || !MakeFolders(trash + "/info")) return false;
    struct stat st {};
    return ::lstat(trash.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The top folder of the volume holding the path's folder: the last folder,
// walking up, on the same device. The path's folders are real (no links).
QByteArray TopOf(const QByteArray &path, dev_t device)
{
    QByteArray top = path.left(path.lastIndexOf('/'));
    if (top.isEmpty()) return "/";
    for (;;) {
        const qsizetype slash = top.lastIndexOf('/');
        const QByteArray up = slash <= 0 ? QByteArray("/") : top.left(slash);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device) return top;
        if (up == "/") return up;
        top = up;
    }
}

// The volume's trash: $top/.Trash/$uid when $top/.Trash is a real sticky
// folder, else $top/.Trash-$uid. Empty when there is none to use; error then
// says why (a volume that refuses the folder says so itself).
QByteArray VolumeTrash(const QByteArray &top, int &error)
{
    error = EXDEV;
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    struct stat st {};
    if (::lstat((base + "/.Trash").constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray shared = base + "/.Trash/" + uid;
        if (Prepare(shared)) return shared;
    }
    const QByteArray own = base + "/.Trash-" + uid;
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    return Prepare(own) ? own : QByteArray();
}

QByteArray TrashBaseName(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

constexpr qsizetype kNameMax = 255;
constexpr qsizetype kInfoSuffix = sizeof(".trashinfo") - 1;

// The n-th name tried for an entry: "NAME", "NAME.2", ... A name whose info
// file would pass the file system's 255 bytes is shortened: the start of the
// name, cut between characters, "~n" and the extension when it has a short
// one. The info file's Path= keeps the real name.
QByteArray Candidate(const QByteArray &name, int n)
{
    const QByteArray plain = n == 1 ? name : name + '.' + QByteArray::number(n);
    if (plain.size() + kInfoSuffix <= kNameMax) return plain;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QByteArray();
    const QByteArray mark = '~' + QByteArray::number(n) + extension;
    qsizetype keep = kNameMax - kInfoSuffix - mark.size();
    while (keep > 0 && (uint8_t(name[keep]) & 0xC0) == 0x80) --keep; // not inside a UTF-8 character
    return name.left(keep) + mark;
}

// Writes the info file under the first free name (Candidate) that is free in
// "files" too; the name taken, or empty.
QByteArray ClaimName(const QByteArray &trash, const QByteArray &name, const QByteArray &info, int &error)
{
    error = EEXIST;
    for (int n = 1; n < 100000; ++n) {
        const QByteArray candidate = Candidate(name, n);
        struct stat st {};
        if (::lstat((trash + "/files/" + candidate).constData(), &st) == 0) continue;
        const QByteArray infoPath = trash + "/info/" + candidate + ".trashinfo";
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return {};
        }
        qsizetype done = 0;
        while (done < info.size()) {
            const ssize_t w = ::write(fd, info.constData() + done, size_t(info.size() - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += w;
        }
        const bool ok = done == info.size() && ::close(fd) == 0;
        if (!ok) {
            error = errno ? errno : EIO;
            ::unlink(infoPath.constData());
            return {};
        }
        return candidate;
    }
    return {};
}
}

namespace Trash {
QByteArray HomeTrash()
{
    QByteArray data = Env("XDG_DATA_HOME");
    if (data.isEmpty() || !data.startsWith('/')) data = Env("HOME") + "/.local/share";
    return data + "/Trash";
}

QByteArray InfoText(const QByteArray &path, const QByteArray &isoDate)
{
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate=" + isoDate + "\n";
}

HRESULT MoveToTrash(const QByteArray &named)
{
    if (!named.startsWith('/') || named.contains('\0')) return E_INVALIDARG;
    const QByteArray name = TrashBaseName(named);
    if (name.isEmpty() || name == "." || name == "..") return E_INVALIDARG;
    struct stat entry {};
    if (::lstat(named.constData(), &entry) != 0) return HResultFromErrno(errno);
    const QByteArray path = RealPaths::ThroughRealFolder(named);
    if (path.isEmpty()) return HResultFromErrno(errno);

    // The home trash takes what lies on its volume; the info names the
    // whole real path there, and the real path relative to the top
    // elsewhere.
    QByteArray trash = HomeTrash();
    QByteArray infoPath = path;
    struct stat home {};
    const bool homeReady = MakeFolders(trash) && ::stat(trash.constData(), &home) == 0;
    if (!homeReady || home.st_dev != entry.st_dev) {
        const QByteArray top = TopOf(path, entry.st_dev);
        int refused = 0;
        trash = VolumeTrash(top, refused);
        if (trash.isEmpty()) return HResultFromErrno(refused);
        infoPath = top == "/" ? path.mid(1) : path.mid(top.size() + 1);
    } else if (!Prepare(trash)) {
        return HResultFromErrno(EACCES);
    }
    // The trash itself (or a folder holding it) cannot go into it.
    const QByteArray realTrash = RealPaths::Real(trash);
    if (realTrash.isEmpty()) return HResultFromErrno(errno);
    if (realTrash == path || realTrash.startsWith(path + '/')) return HResultFromErrno(EINVAL);

    const QByteArray date = QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1();
    int error = 0;
    const QByteArray taken = ClaimName(trash, name, InfoText(infoPath, date), error);
    if (taken.isEmpty()) return HResultFromErrno(error);
    const QByteArray target = trash + "/files/" + taken;
    int moved = ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: look first.
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0) errno = EEXIST;
        else moved = ::rename(path.constData(), target.constData());
    }
    if (moved != 0) {
        error = errno;
        ::unlink((trash + "/info/" + taken + ".trashinfo").constData());
        return HResultFromErrno(error);
    }
    return S_OK;
}
}
