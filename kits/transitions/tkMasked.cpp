/*
 * Holds the shared half of the masked transitions. InitializeFrames makes a cleared one-bit mask
 * (plus an accumulated one if the subclass asks for it) and seeds the work bitmap with the old
 * picture. Each ExecuteFrame lets the subclass paint the mask, inverts it when the painter drew
 * the complement, trims it to newly revealed pixels, and copies the new picture under it row band
 * by row band. CopyInPlace does that copy one 32-bit mask word at a time, and per pixel format it
 * uses the lookup tables to merge pixels that are only partly selected.
 */
#include "kits/transitions/tkMasked.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"

#include <cstring>

namespace MaskWorkers {

namespace {

// Built once, the first time a worker needs them.
struct MaskTables {
    // T4 is indexed by a whole mask byte (8 pixels of 4 bits in one word); T8 and T24 are indexed
    // by a nibble (4 pixels).
    uint32_t T4[256] = {};
    uint32_t T8[16] = {};
    uint32_t T24[16][3] = {};

    MaskTables()
    {
        // Pixel j of a 4-bit word (mask bit 7 - j) owns these nibbles.
        constexpr uint32_t nibble[8] = {0x000000F0u, 0x0000000Fu, 0x0000F000u, 0x00000F00u,
                                        0x00F00000u, 0x000F0000u, 0xF0000000u, 0x0F000000u};
        for (int v = 1; v < 255; ++v)
            for (int j = 0; j < 8; ++j)
                if (v & (0x80 >> j)) T4[v] |= nibble[j];
        // In T8, bit 8 of the nibble selects the lowest byte, so the first pixel of a word is its
        // low byte.
        for (int v = 1; v < 15; ++v) {
            if (v & 8) T8[v] |= 0x000000FFu;
            if (v & 4) T8[v] |= 0x0000FF00u;
            if (v & 2) T8[v] |= 0x00FF0000u;
            if (v & 1) T8[v] |= 0xFF000000u;
            // A 24-bit group of 4 pixels spans three words. Word 0 holds pixel 0 and the first
            // byte of pixel 1; word 1 holds the rest of pixel 1 and half of pixel 2; word 2 holds
            // the last byte of pixel 2 and pixel 3.
            T24[v][0] = ((v & 8) ? 0x00FFFFFFu : 0u) | ((v & 4) ? 0xFF000000u : 0u);
            T24[v][1] = ((v & 4) ? 0x0000FFFFu : 0u) | ((v & 2) ? 0xFFFF0000u : 0u);
            T24[v][2] = ((v & 2) ? 0x000000FFu : 0u) | ((v & 1) ? 0xFFFFFF00u : 0u);
        }
    }
};

const MaskTables &TheTables()
{
    // A function-local static is built on the first call only, and C++ makes that first build
    // thread-safe.
    static const MaskTables tables;
    return tables;
}

// Bits set in m come from `from`, and the other bits keep work.
inline void Merge(uint32_t &work, uint32_t from, uint32_t m) { work = (from & m) | (work & ~m); }

}

uint32_t Table4(uint8_t maskByte) { return TheTables().T4[maskByte]; }
uint32_t Table8(uint8_t nibble) { return TheTables().T8[nibble & 15]; }
uint32_t Table24(uint8_t nibble, int word) { return TheTables().T24[nibble & 15][word]; }

void CopyInPlace(const uint32_t *mask, size_t maskWords, const void *newPixels, void *work, TPixelFormat format)
{
    const MaskTables &t = TheTables();
    auto *w = static_cast<uint32_t *>(work);
    const auto *n = static_cast<const uint32_t *>(newPixels);
    // This is the number of pixel words covered by one mask word of 32 pixels. For example, 24-bit
    // pixels give 32 × 3 = 96 bytes, which is 24 words, and 4-bit pixels give 16 bytes, which is 4
    // words.
    int wordsPerMaskWord;
    switch (format) {
    case pf32bit: wordsPerMaskWord = 32; break;
    case pf24bit: wordsPerMaskWord = 24; break;
    case pf15bit:
    case pf16bit: wordsPerMaskWord = 16; break;
    case pf8bit: wordsPerMaskWord = 8; break;
    case pf4bit: wordsPerMaskWord = 4; break;
    default: return;
    }
    for (size_t k = 0; k < maskWords; ++k, w += wordsPerMaskWord, n += wordsPerMaskWord) {
        // An empty mask word copies nothing, but both pixel pointers still advance with the loop.
        if (mask[k] == 0) continue;
        // The mask word's bytes in memory order: byte i covers pixels 8i to
        // 8i + 7, the most significant bit first.
        uint8_t b[4];
        std::memcpy(b, &mask[k], 4);
        switch (format) {
        case pf32bit:
            for (int i = 0; i < 32; ++i)
                if ((b[i >> 3] >> (7 - (i & 7))) & 1) w[i] = n[i];
            break;
        case pf15bit:
        case pf16bit:
            for (int i = 0; i < 16; ++i) {
                // Each word holds two 16-bit pixels with the left one in its low half, so a lone
                // left bit merges only the low half.
                const int bits = (b[i >> 2] >> (6 - 2 * (i & 3))) & 3; // left pixel in bit 1, right in bit 0
                if (bits == 3) w[i] = n[i];
                else if (bits == 2) Merge(w[i], n[i], 0x0000FFFFu);
                else if (bits == 1) Merge(w[i], n[i], 0xFFFF0000u);
            }
            break;
        case pf8bit:
            for (int i = 0; i < 8; ++i) {
                // Each word holds 4 pixels. Even words take the high nibble of the mask byte and
                // odd words take the low one.
                const int nibble = (i & 1) ? (b[i >> 1] & 15) : (b[i >> 1] >> 4);
                if (nibble == 15) w[i] = n[i];
                else if (nibble) Merge(w[i], n[i], t.T8[nibble]);
            }
            break;
        case pf24bit:
            // Eight groups of three words, each group holding 4 pixels and selected by one nibble.
            for (int g = 0; g < 8; ++g) {
                const int nibble = (g & 1) ? (b[g >> 1] & 15) : (b[g >> 1] >> 4);
                if (nibble == 15) {
                    w[3 * g] = n[3 * g];
                    w[3 * g + 1] = n[3 * g + 1];
                    w[3 * g + 2] = n[3 * g + 2];
                } else if (nibble) {
                    for (int j = 0; j < 3; ++j) Merge(w[3 * g + j], n[3 * g + j], t.T24[nibble][j]);
                }
            }
            break;
        case pf4bit:
            for (int i = 0; i < 4; ++i) {
                // One mask byte covers the 8 pixels of a word. A full byte copies the word, and a
                // partial one merges through T4.
                if (b[i] == 255) w[i] = n[i];
                else if (b[i]) Merge(w[i], n[i], t.T4[b[i]]);
            }
            break;
        default: break;
        }
    }
}

}

