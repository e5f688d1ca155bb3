/*
 * Finds a section by name in an ELF program file and returns its bytes. The header comes from the
 * first 64 bytes, then the section-header table is read whole, then the section-name table, and
 * each entry's name is compared with the one asked for. Fields reads values in the file's byte
 * order, and every offset and size taken from the file is checked before a seek or read.
 */
#include "platform/system/ProgramSections.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"

#include <QFile>

#include <cstdint>

namespace ProgramSections {

namespace {

// Sections above 1 MiB (1,048,576 bytes) are refused by contents, so a single read never asks for
// more.
constexpr qint64 kMaxSection = 1 << 20;

// Fixed-width fields of either byte order, read only inside the buffer.
class Fields {
public:
    Fields(const QByteArray &bytes, bool bigEndian) : m_bytes(bytes), m_big(bigEndian) {}

    bool Has(quint64 offset, quint64 size) const
    {
        return offset <= static_cast<quint64>(m_bytes.size()) && size <= static_cast<quint64>(m_bytes.size()) - offset;
    }
    quint64 Get(quint64 offset, int width) const
    {
        quint64 v = 0;
        for (int i = 0; i < width; ++i) {
            // The most significant byte is taken first: for a little-endian two-byte field stored
            // as 34 12, the loop reads 12 then 34, giving 0x1234. There is no bounds check here,
            // so callers keep offset + width inside the buffer.
            const quint64 b = static_cast<quint8>(m_bytes[static_cast<qsizetype>(offset + (m_big ? i : width - 1 - i))]);
            v = (v << 8) | b;
        }
        return v;
    }

private:
    const QByteArray &m_bytes;
    bool m_big;
};

}

std::optional<QByteArray> Read(const QString &file, const QByteArray &name)
{
    QFile f;
    try {
        // Only a failure to open means no section; any other exception reaches the caller.
        FileSystem::OpenForReading(f, file);
    } catch (const EFOpenError &) {
        return std::nullopt;
    }
    return Read(f, name);
}

std::optional<QByteArray> Read(QIODevice &f, const QByteArray &name)
{
    if (!f.seek(0)) return std::nullopt;
    const QByteArray ident = f.read(64);
    // 52 bytes is the 32-bit header, and each 32-bit field read below lies inside it; a 64-bit
    // header needs all 64.
    if (ident.size() < 52 || !ident.startsWith("\x7f" "ELF")) return std::nullopt;
    const bool wide = ident[4] == 2;
    if (ident[4] != 1 && !wide) return std::nullopt;
    if (ident[5] != 1 && ident[5] != 2) return std::nullopt;
    const Fields head(ident, ident[5] == 2);
    if (wide && ident.size() < 64) return std::nullopt;
    const int word = wide ? 8 : 4;
    const quint64 shoff = head.Get(wide ? 40 : 32, word);
    const quint64 shentsize = head.Get(wide ? 58 : 46, 2);
    const quint64 shnum = head.Get(wide ? 60 : 48, 2);
    const quint64 shstrndx = head.Get(wide ? 62 : 50, 2);
    const quint64 minEntry = wide ? 64 : 40;
    // An entry of at least 40 or 64 bytes holds every field that contents reads, so those reads
    // stay inside table.
    if (shnum == 0 || shentsize < minEntry || shstrndx >= shnum) return std::nullopt;

    // Both factors are 16-bit fields, so the product cannot overflow.
    const quint64 tableSize = shnum * shentsize;
    // Compared by subtraction so that shoff plus tableSize cannot wrap around.
    if (shoff > static_cast<quint64>(f.size()) || tableSize > static_cast<quint64>(f.size()) - shoff)
        return std::nullopt;
    if (!f.seek(static_cast<qint64>(shoff))) return std::nullopt;
    const QByteArray table = f.read(static_cast<qint64>(tableSize));
    if (static_cast<quint64>(table.size()) != tableSize) return std::nullopt;
    const Fields sections(table, ident[5] == 2);

    // Offset and size of section i's contents, checked against the file.
    auto contents = [&](quint64 i, quint64 &offset, quint64 &size) {
        const quint64 at = i * shentsize;
        const quint32 type = static_cast<quint32>(sections.Get(at + 4, 4));
        offset = sections.Get(at + (wide ? 24 : 16), word);
        size = sections.Get(at + (wide ? 32 : 20), word);
        // A section without bytes in the file (zero-filled data) has nothing to read.
        if (type == 8) size = 0;
        return offset <= static_cast<quint64>(f.size()) && size <= static_cast<quint64>(f.size()) - offset &&
               size <= static_cast<quint64>(kMaxSection);
    };
    auto readAt = [&](quint64 offset, quint64 size) -> std::optional<QByteArray> {
        if (!f.seek(static_cast<qint64>(offset))) return std::nullopt;
        QByteArray bytes = f.read(static_cast<qint64>(size));
        if (static_cast<quint64>(bytes.size()) != size) return std::nullopt;
        return bytes;
    };

    quint64 namesOffset = 0, namesSize = 0;
    if (!contents(shstrndx, namesOffset, namesSize)) return std::nullopt;
    const std::optional<QByteArray> names = readAt(namesOffset, namesSize);
    if (!names) return std::nullopt;

    for (quint64 i = 0; i < shnum; ++i) {
        const quint64 nameAt = sections.Get(i * shentsize, 4);
        // A name offset outside the name table, or a name without its ending zero, is skipped
        // rather than failing the lookup.
        if (nameAt >= static_cast<quint64>(names->size())) continue;
        const qsizetype end = names->indexOf('\0', static_cast<qsizetype>(nameAt));
        if (end < 0) continue;
        if (names->mid(static_cast<qsizetype>(nameAt), end - static_cast<qsizetype>(nameAt)) != name) continue;
        quint64 offset = 0, size = 0;
        // The first entry with the name decides: when its contents lie outside the file, nothing
        // is returned even if a later section has the same name.
        if (!contents(i, offset, size)) return std::nullopt;
        return readAt(offset, size);
    }
    return std::nullopt;
}

}
