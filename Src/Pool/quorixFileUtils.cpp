#include "Src/Pool/quorixFileUtils.h"

#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixStrUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    return folder == QLatin1String("/") || FileSystem::IsMountPoint(folder);
}

void CopyFileChecked(const QString &source, const QString &destination) { FileSystem::CopyFile(source, destination); }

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
