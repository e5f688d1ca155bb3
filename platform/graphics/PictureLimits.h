#pragma once
// What a picture read from outside data may cost. A header of a few bytes
// can claim billions of pixels: every reader asks here, from the header and
// the bytes the file holds, before it takes memory for the pixels.
//
// The rules:
// - no picture of more than MaxPixels;
// - no decode holding more than DecodeBudget at once: the picture as its
//   reader makes it (at the bits a pixel it holds them), the reader's own
//   buffers, and every copy the path that asked for the picture makes of it
//   while they live (THeldCopies: the image service's 32-bit working
//   bitmap, ...), or those copies and the ones made after the reader's
//   picture is gone (a picture fitted to its object), whichever is more;
// - beside that budget, what a decoder must keep for the whole picture
//   whatever it makes of it (a progressive JPEG's coefficients: KeptBytes),
//   up to what a tool holding a real photo of the claimed size whole takes;
// - a tool that works on every pixel of a photo (TWholePicture: the viewer
//   at 1:1, Crop, Adjust, a turn, a conversion at full size) holds it whole:
//   a picture whose reader can also read it small (Reducible) may take
//   there what a real photo of its size takes (WholeBytes), so that every
//   camera's photo opens; the paths that show a picture small read such a
//   picture small and stay within the budget;
// - the data must be able to code what the decoder will make of them: each
//   coding has its best ratio (BestRatio), and a file holding fewer bytes
//   than the claim needs at that ratio is refused. Where a coding can leave
//   a picture's pixels uncoded (a GIF screen around its image, the skips of a
//   run-length bitmap, the flat blocks of an arithmetic-coded JPEG), the part
//   the data do not code may cost at most UnbackedBytes.
#include "platform/base/Exceptions.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace PictureLimits {

// What Admit and Check raise for a picture its claim refuses, the reason in
// its message. A reader that words its own failures lets it pass as it is,
// so that the user is told why.
PV_DECLARE_EXCEPTION(ERefused, EInvalidGraphic);

// 160 million pixels: the largest cameras' photographs (151 million, 14204 x
// 10652) and room beside them. No header may claim more; what a picture may
// hold is the budget's to say.
constexpr int64_t MaxPixels = int64_t(160) * 1000 * 1000;

// The memory one decode may hold at once, every copy along its path
// counted, where the picture is shown small or its reader can only make it
// whole: a 50-megapixel photograph (8688 x 5792) at 32 bits, no more. With
// the program itself beside it, any picture a path that shows pictures
// small reads, whatever its size, is read in 256 MB.
constexpr int64_t DecodeBudget = int64_t(192) << 20;

// What a tool holding a photo of width x height whole may take: two and a
// half times its 32-bit picture (the picture, a copy the tool makes of it
// and the decoder's own), the picture counted to the edge of the 16-pixel
// blocks its decoder codes, and the 16 MB of rows a decoder works on. More
// than DecodeBudget counts only for a Reducible claim inside a
// TWholePicture scope, and for KeptBytes.
int64_t WholeBytes(int64_t width, int64_t height);

// What the part of a picture its data do not code may take: 16 million
// pixels (4096 x 4096) at 32 bits. A screen, a sparse bitmap or a flat
// arithmetic-coded picture of that size is read whatever the file holds, so
// a file of a hundred bytes may claim this much; the rest of the budget
// holds it as any other picture. Honest pictures are not held to it: a
// photograph's data code every part of it, and a GIF's screen hardly
// exceeds its image.
constexpr int64_t UnbackedBytes = int64_t(64) << 20;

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
    // The bits a pixel of the picture the reader makes, each row padded to
    // 32 bits (1 for a black-and-white picture, 24 for true colour).
    int PictureBits = 32;
    // The reader's own buffers beside the picture (a strip, a converted
    // copy, the file's bytes it holds).
    int64_t ReaderBytes = 0;
    // What the decoder keeps for the whole picture whatever size it makes
    // of it (the coefficients of a progressive or multi-scan JPEG): counted
    // with the rest, and held beside the budget up to what a real photo of
    // the claimed size takes whole.
    int64_t KeptBytes = 0;
    // The reader can make its picture small (a JPEG decoded at a scale) or
    // hand its rows on as it makes them, so that the paths that show it
    // small never hold it whole: inside a TWholePicture scope it may take
    // what a real photo of its size takes.
    bool Reducible = false;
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

