#pragma once
// What a JPEG file says about itself in its markers, read without decoding
// it: size, components, coding, the JFIF density and the quality its
// quantisation tables were made with.
#include <cstdint>

class TStream;

struct TJpegFileInfo {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    bool Baseline = false;    // the baseline frame (SOF0)
    bool Progressive = false;
    bool Jfif = false;        // a JFIF header is present
    int DensityUnit = 0;      // 0 none (aspect ratio only), 1 dots per inch, 2 dots per centimetre
    int XDensity = 0;
    int YDensity = 0;
    // The quality (1..100) at which libjpeg's scaling of the standard tables
    // gives exactly the file's tables; -1 when none does (another encoder,
    // custom tables).
    int Quality = -1;
};

// Reads the markers from the stream's current position up to the first scan.
// Raises the base exception with libjpeg's message for what is no JPEG.
TJpegFileInfo ReadJpegFileInfo(TStream &s);

// The quality whose scaled standard tables are exactly the given luminance
// table (and chrominance table, when given), both in natural order; -1 when
// none is.
int JpegQualityOfTables(const uint16_t *luminance, const uint16_t *chrominance);
