#pragma once
// The PNG images icon files hold, read through the kit's libpng set-up (its
// heap, its limits on chunks and blocks) rather than a reader without them:
// an icon of a few bytes must not make libpng take gigabytes. The picture
// kit's start installs this reader in the icon codec.
#include <QImage>

class TStream;

namespace IconPng {

// The PNG as ARGB32 with its transparency; a null image for a file libpng
// refuses, one larger than the kit's picture limit, or one whose bytes are
// too few for the rows it claims or that cannot be held beside the copies
// the caller makes (raised by the icon codec as an invalid icon). The PNG
// is read from the stream's start.
QImage Read(TStream &png);

}
