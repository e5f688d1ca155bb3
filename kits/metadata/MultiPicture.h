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

// Where the last picture the file's index lists ends (file: the whole
// file); 0 when it has no index that can be read.
int64_t JpegPicturesEnd(const QByteArray &file);

// payload: the first picture's MPF segment, after its length bytes. The
// index's offsets count from its own header, so a rewrite that changes the
// bytes between that header and the pictures after the first moves them all;
// and a rewrite of the first picture's segments makes it longer or shorter:
// the payload with every picture's offset at or past `from` moved by shift,
// and the first picture's size (the entry at offset 0) changed by grown.
// A payload that cannot be read comes back as it was.
QByteArray MovedMultiPictureIndex(const QByteArray &payload, int64_t from, int64_t shift, int64_t grown);

// Whether the segment is a multi-picture index.
bool IsMultiPictureIndex(uint8_t marker, QByteArrayView payload);

} // namespace Metadata
