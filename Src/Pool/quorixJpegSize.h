#pragma once
// A JPEG file's pixel size read from its header, without decoding it: the
// first baseline or extended sequential frame header gives the size. Files of
// another kind (progressive and others) have no such header before their scan
// and give no size.
#include <QString>
#include <cstdint>

class TStream;

// Walks the segments from the stream's current position. On success stores
// the size and returns true; otherwise ("size unknown") leaves width and
// height untouched, so callers set them first.
bool GetJpegStreamSize(TStream &stream, uint16_t &width, uint16_t &height);

// The same for a file. A file that cannot be opened raises EFOpenError;
// something that is not a regular file (a folder, a pipe) has no size.
bool GetJpegFileSize(const QString &fileName, uint16_t &width, uint16_t &height);
