#include "kits/metadata/IptcData.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcTables.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"

#include <QFile>
#include <algorithm>

namespace Metadata {

namespace {

const QByteArray PhotoshopSignature("Photoshop 3.0");
constexpr int IptcResource = 0x0404;

bool IsMultiValue(const TTagEntry &e) { return e.Record == 2 && (e.Tag == 20 || e.Tag == 25); }

TTagEntry EntryOf(const IptcRow &row)
{
    TTagEntry e;
    e.Tag = uint16_t(row.dataset);
    e.Record = uint16_t(row.record);
    e.Name = QString::fromUtf8(row.name);
    e.Description = QString::fromUtf8(row.description);
    e.Size = row.maxSize;
    return e;
}

bool IsSkipRow(const IptcRow &row) { return QString::fromUtf8(row.name).compare(QLatin1String("SKIP"), Qt::CaseInsensitive) == 0; }

const IptcRow *RowByName(const QString &name)
{
    for (int i = 0; i < IptcRowsCount; ++i)
        if (!IsSkipRow(IptcRows[i]) && QString::fromUtf8(IptcRows[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return &IptcRows[i];
    return nullptr;
}

QByteArray Be16(int v) { return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF); }
QByteArray Be32(uint32_t v) { return Be16(int(v >> 16)) + Be16(int(v & 0xFFFF)); }

QByteArray Dataset(int record, int dataset, const QByteArray &data)
{
    const QByteArray head = QByteArray(1, char(0x1C)) + char(record) + char(dataset);
    // The top bit of the 16-bit length announces an extended length: a longer
    // value gives the count of its length bytes there, then the length.
    if (data.size() >= 0x8000)
        return head + Be16(0x8004) + Be32(uint32_t(data.size())) + data;
    return head + Be16(int(data.size())) + data;
}

// One image resource of a Photoshop block: its id and all its bytes.
struct Resource {
    int id;
    QByteArray bytes;
};

// The resources after the signature; empty when the block is not a list of
// "8BIM" resources.
QList<Resource> Resources(const QByteArray &block, bool *wellFormed)
{
    QList<Resource> out;
    *wellFormed = false;
    const int at = int(block.indexOf(PhotoshopSignature));
    if (at < 0)
        return out;
    qsizetype pos = at + PhotoshopSignature.size() + 1;
    while (pos + 12 <= block.size() && block.mid(pos, 4) == "8BIM") {
        const qsizetype start = pos;
        const int id = uint8_t(block[pos + 4]) << 8 | uint8_t(block[pos + 5]);
        const int nameLength = uint8_t(block[pos + 6]);
        qsizetype p = pos + 6 + ((nameLength + 2) & ~1);  // Pascal name padded to even
        if (p + 4 > block.size())
            return out;
        const qsizetype size = qsizetype(uint8_t(block[p])) << 24 | uint8_t(block[p + 1]) << 16
            | uint8_t(block[p + 2]) << 8 | uint8_t(block[p + 3]);
        p += 4;
        if (size > block.size() - p)
            return out;
        pos = p + size + (size & 1);
        out.append({id, block.mid(start, std::min(pos, block.size()) - start)});
    }
    // What is left may be padding: zeros some writers fill the segment up with.
    const bool padding = std::all_of(block.begin() + std::min(pos, block.size()), block.end(), [](char c) { return c == 0; });
    *wellFormed = (pos >= block.size() - 1 || padding) && !out.isEmpty();
    return out;
}

} // namespace

TIPTCdata::TIPTCdata(TimgData *owner) : Owner(owner) {}

int TIPTCdata::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Tags.size(); ++i)
        if (Tags[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TIPTCdata::RemoveTag(const QString &name)
{
    const int i = IndexOfName(name);
    if (i >= 0)
        Tags.removeAt(i);
}

int TIPTCdata::AddTag(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (i >= 0) {
        if (!value.isEmpty())
            Tags[i].Value = value;
        return i;
    }
    const IptcRow *row = RowByName(name);
    if (!row)
        return -1;
    TTagEntry e = EntryOf(*row);
    e.Value = value;
    Tags.append(e);
    return int(Tags.size()) - 1;
}

int TIPTCdata::AppendToTag(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (i < 0)
        return AddTag(name, value);
    if (!value.isEmpty())
        Tags[i].Value += QLatin1Char(',') + value;
    return i;
}

int TIPTCdata::SetTagByName(const QString &name, const QString &value)
{
    if (value.isEmpty()) {
        RemoveTag(name);
        return -1;
    }
    const int i = AddTag(name, value);
    if (i >= 0)
        Tags[i].Value = value;
    return i;
}

QString TIPTCdata::ValueOfTag(const QString &name, const QString &defaultValue) const
{
    const int i = IndexOfName(name);
    return i < 0 ? defaultValue : Tags[i].Value;
}

bool TIPTCdata::ReadIptcFile(const QString &path)
{
    Clear();
    if (!Owner)
        return false;
    Owner->ReadFile(path);
    ParseOwnerSection();
    return HasTags();
}

void TIPTCdata::ParseOwnerSection()
{
    Clear();
    if (Owner && Owner->IptcSection >= 0)
        Parse(Owner->PhotoshopBlock());
}

void TIPTCdata::Parse(const QByteArray &block)
{
    Clear();
    // The datasets of the IPTC resource when the block lists its resources
    // (from its first dataset, so the envelope is read too); otherwise the
    // first dataset marker of record 2 or 8 after the signature, as older
    // writers laid the block out.
    QByteArray data = block;
    qsizetype pos = -1;
    bool wellFormed = false;
    for (const Resource &r : Resources(block, &wellFormed)) {
        if (r.id != IptcResource)
            continue;
        data = r.bytes;
        const int nameLength = uint8_t(data[6]);
        const qsizetype first = 6 + ((nameLength + 2) & ~1) + 4;
        if (first + 1 < data.size() && uint8_t(data[first]) == 0x1C)
            pos = first + 1;
        break;
    }
    if (pos < 0) {
        const qsizetype from = std::max<qsizetype>(block.indexOf(PhotoshopSignature), 0) + 13;
        data = block;
        for (qsizetype p = from; p + 1 < data.size(); ++p)
            if (uint8_t(data[p]) == 0x1C && (data[p + 1] == 2 || data[p + 1] == 8)) {
                pos = p + 1;
                break;
            }
    }
    if (pos < 0)
        return;
    // pos is the byte after a dataset's 0x1C marker.
    while (pos + 3 < data.size()) {
        const int record = uint8_t(data[pos]);
        const int dataset = uint8_t(data[pos + 1]);
        qsizetype length = uint8_t(data[pos + 2]) << 8 | uint8_t(data[pos + 3]);
        qsizetype at = pos + 4;
        const int count = int(length & 0x7FFF);
        if ((length & 0x8000) && count >= 1 && count <= 4 && at + count <= data.size()) {
            // An extended length: its byte count, then the length itself. (A
            // top bit with any other count is a plain length some writers use.)
            length = 0;
            for (int i = 0; i < count; ++i)
                length = length << 8 | uint8_t(data[at + i]);
            at += count;
        }
        // The length comes from the file: no dataset reaches past the block.
        length = std::min<qsizetype>(length, data.size() - at);
        const QByteArray value = data.mid(at, length);
        pos = at + length + 1;
        const IptcRow *row = nullptr;
        if (record == 2 || record == 8)
            for (int i = 0; i < IptcRowsCount && !row; ++i)
                if (IptcRows[i].record == record && IptcRows[i].dataset == dataset)
                    row = &IptcRows[i];
        if (!row) {
            Unknown.append({record, dataset, value});
        } else if (IsSkipRow(*row)) {
            // the record version: BuildBlock writes its own
        } else if (record == 2 && (dataset == 20 || dataset == 25)) {
            AppendToTag(QString::fromUtf8(row->name), TextCodec::Decode(value));
        } else if (dataset != 0) {
            TTagEntry e = EntryOf(*row);
            e.Value = TextCodec::Decode(value);
            Tags.append(e);
        }
        // Datasets follow one another: anything else ends the list.
        if (pos - 1 >= data.size() || uint8_t(data[pos - 1]) != 0x1C)
            break;
    }
}

QByteArray TIPTCdata::BuildBlock() const
{
    // Records in ascending order: the kept envelope (record 1) before the
    // record version, the fields of record 2, the kept datasets of record 2,
    // then the higher records.
    auto kept = [&](auto take) {
        QByteArray out;
        for (const TKeptDataset &k : Unknown)
            if (take(k.Record))
                out += Dataset(k.Record, k.Dataset, k.Data);
        return out;
    };
    auto fields = [&](auto take) {
        QByteArray out;
        for (const TTagEntry &e : Tags) {
            if (!take(int(e.Record)))
                continue;
            if (IsMultiValue(e)) {
                // Every non-empty piece is a dataset of its own: an empty piece
                // (a value appended to an empty entry starts with ",") must not
                // end the list and lose the pieces after it.
                for (const QString &piece : e.Value.split(QLatin1Char(','))) {
                    const QString value = piece.trimmed();
                    if (!value.isEmpty())
                        out += Dataset(e.Record, e.Tag, TextCodec::Encode(value));
                }
            } else {
                out += Dataset(e.Record, e.Tag, TextCodec::Encode(e.Value));
            }
        }
        return out;
    };
    const QByteArray version("\x1C\x02\x00\x00\x02\x00\x02", 7);
    QByteArray data = kept([](int r) { return r < 2; }) + version + fields([](int r) { return r <= 2; })
        + kept([](int r) { return r == 2; });
    for (int record = 3; record <= 255; ++record)
        data += fields([&](int r) { return r == record; }) + kept([&](int r) { return r == record; });
    // The resource's data part has even length.
    if (data.size() % 2 != 0)
        data += '\0';
    if (data.size() > 0xFFFF)
        throw EInvalidOperation(QStringLiteral("The IPTC data is too large (%1 bytes; at most 65535)").arg(data.size()));
    const QByteArray iptc = QByteArray("8BIM\x04\x04\x00\x00", 8) + Be32(uint32_t(data.size())) + data;
    const QByteArray tail("8BIM\x04\x0B\x00\x00\x00\x00\x00\x00", 12);

    // The file's other resources stay where they were.
    QList<Resource> others;
    bool wellFormed = false;
    if (Owner && Owner->IptcSection >= 0)
        others = Resources(Owner->PhotoshopBlock(), &wellFormed);
    QByteArray block = PhotoshopSignature + '\0';
    if (!wellFormed) {
        block += iptc + tail;
    } else {
        bool placed = false, hasTail = false;
        for (const Resource &r : others) {
            if (r.id == IptcResource) {
                block += iptc;
                placed = true;
            } else {
                hasTail = hasTail || r.id == 0x040B;
                block += r.bytes;
            }
        }
        if (!placed)
            block = PhotoshopSignature + '\0' + iptc + block.mid(PhotoshopSignature.size() + 1);
        if (!hasTail)
            block += tail;
    }
    return block;
}

void TIPTCdata::WriteIptcFile(const QString &path, const QString &sourcePath)
{
    if (!Owner)
        return;
    // A pipe or a device named like a picture would be read without end.
    QFile source;
    FileSystem::OpenForReading(source, sourcePath.isEmpty() ? path : sourcePath);
    const QByteArray picture = source.readAll();
    const QByteArray block = BuildBlock();
    Owner->SetIptcSection(block);
    Owner->WriteJpeg(picture, path, true);
}

void TIPTCdata::SetDateTime(const QDateTime &moment)
{
    AddTag(QStringLiteral("DateCreated"), moment.toString(QStringLiteral("yyyyMMdd")));
    AddTag(QStringLiteral("TimeCreated"), moment.toString(QStringLiteral("HHmmss")));
}

QStringList TIPTCdata::ToXML() const { return XmlBlock(QStringLiteral("ITPCdata"), Tags); }

} // namespace Metadata
