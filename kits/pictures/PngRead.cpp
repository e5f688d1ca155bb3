// Reading a PNG: libpng's transformations bring every file to one of the
// kit's image formats (8 bits per sample at most, blue-green-red order,
// gamma corrected, transparency composed over a background), and rows go
// straight into the picture; 2-bit files are unpacked by hand.
#include "kits/pictures/PngGraphic.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PngLibrary.h"
#include "platform/base/Numbers.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char *kPngReadUnit = "kits\\pictures\\PngRead";

// What the caller asks of the reading (plain values: they pass through the
// functions that libpng may jump out of).
struct TReadOptions {
    TPicColor Background;
    bool IgnoreFileBackground;
};

// What libpng told about the file, after its transformations are set up.
struct THeader {
    png_uint_32 Width, Height;
    int BitDepth, ColorType, Interlace, Passes;
    TImageFormat Format;
    double Gamma;
    uint16_t XDpi, YDpi;
    int PaletteCount; // 0: the format's default palette
    png_color Palette[256];
    size_t RowBytes;
};

uint16_t PngDpiOf(png_uint_32 pixelsPerMetre)
{
    const int64_t dpi = Numbers::Round(pixelsPerMetre * 0.0254);
    return dpi > 65535 ? 0 : static_cast<uint16_t>(dpi);
}

// The grey level of a colour, scaled to a sample of the given bits.
png_uint_16 GreyOf(TPicColor c, int bits)
{
    const int grey = (PicRed(c) * 299 + PicGreen(c) * 587 + PicBlue(c) * 114 + 500) / 1000;
    return static_cast<png_uint_16>((grey * ((1 << bits) - 1) + 127) / 255);
}

// The image format of a header; false for a combination PNG does not have
// (the text says which).
bool FormatOf(int bitDepth, int colorType, TImageFormat &format, const char *&error)
{
    const bool greyOrPalette = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE;
    switch (bitDepth) {
    case 1:
        format = ifBlackWhite;
        break;
    case 2:
    case 4:
        format = colorType == PNG_COLOR_TYPE_GRAY ? ifGray16 : ifColor16;
        break;
    case 8:
    case 16:
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) format = ifGray256;
        else if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) format = ifTrueColor;
        else if (colorType == PNG_COLOR_TYPE_PALETTE) format = ifColor256;
        else {
            error = "Invalid color type for bit depth";
            return false;
        }
        return true;
    default:
        error = "Invalid bit depth";
        return false;
    }
    if (!greyOrPalette) {
        error = "Invalid color type for bit depth";
        return false;
    }
    return true;
}

// Reads the header and sets up the transformations. False when libpng gave
// up (the context holds why).
bool ReadHeader(png_structp png, png_infop info, const TReadOptions &options, double gamma, THeader &h)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.Width, &h.Height, &h.BitDepth, &h.ColorType, &h.Interlace, nullptr, nullptr);
    // libpng's rows for the picture are made below: not for a picture the
    // kit refuses (the caller raises why).
    if (int64_t(h.Width) * h.Height > PictureLimits::MaxPixels) return true;

    const char *error = nullptr;
    if (!FormatOf(h.BitDepth, h.ColorType, h.Format, error)) png_error(png, error);
    if (h.BitDepth == 16) {
        png_set_strip_16(png);
        png_set_swap(png);
    }
    if (h.Format == ifTrueColor) png_set_bgr(png);

    // A file in sRGB is shown as it is. (libpng keeps its rendering intent
    // itself: setting it again would only draw a warning.) A file without
    // gAMA is sRGB as well. Gamma ends up as the gamma of the samples the
    // picture holds, so that a save writes what they are and a picture
    // saved and read again keeps its pixels.
    h.Gamma = gamma;
    int intent = 0;
    if (png_get_sRGB(png, info, &intent)) {
        h.Gamma = PngDefaultGamma;
    } else if (h.BitDepth > 2) {
        double fileGamma = 0;
        if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = PngDefaultGamma;
        h.Gamma = fileGamma;
        if (fileGamma != 0) {
            png_set_gamma(png, DisplayGamma, fileGamma);
            if (PngGammaCorrects(fileGamma)) h.Gamma = PngDefaultGamma;
        }
    }

    png_color_16p fileBackground = nullptr;
    if (png_get_bKGD(png, info, &fileBackground) && !options.IgnoreFileBackground) {
        png_set_background(png, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
        // In the picture's terms: 8-bit samples, grey scaled to the file's
        // depth where the picture keeps it.
        png_color_16 background{};
        background.red = static_cast<png_uint_16>(PicRed(options.Background));
        background.green = static_cast<png_uint_16>(PicGreen(options.Background));
        background.blue = static_cast<png_uint_16>(PicBlue(options.Background));
        background.gray = GreyOf(options.Background, h.BitDepth < 8 ? h.BitDepth : 8);
        png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    h.XDpi = h.YDpi = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        h.XDpi = PngDpiOf(resX);
        h.YDpi = PngDpiOf(resY);
    }

    if (h.Interlace != PNG_INTERLACE_NONE && h.Interlace != PNG_INTERLACE_ADAM7)
        png_error(png, "Interlace type not valid");
    h.Passes = h.Interlace == PNG_INTERLACE_ADAM7 ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);

    h.PaletteCount = 0;
    if (h.ColorType & PNG_COLOR_MASK_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &palette, &count) || count < 1) png_error(png, "png_get_PLTE failed");
        h.PaletteCount = count > 256 ? 256 : count;
        std::memcpy(h.Palette, palette, sizeof(png_color) * static_cast<size_t>(h.PaletteCount));
    }
    h.RowBytes = png_get_rowbytes(png, info);
    return true;
}

