#include "kits/transitions/tkWipe.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelFormat.h"

#include <cstring>

namespace {

bool IsStraight(TTEEffectDirection d) { return d == tedRight || d == tedLeft || d == tedDown || d == tedUp; }

int Scaled(int size, int total, int frame) { return int(Numbers::Round(double(size) / total * frame)); }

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
    if (const auto *wipe = qobject_cast<const TWipeTransition *>(&source)) m_bandWidth = wipe->BandWidth();
}

void TWipeTransition::BuildMask(int width, int height, int band, TTEEffectDirection d)
{
    Rng::SetSeed(1642000);
    m_maskWidth = width;
    m_maskHeight = height;
    m_mask.assign(size_t(width) * size_t(height), 0);
    const bool columns = d == tedRight || d == tedLeft;
    const int lineLength = columns ? height : width;
    for (int c = 0; c < band; ++c) {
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
        if (m_mask.empty() || mw != m_maskWidth || mh != m_maskHeight || d != m_maskDirection) BuildMask(mw, mh, b, d);
        if (data.OldBitmap) data.Canvas().BitBlt(0, 0, w, h, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
    } else {
        m_mask.clear();
        m_maskWidth = m_maskHeight = 0;
    }
    switch (d) {
    case tedRight: totalFrames = b + w; m_strip = TRect(0, 0, -b, h); break;
    case tedLeft: totalFrames = b + w; m_strip = TRect(w + b, 0, w, h); break;
    case tedDown: totalFrames = b + h; m_strip = TRect(0, 0, w, -b); break;
    case tedUp: totalFrames = b + h; m_strip = TRect(0, h + b, w, h); break;
    case tedDownRight: totalFrames = w + h; m_strip = TRect(0, 0, 0, 0); break;
    case tedDownLeft: totalFrames = std::max(w, h); m_strip = TRect(w, 0, w, 0); break;
    case tedUpRight: totalFrames = std::max(w, h); m_strip = TRect(0, h, 0, h); break;
    case tedUpLeft: totalFrames = std::max(w, h); m_strip = TRect(w, h, w, h); break;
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
    UnionRect(update, update.IsEmpty() ? visible : update, visible);
}

void TWipeTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const int w = data.Width, h = data.Height, b = RunBand(w, h), f = currentFrame, t = totalFrames;
    const TTEEffectDirection d = EffectiveDirection();
    const bool masked = b > 0 && !m_mask.empty();
    const TRect s0 = m_strip;
    TRect strips[4];
    int count = 0;
    const int x = Scaled(w, t, f), y = Scaled(h, t, f), xr = w - x, yr = h - y;
    switch (d) {
    case tedRight:
        m_strip.Left = s0.Right;
        m_strip.Right += step;
        if (masked) {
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
        strips[0] = TRect(0, s0.Bottom, x, y);
        strips[1] = TRect(s0.Right, 0, x, s0.Bottom);
        count = 2;
        m_strip.Right = x;
        m_strip.Bottom = y;
        break;
    case tedDownLeft:
        strips[0] = TRect(xr, s0.Bottom, w, y);
        strips[1] = TRect(xr, 0, s0.Left, s0.Bottom);
        count = 2;
        m_strip.Left = xr;
        m_strip.Bottom = y;
        break;
    case tedUpRight:
        strips[0] = TRect(0, yr, x, s0.Top);
        strips[1] = TRect(s0.Right, s0.Top, x, h);
        count = 2;
        m_strip.Right = x;
        m_strip.Top = yr;
        break;
    case tedUpLeft:
        strips[0] = TRect(xr, yr, w, s0.Top);
        strips[1] = TRect(xr, s0.Top, s0.Left, h);
        count = 2;
        m_strip.Left = xr;
        m_strip.Top = yr;
        break;
    case tedIn: {
        const int l = x / 2, u = y / 2, r = w - l, dd = h - u;
        strips[0] = TRect(s0.Left, s0.Top, s0.Right, u);
        strips[1] = TRect(s0.Left, u, l, dd);
        strips[2] = TRect(r, u, s0.Right, dd);
        strips[3] = TRect(s0.Left, dd, s0.Right, s0.Bottom);
        count = 4;
        m_strip = TRect(l, u, r, dd);
        break;
    }
    default: {
        const int l = (w - x) / 2, u = (h - y) / 2, r = w - l, dd = h - u;
        strips[0] = TRect(l, u, r, s0.Top);
        strips[1] = TRect(l, s0.Top, s0.Left, dd);
        strips[2] = TRect(s0.Right, s0.Top, r, s0.Bottom);
        strips[3] = TRect(l, s0.Bottom, r, dd);
        count = 4;
        m_strip = TRect(l, u, r, dd);
        break;
    }
    }
    if (!data.NewBitmap) return;
    TCanvas &canvas = data.Canvas();
    const TSurface newImage = data.NewBitmap->Surface();
    TRect update;
    auto copy = [&](TRect r) {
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
        for (int i = 0; i < count; ++i) copy(strips[i]);
    }
    SetUpdateRect(update);
}
