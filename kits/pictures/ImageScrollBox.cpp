/*
 * Shows the held picture, m_picture, through a displayed copy, m_displayed, that is scaled by the
 * zoom. The inner TScrollBoxImage widget buffers that copy and paints it inside the viewport,
 * moved by the scroll bar values. Loads, zoom and centring changes, resizes and animation ticks
 * all end in UpdateImage, which recomputes the zoom, rescales and shows the result; m_updating
 * keeps it from re-entering itself. Mouse events on the inner image go through ImageMouse to the
 * current handler and then to the owner's callbacks. Exceptions that would reach Qt's event loop
 * are shown instead.
 */
#include "kits/pictures/ImageScrollBox.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/RubberbandMouseHandler.h"
#include "kits/pictures/WaitCursor.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/WidgetBuffer.h"
#include "platform/ui/Application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

// The inner image: the shown picture at its size, and what the mouse handler
// draws over it.
class TScrollBoxImage : public QWidget {
public:
    explicit TScrollBoxImage(TImageScrollBox &box, QWidget *parent) : QWidget(parent), m_box(box)
    {
        // Each paint event fills its whole rectangle from the buffer, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // With tracking on, moves arrive even when no button is pressed.
        setMouseTracking(true);
        // Stays hidden until UpdateImage shows a non-empty picture.
        hide();
    }