// Every pass of every row into the row addresses; 2-bit files at once.
bool ReadRows(png_structp png, png_bytepp rows, png_uint_32 height, int passes, bool whole)
{
    if (setjmp(png_jmpbuf(png))) return false;
    if (whole) {
        png_read_image(png, rows);
        return true;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows[y], nullptr);
    return true;
}

// Rows one by one into the row, each handed to put after it is read
// (a file without interlacing).
template <class Put>
bool ReadRowsOneByOne(png_structp png, png_bytep row, png_uint_32 height, Put &put)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        put(y);
    }
    return true;
}

// Every pass of every row, the rows of [first, first + count) into band and
// the others into a row of no use (an interlaced file read a band at a
// time).
bool ReadBandRows(png_structp png, png_bytep band, size_t rowBytes, png_bytep spare, png_uint_32 height,
                  int passes, png_uint_32 first, png_uint_32 count)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, y >= first && y - first < count ? band + rowBytes * (y - first) : spare, nullptr);
    return true;
}

// A 2-bit sample (most significant first) of a packed row.
int Sample2(const uint8_t *row, int x) { return (row[x / 4] >> (6 - 2 * (x % 4))) & 3; }

// The rows of an interlaced file handed on are made a band at a time, the
// file read once for each band: its passes spread every row over the whole
// file. A band takes at most this much.
constexpr int64_t kBandBytes = int64_t(64) << 20;

png_uint_32 BandRows(const THeader &h)
{
    return png_uint_32(std::clamp<int64_t>(kBandBytes / std::max<int64_t>(int64_t(h.RowBytes), 1), 1, std::max<png_uint_32>(h.Height, 1)));
}

}

namespace {

PictureLimits::TClaim PngClaim(const THeader &h, TStream &s, bool handedOn)
{
    int samples = 1;
    switch (h.ColorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: samples = 2; break;
    case PNG_COLOR_TYPE_RGB: samples = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: samples = 4; break;
    default: break;
    }
    PictureLimits::TClaim claim;
    claim.Width = h.Width;
    claim.Height = h.Height;
    // The picture in its format; libpng's rows of the file (the row it
    // reads and the one before), and a 2-bit file's packed rows, beside it.
    claim.PictureBits = ImageFormatBits(h.Format);
    const int64_t fileRow = (int64_t(h.Width) * samples * h.BitDepth + 7) / 8 + 1;
    claim.ReaderBytes = 2 * fileRow + (h.BitDepth == 2 ? int64_t(h.RowBytes) * h.Height : 0);
    // Handed on, a file's rows are read as they come, an interlaced file's a
    // band at a time (and a 2-bit file's unpacked from them).
    if (handedOn) {
        claim.ReaderBytes = 2 * fileRow + int64_t(h.RowBytes);
        if (h.Interlace != PNG_INTERLACE_NONE) claim.ReaderBytes += int64_t(h.RowBytes) * (BandRows(h) + 1);
    }
    claim.Coding = PictureLimits::TCoding::Deflate;
    claim.Units = fileRow * h.Height;
    const int64_t size = KitLibraries::Size(&s);
    claim.DataBytes = size < 0 ? -1 : std::max<int64_t>(0, size - s.Position());
    return claim;
}

}

