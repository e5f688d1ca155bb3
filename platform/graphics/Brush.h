#pragma once
// The canvas brush: fills shapes and rectangles. A solid brush fills with its
// colour; a hatched brush draws its lines in its colour and leaves the pixels
// between them untouched; a clear brush fills nothing. A brush with a bitmap
// repeats the bitmap over the area, anchored at the canvas's brush origin; a
// one-bit bitmap paints its 0 bits in the font colour and its 1 bits in the
// brush colour (the framework's rule for monochrome patterns).
#include "platform/base/Colors.h"
#include "platform/graphics/GraphicsObject.h"

#include <cstdint>

class TBitmap;

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
    TBrush() = default;
    TBrush(const TBrush &o) = default;
    TBrush &operator=(const TBrush &o);

    TColor Color() const { return m_color; }
    // Setting a colour on a clear brush makes it solid again, as the framework does.
    void SetColor(TColor c);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle s);
    // The pattern bitmap, not owned: it must outlive its use by the brush.
    const TBitmap *Bitmap() const { return m_bitmap; }
    void SetBitmap(const TBitmap *b);
    void Assign(const TBrush &o) { *this = o; }

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
    const TBitmap *m_bitmap = nullptr;
};
