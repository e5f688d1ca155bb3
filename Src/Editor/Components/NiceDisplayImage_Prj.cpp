/*
 * Shows one picture in a scroll area by keeping a TNiceDisplayLayout plus a bitmap of only the
 * visible part, rendered at its screen size. Zoom calls and option setters change the layout's
 * inputs and call UpdateView, which runs the layout, pushes its positions into the scroll bars
 * with m_placing set, then renders the source rectangle scaled to the destination size into
 * m_rendered (plus an 8-bit copy on palette displays). paintEvent only copies that bitmap, offset
 * by the scroll bars' live values, so moving a bar repaints without rendering until one of the
 * scroll-end paths recentres the layout. paintEvent shows only background until Activate has set
 * m_activated.
 */
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Pool/quorixGfxConv.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {
const char *const kNiceDisplayImagePrjUnit = "Src\\Editor\\Components\\NiceDisplayImage_Prj";

// The pixels of a 32-bit bitmap as an opaque picture (the alpha bytes of a
// drawn or decoded picture mean nothing on the screen).
QImage OpaqueView(const TBitmap32 &bitmap)
{
    // An empty bitmap gives a null QImage, which paints nothing.
    if (bitmap.Empty()) return {};
    // The QImage wraps the bitmap's memory rather than copying it, so it is only good while the
    // bitmap lives unchanged; paintEvent draws it at once. The stride is computed as qsizetype so
    // a very wide picture does not overflow int.
    return QImage(reinterpret_cast<const uchar *>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  qsizetype(bitmap.Width()) * 4, QImage::Format_RGB32);
}
}

TNiceImageDisplay::TNiceImageDisplay(QWidget *parent) : QAbstractScrollArea(parent)
{
    TqxUtils::TestNormalizeCorners();
    setFrameShape(QFrame::NoFrame);
    // Both bars start hidden; SyncScrollBars turns each on only when the layout says the picture
    // overflows on that axis.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every pixel of the view is painted: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    // Every wheel event restarts this single-shot timer, so it fires 150 ms after the last one.
    m_wheelQuiet = new QTimer(this);
    m_wheelQuiet->setSingleShot(true);
    m_wheelQuiet->setInterval(150);
    connect(m_wheelQuiet, &QTimer::timeout, this, [this] {
        // A bar whose value differs from the position the layout last set was moved by the user.
        const bool h = horizontalScrollBar()->value() != m_layout.HorzPosition;
        const bool v = verticalScrollBar()->value() != m_layout.VertPosition;
        if (h && v) {
            // Both moved: one new view, not two.
            m_layout.CentreX = (viewport()->width() / 2.0 + horizontalScrollBar()->value()) / m_layout.Zoom;
            m_layout.CentreY = (viewport()->height() / 2.0 + verticalScrollBar()->value()) / m_layout.Zoom;
            UpdateView(true);
        } else if (h) {
            HorzScrollEnded();
        } else if (v) {
            VertScrollEnded();
        }
    });
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // The filter sees the mouse release and wheel events on the bars themselves.
        bar->installEventFilter(this);
        const Qt::Orientation o = bar->orientation();
        // A step or page from the keyboard ends at once; one from the mouse
        // when the button comes up (the event filter).
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, o](int action) {
            // Drags (SliderMove) end through the release seen by the event filter, not here.
            if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove) return;
            if (bar->isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
            // Queued because actionTriggered comes before the bar takes its new value; ScrollEnded
            // must read the value after the action.
            QMetaObject::invokeMethod(this, [this, o] { ScrollEnded(o); }, Qt::QueuedConnection);
        });
    }
}

TNiceImageDisplay::~TNiceImageDisplay() = default;

QString TNiceImageDisplay::EmptyImageText()
{
    return QStringLiteral("Error: the image is empty - width is 0 and/or height is 0");
}

QString TNiceImageDisplay::OutOfResourcesText(const QString &systemMessage)
{
    return QStringLiteral("The image is to large for this operation and caused an \"out of resources\" error. "
                          "(System message: ") +
           systemMessage + u')';
}

