#include "kits/metadata/MakerNoteOffsets.h"

#include "kits/metadata/EndianReader.h"
#include "kits/metadata/TagEntry.h"

#include <QByteArrayView>
#include <algorithm>
#include <iterator>

namespace Metadata {

namespace {

// Besides the values of more than four bytes, which lie apart from their
// entries, a layout may hold pointers in entries of one LONG: the start of
// a preview, with its length in another entry. Olympus's layout (and
// Minolta's own, without a header) points at its thumbnail in 0x0088 with
// the length in 0x0089, Casio's second layout and Pentax's at a preview in
// 0x0004 with the length in 0x0003.
struct TPointerTags {
    uint16_t Offset = 0, Length = 0;
};
constexpr TPointerTags kOlympusPointer{0x0088, 0x0089}, kCasioPointer{0x0004, 0x0003};

// The headers makes put before a directory whose offsets count from the
// file's header, and where the directory starts. Several makes lay their
// notes out as another's under a name of their own (Minolta, Agfa and
// Epson as Olympus, Leica as Panasonic).
struct TMakerHeader {
    QByteArrayView Signature;
    int Directory;
    TPointerTags Pointer{};
};
const TMakerHeader kHeaders[] = {
    {QByteArrayView("Panasonic\0\0\0", 12), 12},
    {QByteArrayView("SONY DSC \0\0\0", 12), 12},
    {QByteArrayView("SONY CAM \0\0\0", 12), 12},
    {QByteArrayView("OLYMP\0", 6), 8, kOlympusPointer},
    {QByteArrayView("MINOL\0", 6), 8, kOlympusPointer},
    {QByteArrayView("AGFA \0", 6), 8, kOlympusPointer},
    {QByteArrayView("LEICA\0\0\0", 8), 8},
    {QByteArrayView("SANYO\0", 6), 8},
    {QByteArrayView("EPSON\0", 6), 8, kOlympusPointer},
    {QByteArrayView("Nikon\0\x01", 7), 8},
    {QByteArrayView("AOC\0", 4), 6, kCasioPointer},
    {QByteArrayView("QVC\0", 4), 6, kCasioPointer},
    {QByteArrayView("SIGMA\0\0\0", 8), 10},
    {QByteArrayView("FOVEON\0\0", 8), 10},
};
// A note without a header: Minolta's own layout is the one known to point.
constexpr TPointerTags kPlainPointer = kOlympusPointer;

// Headers of notes whose offsets count from the note itself (or from a TIFF
// header of its own inside it): they hold wherever the note lies.
const QByteArrayView kSelfContained[] = {
    QByteArrayView("Nikon\0\x02", 7), QByteArrayView("OLYMPUS\0", 8), QByteArrayView("OM SYSTEM\0", 10),
    QByteArrayView("FUJIFILM", 8), QByteArrayView("Apple iOS\0", 10),
};

// A note's directory has a few hundred entries at most; a count read in the
// wrong byte order is a multiple of 256.
constexpr int kMaxNoteEntries = 512;

struct TNoteValue {
    int64_t OffsetAt = 0;  // where the offset lies in the note
    int64_t Offset = 0, Length = 0;
};

// An entry of one LONG, which may be a number or a pointer.
struct TNoteLong {
    uint16_t Tag = 0;
    int64_t At = 0;  // where its value lies in the note
    int64_t Value = 0;
};

// The directory at `at` of the note in the byte order given, with the
// values it holds apart from its entries and its entries of one LONG;
// false when no directory can lie there in that order.
bool ReadNoteDirectory(const QByteArray &note, int64_t at, bool bigEndian, QList<TNoteValue> &values, QList<TNoteLong> &longs,
                       bool &pointsAtDirectory)
{
    tEndInd r;
    r.Buffer = note;
    r.BigEndian = bigEndian;
    if (!r.InRange(at + 1, 2))
        return false;
    const int count = r.Get16(at + 1);
    const int64_t end = at + 2 + 12 * int64_t(count);
    if (count == 0 || count > kMaxNoteEntries || end > note.size())
        return false;
    for (int i = 0; i < count; ++i) {
        const int64_t e = at + 2 + 12 * int64_t(i);
        const uint16_t type = r.Get16(e + 3);
        const int unit = TiffTypeSize(type);
        if (unit == 0)
            return false;
        // A directory of its own counts its offsets as the note does, which
        // cannot be told from here.
        pointsAtDirectory = pointsAtDirectory || type == 13;
        const int64_t length = int64_t(r.Get32(e + 5)) * unit;
        if (length > 4)
            values << TNoteValue{e + 8, int64_t(r.Get32(e + 9)), length};
        else if (type == 4 && r.Get32(e + 5) == 1)
            longs << TNoteLong{r.Get16(e + 1), e + 8, int64_t(r.Get32(e + 9))};
    }
    return true;
}

// The layout's pointer among the entries of one LONG, as a value of the
// length its other entry gives (at least a byte); taken out of longs.
void TakePointer(QList<TNoteLong> &longs, TPointerTags pointer, QList<TNoteValue> &values)
{
    if (pointer.Offset == 0)
        return;
    const auto offset = std::find_if(longs.begin(), longs.end(), [&](const TNoteLong &l) { return l.Tag == pointer.Offset; });
    if (offset == longs.end())
        return;
    const auto length = std::find_if(longs.begin(), longs.end(), [&](const TNoteLong &l) { return l.Tag == pointer.Length; });
    values << TNoteValue{offset->At, offset->Value, std::max<int64_t>(1, length == longs.end() ? 0 : length->Value)};
    longs.erase(offset);
}

// Whether the note is only a run of one fill byte (zeros, or 0xFF).
bool HoldsNothing(const QByteArray &note)
{
    return std::all_of(note.begin(), note.end(), [&](char c) { return c == note.front() && (c == 0 || uint8_t(c) == 0xFF); });
}

} // namespace

TMakerNoteOffsets ReadMakerNoteOffsets(const QByteArray &note, int64_t from, bool fileBigEndian)
{
    TMakerNoteOffsets read;
    read.BigEndian = fileBigEndian;
    for (const QByteArrayView header : kSelfContained)
        if (note.startsWith(header))
            return read;
    int64_t directory = 0;
    TPointerTags pointer = kPlainPointer;
    for (const TMakerHeader &h : kHeaders)
        if (note.startsWith(h.Signature)) {
            directory = h.Directory;
            pointer = h.Pointer;
            break;
        }
    // The note's own byte order is the one its directory can be read in.
    int orders = 0;
    QList<TNoteValue> values;
    QList<TNoteLong> longs;
    bool pointsAtDirectory = false;
    for (const bool bigEndian : {fileBigEndian, !fileBigEndian}) {
        QList<TNoteValue> found;
        QList<TNoteLong> foundLongs;
        bool directories = false;
        if (!ReadNoteDirectory(note, directory, bigEndian, found, foundLongs, directories))
            continue;
        ++orders;
        read.BigEndian = bigEndian;
        values = found;
        longs = foundLongs;
        pointsAtDirectory = directories;
    }
    if (orders == 0) {
        // No directory where one was looked for: a header or a layout not
        // known here, whose offsets may count from anywhere. Only a note
        // that holds nothing (a camera's zeros) is known to go as it is.
        read.How = HoldsNothing(note) ? TMakerNoteOffsets::Holds : TMakerNoteOffsets::Unsure;
        return read;
    }
    if (orders > 1 || pointsAtDirectory) {
        read.How = TMakerNoteOffsets::Unsure;
        return read;
    }
    TakePointer(longs, pointer, values);
    const int64_t size = note.size();
    bool fromFile = from >= 0, fromNote = true;
    for (const TNoteValue &v : std::as_const(values)) {
        fromFile = fromFile && v.Offset - from >= directory && v.Offset - from + v.Length <= size;
        fromNote = fromNote && v.Offset >= directory && v.Offset + v.Length <= size;
        read.OffsetsAt << v.OffsetAt;
    }
    if (values.isEmpty() || (fromNote && !fromFile))
        read.How = TMakerNoteOffsets::Holds;
    else if (fromFile && !fromNote)
        read.How = TMakerNoteOffsets::Moves;
    else
        read.How = TMakerNoteOffsets::Unsure;  // values outside it, or offsets that hold either way
    // Another entry of one LONG that reads as a place inside the note, as
    // the file held it, may be a pointer of a layout not known here: it
    // would point at the old place once the note moved.
    if (read.How == TMakerNoteOffsets::Moves)
        for (const TNoteLong &l : std::as_const(longs))
            if (l.Value - from >= directory && l.Value - from < size)
                read.How = TMakerNoteOffsets::Unsure;
    if (read.How != TMakerNoteOffsets::Moves)
        read.OffsetsAt.clear();
    return read;
}

QByteArray MovedMakerNote(const QByteArray &note, int64_t from, int64_t to, bool fileBigEndian)
{
    const TMakerNoteOffsets read = ReadMakerNoteOffsets(note, from, fileBigEndian);
    if (read.How != TMakerNoteOffsets::Moves || to < 0 || to + note.size() > int64_t(0xFFFFFFFF))
        return note;
    tEndInd w;
    w.Buffer = note;
    w.BigEndian = read.BigEndian;
    for (const int64_t at : read.OffsetsAt)
        w.Put32(uint32_t(w.Get32(at + 1) - from + to), at + 1);
    return w.Buffer;
}

} // namespace Metadata
