// Writing a PNG: the picture's rows as they are (true colour told to libpng
// as blue-green-red), with pHYs, gAMA and the optional bKGD and tRNS chunks.
#include "kits/pictures/PngGraphic.h"

#include "kits/pictures/PngLibrary.h"
#include "kits/pictures/RgbToPaletteConverter.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace {

// Everything libpng is given, worked out before the first libpng call (plain
// values: they pass through the function libpng may jump out of).
struct TWriteSettings {
    png_uint_32 Width, Height;
    int BitDepth, ColorType;
    bool Interlaced, TrueColor;
    int PaletteCount;
    // Only the first PaletteCount entries are filled and passed to libpng.
    png_color Palette[256];
    png_uint_32 XPixelsPerMetre, YPixelsPerMetre;
    double Gamma;
    bool Background;
    png_color_16 BackgroundValue;
    bool Transparent;
    png_color_16 TransparentValue; // true colour
    // All 256 are filled, but png_set_tRNS receives only the first PaletteCount of them.
    png_byte Alpha[256];           // palette pictures
    int ZlibLevel;                 // -1: libpng's default
    bool Filler;                   // true colour rows of 32 bits (LendRows)
};

// Metres per inch are 0.0254: 96 dpi gives 3779.53, rounded to 3780.
png_uint_32 PixelsPerMetre(uint16_t dpi) { return static_cast<png_uint_32>(Numbers::Round(dpi / 0.0254)); }

// Each 0 to 255 channel goes into a 16-bit field as it is, matching 8-bit true colour samples;
// index and gray stay 0.
png_color_16 ColorValue(TPicColor c)
{
    png_color_16 v{};
    v.red = static_cast<png_uint_16>(PicRed(c));
    v.green = static_cast<png_uint_16>(PicGreen(c));
    v.blue = static_cast<png_uint_16>(PicBlue(c));
    return v;
}

bool WritePng(png_structp png, png_infop info, const TWriteSettings &w, png_const_bytep const *rows)
{
    // libpng jumps back here on any error, setjmp then returns non-zero and the caller raises the
    // stored failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, w.Width, w.Height, w.BitDepth, w.ColorType,
                 w.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (w.PaletteCount > 0) png_set_PLTE(png, info, w.Palette, w.PaletteCount);
    png_set_pHYs(png, info, w.XPixelsPerMetre, w.YPixelsPerMetre, PNG_RESOLUTION_METER);
    png_set_gAMA(png, info, w.Gamma);
    if (w.Background) png_set_bKGD(png, info, &w.BackgroundValue);
    if (w.Transparent) {
        if (w.TrueColor) png_set_tRNS(png, info, nullptr, 0, &w.TransparentValue);
        else png_set_tRNS(png, info, w.Alpha, w.PaletteCount, nullptr);
    }
    if (w.ZlibLevel >= 0) png_set_compression_level(png, w.ZlibLevel);
    png_write_info(png, info);
    // Rows hold true colour as blue, green, red; libpng swaps each pixel to the file's red, green,
    // blue.
    if (w.TrueColor) png_set_bgr(png);
    // Lent rows carry a fourth byte per pixel after the colour, which libpng strips when writing.
    if (w.Filler) png_set_filler(png, 0, PNG_FILLER_AFTER);
    // With Adam7 every row is handed over once per pass, and libpng picks out each pass's pixels;
    // the call returns the pass count.
    const int passes = w.Interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < w.Height; ++y) png_write_row(png, rows[y]);
    png_write_end(png, info);
    return true;
}

}

