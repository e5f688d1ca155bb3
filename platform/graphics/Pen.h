#pragma once
// The canvas pen: colour, width in pixels, style and mode (the binary raster
// operation of lines and shape outlines).
//
// Styled pens (dash, dot, ...) are drawn one pixel wide; a wider pen is always
// solid. The gaps of a styled pen take the brush colour while the brush is
// solid, and stay untouched while it is clear or hatched. psInsideFrame keeps
// a wide outline inside the shape's bounds; psClear draws no outline.
#include "platform/base/Colors.h"
#include "platform/graphics/GraphicsObject.h"
#include "platform/graphics/RasterOps.h"

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
public:
    TPen() = default;
    TPen(const TPen &o) = default;
    TPen &operator=(const TPen &o);

    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    int Width() const { return m_width; }
    // Widths below 1 become 1.
    void SetWidth(int w);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle s);
    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode m);
    // Copies every property (and notifies once).
    void Assign(const TPen &o) { *this = o; }

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
    TPenMode m_mode = pmCopy;
};
