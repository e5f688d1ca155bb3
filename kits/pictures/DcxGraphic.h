#pragma once
// DCX pictures: several PCX files (the pages of a fax, say) behind a table of
// their offsets. All numbers are 32-bit little-endian, offsets count from the
// start of the stream:
//   0            signature 987654321 (bytes B1 68 DE 3A)
//   4, 8, ...    offsets of page 1, 2, ..., ended by an entry 0
//   page 1 ...   the PCX files, one after the other
// A file written here has a table of 1024 entries, so its first page starts
// at 4100 and it holds at most 1023 pages (the last entry stays the end mark).
// A page ends where the next one starts, the last one at the end of the stream.
#include "kits/pictures/PcxGraphic.h"
#include "platform/base/Exceptions.h"

PV_DECLARE_EXCEPTION(EDcxError, Exception);

class TDcxGraphic : public TPcxGraphic {
    PV_GRAPHIC_CLASS
public:
    // Registers DCX as "DCX file".
    static void Register();

    // The pages in the table that starts at the stream's position. Raises
    // EReadError "Stream read error" for a stream too short for the
    // signature, EDcxError "The DCX file header is not valid" for another
    // signature or a table cut short.
    int GetImageCount(TStream &s) override;
    // Reads page `index` (from 1). A page the table does not hold, or whose
    // bytes the stream does not hold (cut short, or ending before it starts),
    // raises EDcxError "The DCX file header is not valid".
    void LoadImage(TStream &s, int index) override;
    // Writes a new DCX file with the picture as its only page.
    void SaveToStream(TStream &s) const override;
    // Adds the picture as the last page of the DCX file in the stream (an
    // empty stream gets a new file). Raises EDcxError "The DCX file header is
    // full" when the table has no room for another entry before the first
    // page, and "The DCX file header is not valid" for a table that is cut
    // short or names no first page inside the file. A picture that cannot be
    // written leaves the file as it was.
    void AppendImage(TStream &s) override;
};
