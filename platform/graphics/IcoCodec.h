#pragma once
// Windows icon files: a directory of images, each a DIB (colour rows and a
// one-bit mask) or a PNG. Reading picks one image; writing stores one 32-bit
// image with its mask. Malformed data raises EInvalidGraphic "Icon image is
// not valid"; a picture the budget refuses, PictureLimits::ERefused with the
// reason. A PNG image is read by the reader installed with SetPngReader
// (the picture kit's, whose limits bound what a few bytes can claim); without
// one it is refused as not valid. Only the directory and the image chosen
// are read, the image as it is decoded: a file of any length costs its
// picture.
#include "platform/graphics/PictureLimits.h"

#include <QByteArray>
#include <QImage>

class TStream;

namespace IcoCodec {

// The image whose size is nearest to preferredSize (then the most bits per
// pixel) of the icon file from the stream's position, as ARGB32.
QImage Decode(TStream &s, int preferredSize);
QByteArray Encode(const QImage &image);

// What Decode would claim for that image, from its header alone (the stream
// is left anywhere); EInvalidGraphic "Icon image is not valid" when it
// cannot be read that far.
PictureLimits::TClaim Claim(TStream &s, int preferredSize);

// The claim of a PNG image of an icon: width x height pixels of pixelBits
// as stored, in dataBytes, read into an ARGB32 picture. The PNG reader
// holds its reading to it.
PictureLimits::TClaim PngClaim(int64_t width, int64_t height, int64_t pixelBits, int64_t dataBytes);

// Reads a PNG from the stream's start into ARGB32; a null image for one it
// cannot read, PictureLimits::ERefused for one the budget refuses.
using TPngReader = QImage (*)(TStream &png);
void SetPngReader(TPngReader reader);

}
