#include "kits/pictures/IconPng.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PngLibrary.h"
#include "platform/base/Streams.h"
#include "platform/graphics/IcoCodec.h"
#include "platform/graphics/PictureLimits.h"

#include <QtGlobal>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace {

struct TIconPngHeader {
    png_uint_32 Width = 0, Height = 0;
    int64_t PixelBits = 0; // of one pixel as the file stores it
};

// The header, and libpng set to give 8-bit blue-green-red-alpha rows. False
// when libpng gave up.
bool ReadIconPngHeader(png_structp png, png_infop info, TIconPngHeader &h)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    h.Width = png_get_image_width(png, info);
    h.Height = png_get_image_height(png, info);
    h.PixelBits = int64_t(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    // ARGB32 lies in memory as blue, green, red, alpha on the little-endian
    // machines the programs run on.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadIconPngRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

}

namespace IconPng {

QImage Read(TStream &stream)
{
    // An icon's picture is read or refused as a whole: libpng's warnings
    // about it open no box (the old reader showed none either).
    const KitLibraries::TUnseenWarnings unseen;
    stream.SetPosition(0);
    PngLibrary::TContext context;
    context.Stream = &stream;
    PngLibrary::TStructs reader(context, PngLibrary::TDirection::Read);
    TIconPngHeader h;
    if (!ReadIconPngHeader(reader.Png(), reader.Info(), h) || h.Width == 0 || h.Height == 0) return QImage();
    const int64_t width = h.Width, height = h.Height;
    PictureLimits::Admit(IcoCodec::PngClaim(width, height, h.PixelBits, stream.Size()));
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) return QImage();
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < int(height); ++y) rows[size_t(y)] = image.scanLine(y);
    if (!ReadIconPngRows(reader.Png(), rows.data())) return QImage();
    return image;
}

}
