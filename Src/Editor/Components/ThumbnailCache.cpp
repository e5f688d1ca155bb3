#include "Src/Editor/Components/ThumbnailCache.h"

#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Pool/quorixEssentials.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace ThumbnailCache {

QString Folder()
{
    const QString runtime =
        GetQxEssentials().ExpandRelativePath(Folders::ProgramDir(), GetPrjConfig().GetRuntimeDataDir());
    return QDir::cleanPath(runtime + u'/' + GetPrjConfig().GetThumbnailsDir());
}

void MakeFolder() { FileSystem::MakePath(Folder()); }

QString MangledPath(const QString &path)
{
    const auto escaped = [](uint byte) { return u'%' + QString::number(byte, 16).toUpper().rightJustified(2, u'0'); };
    QString s;
    s.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'/') s += u'+';
        else if (c == u'.') s += u'\'';
        // Two paths never share an entry: every character that the mangling
        // makes or that stands for another one is written as its code, and so
        // is a digit that ends the path, which the size's digits follow.
        else if (c == u'%' || c == u'+' || c == u'\'' || c == u':' || c == u'\\' || (i + 1 == path.size() && c >= u'0' && c <= u'9'))
            s += escaped(c.unicode());
        // A byte of a name that is no text (NativeNames) keeps its value.
        else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) s += escaped(c.unicode() - 0xDC00u);
        else s += c;
    }
    return s;
}

QString DateDigits(const QDateTime &time)
{
    const QDateTime t = time.isValid() ? time : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QString text = t.toString(QStringLiteral("dd.MM.yyyy"));
    if (t.time() != QTime(0, 0)) text += t.toString(QStringLiteral(" HH:mm:ss"));
    for (QChar &c : text)
        if (c < u'0' || c > u'9') c = u' ';
    return text;
}

QString CacheFileName(const QString &path, qint64 size, const QDateTime &time)
{
    const QString mangled = MangledPath(path);
    const QString name = mangled + QString::number(size) + DateDigits(time) + QStringLiteral(".QVT");
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= MaxNameBytes) return name;
    const QByteArray head =
        QCryptographicHash::hash(mangled.toUtf8(), QCryptographicHash::Sha1).toHex() + QByteArray("~");
    // The end that fits, cut where a character starts.
    qsizetype from = bytes.size() - (MaxNameBytes - head.size());
    while (from < bytes.size() && (uchar(bytes[from]) & 0xC0) == 0x80) ++from;
    return QString::fromUtf8(head + bytes.mid(from));
}

qint64 LastChanged(const FileSystem::TEntryStatus &source)
{
    return std::max(source.Modified * 1000000000 + source.ModifiedNanoseconds,
                    source.StatusChanged * 1000000000 + source.StatusChangedNanoseconds);
}

TLookup Load(const QString &cacheFile, const FileSystem::TEntryStatus &source, std::unique_ptr<TBitmap> &bitmap)
{
    bitmap.reset();
    FileSystem::TEntryStatus entry;
    if (FileSystem::EntryStatus(cacheFile, entry) != 0) return TLookup::Missing;
    // Written in the same tick of the system's clock as the source changed
    // may be before it.
    if (entry.Modified * 1000000000 + entry.ModifiedNanoseconds <= LastChanged(source)) {
        FileSystem::Remove(cacheFile);
        return TLookup::Stale;
    }
    try {
        auto b = std::make_unique<TBitmap>();
        b->LoadFromFile(cacheFile);
        if (b->Empty()) throw EInvalidGraphic(QStringLiteral("empty"));
        bitmap = std::move(b);
        return TLookup::Found;
    } catch (const Exception &) {
        // A damaged entry is made again.
        FileSystem::Remove(cacheFile);
        return TLookup::Unreadable;
    } catch (const std::bad_alloc &) {
        FileSystem::Remove(cacheFile);
        return TLookup::Unreadable;
    }
}

void Save(const QString &cacheFile, const TBitmap &bitmap)
{
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    // A short temp name: the entry's own name may already be as long as a
    // name can be.
    QByteArray temp = NativeNames::Encode(Paths::AbsoluteFolder(cacheFile) + QStringLiteral("/.qvt-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(cacheFile, SysErrorMessage(errno)));
    const QByteArray &bytes = stream.Data();
    const int error = AtomicFile::WriteAt(fd, bytes.constData(), bytes.size(), 0);
    ::close(fd);
    const QString tempName = NativeNames::Decode(temp);
    if (error != 0) {
        FileSystem::Remove(tempName);
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(cacheFile, SysErrorMessage(error)));
    }
    try {
        FileSystem::RenameOver(tempName, cacheFile);
    } catch (const Exception &) {
        FileSystem::Remove(tempName);
        throw;
    }
}

}
