// Rotation by any angle. Quarter turns move pixels exactly; other angles
// sample the source at the rounded position of each destination pixel
// turned back.
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/KitHelpers.h"
#include "kits/pictures/TransformSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using TransformSupport::ReadRaw;
using TransformSupport::WriteRaw;

namespace {

// Rounds to the nearest whole number with Numbers::Round and truncates the result to int.
int RoundInt(double v) { return static_cast<int>(Numbers::Round(v)); }

}

void TRotateTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    // An angle that is no number turns nothing.
    const double angle = std::isfinite(Angle) ? KitHelpers::RoundToDecimals(Angle, 3) : 0.0;
    const double nearest = std::nearbyint(angle);
    double degrees = angle;
    // Angles within 0.005 of a whole degree snap to it and fold into 0 to 360: -90 gives fmod -90,
    // then 270; 450 gives 90; -360 gives -0, which compares equal to 0.
    if (std::fabs(angle - nearest) < 0.005) {
        degrees = std::fmod(nearest, 360.0);
        if (degrees < 0) degrees += 360;
    }
    const TImageFormat format = src.ImageFormat();
    const TLogPalette *palette = &src.LogPalette();

    // No turn copies the source as it is.
    if (degrees == 0) {
        dest.Assign(src);
    } else if (degrees == 90 || degrees == 270) {
        // Width and height swap for quarter turns.
        TransformSupport::NewImageLike(dest, src, h, w, format, palette);
        const bool clockwise = degrees == 90;
        for (int y = 0; y < h; ++y) {
            const uint8_t *from = src.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const uint32_t v = ReadRaw(src, from, x);
                // Clockwise, source (x, y) lands at row x, column h-1-y: with h = 2 the pixel at
                // (0, 0) becomes the top-right one of row 0.
                if (clockwise) WriteRaw(dest, dest.ScanLine(x), h - 1 - y, v);
                else WriteRaw(dest, dest.ScanLine(w - 1 - x), y, v);
            }
            ProgressRow(y, h - 1);
        }
    } else if (degrees == 180) {
        TransformSupport::NewImageLike(dest, src, w, h, format, palette);
        for (int y = 0; y < h; ++y) {
            const uint8_t *from = src.ScanLine(y);
            uint8_t *to = dest.ScanLine(h - 1 - y);
            // Half turn: row y goes to row h-1-y with its columns mirrored.
            for (int x = 0; x < w; ++x) WriteRaw(dest, to, w - 1 - x, ReadRaw(src, from, x));
            ProgressRow(y, h - 1);
        }
    } else {
        const double radians = degrees * std::numbers::pi / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        // Integer centres: w = 5 gives cx = 2, w = 4 gives cx = 2.
        const int cx = w / 2, cy = h / 2;
        const int cornersX[4] = {0, 0, w - 1, w - 1};
        const int cornersY[4] = {0, h - 1, h - 1, 0};
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        // The four corners are turned about the centre; their rounded bounding box sets the
        // destination size.
        for (int i = 0; i < 4; ++i) {
            const double dx = cornersX[i] - cx, dy = cornersY[i] - cy;
            const int x = RoundInt(dx * c - dy * s + cx);
            const int y = RoundInt(dx * s + dy * c + cy);
            if (i == 0 || x < minX) minX = x;
            if (i == 0 || x > maxX) maxX = x;
            if (i == 0 || y < minY) minY = y;
            if (i == 0 || y > maxY) maxY = y;
        }
        const int dw = maxX - minX + 1, dh = maxY - minY + 1;
        TransformSupport::NewImageLike(dest, src, dw, dh, format, palette);
        // True colour takes the colour's low 24 bits; palette formats take the index of the
        // nearest entry.
        const uint32_t background = format == ifTrueColor ? (static_cast<uint32_t>(BackgroundColor) & 0xFFFFFFu)
                                                          : dest.NearestIndex(BackgroundColor);
        const int dcx = dw / 2, dcy = dh / 2;
        for (int i = 0; i < dh; ++i) {
            uint8_t *to = dest.ScanLine(i);
            const double dy = i - dcy;
            for (int j = 0; j < dw; ++j) {
                const double dx = j - dcx;
                // Each destination pixel, taken relative to the destination centre, is turned back
                // by the angle about the source centre and rounded to the nearest source pixel.
                int sx = RoundInt(dx * c + dy * s + cx);
                int sy = RoundInt(-dx * s + dy * c + cy);
                // A position that rounds to exactly w or h takes the last column or row instead of
                // the background.
                if (sx == w) sx = w - 1;
                if (sy == h) sy = h - 1;
                const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
                WriteRaw(dest, to, j, inside ? ReadRaw(src, src.ScanLine(sy), sx) : background);
            }
            ProgressRow(i, dh - 1);
        }
    }
    ProgressEnd();
}