void TPngGraphic::LoadImage(TStream &s, int)
{
    const int64_t start = KitLibraries::Seek(&s, 0, soCurrent);
    uint8_t signature[8] = {};
    const int64_t got = KitLibraries::Read(&s, signature, sizeof signature);
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0)
        throw EPNGError(QStringLiteral("PNG file is not valid or corrupted"));

    PngLibrary::TContext context;
    context.Stream = &s;
    auto reader = std::make_unique<PngLibrary::TStructs>(context, PngLibrary::TDirection::Read);
    png_structp png = reader->Png();

    THeader h{};
    const TReadOptions options{BackgroundColor, IgnoreFileBackground};
    if (!ReadHeader(png, reader->Info(), options, Gamma, h)) PngLibrary::RaiseFailure(context);
    // libpng refuses sizes past a million; any picture past the kit's own
    // budget, or larger than the data left could inflate to (each row its
    // samples and a filter byte), fails here.
    AdmitClaim(PngClaim(h, s, RowSink() != nullptr));
    const double fileGamma = Gamma;
    Gamma = h.Gamma;

    TLogPalette palette;
    palette.NumEntries = static_cast<uint16_t>(h.PaletteCount);
    for (int i = 0; i < h.PaletteCount; ++i)
        palette.SetColor(i, MakeRgb(h.Palette[i].red, h.Palette[i].green, h.Palette[i].blue));
    const int width = static_cast<int>(h.Width), height = static_cast<int>(h.Height);
    NewImage(width, height, h.Format, h.PaletteCount ? &palette : nullptr, h.XDpi, h.YDpi);

    // Grey samples 0..3 are the greys 0, 85, 170 and 255 of the 16 greys.
    const int step = h.ColorType == PNG_COLOR_TYPE_GRAY ? 5 : 1;
    const auto unpack2 = [&](const uint8_t *packed, int y) {
        for (int x = 0; x < width; ++x) SetPaletteIndex(x, y, step * Sample2(packed, x));
    };
    if (RowSink()) {
        const auto buffer = [](size_t size) {
            return std::unique_ptr<uint8_t[], void (*)(uint8_t *)>(static_cast<uint8_t *>(KitLibraries::Allocate(size)),
                                                                   [](uint8_t *p) { KitLibraries::Release(p); });
        };
        const bool packed = h.BitDepth == 2;
        PV_ASSERT(packed || h.RowBytes <= static_cast<size_t>(BytesPerRow()), kPngReadUnit, __LINE__);
        if (h.Interlace == PNG_INTERLACE_NONE) {
            const auto row = buffer(h.RowBytes);
            uint8_t *into = packed ? row.get() : ScanLine(0);
            const auto put = [&](png_uint_32 y) {
                if (packed) unpack2(row.get(), int(y));
                HandOn(int(y));
            };
            if (!ReadRowsOneByOne(png, into, h.Height, put)) PngLibrary::RaiseFailure(context);
            return;
        }
        const png_uint_32 bandRows = BandRows(h);
        const auto band = buffer(h.RowBytes * bandRows);
        const auto spare = buffer(h.RowBytes);
        for (png_uint_32 first = 0; first < h.Height; first += bandRows) {
            if (first > 0) {
                // The file again from its start, for the next band.
                reader.reset();
                if (KitLibraries::Seek(&s, start + int64_t(sizeof signature), soBeginning) < 0)
                    throw EPNGError(QStringLiteral("PNG file is not valid or corrupted"));
                reader = std::make_unique<PngLibrary::TStructs>(context, PngLibrary::TDirection::Read);
                png = reader->Png();
                THeader again{};
                if (!ReadHeader(png, reader->Info(), options, fileGamma, again)) PngLibrary::RaiseFailure(context);
            }
            const png_uint_32 count = std::min(bandRows, h.Height - first);
            std::memset(band.get(), 0, h.RowBytes * count);
            if (!ReadBandRows(png, band.get(), h.RowBytes, spare.get(), h.Height, h.Passes, first, count))
                PngLibrary::RaiseFailure(context);
            for (png_uint_32 i = 0; i < count; ++i) {
                const uint8_t *row = band.get() + h.RowBytes * i;
                if (packed) unpack2(row, int(first + i));
                else std::memcpy(ScanLine(0), row, h.RowBytes);
                HandOn(int(first + i));
            }
        }
        return;
    }

    std::vector<png_bytep> rows(h.Height);
    if (h.BitDepth == 2) {
        const size_t size = h.RowBytes * h.Height;
        std::unique_ptr<uint8_t[], void (*)(uint8_t *)> packed(
            static_cast<uint8_t *>(KitLibraries::Allocate(size)),
            [](uint8_t *p) { KitLibraries::Release(p); });
        for (png_uint_32 y = 0; y < h.Height; ++y) rows[y] = packed.get() + h.RowBytes * y;
        if (!ReadRows(png, rows.data(), h.Height, h.Passes, true)) PngLibrary::RaiseFailure(context);
        for (int y = 0; y < height; ++y) unpack2(rows[size_t(y)], y);
        return;
    }
    PV_ASSERT(h.RowBytes <= static_cast<size_t>(BytesPerRow()), kPngReadUnit, __LINE__);
    for (int y = 0; y < height; ++y) rows[size_t(y)] = ScanLine(y);
    if (!ReadRows(png, rows.data(), h.Height, h.Passes, false)) PngLibrary::RaiseFailure(context);
}