void TNiceImageDisplay::SetImage(const TBitmap32 &bitmap, bool centre)
{
    auto copy = std::make_unique<TInBitmap>();
    // A zero-sized source leaves the copy empty, and the other overload swaps in the message
    // picture.
    if (bitmap.Width() > 0 && bitmap.Height() > 0) copy->Assign(&bitmap);
    SetImage(std::move(copy), centre);
}

void TNiceImageDisplay::SetImage(std::unique_ptr<TInBitmap> bitmap, bool centre)
{
    PV_ASSERT(!m_tile, kNiceDisplayImagePrjUnit, 0);
    // Clear resets only the layout's outputs; the zoom, fit flags and box survive the new picture.
    m_layout.Clear();
    m_tileOriginal.reset();
    m_rendered.reset();
    m_rendered8.reset();
    m_renderReady = false;
    // A null or empty bitmap is replaced by a message picture, so m_image is never empty after
    // this.
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) m_image = TGfxMachine::MakeMessageBitmap(EmptyImageText());
    else m_image = std::move(bitmap);
    m_layout.ImageWidth = m_image->Width();
    m_layout.ImageHeight = m_image->Height();
    // Centre is in picture pixels: a 640 x 480 picture with centre gives (320, 240).
    m_layout.CentreX = centre ? m_image->Width() / 2.0 : 0.0;
    m_layout.CentreY = centre ? m_image->Height() / 2.0 : 0.0;
    // While hidden only a paint is scheduled; showEvent lays out later because m_renderReady was
    // cleared.
    if (isVisible()) UpdateView(false);
    else viewport()->update();
}

void TNiceImageDisplay::SetBitmap(const TBitmap &bitmap, bool centre)
{
    TInBitmap copy;
    // An empty TBitmap leaves the copy empty, which ends in the message picture.
    if (!bitmap.Empty()) copy.Assign(bitmap);
    SetImage(copy, centre);
}

const TInBitmap *TNiceImageDisplay::GetImage() const { return m_tileOriginal ? m_tileOriginal.get() : m_image.get(); }

std::unique_ptr<TInBitmap> TNiceImageDisplay::TakeImage()
{
    // While tiled, m_tileOriginal holds the untiled picture and m_image only the tiled one; both
    // are released so the display keeps no picture. m_tile keeps its value.
    std::unique_ptr<TInBitmap> taken = m_tileOriginal ? std::move(m_tileOriginal) : std::move(m_image);
    m_image.reset();
    m_tileOriginal.reset();
    m_rendered.reset();
    m_rendered8.reset();
    m_renderReady = false;
    viewport()->update();
    return taken;
}

void TNiceImageDisplay::ZoomIn()
{
    // At a zoom limit the layout's ZoomIn leaves the zoom unchanged, but the view is still laid
    // out and rendered.
    if (m_image) m_layout.ZoomIn();
    UpdateView(true);
}

void TNiceImageDisplay::ZoomOut()
{
    if (m_image) m_layout.ZoomOut();
    UpdateView(true);
}

void TNiceImageDisplay::ZoomNormal()
{
    m_layout.ZoomNormal();
    UpdateView(true);
}

void TNiceImageDisplay::SetShrinkToFit(bool on)
{
    // An unchanged option does nothing; before Activate or while hidden only the flag changes and
    // the next layout uses it.
    if (on == m_layout.ShrinkToFit) return;
    m_layout.ShrinkToFit = on;
    if (isVisible() && m_activated) UpdateView(true);
}

void TNiceImageDisplay::SetEnlargeToFit(bool on)
{
    if (on == m_layout.EnlargeToFit) return;
    m_layout.EnlargeToFit = on;
    if (isVisible() && m_activated) UpdateView(true);
}

void TNiceImageDisplay::SetQualityEnhancement(bool on)
{
    if (on == m_quality) return;
    m_quality = on;
    if (isVisible() && m_activated) UpdateView(true);
}

