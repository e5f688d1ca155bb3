#pragma once
// Converts raw pixels of a source surface into raw pixels of a destination
// surface, with the copy rules of the platform:
//   - same format (and, for indexed formats, the same palette): unchanged;
//     one bit to one bit always copies the bits;
//   - a one-bit source onto another format: 0 -> the foreground (font) colour,
//     1 -> the background (brush) colour (a OneBitByPalette source goes
//     through its palette instead);
//   - any other source onto one bit: 1 where the source has the background
//     colour (compared in the source's format), else 0;
//   - otherwise through the colour: nearest palette entry, or the high bits of
//     each channel.
#include "platform/graphics/Surface.h"

#include <vector>

class TPixelConverter {
public:
    TPixelConverter(const TSurface &src, const TSurface &dst, TColor foreground, TColor background);

    bool Identity() const { return m_kind == Kind::Identity; }
    // Converted through the colour (neither identical, nor indexed, nor to one bit).
    bool Direct() const { return m_kind == Kind::Direct; }
    uint32_t operator()(uint32_t raw) const
    {
        switch (m_kind) {
        case Kind::Identity: return raw;
        case Kind::Table: return m_table[raw & 0xFF];
        case Kind::ToMono:
            if (m_indexedSource) return (static_cast<uint32_t>(m_src.ToColor(raw)) & 0xFFFFFF) == m_background ? 1u : 0u;
            return (raw & 0xFFFFFF) == m_backgroundRaw ? 1u : 0u;
        case Kind::Direct: break;
        }
        return m_dst.ToRaw(m_src.ToColor(raw));
    }
    // The colour a source pixel stands for (one-bit sources through the
    // foreground and background colours), for filtering.
    TColor SourceColor(uint32_t raw) const;
    // The destination raw value of a colour.
    uint32_t FromColor(TColor c) const { return m_dst.ToRaw(c); }

private:
    enum class Kind { Identity, Table, ToMono, Direct };
    Kind m_kind = Kind::Direct;
    TPixelCodec m_src;
    TPixelCodec m_dst;
    uint32_t m_background; // resolved 0x00BBGGRR
    uint32_t m_foreground;
    uint32_t m_backgroundRaw; // the background colour in the source's format
    bool m_monoSource = false;
    bool m_indexedSource = false;
    std::vector<uint32_t> m_table; // indexed sources: raw value per index
};
