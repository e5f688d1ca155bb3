#pragma once
// Slide sizes at the edges of what a slide may be, on a side (8192 pixels)
// and in all (4096 x 4096 pixels): every operation that takes a slide's size
// from a file or from the user runs them all (a project's slide and frame, a
// node file, a paste, the frame-size dialogs, a menu growing for its grid).
#include <QString>

namespace FrameSizeCases {

enum class TVerdict {
    Fits,
    TooLong,  // a side beyond the largest
    TooLarge, // each side within the largest, the whole beyond
};

struct TCase {
    int Width;
    int Height;
    TVerdict Verdict;
    // The size a menu slide of 800 x 600 grows to when its grid reaches to
    // Width x Height: the same when it fits, else within both bounds.
    int GrownWidth;
    int GrownHeight;
};

inline constexpr TCase kCases[] = {
    {4096, 4096, TVerdict::Fits, 4096, 4096},
    {8192, 2048, TVerdict::Fits, 8192, 2048},
    {2048, 8192, TVerdict::Fits, 2048, 8192},
    {4097, 4096, TVerdict::TooLarge, 4097, 4095},
    {8192, 2049, TVerdict::TooLarge, 8192, 2048},
    {8192, 8192, TVerdict::TooLarge, 8192, 2048},
    {8193, 100, TVerdict::TooLong, 8192, 600},
    {100, 8193, TVerdict::TooLong, 800, 8192},
    {26000, 26000, TVerdict::TooLong, 8192, 2048},
    {1048576, 600, TVerdict::TooLong, 8192, 600},
};

// Why a reader refuses the case, after the slide's name and size.
inline QString ReadRefusal(const TCase &c)
{
    switch (c.Verdict) {
    case TVerdict::Fits: return QString();
    case TVerdict::TooLong: return QStringLiteral("a slide is at most 8192 pixels on a side.");
    case TVerdict::TooLarge: return QStringLiteral("a slide is at most 16777216 pixels in all (4096 x 4096, or 8192 x 2048).");
    }
    return QString();
}

// What a reader says of "Slide 1" (or of what) of the case's size.
inline QString ReadMessage(const TCase &c, const QString &what = QStringLiteral("Slide 1"))
{
    if (c.Verdict == TVerdict::Fits) return QString();
    return QStringLiteral("%1 is %2 x %3 pixels; %4").arg(what).arg(c.Width).arg(c.Height).arg(ReadRefusal(c));
}

// What a frame-size dialog says when the case's size is confirmed.
inline QString DialogMessage(const TCase &c)
{
    const auto range = [](int side, const char *field) {
        return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is 1 to 8192").arg(side).arg(field);
    };
    switch (c.Verdict) {
    case TVerdict::Fits: return QString();
    case TVerdict::TooLong: return c.Width > 8192 ? range(c.Width, "Width") : range(c.Height, "Height");
    case TVerdict::TooLarge:
        return QStringLiteral("A frame of %1 x %2 pixels is too large: %3").arg(c.Width).arg(c.Height).arg(ReadRefusal(c));
    }
    return QString();
}

}
