#include "kits/metadata/MakerNoteOffsets.h"

#include "kits/metadata/EndianReader.h"
#include "kits/metadata/TagEntry.h"

#include <QByteArrayView>
#include <algorithm>
#include <iterator>

namespace Metadata {

namespace {

// The headers makes put before a directory whose offsets count from the
// file's header, and where the directory starts. Several makes lay their
// notes out as another's under a name of their own (Minolta, Agfa and
// Epson as Olympus, Leica as Panasonic).
struct TMakerHeader {
    QByteArrayView Signature;
    int Directory;
};
const TMakerHeader kHeaders[] = {
    {QByteArrayView("Panasonic\0\0\0", 12), 12},
    {QByteArrayView("SONY DSC \0\0\0", 12), 12},
    {QByteArrayView("SONY CAM \0\0\0", 12), 12},
    {QByteArrayView("OLYMP\0", 6), 8},
    {QByteArrayView("MINOL\0", 6), 8},
    {QByteArrayView("AGFA \0", 6), 8},
    {QByteArrayView("LEICA\0\0\0", 8), 8},
    {QByteArrayView("SANYO\0", 6), 8},
    {QByteArrayView("EPSON\0", 6), 8},
    {QByteArrayView("Nikon\0\x01", 7), 8},
    {QByteArrayView("AOC\0", 4), 6},
    {QByteArrayView("QVC\0", 4), 6},
    {QByteArrayView("SIGMA\0\0\0", 8), 10},
    {QByteArrayView("FOVEON\0\0", 8), 10},
};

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

// The directory at `at` of the note in the byte order given, with the
// values it holds apart from its entries; false when no directory can lie
// there in that order.
bool ReadNoteDirectory(const QByteArray &note, int64_t at, bool bigEndian, QList<TNoteValue> &values, bool &pointsAtDirectory)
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
    }
    return true;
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
    for (const TMakerHeader &h : kHeaders)
        if (note.startsWith(h.Signature)) {
            directory = h.Directory;
            break;
        }
    // The note's own byte order is the one its directory can be read in.
    int orders = 0;
    QList<TNoteValue> values;
    bool pointsAtDirectory = false;
    for (const bool bigEndian : {fileBigEndian, !fileBigEndian}) {
        QList<TNoteValue> found;
        bool directories = false;
        if (!ReadNoteDirectory(note, directory, bigEndian, found, directories))
            continue;
        ++orders;
        read.BigEndian = bigEndian;
        values = found;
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
