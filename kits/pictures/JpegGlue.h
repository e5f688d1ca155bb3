#pragma once
// The kit's bridge to libjpeg, shared by every JPEG reader and writer of the
// program (the kit's TJpegGraphic and the framework's TJpegImage).
//
// libjpeg reports a failure by calling its error handler, which must not
// return, and a C++ exception must not unwind through the library's C
// frames. So every call into the library runs inside a guard that first sets
// a jump point: the handler formats the library's own message and jumps back
// to it, and the guard raises the exception once the library's frames are
// gone. Warnings (a truncated file, stray bytes) are only counted: libjpeg
// goes on after them and so does the picture.
//
// The library reads and writes our streams through its source and
// destination managers here, in blocks of 4096 bytes. A stream that fails to
// read counts as the end of the data; one that fails to write raises
// EWriteError "Stream write error".
//
// A progressive file costs a pass over the whole picture for each of its
// scans, however few bytes a scan takes; real files have about ten. A file
// of more than kMaxScans scans is refused ("JPEG file has more than 1000
// scans") so that a small file cannot keep the decoder busy for hours.
//
// A header claims a size; the rest of the file must be able to hold it.
// Before libjpeg takes its buffers, a picture larger than the kit's picture
// limit, or one whose scans hold fewer bytes of coded data than one bit for
// each of its 8 x 8 blocks (the least Huffman coding spends on one; an
// arithmetic-coded picture may leave up to the picture budget's unbacked part
// beyond that; the header's segments, metadata and thumbnails count for none),
// is refused, and so is a picture the budget does not hold as the decode
// makes it: the picture at the scale and in the colours asked for (none when
// its rows are handed on as they come), the quantiser's copy, and the
// coefficients of the whole picture that the decoder keeps whenever the file
// has more than one scan (a progressive file, or a sequential one that codes
// its components in scans of their own) whatever the scale (libjpeg's
// max_memory_to_use holds the same bound for its own buffers).
//
// The file is read as the decoder asks for it, through the stream: what it
// skips (metadata, padding, segments of no use) is passed over, not read.
#include "platform/graphics/PictureLimits.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <jpeglib.h>

class TStream;

namespace Jpeg {

constexpr int kMaxScans = 1000;

struct TErrorState {
    jpeg_error_mgr Manager; // first, so that libjpeg's pointer to it is ours
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool WriteFailed;
};

// Runs the library's calls of f under the guard. f must leave nothing behind
// that needs a destructor and must not throw: a failure jumps out of it.
// Raises the base exception with libjpeg's message, or EWriteError.
class TGuard {
public:
    TGuard();
    TGuard(const TGuard &) = delete;
    TGuard &operator=(const TGuard &) = delete;

    template <class F>
    void Run(F &&f)
    {
        if (!Attempt(+[](void *p) { (*static_cast<F *>(p))(); }, &f)) Raise();
    }
    jpeg_error_mgr *Manager() { return &m_state.Manager; }
    int Warnings() const { return static_cast<int>(m_state.Manager.num_warnings); }

private:
    bool Attempt(void (*call)(void *), void *arg);
    [[noreturn]] void Raise() const;
    TErrorState m_state;
};

// One decompressor, created and destroyed with the object.
class TDecompressor {
public:
    TDecompressor();
    ~TDecompressor();
    TDecompressor(const TDecompressor &) = delete;
    TDecompressor &operator=(const TDecompressor &) = delete;

