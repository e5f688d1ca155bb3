#pragma once
// Windows icon files: a directory of images, each a DIB (colour rows and a
// one-bit mask) or a PNG. Reading picks one image; writing stores one 32-bit
// image with its mask. Malformed data raises EInvalidGraphic "Icon image is
// not valid". A PNG image is read by the reader installed with SetPngReader
// (the picture kit's, whose limits bound what a few bytes can claim); without
// one it is refused as not valid.
#include "platform/graphics/PictureLimits.h"

#include <QByteArray>
#include <QImage>

namespace IcoCodec {

// The image whose size is nearest to preferredSize (then the most bits per
// pixel), as ARGB32.
QImage Decode(const QByteArray &data, int preferredSize);
QByteArray Encode(const QImage &image);

// What Decode would claim for that image, from its header; EInvalidGraphic
// "Icon image is not valid" when it cannot be read that far.
PictureLimits::TClaim Claim(const QByteArray &data, int preferredSize);

// Reads a PNG into ARGB32; a null image for one it refuses.
using TPngReader = QImage (*)(const QByteArray &png);
void SetPngReader(TPngReader reader);

}
