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
#include <QString>

#include <memory>

class TBitmap;

namespace GifLoader {

// A 24-bit bitmap of the logical screen's size (the first image's size when
// the screen has none). A file that cannot be opened, is no GIF, is cut
// short, holds no image, is too short for the image it describes, has a
// screen far larger than its image (above 16 million pixels) or is too large
// to hold in memory raises EInvalidGraphic with a sentence saying which,
// before the picture's memory is taken.
std::unique_ptr<TBitmap> LoadFirstFrame(const QString &fileName);

// The same for the bytes of a GIF file.
std::unique_ptr<TBitmap> LoadFirstFrame(const QByteArray &bytes);

}
