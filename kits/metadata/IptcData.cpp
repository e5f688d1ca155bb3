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

// One image resource of a Photoshop block: its signature, id and all its
// bytes, with the pad byte that makes its data even.
struct Resource {
    QByteArray signature;
    int id;
    QByteArray bytes;
};

// The signatures image resources are written under: Photoshop's, and those
// of the programs that write their own beside its.
bool IsResourceSignature(const QByteArray &four)
{
    return four == "8BIM" || four == "MeSa" || four == "PHUT" || four == "AgHg" || four == "DCSR";
}

// A Photoshop block's image resources, as far as they can be read.
struct ResourceList {
    QList<Resource> items;
    bool whole = false;  // what follows the resources read is padding
};

// The resources after the signature. Writers leave a few things a strict
// reading stops at: zeros that fill a segment up before the next segment
// continues the block, and a resource of odd size without its pad byte.
ResourceList Resources(const QByteArray &block)
{
    ResourceList list;
    const int at = int(block.indexOf(PhotoshopSignature));
    if (at < 0)
        return list;
    auto signatureAt = [&](qsizetype p) { return p + 4 <= block.size() && IsResourceSignature(block.mid(p, 4)); };
    qsizetype pos = at + PhotoshopSignature.size() + 1;
    for (;;) {
        while (pos < block.size() && block[pos] == 0)
            ++pos;
        // A last odd byte is the pad of the block's length.
        if (pos >= block.size() - 1) {
            list.whole = true;
            return list;
        }
        if (!signatureAt(pos) || pos + 12 > block.size())
            return list;
        const int id = uint8_t(block[pos + 4]) << 8 | uint8_t(block[pos + 5]);
        const int nameLength = uint8_t(block[pos + 6]);
        qsizetype p = pos + 6 + ((nameLength + 2) & ~1);  // Pascal name padded to even
        if (p + 4 > block.size())
            return list;
        const qsizetype size = qsizetype(uint8_t(block[p])) << 24 | uint8_t(block[p + 1]) << 16
            | uint8_t(block[p + 2]) << 8 | uint8_t(block[p + 3]);
        p += 4;
        if (size > block.size() - p)
            return list;
        QByteArray bytes = block.mid(pos, p + size - pos);
        qsizetype next = p + size;
        if (size & 1) {
            bytes += '\0';
            if (!signatureAt(next))
                ++next;
        }
        list.items.append({block.mid(pos, 4), id, bytes});
        pos = next;
    }
}

// Walks the IPTC datasets from pos, the byte after a dataset's 0x1C marker,
// handing each to take; returns where the last one read ends.
template <typename Take>
qsizetype WalkDatasets(const QByteArray &data, qsizetype pos, Take take)
{
    qsizetype end = pos - 1;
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
        take(record, dataset, data.mid(at, length));
        end = at + length;
        pos = end + 1;
        // Datasets follow one another: anything else ends the list.
        if (pos - 1 >= data.size() || uint8_t(data[pos - 1]) != 0x1C)
            break;
    }
    return end;
}

// Where the datasets of a block that lists no resources start (the byte
// after the first dataset marker of record 2 or 8 after the signature, as
// older writers laid the block out); -1 when there is none.
qsizetype FirstBareDataset(const QByteArray &block)
{
    const qsizetype from = std::max<qsizetype>(block.indexOf(PhotoshopSignature), 0) + 13;
    for (qsizetype p = from; p + 1 < block.size(); ++p)
        if (uint8_t(block[p]) == 0x1C && (block[p + 1] == 2 || block[p + 1] == 8))
            return p + 1;
    return -1;
}

bool OnlyZeros(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    return std::all_of(bytes.begin() + std::clamp<qsizetype>(from, 0, bytes.size()),
                       bytes.begin() + std::clamp<qsizetype>(to, 0, bytes.size()), [](char c) { return c == 0; });
}

// Whether the block (the IPTC section's bytes, its two length bytes first),
// which lists no resources, holds nothing but Photoshop's signature and the
// datasets read from it, besides zeros: what a new block of the datasets
// keeps whole.
bool BareDatasetsOnly(const QByteArray &block)
{
    if (block.size() <= 2)
        return true;
    const qsizetype signature = block.indexOf(PhotoshopSignature);
    if (signature >= 0 && signature != 2)
        return false;
    const qsizetype from = signature < 0 ? 2 : signature + PhotoshopSignature.size();
    const qsizetype first = FirstBareDataset(block);
    if (first < 0)
        return OnlyZeros(block, from, block.size());
    if (!OnlyZeros(block, from, first - 1))
        return false;
    return OnlyZeros(block, WalkDatasets(block, first, [](int, int, const QByteArray &) {}), block.size());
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
    for (const Resource &r : Resources(block).items) {
        if (r.id != IptcResource || r.signature != "8BIM")
            continue;
        data = r.bytes;
        const int nameLength = uint8_t(data[6]);
        const qsizetype first = 6 + ((nameLength + 2) & ~1) + 4;
        if (first + 1 < data.size() && uint8_t(data[first]) == 0x1C)
            pos = first + 1;
        break;
    }
    if (pos < 0) {
        data = block;
        pos = FirstBareDataset(block);
    }
    if (pos < 0)
        return;
    WalkDatasets(data, pos, [&](int record, int dataset, const QByteArray &value) {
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
    });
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

    // The file's other resources stay where they were, each as it was read.
    // A block that cannot be read whole is not written over: what was not
    // read of it would be lost.
    const QByteArray read = Owner && Owner->IptcSection >= 0 ? Owner->PhotoshopBlock() : QByteArray();
    const ResourceList others = Resources(read);
    QByteArray block = PhotoshopSignature + '\0';
    if (read.indexOf(PhotoshopSignature) == 2 && others.whole && !others.items.isEmpty()) {
        bool placed = false, hasTail = false;
        for (const Resource &r : others.items) {
            if (r.id == IptcResource && r.signature == "8BIM" && !placed) {
                block += iptc;
                placed = true;
            } else {
                // A second IPTC resource, which readers find behind the first, stays as it was.
                hasTail = hasTail || (r.id == 0x040B && r.signature == "8BIM");
                block += r.bytes;
            }
        }
        if (!placed)
            block = PhotoshopSignature + '\0' + iptc + block.mid(PhotoshopSignature.size() + 1);
        if (!hasTail)
            block += tail;
    } else if (BareDatasetsOnly(read)) {
        block += iptc + tail;
    } else {
        throw EInvalidOperation(QStringLiteral("The file's IPTC segment holds data this program cannot read, which "
                                               "writing the fields would lose: nothing was written."));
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
