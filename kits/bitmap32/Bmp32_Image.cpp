/*
 * This file puts a bitmap picture and its layers on screen through an off-screen buffer. The paint
 * box resizes the buffer lazily and rebuilds it only when it has been marked invalid, then copies
 * it to the window and paints overlays on top. The image control's property setters drop the
 * cached picture area and transform and call Changed, which does nothing between BeginUpdate and
 * EndUpdate. A rebuild refreshes the cache and then runs the run-time paint stages in list order.
 * Mouse events go to the layer collection first and then to the user callbacks. The view shrinks
 * the viewport by two range bars, and ApplyScroll turns the bar positions into custom offsets.
 */
#include "kits/bitmap32/Bmp32_Image.h"

#include "kits/bitmap32/Bmp32_Layers.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QWindow>
#include <algorithm>

namespace {

// This unit name is passed to the assertion in EndUpdate.
const char *const kBmp32ImageUnit = "kits\\bitmap32\\Bmp32_Image";

int RoundInt(double v) { return static_cast<int>(Numbers::Round(v)); }

// a x b / c rounded to the nearest, in 64 bits.
int MulDiv(int64_t a, int64_t b, int64_t c)
{
    // The product is formed in 64 bits, since w × 65536 already overflows 32 bits for w ≥ 32768.
    // Halves round away from zero: 3 × 1 / 2 gives (3 + 1) / 2 = 2, and -3 × 1 / 2 gives (-3 - 1)
    // / 2 = -2.
    const int64_t p = a * b;
    const int64_t half = c / 2;
    return static_cast<int>((p >= 0) == (c >= 0) ? (p + half) / c : (p - half) / c);
}

// TRect's Right and Bottom are exclusive (x + width), unlike QRect::right(), which is x + width -
// 1.
TRect ToTRect(const QRect &r) { return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

}

// --- TPaintStages ---

TPaintStage &TPaintStages::Add()
{
    // The new stage has default fields, so RunTime is true and Stage is 0 until the caller sets
    // them.
    m_items.emplace_back();
    return m_items.back();
}

// --- TCustomPaintBox32 ---

TCustomPaintBox32::TCustomPaintBox32(QWidget *parent) : QWidget(parent)
{
    // The buffer covers the whole viewport on every paint: nothing to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(192, 192);
    // Drawing into the buffer notifies nobody.
    m_buffer.BeginUpdate();
}

TCustomPaintBox32::~TCustomPaintBox32() = default;

void TCustomPaintBox32::Invalidate()
{
    // Nothing is drawn here. The rebuild happens in the next paintEvent.
    m_bufferValid = false;
    update();
}

QRect TCustomPaintBox32::ViewportRect() const { return QRect(0, 0, width(), height()); }

void TCustomPaintBox32::ResizeBuffer()
{
    const QRect viewport = ViewportRect();
    // With a slack of 40 and a buffer 100 wide: a viewport of 150 gives 190, a viewport of 70
    // keeps 100 (it is not below 60), and a viewport of 50 gives 50. A viewport of 0 gives 1, so
    // the buffer never has zero size.
    auto fit = [this](int n, int b) {
        n = std::max(0, n);
        int size = b;
        if (b < n)
            size = n + BufferSlack;
        else if (n < b - BufferSlack)
            size = n;
        return size <= 0 ? 1 : size;
    };
    const int w = fit(viewport.width(), m_buffer.Width()), h = fit(viewport.height(), m_buffer.Height());
    // An unchanged size keeps the buffer's pixels and its valid flag.
    if (w == m_buffer.Width() && h == m_buffer.Height()) return;
    m_buffer.Lock();
    m_buffer.SetSize(w, h);
    m_buffer.Unlock();
    m_bufferValid = false;
}

void TCustomPaintBox32::paintEvent(QPaintEvent *)
{
    // The buffer is resized before the rebuild so that the stages draw into a buffer that matches
    // the viewport.
    ResizeBuffer();
    if (!m_bufferValid) {
        RebuildBuffer();
        m_bufferValid = true;
    }
    QPainter p(this);
    const QRect viewport = ViewportRect();
    m_buffer.Lock();
    // The buffer's pixels as they are, alpha byte ignored, as a block copy
    // to the screen takes them: the kit's drawing leaves that byte as it
    // pleases (0 where the framework's canvas drew).
    const QImage pixels(reinterpret_cast<const uchar *>(m_buffer.Bits()), m_buffer.Width(), m_buffer.Height(),
                        m_buffer.Width() * 4, QImage::Format_RGB32);
    // Source mode copies the pixels without blending. Only the viewport-sized part is drawn, so
    // the slack pixels never show.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(viewport.topLeft(), pixels, QRect(0, 0, viewport.width(), viewport.height()));
    m_buffer.Unlock();
    // Overlays are painted with normal blending over the copied pixels.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintOverlay(p);
}

void TCustomPaintBox32::PaintOverlay(QPainter &painter)
{
    if (OnGDIOverlay) OnGDIOverlay(*this, painter);
}

void TCustomPaintBox32::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ResizeBuffer();
    // The buffer is invalidated even when the slack keeps its size, because what the stages draw
    // depends on the control's size.
    m_bufferValid = false;
}

