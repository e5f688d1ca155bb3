#include "platform/base/FileSnapshot.h"

#include "platform/base/Exceptions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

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

TFileSnapshot TFileSnapshot::Of(const QString &path, const QByteArray &head)
{
    TFileSnapshot s;
    s.m_path = path;
    const QFileInfo info(path);
    if (!info.isFile() || !FileSystem::IdentityOf(path, s.m_identity)) return s;
    s.m_link = info.isSymLink();
    if (s.m_link) s.m_linkTarget = LinkTarget(path);
    s.m_size = info.size();
    s.m_modified = info.lastModified();
    s.m_length = head.size();
    s.m_digest = QCryptographicHash::hash(head, QCryptographicHash::Sha256);
    s.m_taken = true;
    return s;
}

TFileSnapshot::TChange TFileSnapshot::Change() const
{
    const QFileInfo info(m_path);
    FileSystem::FileIdentity identity;
    if (!m_taken || !info.isFile() || !FileSystem::IdentityOf(m_path, identity)) return TChange::Gone;
    // A link made since leads the write to another file, whatever it holds.
    if (info.isSymLink() && (!m_link || LinkTarget(m_path) != m_linkTarget)) return TChange::Link;
    if (identity != m_identity || info.isSymLink() != m_link) return TChange::Replaced;
    if (info.size() != m_size || info.lastModified() != m_modified) return TChange::Changed;
    QByteArray digest;
    qint64 read = 0;
    if (!DigestOf(m_path, m_length, digest, read) || read != m_length || digest != m_digest) return TChange::Changed;
    return TChange::None;
}

QString TFileSnapshot::LinkTargetNow() const { return QFileInfo(m_path).isSymLink() ? LinkTarget(m_path) : QString(); }
