#pragma once
// Valid picture files of one colour, each coded as tightly as its format
// lets a file code it: the smallest files of large pictures, made by the
// test (a few kilobytes stand for tens of megapixels). PNG through zlib,
// TIFF through libtiff, the rest byte by byte: GIF's LZW strings of zeros
// grown to the longest its table holds, run-length bitmaps in runs of 255,
// Targa in packets of 128, PCX in runs of 63.
#include "kits/pictures/JpegGlue.h"
#include "platform/base/Streams.h"
#include "tests/support/Crc32.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace FlatPictures {

inline void Le16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8 & 0xFF));
}
inline void Le32(QByteArray &b, uint32_t v)
{
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
inline void Be16(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 8 & 0xFF));
    b.append(char(v & 0xFF));
}
inline void Be32(QByteArray &b, uint32_t v)
{
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}

inline void PngChunk(QByteArray &b, const char *type, const QByteArray &data)
{
    Be32(b, uint32_t(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    b.append(typed);
    Be32(b, TestCrc32::Of(typed));
}

inline QByteArray PngChunk(const char *type, const QByteArray &data)
{
    QByteArray b;
    PngChunk(b, type, data);
    return b;
}

// A PNG of w x h black pixels: bit depth and colour type as PNG numbers
// them (1 and 0 black and white, 16 and 2 colour of 16 bits a sample).
// Chunks, when given, come before the picture data (a palette, a
// transparency chunk); fill, when given, is every byte of the samples.
inline QByteArray Png(int w, int h, int depth, int colourType, const QByteArray &chunks = {}, uint8_t fill = 0)
{
    const int samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const size_t row = 1 + (size_t(w) * samples * depth + 7) / 8;
    std::vector<uint8_t> zeros(row, fill);
    zeros[0] = 0;
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit");
    QByteArray data;
    std::vector<uint8_t> out(size_t(1) << 16);
    const auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    for (int y = 0; y < h; ++y) {
        z.next_in = const_cast<Bytef *>(zeros.data());
        z.avail_in = uInt(row);
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&z);
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    Be32(header, uint32_t(w));
    Be32(header, uint32_t(h));
    header.append(char(depth));
    header.append(char(colourType));
    header.append(QByteArray(3, '\0'));
    PngChunk(b, "IHDR", header);
    b.append(chunks);
    PngChunk(b, "IDAT", data);
    PngChunk(b, "IEND", QByteArray());
    return b;
}

// LZW codes of `count` zero pixels at the least code size of 2: each code
// stands for one zero more than the one before until the table is full,
// then the longest string again and again (the table is never cleared).
inline QByteArray GifZeros(int64_t count)
{
    constexpr int kClear = 4, kEnd = 5;
    QByteArray out;
    uint64_t bits = 0;
    int held = 0, size = 3;
    const auto put = [&](uint32_t code) {
        bits |= uint64_t(code) << held;
        held += size;
        while (held >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            held -= 8;
        }
    };
    put(kClear);
    int next = kEnd + 1;
    const int longest = 4095 - (kEnd + 1) + 2;
    for (int64_t n = 1, left = count; left > 0; ++n) {
        const int64_t length = std::min<int64_t>(next < 4096 ? n : longest, left);
        put(length == 1 ? 0u : uint32_t(kEnd + 1 + (length - 2)));
        left -= length;
        if (n >= 2 && next < 4096 && ++next == (1 << size) && size < 12) ++size;
    }
    put(kEnd);
    if (held > 0) out.append(char(bits & 0xFF));
    return out;
}

// An image of w x h pixels at a GIF's top left, its LZW data (minimum code
// size 2) in blocks, and the file's end.
inline void GifImage(QByteArray &b, int w, int h, const QByteArray &data)
{
    b.append(',');
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, uint32_t(w));
    Le16(b, uint32_t(h));
    b.append('\0');
    b.append('\2');
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(char(block.size()));
        b.append(block);
    }
    b.append('\0');
    b.append(';');
}

// A GIF of a screen (0 x 0: none) and an image of w x h black pixels at its
// top left.
inline QByteArray Gif(int screenW, int screenH, int w, int h)
{
    QByteArray b("GIF89a");
    Le16(b, uint32_t(screenW));
    Le16(b, uint32_t(screenH));
    b.append("\x81\x00\x00", 3);
    b.append(QByteArray("\0\0\0\xFF\xFF\xFF\0\0\0\xFF\xFF\xFF", 12));
    GifImage(b, w, h, GifZeros(int64_t(w) * h));
    return b;
}

