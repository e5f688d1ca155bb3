// Reading TIFF pages: which image format a page becomes, and its pixels by
// one of three roads (fax rows, strips, or libtiff's RGBA reader for
// everything that needs converting), each a row, a strip or a band of rows
// at a time: a page is never held beside itself in another form, and its
// rows can be handed on as they come (TDibGraphic::SetRowSink).
#include "kits/pictures/TiffGraphic.h"

#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// libtiff reads the TIFF file that starts at the stream's position where it
// lies, its offsets shifted by that position: a page of a large file takes
// only its own bytes. When read answers false (a page libtiff must read from
// memory), it runs once more over a copy of the file in memory, which the
// page's claim then counts (held: its bytes); a file larger than the whole
// budget of a decode is not copied.
template <class F>
void InPlace(TStream &s, F &&read)
{
    const int64_t base = s.Position();
    if (read(*TiffStream::Open(s, "r", base), 0)) return;
    const int64_t bytes = s.Size() - base;
    if (bytes > PictureLimits::DecodeBudget)
        throw EInvalidGraphic(QStringLiteral("The file is too large to read its tiled page (%1 MB; at most %2 MB).")
                             .arg((bytes + (1 << 20) - 1) >> 20)
                             .arg(PictureLimits::DecodeBudget >> 20));
    s.SetPosition(base);
    TMemoryStream copy(s.ReadBytes());
    read(*TiffStream::Open(copy, "r"), copy.Size());
}

// A buffer from the libraries' heap: a size no memory holds raises
// EOutOfMemory.
class TBuffer {
public:
    explicit TBuffer(size_t size, bool zeroed = true)
        : m_data(static_cast<uint8_t *>(KitLibraries::Allocate(size))), m_size(size)
    {
        if (zeroed) std::memset(m_data.get(), 0, size);
    }
    uint8_t *Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }

private:
    struct Releaser {
        void operator()(uint8_t *p) const { KitLibraries::Release(p); }
    };
    std::unique_ptr<uint8_t[], Releaser> m_data;
    size_t m_size;
};

enum class TRoad { Fax, Strips, Rgba };

// A strip larger than this is read a row at a time rather than whole.
constexpr int64_t kStripBytes = int64_t(16) << 20;

// libtiff's RGBA reader makes about this much of the page at once: whole
// strips or rows of tiles as far as they fit, at least one of them, and a
// band of rows of this size where a strip is larger than a picture's tile
// row could be.
constexpr int64_t kBandBytes = int64_t(4) << 20;
constexpr int64_t kLargestPiece = int64_t(64) << 20;

// Row y made: its levels turned when the page's run from white (a road that
// keeps the stored bits), then handed on where a sink takes the rows.
void RowMade(TTiffGraphic &picture, int y, bool minIsWhite)
{
    if (minIsWhite) {
        uint8_t *row = picture.ScanLine(y);
        for (int i = 0; i < picture.BytesPerRow(); ++i) row[i] = static_cast<uint8_t>(~row[i]);
    }
    picture.HandOn(y);
}

// The rows of a strip or of a row of tiles, the unit libtiff's RGBA reader
// reads the page in.
uint32_t PieceRows(TIFF *tif, uint32_t height)
{
    uint32_t rows = 0;
    if (TIFFIsTiled(tif)) TIFFGetFieldDefaulted(tif, TIFFTAG_TILELENGTH, &rows);
    else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    return std::clamp<uint32_t>(rows, 1, std::max<uint32_t>(height, 1));
}

// The rows of a band of the RGBA reader: whole strips or rows of tiles as
// far as they fit, one where one does not, and as many rows as fit where a
// strip is larger still (libtiff then decodes it from its start for each
// band).
uint32_t BandRows(TIFF *tif, uint32_t width, uint32_t height)
{
    const uint32_t piece = PieceRows(tif, height);
    const int64_t row = std::max<int64_t>(int64_t(width) * 4, 1);
    const int64_t fit = std::max<int64_t>(kBandBytes / row, 1);
    const int64_t rows = piece <= fit ? fit / piece * piece : piece * row <= kLargestPiece ? piece : fit;
    return uint32_t(std::clamp<int64_t>(rows, 1, std::max<uint32_t>(height, 1)));
}

