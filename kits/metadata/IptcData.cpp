#include "kits/metadata/IptcData.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcTables.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace Metadata {

namespace {

const QByteArray PhotoshopSignature("Photoshop 3.0");
constexpr int IptcResource = 0x0404;

bool IsMultiValue(int record, int dataset) { return record == 2 && (dataset == 20 || dataset == 25); }
bool IsMultiValue(const TTagEntry &e) { return IsMultiValue(e.Record, e.Tag); }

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
// bytes, with the pad byte that makes its data even, and where its data lies
// in them.
struct Resource {
    QByteArray signature;
    int id;
    QByteArray bytes;
    qsizetype dataAt = 0, dataSize = 0;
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
        list.items.append({block.mid(pos, 4), id, bytes, p - pos, size});
        pos = next;
    }
}

// Walks the IPTC data from `from`, handing each piece to take in order:
// a dataset (its record and number, its bytes whole and its value, and
// whether the data ended before the length it claims) or a run of bytes
// that starts none (record -1). Photo programs pass such bytes to
// the next dataset marker, and so does this walk: what follows a stray byte
// or a broken marker is read, and the bytes themselves are kept.
template <typename Take>
void WalkPieces(const QByteArray &data, qsizetype from, Take take)
{
    qsizetype pos = from, loose = from;
    auto flush = [&](qsizetype to) {
        if (to > loose)
            take(-1, 0, data.mid(loose, to - loose), QByteArray(), false);
    };
    while (pos < data.size()) {
        // A marker needs its record, number and two length bytes behind it.
        if (uint8_t(data[pos]) != 0x1C || pos + 5 > data.size()) {
            ++pos;
            continue;
        }
        flush(pos);
        const int record = uint8_t(data[pos + 1]);
        const int dataset = uint8_t(data[pos + 2]);
        qsizetype length = uint8_t(data[pos + 3]) << 8 | uint8_t(data[pos + 4]);
        qsizetype at = pos + 5;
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
        const bool cut = length > data.size() - at;
        length = std::min<qsizetype>(length, data.size() - at);
        take(record, dataset, data.mid(pos, at + length - pos), data.mid(at, length), cut);
        pos = loose = at + length;
    }
    flush(data.size());
}

// Where the datasets of a block that lists no resources start (the first
// dataset marker of record 2 or 8 after the signature, as older writers laid
// the block out); -1 when there is none.
qsizetype FirstBareDataset(const QByteArray &block)
{
    const qsizetype from = std::max<qsizetype>(block.indexOf(PhotoshopSignature), 0) + 13;
    for (qsizetype p = from; p + 1 < block.size(); ++p)
        if (uint8_t(block[p]) == 0x1C && (block[p + 1] == 2 || block[p + 1] == 8))
            return p;
    return -1;
}

bool OnlyZeros(const QByteArray &bytes, qsizetype from = 0, qsizetype to = -1)
{
    if (to < 0)
        to = bytes.size();
    return std::all_of(bytes.begin() + std::clamp<qsizetype>(from, 0, bytes.size()),
                       bytes.begin() + std::clamp<qsizetype>(to, 0, bytes.size()), [](char c) { return c == 0; });
}

// Whether the block (the IPTC section's bytes, its two length bytes first),
// which lists no resources, holds nothing but Photoshop's signature and
// datasets, besides zeros: what a new block of the datasets keeps whole.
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
    if (!OnlyZeros(block, from, first))
        return false;
    bool zeros = true;
    WalkPieces(block, first, [&](int record, int, const QByteArray &bytes, const QByteArray &, bool) {
        zeros = zeros && (record >= 0 || OnlyZeros(bytes));
    });
    return zeros;
}

bool Ascii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
}

bool Ascii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The character sets the IPTC data's text may be in, as its envelope's
// dataset 1:90 names it (ISO 2022 escapes), or as its text shows.
enum class Charset { Unnamed, Utf8, Latin1, Other };

