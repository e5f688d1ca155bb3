// The canvas's state: construction, clipping, saved states, palettes, pixels
// and locking. Shapes, copies and text live in their own files.
#include "platform/graphics/Canvas.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/CanvasParts.h"
#include "platform/graphics/Display.h"

#include <algorithm>

TCanvas::TCanvas(TSurfaceSource source) : m_source(std::move(source)) {}

namespace {
bool Is32Bit(const QImage &i)
{
    return i.format() == QImage::Format_RGB32 || i.format() == QImage::Format_ARGB32 ||
           i.format() == QImage::Format_ARGB32_Premultiplied;
}
}

TCanvas::TCanvas(QImage *image)
{
    if (!image || (!image->isNull() && !Is32Bit(*image)))
        throw EInvalidGraphic(QStringLiteral("A canvas needs a 32-bit image buffer"));
    // The source looks at the image again on each call, so pixels and size follow the image as it
    // is then; an image that has become null or is no longer 32-bit gives an empty surface.
    m_source = [image]() {
        TSurface s;
        if (image->isNull() || !Is32Bit(*image)) return s;
        s.Bits = image->bits();
        s.Stride = image->bytesPerLine();
        s.Width = image->width();
        s.Height = image->height();
        s.Format = pf32bit;
        s.AlphaOr = 0xFF000000u;
        return s;
    };
}

TCanvas::~TCanvas() = default;

int TCanvas::SetStretchBltMode(int mode)
{
    const int old = m_stretchMode;
    // A mode outside BLACKONWHITE..HALFTONE is ignored, but the current mode is still returned.
    if (mode >= BLACKONWHITE && mode <= HALFTONE) m_stretchMode = mode;
    return old;
}

void TCanvas::Changing()
{
    if (OnChanging) OnChanging();
}

void TCanvas::Changed()
{
    if (OnChange) OnChange();
}

// The clip region is kept in device coordinates. Without one the whole surface is visible; with
// one, each of its rectangles is cut to the surface and empty results are dropped, so the list may
// be empty.
std::vector<TRect> TCanvas::DeviceClipRects(const TSurface &s) const
{
    const TRect bounds(0, 0, s.Width, s.Height);
    if (s.IsEmpty()) return {};
    if (!m_hasClip) return {bounds};
    std::vector<TRect> out;
    for (const TRect &r : m_clip.Rects()) {
        TRect c;
        if (IntersectRect(c, r, bounds)) out.push_back(c);
    }
    return out;
}

TRect TCanvas::DeviceRect(const TRect64 &logical, const TSurface &s, int margin) const
{
    // The margin widens the bounds on every side: margin 2 on a 100x50 surface clips to
    // (-2,-2,102,52).
    return ToDevice64(logical).Clip(TRect(-margin, -margin, s.Width + margin, s.Height + margin));
}

TRect TCanvas::ClipRect() const
{
    const TSurface s = Surface();
    TRect b;
    for (const TRect &r : DeviceClipRects(s)) UnionRect(b, b, r);
    // Device rectangles are shifted by the origin back to logical coordinates; an empty union
    // gives an empty rectangle.
    return b.IsEmpty() ? TRect() : b.Offset(m_org.X, m_org.Y);
}

TRegion TCanvas::ClipRegion() const
{
    TRegion r;
    for (const TRect &c : DeviceClipRects(Surface())) r.Union(c);
    r.Offset(m_org.X, m_org.Y);
    return r;
}

void TCanvas::SelectClipRect(const TRect &r)
{
    m_hasClip = true;
    m_clip = TRegion(ToDevice(r));
}

void TCanvas::SelectClipRegion(const TRegion &r)
{
    m_hasClip = true;
    m_clip = r;
    // A logical region is stored in device coordinates by subtracting the origin: with origin
    // (10,5), a rectangle at (10,5) is stored at (0,0).
    m_clip.Offset(-static_cast<long long>(m_org.X), -static_cast<long long>(m_org.Y));
}

void TCanvas::RemoveClip()
{
    m_hasClip = false;
    m_clip.Clear();
}

TRegion &TCanvas::OwnClip()
{
    // Without a clip region everything of the surface is visible.
    if (!m_hasClip) {
        const TSurface s = Surface();
        m_clip = TRegion(TRect(0, 0, s.Width, s.Height));
        m_hasClip = true;
    }
    return m_clip;
}

// Intersecting or excluding needs an explicit region, so OwnClip first turns an unclipped canvas
// into one region covering the surface.
void TCanvas::IntersectClipRect(const TRect &r) { OwnClip().Intersect(ToDevice(r)); }

