#include "platform/base/AtomicFile.h"

#include "platform/base/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace AtomicFile {

QString ResolveLinks(const QString &path)
{
    // The system's own limit on links followed in one name.
    constexpr int maxLinks = 40;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < maxLinks; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink()) return current;
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty()) return current;
        current = QDir::cleanPath(QDir(info.absolutePath()).absoluteFilePath(target));
    }
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". Too many levels of symbolic links").arg(path));
}

bool CanWriteInPlace(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

void WriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    const auto fail = [&] {
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
    };
    if (!CanWriteInPlace(path) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail();
    if (f.write(bytes) != bytes.size() || !f.flush()) fail();
    // Written in place there is no old copy to fall back on: make sure the
    // bytes reached the disk before reporting success.
    if (::fsync(f.handle()) != 0) fail();
    f.close();
    if (f.error() != QFileDevice::NoError) fail();
}

void Write(const QString &path, const QByteArray &bytes)
{
    const QString target = ResolveLinks(path);
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly)) {
        // No temp file beside the target: a folder that takes no new files
        // may still hold a file the user may change.
        if (CanWriteInPlace(target)) return WriteInPlace(target, bytes);
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    }
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
    }
    if (!f.commit()) throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

}