void TCustomPaintBox32::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken only when the pboAutoFocus bit is set and the widget accepts focus.
    if ((Options & pboAutoFocus) && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// --- TCustomImage32 ---

TCustomImage32::TCustomImage32(QWidget *parent) : TCustomPaintBox32(parent), m_layers(std::make_unique<TLayerCollection>(this))
{
    Options = pboAutoFocus;
    setMouseTracking(true);
    // Layer changes and picture changes rebuild the buffer through Changed. An overlay update only
    // repaints the window and keeps the buffer.
    m_layers->OnChange = [this] { Changed(); };
    m_layers->OnOverlayUpdate = [this] { update(); };
    m_bitmap.OnChange = [this](TThreadPersistent &) { Changed(); };
    // The lambda calls PictureResized when the resize happens, so an override in a derived class
    // runs even though this is set up in the base constructor.
    m_bitmap.OnResize = [this](TThreadPersistent &) { PictureResized(); };
    MakeDefaultStages();
}

TCustomImage32::~TCustomImage32()
{
    // Raising the count makes any Changed that fires while the layers are torn down do nothing.
    // Clearing the bitmap callbacks keeps later bitmap notifications from calling back into this
    // object.
    ++m_updateCount;
    m_bitmap.OnChange = nullptr;
    m_bitmap.OnResize = nullptr;
    m_stages.Clear();
    m_layers.reset();
}

void TCustomImage32::MakeDefaultStages()
{
    m_stages.Clear();
    // Every default stage is flagged for design time. Only clear-background, draw-bitmap and
    // draw-layers are flagged for run time, so RebuildBuffer skips both frames. The layers stage
    // selects layers by LOB_VISIBLE.
    auto add = [this](uint32_t code, bool runTime, uint32_t parameter = 0) {
        TPaintStage &s = m_stages.Add();
        s.DsgnTime = true;
        s.RunTime = runTime;
        s.Stage = code;
        s.Parameter = parameter;
    };
    add(PST_CLEAR_BACKGND, true);
    add(PST_CONTROL_FRAME, false);
    add(PST_DRAW_BITMAP, true);
    add(PST_BITMAP_FRAME, false);
    add(PST_DRAW_LAYERS, true, LOB_VISIBLE);
}

void TCustomImage32::FireInitStages()
{
    if (OnInitStages) OnInitStages(*this);
}

void TCustomImage32::BeginUpdate() { ++m_updateCount; }

void TCustomImage32::EndUpdate()
{
    PV_ASSERT_MSG(m_updateCount > 0, QStringLiteral("Unpaired EndUpdate call"), kBmp32ImageUnit, __LINE__);
    // EndUpdate does not call Changed. Changes made inside the brackets are dropped, not queued,
    // so callers call Changed afterwards, as ApplyScroll does.
    --m_updateCount;
}

void TCustomImage32::Changed()
{
    if (m_updateCount != 0) return;
    Invalidate();
    if (OnChange) OnChange(*this);
}

void TCustomImage32::Invalidate()
{
    // Dropping the cache here makes the next rebuild recompute the picture area and transform.
    InvalidateCache();
    TCustomPaintBox32::Invalidate();
}

void TCustomImage32::SetAlignment(TBitmapAlign v)
{
    if (v == m_alignment) return;
    m_alignment = v;
    InvalidateCache();
    Changed();
}

void TCustomImage32::SetOffsetX(float v)
{
    if (v == m_offsetX) return;
    m_offsetX = v;
    InvalidateCache();
    Changed();
}

void TCustomImage32::SetOffsetY(float v)
{
    if (v == m_offsetY) return;
    m_offsetY = v;
    InvalidateCache();
    Changed();
}

void TCustomImage32::SetScale(float v)
{
    // The value is clamped before the comparison, so setting any value below 0.001 twice is a
    // no-op. ScaleHook runs before Changed so that a view can update its bars first.
    if (v < 0.001f) v = 0.001f;
    if (v == m_scale) return;
    m_scale = v;
    InvalidateCache();
    ScaleHook();
    Changed();
}

void TCustomImage32::SetSizeMode(TScaleMode v)
{
    if (v == m_sizeMode) return;
    m_sizeMode = v;
    InvalidateCache();
    Changed();
}

void TCustomImage32::SetColor(TColor v)
{
    if (v == m_color) return;
    m_color = v;
    // The colour does not affect geometry, so the cache is kept.
    Changed();
}

QSize TCustomImage32::PictureAreaSize() const
{
    if (m_bitmap.Empty() || width() == 0 || height() == 0) return {0, 0};
    const int bw = m_bitmap.Width(), bh = m_bitmap.Height();
    int w = bw, h = bh;
    // For smResize the picture keeps its aspect ratio and fits the control. For example, a 200 ×
    // 100 bitmap in a 300 × 300 control gives kx 1.5 and ky 3, so w = 300 and h = round(1.5 × 100)
    // = 150. The size uses the whole control's width() and height().
    switch (m_sizeMode) {
    case smNormal:
        break;
    case smStretch:
        w = width();
        h = height();
        break;
    case smResize: {
        const float kx = float(width()) / bw, ky = float(height()) / bh;
        if (kx >= ky) {
            w = RoundInt(double(bw) * ky);
            h = height();
        } else {
            w = width();
            h = RoundInt(double(kx) * bh);
        }
        break;
    }
    case smScale:
        w = RoundInt(double(bw) * m_scale);
        h = RoundInt(double(bh) * m_scale);
        break;
    }
    // A size that rounds to zero or below becomes 0.
    if (w < 1) w = 0;
    if (h <= 0) h = 0;
    return {w, h};
}

QRect TCustomImage32::PictureArea() const
{
    if (m_bitmap.Empty()) return {};
    const QSize size = PictureAreaSize();
    QRect r(QPoint(0, 0), size);
    // baTopLeft and baTile keep the origin at (0, 0). baCenter places a 100-wide picture in a
    // 300-wide control at x = 100. baCustom rounds the float offsets.
    if (m_alignment == baCenter)
        r.translate((width() - size.width()) / 2, (height() - size.height()) / 2);
    else if (m_alignment == baCustom)
        r.translate(RoundInt(m_offsetX), RoundInt(m_offsetY));
    return r;
}

void TCustomImage32::UpdateCache()
{
    // The area and transform are recomputed at most once per InvalidateCache.
    if (m_cacheValid) return;
    m_cachedArea = PictureArea();
    m_transform = TPictureTransform();
    // A picture whose scaled size rounds to nothing keeps the unit transform
    // (and draws nothing).
    if (!m_bitmap.Empty() && m_cachedArea.width() > 0 && m_cachedArea.height() > 0) {
        const int w = m_cachedArea.width(), h = m_cachedArea.height();
        const int bw = m_bitmap.Width(), bh = m_bitmap.Height();
        m_transform.ShiftX = m_cachedArea.x();
        m_transform.ShiftY = m_cachedArea.y();
        // For example, a 100-pixel bitmap shown 50 wide gives ScaleX 32768 and RevScaleX 131072.
        m_transform.ScaleX = MulDiv(w, 65536, bw);
        m_transform.ScaleY = MulDiv(h, 65536, bh);
        m_transform.RevScaleX = MulDiv(bw, 65536, w);
        m_transform.RevScaleY = MulDiv(bh, 65536, h);
    }
    m_cacheValid = true;
}

const TPictureTransform &TCustomImage32::Transform()
{
    UpdateCache();
    return m_transform;
}

QPoint TCustomImage32::ScreenToPicture(const QPoint &p)
{
    UpdateCache();
    // 64 bits: at small scales the reverse factor times the distance
    // overflows 32.
    const int64_t x = (int64_t(p.x()) - m_transform.ShiftX) * m_transform.RevScaleX / 65536;
    const int64_t y = (int64_t(p.y()) - m_transform.ShiftY) * m_transform.RevScaleY / 65536;
    return QPoint(int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), int(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

void TCustomImage32::PictureResized()
{
    // AutoSize sizes the control to the bitmap, multiplied by the scale in smScale mode.
    // OnBitmapResize fires whether or not AutoSize is on.
    if (AutoSize && m_bitmap.Width() > 0 && m_bitmap.Height() > 0) {
        int w = m_bitmap.Width(), h = m_bitmap.Height();
        if (m_sizeMode == smScale) {
            w = RoundInt(double(w) * m_scale);
            h = RoundInt(double(h) * m_scale);
        }
        resize(w, h);
    }
    if (OnBitmapResize) OnBitmapResize(*this);
    InvalidateCache();
    Invalidate();
}

void TCustomImage32::RebuildBuffer()
{
    // The cache is refreshed first because the background, bitmap and frame stages read
    // m_cachedArea.
    UpdateCache();
    TBitmap32 &dest = Buffer();
    // Stages run in list order, so later ones draw over earlier ones. Stages not flagged for run
    // time and unknown codes are skipped. The stage index is passed to each handler.
    for (int i = 0; i < m_stages.Count(); ++i) {
        const TPaintStage &stage = m_stages[i];
        if (!stage.RunTime) continue;
        switch (stage.Stage) {
        case PST_CUSTOM:
            ExecCustom(dest, i);
            break;
        case PST_CLEAR_BUFFER:
            ExecClearBuffer(dest, i);
            break;
        case PST_CLEAR_BACKGND:
            ExecClearBackgnd(dest, i);
            break;
        case PST_DRAW_BITMAP:
            ExecDrawBitmap(dest, i);
            break;
        case PST_DRAW_LAYERS:
            ExecDrawLayers(dest, i);
            break;
        case PST_CONTROL_FRAME:
            ExecControlFrame(dest, i);
            break;
        case PST_BITMAP_FRAME:
            ExecBitmapFrame(dest, i);
            break;
        default:
            break;
        }
    }
}

void TCustomImage32::ExecCustom(TBitmap32 &dest, int stageIndex)
{
    if (OnPaintStage) OnPaintStage(*this, dest, stageIndex);
}

void TCustomImage32::ExecClearBuffer(TBitmap32 &dest, int) { dest.ClearWithColor(WinColorToColor32(m_color)); }

void TCustomImage32::ExecClearBackgnd(TBitmap32 &dest, int)
{
    const TColor32 c = WinColorToColor32(m_color);
    // An empty picture, or one that is not drawn opaque, lets the background show through, so the
    // whole buffer is cleared. Otherwise only the bands above, below, left and right of the
    // picture area are filled.
    if (m_bitmap.Empty() || m_bitmap.DrawMode() != dmOpaque) {
        dest.ClearWithColor(c);
        return;
    }
    const TRect r = ToTRect(m_cachedArea);
    const int w = width(), h = height();
    if (r.Left > 0 || r.Right < w || r.Top > 0 || (m_alignment != baTile && r.Bottom < h)) {
        dest.FillRectClipped(0, 0, w, r.Top, c);
        dest.FillRectClipped(0, r.Bottom, w, h, c);
        dest.FillRectClipped(0, r.Top, r.Left, r.Bottom, c);
        dest.FillRectClipped(r.Right, r.Top, w, r.Bottom, c);
    }
}

void TCustomImage32::ExecDrawBitmap(TBitmap32 &dest, int)
{
    // The empty-area check also guarantees cw and ch are above zero for the tiling divisions
    // below.
    if (m_bitmap.Empty() || m_cachedArea.isEmpty()) return;
    m_bitmap.Lock();
    const TRect source = m_bitmap.GetBoundsRect();
    auto draw = [&](const TRect &cell) {
        StretchTransfer(&dest, cell, dest.GetBoundsRect(), &m_bitmap, source, m_bitmap.StretchFilter(), m_bitmap.DrawMode(),
                        m_bitmap.OnPixelCombine);
    };
    if (m_alignment == baTile) {
        const int cw = m_cachedArea.width(), ch = m_cachedArea.height();
        // Tiles start at (0, 0), not at the picture area's position. With a buffer 190 wide and cw
        // 50, columns 0 to 3 cover 0 to 200, and the buffer bounds passed as the clip rectangle
        // cut off the last tile.
        for (int row = 0; row <= dest.Height() / ch; ++row)
            for (int col = 0; col <= dest.Width() / cw; ++col) draw(TRect(col * cw, row * ch, (col + 1) * cw, (row + 1) * ch));
    } else {
        draw(ToTRect(m_cachedArea));
    }
    m_bitmap.Unlock();
}

void TCustomImage32::ExecDrawLayers(TBitmap32 &dest, int stageIndex)
{
    // A layer draws when its options share any bit with the stage's Parameter. Layers are visited
    // in collection order, so later ones land on top.
    const uint32_t mask = m_stages[stageIndex].Parameter;
    for (int i = 0; i < m_layers->Count(); ++i) {
        TCustomLayer *layer = m_layers->Items(i);
        if (layer->Options() & mask) layer->PaintTo(dest);
    }
}

void TCustomImage32::ExecControlFrame(TBitmap32 &dest, int) { dest.FrameRectClipped(0, 0, width(), height(), clBlack32); }

void TCustomImage32::ExecBitmapFrame(TBitmap32 &dest, int)
{
    const TRect r = ToTRect(m_cachedArea);
    dest.FrameRectClipped(r.Left, r.Top, r.Right, r.Bottom, clBlack32);
}

void TCustomImage32::PaintOverlay(QPainter &painter)
{
    // Layers with LOB_GDI_OVERLAY paint straight onto the window after the buffer copy, and
    // OnGDIOverlay paints last.
    for (int i = 0; i < m_layers->Count(); ++i) {
        TCustomLayer *layer = m_layers->Items(i);
        if (layer->Options() & LOB_GDI_OVERLAY) layer->PaintOverlay(painter);
    }
    TCustomPaintBox32::PaintOverlay(painter);
}

void TCustomImage32::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first for auto focus. The layer collection returns the layer it
    // reports for the press, or null, and that is passed to OnMouseDown. Coordinates are in
    // control pixels.
    TCustomPaintBox32::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    TCustomLayer *layer = nullptr;
    // The mouse stays with this control while a button is held (Qt's
    // implicit grab), which is the capture a layer drag needs.
    if (m_layers->MouseEvents) layer = m_layers->MouseDown(event->button(), event->modifiers(), at.x(), at.y());
    if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers(), at.x(), at.y(), layer);
}

void TCustomImage32::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    TCustomLayer *layer = nullptr;
    if (m_layers->MouseEvents) layer = m_layers->MouseMove(event->modifiers(), at.x(), at.y());
    if (OnMouseMove) OnMouseMove(*this, event->modifiers(), at.x(), at.y(), layer);
}

