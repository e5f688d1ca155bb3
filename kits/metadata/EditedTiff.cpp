#include "kits/metadata/EditedTiff.h"

#include "kits/metadata/EditedMetadata.h"
#include "kits/metadata/EndianReader.h"
#include "kits/metadata/MakerNoteOffsets.h"
#include "platform/base/AtomicFile.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

namespace Metadata {

namespace {

constexpr uint16_t kExifDirectory = 34665, kGpsDirectory = 34853, kInteropDirectory = 40965;
constexpr uint16_t kImageWidth = 256, kImageLength = 257, kPhotometric = 262, kStripOffsets = 273,
                   kStripByteCounts = 279, kXmpTag = 700, kIccProfile = 34675, kLayers = 37724;
constexpr uint16_t kPixelXDimension = 0xA002, kPixelYDimension = 0xA003, kMakerNote = 0x927C;
// Real files have a few dozen entries a directory and nest two deep.
constexpr int kMaxEntries = 4096, kMaxDepth = 3;

// The bytes swapped together in a value of the type; 0 for a type TIFF does
// not have.
int TypeUnit(uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 5: case 9: case 10: case 11: case 13: return 4;
    case 12: return 8;
    default: return 0;
    }
}

int TypeSize(uint16_t type) { return type == 5 || type == 10 ? 8 : TypeUnit(type); }

// Tags that tell how the page's picture is stored, and its reduced copies:
// the new picture has its own, or none.
bool DescribesStoredPicture(uint16_t tag)
{
    static const uint16_t tags[] = {254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 274, 277, 278,
                                    279, 280, 281, 284, 288, 289, 290, 291, 292, 293, 297, 301, 317, 320, 321,
                                    322, 323, 324, 325, 330, 332, 333, 334, 336, 338, 339, 340, 341, 342, 347,
                                    512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532, 32995, 32996,
                                    32997, 32998};
    return std::binary_search(std::begin(tags), std::end(tags), tag);
}

// Tags that tell what the samples' colours are: they hold for the new
// picture's red, green and blue only when the old samples were of those.
bool DescribesColours(uint16_t tag) { return tag == 318 || tag == 319 || tag == kIccProfile; }

struct TDirectory;

struct TEntry {
    uint16_t Tag = 0, Type = 0;
    uint32_t Count = 0;
    QByteArray Value;  // in the byte order of the file it goes to
    int64_t ReadAt = -1;  // where the value lay in the original, when it lay apart from its entry
    std::shared_ptr<TDirectory> Sub;  // the directory the entry points at
};

struct TDirectory {
    QList<TEntry> Entries;
    TEntry *Find(uint16_t tag)
    {
        for (TEntry &e : Entries)
            if (e.Tag == tag)
                return &e;
        return nullptr;
    }
};

// A TIFF file's header and directories, read with every offset checked.
class TReader {
public:
    explicit TReader(const QByteArray &bytes)
    {
        m_r.Buffer = bytes;
        const QByteArray order = bytes.left(4);
        Ok = order == QByteArray("II*\0", 4) || order == QByteArray("MM\0*", 4);
        m_r.BigEndian = order.startsWith("MM");
        if (Ok && m_r.InRange(5, 4))
            First = m_r.Get32(5);
        Ok = Ok && First >= 8;
    }
    bool Ok = false;
    int64_t First = 0;
    bool BigEndian() const { return m_r.BigEndian; }

