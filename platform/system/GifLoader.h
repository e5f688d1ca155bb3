#pragma once
// The GIF reader behind the image service: the first picture of a GIF file
// (still, interlaced, transparent or animated) as a framework bitmap, in
// place of the closed picture library the editor once imported for GIFs.
//
// The first image is drawn where the file places it on its logical screen,
// which shows the file's background colour, and is cut off at the screen's
// edges; the image's transparent pixels
// are white, as the picture would show on a blank page. Later frames of an
// animation are not read.
#include "platform/graphics/PictureLimits.h"

#include <QString>

#include <memory>

class TBitmap;
class TStream;

namespace GifLoader {

// A 24-bit bitmap of the logical screen's size (the first image's size when
// the screen has none). A file that cannot be opened, is no GIF, is cut
// short, holds no image, or whose claim PictureLimits refuses (too short
// for the image it describes at LZW's best ratio, a screen larger than its
// image by more than the budget leaves to a header, too large to hold in
// memory beside the copies the caller makes of it) raises EInvalidGraphic
// with a sentence saying which, before the picture's memory is taken. Only
// the bytes the decoder asks for are read: a file of any length is read in
// what its picture takes.
std::unique_ptr<TBitmap> LoadFirstFrame(const QString &fileName);

// The same for the bytes of a GIF file, and for a stream from its position.
std::unique_ptr<TBitmap> LoadFirstFrame(const QByteArray &bytes);
std::unique_ptr<TBitmap> LoadFirstFrame(TStream &stream);

// What reading the file would claim, from the header and the first image's
// descriptor (read as far as that, no further); EInvalidGraphic as
// LoadFirstFrame for a file it cannot read that far.
PictureLimits::TClaim Claim(const QString &fileName);
PictureLimits::TClaim Claim(TStream &stream);

}
