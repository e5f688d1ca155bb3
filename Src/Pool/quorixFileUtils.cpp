/*
 * Turns paths and wildcard masks into lists of entries and sizes, tells whether a path lies at a
 * volume root, and wraps one copy routine with dialogs. ExpandFileMask feeds GetFileSizeByName.
 * CopyFileToFolder, CopyFileConfirmed and CopyFileBetweenDirs all copy through CopyFileChecked,
 * adding a prompt before overwriting or after a failure. CopyFileBetweenDirs builds both full
 * paths first, then hands over to CopyFileConfirmed.
 */
#include "Src/Pool/quorixFileUtils.h"

#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixStrUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"

#include <QRegularExpression>

QStringList ExpandFileMask(const QString &pathOrMask)
{
    if (pathOrMask.trimmed().isEmpty()) return {};
    const QString given = Paths::Absolute(pathOrMask);
    const QString name = Paths::NativeFileName(given);
    // A name without wildcards lists itself when it exists or is a link, so a link is listed
    // whatever Exists says of it.
    if (!name.contains(u'*') && !name.contains(u'?'))
        return FileSystem::Exists(given) || FileSystem::IsLink(given) ? QStringList{given} : QStringList();
    // "*.*" means every name, as it always has on the system's home platform.
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(name == QLatin1String("*.*") ? QStringLiteral("*") : name),
        QRegularExpression::CaseInsensitiveOption);
    // Only the entries of this one folder are matched: wildcards are read from the file name
    // alone, and subfolders are not searched.
    const QString folder = Paths::FolderPart(given);
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(folder, entries);
    QStringList hits;
    for (const FileSystem::TFolderEntry &entry : entries)
        if (pattern.match(entry.Name).hasMatch()) hits << entry.Name;
    // Sorted by name before joining, so "b.txt" and "a.txt" come back as the a.txt path, then the
    // b.txt path.
    hits.sort();
    QStringList found;
    for (const QString &hit : hits) found << Paths::Join(folder, hit);
    return found;
}

qint64 GetFileSizeByName(const QString &path)
{
    const QStringList found = ExpandFileMask(path);
    if (found.isEmpty()) return -1;
    FileSystem::TEntryStatus first;
    if (FileSystem::EntryStatus(found.first(), first) != 0) return -1; // a link to nothing
    // Only the first hit is measured, and a folder entry gives 0 rather than the size its status
    // holds.
    return first.Folder ? 0 : first.Size;
}

bool IsDriveRoot(const QString &path)
{
    // Decided from the text alone, without the file system: "C:\a.txt" is at the root,
    // "C:\dir\a.txt" is not.
    if (Paths::IsDriveLetterPath(path)) {
        // "C:\a.txt": the only separator is the one after the drive.
        static const QRegularExpression rootFile(QStringLiteral("^[A-Za-z]:[\\\\/][^\\\\/]*$"));
        return rootFile.match(path).hasMatch();
    }
    // The folder part is tested, so a file directly in "/" or directly under a mount point counts.
    const QString folder = Paths::AbsoluteFolder(path);
    return folder == QLatin1String("/") || FileSystem::IsMountPoint(folder);
}

void CopyFileChecked(const QString &source, const QString &destination) { FileSystem::CopyFile(source, destination); }

void CopyFileToFolder(const QString &file, const QString &folder)
{
    try {
        CopyFileChecked(file, Paths::Join(folder, Paths::NativeFileName(file)));
    } catch (...) {
        Prompts::MessageDlg(QStringLiteral("Unable to copy file: ") + file + QStringLiteral(" to: ") + folder + u'.', mtError,
                            Btn(mbOK));
        // The message comes first, then the same exception goes on unchanged, so callers still see
        // its type.
        throw;
    }
}

void CopyFileConfirmed(const QString &source, const QString &destination, bool raiseOnError, bool askBeforeOverwrite)
{
    if (askBeforeOverwrite && FileSystem::Exists(destination) &&
        Prompts::MessageDlg(QStringLiteral("The file ") + destination + QStringLiteral(" exist. Overwrite it?"),
                            mtConfirmation, mbYesNo, mbYes) != mrYes)
        return;
    try {
        CopyFileChecked(source, destination);
    } catch (const EInOutError &e) {
        if (raiseOnError) throw;
        // On Yes the exception is dropped and the function returns with no copy made.
        if (Prompts::MessageDlg(e.Message() + QStringLiteral(" . Continue?"), mtError, mbYesNo, mbYes) != mrYes) throw;
    }
}

void CopyFileBetweenDirs(const QString &fileName, const QString &destinationFolder, const QString &sourceFolder,
                         bool askBeforeOverwrite, bool raiseOnError)
{
    // Folder and name are joined with '/', and a relative result is prefixed with the app path.
    // For example, "Elements" and "a.css" give the app path + "Elements/a.css", which
    // CollapseBackslashes then adjusts.
    auto place = [&](const QString &folder) {
        const QString path = folder + u'/' + fileName;
        return CollapseBackslashes(Paths::IsAbsoluteNative(path) ? path : GetQxEssentials().GetAppPath() + path);
    };
    // The two flags go in CopyFileConfirmed's order, which is the reverse of this function's
    // parameter order.
    CopyFileConfirmed(place(sourceFolder), place(destinationFolder), raiseOnError, askBeforeOverwrite);
}