    // The directory at offset, with the directories its entries of subTags
    // point at; the tags of entries that cannot be read go to unreadable.
    // Raises EMetadataRange for a directory that cannot be read at all.
    TDirectory Read(int64_t offset, const QList<uint16_t> &subTags, int depth, QList<uint16_t> &unreadable)
    {
        if (depth > kMaxDepth || m_visited.contains(offset))
            throw EMetadataRange(QStringLiteral("A directory loops"));
        m_visited.insert(offset);
        const int count = Get16(offset);
        if (count > kMaxEntries)
            throw EMetadataRange(QStringLiteral("Too many entries"));
        TDirectory directory;
        for (int i = 0; i < count; ++i) {
            const int64_t at = offset + 2 + 12 * int64_t(i);
            TEntry e;
            e.Tag = Get16(at);
            e.Type = Get16(at + 2);
            e.Count = Get32(at + 4);
            const int64_t size = int64_t(e.Count) * TypeSize(e.Type);
            const int64_t valueAt = size <= 4 ? at + 8 : int64_t(Get32(at + 8));
            if (TypeSize(e.Type) == 0 || !m_r.InRange(valueAt + 1, size)) {
                unreadable << e.Tag;
                continue;
            }
            e.Value = m_r.Bytes(valueAt + 1, size);
            if (size > 4)
                e.ReadAt = valueAt;
            if (subTags.contains(e.Tag) && e.Count == 1 && (e.Type == 4 || e.Type == 13)) {
                try {
                    const QList<uint16_t> inner = e.Tag == kExifDirectory ? QList<uint16_t>{kInteropDirectory} : QList<uint16_t>{};
                    e.Sub = std::make_shared<TDirectory>(Read(Get32(valueAt), inner, depth + 1, unreadable));
                } catch (const EMetadataRange &) {
                    unreadable << e.Tag;
                    continue;
                }
            }
            directory.Entries << e;
        }
        return directory;
    }
    // The numbers an entry of SHORT or LONG values holds.
    QList<int64_t> Numbers(const TEntry *e) const
    {
        QList<int64_t> numbers;
        if (!e || (e->Type != 3 && e->Type != 4))
            return numbers;
        tEndInd value;
        value.Buffer = e->Value;
        value.BigEndian = m_r.BigEndian;
        const int step = e->Type == 3 ? 2 : 4;
        for (int64_t at = 1; at + step - 1 <= value.Buffer.size(); at += step)
            numbers << (step == 2 ? int64_t(value.Get16(at)) : int64_t(value.Get32(at)));
        return numbers;
    }

private:
    uint16_t Get16(int64_t offset) const { return m_r.Get16(offset + 1); }
    uint32_t Get32(int64_t offset) const { return m_r.Get32(offset + 1); }
    tEndInd m_r;  // positions 1-based
    QSet<int64_t> m_visited;
};

// What of a file's first page goes into the new picture, and what cannot.
struct TPlan {
    bool Tiff = false;
    bool BigEndian = false;
    TDirectory Carried;
    QStringList Lost;
};

QString TagsText(QList<uint16_t> tags)
{
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    QStringList numbers;
    for (uint16_t tag : tags)
        numbers << QString::number(tag);
    return (tags.size() == 1 ? QStringLiteral("its tag ") : QStringLiteral("its tags ")) + numbers.join(QStringLiteral(", "));
}

TPlan Plan(const QByteArray &original)
{
    TPlan plan;
    TReader reader(original);
    const QByteArray order = original.left(4);
    if (!reader.Ok) {
        // A TIFF of another kind (BigTIFF): none of its tags can be carried.
        if (order.startsWith("II") || order.startsWith("MM"))
            plan.Lost << QStringLiteral("its tags");
        return plan;
    }
    plan.Tiff = true;
    plan.BigEndian = reader.BigEndian();
    QList<uint16_t> unreadable;
    TDirectory first;
    try {
        first = reader.Read(reader.First, {kExifDirectory, kGpsDirectory}, 0, unreadable);
    } catch (const EMetadataRange &) {
        plan.Lost << QStringLiteral("its tags");
        return plan;
    }
    // Red, green and blue, a palette of them, or a coding of them: the
    // colours the new picture's samples are of.
    const QList<int64_t> photometric = reader.Numbers(first.Find(kPhotometric));
    const bool rgb = !photometric.isEmpty() && (photometric[0] == 2 || photometric[0] == 3 || photometric[0] == 6);
    for (const TEntry &e : std::as_const(first.Entries)) {
        if (DescribesStoredPicture(e.Tag))
            continue;
        if (e.Tag == kLayers) {
            // Layers of the old picture, which their program would show instead.
            plan.Lost << QStringLiteral("its layers");
            continue;
        }
        if (DescribesColours(e.Tag) && !rgb) {
            if (e.Tag == kIccProfile)
                plan.Lost << QStringLiteral("its colour profile");
            continue;
        }
        // A directory of its own that is not known here: its offsets would
        // point nowhere in the new file.
        if (e.Type == 13 && !e.Sub) {
            unreadable << e.Tag;
            continue;
        }
        plan.Carried.Entries << e;
    }
    bool makerNote = true;
    for (const TEntry &e : std::as_const(plan.Carried.Entries))
        if (e.Sub)
            for (const TEntry &inner : std::as_const(e.Sub->Entries)) {
                if (inner.Type == 13 && !inner.Sub)
                    unreadable << inner.Tag;
                if (inner.Tag == kMakerNote && inner.Value.size() > 4)
                    makerNote = ReadMakerNoteOffsets(inner.Value, inner.ReadAt, plan.BigEndian).How != TMakerNoteOffsets::Unsure;
            }
    if (!makerNote)
        plan.Lost << QStringLiteral("its maker note");
    if (!unreadable.isEmpty())
        plan.Lost << TagsText(unreadable);
    return plan;
}

QByteArray Swapped(QByteArray value, uint16_t type)
{
    const int unit = TypeUnit(type);
    for (qsizetype at = 0; unit > 1 && at + unit <= value.size(); at += unit)
        std::reverse(value.begin() + at, value.begin() + at + unit);
    return value;
}

QByteArray Number(uint32_t value, int bytes, bool bigEndian)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[bigEndian ? bytes - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
    return out;
}

void SetNumber(TEntry &e, uint32_t value, bool bigEndian)
{
    if (e.Type != 3 && e.Type != 4)
        return;
    if (value > 0xFFFF)
        e.Type = 4;
    e.Count = 1;
    e.Value = Number(value, e.Type == 3 ? 2 : 4, bigEndian);
}

void Put(QByteArray &out, int64_t at, uint32_t value, int bytes, bool bigEndian)
{
    out.replace(qsizetype(at), bytes, Number(value, bytes, bigEndian));
}

// Appends the directory (and first the directories its entries point at),
// its values after it; returns its offset.
int64_t WriteDirectory(QByteArray &out, TDirectory directory, bool bigEndian)
{
    for (TEntry &e : directory.Entries) {
        if (!e.Sub)
            continue;
        const int64_t at = WriteDirectory(out, *e.Sub, bigEndian);
        e.Count = 1;
        e.Value = Number(uint32_t(at), 4, bigEndian);
    }
    std::sort(directory.Entries.begin(), directory.Entries.end(),
              [](const TEntry &a, const TEntry &b) { return a.Tag < b.Tag; });
    if (out.size() % 2)
        out += '\0';
    const int64_t start = out.size();
    out += QByteArray(2 + 12 * directory.Entries.size() + 4, '\0');
    Put(out, start, uint32_t(directory.Entries.size()), 2, bigEndian);
    for (qsizetype i = 0; i < directory.Entries.size(); ++i) {
        const TEntry &e = directory.Entries[i];
        const int64_t at = start + 2 + 12 * int64_t(i);
        Put(out, at, e.Tag, 2, bigEndian);
        Put(out, at + 2, e.Type, 2, bigEndian);
        Put(out, at + 4, e.Count, 4, bigEndian);
        if (e.Value.size() <= 4) {
            out.replace(qsizetype(at + 8), e.Value.size(), e.Value);
            continue;
        }
        if (out.size() % 2)
            out += '\0';
        Put(out, at + 8, uint32_t(out.size()), 4, bigEndian);
        out += e.Tag == kMakerNote ? MovedMakerNote(e.Value, e.ReadAt, out.size(), bigEndian) : e.Value;
    }
    return start;
}

// The end of what a TIFF's directories reach: the header, each directory
// (its pages', and those its entries point at), each value that lies apart
// from its entry, and the bytes the offsets of strips, tiles, a JPEG
// thumbnail or free space give. What lies after it belongs to no page.
// Each directory is walked once, and no more of them than real files hold
// by far, nor entries: what a walk past those bounds would reach counts as
// not reached.
int64_t ReachedEnd(const QByteArray &file)
{
    constexpr int kMostDirectories = 4096;
    constexpr int64_t kMostEntries = int64_t(1) << 20;
    int64_t entries = 0;
    tEndInd r;
    r.Buffer = file;
    r.BigEndian = file.startsWith("MM");
    const int64_t size = file.size();
    auto in = [&](int64_t at, int64_t n) { return at >= 0 && n >= 0 && at <= size - n; };
    if (!in(4, 4))
        return size;
    int64_t end = 8;
    QSet<int64_t> seen;
    QList<int64_t> directories{int64_t(r.Get32(5))};
    // The numbers of an entry of SHORT, LONG or IFD values, where they can be read.
    struct TValue {
        uint16_t Type = 0;
        int64_t At = 0, Count = 0;
    };
    auto number = [&](const TValue &v, int64_t i) {
        return v.Type == 3 ? int64_t(r.Get16(v.At + 2 * i + 1)) : int64_t(r.Get32(v.At + 4 * i + 1));
    };
    while (!directories.isEmpty() && seen.size() < kMostDirectories) {
        const int64_t at = directories.takeFirst();
        if (at < 8 || seen.contains(at) || !in(at, 2))
            continue;
        seen.insert(at);
        const int64_t count = r.Get16(at + 1), link = at + 2 + 12 * count;
        entries += count;
        if (!in(link, 4) || entries > kMostEntries)
            continue;
        end = std::max(end, link + 4);
        directories << int64_t(r.Get32(link + 1));
        QHash<uint16_t, TValue> values;
        for (int64_t i = 0; i < count; ++i) {
            const int64_t e = at + 2 + 12 * i;
            const uint16_t tag = r.Get16(e + 1), type = r.Get16(e + 3);
            const int64_t n = r.Get32(e + 5), bytes = n * TypeSize(type);
            const int64_t valueAt = bytes <= 4 ? e + 8 : int64_t(r.Get32(e + 9));
            if (TypeSize(type) == 0 || !in(valueAt, bytes))
                continue;
            end = std::max(end, valueAt + bytes);
            if (type == 3 || type == 4 || type == 13)
                values.insert(tag, TValue{type, valueAt, n});
            const bool sub = type == 13 || tag == 330 || tag == kExifDirectory || tag == kGpsDirectory || tag == kInteropDirectory;
            if (sub && type != 3)
                for (int64_t k = 0; k < n && k < kMostDirectories; ++k)
                    directories << int64_t(r.Get32(valueAt + 4 * k + 1));
        }
        // Strips, tiles, a JPEG thumbnail, free space: offsets with their lengths.
        static const std::pair<uint16_t, uint16_t> areas[] = {{273, 279}, {324, 325}, {513, 514}, {288, 289}};
        for (const auto &[offsets, lengths] : areas) {
            if (!values.contains(offsets) || !values.contains(lengths))
                continue;
            const TValue o = values[offsets], l = values[lengths];
            for (int64_t i = 0; i < std::min(o.Count, l.Count); ++i)
                end = std::max(end, std::min(size, number(o, i) + number(l, i)));
        }
    }
    return std::min(end, size);
}

[[noreturn]] void NotTiff() { throw EInvalidGraphic(QStringLiteral("The picture data is not a valid TIFF stream")); }

} // namespace

