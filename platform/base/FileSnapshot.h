#pragma once
// What a file was when a program read it, so that a later write over it can
// first make sure the name still stands for what was read: the same file
// (device and inode, reached the same way: a name that became a symbolic
// link since, or a link that leads elsewhere now, is another file), of the
// same size and modification time, with the same bytes (a digest of the
// bytes read). Another program may replace, change or remove the file while
// a window shows what it read; writing the window's data over whatever the
// name stands for then would lose that program's file.
#include "platform/base/FileSystem.h"

#include <QByteArray>
#include <QString>

class TFileSnapshot {
public:
    // How the file differs from the snapshot, the first difference found in
    // this order.
    enum class TChange {
        None,      // the file read, as it was read
        Gone,      // nothing there, or no regular file (or never read)
        Link,      // the name became a symbolic link, or its link leads elsewhere
        Replaced,  // another file has the name
        Changed,   // the file itself has other bytes (size, time or contents)
    };

    TFileSnapshot() = default;
    // The file at path as it is now, with a digest of its first bytes: head,
    // the bytes the caller read from its start. A name that is no regular
    // file gives a snapshot that is always Gone.
    static TFileSnapshot Of(const QString &path, const QByteArray &head);

    TChange Change() const;
    bool Changed() const { return Change() != TChange::None; }
    const QString &Path() const { return m_path; }
    // Where the name leads now when it is a symbolic link (empty otherwise):
    // for the message of a Link change.
    QString LinkTargetNow() const;

private:
    QString m_path;
    bool m_taken = false;
    bool m_link = false;
    QString m_linkTarget;
    FileSystem::FileIdentity m_identity;
    qint64 m_size = 0;
    qint64 m_modified = 0; // seconds since the epoch
    qint64 m_modifiedNanoseconds = 0;
    qint64 m_length = 0;  // of the bytes m_digest covers
    QByteArray m_digest;
};