void TNiceImageDisplay::SetTile(bool on)
{
    if (on == m_tile) return;
    m_tile = on;
    if (on) {
        if (m_image) {
            // The untiled picture is kept aside so tile mode can be undone and retiled at each new
            // size.
            m_tileOriginal = std::make_unique<TInBitmap>();
            m_tileOriginal->Assign(m_image.get());
            Retile();
        }
    } else if (m_tileOriginal) {
        // The tiled bitmap is dropped and the original shown again, centred on its middle.
        m_image = std::move(m_tileOriginal);
        m_layout.ImageWidth = m_image->Width();
        m_layout.ImageHeight = m_image->Height();
        m_layout.CentreX = m_image->Width() / 2.0;
        m_layout.CentreY = m_image->Height() / 2.0;
    }
    if (isVisible() && m_activated) UpdateView(true);
}

void TNiceImageDisplay::SetTileCentered(bool on)
{
    if (on == m_tileCentered) return;
    m_tileCentered = on;
    // The tiling offset depends on this flag, so the tiled bitmap is rebuilt.
    if (m_tile && m_tileOriginal) Retile();
    if (isVisible() && m_activated) UpdateView(true);
}

void TNiceImageDisplay::Retile()
{
    // The tiled bitmap is shown at zoom 1, one picture pixel per screen pixel, so it matches the
    // area it was made for.
    m_layout.ZoomNormal();
    // The area is the display's own: the tiled picture fills the window it
    // is shown in, docked or not. Before the display has a size the picture
    // covers itself once.
    QSize area = size();
    if (area.width() < 1 || area.height() < 1) area = QSize(m_tileOriginal->Width(), m_tileOriginal->Height());
    const int w = m_tileOriginal->Width(), h = m_tileOriginal->Height();
    // Centred offset example: area 800 x 600, tile 300 x 200 gives offX 400 - 150 = 250 and offY
    // 300 - 100 = 200; a tile bigger than the area gets offset 0.
    const int offX = m_tileCentered ? std::max(0, area.width() / 2 - w / 2) : 0;
    const int offY = m_tileCentered ? std::max(0, area.height() / 2 - h / 2) : 0;
    auto tiled = std::make_unique<TInBitmap>();
    tiled->Assign(m_tileOriginal.get());
    GetGfxMachine().TileInBitmap(tiled, offX, offY, w, h, area.width(), area.height());
    m_image = std::move(tiled);
    // The size is read back from the tiled bitmap, not assumed to equal the area.
    m_layout.ImageWidth = m_image->Width();
    m_layout.ImageHeight = m_image->Height();
    m_layout.CentreX = m_image->Width() / 2.0;
    m_layout.CentreY = m_image->Height() / 2.0;
}

void TNiceImageDisplay::StartZoomRect()
{
    // The cursor is saved only on entry, so calling this twice does not save the cross cursor.
    if (!m_rubberBandMode) m_savedCursor = viewport()->cursor();
    m_rubberBandMode = true;
    viewport()->setCursor(Qt::CrossCursor);
}

void TNiceImageDisplay::EndZoomRect()
{
    if (!m_rubberBandMode) return;
    m_rubberBandMode = false;
    m_bandDragging = false;
    viewport()->setCursor(m_savedCursor);
}

void TNiceImageDisplay::Activate()
{
    // isVisible stays false while a parent is hidden; showEvent then lays out once it shows.
    show();
    m_activated = true;
    if (isVisible()) UpdateView(true);
}

void TNiceImageDisplay::RunLayout()
{
    // The box is the whole widget; the layout subtracts ScrollBarExtent itself where a bar is
    // needed.
    m_layout.BoxWidth = width();
    m_layout.BoxHeight = height();
    // The vertical bar's hinted width stands for the thickness of both bars.
    m_layout.ScrollBarExtent = verticalScrollBar()->sizeHint().width();
    m_layout.Clear();
    if (m_layout.ZoomedWidth() < 1 || m_layout.ZoomedHeight() < 1) {
        // A zoom from before a smaller picture arrived: the picture comes
        // back at its own size.
        m_layout.ZoomNormal();
    }
    m_layout.Run();
    SyncScrollBars();
}

