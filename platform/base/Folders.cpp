#include "platform/base/Folders.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/base/RealPaths.h"
#include "platform/base/TempPlaces.h"

#include <QDir>
#include <QMutex>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Folders {

QString ProgramDir()
{
    const QByteArray env = qgetenv("PICTAVIO_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(NativeNames::Decode(env));
    return Paths::FolderPart(ProgramFile());
}

QString ProgramFile() { return NativeNames::Decode(RealPaths::Real("/proc/self/exe")); }

bool ProgramDirWritable() { return ::access(NativeNames::Encode(ProgramDir()).constData(), W_OK) == 0; }

QString WritableDataDir()
{
    if (ProgramDirWritable()) return ProgramDir();
    QString base = EnvironmentFolder("XDG_DATA_HOME");
    if (base.isEmpty()) base = HomeDir() + QStringLiteral("/.local/share");
    const QString dir = base + QStringLiteral("/Pictavio");
    FileSystem::MakePath(dir);
    return dir;
}

QString StateDir()
{
    QString base = EnvironmentFolder("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is invalid and ignored, as the desktop does.
    if (!base.startsWith(u'/')) base = HomeDir() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Pictavio");
}

QString EnvironmentFolder(const char *variable) { return NativeNames::Decode(qgetenv(variable)); }

QString HomeDir()
{
    const QString home = EnvironmentFolder("HOME");
    if (home.startsWith(u'/')) return home;
    passwd entry {};
    passwd *user = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &user) == 0 && user && user->pw_dir &&
        user->pw_dir[0] == '/')
        return NativeNames::Decode(user->pw_dir);
    return QStringLiteral("/");
}

QString WritableFile(const QString &name) { return Paths::Join(WritableDataDir(), name); }

QString ReadableFile(const QString &name)
{
    for (const QString &dir : {WritableDataDir(), ProgramDir()}) {
        const QString found = Paths::FindFixedName(dir, name);
        if (FileSystem::IsFile(found)) return found;
    }
    return QString();
}

// A folder is private when it is a real folder (not a link), owned by us and
// with no access for group or others.
static bool IsPrivateDir(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Why a folder of ours inside place cannot hold our temp files; empty when
// dir names one that can. The usual name is taken when it is a private
// folder; when it is somebody else's, or not private, a fresh folder with a
// random name is made instead. A folder that is there counts only when it
// takes a new file (a volume without a free inode, or one remounted
// read-only, keeps its folders but takes nothing).
static QString TryTempPlace(const QByteArray &place, QByteArray &dir)
{
    const QByteArray wanted = place + "/pictavio-" + QByteArray::number(::getuid());
    if (::mkdir(wanted.constData(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateDir(wanted)) dir = wanted;
    }
    if (dir.isEmpty()) {
        QByteArray templ = wanted + "-XXXXXX";
        if (!::mkdtemp(templ.data())) return SysErrorMessage(errno);
        dir = templ;
    }
    QByteArray probe = dir + "/.probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return SysErrorMessage(errno);
    ::close(fd);
    ::unlink(probe.constData());
    return QString();
}

static QString MakeTempDir()
{
    QStringList reasons;
    for (const std::string &place : TempPlaces::InOrder()) {
        const QByteArray bytes = QByteArray::fromStdString(place);
        QByteArray dir;
        // The programs reach their temp files through Qt's file calls, which
        // take a name as text: a name whose bytes do not come back from its
        // text cannot be used.
        QString reason = NativeNames::FrameworkReaches(bytes)
                             ? TryTempPlace(bytes, dir)
                             : QStringLiteral("its name is not text (UTF-8)");
        if (reason.isEmpty()) return NativeNames::Decode(dir);
        reasons << QStringLiteral("\"%1\": %2").arg(NativeNames::Decode(bytes), reason);
    }
    throw EOSError(QStringLiteral("There is no folder for temporary files that can be used:\n%1")
                       .arg(reasons.join(u'\n')),
                   ENOSPC);
}

QString MakeUniqueFolder(const QString &prefix)
{
    QByteArray templ = NativeNames::Encode(prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(templ.data())) RaiseLastOSError(errno);
    return NativeNames::Decode(templ);
}

QString TempDir()
{
    // Made when first needed, and tried again at the next need while no place
    // takes it: a place may come free (room made, a volume mounted).
    static QString dir;
    static QMutex lock;
    const QMutexLocker locked(&lock);
    if (dir.isEmpty()) dir = MakeTempDir();
    return dir;
}

QString SystemDir() { return QStringLiteral("/usr/lib"); }

}
