/*
 * Picks, once per pair of surfaces, which of four ways the inline call operator converts each raw
 * pixel, and for indexed sources fills its lookup table in advance.
 */
#include "platform/graphics/PixelConverter.h"

TPixelConverter::TPixelConverter(const TSurface &src, const TSurface &dst, TColor foreground, TColor background)
    : m_src(src), m_dst(dst),
      m_background(static_cast<uint32_t>(Colors::ColorToRGB(background)) & 0xFFFFFF),
      m_foreground(static_cast<uint32_t>(Colors::ColorToRGB(foreground)) & 0xFFFFFF),
      m_backgroundRaw(m_src.ToRaw(background) & 0xFFFFFF)
{
    m_indexedSource = PixelFormats::IsIndexed(src.Format);
    // This must be set before the table is built, because SourceColor reads it for every entry.
    m_monoSource = src.Format == pf1bit && dst.Format != pf1bit && !src.OneBitByPalette;
    const bool indexed = m_indexedSource;
    const bool samePalette = src.Palette && dst.Palette && *src.Palette == *dst.Palette;
    if (src.Format == dst.Format && (src.Format == pf1bit || !indexed || samePalette)) {
        m_kind = Kind::Identity;
    } else if (dst.Format == pf1bit) {
        m_kind = Kind::ToMono;
    } else if (indexed) {
        m_kind = Kind::Table;
        // The table has 256 entries so that the operator's raw & 0xFF lookup stays in range; a
        // 4-bit source fills 16 of them and the rest stay 0.
        m_table.assign(256, 0);
        const int n = 1 << PixelFormats::BitsPerPixel(src.Format);
        for (int i = 0; i < n; ++i) m_table[static_cast<size_t>(i)] = m_dst.ToRaw(SourceColor(static_cast<uint32_t>(i)));
    }
}

TColor TPixelConverter::SourceColor(uint32_t raw) const
{
    if (m_monoSource) return TColor(static_cast<int32_t>((raw & 1) ? m_background : m_foreground));
    return m_src.ToColor(raw);
}