// Dots per inch from a resolution and its unit (anything but inches counts
// as centimetres); 0 (the screen's) for a value no dpi field holds.
uint16_t TiffDpiOf(float resolution, uint16_t unit)
{
    const double dpi = unit == RESUNIT_INCH ? double(resolution) : double(resolution) * 2.54;
    if (!std::isfinite(dpi) || dpi < 0 || dpi > 70000) return 0;
    const int64_t rounded = Numbers::Round(dpi);
    return rounded > 65535 ? 0 : static_cast<uint16_t>(rounded);
}

// The colour map of a palette page. Maps whose values all stay below 256
// were written with 8-bit values; the others have 16-bit values.
TLogPalette ColorMap(TIFF *tif, uint16_t bitsPerSample)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    TiffStream::GetField3(tif, TIFFTAG_COLORMAP, red, green, blue);
    const int entries = bitsPerSample >= 8 ? 256 : 1 << bitsPerSample;
    bool eightBit = true;
    for (int i = 0; i < entries && eightBit; ++i) eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
    auto level = [eightBit](uint16_t v) { return eightBit ? v : v * 255 / 65535; };
    TLogPalette palette;
    palette.NumEntries = static_cast<uint16_t>(entries);
    for (int i = 0; i < entries; ++i) palette.SetColor(i, MakeRgb(level(red[i]), level(green[i]), level(blue[i])));
    return palette;
}

TTiffCompression CompressionOf(TIFF *tif, uint16_t tag)
{
    switch (tag) {
    case COMPRESSION_NONE: return tcNone;
    case COMPRESSION_PACKBITS: return tcPackbits;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW: return tcGroup3_1D;
    case COMPRESSION_CCITTFAX3: {
        // Without T4Options the page is coded in one dimension.
        uint32_t options = 0;
        TIFFGetField(tif, TIFFTAG_T4OPTIONS, &options);
        return (options & GROUP3OPT_2DENCODING) ? tcGroup3_2D : tcGroup3_1D;
    }
    case COMPRESSION_CCITTFAX4: return tcGroup4;
    // The Deflate codec under both of its tags: the old one the kit writes
    // and the one every other writer uses today.
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return tcZLib;
    case COMPRESSION_JPEG: return tcJPEG;
    }
    throw ETiffError(QStringLiteral("Unsupported compression tag, %1").arg(tag));
}

// Past this many rows in a row that fail to decode, the rest of the page is
// lost: its rows are not tried (a broken page of millions of rows would
// keep the reader busy for minutes).
constexpr int kLostPage = 64;

void ReadFaxRows(TTiffGraphic &picture, TIFF *tif, size_t lineSize, bool minIsWhite)
{
    // A row that fails to decode keeps the previous row's bits: a fax page
    // with a damaged line still shows.
    TBuffer line(lineSize);
    const size_t copy = std::min(lineSize, static_cast<size_t>(picture.BytesPerRow()));
    int failedInARow = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        if (failedInARow < kLostPage)
            failedInARow = TIFFReadScanline(tif, line.Data(), static_cast<uint32_t>(y), 0) == 1 ? 0 : failedInARow + 1;
        std::memcpy(picture.ScanLine(y), line.Data(), copy);
        RowMade(picture, y, minIsWhite);
    }
}

// Whether the fourth sample of an RGB page is alpha that is not yet
// multiplied into the colours. Pages whose extra sample is premultiplied
// alpha, or unspecified (which libtiff takes for premultiplied alpha), show
// their colours as stored: either way the page appears composed over black,
// on every road.
bool UnassociatedAlpha(TIFF *tif)
{
    uint16_t count = 0;
    uint16_t *kinds = nullptr;
    return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds &&
           kinds[0] == EXTRASAMPLE_UNASSALPHA;
}

// A colour sample under its alpha, composed over black as libtiff's RGBA
// reader does.
uint8_t OverBlack(uint8_t sample, uint8_t alpha) { return static_cast<uint8_t>((sample * alpha + 127) / 255); }

// The bytes of a strip read whole; a larger strip is read a row at a time.
int64_t StripBytes(TIFF *tif, uint64_t lineSize, uint32_t height)
{
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const int64_t rows = std::clamp<int64_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
    const int64_t line = int64_t(std::min<uint64_t>(lineSize, uint64_t(1) << 32));
    return std::max(std::max<int64_t>(TIFFStripSize64(tif), 0), line * rows);
}

