#pragma once
// One publishing run at a time in a folder: a run holds an exclusive lock
// of the system (flock) on a hidden file in its destination while it
// writes there, and a second run into that folder is refused at once with
// the reason. The lock goes with the process: a run that crashed leaves at
// most the file, which locks nothing, and the next run takes it over. A
// run removes the file when it ends, so it is never part of a show; a
// folder that takes no new file (where a run can only overwrite files in
// place) is written unlocked.
#include <QString>

namespace OutputLock {

// The lock file's name in the destination.
inline const QString LockFileName = QStringLiteral(".pictavio-publishing.lock");

class TFolderLock {
public:
    // Takes the lock of the existing folder; raises Exception with the
    // reason when another run holds it or the lock file cannot be made for
    // another reason than a folder closed to new files.
    explicit TFolderLock(const QString &folder);
    // Removes the lock file and lets go of the lock.
    ~TFolderLock();
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

private:
    QString m_file;
    int m_fd = -1;
};

}
