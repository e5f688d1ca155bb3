#pragma once
// What a picture read from outside data may cost. A header of a few bytes
// can claim billions of pixels: every reader asks here, from the header and
// the bytes the file holds, before it takes memory for the pixels.
//
// Three rules, one budget:
// - no picture of more than MaxPixels;
// - no decode taking more than DecodeBudget: the picture at 32 bits a pixel
//   (as every picture ends in the image service) and the reader's own
//   whole-picture buffers;
// - the data must be able to code what the decoder will make of them: each
//   coding has its best ratio (BestRatio), and a file holding fewer bytes
//   than the claim needs at that ratio is refused. Where a coding can leave
//   a picture's pixels uncoded (a GIF screen around its image, the skips of a
//   run-length bitmap, the flat blocks of an arithmetic-coded JPEG), the part
//   the data do not code may cost at most UnbackedBytes.
#include <QString>

#include <cstdint>

namespace PictureLimits {

// 2^27 pixels (134 million): larger than any camera's photograph, and still
// 512 MB as a 32-bit picture.
constexpr int64_t MaxPixels = int64_t(1) << 27;

// The memory one decode may take: the largest picture at 32 bits.
constexpr int64_t DecodeBudget = MaxPixels * 4;

// What the part of a picture its data do not code may take: an eighth of the
// budget, 16 million pixels (4096 x 4096) at 32 bits. A screen, a sparse
// bitmap or a flat arithmetic-coded picture of that size is read whatever the
// file holds, so a file of a hundred bytes may cost this much: the largest
// such picture, with its reader's own copies beside it (an 8-bit bitmap, an
// icon's mask, a progressive JPEG's coefficients at six bytes a pixel) and
// the program itself, still loads in well under 256 MB. Honest pictures are
// not held to it: a photograph's data code every part of it, and a GIF's
// screen hardly exceeds its image.
constexpr int64_t UnbackedBytes = DecodeBudget / 8;

// How a picture's data are coded, each with its best ratio.
enum class TCoding {
    Raw,        // bytes as stored
    Lzw,        // GIF, TIFF: a code of n bits stands for at most 2^n values, n up to 12
    RunLength,  // BMP RLE8/RLE4: a pair of bytes codes a run of at most 255 pixels
    PcxRle,     // PCX: a pair codes a run of at most 63 bytes (units: twice the bytes made)
    TgaRle,     // Targa: a header byte and one pixel code a run of at most 128 pixels
                // (units: the pixels times one more than a pixel's bytes)
    PackBits,   // TIFF PackBits: a pair codes a run of at most 128 bytes
    Deflate,    // PNG, TIFF: zlib's best, 258 bytes in 2 bits
    Fax,        // TIFF CCITT: every row takes at least a bit
    Huffman,    // JPEG: at least a bit for every 8 x 8 block of every component
    Arithmetic, // JPEG: a bit for every block the data code (units: blocks, as
                // Huffman's); a block the coder foresees costs it next to
                // nothing (its likely symbol 2^15 times in a bit, and the zeros
                // past the data's end nothing), so a flat picture of any size
                // fits in a few bytes: the blocks beyond a bit each count as
                // not coded, whatever the claim's UncodedPixels
};

// The most units one byte of data in coding c can stand for; the units are
// what the caller counts for that coding (pixels, bytes, rows or blocks).
int64_t BestRatio(TCoding c);

// A picture a reader is about to make.
struct TClaim {
    int64_t Width = 0;
    int64_t Height = 0;
    // The reader's own buffers beside the picture (a progressive JPEG's
    // coefficients, a strip, a converted copy).
    int64_t ReaderBytes = 0;
    TCoding Coding = TCoding::Raw;
    // What the decoder must make from the data, in the coding's units.
    int64_t Units = 0;
    // The bytes the file holds for them; -1 when unknown (nothing is held
    // against the coding then).
    int64_t DataBytes = -1;
    // The pixels of the picture that the data need not code (a screen around
    // its image, a bitmap's skips): -1 for "all those the data cannot code"
    // (the picture's share of the units beyond them, or with no units
    // counted, the pixels beyond them); the data are then never too short.
    int64_t UncodedPixels = 0;
};

// What the decode takes: the picture at 32 bits and the reader's buffers.
int64_t DecodeBytes(const TClaim &claim);

// Raises EInvalidGraphic saying why the claim is refused; returns
// DecodeBytes(claim) when it is not.
int64_t Admit(const TClaim &claim);
// Whether Admit takes the claim, for readers that answer with a code.
bool Admits(const TClaim &claim);
// Why Admit refuses the claim, or an empty text, for readers that answer with
// a code and keep the reason beside it.
QString Refusal(const TClaim &claim);

// Raises EInvalidGraphic "The picture is too large (W x H pixels; at most 134
// million)." when width x height exceeds MaxPixels.
void Check(int64_t width, int64_t height);

} // namespace PictureLimits