    jpeg_decompress_struct &Info() { return m_info; }
    TGuard &Guard() { return m_guard; }
    // The stream becomes the source, read from its current position. After
    // Finish the stream stands right after the bytes the decoder used.
    void SetSource(TStream &stream);
    // Reads the markers up to the first scan.
    void ReadHeader();
    // What decoding the picture the header claims takes, as the decoder is
    // set up now (scale, colours, quantising, rows handed on), held against
    // the picture budget (after ReadHeader).
    PictureLimits::TClaim Claim();
    // Refuses, as an Exception with PictureLimits' reason, a
    // claimed size the picture budget or the file's bytes do not hold;
    // StartDecompress checks it first.
    void CheckClaimedSize();
    // The rows are made in `order` (JCS_EXT_BGR, or JCS_EXT_BGRA, opaque)
    // whatever the file's colours: a grey file's levels spread over blue,
    // green and red, a CMYK or YCCK file's inks turned into colours (an
    // Adobe file's inks stored inverted, as Adobe's programs write them).
    // A file of other colours raises libjpeg's "Unsupported color
    // conversion request" at StartDecompress. Before StartDecompress.
    void SetOutput(J_COLOR_SPACE order);
    // Whether the file's inks are turned into colours (a CMYK or YCCK file
    // under SetOutput).
    bool FromInks() const { return m_inks; }
    // The smallest scale of the decoder (M/8 for M = 1 to 8) whose picture
    // still covers width x height, full size when none smaller does; after
    // ReadHeader, before StartDecompress.
    void ScaleToCover(int64_t width, int64_t height);
    // The rows are handed on as they come (ReadRow) and no picture of them
    // is made: the claim counts the rows the decoder works on, not a
    // picture.
    void HandRowsOn() { m_rowsHandedOn = true; }
    void StartDecompress();
    // Reads the rows of the output into rows[0..output_height-1].
    void ReadRows(uint8_t *const *rows);
    // Reads the next row of the output.
    void ReadRow(uint8_t *row);
    // Reads the rows in a row buffer one by one and hands each to put (row
    // number, samples); put runs outside the library's frames.
    template <class Put>
    void ReadRowsVia(uint8_t *buffer, Put &&put)
    {
        for (JDIMENSION y = 0; y < m_info.output_height; ++y) {
            ReadRow(buffer);
            put(static_cast<int>(y), buffer);
        }
    }
    void Finish();

private:
    // The output's bits a pixel as the caller gets them.
    int OutputBits() const;
    TGuard m_guard;
    jpeg_decompress_struct m_info;
    jpeg_progress_mgr m_progress;
    bool m_created = false;
    bool m_rowsHandedOn = false;
    // Inks turned into colours: the decoder's CMYK row, and whether Adobe's
    // inverted inks.
    bool m_inks = false;
    bool m_invertedInks = false;
    J_COLOR_SPACE m_order = JCS_UNKNOWN;
    std::vector<uint8_t> m_inkRow;
};

// One compressor, created and destroyed with the object.
class TCompressor {
public:
    TCompressor();
    ~TCompressor();
    TCompressor(const TCompressor &) = delete;
    TCompressor &operator=(const TCompressor &) = delete;

    jpeg_compress_struct &Info() { return m_info; }
    TGuard &Guard() { return m_guard; }
    void SetDestination(TStream &stream);

    struct Setup {
        int Width = 0;
        int Height = 0;
        int Components = 3;
        J_COLOR_SPACE InputColorSpace = JCS_RGB;
        uint8_t DensityUnit = 0;
        uint16_t XDensity = 1;
        uint16_t YDensity = 1;
        int Quality = 75;
        bool Progressive = false;
        bool Optimize = false;
        // Write a one-component picture whatever the input.
        bool Grayscale = false;
    };
    // Size, input, libjpeg's defaults, density, quality (forced to baseline
    // tables), progression and Huffman optimisation; then starts compressing
    // with all tables.
    void Start(const Setup &setup);
    // Writes the rows rows[0..count-1].
    void WriteRows(const uint8_t *const *rows, int count);
    void Finish();

private:
    TGuard m_guard;
    jpeg_compress_struct m_info;
    bool m_created = false;
};

// Decodes a JPEG from the stream's position at full size straight into the
// caller's rows, in the extended RGB order `order` (JCS_EXT_BGR,
// JCS_EXT_BGRA: opaque), with the JPEG object's settings (accurate DCT,
// smooth upsampling, grey spread over blue, green and red as the object
// spreads it, inks turned into colours): make(width, height) makes the
// picture and returns its row addresses, top row first. A picture decoded
// through the object and copied would be held twice.
void DecodeStraight(TStream &stream, J_COLOR_SPACE order,
                    const std::function<std::vector<uint8_t *>(int width, int height)> &make);

// Decodes a JPEG from the stream's position at the smallest scale of the
// decoder that still covers what cover(width, height) of the whole picture
// asks (full size when none smaller does), with the same settings, handing
// each row on in `order` as it comes: begin(width, height) learns the
// scaled picture's size first, then put(y, row) takes every row, top row
// first. No picture of it is made here.
void DecodeRows(TStream &stream, J_COLOR_SPACE order,
                const std::function<std::pair<int64_t, int64_t>(int64_t width, int64_t height)> &cover,
                const std::function<void(int width, int height)> &begin,
                const std::function<void(int y, const uint8_t *row)> &put);

}
