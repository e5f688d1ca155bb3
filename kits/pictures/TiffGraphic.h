#pragma once
// TTiffGraphic: TIFF files of one or more pages, read and written through
// libtiff on the caller's stream (TiffStream.h). Registered for "TIF" and
// "TIFF" ("TIFF file").
//
// Compressions, their display names, the tags written and the tags read as
// each:
//   0 tcNone       "None"                1          1
//   1 tcPackbits   "Packbits"            32773      32773
//   2 tcGroup3_1D  "CCITT Group 3, 1D"   3, T4Options 0   2, 32771, 3 with T4Options bit 0 clear
//   3 tcGroup3_2D  "CCITT Group 3, 2D"   3, T4Options 1   3 with T4Options bit 0 set
//   4 tcGroup4     "CCITT Group 4"       4          4
//   5 tcZLib       "ZLib"                32946      32946 and 8 (Deflate)
//   6 tcJPEG       "JPEG"                7, strips of 8 rows   7
// LZW files are refused ("LZW compression not supported").
//
// Compressions per image format:
//   ifBlackWhite                      none, Packbits, the three CCITT, ZLib
//   ifGray16, ifColor16, ifColor256   none, Packbits, ZLib
//   ifGray256, ifTrueColor            none, Packbits, ZLib, JPEG
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/TiffStream.h"

#include <QString>

#include <cstdint>

enum TTiffCompression : uint8_t { tcNone, tcPackbits, tcGroup3_1D, tcGroup3_2D, tcGroup4, tcZLib, tcJPEG };

// The display name; empty above 6.
QString TiffCompressionName(uint8_t compression);

// Whether the compression may be used with pictures of the format.
bool TiffCompressionAllowed(TTiffCompression compression, TImageFormat format);

// The text every TIFF file the kit writes carries as its Software tag.
inline constexpr const char *kTiffSoftware = "Zizarere Image Library";

class TTiffGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    TTiffGraphic() = default;
    // Registers TIF and TIFF as "TIFF file".
    static void Register();

    TTiffCompression Compression() const { return m_compression; }
    // Raises EZizarereError "<compression> compression not supported with
    // <format> images" (display names) when the format does not allow it.
    void SetCompression(TTiffCompression compression);
    // Rows per strip when writing (0 or less: libtiff chooses); a load sets
    // it from the file, Assign from another TIFF picture copies it.
    int32_t RowsPerStrip = 16;

    // The base's copy; from another TIFF picture also RowsPerStrip. The
    // compression stays the one NewImage chose.
    void Assign(const TGraphic &src) override;
    // Besides the base: Compression becomes Group 4 for black and white and
    // Packbits for every other format.
    void NewImage(int width, int height, TImageFormat format, const TLogPalette *palette, uint16_t xDpi,
                  uint16_t yDpi) override;

    // The pages of the TIFF file that starts at the stream's position.
    int GetImageCount(TStream &s) override;
    // Page index (1-based) of the TIFF file that starts at the stream's
    // position, read where it lies (only the page's own bytes; a page of
    // small uncompressed tiles from a copy of the file in memory, libtiff
    // refusing those in place). Min-is-white pictures come out as they look (white is
    // white), fax pages of either photometric alike; the page's Orientation
    // is applied; alpha is composed over black; tags with a default that
    // the file leaves out read as their default. Compression and
    // RowsPerStrip become the file's. Its rows can be handed on as they are
    // read (SetRowSink): they come as stored, the Orientation left to the
    // sink (RowsOrientation).
    void LoadImage(TStream &s, int index) override;
    bool HandsRowsOn() const override { return true; }
    bool WritesLentRows() const override { return true; }
    // A TIFF file of one page at the stream's position. Fax codes hold black
    // and white only: a one-bit picture of two other colours is written with
    // its palette under PackBits instead (Compression keeps what was set).
    void SaveToStream(TStream &s) const override;
    // Adds the picture as a new page to the TIFF file the stream holds from
    // its start; an empty stream gets a file of one page.
    void AppendImage(TStream &s) override;

protected:
    // Reads every page in one pass over the file, each directory once.
    void LoadEveryImage(TStream &s) override;

private:
    void Write(TStream &s, const char *mode) const;

    TTiffCompression m_compression = tcNone;
};