void ReadStrips(TTiffGraphic &picture, TIFF *tif, size_t lineSize, int bytesPerPixel, bool minIsWhite)
{
    const bool alpha = bytesPerPixel >= 4 && UnassociatedAlpha(tif);
    const uint32_t height = static_cast<uint32_t>(picture.Height());
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    // A strip beyond the bound is decoded a row at a time, as libtiff's
    // codecs can.
    const bool byRows = StripBytes(tif, lineSize, height) > kStripBytes;
    const size_t held = byRows ? lineSize : static_cast<size_t>(StripBytes(tif, lineSize, height));
    TBuffer strip(held);

    const size_t copy = std::min(lineSize, static_cast<size_t>(picture.BytesPerRow()));
    std::vector<TPicColor> colours(static_cast<size_t>(picture.Width()));
    const auto put = [&](const uint8_t *line, int y) {
        if (bytesPerPixel >= 3) {
            for (size_t x = 0; x < colours.size(); ++x) {
                const uint8_t *p = line + x * static_cast<size_t>(bytesPerPixel);
                colours[x] = alpha ? MakeRgb(OverBlack(p[0], p[3]), OverBlack(p[1], p[3]), OverBlack(p[2], p[3]))
                                   : MakeRgb(p[0], p[1], p[2]);
            }
            picture.WriteColors(y, colours.data());
        } else {
            std::memcpy(picture.ScanLine(y), line, copy);
        }
        RowMade(picture, y, minIsWhite);
    };
    if (byRows) {
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif, strip.Data(), y, 0) != 1) RaiseTiffError(QStringLiteral("TIFFReadScanline"));
            put(strip.Data(), static_cast<int>(y));
        }
        return;
    }
    for (uint32_t r = 0; r < height; r += rowsPerStrip) {
        const uint32_t rows = std::min(rowsPerStrip, height - r);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, r, 0), strip.Data(),
                                 static_cast<tmsize_t>(lineSize * rows)) == -1)
            RaiseTiffError(QStringLiteral("TIFFReadEncodedStrip"));
        for (uint32_t i = 0; i < rows; ++i) put(strip.Data() + lineSize * i, static_cast<int>(r + i));
    }
}

// libtiff's RGBA reader, asked for the rows as the file stores them (top row
// first) a band at a time: the page's orientation is applied afterwards,
// alike for every road.
void ReadRgba(TTiffGraphic &picture, TIFF *tif)
{
    const uint32_t width = static_cast<uint32_t>(picture.Width());
    const uint32_t height = static_cast<uint32_t>(picture.Height());
    const uint32_t band = BandRows(tif, width, height);
    TBuffer raster(size_t(width) * band * sizeof(uint32_t), false);
    auto *pixels = reinterpret_cast<uint32_t *>(raster.Data());
    char message[1024] = {};
    TIFFRGBAImage image{};
    // A page libtiff cannot convert is an error, not a black picture.
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 1, message))
        RaiseTiffError(QStringLiteral("TIFFReadRGBAImage"));
    struct TEnd {
        TIFFRGBAImage &Image;
        ~TEnd() { TIFFRGBAImageEnd(&Image); }
    } end{image};
    image.req_orientation = ORIENTATION_TOPLEFT;
    image.orientation = ORIENTATION_TOPLEFT;
    std::vector<TPicColor> colours(width);
    for (uint32_t first = 0; first < height; first += band) {
        const uint32_t rows = std::min(band, height - first);
        image.row_offset = static_cast<int>(first);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, pixels, width, rows)) RaiseTiffError(QStringLiteral("TIFFReadRGBAImage"));
        for (uint32_t i = 0; i < rows; ++i) {
            const uint32_t *line = pixels + size_t(i) * width;
            for (uint32_t x = 0; x < width; ++x)
                colours[x] = MakeRgb(TIFFGetR(line[x]), TIFFGetG(line[x]), TIFFGetB(line[x]));
            const int y = static_cast<int>(first + i);
            picture.WriteColors(y, colours.data());
            picture.HandOn(y);
        }
    }
}

