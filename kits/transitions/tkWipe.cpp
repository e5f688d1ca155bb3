/*
 * Wipes the new picture over the old one from an edge, a corner, or into or out of the centre.
 * InitializeFrames picks the frame count and a starting strip; each ExecuteFrame moves the strip
 * by the frames stepped, copies from the new picture only what was gained since the previous
 * frame, and reports that as the update area. A straight wipe may lead its edge with a ragged
 * band, where a fixed-seed noise mask, cached while its size and direction stay the same, picks
 * old or new pixel by pixel.
 */
#include "kits/transitions/tkWipe.h"

#include "kits/transitions/tkSweep.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelFormat.h"

#include <cstring>

namespace {

bool IsStraight(TTEEffectDirection d) { return d == tedRight || d == tedLeft || d == tedDown || d == tedUp; }

// The mask is read this far along its long side: the band jitters within it.
constexpr int kJitter = 75;

}

TWipeTransition::TWipeTransition(QObject *owner) : TTimedTransitionEffect(owner)
{
    uint16_t all = 0;
    for (int d = tedRight; d <= tedOut; ++d) all |= DirectionBit(TTEEffectDirection(d));
    SetAllowedDirections(all);
    SetDirection(tedRight);
}

TWipeTransition::~TWipeTransition() = default;

int TWipeTransition::BandWidth() const
{
    // A negative width along a straight edge would make a band of negative
    // size: it is a hard edge.
    return IsStraight(EffectiveDirection()) ? std::max(0, m_bandWidth) : 0;
}

void TWipeTransition::Assign(const TTransitionEffect &source)
{
    TTimedTransitionEffect::Assign(source);
    // Copies the source's effective width, so a source set to a diagonal or centre direction, or
    // to a negative width, passes on 0.
    if (const auto *wipe = qobject_cast<const TWipeTransition *>(&source)) m_bandWidth = wipe->BandWidth();
}

void TWipeTransition::BuildMask(int width, int height, int band, TTEEffectDirection d)
{
    // Reseeding makes every mask of one size, band and direction the same, run after run.
    Rng::SetSeed(1642000);
    m_maskWidth = width;
    m_maskHeight = height;
    m_mask.assign(size_t(width) * size_t(height), 0);
    // For a horizontal wipe each band column is a line down the height; for a vertical one each
    // band row is a line along the width. Storage is row-major.
    const bool columns = d == tedRight || d == tedLeft;
    const int lineLength = columns ? height : width;
    for (int c = 0; c < band; ++c) {
        // Density in percent, highest next to the solid strip: a band of 4 moving right gives 100,
        // 75, 50 and 25 from column 0, while moving left it gives 1, 25, 50 and 75.
        int t = (d == tedRight || d == tedDown) ? 100 - c * 100 / band : c * 100 / band;
        if (t == 0) t = 1;
        for (int i = 0; i < lineLength; ++i) {
            const bool black = Rng::Random(100) <= t;
            const size_t at = columns ? size_t(i) * size_t(width) + size_t(c) : size_t(c) * size_t(width) + size_t(i);
            m_mask[at] = black ? 1 : 0;
        }
    }
    m_maskDirection = d;
}

int TWipeTransition::RunBand(int w, int h) const
{
    // A band wider than the area never shows more than the area: clamped,
    // a huge width neither builds a mask of that size nor overflows the
    // frame count.
    const TTEEffectDirection d = EffectiveDirection();
    // Example: a band of 500 on a 200-wide area moving right gives 200.
    return std::min(BandWidth(), d == tedRight || d == tedLeft ? w : h);
}

void TWipeTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    const int w = data.Width, h = data.Height, b = RunBand(w, h);
    const TTEEffectDirection d = EffectiveDirection();
    m_maskOffsetX = m_maskOffsetY = 0;
    if (b != 0) {
        const bool columns = d == tedRight || d == tedLeft;
        const int mw = columns ? b : w + kJitter, mh = columns ? h + kJitter : b;
        // The band width is part of the mask size, so a change of width also forces a rebuild.
        if (m_mask.empty() || mw != m_maskWidth || mh != m_maskHeight || d != m_maskDirection) BuildMask(mw, mh, b, d);
        if (data.OldBitmap) data.Canvas().BitBlt(0, 0, w, h, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
    } else {
        m_mask.clear();
        m_maskWidth = m_maskHeight = 0;
    }
    switch (d) {
    // A straight wipe travels the area plus the band and starts with the strip b pixels before the
    // edge, so the band enters first: w 200 and b 20 start at -20 with 220 frames to reach 200.
    case tedRight: totalFrames = b + w; m_strip = TRect(0, 0, -b, h); break;
    case tedLeft: totalFrames = b + w; m_strip = TRect(w + b, 0, w, h); break;
    case tedDown: totalFrames = b + h; m_strip = TRect(0, 0, w, -b); break;
    case tedUp: totalFrames = b + h; m_strip = TRect(0, h + b, w, h); break;
    case tedDownRight: totalFrames = w + h; m_strip = TRect(0, 0, 0, 0); break;
    case tedDownLeft: totalFrames = std::max(w, h); m_strip = TRect(w, 0, w, 0); break;
    case tedUpRight: totalFrames = std::max(w, h); m_strip = TRect(0, h, 0, h); break;
    case tedUpLeft: totalFrames = std::max(w, h); m_strip = TRect(w, h, w, h); break;
    // tedIn starts from the whole area and shrinks it to the centre; tedOut starts from the empty
    // centre point.
    case tedIn: totalFrames = std::max(w, h) / 2; m_strip = TRect(0, 0, w, h); break;
    default: totalFrames = std::max(w, h) / 2; m_strip = TRect(w / 2, h / 2, w / 2, h / 2); break;
    }
    m_bandRect = (d == tedRight || d == tedLeft) ? TRect(0, 0, 0, h) : TRect(0, 0, w, 0);
}