void TNiceImageDisplay::SyncScrollBars()
{
    // setValue below calls scrollContentsBy; m_placing keeps that from treating the move as a user
    // scroll.
    m_placing = true;
    const bool fitsH = m_layout.FitsHorizontally(), fitsV = m_layout.FitsVertically();
    setHorizontalScrollBarPolicy(fitsH ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(fitsV ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    const int viewW = m_layout.ViewWidth(), viewH = m_layout.ViewHeight();
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    // Range is the paint surface beyond the view: PaintWidth 3000 and view 800 give 0 to 2200,
    // page step 800, single step 40.
    h->setRange(0, std::max(0, m_layout.PaintWidth - viewW));
    h->setPageStep(std::max(1, viewW));
    h->setSingleStep(std::max(1, viewW / 20));
    v->setRange(0, std::max(0, m_layout.PaintHeight - viewH));
    v->setPageStep(std::max(1, viewH));
    v->setSingleStep(std::max(1, viewH / 20));
    h->setValue(m_layout.HorzPosition);
    v->setValue(m_layout.VertPosition);
    m_placing = false;
}

void TNiceImageDisplay::UpdateView(bool layout)
{
    if (!m_image) return;
    // A display without a size shows nothing: nothing to lay out or render.
    if (width() < 1 || height() < 1) return;
    if (layout) RunLayout();
    // Cleared before Render so a render that gives up leaves the view painted with background
    // only.
    m_renderReady = false;
    m_rendered.reset();
    m_rendered8.reset();
    Render();
    viewport()->update();
}

void TNiceImageDisplay::RenderMessage(const QString &text)
{
    // A message picture is not the destination size, which is how paintEvent knows to put it in
    // the top left corner.
    m_rendered = TGfxMachine::MakeMessageBitmap(text);
    m_rendered8.reset();
    m_renderReady = true;
    m_renderCount++;
}

void TNiceImageDisplay::Render()
{
    const TNiceDisplayLayout &l = m_layout;
    const TRect src(l.SrcLeft, l.SrcTop, l.SrcRight, l.SrcBottom);
    const int w = l.DestRight - l.DestLeft, h = l.DestBottom - l.DestTop;
    // An empty or inverted source or destination leaves m_renderReady false and nothing rendered.
    if (src.Right < src.Left || src.Bottom < src.Top || w <= 0 || h <= 0 || src.Width() <= 0 || src.Height() <= 0)
        return;
    try {
        auto rendered = std::make_unique<TBitmap32>();
        rendered->SetSize(w, h);
        // The cleared bitmap is the black that source pixels outside the picture leave.
        rendered->Clear();
        const TRect whole = m_image->GetBoundsRect();
        // True when the source rectangle lies wholly within the picture's bounds.
        const bool inside = src.Left >= 0 && src.Top >= 0 && src.Right <= whole.Right && src.Bottom <= whole.Bottom;
        if (!m_quality) {
            // The canvas's colour-on-colour stretch; source pixels outside the
            // picture leave the black they fall on.
            TCanvas &canvas = rendered->Canvas();
            canvas.SetStretchBltMode(COLORONCOLOR);
            canvas.StretchBlt(TRect(0, 0, w, h), m_image->Surface(), src, SRCCOPY);
        } else if (inside) {
            StretchTransfer(rendered.get(), TRect(0, 0, w, h), TRect(0, 0, w, h), m_image.get(), src, sfLanczos, dmOpaque);
        } else {
            // The visible part reaches past the picture: it is cut out onto
            // black first, so the filter sees the black edge as it shows.
            TBitmap32 cut;
            cut.SetSize(src.Width(), src.Height());
            cut.Clear();
            // The picture is placed at -src.Left, -src.Top so the source's corner lands at 0,0 of
            // cut: a src.Left of -50 leaves 50 black columns on the left.
            BlockTransfer(&cut, -src.Left, -src.Top, cut.GetBoundsRect(), m_image.get(), whole, dmOpaque);
            StretchTransfer(rendered.get(), TRect(0, 0, w, h), TRect(0, 0, w, h), &cut, cut.GetBoundsRect(), sfLanczos,
                            dmOpaque);
        }
        // On palette displays the 32-bit render is reduced to 8 bits, mapped to m_palette when one
        // was set, else to a palette of its own.
        if (IsPaletteDisplay()) {
            TBitmap full(w, h, pf32bit);
            rendered->AssignTo(full);
            m_rendered8 = m_palette.Count() > 0 ? CompressTo8BitBitmap(full, &m_palette) : BitmapTo8BitBitmap(full);
        }
        m_rendered = std::move(rendered);
        m_renderReady = true;
        m_renderCount++;
    } catch (const std::bad_alloc &) {
        RenderMessage(OutOfResourcesText(QStringLiteral("Not enough memory")));
    } catch (const Exception &e) {
        RenderMessage(OutOfResourcesText(e.Message()));
    }
}

void TNiceImageDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    const QColor background = palette().color(QPalette::Window);
    if (!m_image || !m_activated || !m_renderReady || !m_rendered) {
        p.fillRect(all, background);
        return;
    }
    QRect target;
    // A render matching the destination size is the picture's visible part; anything else is a
    // message picture.
    if (m_rendered->Width() == m_layout.DestRight - m_layout.DestLeft &&
        m_rendered->Height() == m_layout.DestBottom - m_layout.DestTop) {
        // The destination is on the paint surface; the view shows it from
        // the scroll bars' positions (which move ahead of the layout while
        // the user scrolls).
        target = QRect(m_layout.DestLeft - (m_layout.FitsHorizontally() ? 0 : horizontalScrollBar()->value()),
                       m_layout.DestTop - (m_layout.FitsVertically() ? 0 : verticalScrollBar()->value()),
                       m_rendered->Width(), m_rendered->Height());
    } else {
        // A message picture stands in the top left corner.
        target = QRect(0, 0, m_rendered->Width(), m_rendered->Height());
    }
    // The viewport is marked opaque, so the area around the picture must be filled here.
    const QRegion outside = QRegion(all).subtracted(target);
    for (const QRect &r : outside) p.fillRect(r, background);
    // The 8-bit copy is drawn when it exists.
    if (m_rendered8) p.drawImage(target.topLeft(), m_rendered8->ToImage());
    else p.drawImage(target.topLeft(), OpaqueView(*m_rendered));
    if (m_bandDragging) {
        QPoint bottomRight, topLeft;
        // NormalizeCorners takes the two drag corners in any order and fills the top left and
        // bottom right.
        TqxUtils::NormalizeCorners(m_bandStart, m_bandEnd, bottomRight, topLeft);
        // The outline is XOR-drawn over the rendered picture each paint.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(topLeft, bottomRight));
    }
}

void TNiceImageDisplay::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A hidden or not yet activated display lays out later, in showEvent or Activate.
    if (!isVisible() || !m_activated) return;
    // A tiled picture fills the new size.
    if (m_tile && m_tileOriginal && event->size() != event->oldSize()) Retile();
    UpdateView(true);
}