void TCustomImage32::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    TCustomLayer *layer = nullptr;
    if (m_layers->MouseEvents) layer = m_layers->MouseUp(event->button(), event->modifiers(), at.x(), at.y());
    if (OnMouseUp) OnMouseUp(*this, event->button(), event->modifiers(), at.x(), at.y(), layer);
}

void TCustomImage32::enterEvent(QEnterEvent *event)
{
    TCustomPaintBox32::enterEvent(event);
    if (OnMouseEnter) OnMouseEnter(*this);
}

void TCustomImage32::leaveEvent(QEvent *event)
{
    TCustomPaintBox32::leaveEvent(event);
    // The control cursor is restored only when no layer holds the mouse.
    if (m_layers->MouseEvents && !m_layers->MouseOwner()) m_layers->SetScreenCursor(ControlCursor);
    if (OnMouseLeave) OnMouseLeave(*this);
}

void TCustomImage32::resizeEvent(QResizeEvent *event)
{
    // The cache is dropped because centring, stretching and fitting depend on the control size.
    InvalidateCache();
    TCustomPaintBox32::resizeEvent(event);
}

void TCustomImage32::showEvent(QShowEvent *event)
{
    TCustomPaintBox32::showEvent(event);
    // Loaded runs only on the first show, and later shows return here.
    if (m_loaded) return;
    m_loaded = true;
    Loaded();
}

