/*
 * Splits colour values into bytes, reads the screen depth, and sizes and places pictures.
 * CalcImagePlacement shrinks with the float fit and grows with the double fit; both come from the
 * FitSize template.
 */
#include "Src/Pool/quorixGfxUtils.h"

#include "platform/base/Numbers.h"
#include "platform/ui/Screen.h"

#include <algorithm>

int RedOf(TColor colour) { return static_cast<int>(static_cast<uint32_t>(colour) & 0xFF); }
int GreenOf(TColor colour) { return static_cast<int>((static_cast<uint32_t>(colour) >> 8) & 0xFF); }
int BlueOf(TColor colour) { return static_cast<int>(static_cast<uint32_t>(colour) >> 16); }

bool DisplayHas8BitsOrMore() { return Screen::BitsPerPixel() > 7; }

namespace {
template <class Real>
QSize FitSize(int maxWidth, int maxHeight, int width, int height)
{
    if (width == 0 || height == 0) return QSize(0, 0);
    // x is the scale factor. A 200x50 picture in a 100x100 box gives min(0.5, 2) = 0.5, so the
    // result is 100x25.
    const Real x = std::min(Real(maxWidth) / Real(width), Real(maxHeight) / Real(height));
    return QSize(int(Numbers::Round(double(width) * double(x))), int(Numbers::Round(double(height) * double(x))));
}
}

QSize FitSizeKeepAspect(int maxWidth, int maxHeight, int width, int height)
{
    return FitSize<float>(maxWidth, maxHeight, width, height);
}

QSize FitSizeKeepAspectDbl(int maxWidth, int maxHeight, int width, int height)
{
    return FitSize<double>(maxWidth, maxHeight, width, height);
}

QRect CalcImagePlacement(int width, int height, int maxWidth, int maxHeight, int minWidth, int minHeight,
                         bool useMax, bool useMin, bool keepAspect, bool center)
{
    QSize size(width, height);
    // With neither limit on, the size is returned unchanged at 0,0, and center is ignored.
    if (!useMax && !useMin) return QRect(QPoint(0, 0), size);
    if (keepAspect) {
        // Shrinking is checked first; growing applies only when both sides fall below the min box.
        if (useMax && (width > maxWidth || height > maxHeight))
            size = FitSizeKeepAspect(maxWidth, maxHeight, width, height);
        else if (useMin && width < minWidth && height < minHeight)
            size = FitSizeKeepAspectDbl(minWidth, minHeight, width, height);
    } else {
        // Each side is clamped on its own, so the aspect can change: 300x50 with a 200x200 max and
        // a 100x100 min becomes 200x100.
        if (useMax && width > maxWidth) size.setWidth(maxWidth);
        else if (useMin && width < minWidth) size.setWidth(minWidth);
        if (useMax && height > maxHeight) size.setHeight(maxHeight);
        else if (useMin && height < minHeight) size.setHeight(minHeight);
    }
    QPoint origin(0, 0);
    // Centred in the min box even when the size came from the max box; the origin goes negative
    // when the size is larger. With a 100x100 min box, a 60x40 size starts at (20,30).
    if (center) origin = QPoint(minWidth / 2 - size.width() / 2, minHeight / 2 - size.height() / 2);
    return QRect(origin, size);
}