// Turns the rows as stored into the picture the page's orientation tag
// describes: mirrors for 2 to 4, a transposition (a quarter turn and a
// mirror) for 5 to 8.
void Orient(TTiffGraphic &picture, uint16_t orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT: TFlipHorizontalTransform().Apply(picture); break;
    case ORIENTATION_BOTRIGHT: {
        TRotateTransform half;
        half.Angle = 180;
        half.Apply(picture);
        break;
    }
    case ORIENTATION_BOTLEFT: TFlipVerticalTransform().Apply(picture); break;
    case ORIENTATION_LEFTTOP:
    case ORIENTATION_RIGHTTOP:
    case ORIENTATION_RIGHTBOT:
    case ORIENTATION_LEFTBOT: {
        // Transposed pages: a quarter turn, then a mirror for 5 (transpose)
        // and 7 (transverse); the resolutions change axes with the rows.
        const uint16_t xDpi = picture.XDpi(), yDpi = picture.YDpi();
        TRotateTransform turn;
        turn.Angle = orientation == ORIENTATION_LEFTBOT ? 270 : 90;
        turn.Apply(picture);
        if (orientation == ORIENTATION_LEFTTOP) TFlipHorizontalTransform().Apply(picture);
        if (orientation == ORIENTATION_RIGHTBOT) TFlipVerticalTransform().Apply(picture);
        picture.SetXDpi(yDpi);
        picture.SetYDpi(xDpi);
        break;
    }
    default: break;
    }
}

// The claim a page makes before its picture is made: the bytes its strips
// or tiles hold (each count no more than the file) against what the page's
// coding must make of them, the picture at the bits a pixel of its format,
// and the reader's own buffers beside it: the road's, a turned page's copy
// and a copy of the file held in memory (copyBytes).
PictureLimits::TClaim PageClaim(TIFF *tif, uint32_t width, uint32_t height, uint16_t compression,
                                uint64_t lineSize, TRoad road, TImageFormat format, bool turned, int64_t copyBytes)
{
    PictureLimits::TClaim claim;
    claim.Width = width;
    claim.Height = height;
    claim.PictureBits = ImageFormatBits(format);
    const bool tiled = TIFFIsTiled(tif) != 0;
    uint64_t *counts = nullptr;
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
        counts = nullptr;
    const int64_t fileBytes = int64_t(std::min<toff_t>(TIFFGetSizeProc(tif)(TIFFClientdata(tif)), toff_t(1) << 40));
    int64_t held = 0;
    for (uint32_t i = 0; counts && i < pieces && held < fileBytes; ++i)
        held += int64_t(std::min<uint64_t>(counts[i], uint64_t(fileBytes)));
    claim.DataBytes = std::min(held, fileBytes);
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const int64_t planes = planar == PLANARCONFIG_SEPARATE ? std::max<uint16_t>(samples, 1) : 1;
    // What the decoder makes: every tile whole, or every row of every plane.
    const int64_t made = tiled ? int64_t(pieces) * std::max<int64_t>(TIFFTileSize64(tif), 0)
                               : int64_t(std::min<uint64_t>(lineSize, uint64_t(1) << 32)) * height * planes;
    switch (compression) {
    case COMPRESSION_NONE: claim.Coding = PictureLimits::TCoding::Raw; claim.Units = made; break;
    case COMPRESSION_PACKBITS: claim.Coding = PictureLimits::TCoding::PackBits; claim.Units = made; break;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: claim.Coding = PictureLimits::TCoding::Deflate; claim.Units = made; break;
    case COMPRESSION_JPEG:
        // At least the blocks of one component.
        claim.Coding = PictureLimits::TCoding::Huffman;
        claim.Units = ((int64_t(width) + 7) / 8) * ((int64_t(height) + 7) / 8);
        break;
    default: claim.Coding = PictureLimits::TCoding::Fax; claim.Units = int64_t(height) * planes; break;
    }
    if (!counts) claim.DataBytes = -1;
    // libtiff's RGBA reader fills a band of rows at 32 bits and reads a
    // strip or a tile (of every plane) into a buffer of its own; the strips
    // are read through a buffer of one strip (at least its rows of lines)
    // or a line, fax rows through a line; the rows go in as colours.
    const int64_t line = int64_t(std::min<uint64_t>(lineSize, uint64_t(1) << 32));
    if (road == TRoad::Rgba) {
        const int64_t piece = tiled ? std::max<int64_t>(TIFFTileSize64(tif), 0)
                                    : std::max<int64_t>(TIFFStripSize64(tif), 0);
        // libtiff's maps of samples to levels beside them.
        constexpr int64_t kMaps = int64_t(1) << 20;
        claim.ReaderBytes = PictureLimits::PictureBytes(width, BandRows(tif, width, height), 32) + piece * planes + kMaps;
    } else if (road == TRoad::Strips) {
        const int64_t strip = StripBytes(tif, lineSize, height);
        claim.ReaderBytes = strip > kStripBytes ? line : strip;
    } else {
        claim.ReaderBytes = line;
    }
    claim.ReaderBytes += int64_t(width) * int64_t(sizeof(TPicColor));
    // A page turned or mirrored into place is made again beside itself.
    if (turned) claim.ReaderBytes += PictureLimits::PictureBytes(width, height, claim.PictureBits);
    claim.ReaderBytes += std::max<int64_t>(copyBytes, 0);
    return claim;
}

