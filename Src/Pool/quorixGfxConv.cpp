#include "Src/Pool/quorixGfxConv.h"

#include "kits/pictures/JpegImage.h"
#include "platform/base/Exceptions.h"

namespace {

constexpr const char *kQuorixGfxConvUnit = "Src\\Pool\\quorixGfxConv";

bool Given(const TPalette *palette) { return palette && !palette->IsEmpty(); }

// The picture decoded to 8 bits: the image's palette and its indexes as
// they are (drawing them would look each colour up again).
std::unique_ptr<TBitmap> Decode8Bit(TJpegImage &jpeg)
{
    jpeg.SetPixelFormat(jf8Bit);
    return std::make_unique<TBitmap>(jpeg.Bitmap());
}

}

std::unique_ptr<TBitmap> PictureTo8BitBitmap(const TPicture &picture, const TPalette *palette)
{
    TJpegImage jpeg;
    if (const TGraphic *g = picture.Graphic()) jpeg.Assign(*g);
    jpeg.SetPerformance(jpBestQuality);
    // Compressed in memory: no file shared between callers, none left behind.
    jpeg.JPEGNeeded();
    if (Given(palette)) jpeg.SetPalette(*palette);
    return Decode8Bit(jpeg);
}

std::unique_ptr<TBitmap> BitmapTo8BitBitmap(const TBitmap &bitmap, const TPalette *palette)
{
    PV_ASSERT(bitmap.BitsPerPixel() != 8, kQuorixGfxConvUnit, __LINE__);
    TPicture picture;
    picture.SetGraphic(&bitmap);
    return PictureTo8BitBitmap(picture, palette);
}

std::unique_ptr<TBitmap> CompressTo8BitBitmap(const TBitmap &bitmap, const TPalette *palette)
{
    TJpegImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetPerformance(jpBestQuality);
    jpeg.Compress();
    if (Given(palette)) {
        jpeg.SetPalette(*palette);
        PV_ASSERT(!jpeg.Palette().IsEmpty(), kQuorixGfxConvUnit, __LINE__);
    }
    return Decode8Bit(jpeg);
}
