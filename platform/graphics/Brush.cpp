/*
 * Each setter returns early on an unchanged value, otherwise stores it and calls Changed;
 * assignment always calls Changed.
 */
#include "platform/graphics/Brush.h"

TBrush &TBrush::operator=(const TBrush &o)
{
    m_color = o.m_color;
    m_style = o.m_style;
    m_bitmap = o.m_bitmap;
    Changed();
    return *this;
}

void TBrush::SetColor(TColor c)
{
    // A clear brush never returns early here, so even its own colour makes it solid.
    if (c == m_color && m_style != bsClear) return;
    m_color = c;
    if (m_style == bsClear) m_style = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle s)
{
    if (s == m_style) return;
    m_style = s;
    Changed();
}

void TBrush::SetBitmap(const TBitmap *b)
{
    if (b == m_bitmap) return;
    m_bitmap = b;
    Changed();
}
