/*
 * Each pen setter calls Changed only on a real change; assignment copies all four properties and
 * calls it once, even when nothing differs.
 */
#include "platform/graphics/Pen.h"

TPen &TPen::operator=(const TPen &o)
{
    m_color = o.m_color;
    m_width = o.m_width;
    m_style = o.m_style;
    m_mode = o.m_mode;
    Changed();
    return *this;
}

void TPen::SetColor(TColor c)
{
    if (c == m_color) return;
    m_color = c;
    Changed();
}

void TPen::SetWidth(int w)
{
    // Clamped before comparing, so SetWidth(0) on a one-pixel pen notifies no one.
    if (w < 1) w = 1;
    if (w == m_width) return;
    m_width = w;
    Changed();
}

void TPen::SetStyle(TPenStyle s)
{
    if (s == m_style) return;
    m_style = s;
    Changed();
}

void TPen::SetMode(TPenMode m)
{
    if (m == m_mode) return;
    m_mode = m;
    Changed();
}