// Whether libtiff's RGBA reader refuses the page where it lies in a file it
// does not read from memory: uncompressed tiles whose bytes are not a whole
// number of kilobytes (16 x 16 pixels of colour), which it takes for
// damaged. The tiles of real photos (64 pixels a side and more) are read
// where they lie.
bool MisreadInPlace(TIFF *tif)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    return TIFFIsTiled(tif) && compression == COMPRESSION_NONE && TIFFTileSize64(tif) % 1024 != 0;
}

// Page index (1-based) of an open file; held: the bytes of the copy of the
// file it is read from, 0 for none. False, with nothing read, for a page
// libtiff misreads where it lies in a file it does not read from memory, so
// the caller reads it again from a copy in memory.
bool ReadPage(TTiffGraphic &picture, const TiffStream::THandle &handle, int index, int64_t held)
{
    TIFF *tif = handle;
    // The directory libtiff has just read is not read again.
    if (index < 1 || (TIFFCurrentDirectory(tif) != static_cast<tdir_t>(index - 1) &&
                      !TIFFSetDirectory(tif, static_cast<tdir_t>(index - 1))))
        RaiseTiffError(QStringLiteral("TIFFSetDirectory"));
    // A header alone is read where it lies; its claim counts the copy a
    // whole read makes.
    if (MisreadInPlace(tif) && !handle.Mapped()) {
        if (!picture.HeaderOnly()) return false;
        held = int64_t(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
    }

    uint32_t width = 0, height = 0;
    TiffStream::GetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TiffStream::GetField(tif, TIFFTAG_IMAGELENGTH, height);
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TiffStream::TryGetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    uint16_t compression = 0;
    TiffStream::GetField(tif, TIFFTAG_COMPRESSION, compression);
    const bool ccitt = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                       compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    // A tag that has a default reads as its default when the file leaves it
    // out (one bit per sample, here).
    uint16_t bitsPerSample = 1;
    TiffStream::TryGetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    uint16_t planar = PLANARCONFIG_CONTIG;
    TiffStream::GetField(tif, TIFFTAG_PLANARCONFIG, planar);
    uint16_t unit = RESUNIT_INCH;
    TiffStream::TryGetField(tif, TIFFTAG_RESOLUTIONUNIT, unit);
    float xResolution = 0, yResolution = 0;
    TiffStream::TryGetField(tif, TIFFTAG_XRESOLUTION, xResolution);
    TiffStream::TryGetField(tif, TIFFTAG_YRESOLUTION, yResolution);

    if (compression == COMPRESSION_LZW) throw EZizarereError(QStringLiteral("LZW compression not supported"));

    const bool tiled = TIFFIsTiled(tif) != 0;
    bool rgba = compression == COMPRESSION_JPEG || tiled || photometric == PHOTOMETRIC_SEPARATED ||
                photometric == PHOTOMETRIC_YCBCR || bitsPerSample > 8 || planar > PLANARCONFIG_CONTIG;

    // libtiff counts a line of subsampled YCbCr in sampling blocks; a pixel
    // of it still has all its samples.
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint64_t lineSize = photometric == PHOTOMETRIC_YCBCR
                                  ? (uint64_t(width) * samples * bitsPerSample + 7) / 8
                                  : static_cast<uint64_t>(std::max<tmsize_t>(TIFFScanlineSize64(tif), 0));
    const int bytesPerPixel =
        static_cast<int>(std::clamp<int64_t>(Numbers::Round(double(lineSize) / std::max<uint32_t>(width, 1)), 1, 4096));
    const int64_t bits = std::min<int64_t>(int64_t(bitsPerSample) * bytesPerPixel, 24);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        RaiseTiffError(QStringLiteral("Unsupported bit count: %1").arg(bits));

    // Fax codes carry white and black runs, not values: a fax page of either
    // photometric decodes to the stored bits, which its tag then reads.
    TImageFormat format = ifTrueColor;
    bool minIsWhite = false;
    TLogPalette palette;
    bool ownPalette = false;
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
        minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
        if (bits == 1) format = ifBlackWhite;
        else if (bits == 4) format = ifGray16;
        else if (bits == 8) format = ifGray256;
        else minIsWhite = false;
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        palette = ColorMap(tif, bitsPerSample);
        ownPalette = true;
        // Two colours keep one bit per pixel.
        format = bits == 1 ? ifBlackWhite : bits <= 4 ? ifColor16 : ifColor256;
    }

    // Strips are taken as they are only where their layout is the picture's:
    // colours of three or four bytes from RGB lines that hold them, else
    // rows of the picture's own depth. Everything else is converted.
    if (format == ifTrueColor && (photometric != PHOTOMETRIC_RGB || bytesPerPixel < 3)) rgba = true;
    if (bytesPerPixel >= 3 && uint64_t(width) * bytesPerPixel > lineSize) rgba = true;
    const TRoad road = ccitt && !tiled ? TRoad::Fax : rgba ? TRoad::Rgba : TRoad::Strips;

    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
    // Rows handed on are turned where they go.
    const bool turned = orientation != ORIENTATION_TOPLEFT && !picture.RowSink();
    picture.SetRowsOrientation(orientation);
    picture.AdmitClaim(PageClaim(tif, width, height, compression, lineSize, road, format, turned, held));
    const auto side = [](uint32_t v) { return v > uint32_t(INT32_MAX) ? 0 : static_cast<int>(v); };
    const TTiffCompression fileCompression = CompressionOf(tif, compression);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const auto takeFileLayout = [&] {
        picture.SetCompression(fileCompression);
        picture.RowsPerStrip = static_cast<int32_t>(std::min<uint32_t>(rowsPerStrip, INT32_MAX));
    };
    try {
        picture.NewImage(side(width), side(height), format, ownPalette ? &palette : nullptr,
                         TiffDpiOf(xResolution, unit), TiffDpiOf(yResolution, unit));
    } catch (...) {
        // A load of the header alone ends in NewImage: the header holds the
        // file's compression and strips too.
        if (picture.HeaderOnly()) takeFileLayout();
        throw;
    }
    takeFileLayout();

    // libtiff's RGBA reader already turns min-is-white into what it shows.
    switch (road) {
    case TRoad::Fax: ReadFaxRows(picture, tif, lineSize, minIsWhite); break;
    case TRoad::Strips: ReadStrips(picture, tif, lineSize, bytesPerPixel, minIsWhite); break;
    case TRoad::Rgba: ReadRgba(picture, tif); break;
    }
    if (turned) {
        Orient(picture, orientation);
        // A turned picture is a new image of the class, which chose its own
        // compression.
        picture.SetCompression(fileCompression);
    }
    return true;
}

}

