#pragma once
// The folder of one run of a program step (a show published to be played, a
// single-file show being packed): made new inside the private temp folder,
// so that runs at the same time (two editors, the editor and the probe) never
// share one, and removed with all it holds when the object goes, whatever
// became of the run.
//
// A program that ends at once (asked twice, its display gone) removes it all
// the same (AbruptEnd). A run that cannot clean up (killed, or the machine
// stopped) leaves its folder behind; the next run of the same name removes it. A folder counts
// as its run's while the run holds a lock on it (flock, which ends with the
// process, so no reused process id can pass for the run).
#include "platform/base/AbruptEnd.h"

#include <QString>
#include <optional>

class TRunFolder {
public:
    // Removes the folders of the same name whose runs have ended, then makes
    // a new empty folder (mode 0700) named name, a dash and six random
    // characters inside Folders::TempDir() and holds its lock. Raises
    // EOSError when none can be made.
    explicit TRunFolder(const QString &name);
    ~TRunFolder();
    TRunFolder(const TRunFolder &) = delete;
    TRunFolder &operator=(const TRunFolder &) = delete;

    const QString &Path() const { return m_path; }

private:
    QString m_path;
    int m_lock = -1;
    std::optional<AbruptEnd::TFolder> m_abrupt;
};
