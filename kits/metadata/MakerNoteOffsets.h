#pragma once
// Where a TIFF maker note's values lie once the note moves. Most cameras
// write the note as a directory, often behind a header of their make, whose
// values' offsets count from the file's header: such a note points at its
// values only where it was read, and a writer that moves it must move each
// offset with it, those its layout holds in an entry of one LONG (a
// thumbnail's start) too; any other such entry that reads as a place in the
// note makes it Unsure. Notes whose offsets count from themselves hold anywhere.
// A note is known to hold or move only behind a header listed here (or none):
// any other, or a layout whose directory cannot be read, is Unsure.
#include <QByteArray>
#include <QList>
#include <cstdint>

namespace Metadata {

struct TMakerNoteOffsets {
    enum Kind {
        Holds,    // nothing in it points outside itself: it goes as it is
        Moves,    // its offsets count from the file's header: each moves with it
        Unsure,   // it points where a move cannot be shown to follow
    };
    Kind How = Holds;
    bool BigEndian = false;       // the note's own byte order
    QList<int64_t> OffsetsAt;     // where in the note the offsets that move lie (0-based)
};

// note: the maker note's bytes, read at offset `from` of a file in the byte
// order given (from < 0: it lay within its entry).
TMakerNoteOffsets ReadMakerNoteOffsets(const QByteArray &note, int64_t from, bool fileBigEndian);

// The note as it holds at offset `to` of the file written; a note that does
// not move comes back as it was.
QByteArray MovedMakerNote(const QByteArray &note, int64_t from, int64_t to, bool fileBigEndian);

} // namespace Metadata
