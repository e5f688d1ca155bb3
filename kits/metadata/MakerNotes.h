#pragma once
// The camera-specific maker notes (EXIF tag $927C) of eight makes: each make
// has its own layout and tag table; the entries found join the picture's
// entry list with table id 1.
#include "kits/metadata/EndianReader.h"

namespace Metadata {

class TImageInfo;
struct TagRow;

class TMakerNoteInfo {
public:
    TMakerNoteInfo(bool isTiff, TImageInfo *info);

    // True when the make is one of the eight (the note was walked).
    bool DecodeNote();

    bool IsTiff;
    TImageInfo *Info;
    int NoteStart;  // the note's 1-based position in the EXIF block (+16 for TIFF files)

private:
    enum class Offsets { ExifHeader, NoteHeader, NoteStart };
    void WalkMakerNote(const TagRow *table, int rows, int directoryStart, Offsets offsets, int fallbackShift,
                       bool bigEndian);
};

} // namespace Metadata
