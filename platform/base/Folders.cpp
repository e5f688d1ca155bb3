#include "platform/base/Folders.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Folders {

QString ProgramDir()
{
    const QByteArray env = qgetenv("PICTAVIO_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(NativeNames::Decode(env));
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool ProgramDirWritable() { return ::access(NativeNames::Encode(ProgramDir()).constData(), W_OK) == 0; }

QString WritableDataDir()
{
    if (ProgramDirWritable()) return ProgramDir();
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = base + QStringLiteral("/Pictavio");
    QDir().mkpath(dir);
    return dir;
}

QString StateDir()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    // A relative XDG_STATE_HOME is invalid and ignored, as the desktop does.
    if (!base.startsWith(u'/')) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Pictavio");
}

QString WritableFile(const QString &name) { return Paths::Join(WritableDataDir(), name); }

QString ReadableFile(const QString &name)
{
    for (const QString &dir : {WritableDataDir(), ProgramDir()}) {
        const QString found = Paths::FindFixedName(dir, name);
        if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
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

static QString MakeTempDir()
{
    QString base = QString::fromLocal8Bit(qgetenv("TMPDIR"));
    if (base.isEmpty() || !QFileInfo(base).isDir()) base = QStringLiteral("/tmp");
    const QByteArray wanted = QStringLiteral("%1/pictavio-%2").arg(base).arg(::getuid()).toLocal8Bit();
    if (::mkdir(wanted.constData(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateDir(wanted)) return QString::fromLocal8Bit(wanted);
    }
    // The usual name is taken by somebody else or is not private: make a
    // fresh folder with a random name instead.
    return MakeUniqueFolder(QStringLiteral("%1/pictavio-%2-").arg(base).arg(::getuid()));
}

QString MakeUniqueFolder(const QString &prefix)
{
    QByteArray templ = (prefix + QStringLiteral("XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(templ.data())) RaiseLastOSError(errno);
    return QString::fromLocal8Bit(templ);
}

QString TempDir()
{
    static const QString dir = MakeTempDir();
    return dir;
}

QString SystemDir() { return QStringLiteral("/usr/lib"); }

}
