#include "Src/Pool/quorixFileUtils.h"

#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixStrUtils.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The framework's number for a failed disk write.
constexpr int kDiskWriteError = 101;

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

[[noreturn]] void RaiseCopyError(int code)
{
    if (code == ENOSPC || code == EDQUOT)
        throw EInOutError(QStringLiteral("The destination location ran out of free space"), kDiskWriteError);
    RaiseLastOSError(code);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting the error a delayed write may still bring.
    int Close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Copies the rest of one open file into another; 0 or the errno of the
// failure.
int CopyBytes(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
    return 0;
}

// Copies the bytes, mode and modification time of an open source into an
// open new file; 0 or the errno of the failure.
int CopyContents(int in, int out, const struct stat &st)
{
    if (const int err = CopyBytes(in, out)) return err;
    if (::fchmod(out, st.st_mode & 07777) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) return errno;
    if (::fdatasync(out) != 0) return errno;
    return 0;
}

}

QStringList ExpandFileMask(const QString &pathOrMask)
{
    if (pathOrMask.trimmed().isEmpty()) return {};
    const QFileInfo given(QDir::current().absoluteFilePath(pathOrMask));
    const QString name = given.fileName();
    if (!name.contains(u'*') && !name.contains(u'?'))
        return given.exists() || given.isSymLink() ? QStringList{given.absoluteFilePath()} : QStringList();
    // "*.*" means every name, as it always has on the system's home platform.
    const QString pattern = name == QLatin1String("*.*") ? QStringLiteral("*") : name;
    const QDir dir(given.absolutePath());
    QStringList found;
    for (const QString &hit :
         dir.entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        found << dir.absoluteFilePath(hit);
    return found;
}

qint64 GetFileSizeByName(const QString &path)
{
    const QStringList found = ExpandFileMask(path);
    if (found.isEmpty()) return -1;
    const QFileInfo first(found.first());
    if (!first.exists()) return -1; // a link to nothing
    return first.isDir() ? 0 : first.size();
}

bool IsDriveRoot(const QString &path)
{
    if (Paths::IsDriveLetterPath(path)) {
        // "C:\a.txt": the only separator is the one after the drive.
        static const QRegularExpression rootFile(QStringLiteral("^[A-Za-z]:[\\\\/][^\\\\/]*$"));
        return rootFile.match(path).hasMatch();
    }
    const QString folder = QFileInfo(QDir::current().absoluteFilePath(path)).absolutePath();
    if (folder == QLatin1String("/")) return true;
    struct stat here, parent;
    if (::stat(Native(folder).constData(), &here) != 0) return false;
    if (::stat(Native(folder + QStringLiteral("/..")).constData(), &parent) != 0) return false;
    // A mount point sits on another device than its parent folder.
    return here.st_dev != parent.st_dev || here.st_ino == parent.st_ino;
}

void CopyFileChecked(const QString &source, const QString &destination)
{
    Fd in(::open(Native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) RaiseCopyError(errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0) RaiseCopyError(errno);
    if (S_ISDIR(st.st_mode)) RaiseCopyError(EISDIR);
    // A link stays a link: the file it names takes the copy.
    const QString target = AtomicFile::ResolveLinks(destination);
    const QByteArray dest = Native(target);
    struct stat destSt;
    if (::stat(dest.constData(), &destSt) == 0) {
        if (S_ISDIR(destSt.st_mode)) RaiseCopyError(EISDIR);
        // A read-only destination stays as it is, also for a user whom the
        // system would let write anyway.
        if (::access(dest.constData(), W_OK) != 0 || (destSt.st_mode & 0222) == 0) RaiseCopyError(EACCES);
        if (!S_ISREG(destSt.st_mode)) {
            // A device takes the bytes itself; renaming over it would replace
            // the device node.
            Fd dev(::open(dest.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
            if (dev.get() < 0) RaiseCopyError(errno);
            int err = CopyBytes(in.get(), dev.get());
            if (!err) err = dev.Close();
            if (err) RaiseCopyError(err);
            return;
        }
    }
    const QString dir = QFileInfo(target).absolutePath();
    QByteArray temp = Native(dir + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".copy-XXXXXX"));
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) {
        const int err = errno;
        // A folder that takes no new file may hold a file the user may
        // change: read the whole source first, then write it over the file.
        if (!AtomicFile::CanWriteInPlace(target)) RaiseCopyError(err);
        QFile whole;
        if (!whole.open(in.get(), QIODevice::ReadOnly)) RaiseCopyError(EIO);
        const QByteArray bytes = whole.readAll();
        if (whole.error() != QFileDevice::NoError) RaiseCopyError(EIO);
        AtomicFile::WriteInPlace(target, bytes);
        return;
    }
    int err = CopyContents(in.get(), out.get(), st);
    const int closeErr = out.Close();
    if (!err) err = closeErr;
    if (!err && ::rename(temp.constData(), dest.constData()) != 0) err = errno;
    if (err) {
        ::unlink(temp.constData());
        RaiseCopyError(err);
    }
}

void CopyFileToFolder(const QString &file, const QString &folder)
{
    try {
        CopyFileChecked(file, Paths::Join(folder, QFileInfo(file).fileName()));
    } catch (...) {
        Prompts::MessageDlg(QStringLiteral("Unable to copy file: ") + file + QStringLiteral(" to: ") + folder + u'.', mtError,
                            Btn(mbOK));
        throw;
    }
}

void CopyFileConfirmed(const QString &source, const QString &destination, bool raiseOnError, bool askBeforeOverwrite)
{
    if (askBeforeOverwrite && QFileInfo::exists(destination) &&
        Prompts::MessageDlg(QStringLiteral("The file ") + destination + QStringLiteral(" exist. Overwrite it?"),
                            mtConfirmation, mbYesNo, mbYes) != mrYes)
        return;
    try {
        CopyFileChecked(source, destination);
    } catch (const EInOutError &e) {
        if (raiseOnError) throw;
        if (Prompts::MessageDlg(e.Message() + QStringLiteral(" . Continue?"), mtError, mbYesNo, mbYes) != mrYes) throw;
    }
}

void CopyFileBetweenDirs(const QString &fileName, const QString &destinationFolder, const QString &sourceFolder,
                         bool askBeforeOverwrite, bool raiseOnError)
{
    auto place = [&](const QString &folder) {
        const QString path = folder + u'/' + fileName;
        return CollapseBackslashes(Paths::IsAbsoluteNative(path) ? path : GetQxEssentials().GetAppPath() + path);
    };
    CopyFileConfirmed(place(sourceFolder), place(destinationFolder), raiseOnError, askBeforeOverwrite);
}