Charset NamedCharset(const QByteArray &mark)
{
    if (mark == "\x1B%G")
        return Charset::Utf8;
    // ISO 8859-1's right half, designated as G1 or G2.
    if (mark == "\x1B-A" || mark == "\x1B.A")
        return Charset::Latin1;
    return Charset::Other;
}

QString DecodedText(const QByteArray &value, Charset charset)
{
    return charset == Charset::Latin1 ? QString::fromLatin1(value) : TextCodec::Decode(value);
}

const QByteArray kUtf8Mark = Dataset(1, 90, "\x1B%G");
const QByteArray kRecordVersion("\x1C\x02\x00\x00\x02\x00\x02", 7);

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

void TIPTCdata::Clear()
{
    Tags.clear();
    Unknown.clear();
    m_pieces.clear();
    m_fields.clear();
    m_resource.clear();
    m_dataAt = m_dataSize = 0;
}

void TIPTCdata::Parse(const QByteArray &block)
{
    Clear();
    // The data of the IPTC resource when the block lists its resources;
    // otherwise from the first dataset marker of record 2 or 8 after the
    // signature, as older writers laid the block out.
    QByteArray data;
    for (const Resource &r : Resources(block).items) {
        if (r.id != IptcResource || r.signature != "8BIM")
            continue;
        m_resource = r.bytes;
        m_dataAt = r.dataAt;
        m_dataSize = r.dataSize;
        data = r.bytes.mid(r.dataAt, r.dataSize);
        break;
    }
    if (m_resource.isEmpty()) {
        const qsizetype first = FirstBareDataset(block);
        if (first < 0)
            return;
        data = block.mid(first);
    }
    WalkPieces(data, 0, [&](int record, int dataset, const QByteArray &bytes, const QByteArray &value, bool cut) {
        m_pieces.append({record, dataset, bytes, value, -1, cut});
    });
    // The zeros a bare block's segment was filled up with are no part of it.
    if (m_resource.isEmpty() && !m_pieces.isEmpty() && m_pieces.last().Record < 0 && OnlyZeros(m_pieces.last().Bytes))
        m_pieces.removeLast();

    Charset charset = Charset::Unnamed;
    for (const TPiece &p : std::as_const(m_pieces))
        if (p.Record == 1 && p.Dataset == 90) {
            charset = NamedCharset(p.Data);
            break;
        }
    QHash<int, int> several;  // the field of each dataset of several values read
    for (int k = 0; k < m_pieces.size(); ++k) {
        TPiece &p = m_pieces[k];
        if (p.Record < 0)
            continue;
        const IptcRow *row = nullptr;
        if (p.Record == 2 || p.Record == 8)
            for (int i = 0; i < IptcRowsCount && !row; ++i)
                if (IptcRows[i].record == p.Record && IptcRows[i].dataset == p.Dataset)
                    row = &IptcRows[i];
        if (!row) {
            Unknown.append({p.Record, p.Dataset, p.Data});
            continue;
        }
        // The record version goes back as it was read; the table shows none.
        if (IsSkipRow(*row) || p.Dataset == 0)
            continue;
        const QString text = DecodedText(p.Data, charset);
        const int key = p.Record << 8 | p.Dataset;
        // Each field read is the entry of its index.
        const auto it = several.constFind(key);
        if (it != several.cend()) {
            // Repeated values collect into one entry, joined by commas.
            p.Field = *it;
            TReadField &field = m_fields[p.Field];
            if (!text.isEmpty())
                Tags[p.Field].Value += QLatin1Char(',') + text;
            field.Pieces << k;
            field.Items << text;
            continue;
        }
        p.Field = int(m_fields.size());
        if (IsMultiValue(p.Record, p.Dataset))
            several.insert(key, p.Field);
        m_fields.append({QString(), {k}, {text}});
        TTagEntry e = EntryOf(*row);
        e.Value = text;
        e.ReadAs = p.Field;
        Tags.append(e);
    }
    for (int f = 0; f < m_fields.size(); ++f)
        m_fields[f].Value = Tags[f].Value;
}