TMaskedTransition::TMaskedTransition(QObject *owner) : TTimedTransitionEffect(owner) {}

TMaskedTransition::~TMaskedTransition() = default;

void TMaskedTransition::SetStyle(uint16_t style)
{
    // Setting the same style again keeps the current SubStyle; only a change resets it.
    if (style == m_style) return;
    m_style = style;
    // A random style implies a random sub-style.
    m_subStyle = style == 0 ? 0 : 1;
}

void TMaskedTransition::Assign(const TTransitionEffect &source)
{
    TTimedTransitionEffect::Assign(source);
    if (const auto *masked = qobject_cast<const TMaskedTransition *>(&source)) {
        // SetStyle goes first, because it resets the sub-style that the next line then overwrites.
        SetStyle(masked->m_style);
        SetSubStyle(masked->m_subStyle);
    }
}

// For example 33 becomes 64 and 32 stays 32; 0 or less gives 32.
int TMaskedTransition::GetBitmapWidth(int width) const { return width <= 0 ? 32 : (width + 31) / 32 * 32; }

uint16_t TMaskedTransition::GetReversedSubStyle(uint16_t, uint16_t subStyle) const { return subStyle; }

uint16_t TMaskedTransition::EffectiveStyle()
{
    if (m_style != 0) return m_style;
    // The draw is limited by the style count that the subclass set with SetStyleCount.
    if (m_randomStyle == 0) m_randomStyle = static_cast<uint16_t>(Rng::Random(m_styleCount) + 1);
    return m_randomStyle;
}

uint16_t TMaskedTransition::EffectiveSubStyle()
{
    uint16_t sub = m_subStyle;
    if (sub == 0) {
        if (m_randomSubStyle == 0) m_randomSubStyle = static_cast<uint16_t>(Rng::Random(GetSubStyleCount(EffectiveStyle())) + 1);
        sub = m_randomSubStyle;
    }
    // Reversal is applied after the draw, so the stored random sub-style stays unreversed for a
    // second pass.
    if (EffectiveReversed()) sub = GetReversedSubStyle(EffectiveStyle(), sub);
    return sub;
}

namespace {

std::unique_ptr<TBitmap> NewMask(int width, int height)
{
    auto mask = std::make_unique<TBitmap>(width, height, pf1bit);
    // Every row is cleared by hand, so that the mask starts with no pixel revealed.
    for (int y = 0; y < height; ++y) std::memset(mask->ScanLine(y), 0, static_cast<size_t>(mask->RowBytes()));
    // Everything drawn on the mask sets bits.
    mask->Canvas().Pen().SetColor(clWhite);
    mask->Canvas().Brush().SetColor(clWhite);
    return mask;
}

void ForEachWord(TBitmap &mask, const std::function<void(uint32_t &, size_t)> &f)
{
    const size_t perRow = static_cast<size_t>(mask.RowBytes()) / 4;
    for (int y = 0; y < mask.Height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(mask.ScanLine(y));
        // The second argument is a flat word index, y * perRow + i, which the accumulation step
        // turns back into a row and a column.
        for (size_t i = 0; i < perRow; ++i) f(row[i], static_cast<size_t>(y) * perRow + i);
    }
}

}

void TMaskedTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    Rng::Randomize();
    const int width = GetBitmapWidth(data.Width);
    m_mask = NewMask(width, data.Height);
    if (UsesAccumulatedMask()) m_accumulated = NewMask(width, data.Height);
    if (data.WorkBitmap && data.OldBitmap && data.WorkBitmap != data.OldBitmap)
        data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
    // The base gives no frame count; the subclass sets it after this call.
    totalFrames = 0;
}

void TMaskedTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    if (!m_mask) return;
    if (FlushFrames()) {
        const TRect area(0, 0, data.Width, data.Height);
        // The update rectangle starts as the whole area, so a painter that does not narrow it has
        // the whole area copied. The next step clips whatever it sets to the area.
        SetUpdateRect(area);
        bool positive = true;
        PaintMask(*m_mask, currentFrame, step, totalFrames, previousFrame, data, positive);
        SetUpdateRect(Intersection(UpdateRect(), area));
        if (!positive) ForEachWord(*m_mask, [](uint32_t &w, size_t) { w = ~w; });
        if (m_accumulated) {
            // The mask keeps only the pixels revealed for the first time.
            const size_t perRow = static_cast<size_t>(m_accumulated->RowBytes()) / 4;
            // If a bit was already revealed, it drops out of this frame's mask; if it is new, it
            // is kept and recorded. For example, before 0110 and painted 0011 leave accumulated
            // 0111 and mask 0001.
            ForEachWord(*m_mask, [&](uint32_t &w, size_t i) {
                uint32_t &a = reinterpret_cast<uint32_t *>(m_accumulated->ScanLine(static_cast<int>(i / perRow)))[i % perRow];
                const uint32_t before = a;
                a = before | w;
                w &= ~before;
            });
        }
        const TRect r = UpdateRect();
        if (!r.IsEmpty()) CopyMaskedRows(data, r.Top, r.Bottom);
    } else {
        // Without flushing, only the mask is painted, after the front palette of the render window
        // (or a default palette) is selected into the window canvas; no pixels are copied.
        data.WindowCanvas->SelectPalette(RenderWindow() ? RenderWindow()->Front()->Palette() : TPalette(), true);
        bool positive = true;
        PaintMask(*m_mask, currentFrame, step, totalFrames, previousFrame, data, positive);
    }
    // The mask is cleared after the copy, so the next frame's mask holds only that frame's pixels.
    if (ClearsMaskEachFrame()) ForEachWord(*m_mask, [](uint32_t &w, size_t) { w = 0; });
}

void TMaskedTransition::CopyMaskedRows(TTETransitionData &data, int top, int bottom)
{
    TBitmap *work = data.WorkBitmap;
    const TBitmap *newBitmap = data.NewBitmap;
    if (!work || !newBitmap || !m_mask) return;
    const TPixelFormat format = work->StorageFormat();
    // The pixel bitmaps are as wide as the mask: rows of one band are one
    // run of words in each of them.
    if (newBitmap->StorageFormat() != format || newBitmap->Width() != m_mask->Width() || work->Width() != m_mask->Width()) return;
    top = std::max(top, 0);
    bottom = std::min({bottom, m_mask->Height(), work->Height(), newBitmap->Height()});
    if (bottom <= top) return;
    const int rows = bottom - top;
    // The work bitmap keeps what earlier frames revealed (the masks hold only
    // the new pixels), so the copy is always made in place.
    const size_t maskWords = static_cast<size_t>(rows) * static_cast<size_t>(m_mask->RowBytes()) / 4;
    MaskWorkers::CopyInPlace(reinterpret_cast<const uint32_t *>(m_mask->ScanLine(top)), maskWords, newBitmap->ScanLine(top),
                             work->ScanLine(top), format);
}

void TMaskedTransition::FinalizeFrames(TTETransitionData &)
{
    m_mask.reset();
    m_accumulated.reset();
    // The first of two passes leaves its random draws to the second.
    if (GetPasses() == 1 || !CanRunFirstPass() || InSecondPass()) {
        m_randomStyle = 0;
        m_randomSubStyle = 0;
    }
}

void TMaskedTransition::GrowUpdateRect(const TRect &r)
{
    TRect u = UpdateRect();
    if (u.IsEmpty()) u = r;
    else UnionRect(u, u, r);
    SetUpdateRect(u);
}

void TMaskedTransition::ShareFrames(int F, int step, int bOffset, const std::function<void(bool frontA, int steps, int frame)> &paint)
{
    // With F = 5 and step 3 (frames 3 to 5), A owns 3 and 5 and paints first with 2 steps at its
    // frame 3. B paints 1 step at frame 2 + bOffset.
    const int frameA = (F + 1) / 2, frameB = F / 2 + bOffset;
    const int larger = step - step / 2, smaller = step / 2;
    const bool aFirst = (F - step + 1) % 2 != 0;
    paint(aFirst, larger, aFirst ? frameA : frameB);
    if (step > 1) paint(!aFirst, smaller, aFirst ? frameB : frameA);
}
