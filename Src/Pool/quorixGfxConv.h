#pragma once
// Reducing pictures to 8-bit bitmaps with a palette by way of a JPEG image:
// the picture is compressed as JPEG (in memory) and decoded to 8 bits, so
// libjpeg's quantiser chooses the colours, or maps them to a palette the
// caller gives. The editor's picture display and thumbnail tiles use them.
// Each returns a new bitmap that the caller owns; the palette arguments are
// optional (null or empty: the quantiser's own colours, up to 256).
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Palette.h"
#include "platform/graphics/Picture.h"

#include <memory>

// A bitmap of the picture's size. A picture that holds a JPEG image is
// decoded from its own data; any other is compressed first.
std::unique_ptr<TBitmap> PictureTo8BitBitmap(const TPicture &picture, const TPalette *palette = nullptr);
// The same for a bitmap; one of 8 bits per pixel already fails an assertion.
std::unique_ptr<TBitmap> BitmapTo8BitBitmap(const TBitmap &bitmap, const TPalette *palette = nullptr);
// A bitmap of the JPEG image's size, with a copy of the palette given (an
// assertion checks that the image then has one).
std::unique_ptr<TBitmap> CompressTo8BitBitmap(const TBitmap &bitmap, const TPalette *palette = nullptr);
