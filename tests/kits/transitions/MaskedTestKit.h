#pragma once
// Helpers for the masked transitions' tests: their frame steps opened, one
// mask painted at a time, and the new pixels of the frame driver's pictures.
#include "kits/transitions/tkMasked.h"
#include "tools/transitionprobe/FrameDriver.h"

#include <QStringList>

#include <cstring>
#include <set>
#include <utility>

namespace MaskedTest {

using Pixels = std::set<std::pair<int, int>>;

// Opens a masked transition's frame steps to the tests.
template <class T>
class Open : public T {
public:
    using T::InitializeFrames;
    using T::PaintMask;
    using T::FinalizeFrames;
};

struct MaskRun {
    TTETransitionData Data;
    TBitmap Mask;
    int Total = 0;

    template <class T>
    MaskRun(Open<T> &t, int w, int h) : Mask(t.GetBitmapWidth(w), h, pf1bit)
    {
        Data.Width = w;
        Data.Height = h;
        Data.PixelFormat = pf32bit;
        t.InitializeFrames(Data, Total);
    }
    // The bits one call of PaintMask sets (inverted when it paints the complement).
    template <class T>
    Pixels Paint(Open<T> &t, int frame, int step)
    {
        for (int y = 0; y < Mask.Height(); ++y) std::memset(Mask.ScanLine(y), 0, static_cast<size_t>(Mask.RowBytes()));
        Mask.Canvas().Pen().SetColor(clWhite);
        Mask.Canvas().Brush().SetColor(clWhite);
        bool positive = true;
        t.PaintMask(Mask, frame, step, Total, frame - step, Data, positive);
        Pixels set;
        for (int y = 0; y < Data.Height; ++y) {
            const uint8_t *row = Mask.ScanLine(y);
            for (int x = 0; x < Data.Width; ++x)
                if ((((row[x >> 3] >> (7 - (x & 7))) & 1) != 0) == positive) set.insert({x, y});
        }
        return set;
    }
};

}
