#pragma once
// Helpers of the JPEG tests: the committed JPEG files, JPEG bytes made by the
// kit, and pixel comparisons (pictures as RgbPicture of the codec tests).
#include "GbmTestSupport.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/JpegFileInfo.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace JpegTest {

// The bytes of a file of the fixtures folder.
QByteArray FixtureBytes(const QString &name);
// ImageMagick's decoding of a fixture, kept beside it as <name>.ppm.
RgbPicture FixturePixels(const QString &name);

RgbPicture ToRgb(const TBitmap &b);
// The largest difference of one colour byte; 256 for different sizes.
int MaxDifference(const RgbPicture &a, const RgbPicture &b);

// A true-colour picture of smooth gradients (JPEG keeps them well).
std::unique_ptr<TDibGraphic> Gradient(int w, int h);
// The picture written by the kit's JPEG class with its default options
// changed by the arguments.
QByteArray SaveJpeg(const TDibGraphic &p, int quality = 80, bool progressive = false, bool optimize = false);
TJpegFileInfo InfoOf(const QByteArray &jpeg);

}
