// Writing TIFF pages: a new file of one page, or one more page at the end of
// an existing file.
#include "kits/pictures/TiffGraphic.h"

#include "kits/pictures/DateTimeText.h"
#include "platform/base/Clock.h"
#include "platform/base/Streams.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

uint16_t CompressionTag(TTiffCompression compression)
{
    switch (compression) {
    case tcNone: return COMPRESSION_NONE;
    case tcPackbits: return COMPRESSION_PACKBITS;
    case tcGroup3_1D:
    case tcGroup3_2D: return COMPRESSION_CCITTFAX3;
    case tcGroup4: return COMPRESSION_CCITTFAX4;
    case tcZLib: return COMPRESSION_DEFLATE;
    case tcJPEG: return COMPRESSION_JPEG;
    }
    return COMPRESSION_NONE;
}

bool IsFax(TTiffCompression compression)
{
    return compression == tcGroup3_1D || compression == tcGroup3_2D || compression == tcGroup4;
}

// TIFF's DateTime is "YYYY:MM:DD HH:MM:SS" in every locale: the colons are
// literal text, not the locale's time separator.
QByteArray DateStamp()
{
    const QDateTime now = Clock::Instance().Now();
    return (KitHelpers::FormatDateWith(QStringLiteral("yyyy':'mm':'dd"), now.date()) + QLatin1Char(' ') +
            KitHelpers::FormatTimeWith(QStringLiteral("hh':'nn':'ss"), now.time()))
        .toLatin1();
}

// The palette as a TIFF colour map of 2^bits entries of 16 bits (255 is
// 65535); entries past the palette are black.
void WriteColorMap(TIFF *tif, const TDibGraphic &picture)
{
    const size_t entries = size_t(1) << picture.BitsPerPixel();
    std::vector<uint16_t> red(entries), green(entries), blue(entries);
    const TLogPalette &palette = picture.LogPalette();
    for (size_t i = 0; i < entries && i < palette.NumEntries; ++i) {
        const TPicColor c = palette.Color(static_cast<int>(i));
        red[i] = static_cast<uint16_t>(PicRed(c) * 257);
        green[i] = static_cast<uint16_t>(PicGreen(c) * 257);
        blue[i] = static_cast<uint16_t>(PicBlue(c) * 257);
    }
    TiffStream::SetColormap(tif, red.data(), green.data(), blue.data());
}

// How a black-and-white picture's two colours go into the file.
struct TTwoColours {
    uint32_t Photometric;
    bool Invert; // the picture's bits are inverted on the way
};

struct TPair {
    TPicColor First, Second;
};

TPair PairOf(const TDibGraphic &picture)
{
    const TLogPalette &palette = picture.LogPalette();
    return {palette.NumEntries > 0 ? palette.Color(0) : MakeRgb(0, 0, 0),
            palette.NumEntries > 1 ? palette.Color(1) : MakeRgb(255, 255, 255)};
}

bool IsBlackAndWhite(const TPair &pair)
{
    const TPicColor black = MakeRgb(0, 0, 0), white = MakeRgb(255, 255, 255);
    return (pair.First == black && pair.Second == white) || (pair.First == white && pair.Second == black);
}

// Fax codes know white and black only: a one-bit picture of other colours
// is written under PackBits with its palette, so its colours survive.
TTiffCompression WrittenCompression(const TDibGraphic &picture, TTiffCompression compression)
{
    if (IsFax(compression) && picture.ImageFormat() == ifBlackWhite && !IsBlackAndWhite(PairOf(picture)))
        return tcPackbits;
    return compression;
}

TTwoColours TwoColoursOf(const TDibGraphic &picture, bool fax)
{
    const TPair pair = PairOf(picture);
    const TPicColor black = MakeRgb(0, 0, 0), white = MakeRgb(255, 255, 255);
    // A fax page's 0 is white.
    if (fax) return {PHOTOMETRIC_MINISWHITE, pair.First == black};
    if (pair.First == black && pair.Second == white) return {PHOTOMETRIC_MINISBLACK, false};
    if (pair.First == white && pair.Second == black) return {PHOTOMETRIC_MINISWHITE, false};
    return {PHOTOMETRIC_PALETTE, false};
}

}

