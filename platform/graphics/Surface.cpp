/*
 * Turns colours into the raw values a pixel of the codec's format stores, and raw values back into
 * colours. Indexed formats look colours up in the palette through a 64-slot cache and read them
 * back through a table filled once at construction. Direct formats shift channels in and out.
 */
#include "platform/graphics/Surface.h"

TPixelCodec::TPixelCodec(TPixelFormat format, const TPalette *palette) : m_format(format), m_palette(palette)
{
    // Only palette formats read the tables; every copy between two pictures
    // makes two codecs, so direct formats do not pay for them.
    if (!PixelFormats::IsIndexed(format)) return;
    // Entries past the palette's count, or all of them when there is no palette, read back as 0,
    // which is black.
    for (int i = 0; i < 256; ++i)
        m_colors[i] = (palette && i < palette->Count()) ? static_cast<uint32_t>(palette->Color(i)) : 0u;
    // Keys are 24-bit colours, so an all-ones key matches none and every slot starts empty.
    for (uint32_t &k : m_cacheKey) k = 0xFFFFFFFFu;
    for (uint16_t &i : m_cacheIndex) i = 0;
}

uint32_t TPixelCodec::ToRaw(TColor c) const
{
    const uint32_t rgb = static_cast<uint32_t>(Colors::ColorToRGB(c)) & 0xFFFFFFu;
    const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    switch (m_format) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
        if (!m_palette || m_palette->IsEmpty()) return 0;
        // Folds the colour's bits into one of 64 slots; a colour pushed out of its slot only costs
        // another NearestIndex.
        const uint32_t slot = (rgb ^ (rgb >> 7) ^ (rgb >> 15)) & 63u;
        if (m_cacheKey[slot] == rgb) return m_cacheIndex[slot];
        const int idx = m_palette->NearestIndex(TColor(static_cast<int32_t>(rgb)));
        const uint32_t maxIdx = RawPixels::Mask(PixelFormats::BitsPerPixel(m_format));
        // Keeps only the bits the depth holds: a 4-bit surface keeps 0..15.
        const uint32_t out = static_cast<uint32_t>(idx) & maxIdx;
        m_cacheKey[slot] = rgb;
        m_cacheIndex[slot] = static_cast<uint16_t>(out);
        return out;
    }
    case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    // White (255,255,255) gives channels 31, 63 and 31, which is the word 0xFFFF.
    case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default: return (r << 16) | (g << 8) | b;
    }
}

TColor TPixelCodec::ToColor(uint32_t raw) const
{
    switch (m_format) {
    case pf1bit:
    case pf4bit:
    // Only the low 8 bits index the table, so a raw value above 255 cannot read past it.
    case pf8bit: return TColor(static_cast<int32_t>(m_colors[raw & 0xFF]));
    case pf15bit: {
        const uint32_t r5 = (raw >> 10) & 31, g5 = (raw >> 5) & 31, b5 = raw & 31;
        // Widening repeats the top bits: 31 becomes (31<<3)|(31>>2) = 248|7 = 255, and 0 stays 0.
        return Colors::RGB(static_cast<int>((r5 << 3) | (r5 >> 2)), static_cast<int>((g5 << 3) | (g5 >> 2)),
                           static_cast<int>((b5 << 3) | (b5 >> 2)));
    }
    case pf16bit: {
        const uint32_t r5 = (raw >> 11) & 31, g6 = (raw >> 5) & 63, b5 = raw & 31;
        return Colors::RGB(static_cast<int>((r5 << 3) | (r5 >> 2)), static_cast<int>((g6 << 2) | (g6 >> 4)),
                           static_cast<int>((b5 << 3) | (b5 >> 2)));
    }
    default:
        return Colors::RGB(static_cast<int>((raw >> 16) & 0xFF), static_cast<int>((raw >> 8) & 0xFF),
                           static_cast<int>(raw & 0xFF));
    }
}
