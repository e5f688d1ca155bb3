#pragma once
// Helpers of the JPEG tests: the committed JPEG files, JPEG bytes made by the
// kit, and pixel comparisons.
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/JpegFileInfo.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace JpegTest {

QString Fixture(const QString &name);
QByteArray FixtureBytes(const QString &name);

// Pixels as red, green, blue bytes, top row first.
struct Rgb {
    int w = 0, h = 0;
    std::vector<uint8_t> bytes;
};
Rgb FromPpm(const QByteArray &ppm);
Rgb FromPicture(const TDibGraphic &p);
Rgb FromBitmap(const TBitmap &b);
// The largest difference of one colour byte; 256 for different sizes.
int MaxDifference(const Rgb &a, const Rgb &b);

// A true-colour picture of smooth gradients (JPEG keeps them well).
std::unique_ptr<TDibGraphic> Gradient(int w, int h);
// The picture written by the kit's JPEG class with its default options
// changed by the arguments.
QByteArray SaveJpeg(const TDibGraphic &p, int quality = 80, bool progressive = false, bool optimize = false);
TJpegFileInfo InfoOf(const QByteArray &jpeg);

}