bool TIPTCdata::Changed() const
{
    if (Tags.size() != m_fields.size())
        return true;
    for (int i = 0; i < Tags.size(); ++i)
        if (Tags[i].ReadAs != i || Tags[i].Value != m_fields[i].Value)
            return true;
    return false;
}

QByteArray TIPTCdata::BuildData() const
{
    // What goes out, piece by piece: bytes as read, or text of a field that
    // is written anew (encoded once the character set is known).
    struct Out {
        int Record = -1;  // -1: bytes that are no dataset
        int Dataset = 0;
        QByteArray Bytes;  // as read; empty for new text
        QByteArray Data;   // a dataset's value as read
        bool Fresh = false;
        QString Text, Field;
        bool Cut = false;  // read where the data ended before its length
    };
    QList<Out> out;
    auto fresh = [](const TTagEntry &e, const QString &text) {
        Out o;
        o.Record = e.Record;
        o.Dataset = e.Tag;
        o.Fresh = true;
        o.Text = text;
        o.Field = e.Description;
        return o;
    };
    auto asRead = [&](const TPiece &p) { out.append({p.Record, p.Dataset, p.Bytes, p.Data, false, {}, {}, p.Cut}); };

    // Which entry holds each field read; the others were added since.
    QList<int> holder(m_fields.size(), -1);
    QList<bool> added(Tags.size(), true);
    for (int i = 0; i < Tags.size(); ++i) {
        const int f = Tags[i].ReadAs;
        if (f >= 0 && f < m_fields.size() && holder[f] < 0) {
            holder[f] = i;
            added[i] = false;
        }
    }
    for (const TPiece &p : m_pieces) {
        if (p.Field < 0) {
            asRead(p);
            continue;
        }
        const int i = holder[p.Field];
        if (i < 0)
            continue;  // removed
        const TTagEntry &e = Tags[i];
        const TReadField &field = m_fields[p.Field];
        if (e.Value == field.Value) {
            asRead(p);
            continue;
        }
        // Changed: the new value takes the place of the field's first dataset.
        if (&p != &m_pieces[field.Pieces.first()])
            continue;
        if (!IsMultiValue(e)) {
            out.append(fresh(e, e.Value));
            continue;
        }
        // The values the text still holds whole are the values read (a
        // keyword may hold a comma, or blanks at its ends); the rest is what
        // the user typed, split at its commas.
        QHash<QString, QList<int>> unused;  // each value read, its pieces not yet taken
        QSet<qsizetype> longer;             // the lengths of values read that hold a comma
        qsizetype longest = 0;
        for (int n = 0; n < field.Items.size(); ++n) {
            unused[field.Items[n]] << field.Pieces[n];
            if (field.Items[n].contains(QLatin1Char(','))) {
                longer.insert(field.Items[n].size());
                longest = std::max(longest, field.Items[n].size());
            }
        }
        const QString &text = e.Value;
        QList<qsizetype> commas;
        for (qsizetype c = text.indexOf(QLatin1Char(',')); c >= 0; c = text.indexOf(QLatin1Char(','), c + 1))
            commas << c;
        commas << text.size();
        auto take = [&](qsizetype from, qsizetype to) {
            const auto it = unused.find(text.mid(from, to - from));
            if (it == unused.end())
                return -1;
            const int piece = it->takeFirst();
            if (it->isEmpty())
                unused.erase(it);
            return piece;
        };
        qsizetype from = 0;
        for (int c = 0; c < commas.size();) {
            // The longest run of pieces from here that is a value read.
            int ends = c;
            for (int d = c + 1; d < commas.size() && commas[d] - from <= longest; ++d)
                if (longer.contains(commas[d] - from) && unused.contains(text.mid(from, commas[d] - from)))
                    ends = d;
            const int piece = take(from, commas[ends]);
            if (piece >= 0) {
                asRead(m_pieces[piece]);
            } else {
                const QString value = text.mid(from, commas[c] - from).trimmed();
                if (!value.isEmpty())
                    out.append(fresh(e, value));
            }
            from = commas[ends] + 1;
            c = ends + 1;
        }
    }
    // The fields added go after the datasets of their record and those before.
    auto placeOf = [&](int record) {
        qsizetype at = 0;
        for (qsizetype k = 0; k < out.size(); ++k) {
            if (out[k].Record < 0)
                continue;
            if (out[k].Record > record)
                return k;
            at = k + 1;
        }
        return at;
    };
    for (int i = 0; i < Tags.size(); ++i) {
        if (!added[i])
            continue;
        if (IsMultiValue(Tags[i])) {
            QList<Out> values;
            for (const QString &piece : Tags[i].Value.split(QLatin1Char(','))) {
                const QString value = piece.trimmed();
                if (!value.isEmpty())
                    values.append(fresh(Tags[i], value));
            }
            const qsizetype at = placeOf(Tags[i].Record);
            for (qsizetype n = 0; n < values.size(); ++n)
                out.insert(at + n, values[n]);
        } else {
            out.insert(placeOf(Tags[i].Record), fresh(Tags[i], Tags[i].Value));
        }
    }

    // The character set of the text kept as read: named by the envelope, or
    // as its bytes show.
    Charset charset = Charset::Unnamed;
    bool named = false;
    for (const Out &o : std::as_const(out)) {
        if (o.Fresh || o.Record < 0)
            continue;
        if (o.Record == 1 && o.Dataset == 90 && !named) {
            named = true;
            charset = NamedCharset(o.Data);
        }
        // The text of the fields the table knows (binary datasets tell nothing).
        if (named || o.Record != 2 || o.Dataset == 0 || Ascii(o.Data) || TextCodec::IsValidUtf8(o.Data))
            continue;
        for (int k = 0; k < IptcRowsCount; ++k)
            if (IptcRows[k].record == 2 && IptcRows[k].dataset == o.Dataset)
                charset = Charset::Latin1;
    }
    // New text that is not plain ASCII in data whose text has no name for its
    // character set (all of it UTF-8 or plain ASCII) is written in UTF-8,
    // named so. The name, and the record version where new data lacks one,
    // go before the fields; data read goes on without a version it lacked.
    const bool markUtf8 = charset == Charset::Unnamed
        && std::any_of(out.begin(), out.end(), [](const Out &o) { return o.Fresh && !Ascii(o.Text); });
    auto insertBefore = [&](int record, const QByteArray &bytes) {
        qsizetype at = 0;
        for (qsizetype k = 0; k < out.size(); ++k) {
            if (out[k].Record < 0)
                continue;
            if (out[k].Record >= record) {
                at = k;
                break;
            }
            at = k + 1;
        }
        out.insert(at, {int(uint8_t(bytes[1])), int(uint8_t(bytes[2])), bytes, bytes.mid(5), false, {}, {}, false});
    };
    if (m_resource.isEmpty() && std::none_of(out.begin(), out.end(), [](const Out &o) { return o.Record == 2 && o.Dataset == 0; }))
        insertBefore(2, kRecordVersion);
    if (markUtf8)
        insertBefore(2, kUtf8Mark);

    QByteArray data;
    for (qsizetype k = 0; k < out.size(); ++k) {
        Out &o = out[k];
        // A dataset cut short by the end of the data read would take in what
        // now follows it: it gets the length of the value it has.
        if (o.Cut && k + 1 < out.size())
            o.Bytes = Dataset(o.Record, o.Dataset, o.Data);
        if (o.Fresh) {
            QByteArray bytes;
            if (Ascii(o.Text)) {
                bytes = o.Text.toLatin1();
            } else if (charset == Charset::Utf8 || charset == Charset::Unnamed) {
                bytes = o.Text.toUtf8();
            } else if (charset == Charset::Latin1) {
                // Named, it is ISO 8859-1; unnamed, the Windows code page this
                // program reads such text with.
                const bool fits = named ? std::all_of(o.Text.begin(), o.Text.end(), [](QChar c) { return c.unicode() <= 0xFF; })
                                        : TextCodec::EncodeWindows1252(o.Text, bytes);
                if (!fits)
                    throw EInvalidOperation(QStringLiteral("The file's IPTC fields are written in Latin-1, which has no "
                                                           "letters for some of the new %1: nothing was written.")
                                                .arg(o.Field));
                if (named)
                    bytes = o.Text.toLatin1();
            } else {
                throw EInvalidOperation(QStringLiteral("The file's IPTC fields are written in a character set this "
                                                       "program does not write, which the new %1 needs: nothing was "
                                                       "written.")
                                            .arg(o.Field));
            }
            o.Bytes = Dataset(o.Record, o.Dataset, bytes);
        }
        data += o.Bytes;
    }
    return data;
}

