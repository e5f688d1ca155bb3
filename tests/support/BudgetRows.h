#pragma once
// For every reader and coding, the largest square picture the one picture
// budget admits as a slide, and the smallest valid file of it: the rows the
// budget's tests and the bench of its consumers run through every path that
// reads a picture.
#include "tests/support/FlatPictures.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace BudgetRows {

struct TRow {
    const char *Name;
    const char *Suffix;
    // The largest side of a square the budget admits read whole where no
    // tool holds it whole: the picture as its reader holds it, the reader's
    // buffers and the 32-bit working bitmap it is copied into. A pixel more
    // is refused there.
    int Side;
    std::function<QByteArray(int side)> Make;
    // The reader hands its rows on as it makes them: a path that shows the
    // picture small (a tile, a slide) reads a picture of any size small.
    bool Reducible = false;
};

// scratch: a folder where the TIFF rows are made through a file.
inline std::vector<TRow> Rows(const QString &scratch)
{
    using namespace FlatPictures;
    const auto tiff = [scratch](uint16_t compression) {
        return [scratch, compression](int s) { return Tiff(scratch + "/made.tif", s, s, compression); };
    };
    return {
        // 1 bit a pixel and 32: 4.125 bytes a pixel.
        {"PNG 1-bit", "png", 6985, [](int s) { return Png(s, s, 1, 0); }, true},
        // 16-bit samples are held at 8: 3 and 4 bytes a pixel.
        {"PNG 16-bit colour", "png", 5361, [](int s) { return Png(s, s, 16, 2); }, true},
        {"GIF without a screen", "gif", 5362, [](int s) { return Gif(0, 0, s, s); }},
        {"GIF on its screen", "gif", 5362, [](int s) { return Gif(s, s, s, s); }},
        {"BMP RLE8", "bmp", 6344, [](int s) { return Bmp(s, s, 8); }},
        {"BMP RLE4", "bmp", 6687, [](int s) { return Bmp(s, s, 4); }},
        // The icon's ARGB picture and the working bitmap: 8 bytes a pixel.
        {"ICO holding a PNG", "ico", 5015, [](int s) { return Icon(1, Png(s, s, 1, 0)); }},
        {"CUR holding a PNG", "ico", 5015, [](int s) { return Icon(2, Png(s, s, 1, 0)); }},
        // The bitmap, its ARGB conversion and the working bitmap.
        {"ICO holding BMP RLE8", "ico", 4728, [](int s) { return Icon(1, RunLengthDib(s, s, 8, 2 * s)); }},
        {"CUR holding BMP RLE4", "ico", 4865, [](int s) { return Icon(2, RunLengthDib(s, s, 4, 2 * s)); }},
        {"PCX", "pcx", 6344, [](int s) { return Pcx(s, s); }},
        {"DCX", "dcx", 6344, [](int s) { return Dcx(s, s); }},
        {"TGA RLE", "tga", 5362, [](int s) { return Tga(s, s, 24); }},
        {"TGA RLE grey", "tga", 6344, [](int s) { return Tga(s, s, 8); }},
        // A fax page holds a line beside its picture, a strip its whole page.
        {"TIFF G3", "tif", 6985, tiff(COMPRESSION_CCITTFAX3), true},
        {"TIFF G4", "tif", 6985, tiff(COMPRESSION_CCITTFAX4), true},
        {"TIFF Deflate", "tif", 6881, tiff(COMPRESSION_ADOBE_DEFLATE), true},
        {"TIFF PackBits", "tif", 6881, tiff(COMPRESSION_PACKBITS), true},
    };
}

}
