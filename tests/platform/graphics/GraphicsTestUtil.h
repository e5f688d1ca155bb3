#pragma once
// Small helpers of the graphics tests: bitmaps filled with one colour and
// pixel census.
#include "platform/graphics/Bitmap.h"

#include <string>

namespace GraphicsTest {

inline std::unique_ptr<TBitmap> Filled(int w, int h, TPixelFormat f, TColor c)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(f);
    b->SetSize(w, h);
    b->Canvas().Brush().SetColor(c);
    b->Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

inline int Count(const TBitmap &b, TColor c)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelColor(x, y) == c) ++n;
    return n;
}

// The bitmap as rows of '#' (colour c) and '.' (anything else).
inline std::string Picture(const TBitmap &b, TColor c)
{
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) s += b.PixelColor(x, y) == c ? '#' : '.';
        s += '\n';
    }
    return s;
}

}