QByteArray TIPTCdata::BuildBlock() const
{
    QByteArray data = BuildData();
    QByteArray iptc;
    if (!m_resource.isEmpty() && data == m_resource.mid(m_dataAt, m_dataSize)) {
        // Nothing changed: the resource as it was read, its name and pad too.
        iptc = m_resource;
    } else {
        // A resource read keeps its layout: its data as it is, the pad byte
        // that makes it even after it. A new one has its pad in its data.
        if (m_resource.isEmpty() && data.size() % 2 != 0)
            data += '\0';
        if (data.size() > 0xFFFF)
            throw EInvalidOperation(QStringLiteral("The IPTC data is too large (%1 bytes; at most 65535)").arg(data.size()));
        const QByteArray head = m_resource.isEmpty() ? QByteArray("8BIM\x04\x04\x00\x00", 8) : m_resource.left(m_dataAt - 4);
        iptc = head + Be32(uint32_t(data.size())) + data;
        if (iptc.size() % 2 != 0)
            iptc += '\0';
    }
    const QByteArray tail("8BIM\x04\x0B\x00\x00\x00\x00\x00\x00", 12);

    // The file's other resources stay where they were, each as it was read.
    // A block that cannot be read whole is not written over: what was not
    // read of it would be lost.
    const QByteArray read = Owner && Owner->IptcSection >= 0 ? Owner->PhotoshopBlock() : QByteArray();
    const ResourceList others = Resources(read);
    QByteArray block = PhotoshopSignature + '\0';
    if (read.indexOf(PhotoshopSignature) == 2 && others.whole && !others.items.isEmpty()) {
        bool placed = false;
        for (const Resource &r : others.items) {
            if (r.id == IptcResource && r.signature == "8BIM" && !placed) {
                block += iptc;
                placed = true;
            } else {
                // A second IPTC resource, which readers find behind the first, stays as it was.
                block += r.bytes;
            }
        }
        if (!placed)
            block = PhotoshopSignature + '\0' + iptc + block.mid(PhotoshopSignature.size() + 1);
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
    // Another read-change-write of the file waits until this one has
    // written, and the writer refuses a file changed since it was read.
    const TFileLock lock(path);
    // A pipe or a device named like a picture would be read without end.
    QFile source;
    FileSystem::OpenForReading(source, sourcePath.isEmpty() ? path : sourcePath);
    // Into the file read, fields read and left as they were, beside an EXIF
    // block nobody changed, leave the file as it is (a block this program
    // could not write over too).
    if ((sourcePath.isEmpty() || sourcePath == path) && path == Owner->FileName && Owner->IptcSection >= 0
        && Owner->Sections[Owner->IptcSection].ReadOffset >= 0 && !Changed() && !(Owner->ExifObj && Owner->ExifObj->Edited)
        && !Owner->ChangedSinceRead())
        return;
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
