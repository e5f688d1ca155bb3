#include "platform/base/FileSnapshot.h"

#include "platform/base/Exceptions.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// The digest of the first length bytes of the file, and how many there
// were; false when it cannot be read (no regular file, no right).
bool DigestOf(const QString &path, qint64 length, QByteArray &digest, qint64 &read)
{
    QFile file;
    try {
        FileSystem::OpenForReading(file, path);
    } catch (const Exception &) {
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    read = 0;
    constexpr qint64 kChunk = 1 << 20;
    while (read < length) {
        const QByteArray chunk = file.read(std::min(kChunk, length - read));
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
        read += chunk.size();
    }
    if (file.error() != QFileDevice::NoError) return false;
    digest = hash.result();
    return true;
}

QString LinkTarget(const QString &path)
{
    QString target;
    return FileSystem::ReadLink(path, target) == 0 ? target : QString();
}

} // namespace

namespace {

// What the name stands for now, asked by its bytes: a name whose bytes are no
// text is the same file again. False when it is no regular file.
bool RegularFile(const QString &path, FileSystem::TEntryStatus &status, bool &link)
{
    QString target;
    link = FileSystem::ReadLink(path, target) == 0;
    return FileSystem::EntryStatus(path, status) == 0 && status.Regular;
}

} // namespace

TFileSnapshot TFileSnapshot::Of(const QString &path, const QByteArray &head)
{
    TFileSnapshot s;
    s.m_path = path;
    FileSystem::TEntryStatus status;
    if (!RegularFile(path, status, s.m_link) || !FileSystem::IdentityOf(path, s.m_identity)) return s;
    if (s.m_link) s.m_linkTarget = LinkTarget(path);
    s.m_size = status.Size;
    s.m_modified = status.Modified;
    s.m_modifiedNanoseconds = status.ModifiedNanoseconds;
    s.m_length = head.size();
    s.m_digest = QCryptographicHash::hash(head, QCryptographicHash::Sha256);
    s.m_taken = true;
    return s;
}

TFileSnapshot::TChange TFileSnapshot::Change() const
{
    FileSystem::TEntryStatus status;
    bool link = false;
    FileSystem::FileIdentity identity;
    if (!m_taken || !RegularFile(m_path, status, link) || !FileSystem::IdentityOf(m_path, identity)) return TChange::Gone;
    // A link made since leads the write to another file, whatever it holds.
    if (link && (!m_link || LinkTarget(m_path) != m_linkTarget)) return TChange::Link;
    if (identity != m_identity || link != m_link) return TChange::Replaced;
    if (status.Size != m_size || status.Modified != m_modified || status.ModifiedNanoseconds != m_modifiedNanoseconds)
        return TChange::Changed;
    QByteArray digest;
    qint64 read = 0;
    if (!DigestOf(m_path, m_length, digest, read) || read != m_length || digest != m_digest) return TChange::Changed;
    return TChange::None;
}

QString TFileSnapshot::LinkTargetNow() const { return LinkTarget(m_path); }
