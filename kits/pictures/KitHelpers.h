#pragma once
// The kit's small numeric and text helpers, used by the format classes, the
// transforms and the picture box.
#include "platform/base/Numbers.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace KitHelpers {

// value raised to low, then lowered to high (so high wins when low > high).
int ClampInt(int value, int low, int high);
double ClampFloat(double value, double low, double high);
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline double MinFloat(double a, double b) { return a < b ? a : b; }
inline double MaxFloat(double a, double b) { return a > b ? a : b; }
// The value with n decimals, as printed with n decimals and read back.
double RoundToDecimals(double value, int decimals);
// e to the power exponent * ln(base); base must be positive.
double Power(double base, double exponent);
// Smallest whole number not below / largest not above the value.
using Numbers::Ceil;
using Numbers::Floor;
inline void SwapInts(int &a, int &b)
{
    const int t = a;
    a = b;
    b = t;
}
// Every bit of flags is set in value.
constexpr bool HasFlags(uint32_t value, uint32_t flags) { return (value & flags) == flags; }
// The folder with one trailing separator: "/" for an empty path.
QString AddBackslash(const QString &path);

// (position - minimum) * 100 div (maximum - minimum), clamped to 0..100;
// 100 when the range is empty.
int ProgressPercentage(int64_t position, int64_t minimum, int64_t maximum);

// Reports progress to an event: 0 when the event is unassigned; else the
// percentage, and the event is called with it when it differs from the last
// one reported. The caller keeps the result as its new last percentage.
template <class Sender>
int NotifyProgress(Sender &sender, int64_t position, int64_t minimum, const std::function<void(Sender &, int)> &event,
                   int64_t maximum, int lastPercentage)
{
    if (!event) return 0;
    const int percentage = ProgressPercentage(position, minimum, maximum);
    if (percentage != lastPercentage) event(sender, percentage);
    return percentage;
}

}
