#pragma once
// Windows icon files: a directory of images, each a DIB (colour rows and a
// one-bit mask) or a PNG. Reading picks one image; writing stores one 32-bit
// image with its mask. Malformed data raises EInvalidGraphic "Icon image is
// not valid".
#include <QByteArray>
#include <QImage>

namespace IcoCodec {

// The image whose size is nearest to preferredSize (then the most bits per
// pixel), as ARGB32.
QImage Decode(const QByteArray &data, int preferredSize);
QByteArray Encode(const QImage &image);

}