void TWipeTransition::DrawBand(TTETransitionData &data, TRect &update)
{
    // Old and new pixels under the band mixed through the mask: a set mask
    // pixel shows the new picture, a clear one keeps the old.
    TRect visible;
    if (!IntersectRect(visible, m_bandRect, TRect(0, 0, data.Width, data.Height)) || !data.WorkBitmap || !data.OldBitmap)
        return;
    TBitmap &work = *data.WorkBitmap;
    const TBitmap &oldImage = *data.OldBitmap, &newImage = *data.NewBitmap;
    // Pixels are copied as raw bytes, so all three bitmaps must have the same bytes per pixel;
    // otherwise the band is skipped for this frame.
    const int bytes = std::max(1, PixelFormats::BitsPerPixel(work.PixelFormat()) / 8);
    if (PixelFormats::BitsPerPixel(oldImage.PixelFormat()) / 8 != bytes
        || PixelFormats::BitsPerPixel(newImage.PixelFormat()) / 8 != bytes)
        return;
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        uint8_t *dst = work.ScanLine(y);
        const uint8_t *o = oldImage.ScanLine(y);
        const uint8_t *n = newImage.ScanLine(y);
        const int my = y - m_bandRect.Top + m_maskOffsetY;
        for (int x = visible.Left; x < visible.Right; ++x) {
            const int mx = x - m_bandRect.Left + m_maskOffsetX;
            const bool through = mx >= 0 && my >= 0 && mx < m_maskWidth && my < m_maskHeight
                && m_mask[size_t(my) * size_t(m_maskWidth) + size_t(mx)];
            std::memcpy(dst + size_t(x) * bytes, (through ? n : o) + size_t(x) * bytes, size_t(bytes));
        }
    }
    // An empty update is replaced by visible first, so the first union gives exactly visible.
    UnionRect(update, update.IsEmpty() ? visible : update, visible);
}

void TWipeTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const int w = data.Width, h = data.Height, b = RunBand(w, h), f = currentFrame, t = totalFrames;
    const TTEEffectDirection d = EffectiveDirection();
    const bool masked = b > 0 && !m_mask.empty();
    const TRect s0 = m_strip;
    std::array<TRect, 4> strips{};
    const TSweep sweep(w, h, t, f);
    switch (d) {
    case tedRight:
        // Only the columns gained this frame: with Right 40 and step 3 the strip becomes 40..43.
        m_strip.Left = s0.Right;
        m_strip.Right += step;
        if (masked) {
            // The band sits one pixel past the strip, and a fresh random row offset each frame
            // shifts its pattern.
            m_bandRect.Left = m_strip.Right + 1;
            m_bandRect.Right = m_bandRect.Left + b;
            m_maskOffsetY = Rng::Random(kJitter);
        }
        break;
    case tedLeft:
        m_strip.Right = s0.Left;
        m_strip.Left -= step;
        if (masked) {
            m_bandRect.Right = m_strip.Left - 1;
            m_bandRect.Left = m_bandRect.Right - b;
            m_maskOffsetY = Rng::Random(kJitter);
        }
        break;
    case tedDown:
        m_strip.Top = s0.Bottom;
        m_strip.Bottom += step;
        if (masked) {
            m_bandRect.Top = m_strip.Bottom + 1;
            m_bandRect.Bottom = m_bandRect.Top + b;
            m_maskOffsetX = Rng::Random(kJitter);
        }
        break;
    case tedUp:
        m_strip.Bottom = s0.Top;
        m_strip.Top -= step;
        if (masked) {
            m_bandRect.Bottom = m_strip.Top - 1;
            m_bandRect.Top = m_bandRect.Bottom - b;
            m_maskOffsetX = Rng::Random(kJitter);
        }
        break;
    case tedDownRight:
    case tedDownLeft:
    case tedUpRight:
    case tedUpLeft:
        // The rectangle from the starting corner grows: the ring around
        // what it covered before.
        m_strip = sweep.Covered(d);
        strips = RingStrips(m_strip, s0);
        break;
    case tedIn:
        m_strip = sweep.Closing();
        // The arguments are reversed here: the previous rectangle is the outer one, since the old
        // picture shrinks inside it.
        strips = RingStrips(s0, m_strip);
        break;
    default:
        m_strip = sweep.Opening();
        strips = RingStrips(m_strip, s0);
        break;
    }
    // The geometry has already advanced, so a missing new picture skips only the drawing and keeps
    // the strip's position.
    if (!data.NewBitmap) return;
    TCanvas &canvas = data.Canvas();
    const TSurface newImage = data.NewBitmap->Surface();
    TRect update;
    auto copy = [&](TRect r) {
        // Clipping drops the parts of a strip still before the edge, such as the negative start of
        // a straight wipe.
        IntersectRect(r, r, TRect(0, 0, w, h));
        if (r.IsEmpty()) return;
        canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), newImage, r.Left, r.Top, SRCCOPY);
        UnionRect(update, update.IsEmpty() ? r : update, r);
    };
    if (masked) {
        DrawBand(data, update);
        // The solid strip with its right and bottom edges.
        copy(TRect(m_strip.Left, m_strip.Top, m_strip.Right + 1, m_strip.Bottom + 1));
    } else if (IsStraight(d)) {
        copy(m_strip);
    } else {
        for (const TRect &strip : strips) copy(strip);
    }
    // If nothing was copied, the update stays empty, which the base flushes as the whole area.
    SetUpdateRect(update);
}