// --- TIVScrollProperties ---

TIVScrollProperties::TIVScrollProperties(TCustomImgView32 &view)
    : TArrowBarAccess(&view.HorzBar(), &view.VertBar()), m_view(view)
{
}

// Only the horizontal bar is read. SetIncrement writes both bars, so the two agree.
int TIVScrollProperties::Increment() const { return m_view.HorzBar().Increment(); }

void TIVScrollProperties::SetIncrement(int v)
{
    m_view.HorzBar().SetIncrement(v);
    m_view.VertBar().SetIncrement(v);
}

int TIVScrollProperties::Size() const { return m_view.BarSize(); }
void TIVScrollProperties::SetSize(int v) { m_view.SetBarSize(v); }

// --- TCustomImgView32 ---

TCustomImgView32::TCustomImgView32(QWidget *parent)
    : TCustomImage32(parent), m_horzBar(new TCustomRangeBar(this)), m_vertBar(new TCustomRangeBar(this)), m_scrollBars(*this)
{
    m_vertBar->SetKind(sbVertical);
    for (TCustomRangeBar *bar : {m_horzBar, m_vertBar}) {
        bar->SetBorderStyle(bsNone);
        bar->SetKeepCentre(true);
        bar->OnUserChange = [this](TArrowBar &b) { BarUserChange(b); };
    }
    // smScale with baCustom lets ApplyScroll drive the picture's position through the offsets.
    SetSizeMode(smScale);
    SetAlignment(baCustom);
    PlaceBars();
}