// The info header and two-colour table of an RLE8 or RLE4 bitmap of w x
// rows pixels (an icon's header counts its mask rows too) whose data hold
// dataBytes.
inline QByteArray RunLengthDibHead(int w, int rows, int bits, int dataBytes)
{
    QByteArray b;
    Le32(b, 40);
    Le32(b, uint32_t(w));
    Le32(b, uint32_t(rows));
    Le16(b, 1);
    Le16(b, uint32_t(bits));
    Le32(b, bits == 8 ? 1 : 2);
    Le32(b, uint32_t(dataBytes));
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 2);
    Le32(b, 0);
    b.append(QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8));
    return b;
}

// An RLE8 or RLE4 bitmap of w x h (rows: the height the header says, when
// not 0): runs of 255 black pixels, an end of line after each row, the end
// of the bitmap.
inline QByteArray RunLengthDib(int w, int h, int bits, int rows = 0)
{
    QByteArray data;
    for (int y = 0; y < h; ++y) {
        for (int x = w; x > 0; x -= 255) {
            data.append(char(std::min(255, x)));
            data.append('\0');
        }
        data.append(QByteArray(2, '\0'));
    }
    data[data.size() - 1] = '\1';
    return RunLengthDibHead(w, rows ? rows : h, bits, int(data.size())) + data;
}

// A bitmap file of a DIB of two colours.
inline QByteArray BmpFile(const QByteArray &dib)
{
    QByteArray b("BM");
    Le32(b, uint32_t(14 + dib.size()));
    Le32(b, 0);
    Le32(b, 14 + 40 + 8);
    return b + dib;
}

inline QByteArray Bmp(int w, int h, int bits) { return BmpFile(RunLengthDib(w, h, bits)); }

// A 32-bit bitmap of w x h whose bit fields give alpha its byte: every
// pixel opaque but the last row's last, which is transparent.
inline QByteArray AlphaBmp(int w, int h)
{
    QByteArray b("BM");
    const uint32_t head = 14 + 56;
    Le32(b, head + uint32_t(w) * uint32_t(h) * 4);
    Le32(b, 0);
    Le32(b, head);
    Le32(b, 56);
    Le32(b, uint32_t(w));
    Le32(b, uint32_t(h));
    Le16(b, 1);
    Le16(b, 32);
    Le32(b, 3);
    Le32(b, uint32_t(w) * uint32_t(h) * 4);
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 0);
    for (const uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) Le32(b, mask);
    QByteArray pixels(qsizetype(w) * h * 4, '\xFF');
    // Rows run bottom up: the file's first row is the picture's last.
    pixels[qsizetype(w) * 4 - 1] = '\0';
    return b + pixels;
}

// An icon (type 1) or cursor (type 2) directory of one image.
inline QByteArray Icon(int type, const QByteArray &image)
{
    QByteArray b;
    Le16(b, 0);
    Le16(b, uint32_t(type));
    Le16(b, 1);
    b.append(QByteArray(4, '\0'));
    Le16(b, 1);
    Le16(b, 8);
    Le32(b, uint32_t(image.size()));
    Le32(b, 22);
    return b + image;
}

// The header of a 256-colour PCX of w x h.
inline QByteArray PcxHead(int w, int h)
{
    QByteArray b(128, '\0');
    b[0] = '\x0A';
    b[1] = '\5';
    b[2] = '\1';
    b[3] = '\x08';
    const auto at = [&b](int pos, uint32_t v) {
        b[pos] = char(v & 0xFF);
        b[pos + 1] = char(v >> 8 & 0xFF);
    };
    at(8, uint32_t(w - 1));
    at(10, uint32_t(h - 1));
    at(12, 72);
    at(14, 72);
    b[65] = '\1';
    at(66, uint32_t(w + (w & 1)));
    at(68, 1);
    return b;
}

// A 256-colour PCX of w x h, each row in runs of 63 bytes.
inline QByteArray Pcx(int w, int h)
{
    QByteArray b = PcxHead(w, h);
    QByteArray row;
    for (int x = w + (w & 1); x > 0; x -= 63) {
        row.append(char(0xC0 | std::min(63, x)));
        row.append('\1');
    }
    for (int y = 0; y < h; ++y) b.append(row);
    b.append('\x0C');
    b.append(QByteArray(3, '\0'));
    b.append(QByteArray(765, '\xFF'));
    return b;
}

// A DCX of one page.
inline QByteArray DcxOf(const QByteArray &pcx)
{
    QByteArray b;
    Le32(b, 987654321);
    Le32(b, 12);
    Le32(b, 0);
    return b + pcx;
}

inline QByteArray Dcx(int w, int h) { return DcxOf(Pcx(w, h)); }

