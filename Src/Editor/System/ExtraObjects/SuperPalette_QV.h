#pragma once
// The super palette of a 256-colour publishing run: one palette for all of
// its pictures. A strip of small copies of the pictures (160 x 100 each) is
// written as "~temp.bmp" in the private temp folder, re-saved as a JPEG of
// quality 100 ("~temp.jpg"), and the JPEG decoder's quantiser chooses the
// 256 colours that stand for the strip best.
#include "platform/graphics/Palette.h"

#include <QStringList>
#include <functional>

namespace SuperPalette {

// One entry per node of the show: the picture file of a slide that was an
// image slide, empty for every other node. step runs once per entry. The
// palette, empty when no entry names a picture. Both temporary files are
// gone afterwards; a failure to write them raises.
TPalette Build(const QStringList &pictures, const std::function<void()> &step);

}
