#pragma once
// Windows bitmap files and in-memory DIBs.
//
// Reading takes the headers of every generation: OS/2 1.x (12 bytes, 3-byte
// colour entries), OS/2 2.x (16 to 64 bytes) and the Windows headers of 40,
// 52, 56, 108 and 124 bytes; 1, 4, 8, 16, 24 and 32 bits per pixel; RLE4, RLE8
// and bit fields; bottom-up or top-down rows. 16-bit pixels become pf15bit or
// pf16bit when their fields are 5-5-5 or 5-6-5, other field layouts become
// pf24bit (pf32bit with an alpha field). Pixels an RLE stream skips are
// index 0. Any malformed or truncated file raises EInvalidGraphic "Bitmap
// image is not valid" and leaves the target bitmap as it was. The headers
// are read first, the pixel data then in blocks as they are decoded: a file
// of any length costs its bitmap and a block.
//
// Writing uses the 54-byte header form (file header and the 40-byte info
// header, bottom-up rows), the colour table of indexed bitmaps, bit fields for
// pf16bit and plain 16-bit pixels for pf15bit. An empty bitmap writes nothing,
// and an empty stream reads as an empty bitmap.
#include "platform/graphics/PictureLimits.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class TBitmap;
class TStream;

namespace BmpCodec {

// A bitmap file from the stream's position to its end.
void Read(TStream &s, TBitmap &bitmap);
void Write(TStream &s, const TBitmap &bitmap);
QByteArray Encode(const TBitmap &bitmap);

// A DIB from the stream's position to its end: info header, colour table and
// pixels. rows, when not 0, is the number of pixel rows to read in place of
// the header's height (icons count their mask rows in the header). bitsEnd
// receives the offset from that position just after the pixel rows read.
void ReadDib(TStream &s, int rows, TBitmap &bitmap, int64_t *bitsEnd = nullptr);

// Whether a BMP file from the stream's position to its end holds an alpha
// channel (bit fields that give alpha a mask, in the header or after it)
// with any pixel not opaque, read row by row: a file of any length costs a
// block and a row. EInvalidGraphic for a file that cannot be read.
bool HasTranslucentPixels(TStream &s);

// What reading a BMP file, or a DIB of rows rows (0: the header's), from the
// stream's position claims, from its headers alone (the stream is left
// anywhere); EInvalidGraphic for a header it cannot read.
PictureLimits::TClaim Claim(TStream &s);
PictureLimits::TClaim DibClaim(TStream &s, int rows);

// The claim RLE4 or RLE8 data of that many bytes make for a picture of
// width x height pixels, for PictureLimits::Admit. A pair of bytes codes a
// run of at most 255 pixels; the escapes that end a row or the picture, or
// skip ahead, leave pixels uncoded, as many as the budget lets a picture
// leave to its header. Every reader of run-length bitmaps applies it.
PictureLimits::TClaim RunLengthClaim(int64_t width, int64_t height, int64_t bytes);

}