// The header of a run-length Targa of w x h, true colour (bits 24) or grey (8).
inline QByteArray TgaHead(int w, int h, int bits)
{
    QByteArray b(18, '\0');
    b[2] = bits == 24 ? '\x0A' : '\x0B';
    b[12] = char(w & 0xFF);
    b[13] = char(w >> 8 & 0xFF);
    b[14] = char(h & 0xFF);
    b[15] = char(h >> 8 & 0xFF);
    b[16] = char(bits);
    b[17] = '\x20';
    return b;
}

// A run-length Targa of w x h in packets of 128 pixels.
inline QByteArray Tga(int w, int h, int bits)
{
    QByteArray b = TgaHead(w, h, bits);
    const QByteArray pixel = bits == 24 ? QByteArray("\x10\x20\x30", 3) : QByteArray("\x40", 1);
    const int64_t pixels = int64_t(w) * h;
    QByteArray full = QByteArray("\xFF", 1) + pixel;
    b.reserve(qsizetype(b.size() + (pixels / 128 + 1) * full.size()));
    for (int64_t n = 0; n < pixels / 128; ++n) b.append(full);
    if (pixels % 128) b.append(char(0x80 | (pixels % 128 - 1))).append(pixel);
    return b;
}

// A JPEG of w x h, grey in colour, through libjpeg.
inline QByteArray GreyJpeg(int w, int h)
{
    const std::vector<uint8_t> row(size_t(w) * 3, 0x80);
    TMemoryStream out;
    ::Jpeg::TCompressor compressor;
    compressor.SetDestination(out);
    ::Jpeg::TCompressor::Setup setup;
    setup.Width = w;
    setup.Height = h;
    setup.InputColorSpace = JCS_EXT_BGR;
    compressor.Start(setup);
    for (int y = 0; y < h; ++y) {
        const uint8_t *rows[] = {row.data()};
        compressor.WriteRows(rows, 1);
    }
    compressor.Finish();
    return out.Data();
}

// The bytes of a file libtiff made at scratch.
inline QByteArray MadeFile(const QString &scratch)
{
    QFile made(scratch);
    if (!made.open(QIODevice::ReadOnly)) throw std::runtime_error("the TIFF made cannot be read");
    return made.readAll();
}

// A colour TIFF of w x h with an unassociated alpha sample, 8 or 16 bits a
// sample, its samples together or in planes, each plane in one strip coded
// with Deflate (or, samples together, in tiles of tile x tile): every
// pixel's alpha is alpha (of 255; 65535 at 16 bits when 255), its colour
// black.
inline QByteArray AlphaTiff(const QString &scratch, int w, int h, int bits, bool planes, int alpha, int tile = 0)
{
    TIFF *tif = TIFFOpen(scratch.toLocal8Bit().constData(), "w");
    if (!tif) throw std::runtime_error("TIFFOpen");
    const uint16_t unassociated = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &unassociated);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
    if (tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(tile));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    }
    const uint32_t value = bits == 16 ? uint32_t(alpha) * 257 : uint32_t(alpha);
    const auto fill = [&](std::vector<uint8_t> &row, size_t step, size_t at) {
        for (size_t x = 0; x < row.size() * 8 / size_t(bits) / step; ++x) {
            if (bits == 16) reinterpret_cast<uint16_t *>(row.data())[x * step + at] = uint16_t(value);
            else row[x * step + at] = uint8_t(value);
        }
    };
    if (tile) {
        std::vector<uint8_t> block(size_t(TIFFTileSize(tif)), 0);
        fill(block, 4, 3);
        for (int y = 0; y < h; y += tile)
            for (int x = 0; x < w; x += tile) TIFFWriteTile(tif, block.data(), uint32_t(x), uint32_t(y), 0, 0);
        TIFFClose(tif);
        return MadeFile(scratch);
    }
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)), 0);
    if (planes) {
        for (uint16_t sample = 0; sample < 4; ++sample) {
            std::fill(row.begin(), row.end(), 0);
            if (sample == 3) fill(row, 1, 0);
            for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), uint32_t(y), sample);
        }
    } else {
        fill(row, 4, 3);
        for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    return MadeFile(scratch);
}

// A white black-and-white TIFF of w x h in one strip (or in tiles of 16 x
// 16), coded by libtiff (COMPRESSION_CCITTFAX3, _CCITTFAX4, _ADOBE_DEFLATE,
// _PACKBITS, _LZW).
inline QByteArray Tiff(const QString &scratch, int w, int h, uint16_t compression, bool tiled = false)
{
    TIFF *tif = TIFFOpen(scratch.toLocal8Bit().constData(), "w");
    if (!tif) throw std::runtime_error("TIFFOpen");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(16));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(16));
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)), 0);
        for (int y = 0; y < h; y += 16)
            for (int x = 0; x < w; x += 16) TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
        std::vector<uint8_t> row(size_t(w + 7) / 8, 0);
        for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    return MadeFile(scratch);
}

}
