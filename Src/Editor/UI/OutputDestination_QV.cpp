#include "Src/Editor/UI/OutputDestination_QV.h"

#include "platform/base/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace OutputDestination {

std::function<QString(const QString &folder)> FileSystemTypeOf;

QString Blank() { return QDir::homePath() + QStringLiteral("/No Name Slide Show"); }

QString Suggested(const QString &projectFile)
{
    const QFileInfo file(projectFile);
    return file.absolutePath() + u'/' + file.fileName().section(u'.', 0, 0) + QStringLiteral("-show");
}

QString CollapseSeparators(const QString &path)
{
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    return QString(path).replace(runs, QStringLiteral("/"));
}

bool HasDrive(const QString &path) { return QDir::isAbsolutePath(path); }

bool IsOnDisc(const QString &path)
{
    if (!HasDrive(path)) return false;
    // The folder may not exist yet: the volume it would be made on counts.
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return false;
        folder = parent;
    }
    const QString type = (FileSystemTypeOf ? FileSystemTypeOf(folder)
                                           : QString::fromLatin1(QStorageInfo(folder).fileSystemType()))
                             .toLower();
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool IsDriveRoot(const QString &path) { return QFileInfo(path).isDir() && FileSystem::IsMountPoint(path); }

}
