#pragma once
// Writing a picture that was edited from a JPEG file (cut, turned, its
// colours changed) and encoded afresh, with what the file held besides its
// picture, so that replacing a photo with its edit loses none of it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Metadata {

// What WriteEditedJpeg cannot carry of original into a new colour picture,
// as texts for the user ("its colour profile", "its video"); empty when it
// carries all of it or original is no JPEG.
QStringList WhatEditedJpegCannotKeep(const QByteArray &original);

// Writes newJpeg to path with the metadata of original (the bytes of the
// JPEG file the picture was read from): every EXIF block, wherever it lies
// among the segments, with the new picture's width and height, without the
// thumbnail (which shows the picture as it was) and, when turned, with
// Orientation 1 (as the picture now stands), first after the JFIF header;
// the XMP packet with the same size and orientation; its JFIF header, IPTC
// block, comments and other application segments (ICC profile, ...) as they
// were, in their order; a colour profile of other colours than newJpeg's
// samples (a grey one for a colour picture) is left out, as is what follows
// the pictures (a motion photo's video). Segments that describe the old encoding rather than
// the picture (the Adobe colour transform, a JFIF extension thumbnail, the
// multi-picture index) are left out. The file is replaced only when written
// whole; raises when newJpeg is not a JPEG stream or path cannot be written,
// and EJpegMarkers, writing nothing, when original holds more segments than
// are read (WhatEditedJpegCannotKeep names them).
// An original that is no JPEG adds nothing.
void WriteEditedJpeg(const QByteArray &original, const QByteArray &newJpeg, const QString &path, bool turned);

} // namespace Metadata