void TCanvas::ExcludeClipRect(const TRect &r) { OwnClip().Subtract(ToDevice(r)); }

bool TCanvas::DevicePixel(int x, int y, TPoint &d) const
{
    const TPoint64 d64 = ToDevice64(x, y);
    d = TPoint(ClampToInt(d64.X), ClampToInt(d64.Y));
    // False when a device coordinate did not fit in int and was clamped, so callers skip that
    // pixel.
    return d.X == d64.X && d.Y == d64.Y;
}

bool TCanvas::PtVisible(const TPoint &p) const
{
    TPoint d;
    if (!DevicePixel(p.X, p.Y, d)) return false;
    for (const TRect &r : DeviceClipRects(Surface()))
        if (r.Contains(d)) return true;
    return false;
}

int TCanvas::SaveDC()
{
    m_saved.push_back(State{m_pen, m_brush, m_font, m_copyMode, m_stretchMode, m_fillMode, m_brushOrg, m_org,
                            m_penPos, m_hasClip, m_clip, m_palette});
    return static_cast<int>(m_saved.size());
}

bool TCanvas::RestoreDC(int level)
{
    // A negative level counts back from the newest save, a positive one is the 1-based count
    // SaveDC returned. With three saves, -1 restores the third and keeps two; 1 restores the first
    // and keeps none.
    if (m_saved.empty()) return false;
    size_t index;
    if (level < 0) {
        if (static_cast<size_t>(-level) > m_saved.size()) return false;
        index = m_saved.size() - static_cast<size_t>(-level);
    } else {
        if (level == 0 || static_cast<size_t>(level) > m_saved.size()) return false;
        index = static_cast<size_t>(level) - 1;
    }
    // Copied before the resize, which destroys that entry and every later one.
    const State s = m_saved[index];
    m_saved.resize(index);
    m_pen = s.Pen;
    m_brush = s.Brush;
    m_font = s.Font;
    m_copyMode = s.CopyMode;
    m_stretchMode = s.StretchMode;
    m_fillMode = s.FillMode;
    m_brushOrg = s.BrushOrg;
    m_org = s.Org;
    m_penPos = s.PenPos;
    m_hasClip = s.HasClip;
    m_clip = s.Clip;
    m_palette = s.Palette;
    return true;
}

// The second argument is ignored; the previous palette is returned.
TPalette TCanvas::SelectPalette(const TPalette &p, bool)
{
    TPalette old = m_palette;
    m_palette = p;
    return old;
}

int TCanvas::RealizePalette() { return DisplayModel::RealizePalette(m_palette); }

TColor TCanvas::GetPixel(int x, int y) const
{
    const TSurface s = Surface();
    TPoint d;
    // -1 both for a coordinate that overflowed and for a pixel outside every clip rectangle.
    if (!DevicePixel(x, y, d)) return TColor(-1);
    for (const TRect &r : DeviceClipRects(s)) {
        if (!r.Contains(d)) continue;
        const TPixelCodec codec(s);
        // At most 24 bits are kept, so the top byte of a 32-bit pixel never reaches the colour
        // conversion.
        return codec.ToColor(RawPixels::Read(s.Row(d.Y), d.X, s.Bpp()) & RawPixels::Mask(std::min(s.Bpp(), 24)));
    }
    return TColor(-1);
}

void TCanvas::SetPixel(int x, int y, TColor c)
{
    const TSurface s = Surface();
    TPoint d;
    if (!DevicePixel(x, y, d)) return;
    for (const TRect &r : DeviceClipRects(s)) {
        if (!r.Contains(d)) continue;
        // Changing and Changed fire only when a pixel is written; a pixel outside the clip
        // notifies nothing.
        Changing();
        const TPixelCodec codec(s);
        RawPixels::Write(s.Row(d.Y), d.X, s.Bpp(),
                         CanvasParts::Finish(s, codec.ToRaw(c), RawPixels::Mask(s.Bpp())));
        Changed();
        return;
    }
}

void TCanvas::Lock()
{
    // The count changes only while the mutex is held: it is raised after locking and lowered
    // before unlocking.
    m_mutex.lock();
    ++m_lockCount;
}

void TCanvas::Unlock()
{
    --m_lockCount;
    m_mutex.unlock();
}

bool TCanvas::TryLock()
{
    if (!m_mutex.try_lock()) return false;
    ++m_lockCount;
    return true;
}
