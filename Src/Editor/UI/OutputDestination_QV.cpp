/*
 * Supplies the output dialog's destination helpers: a default folder, a suggested folder beside a
 * project file, collapsing of repeated slashes, and three yes/no tests on a path. IsOnDisc walks
 * up from the cleaned path to the nearest folder that exists and asks for that volume's file
 * system type, through FileSystemTypeOf when it is set and FileSystem::FileSystemType otherwise.
 */
#include "Src/Editor/UI/OutputDestination_QV.h"

#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QRegularExpression>

namespace OutputDestination {

std::function<QString(const QString &folder)> FileSystemTypeOf;

QString Blank() { return Folders::HomeDir() + QStringLiteral("/No Name Slide Show"); }

QString Suggested(const QString &projectFile)
{
    // Example: for "/shows/Summer.QVP" the folder part gives "/shows" and the name up to its first
    // dot gives "Summer", so the result is "/shows/Summer-show".
    return Paths::AbsoluteFolder(projectFile) + u'/' + Paths::NativeFileName(projectFile).section(u'.', 0, 0) +
           QStringLiteral("-show");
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
    // When FolderPart returns the folder unchanged, no parent is left and no existing folder was
    // found, so the path is not on a disc.
    while (!FileSystem::IsFolder(folder)) {
        const QString parent = Paths::FolderPart(folder);
        if (parent == folder) return false;
        folder = parent;
    }
    const QString type = (FileSystemTypeOf ? FileSystemTypeOf(folder)
                                           : FileSystem::FileSystemType(folder))
                             .toLower();
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool IsDriveRoot(const QString &path) { return FileSystem::IsFolder(path) && FileSystem::IsMountPoint(path); }

}
