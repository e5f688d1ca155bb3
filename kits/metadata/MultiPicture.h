#pragma once
// The pictures a multi-picture JPEG holds (a camera's stereo pair, its
// large and small previews, a phone's depth map): the first picture's MPF
// segment indexes every picture of the file, which follow one another.
#include <QByteArray>

namespace Metadata {

// How many pictures the file whose first bytes are head says it holds: the
// number in its multi-picture index, else 1 (no index, or one that cannot be
// read; head must reach the first picture's scan data).
int JpegPictureCount(const QByteArray &head);

} // namespace Metadata
