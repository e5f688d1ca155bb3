#pragma once
// The folder of one run of a program step (a show published to be played, a
// single-file show being packed): made new inside the private temp folder,
// so that runs at the same time (two editors, the editor and the probe) never
// share one, and removed with all it holds when the object goes, whatever
// became of the run.
#include <QString>

class TRunFolder {
public:
    // A new empty folder (mode 0700) named name, a dash and six random
    // characters inside Folders::TempDir(). Raises EOSError when none can be
    // made.
    explicit TRunFolder(const QString &name);
    ~TRunFolder();
    TRunFolder(const TRunFolder &) = delete;
    TRunFolder &operator=(const TRunFolder &) = delete;

    const QString &Path() const { return m_path; }

private:
    QString m_path;
};