void TTiffGraphic::Write(TStream &s, const char *mode) const
{
    // libtiff would write a directory of no rows that no reader opens.
    const std::vector<const uint8_t *> &lent = LentRows();
    if (Empty() && lent.empty()) RaiseTiffError(QStringLiteral("TIFFWriteScanLine"));
    const std::unique_ptr<TiffStream::THandle> handle = TiffStream::Open(s, mode);
    TIFF *tif = *handle;
    const TTiffCompression compression = WrittenCompression(*this, m_compression);
    const bool fax = IsFax(compression);

    if (compression == tcGroup3_1D || compression == tcGroup3_2D) {
        TiffStream::SetIntField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        TiffStream::SetIntField(tif, TIFFTAG_T4OPTIONS, compression == tcGroup3_2D ? GROUP3OPT_2DENCODING : 0);
    }
    // libtiff's JPEG codec works in blocks of 8 rows.
    const int32_t rowsPerStrip = compression == tcJPEG ? 8 : RowsPerStrip;
    if (rowsPerStrip > 0) TiffStream::SetIntField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip));
    TiffStream::SetIntField(tif, TIFFTAG_COMPRESSION, CompressionTag(compression));
    TiffStream::SetIntField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TiffStream::SetField(tif, TIFFTAG_SOFTWARE, kTiffSoftware);
    TiffStream::SetField(tif, TIFFTAG_DATETIME, DateStamp().constData());
    TiffStream::SetIntField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TiffStream::SetFloatField(tif, TIFFTAG_XRESOLUTION, XDpi());
    TiffStream::SetFloatField(tif, TIFFTAG_YRESOLUTION, YDpi());
    TiffStream::SetIntField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Width()));
    TiffStream::SetIntField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Height()));

    struct TLayout {
        uint32_t BitsPerSample, Samples, Photometric;
    };
    static const std::array<TLayout, 6> layouts = {{
        {1, 1, PHOTOMETRIC_MINISBLACK}, // ifBlackWhite (as its two colours say)
        {4, 1, PHOTOMETRIC_MINISBLACK}, // ifGray16
        {8, 1, PHOTOMETRIC_MINISBLACK}, // ifGray256
        {4, 1, PHOTOMETRIC_PALETTE},    // ifColor16
        {8, 1, PHOTOMETRIC_PALETTE},    // ifColor256
        {8, 3, PHOTOMETRIC_RGB},        // ifTrueColor
    }};
    const TLayout &layout = layouts[ImageFormat()];
    TTwoColours two{layout.Photometric, false};
    if (ImageFormat() == ifBlackWhite) two = TwoColoursOf(*this, fax);
    TiffStream::SetIntField(tif, TIFFTAG_BITSPERSAMPLE, layout.BitsPerSample);
    TiffStream::SetIntField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.Samples);
    TiffStream::SetIntField(tif, TIFFTAG_PHOTOMETRIC, two.Photometric);
    if (two.Photometric == PHOTOMETRIC_PALETTE) WriteColorMap(tif, *this);

    // libtiff may change the row it is given, so every row goes through a
    // buffer. True colour is written red first.
    std::vector<uint8_t> row(static_cast<size_t>(BytesPerRow()));
    for (int y = 0; y < Height(); ++y) {
        if (!lent.empty()) {
            // Lent rows of 32 bits, blue first.
            const uint8_t *from = lent[size_t(y)];
            for (size_t x = 0; x < size_t(Width()); ++x, from += 4) {
                row[3 * x] = from[2];
                row[3 * x + 1] = from[1];
                row[3 * x + 2] = from[0];
            }
        } else {
            std::memcpy(row.data(), ScanLine(y), row.size());
            if (ImageFormat() == ifTrueColor) {
                for (size_t x = 0; x < size_t(Width()); ++x) std::swap(row[3 * x], row[3 * x + 2]);
            } else if (two.Invert) {
                for (uint8_t &b : row) b = static_cast<uint8_t>(~b);
            }
        }
        if (TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == -1)
            handle->RaiseWriteFailure(QStringLiteral("TIFFWriteScanLine"));
    }
    handle->Close();
}

void TTiffGraphic::SaveToStream(TStream &s) const
{
    if (s.Position() == 0) {
        Write(s, "w");
        return;
    }
    // libtiff writes its offsets from the start of the file it makes.
    TMemoryStream file;
    Write(file, "w");
    s.WriteBytes(file.Data());
}

void TTiffGraphic::AppendImage(TStream &s)
{
    if (s.Size() == 0) {
        SaveToStream(s);
        return;
    }
    s.SetPosition(0);
    Write(s, "a");
}