    // Takes the shown picture into the buffer that paint events present.
    void Render(const TDibGraphic &shown)
    {
        // The buffer always takes the picture's size; an empty picture only sizes it.
        m_buffer.SetSize(shown.Width(), shown.Height());
        if (!shown.Empty()) shown.Draw(m_buffer.Canvas(), TRect(0, 0, shown.Width(), shown.Height()));
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        const QRect r = e->rect();
        // QRect's right() and bottom() are inclusive, so one is added to get TRect's exclusive
        // edges. A 10-wide rectangle from x 0 has right() 9 and becomes TRect right 10.
        m_buffer.Present(this, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        // Whatever the handler paints goes over the presented picture.
        if (TMouseHandler *h = m_box.MouseHandler()) {
            QPainter painter(this);
            h->Paint(painter);
        }
    }
    // Kinds 0, 1 and 2 are the press, move and release cases that ImageMouse dispatches on.
    void mousePressEvent(QMouseEvent *e) override { Pass(0, e); }
    void mouseMoveEvent(QMouseEvent *e) override { Pass(1, e); }
    void mouseReleaseEvent(QMouseEvent *e) override { Pass(2, e); }

private:
    // What the handler and the owner's events raise ends here, not in Qt's loop.
    void Pass(int kind, const QMouseEvent *e)
    {
        // The position is in the inner widget's coordinates, which are pixels of the shown, scaled
        // picture.
        const QPoint p = e->position().toPoint();
        try {
            m_box.ImageMouse(kind, TImageMouse{e->button(), e->buttons(), e->modifiers(), p.x(), p.y()});
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
    }

    TImageScrollBox &m_box;
    TWidgetBuffer m_buffer;
};

// m_picture starts as an empty picture rather than null.
TImageScrollBox::TImageScrollBox(QWidget *parent) : QAbstractScrollArea(parent), m_picture(std::make_unique<TDibGraphic>())
{
    setFrameShape(QFrame::NoFrame);
    resize(100, 100);
    HideScrollBars();
    // The inner image is parented to the viewport, so Qt deletes it with the box; m_image only
    // points at it.
    m_image = new TScrollBoxImage(*this, viewport());
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        try {
            AnimationTick();
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
    });
    // m_mouseMode starts at −1, so this call is not skipped as unchanged, and the pan handler is
    // created.
    SetMouseMode(0);
}

TImageScrollBox::~TImageScrollBox()
{
    // Stopped first so that no tick runs during teardown.
    m_timer.stop();
    // The handler draws on and hooks into the shown picture: it goes first.
    m_handler.reset();
}

QWidget *TImageScrollBox::Image() const { return m_image; }

void TImageScrollBox::SetFileName(const QString &name)
{
    if (name.isEmpty()) {
        m_picture->FreeImage();
        m_fileName.clear();
        UpdateImage(true);
        return;
    }
    // The name is stored only after the load returned; a throw keeps the old name.
    LoadFromFile(name, 1);
    m_fileName = name;
}

void TImageScrollBox::SetAntiAliased(bool on)
{
    if (on == m_antiAliased) return;
    m_antiAliased = on;
    // Only black-and-white pictures have an anti-aliased copy, so no other format needs a redraw.
    if (!m_picture->Empty() && m_picture->ImageFormat() == ifBlackWhite) UpdateImage(false);
}

void TImageScrollBox::SetZoomMode(TZoomMode mode)
{
    m_zoomMode = mode;
    UpdateImage(false);
}

void TImageScrollBox::SetZoomPercent(float percent)
{
    if (m_picture->Empty() || percent <= 0.1f) return;
    m_zoomPercent = percent;
    m_zoomMode = zmPercent;
    // The handler's state refers to the old scale, so it is reset before the redraw.
    if (m_handler) m_handler->Reset();
    UpdateImage(false);
}

void TImageScrollBox::SetCentered(bool on)
{
    if (on == m_centered) return;
    m_centered = on;
    UpdateImage(false);
}

void TImageScrollBox::LoadFromFile(const QString &fileName, int image)
{
    // The stream is opened before the animation pauses, so a file that fails to open leaves the
    // animation running.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    // The previous flag is restored on both paths. If it was on, SetAnimate restarts the timer
    // with the picture's frame delay: the new picture's after a load, the old one's after a throw.
    const bool animating = m_animate;
    SetAnimate(false);
    try {
        LoadFromStream(stream, fileName, image);
    } catch (...) {
        SetAnimate(animating);
        throw;
    }
    SetAnimate(animating);
}

void TImageScrollBox::LoadFromStream(TStream &stream, const QString &fileName, int image)
{
    std::unique_ptr<TDibGraphic> loaded;
    // With no kit class for the name, the framework picture loads the file itself by name and the
    // stream is not read.
    if (GetGraphicClass(fileName)) {
        loaded = CreateGraphic(fileName);
        if (image != 0) loaded->SetImageIndex(image);
        else loaded->SetLoadAllImages(true);
        loaded->LoadFromStream(stream);
    } else {
        TPicture picture;
        picture.LoadFromFile(fileName);
        loaded = std::make_unique<TDibGraphic>();
        // A framework picture with no graphic leaves an empty picture.
        if (picture.Graphic()) loaded->Assign(*picture.Graphic());
    }
    // The new picture is built in loaded and moved in only here, after the load returned.
    m_picture = std::move(loaded);
    UpdateImage(true);
}

void TImageScrollBox::SaveToFile(const QString &fileName)
{
    const QString suffix = Paths::Suffix(fileName);
    // "a.jpg" gives ".jpg"; a name with no suffix gives an empty string.
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    // The picture is written whole before the file is replaced, so a refused
    // format or a failed write leaves the old file as it was.
    TMemoryStream bytes;
    SaveToStream(bytes, extension);
    AtomicFile::Write(fileName, bytes.Data(), TNameOwner::User);
    // Remembered only after the write succeeded.
    m_fileName = fileName;
}

void TImageScrollBox::SaveToStream(TStream &stream, const QString &extension)
{
    // The output object is made before the wait cursor appears, so a refused extension throws
    // without showing it.
    std::unique_ptr<TDibGraphic> out = CreateGraphic(extension);
    // EndWait runs on both paths, so a failed save does not leave the wait cursor showing.
    KitHelpers::BeginWait();
    try {
        out->Assign(*m_picture);
        // The samples keep the gamma they were read with: a PNG saved again
        // says what its samples are, so it reads back as it was.
        const auto *loadedPng = dynamic_cast<const TPngGraphic *>(m_picture.get());
        if (auto *png = dynamic_cast<TPngGraphic *>(out.get()); png && loadedPng) png->Gamma = loadedPng->Gamma;
        // The hook runs after the picture was copied into out, so the options it sets apply to
        // what is written.
        if (OnBeforeSave) OnBeforeSave(*this, *out);
        out->SaveToStream(stream);
    } catch (...) {
        KitHelpers::EndWait();
        throw;
    }
    KitHelpers::EndWait();
}

void TImageScrollBox::SetMouseMode(int mode)
{
    if (mode == m_mouseMode) return;
    // The old handler is destroyed before the new one is made.
    m_handler.reset();
    m_mouseMode = mode;
    switch (mode) {
    case 0: m_handler = std::make_unique<TDragMouseHandler>(*this); break;
    case 1: m_handler = std::make_unique<TQuickSelectMouseHandler>(*this); break;
    case 2: m_handler = std::make_unique<TRubberbandMouseHandler>(*this); break;
    // Other modes leave no handler, and any cursor a handler set on the image is cleared.
    default: m_image->unsetCursor(); break;
    }
    // Repaints so that the old handler's marks disappear.
    m_image->update();
}

void TImageScrollBox::SetCurrentImage(int n)
{
    m_picture->SetCurrentFrame(n);
    UpdateImage(true);
}

void TImageScrollBox::SetAnimate(bool on)
{
    m_animate = on;
    if (on && ImageCount() > 1) {
        int w = 0, h = 0;
        // Frames are numbered from 1 to ImageCount.
        for (int n = 1; n <= ImageCount(); ++n) {
            w = std::max(w, m_picture->Frames(n).Width());
            h = std::max(h, m_picture->Frames(n).Height());
        }
        // The inner image grows to the largest frame so that no frame is cut; it never shrinks
        // here.
        m_image->resize(std::max(w, m_image->width()), std::max(h, m_image->height()));
        m_timer.start(m_picture->FrameDelay());
    } else {
        m_timer.stop();
    }
}

void TImageScrollBox::AnimationTick()
{
    // A picture with fewer than two frames leaves the timer running but changes nothing.
    if (ImageCount() < 2) return;
    // The timer stops while the frame changes and restarts on both paths, even when the change
    // throws.
    m_timer.stop();
    // Wraps after the last frame and recovers from an out-of-range current frame. With 3 images,
    // current 3 gives 1, current 2 gives 3 and current 0 gives 1.
    const int next = CurrentImage() >= ImageCount() || CurrentImage() < 1 ? 1 : CurrentImage() + 1;
    try {
        SetCurrentImage(next);
    } catch (...) {
        m_timer.start(m_picture->FrameDelay());
        throw;
    }
    m_timer.start(m_picture->FrameDelay());
}

QPoint TImageScrollBox::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TImageScrollBox::ScrollTo(int h, int v)
{
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

bool TImageScrollBox::ScrollBarsShown() const
{
    // Shown means forced on: ShowScaled sets each bar either always on or always off.
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void TImageScrollBox::HideScrollBars()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// UpdateImage calls this only for a non-empty picture.
void TImageScrollBox::CalcZoom()
{
    const float w = float(m_picture->Width());
    const float h = float(m_picture->Height());
    switch (m_zoomMode) {
    case zmOriginalSize: m_zoomPercent = 100; break;
    case zmFullPage:
    case zmFitToPage: {
        // Hiding the bars first lets the viewport measure the whole client area. A 400 × 200
        // picture in a 200 × 200 viewport gives 100 × min(0.5, 1) = 50 percent.
        HideScrollBars();
        const QSize client = viewport()->size();
        m_zoomPercent = 100 * std::min(float(client.width()) / w, float(client.height()) / h);
        if (m_zoomMode == zmFitToPage && m_zoomPercent > 100) m_zoomPercent = 100;
        break;
    }
    // The bars are not hidden first, so a vertical bar shown by the last redraw narrows the width
    // measured here.
    case zmFitWidth: m_zoomPercent = 100 * float(viewport()->width()) / w; break;
    case zmFitHeight:
        HideScrollBars();
        m_zoomPercent = 100 * float(viewport()->height()) / h;
        break;
    case zmPercent: break;
    }
}

void TImageScrollBox::UpdateImage(bool newPicture)
{
    // The box's own visibility counts, not its form's: the image service
    // draws through a box on a form that is never shown.
    if (!parentWidget() || !isVisibleTo(parentWidget()) || m_updating) return;
    m_updating = true;
    // Done clears m_updating on every exit, including the empty-picture return and a throw.
    struct Done {
        bool &Flag;
        ~Done() { Flag = false; }
    } done{m_updating};

    if (m_picture->Empty()) {
        m_displayed.FreeImage();
        HideScrollBars();
        m_image->hide();
        return;
    }
    if (newPicture) {
        // The anti-aliased copy is made once per new picture; zoom and size changes reuse it.
        if (m_picture->ImageFormat() == ifBlackWhite) m_antiAlias.ApplyOnDest(*m_picture, m_antiAliasedCopy);
        else m_antiAliasedCopy.FreeImage();
    }
    const float old = m_zoomPercent;
    CalcZoom();
    const bool zoomChanged = float(Numbers::Round(old)) != m_zoomPercent;
    if (zoomChanged && OnZoomChange) OnZoomChange(*this, m_zoomPercent);
    // A new picture or a new scale invalidates the handler's positions.
    if (m_handler && (newPicture || zoomChanged)) m_handler->Reset();
    ShowScaled();
    if (OnRedraw) OnRedraw(*m_picture);
    m_image->show();
}

void TImageScrollBox::ShowScaled()
{
    // A size no int holds is one no picture can have: the resize refuses it.
    const auto scaled = [this](int size) {
        // Truncation happens before the clamp: 250 pixels at 33 percent is 82.5, cut to 82, and a
        // tiny zoom still gives 1.
        return int(std::clamp(std::trunc(double(size) * m_zoomPercent / 100), 1.0, double(INT_MAX)));
    };
    const int w = scaled(m_picture->Width());
    const int h = scaled(m_picture->Height());
    // A bar is forced on only along an axis where the scaled picture is larger than the viewport.
    setHorizontalScrollBarPolicy(viewport()->width() < w ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(viewport()->height() < h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    // The copy is used only when the option is on, the picture is black and white, and the copy
    // was made.
    const bool antiAliased = m_antiAliased && m_picture->ImageFormat() == ifBlackWhite && !m_antiAliasedCopy.Empty();
    const TDibGraphic &source = antiAliased ? m_antiAliasedCopy : *m_picture;
    // At exactly 100 percent the source is copied rather than resampled.
    if (m_zoomPercent != 100) {
        m_resize.Width = w;
        m_resize.Height = h;
        m_resize.ApplyOnDest(source, m_displayed);
    } else {
        m_displayed.Assign(source);
    }

    m_image->resize(w, h);
    const QSize client = viewport()->size();
    // The range is how far the picture overhangs the viewport. A 500-wide picture in a 300-wide
    // viewport scrolls from 0 to 200; a picture that fits gets 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, w - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, h - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    ScrollTo(0, 0);

    m_imageOffset = QPoint(0, 0);
    if (m_centered) {
        // Centring moves the image, so the handler's positions are reset.
        if (m_handler) m_handler->Reset();
        // Centres only along an axis where the picture is smaller: a 100-wide picture in a
        // 300-wide viewport stands at x 100.
        if (w < client.width()) m_imageOffset.setX((client.width() - w) / 2);
        if (h < client.height()) m_imageOffset.setY((client.height() - h) / 2);
    }
    PlaceImage();
    m_image->Render(m_displayed);
    m_image->repaint();
}

// The inner image moves left and up by the bar values, starting from its centring offset.
void TImageScrollBox::PlaceImage() { m_image->move(m_imageOffset - ScrollPosition()); }

// The deltas are ignored; the position is read from the bars themselves.
void TImageScrollBox::scrollContentsBy(int, int)
{
    PlaceImage();
    m_image->repaint();
}

void TImageScrollBox::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (m_updating) return;
    // Called from Qt's event loop: a failure is shown, not thrown into it.
    try {
        UpdateImage(false);
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TImageScrollBox::ImageMouse(int kind, const TImageMouse &m)
{
    // The handler sees each event before the owner's callback does.
    switch (kind) {
    case 0:
        if (m_handler) m_handler->MouseDown(m);
        if (OnImageMouseDown) OnImageMouseDown(m);
        break;
    case 1:
        if (m_handler) m_handler->MouseMove(m);
        if (OnImageMouseMove) OnImageMouseMove(m);
        break;
    default:
        if (m_handler) m_handler->MouseUp(m);
        if (OnImageMouseUp) OnImageMouseUp(m);
        break;
    }
}
