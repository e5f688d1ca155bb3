#pragma once
// Folders the program fills with files under names of its own for a while: a
// publishing run's destination and the work folder of a single-file show. A
// name there is the program's whatever the folder holds at it, so the writers
// (AtomicFile::Write, FileSystem::CopyFile) put the new file in the place of
// what has the name: a link found there is replaced, never followed, and
// nothing outside the folder is written. Anywhere else they write the file a
// link leads to, as the user who chose the link expects.
//
// A folder is known by where it really lies (device and inode), so any path
// to it counts, through links or "..", from every thread.
#include <QByteArray>
#include <QString>

class TOwnNames {
public:
    // The folder, which exists, is the program's to name files in until the
    // object goes. Raises EOSError when it cannot be reached.
    explicit TOwnNames(const QString &folder);
    ~TOwnNames();
    TOwnNames(const TOwnNames &) = delete;
    TOwnNames &operator=(const TOwnNames &) = delete;

private:
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

namespace OwnNames {
// Whether the entry (native bytes) lies in such a folder.
bool Holds(const QByteArray &entry);
}