void TPngGraphic::SaveToStream(TStream &s) const
{
    const TImageFormat format = ImageFormat();
    const bool grey = format == ifBlackWhite || format == ifGray16 || format == ifGray256;
    // Refused before any libpng call, so nothing reaches the stream.
    if (Transparent && grey)
        throw EPNGError(QStringLiteral("Gray scale transparent PNG images are not supported.\rUse the ifColor16 "
                                       "or ifColor256 image format instead."));

    TWriteSettings w{};
    w.Width = static_cast<png_uint_32>(Width());
    w.Height = static_cast<png_uint_32>(Height());
    w.TrueColor = format == ifTrueColor;
    // True colour caps at 8 bits per channel; 1 and 4-bit formats keep their depth.
    w.BitDepth = std::min(ImageFormatBits(format), 8);
    const TLogPalette &palette = LogPalette();
    // Grey samples of one bit are black and white: any other two colours go
    // out as a palette.
    const bool plainGrey = format != ifBlackWhite ||
                            (palette.NumEntries >= 2 && palette.Color(0) == MakeRgb(0, 0, 0) &&
                             palette.Color(1) == MakeRgb(255, 255, 255));
    // Grey 16 and grey 256 always go out as grey samples (the pixel values themselves); black and
    // white with red and blue at 0 and 1 goes out as a 1-bit palette.
    w.ColorType = grey && plainGrey ? PNG_COLOR_TYPE_GRAY
                  : w.TrueColor      ? PNG_COLOR_TYPE_RGB
                                     : PNG_COLOR_TYPE_PALETTE;
    w.Interlaced = Interlaced;
    // A 4-bit palette of 20 entries is cut to 16; an empty palette still yields one entry.
    if (w.ColorType == PNG_COLOR_TYPE_PALETTE) {
        // A palette file has at most 2^depth entries.
        w.PaletteCount = std::clamp<int>(palette.NumEntries, 1, 1 << w.BitDepth);
        for (int i = 0; i < w.PaletteCount; ++i) {
            const TPicColor c = palette.Color(i);
            w.Palette[i] = png_color{static_cast<png_byte>(PicRed(c)), static_cast<png_byte>(PicGreen(c)),
                                     static_cast<png_byte>(PicBlue(c))};
        }
    }
    w.XPixelsPerMetre = PixelsPerMetre(XDpi());
    w.YPixelsPerMetre = PixelsPerMetre(YDpi());
    w.Gamma = Gamma;

    // Used only for palette and grey pictures; it references palette, which outlives it here.
    TRgbToPaletteConverter nearest(palette);
    w.Background = WriteBackground;
    if (WriteBackground) {
        if (w.TrueColor) {
            w.BackgroundValue = ColorValue(BackgroundColor);
        } else {
            const png_uint_16 index = nearest.GetIndex(BackgroundColor);
            // Both fields are set so libpng finds the index whether it reads a palette index or a
            // grey level.
            w.BackgroundValue.index = static_cast<png_byte>(index);
            w.BackgroundValue.gray = index;
        }
    }
    w.Transparent = Transparent;
    if (Transparent) {
        if (w.TrueColor) {
            w.TransparentValue = ColorValue(TransparentColor);
        } else {
            // One alpha per palette entry, so that libpng keeps the table
            // whatever the palette's size.
            std::fill(std::begin(w.Alpha), std::end(w.Alpha), png_byte(255));
            // The nearest entry becomes fully transparent; every other entry stays opaque.
            w.Alpha[nearest.GetIndex(TransparentColor) & 0xFF] = 0;
        }
    }
    static const int levels[] = {1, 5, 9};
    // CompressionLevel 0, 1 and 2 give zlib levels 1, 5 and 9; 3 or more leaves libpng's default.
    w.ZlibLevel = CompressionLevel < 3 ? levels[CompressionLevel] : -1;

    std::vector<png_const_bytep> rows(w.Height);
    // Lent rows, when there are any, replace the scan lines and are the 32-bit rows that need the
    // filler stripped.
    w.Filler = !LentRows().empty();
    for (int y = 0; y < Height(); ++y) rows[size_t(y)] = w.Filler ? LentRows()[size_t(y)] : ScanLine(y);

    PngLibrary::TContext context;
    context.Stream = &s;
    PngLibrary::TStructs writer(context, PngLibrary::TDirection::Write);
    // A false return means libpng jumped out; RaiseFailure reports what the context recorded.
    if (!WritePng(writer.Png(), writer.Info(), w, rows.data())) PngLibrary::RaiseFailure(context);
}