TCustomImgView32::~TCustomImgView32()
{
    // Detaching the callbacks stops bar changes during teardown from reaching BarUserChange.
    m_horzBar->OnUserChange = nullptr;
    m_vertBar->OnUserChange = nullptr;
}

int TCustomImgView32::ActualBarSize() const
{
    // A bar size of 0 or below uses the style's scroll-bar extent.
    return m_barSize > 0 ? m_barSize : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QRect TCustomImgView32::ViewportRect() const
{
    const int s = ActualBarSize();
    // The bars take a strip of the bar size along the right and bottom edges, and each side is
    // clamped at 0.
    return QRect(0, 0, std::max(0, width() - s), std::max(0, height() - s));
}

QRect TCustomImgView32::SizeGripRect() const
{
    const QRect v = ViewportRect();
    // The grip is the square left at the bottom-right where the two bar strips meet.
    return QRect(v.width(), v.height(), width() - v.width(), height() - v.height());
}

bool TCustomImgView32::SizeGripVisible() const
{
    switch (m_sizeGrip) {
    case sgAlways:
        return true;
    case sgNone:
        return false;
    case sgAuto:
        break;
    }
    // The grip belongs where the view's corner is its window's corner.
    const QWidget *w = window();
    // In sgAuto mode the grip shows only when the view is not itself the window and its
    // bottom-right corner maps to the window's bottom-right corner.
    return w != this && mapTo(w, QPoint(width(), height())) == QPoint(w->width(), w->height());
}

void TCustomImgView32::PlaceBars()
{
    const QRect v = ViewportRect();
    m_horzBar->setGeometry(v.left(), v.height(), v.width(), height() - v.height());
    m_vertBar->setGeometry(v.width(), v.top(), width() - v.width(), v.height());
    // A hidden widget gets its resize event only when shown: the spans
    // follow now.
    m_horzBar->BarResized();
    m_vertBar->BarResized();
}

void TCustomImgView32::SetBarSize(int v)
{
    if (v == m_barSize) return;
    // The order matters: the bars are placed, then the cache is dropped, the ranges follow the
    // picture size, the offsets follow the bar positions, and finally the buffer is rebuilt.
    m_barSize = v;
    PlaceBars();
    InvalidateCache();
    UpdateBarRanges();
    ApplyScroll();
    Invalidate();
}

void TCustomImgView32::SetSizeGrip(TSizeGripStyle v)
{
    if (v == m_sizeGrip) return;
    m_sizeGrip = v;
    update(SizeGripRect());
}

void TCustomImgView32::SetCentered(bool v)
{
    if (v == m_centered) return;
    m_centered = v;
    m_horzBar->SetKeepCentre(v);
    m_vertBar->SetKeepCentre(v);
    UpdateBarRanges();
    ApplyScroll();
    if (v)
        CentreOn(Bitmap().Width() / 2, Bitmap().Height() / 2);
    else
        CentreOn(0, 0);
}

void TCustomImgView32::UpdateBarRanges()
{
    const QSize size = PictureAreaSize();
    // The totals are the picture's size in control pixels, so the bar positions are screen pixels.
    m_horzBar->SetTotal(size.width());
    m_vertBar->SetTotal(size.height());
}

void TCustomImgView32::ApplyScroll()
{
    const QSize size = PictureAreaSize();
    const QRect v = ViewportRect();
    // Inside the brackets the setters' Changed calls are dropped, and one Changed at the end
    // rebuilds the buffer. When centred, a picture narrower than the viewport is centred: a
    // viewport 400 wide and a picture 100 wide give offset 150. Otherwise the offset is minus the
    // bar position.
    BeginUpdate();
    if (m_centered) {
        SetOffsetX(size.width() < v.width() ? (v.width() - size.width()) / 2.0f : -m_horzBar->Position());
        SetOffsetY(size.height() < v.height() ? (v.height() - size.height()) / 2.0f : -m_vertBar->Position());
    } else {
        SetOffsetX(-m_horzBar->Position());
        SetOffsetY(-m_vertBar->Position());
    }
    InvalidateCache();
    EndUpdate();
    Changed();
}

void TCustomImgView32::CentreOn(float x, float y)
{
    const QRect v = ViewportRect();
    // The flag makes BarUserChange ignore callbacks raised by SetPosition, so ApplyScroll runs
    // once at the end. For example, x = 50 at scale 2 in a viewport 300 wide asks for position 100
    // - 150 = -50.
    m_centring = true;
    PlaceBars();
    m_horzBar->SetPosition(x * Scale() - v.width() / 2.0f);
    m_vertBar->SetPosition(y * Scale() - v.height() / 2.0f);
    m_centring = false;
    ApplyScroll();
}

void TCustomImgView32::FireScroll()
{
    if (OnScroll) OnScroll(*this);
}

void TCustomImgView32::BarUserChange(TArrowBar &bar)
{
    // A user move repaints the bar, recomputes the offsets, fires OnScroll and repaints the view.
    if (m_centring) return;
    bar.update();
    ApplyScroll();
    FireScroll();
    update();
}

void TCustomImgView32::ScaleHook()
{
    // SetScale calls this before its own Changed, so the bar ranges already match the new scale.
    InvalidateCache();
    UpdateBarRanges();
    ApplyScroll();
    Invalidate();
}

void TCustomImgView32::PictureResized()
{
    // The base handles AutoSize and OnBitmapResize first. The ranges then follow the new size, and
    // the view either centres on the picture's middle or scrolls back to its origin.
    TCustomImage32::PictureResized();
    UpdateBarRanges();
    if (m_centered) {
        CentreOn(Bitmap().Width() / 2, Bitmap().Height() / 2);
    } else {
        m_horzBar->SetPosition(0);
        m_vertBar->SetPosition(0);
        ApplyScroll();
    }
}

void TCustomImgView32::Loaded()
{
    // The bars are placed again now that the widget is shown. The base call, which fires
    // OnInitStages, comes last.
    PlaceBars();
    Invalidate();
    UpdateBarRanges();
    if (m_centered) CentreOn(Bitmap().Width() / 2, Bitmap().Height() / 2);
    TCustomImage32::Loaded();
}

void TCustomImgView32::resizeEvent(QResizeEvent *event)
{
    // The bar layout and picture geometry are updated first. The base handler then drops the cache
    // again and resizes the buffer.
    PlaceBars();
    update(SizeGripRect());
    InvalidateCache();
    UpdateBarRanges();
    ApplyScroll();
    Invalidate();
    TCustomImage32::resizeEvent(event);
}

void TCustomImgView32::paintEvent(QPaintEvent *event)
{
    TCustomImage32::paintEvent(event);
    QPainter p(this);
    const QRect grip = SizeGripRect();
    const TColor face = Colors::ColorToRGB(clBtnFace);
    // The corner is filled with the button-face colour on every paint, and the style draws the
    // grip over it only when it is visible.
    p.fillRect(grip, QColor(Colors::GetRValue(face), Colors::GetGValue(face), Colors::GetBValue(face)));
    if (!SizeGripVisible()) return;
    QStyleOptionSizeGrip o;
    o.initFrom(this);
    o.rect = grip;
    o.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &o, &p, this);
}

void TCustomImgView32::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The window() != this check matters for sgAlways, which can be true on a top-level view. The
    // press starts a window-manager resize and never reaches the layers.
    if (event->button() == Qt::LeftButton && SizeGripVisible() && SizeGripRect().contains(at) && window() != this) {
        // The window manager sizes the window from its bottom-right corner.
        if (QWindow *w = window()->windowHandle()) w->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        return;
    }
    TCustomImage32::mousePressEvent(event);
}

void TCustomImgView32::mouseMoveEvent(QMouseEvent *event)
{
    // Over the grip the diagonal cursor is shown and the layers do not see the move.
    if (SizeGripVisible() && SizeGripRect().contains(event->position().toPoint())) {
        setCursor(Qt::SizeFDiagCursor);
        return;
    }
    TCustomImage32::mouseMoveEvent(event);
}
