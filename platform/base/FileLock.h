#pragma once
// The lock on a user's file that writers hold while they change it (flock on
// the file itself). A write in place takes it from the reading of the old
// bytes to the syncing of the new ones; a program that reads a file, changes
// what it read and writes it back takes it around all three, so that a second
// such program reads the file only once the first has written it, and neither
// change is lost.
//
// A file replaced by a new one (a rename over its name) while a holder waited
// is another file: the lock is taken again on the file the name stands for.
#include <QString>

#include <sys/types.h>

class TFileLock {
public:
    // Locks the file path stands for (through links), waiting for another
    // holder to let go: 10 seconds at most, then EWriteError "Cannot write
    // file "NAME". Another write of it did not end". A name that stands for no
    // regular file (nothing yet, a pipe) has nothing to lock: the holder goes
    // on without. Within this program the lock is held once per file: a
    // holder of a file's lock meets no wait from another one, nor does a write
    // in place of the file under it.
    explicit TFileLock(const QString &path);
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

namespace FileLock {
// How long a writer waits for another one's lock.
constexpr int kWaitMs = 10000;
// Takes the lock on the open file, waiting for another writer to let go; 0
// or the errno of the failure (EWOULDBLOCK: the other one did not end in
// time). A file this program holds the lock of (TFileLock) is taken at once.
int Take(int fd);
}
