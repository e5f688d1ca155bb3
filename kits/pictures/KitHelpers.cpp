/*
 * Plain, stateless implementations of the kit's clamping, rounding, power, path and progress
 * helpers; each function stands alone.
 */
#include "kits/pictures/KitHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace KitHelpers {

int ClampInt(int value, int low, int high)
{
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

double ClampFloat(double value, double low, double high)
{
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

double RoundToDecimals(double value, int decimals)
{
    // Room for the largest double with the most decimals allowed.
    char text[512];
    // Decimals are held to 0..100, and printf's %f does the rounding. For example, 3.14159 with 2
    // decimals prints as "3.14" and reads back as 3.14. strtod skips the padding the width of 40
    // adds.
    std::snprintf(text, sizeof text, "%40.*f", decimals < 0 ? 0 : decimals > 100 ? 100 : decimals, value);
    return std::strtod(text, nullptr);
}

// For example, Power(2, 3) is exp(3 * 0.693...) = 8, up to rounding.
double Power(double base, double exponent) { return std::exp(exponent * std::log(base)); }

QString AddBackslash(const QString &path)
{
    if (path.isEmpty()) return QStringLiteral("/");
    if (path.endsWith(QLatin1Char('/'))) return path;
    return path + QLatin1Char('/');
}

int ProgressPercentage(int64_t position, int64_t minimum, int64_t maximum)
{
    // An empty range is complete (and must not divide by zero).
    if (maximum == minimum) return 100;
    // For example, position 50 in 0..200 gives 25. A position below the minimum gives a negative
    // result, which is lifted to 0.
    const int64_t p = (position - minimum) * 100 / (maximum - minimum);
    return p < 0 ? 0 : p > 100 ? 100 : static_cast<int>(p);
}

}