// The bytes of a picture of width x height at bits a pixel, rows padded to
// 32 bits; sides beyond MaxPixels count as MaxPixels (the sum stays in 64
// bits, and is beyond any budget).
int64_t PictureBytes(int64_t width, int64_t height, int bits);

// The copies a path makes of every picture read on this thread while it
// lives: the path opens one around the reading, and every claim made inside
// counts them. Scopes opened inside it add theirs.
//
// A copy made from the reader's picture is held beside it (the image
// service's 32-bit working bitmap); a copy made once the reader has handed
// its picture over and let go of it and its buffers is held beside the
// copies made with the reader only (a picture fitted to its object from
// the working bitmap). The decode holds the larger of the two at once, not
// their sum.
class THeldCopies {
public:
    enum class TWhen {
        WithReader,
        AfterReader,
    };
    // Copies of the picture's size at bitsPerPixel (32 for the image
    // service's working bitmap).
    explicit THeldCopies(int bitsPerPixel, TWhen when = TWhen::WithReader);
    // Copies whose bytes follow from the picture's size in another way (a
    // copy scaled for output).
    explicit THeldCopies(std::function<int64_t(int64_t width, int64_t height)> bytes,
                         TWhen when = TWhen::WithReader);
    // No copy: the reader's picture is the one the path keeps (a JPEG
    // decoded straight into the working bitmap), so that what is made after
    // the reader is held beside it.
    struct TReaderKept {};
    explicit THeldCopies(TReaderKept);
    ~THeldCopies();
    THeldCopies(const THeldCopies &) = delete;
    THeldCopies &operator=(const THeldCopies &) = delete;

    // What the scopes open on this thread hold for a picture of width x
    // height beside the reader's picture, and after it (more than
    // DecodeBudget counts as one more than it).
    static int64_t Bytes(int64_t width, int64_t height, TWhen when = TWhen::WithReader);
    // Whether a scope open on this thread keeps the reader's picture.
    static bool ReaderKept();

private:
    int m_bits = 0;
    std::function<int64_t(int64_t, int64_t)> m_bytes;
    TWhen m_when = TWhen::WithReader;
    bool m_kept = false;
    THeldCopies *m_outer;
};

// A tool that works on every pixel of the photos it reads holds them whole
// (the viewer at 1:1, Crop, Adjust, a turn, a conversion at full size): the
// claims made on this thread while the scope lives may take what a real
// photo of their size takes (WholeBytes) where their reader could read the
// picture small. Everywhere else the budget holds.
class TWholePicture {
public:
    TWholePicture();
    ~TWholePicture();
    TWholePicture(const TWholePicture &) = delete;
    TWholePicture &operator=(const TWholePicture &) = delete;

    // Whether a scope is open on this thread.
    static bool Open();
};

// What the decode holds at its peak: the reader's picture and buffers with
// the copies made beside them, or those copies with the ones made after
// the reader let go, whichever is more; and what the decoder keeps.
int64_t DecodeBytes(const TClaim &claim);

// The most the claim's decode may hold on this thread: the budget, with
// what the decoder keeps beside it; in a TWholePicture scope, what a real
// photo of its size takes, where it is more and the claim Reducible.
int64_t Allowance(const TClaim &claim);

// Raises EInvalidGraphic saying why the claim is refused; returns
// DecodeBytes(claim) when it is not.
int64_t Admit(const TClaim &claim);
// Whether Admit takes the claim, for readers that answer with a code.
bool Admits(const TClaim &claim);
// Why Admit refuses the claim, or an empty text, for readers that answer with
// a code and keep the reason beside it.
QString Refusal(const TClaim &claim);

// Raises EInvalidGraphic "The picture is too large (W x H pixels; at most 160
// million)." when width x height exceeds MaxPixels.
void Check(int64_t width, int64_t height);

} // namespace PictureLimits
