#pragma once
// Whether a PNG's pixels are all opaque, read a row at a time.
class TStream;

namespace PngAlpha {

// Whether any pixel of the PNG from the stream's position is not opaque:
// an alpha sample, or a palette entry or colour its transparency chunk
// names. Rows are read one at a time and the scan stops at the first such
// pixel, so that a picture of any size costs a row. EPNGError for a file
// libpng cannot read.
bool HasTranslucentPixels(TStream &s);

}
