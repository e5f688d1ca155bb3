/*
 * Holds the canvas font's fields. Each setter calls Changed only when the value really differs.
 * SetName ignores an empty name. Assignment always calls Changed. Size and SetSize convert between
 * points and the stored negative pixel height at 96 dpi through a rounding MulDiv.
 */
#include "platform/graphics/Font.h"

#include <cstdlib>

namespace {
// a * b / c rounded half away from zero, as the framework's size conversions do.
int MulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    // The divisor is 72 or 96 here, so it is always positive. For the default height -11, Size
    // gives p = -792 and q = (1584+96)/192 = 8, hence 8 points. SetSize(8) gives q = (1536+72)/144
    // = 11, so the height is -11 again.
    const long long q = (std::llabs(p) * 2 + c) / (2LL * c);
    return static_cast<int>(p < 0 ? -q : q);
}
}

TFont &TFont::operator=(const TFont &o)
{
    m_name = o.m_name;
    m_height = o.m_height;
    m_color = o.m_color;
    m_style = o.m_style;
    m_quality = o.m_quality;
    // Signals Changed even when every field already matched.
    Changed();
    return *this;
}

void TFont::SetName(const QString &name)
{
    if (name == m_name || name.isEmpty()) return;
    m_name = name;
    Changed();
}

int TFont::Size() const { return -MulDiv(m_height, 72, PixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, PixelsPerInch, 72)); }

void TFont::SetHeight(int pixels)
{
    if (pixels == m_height) return;
    m_height = pixels;
    Changed();
}

void TFont::SetColor(TColor c)
{
    if (c == m_color) return;
    m_color = c;
    Changed();
}

void TFont::SetStyle(TFontStyles s)
{
    // Bits outside the four styles are dropped before the comparison.
    s &= (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    if (s == m_style) return;
    m_style = s;
    Changed();
}

void TFont::SetQuality(TFontQuality q)
{
    if (q == m_quality) return;
    m_quality = q;
    Changed();
}

bool TFont::SameFace(const TFont &o) const
{
    // Colour is left out, so two fonts differing only in colour compare as the same face.
    return m_name == o.m_name && m_height == o.m_height && m_style == o.m_style && m_quality == o.m_quality;
}
