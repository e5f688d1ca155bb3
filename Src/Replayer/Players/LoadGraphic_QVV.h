#pragma once
// The replayer's picture reader. A published show holds only BMP and JPEG
// pictures (the editor converts everything else when it publishes), so the
// replayer reads just those two. A missing picture never stops a show: it
// reads as a small white picture naming the file.
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class TBitmap;

namespace ReplayerPictures {
// The picture in file: a BMP in its stored format, a JPEG as 24 bits per
// pixel, the placeholder when the file does not exist. Any other extension is
// the fatal error "Unknown file extension: .ext"; a damaged file raises its
// decoder's error.
std::unique_ptr<TBitmap> LoadGraphic(const QString &file);
// The same for a picture shown at shown(its size): a JPEG shown smaller is
// decoded at the smallest scale its decoder offers that still covers that
// size, and picture is then set to its own size (the frame player fits it
// from there).
std::unique_ptr<TBitmap> LoadShownGraphic(const QString &file, const std::function<QSize(QSize)> &shown, QSize &picture);
// A white picture just large enough for text in black, one pixel of margin
// all round, in the bitmap canvas's default font.
std::unique_ptr<TBitmap> TextPicture(const QString &text);
}
