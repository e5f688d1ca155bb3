#pragma once
// The output dialog's checks of a destination folder. A destination names a
// folder by its full path: "no drive" is a path that is not absolute, a
// "CD-ROM drive" is a folder whose nearest existing folder lies on a disc's
// file system (iso9660 or udf), and the "root of the drive" is a mount point.
#include <QString>
#include <functional>

namespace OutputDestination {

// The destination a blank edit is filled with: "No Name Slide Show" in the
// user's home folder.
QString Blank();
// The destination offered for a project file: a new folder beside it,
// named after the project's name up to its first dot with "-show" added
// ("/shows/Summer.QVP" gives "/shows/Summer-show"), so that the pictures'
// folder, often named as the project, is never the first offer.
QString Suggested(const QString &projectFile);
// Runs of "/" become one.
QString CollapseSeparators(const QString &path);
bool HasDrive(const QString &path);
bool IsOnDisc(const QString &path);
bool IsDriveRoot(const QString &path);

// The file system type of the volume that holds an existing folder
// ("iso9660", "ext4", ...). Tests set it; none asks the system.
extern std::function<QString(const QString &folder)> FileSystemTypeOf;

}
