#pragma once
// The replayer's picture reader. A published show holds only BMP and JPEG
// pictures (the editor converts everything else when it publishes), so the
// replayer reads just those two. A missing picture never stops a show: it
// reads as a small white picture naming the file.
#include <QString>
#include <memory>

class TBitmap;

namespace ReplayerPictures {
// The picture in file: a BMP in its stored format, a JPEG as 24 bits per
// pixel, the placeholder when the file does not exist. Any other extension is
// the fatal error "Unknown file extension: .ext"; a damaged file raises its
// decoder's error.
std::unique_ptr<TBitmap> LoadGraphic(const QString &file);
// A white picture just large enough for text in black, one pixel of margin
// all round, in the bitmap canvas's default font.
std::unique_ptr<TBitmap> TextPicture(const QString &text);
}