QStringList WhatEditedTiffCannotKeep(const QByteArray &original)
{
    QStringList lost = Plan(original).Lost;
    if (!TReader(original).Ok)
        return lost;
    const int64_t end = ReachedEnd(original);
    if (std::any_of(original.begin() + end, original.end(), [](char c) { return c != 0; }))
        lost << QStringLiteral("what follows its picture");
    return lost;
}

void WriteEditedTiff(const QByteArray &original, const QByteArray &newTiff, const QString &path)
{
    TReader fresh(newTiff);
    if (!fresh.Ok)
        NotTiff();
    QList<uint16_t> unreadable;
    TDirectory page;
    try {
        page = fresh.Read(fresh.First, {}, 0, unreadable);
    } catch (const EMetadataRange &) {
        NotTiff();
    }
    if (!unreadable.isEmpty())
        NotTiff();
    const TPlan plan = Plan(original);
    if (!plan.Tiff) {
        AtomicFile::Write(path, newTiff, TNameOwner::User);
        return;
    }
    const QList<int64_t> width = fresh.Numbers(page.Find(kImageWidth)), height = fresh.Numbers(page.Find(kImageLength));
    const QList<int64_t> strips = fresh.Numbers(page.Find(kStripOffsets)), lengths = fresh.Numbers(page.Find(kStripByteCounts));
    if (width.isEmpty() || height.isEmpty() || strips.isEmpty() || strips.size() != lengths.size())
        NotTiff();

    // The new page's own entries in the byte order of the file written, the
    // original's over them (its software, dates and resolution are the
    // photo's), with the new size where they tell one.
    for (TEntry &e : page.Entries) {
        e.ReadAt = -1;  // what moves with the original's values is its own
        if (fresh.BigEndian() != plan.BigEndian)
            e.Value = Swapped(e.Value, e.Type);
    }
    for (const TEntry &carried : plan.Carried.Entries) {
        TEntry e = carried;
        if (e.Tag == kXmpTag)
            e.Value = EditedXmpPacket(e.Value, int(width[0]), int(height[0]), true);
        e.Count = uint32_t(e.Value.size() / TypeSize(e.Type));
        if (e.Tag == kExifDirectory && e.Sub) {
            e.Sub = std::make_shared<TDirectory>(*e.Sub);
            if (TEntry *x = e.Sub->Find(kPixelXDimension))
                SetNumber(*x, uint32_t(width[0]), plan.BigEndian);
            if (TEntry *y = e.Sub->Find(kPixelYDimension))
                SetNumber(*y, uint32_t(height[0]), plan.BigEndian);
        }
        if (TEntry *same = page.Find(e.Tag))
            *same = e;
        else
            page.Entries << e;
    }

    // The new page's picture bytes stay where they are; its directory is
    // written anew after them (the strips come first in the kit's files,
    // else the whole file stays and the old directory is left unused).
    int64_t end = 8;
    for (qsizetype i = 0; i < strips.size(); ++i)
        end = std::max(end, strips[i] + lengths[i]);
    const int64_t keep = end <= fresh.First ? fresh.First : newTiff.size();
    // The picture's bytes are copied once, into room for them and a
    // directory: the file written may be as large as the photo's rows.
    QByteArray out;
    out.reserve(qsizetype(keep) + 65536);
    out.append(plan.BigEndian ? QByteArray("MM\0*\0\0\0\0", 8) : QByteArray("II*\0\0\0\0\0", 8));
    out.append(newTiff.constData() + 8, qsizetype(keep - 8));
    const int64_t first = WriteDirectory(out, page, plan.BigEndian);
    if (out.size() > int64_t(0xFFFFFFFF))
        throw EInvalidGraphic(QStringLiteral("The picture is too large for a TIFF file"));
    Put(out, 4, uint32_t(first), 4, plan.BigEndian);
    AtomicFile::Write(path, out, TNameOwner::User);
}

} // namespace Metadata