void TNiceImageDisplay::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Sized while hidden (a page of a tab control not shown, a window never
    // shown), the display lays itself out once it shows in that size.
    if (!m_activated || !m_image) return;
    // Lays out again when nothing is rendered yet or the box changed since the last layout.
    if (!m_renderReady || m_layout.BoxWidth != width() || m_layout.BoxHeight != height()) UpdateView(true);
}

void TNiceImageDisplay::InvalidateBand()
{
    QPoint bottomRight, topLeft;
    TqxUtils::NormalizeCorners(m_bandStart, m_bandEnd, bottomRight, topLeft);
    const QRect band(topLeft, bottomRight);
    // Only the outline's four edges are repainted, once before and once after the band's end
    // moves.
    viewport()->update(QRect(band.left(), band.top(), band.width() + 1, 1));
    viewport()->update(QRect(band.left(), band.bottom(), band.width() + 1, 1));
    viewport()->update(QRect(band.left(), band.top(), 1, band.height() + 1));
    viewport()->update(QRect(band.right(), band.top(), 1, band.height() + 1));
}

void TNiceImageDisplay::mousePressEvent(QMouseEvent *event)
{
    if (m_rubberBandMode) {
        if (event->button() != Qt::LeftButton) return;
        // The band is kept in viewport co-ordinates; the release converts it.
        m_bandStart = m_bandEnd = event->position().toPoint();
        m_bandDragging = true;
        return;
    }
    // Remembers a left press so the release can tell a click.
    m_pressed = event->button() == Qt::LeftButton;
    if (OnMouseDown) OnMouseDown(event);
}

