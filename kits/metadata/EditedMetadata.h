#pragma once
// What a photo's metadata says once its picture was edited (cut, turned)
// and encoded afresh, whatever file holds it: the EXIF block with the new
// width and height, without its thumbnail (which shows the picture as it
// was) and with Orientation 1 once the picture stands upright; the XMP
// packet with the same size and orientation. Everything else in them stays
// as it was.
#include <QByteArray>

namespace Metadata {

// section: an EXIF section as a JPEG's APP1 segment holds it, from its two
// length bytes on ("Exif", two zero bytes, the TIFF header and directories).
// The section as it holds for a picture of width x height (0 x 0: the size
// is left alone), upright when upright is set. A section that cannot be read
// comes back as it was.
QByteArray EditedExifSection(const QByteArray &section, int width, int height, bool upright);

// block: an EXIF block of any length, from its TIFF header on (a PNG's eXIf
// chunk, a raw profile's bytes), edited as EditedExifSection edits a
// section. A block that cannot be read comes back as it was.
QByteArray EditedExifBlock(const QByteArray &block, int width, int height, bool upright);

// packet: an XMP packet (UTF-8). Its tiff:ImageWidth, tiff:ImageLength,
// exif:PixelXDimension and exif:PixelYDimension, where present, become
// width and height (unless 0), and its tiff:Orientation 1 when upright is
// set, whether written as attributes or as elements, under whatever prefix
// the packet gives those namespaces. A packet that is no UTF-8 text comes
// back as it was.
QByteArray EditedXmpPacket(const QByteArray &packet, int width, int height, bool upright);

// packet: the XMP packet of a motion photo whose video stays behind. Its
// claims of a video after the picture (the camera namespace's MicroVideo and
// MotionPhoto properties, with the video's offset and time) are taken out, so
// that no reader takes the picture's last bytes for a video. A packet that is
// no UTF-8 text, or that makes no such claim, comes back as it was.
QByteArray XmpPacketWithoutVideo(const QByteArray &packet);

} // namespace Metadata
