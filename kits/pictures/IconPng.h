#pragma once
// The PNG images icon files hold, read through the kit's libpng set-up (its
// heap, its limits on chunks and blocks) rather than a reader without them:
// an icon of a few bytes must not make libpng take gigabytes. The picture
// kit's start installs this reader in the icon codec.
#include <QByteArray>
#include <QImage>

namespace IconPng {

// The PNG as ARGB32 with its transparency; a null image for a file libpng
// refuses, one larger than the kit's picture limit, or one whose bytes are
// too few for the rows it claims (raised by the icon codec as an invalid
// icon).
QImage Read(const QByteArray &png);

}
