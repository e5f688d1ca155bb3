#include "kits/pictures/PngAlpha.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/PngLibrary.h"

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct TAlphaRows {
    png_uint_32 Width, Height;
    int Passes;
    size_t RowBytes;
};

// Every coding becomes 8-bit colour with an alpha sample, opaque where the
// file has none. False when libpng gave up (the context holds why).
bool StartAlphaRows(png_structp png, png_infop info, TAlphaRows &rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    rows.Width = png_get_image_width(png, info);
    rows.Height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    rows.Passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rows.RowBytes = png_get_rowbytes(png, info);
    return true;
}

// A pass writes only its own pixels into the row: the others stay opaque.
bool ScanAlphaRows(png_structp png, png_bytep row, const TAlphaRows &rows, bool &translucent)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < rows.Passes; ++pass) {
        for (png_uint_32 y = 0; y < rows.Height; ++y) {
            std::memset(row, 0xFF, rows.RowBytes);
            png_read_row(png, row, nullptr);
            for (png_uint_32 x = 0; x < rows.Width; ++x) {
                if (row[size_t(x) * 4 + 3] != 0xFF) {
                    translucent = true;
                    return true;
                }
            }
        }
    }
    return true;
}

}

namespace PngAlpha {

bool HasTranslucentPixels(TStream &s)
{
    uint8_t signature[8] = {};
    if (KitLibraries::Read(&s, signature, sizeof signature) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        throw EPNGError(QStringLiteral("PNG file is not valid or corrupted"));
    PngLibrary::TContext context;
    context.Stream = &s;
    // Its warnings are the picture's reader's to show, not a second time here.
    context.Warned = true;
    PngLibrary::TStructs reader(context, PngLibrary::TDirection::Read);
    TAlphaRows rows{};
    if (!StartAlphaRows(reader.Png(), reader.Info(), rows)) PngLibrary::RaiseFailure(context);
    std::vector<png_byte> row(rows.RowBytes);
    bool translucent = false;
    if (!ScanAlphaRows(reader.Png(), row.data(), rows, translucent)) PngLibrary::RaiseFailure(context);
    return translucent;
}

}