void TNiceImageDisplay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_rubberBandMode || !m_bandDragging) return;
    InvalidateBand();
    m_bandEnd = event->position().toPoint();
    InvalidateBand();
}

void TNiceImageDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_rubberBandMode) {
        if (!m_bandDragging || event->button() != Qt::LeftButton) return;
        // Erases the last outline before the band is dropped.
        InvalidateBand();
        m_bandDragging = false;
        m_bandEnd = event->position().toPoint();
        QPoint bottomRight, topLeft;
        TqxUtils::NormalizeCorners(m_bandStart, m_bandEnd, bottomRight, topLeft);
        // Back to paint-surface co-ordinates.
        const QPoint offset(m_layout.FitsHorizontally() ? 0 : horizontalScrollBar()->value(),
                            m_layout.FitsVertically() ? 0 : verticalScrollBar()->value());
        // ZoomToBand returns false for a band with no width or height; rubber-band mode stays on
        // either way.
        if (m_image && m_layout.ZoomToBand(topLeft + offset, bottomRight + offset)) {
            UpdateView(true);
            if (OnZoomRectDone) OnZoomRectDone();
        } else if (OnZoomRectEmpty) {
            OnZoomRectEmpty();
        }
        return;
    }
    // A click is a left press and a left release that ends inside the viewport.
    const bool click = m_pressed && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && OnClick) OnClick();
}

void TNiceImageDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_rubberBandMode) return;
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void TNiceImageDisplay::wheelEvent(QWheelEvent *event)
{
    // The base class moves the bars; the render waits for the timer.
    QAbstractScrollArea::wheelEvent(event);
    m_wheelQuiet->start();
}

bool TNiceImageDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalScrollBar() || watched == verticalScrollBar()) {
        auto *bar = static_cast<QScrollBar *>(watched);
        if (event->type() == QEvent::MouseButtonRelease) {
            const Qt::Orientation o = bar->orientation();
            // Queued so the bar has applied the release before ScrollEnded reads its value.
            QMetaObject::invokeMethod(this, [this, o] { ScrollEnded(o); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Wheel) {
            m_wheelQuiet->start();
        }
    }
    // The base filter's result is returned, so the bars still get every event.
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TNiceImageDisplay::scrollContentsBy(int, int)
{
    // A user scroll only repaints the rendered part at the bars' new offset; rendering again waits
    // for the scroll to end.
    if (!m_placing) viewport()->update();
}

void TNiceImageDisplay::ScrollEnded(Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) HorzScrollEnded();
    else VertScrollEnded();
}

void TNiceImageDisplay::HorzScrollEnded()
{
    // A picture that fits on this axis has no bar position to centre on.
    if (!m_image || m_layout.FitsHorizontally()) return;
    m_layout.CentreX = (viewport()->width() / 2.0 + horizontalScrollBar()->value()) / m_layout.Zoom;
    UpdateView(true);
}

void TNiceImageDisplay::VertScrollEnded()
{
    if (!m_image || m_layout.FitsVertically()) return;
    m_layout.CentreY = (viewport()->height() / 2.0 + verticalScrollBar()->value()) / m_layout.Zoom;
    UpdateView(true);
}