int TTiffGraphic::GetImageCount(TStream &s)
{
    return TiffStream::CountImages(*TiffStream::Open(s, "r", s.Position()));
}

void TTiffGraphic::LoadImage(TStream &s, int index)
{
    InPlace(s, [this, index](const TiffStream::THandle &handle, int64_t held) {
        return ReadPage(*this, handle, index, held);
    });
}

// The pages are read in one pass over the file, each directory once: the
// time taken follows the file's size.
void TTiffGraphic::LoadEveryImage(TStream &s)
{
    InPlace(s, [this](const TiffStream::THandle &handle, int64_t held) {
        // A file of one page loads as if LoadAllImages were off.
        const auto single = [&] {
            SetLoadAllImages(false);
            return ReadPage(*this, handle, ImageIndex(), held);
        };
        if (TIFFLastDirectory(handle)) return single();
        std::vector<std::unique_ptr<TDibGraphic>> frames;
        for (int n = 1;; ++n) {
            std::unique_ptr<TDibGraphic> frame = NewOfClass();
            if (!ReadPage(static_cast<TTiffGraphic &>(*frame), handle, n, held)) return false;
            frames.push_back(std::move(frame));
            if (TIFFLastDirectory(handle) || !TIFFReadDirectory(handle)) break;
        }
        // The second directory would not read: one page after all.
        if (frames.size() == 1) return single();
        AdoptFrames(std::move(frames));
        return true;
    });
}
