#include "platform/graphics/PictureLimits.h"

#include "platform/base/Exceptions.h"

namespace PictureLimits {

void Check(int64_t width, int64_t height)
{
    // Compared by division: the product of two huge sides would not fit.
    if (width <= 0 || height <= 0 || width <= MaxPixels / height)
        return;
    throw EInvalidGraphic(QStringLiteral("The picture is too large (%1 x %2 pixels; at most %3 million).")
                              .arg(width)
                              .arg(height)
                              .arg(MaxPixels / 1000000));
}

} // namespace PictureLimits
