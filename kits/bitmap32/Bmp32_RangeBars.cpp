/*
 * Implements self-drawn scroll bars: an arrow button at each end, a track split around a handle,
 * hot tracking and auto-repeat, plus a floating-point range bar and an integer gauge bar built on
 * that base. Mouse events map client points to zones through GetZone. A press starts either a
 * handle drag or a repeat, and both feed the subclass hooks StepBy, DragHandle and Wheel, which
 * move the position and call DoChange. One TBarTimer is shared by the first-delay-then-fast repeat
 * and by hot tracking, and m_timerMode says which of the two owns it. Painting recomputes button,
 * track and handle rectangles on every call and draws them through a QStyle or as TBitmap32
 * images.
 */
#include "kits/bitmap32/Bmp32_RangeBars.h"

#include "kits/bitmap32/Bitmap32.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>

namespace {

// Unit name passed to PV_ASSERT with the line number.
const char *const kBmp32RangeBarsUnit = "kits\\bitmap32\\Bmp32_RangeBars";

// A held button or track steps once on press, again after kFirstRepeatMs, then every kRepeatMs;
// hot tracking polls the cursor every kHotTrackMs.
constexpr int kFirstRepeatMs = 600;
constexpr int kRepeatMs = 100;
constexpr int kHotTrackMs = 150;
// Handles shorter than this are drawn this long so they stay grabbable.
constexpr int kMinHandle = 17;

// Geometry helpers round through Numbers::Round rather than truncating.
int RoundBarInt(double v) { return static_cast<int>(Numbers::Round(v)); }

// ColorToRGB resolves system colours to concrete RGB before the channels are split.
QColor ToQColor(TColor c)
{
    const TColor rgb = Colors::ColorToRGB(c);
    return QColor(Colors::GetRValue(rgb), Colors::GetGValue(rgb), Colors::GetBValue(rgb));
}

TColor32 ToColor32(TColor c) { return WinColorToColor32(c); }

// Styles such as Fusion draw a scroll bar only as one complex control laid
// out by themselves, none of its single parts; the classic style draws each
// part where the bar puts it (bevelled arrow buttons, a patterned track, a
// bevelled handle) in the widget's palette, and stands in for such styles.
QStyle *PartStyle(QWidget *widget)
{
    // Created once and parented to the application so it outlives every bar; QPointer turns null
    // if that style is ever deleted, and the next call then recreates it.
    static QPointer<QStyle> classic;
    const QString name = widget->style()->name();
    // A widget already on the classic style draws its parts through its own style.
    if (name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0) return widget->style();
    if (!classic) {
        classic = QStyleFactory::create(QStringLiteral("Windows"));
        // If the style factory cannot create the classic style, the widget's own style is used.
        if (!classic) return widget->style();
        classic->setParent(QCoreApplication::instance());
    }
    return classic;
}

class TQtBarTimer : public TBarTimer {
public:
    // Each timeout forwards to OnTimer, which TArrowBar::SetTimer fills in.
    explicit TQtBarTimer(QObject *parent) : m_timer(parent)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool Active() const override { return m_timer.isActive(); }
    int Interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

}

std::unique_ptr<TBarTimer> MakeQtBarTimer(QObject *parent) { return std::make_unique<TQtBarTimer>(parent); }

// A negative n darkens; for example a channel of 240 with n = 24 clamps to 255, and with n = -24
// becomes 216.
TColor LightenColor(TColor c, int n)
{
    const TColor rgb = Colors::ColorToRGB(c);
    auto ch = [n](int v) { return std::clamp(v + n, 0, 255); };
    return Colors::RGB(ch(Colors::GetRValue(rgb)), ch(Colors::GetGValue(rgb)), ch(Colors::GetBValue(rgb)));
}

// Each channel is weighted and shifted right by 8, so w = 128 with channels 255 and 0 gives (255 *
// 128) >> 8 = 127.
TColor BlendColors(TColor a, TColor b, int w)
{
    PV_ASSERT(w >= 0 && w < 256, kBmp32RangeBarsUnit, __LINE__);
    const TColor ra = Colors::ColorToRGB(a), rb = Colors::ColorToRGB(b);
    auto mix = [w](int x, int y) { return (x * w + y * (255 - w)) >> 8; };
    return Colors::RGB(mix(Colors::GetRValue(ra), Colors::GetRValue(rb)), mix(Colors::GetGValue(ra), Colors::GetGValue(rb)),
                       mix(Colors::GetBValue(ra), Colors::GetBValue(rb)));
}

// --- TArrowBar ---

TArrowBar::TArrowBar(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills every pixel (border lines plus every part), so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a button held, which hot tracking needs.
    setMouseTracking(true);
    resize(100, 16);
    SetTimer(MakeQtBarTimer(this));
    // Runs inside the base constructor, so only the base BarResized runs here; TCustomRangeBar
    // sets its span in its own constructor.
    ApplyBorder();
}

TArrowBar::~TArrowBar() = default;

// The bar takes ownership; the previous timer is destroyed and its callback goes with it.
void TArrowBar::SetTimer(std::unique_ptr<TBarTimer> timer)
{
    m_timer = std::move(timer);
    // Every tick is routed to OnTimerTick, which dispatches on m_timerMode.
    m_timer->OnTimer = [this] { OnTimerTick(); };
}

// An unchanged value returns before update(), so setting the same property twice causes no
// repaint.
#define PV_BAR_SETTER(Name, field)  \
    void TArrowBar::Set##Name(decltype(field) v) \
    {                               \
        if (field == v) return;     \
        field = v;                  \
        update();                   \
    }
PV_BAR_SETTER(Backgnd, m_backgnd)
PV_BAR_SETTER(Color, m_color)
PV_BAR_SETTER(HandleColor, m_handleColor)
PV_BAR_SETTER(ShowHandleGrip, m_showHandleGrip)
PV_BAR_SETTER(ButtonSize, m_buttonSize)
PV_BAR_SETTER(Kind, m_kind)
PV_BAR_SETTER(ShowArrows, m_showArrows)
PV_BAR_SETTER(Style, m_style)
#undef PV_BAR_SETTER

void TArrowBar::SetBorderStyle(TBarBorderStyle v)
{
    if (m_borderStyle == v) return;
    m_borderStyle = v;
    ApplyBorder();
}

void TArrowBar::ApplyBorder()
{
    // The one-pixel single border is kept out of the client area through the contents margins, and
    // the client length changes with it.
    const int b = m_borderStyle == bsSingle ? 1 : 0;
    setContentsMargins(b, b, b, b);
    BarResized();
    update();
}

QRect TArrowBar::ClientRect() const
{
    const int b = m_borderStyle == bsSingle ? 1 : 0;
    // Client co-ordinates start at 0,0 inside the border; paintEvent translates by one pixel to
    // match, and a widget narrower than the border gives 0 rather than a negative size.
    return QRect(0, 0, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

int TArrowBar::ClientLength() const { return Horizontal() ? ClientRect().width() : ClientRect().height(); }
int TArrowBar::Thickness() const { return Horizontal() ? ClientRect().height() : ClientRect().width(); }

QPoint TArrowBar::ToClient(const QPoint &widgetPoint) const
{
    const int b = m_borderStyle == bsSingle ? 1 : 0;
    return widgetPoint - QPoint(b, b);
}

int TArrowBar::GetButtonSize() const
{
    if (!m_showArrows) return 0;
    const int length = ClientLength();
    // Automatic size is the thickness, capped at 32; for example length 100 and thickness 16 give
    // 16, and rbsMac then takes one off for 15.
    int size = m_buttonSize != 0 ? m_buttonSize : std::min(Thickness(), 32);
    // Two buttons may not fill the bar: length 20 with size 16 becomes 10 each.
    if (2 * size >= length) size = length / 2;
    if (m_style == rbsMac) --size;
    // A size of 1 or less means no buttons at all.
    return size <= 1 ? 0 : size;
}

QRect TArrowBar::TrackRect() const
{
    const QRect c = ClientRect();
    const int bs = GetButtonSize();
    return Horizontal() ? QRect(bs, 0, c.width() - 2 * bs, c.height()) : QRect(0, bs, c.width(), c.height() - 2 * bs);
}

// Order matters: buttons win over the handle, and the handle wins over the track halves on each
// side of it.
TRBZone TArrowBar::GetZone(int x, int y) const
{
    const QRect c = ClientRect();
    if (!c.contains(x, y)) return zNone;
    const int along = Horizontal() ? x : y;
    const int length = ClientLength();
    const int bs = GetButtonSize();
    if (along < bs) return zBtnPrev;
    if (along >= length - bs) return zBtnNext;
    const QRect h = HandleRect();
    // With no handle the track between the buttons is no zone, so presses there neither page nor
    // repeat.
    if (h.isEmpty()) return zNone;
    if (h.contains(x, y)) return zHandle;
    const int start = Horizontal() ? h.left() : h.top();
    const int end = start + (Horizontal() ? h.width() : h.height());
    // With no buttons, the first pixel and the last pixel of the bar fall through to zNone.
    if (along > 0 && along < start) return zTrackPrev;
    if (along >= end && along < length - 1) return zTrackNext;
    return zNone;
}

bool TArrowBar::DrawEnabled() const { return isEnabled(); }

// OnChange fires for every position change; OnUserChange only while m_userChange is set by mouse
// input or auto-repeat.
void TArrowBar::DoChange()
{
    if (OnChange) OnChange(*this);
    if (m_userChange && OnUserChange) OnUserChange(*this);
}

QPoint TArrowBar::CursorPos() const { return ToClient(mapFromGlobal(QCursor::pos())); }

// Ticks once at once, so a click steps immediately; the first timer tick then comes kFirstRepeatMs
// later.
void TArrowBar::StartRepeat()
{
    m_timerMode = tmRepeat;
    m_timer->Start(kFirstRepeatMs);
    TimerTick();
}

void TArrowBar::EndRepeat()
{
    // Leaves a running hot-track timer alone; only repeat mode is stopped here.
    if (m_timerMode != tmRepeat) return;
    m_timer->Stop();
    m_timerMode = tmNone;
}

void TArrowBar::StartHotTracking()
{
    m_timerMode = tmHotTrack;
    m_timer->Start(kHotTrackMs);
}

void TArrowBar::StopHotTracking()
{
    m_timer->Stop();
    m_timerMode = tmNone;
    m_hotZone = zNone;
    update();
}

void TArrowBar::OnTimerTick()
{
    if (m_timerMode == tmRepeat) {
        // The first tick arrives after the long delay; restarting with kRepeatMs makes the
        // remaining ticks fast.
        if (m_timer->Interval() != kRepeatMs) m_timer->Start(kRepeatMs);
        TimerTick();
    } else if (m_timerMode == tmHotTrack) {
        // The timer polls because the cursor can leave without a move event reaching the bar; once
        // it is outside the client area the highlight is cleared.
        if (!ClientRect().contains(CursorPos())) StopHotTracking();
    } else {
        // A tick with no mode left over just stops the timer.
        m_timer->Stop();
    }
}

void TArrowBar::TimerTick()
{
    // Steps taken here come from the user, so DoChange also raises OnUserChange.
    m_userChange = true;
    switch (m_dragZone) {
    case zBtnPrev:
    case zBtnNext:
        // The repeat ends once the position stops at its end.
        if (!StepBy(m_dragZone == zBtnPrev ? -SmallStep() : SmallStep())) EndRepeat();
        break;
    case zTrackPrev:
    case zTrackNext: {
        // Paging goes on only while the handle has not passed the cursor.
        const QRect c = ClientRect();
        const QPoint at = CursorPos();
        // The cursor is clamped into the client area, so dragging outside the bar still pages by
        // the nearest edge zone.
        const TRBZone under = GetZone(std::clamp(at.x(), 0, std::max(0, c.width() - 1)),
                                      std::clamp(at.y(), 0, std::max(0, c.height() - 1)));
        // Once the handle reaches the cursor the zone under it becomes zHandle and paging pauses;
        // it resumes if the cursor moves past the handle again.
        if (m_dragZone == zTrackPrev && (under == zBtnPrev || under == zTrackPrev))
            StepBy(-PageStep());
        else if (m_dragZone == zTrackNext && (under == zTrackNext || under == zBtnNext))
            StepBy(PageStep());
        break;
    }
    default:
        break;
    }
    m_userChange = false;
}

void TArrowBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !DrawEnabled()) return;
    // The press point is kept so drags measure their offset from it and not from the previous
    // move.
    m_pressPos = ToClient(event->position().toPoint());
    m_dragZone = GetZone(m_pressPos.x(), m_pressPos.y());
    update();
    if (m_dragZone == zHandle) {
        // The drag works from the position at the press, so rounding does not pile up over many
        // moves.
        RememberPosition();
        // Hot tracking keeps the timer in a mode that is not repeat, so EndRepeat on release
        // leaves it running.
        StartHotTracking();
    } else if (m_dragZone != zNone) {
        StartRepeat();
    }
}

void TArrowBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint c = ToClient(event->position().toPoint());
    if (m_dragZone == zHandle) {
        m_userChange = true;
        // The total offset since the press goes to the subclass, which adds it to the remembered
        // position.
        DragHandle(Along(c) - Along(m_pressPos));
        m_userChange = false;
        return;
    }
    // While a button or track is held, hot tracking is frozen on the pressed zone.
    if (m_dragZone != zNone || !DrawEnabled()) return;
    const TRBZone zone = GetZone(c.x(), c.y());
    // A repaint happens only when the zone under the cursor changes.
    if (zone == m_hotZone) return;
    m_hotZone = zone;
    if (zone != zNone) StartHotTracking();
    update();
}

void TArrowBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return;
    // EndRepeat before clearing the zone, so no further repeat tick acts on the released part.
    EndRepeat();
    m_dragZone = zNone;
    update();
    // Restarted so the highlight under the cursor clears once the pointer has left.
    StartHotTracking();
}

void TArrowBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_timerMode == tmHotTrack) StopHotTracking();
}

void TArrowBar::wheelEvent(QWheelEvent *event)
{
    // A horizontal bar takes horizontal wheel motion when there is some; otherwise the vertical
    // delta moves either bar.
    const int delta = Horizontal() && event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
    m_userChange = true;
    Wheel(delta);
    m_userChange = false;
    event->accept();
}

void TArrowBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    BarResized();
}

// --- drawing ---

void TArrowBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shadow lines stop one pixel short so the highlight owns both far corners.
    if (m_borderStyle == bsSingle) {
        // A sunken outer edge: shadow above and left, highlight below and right.
        const int w = width(), h = height();
        p.setPen(ToQColor(clBtnShadow));
        p.drawLine(0, 0, w - 2, 0);
        p.drawLine(0, 0, 0, h - 2);
        p.setPen(ToQColor(clBtnHighlight));
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        // After translating, drawing uses client co-ordinates like every other geometry method.
        p.translate(1, 1);
    }
    const QRect c = ClientRect();
    if (c.isEmpty()) return;
    const int bs = GetButtonSize();
    if (bs > 0) {
        const QRect back = Horizontal() ? QRect(0, 0, bs, c.height()) : QRect(0, 0, c.width(), bs);
        const QRect next = Horizontal() ? QRect(c.width() - bs, 0, bs, c.height()) : QRect(0, c.height() - bs, c.width(), bs);
        DrawButton(p, back, true, m_dragZone == zBtnPrev, m_hotZone == zBtnPrev);
        DrawButton(p, next, false, m_dragZone == zBtnNext, m_hotZone == zBtnNext);
    }
    const QRect track = TrackRect();
    // A bar drawn disabled shows only the track, with no handle.
    const QRect handle = DrawEnabled() ? HandleRect() : QRect();
    // With no handle, before stays the whole track and after stays empty, so the track is drawn as
    // one piece.
    QRect before = track, after;
    if (!handle.isEmpty()) {
        if (Horizontal()) {
            // The track is split around the handle so each half can show its own pressed and hot
            // state.
            before.setRight(handle.left() - 1);
            after = QRect(QPoint(handle.right() + 1, track.top()), track.bottomRight());
        } else {
            before.setBottom(handle.top() - 1);
            after = QRect(QPoint(track.left(), handle.bottom() + 1), track.bottomRight());
        }
    }
    if (!before.isEmpty()) DrawTrack(p, before, true, m_dragZone == zTrackPrev, m_hotZone == zTrackPrev);
    if (!after.isEmpty()) DrawTrack(p, after, false, m_dragZone == zTrackNext, m_hotZone == zTrackNext);
    if (!handle.isEmpty()) DrawHandle(p, handle, m_dragZone == zHandle, m_hotZone == zHandle);
}

void TArrowBar::DrawStyled(QPainter &p, int element, const QRect &r, bool pressed, bool hot)
{
    QStyleOptionSlider o;
    o.initFrom(this);
    o.rect = r;
    o.orientation = Horizontal() ? Qt::Horizontal : Qt::Vertical;
    // initFrom copies the widget's state; these flags are cleared so they follow the bar's own
    // enabled rule and zones instead.
    o.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_Enabled);
    if (Horizontal()) o.state |= QStyle::State_Horizontal;
    if (DrawEnabled()) o.state |= QStyle::State_Enabled;
    if (pressed) o.state |= QStyle::State_Sunken;
    if (hot) o.state |= QStyle::State_MouseOver;
    // The classic style stands in so each part is drawn alone at the rectangle the bar chose.
    PartStyle(this)->drawControl(static_cast<QStyle::ControlElement>(element), &o, &p, this);
}

namespace {
// The bitmap is drawn at the part's top-left, so rbsMac parts are rendered in local co-ordinates
// starting at 0,0.
void PaintBitmap(QPainter &p, const QRect &r, TBitmap32 &b) { p.drawImage(r.topLeft(), b.ImageView()); }
}

void TArrowBar::DrawButton(QPainter &p, const QRect &r, bool back, bool pressed, bool hot)
{
    if (m_style == rbsDefault) {
        DrawStyled(p, back ? QStyle::CE_ScrollBarSubLine : QStyle::CE_ScrollBarAddLine, r, pressed, hot);
        return;
    }
    // rbsMac renders each part into a bitmap the size of that part.
    TBitmap32 b;
    b.SetSize(r.width(), r.height());
    DrawMacButton(b, r, back, pressed);
    PaintBitmap(p, r, b);
}

void TArrowBar::DrawTrack(QPainter &p, const QRect &r, bool back, bool pressed, bool hot)
{
    if (m_style == rbsDefault) {
        DrawStyled(p, back ? QStyle::CE_ScrollBarSubPage : QStyle::CE_ScrollBarAddPage, r, pressed, hot);
        return;
    }
    TBitmap32 b;
    b.SetSize(r.width(), r.height());
    DrawMacTrack(b, r);
    PaintBitmap(p, r, b);
}

void TArrowBar::DrawHandle(QPainter &p, const QRect &r, bool pressed, bool hot)
{
    if (m_style == rbsDefault) {
        DrawStyled(p, QStyle::CE_ScrollBarSlider, r, pressed, hot);
        return;
    }
    TBitmap32 b;
    b.SetSize(r.width(), r.height());
    DrawMacHandle(b, r, pressed);
    PaintBitmap(p, r, b);
}

void TArrowBar::DrawMacButton(TBitmap32 &b, const QRect &r, bool back, bool pressed)
{
    const int w = r.width(), h = r.height();
    const bool enabled = DrawEnabled();
    b.FillRect(0, 0, w, h, ToColor32(clBtnFace));
    // A disabled button gets a softer frame in the shadow colour.
    b.FrameRectClipped(0, 0, w, h, ToColor32(enabled ? clWindowFrame : clBtnShadow));
    // A press swaps the bevel colours so the button looks sunken.
    const TColor32 light = ToColor32(pressed ? clBtnShadow : clBtnHighlight);
    const TColor32 dark = ToColor32(pressed ? clBtnHighlight : clBtnShadow);
    if (w > 2 && h > 2) {
        b.HorzLineClipped(1, 1, w - 2, light);
        b.VertLineClipped(1, 1, h - 2, light);
        b.HorzLineClipped(1, h - 2, w - 2, dark);
        b.VertLineClipped(w - 2, 1, h - 2, dark);
    }
    // A solid triangle pointing away from the track.
    const int s = std::max(2, std::min(w, h) / 4);
    auto triangle = [&](int dx, int dy, TColor32 c) {
        const int cx = w / 2 + dx, cy = h / 2 + dy;
        for (int i = 0; i < s; ++i) {
            // A back button puts the tip at -s/2 so it points toward the bar's start; the next
            // button mirrors it.
            const int at = (back ? -s / 2 + i : s / 2 - i);
            if (Horizontal())
                b.VertLineClipped(cx + at, cy - i, cy + i, c);
            else
                b.HorzLineClipped(cx - i, cy + at, cx + i, c);
        }
    };
    if (enabled) {
        triangle(0, 0, ToColor32(clBtnText));
    } else {
        // Disabled arrows are drawn twice, a highlight copy offset by one pixel under the shadow
        // copy, for an embossed look.
        triangle(1, 1, ToColor32(clBtnHighlight));
        triangle(0, 0, ToColor32(clBtnShadow));
    }
}

void TArrowBar::DrawMacTrack(TBitmap32 &b, const QRect &r)
{
    const int w = r.width(), h = r.height();
    if (!DrawEnabled()) {
        b.FillRect(0, 0, w, h, ToColor32(clBtnFace));
    } else if (m_backgnd == bgSolid) {
        b.FillRect(0, 0, w, h, ToColor32(m_color));
    } else {
        // A 2 x 2 tile of the highlight and the bar's colour, aligned to the bar.
        const TColor32 a = ToColor32(clBtnHighlight), c = ToColor32(m_color);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.SetPixel(x, y, ((x + r.left() + y + r.top()) & 1) ? c : a);
    }
    const TColor32 frame = ToColor32(DrawEnabled() ? clWindowFrame : clBtnShadow);
    // A shade roughly halfway between the highlight and the bar colour, mixed with 96/256 of the
    // window-frame colour, for the inner edge on the top or left.
    const TColor32 shade = ToColor32(BlendColors(clWindowFrame, BlendColors(clBtnHighlight, m_color, 128), 96));
    if (Horizontal()) {
        b.HorzLineClipped(0, 0, w - 1, frame);
        b.HorzLineClipped(0, h - 1, w - 1, frame);
        if (DrawEnabled() && h > 2) b.HorzLineClipped(0, 1, w - 1, shade);
    } else {
        b.VertLineClipped(0, 0, h - 1, frame);
        b.VertLineClipped(w - 1, 0, h - 1, frame);
        if (DrawEnabled() && w > 2) b.VertLineClipped(1, 0, h - 1, shade);
    }
}

void TArrowBar::DrawMacHandle(TBitmap32 &b, const QRect &r, bool pressed)
{
    const int w = r.width(), h = r.height();
    b.FillRect(0, 0, w, h, ToColor32(m_handleColor));
    b.FrameRectClipped(0, 0, w, h, ToColor32(clWindowFrame));
    // Bevel colours are 24 levels either side of the handle colour and are swapped while pressed.
    TColor32 light = ToColor32(LightenColor(m_handleColor, 24)), dark = ToColor32(LightenColor(m_handleColor, -24));
    if (pressed) std::swap(light, dark);
    if (w > 2 && h > 2) {
        b.HorzLineClipped(1, 1, w - 2, light);
        b.VertLineClipped(1, 1, h - 2, light);
        b.HorzLineClipped(1, h - 2, w - 2, dark);
        b.VertLineClipped(w - 2, 1, h - 2, dark);
    }
    if (!m_showHandleGrip) return;
    const int length = Horizontal() ? w : h;
    // For example a 30-pixel horizontal handle gets 4 grip lines starting at 15 - 4 = 11, at 11,
    // 14, 17 and 20, each a light then a dark pixel column.
    const int lines = length > 10 ? 4 : 3;
    const int first = length / 2 - (lines - 1) * 3 / 2;
    const int across = Horizontal() ? h : w;
    // The grip spans six pixels across, centred; a 16-pixel-thick bar draws it from 5 to 10.
    const int from = across / 2 - 3, to = across / 2 + 2;
    for (int i = 0; i < lines; ++i) {
        const int at = first + i * 3;
        if (Horizontal()) {
            b.VertLineClipped(at, from, to, light);
            b.VertLineClipped(at + 1, from, to, dark);
        } else {
            b.HorzLineClipped(from, at, to, light);
            b.HorzLineClipped(from, at + 1, to, dark);
        }
    }
}

// --- TCustomRangeBar ---

TCustomRangeBar::TCustomRangeBar(QWidget *parent) : TArrowBar(parent) { m_actualSpan = LengthAlong(); }

// A span that covers the whole total leaves nothing to scroll, so the bar draws and acts disabled.
bool TCustomRangeBar::DrawEnabled() const { return TArrowBar::DrawEnabled() && m_actualSpan < m_total; }

QRect TCustomRangeBar::HandleRect() const
{
    const QRect track = TrackRect();
    const int length = Horizontal() ? track.width() : track.height();
    // A track no longer than the minimum handle has no handle at all.
    if (length <= kMinHandle) return {};
    if (m_actualSpan >= m_total) return track;
    // Proportional handle: track 100, span 50, total 200 gives a handle of 25; position 150 starts
    // it at 75, ending at the track's end.
    int handle = RoundBarInt(double(length) * m_actualSpan / m_total);
    int start;
    if (handle < kMinHandle) {
        handle = kMinHandle;
        // A handle stretched to kMinHandle moves over the remaining length: track 100, span 100,
        // total 10000 gives 17, and position 9900 starts it at 83.
        start = RoundBarInt(double(length - kMinHandle) * m_position / (m_total - m_actualSpan));
    } else {
        start = RoundBarInt(double(length) * m_position / m_total);
    }
    return Horizontal() ? QRect(track.left() + start, track.top(), handle, track.height())
                        : QRect(track.left(), track.top() + start, track.width(), handle);
}

void TCustomRangeBar::AdjustPosition()
{
    // When the span exceeds the total, the upper bound is 0 and the position pins to 0.
    const float most = float(std::max(0, m_total - m_actualSpan));
    m_position = std::clamp(m_position, 0.0f, most);
}

void TCustomRangeBar::SetPosition(float v)
{
    // Notification happens only if the value changes after clamping, so pushing past an end causes
    // no repaint and no event.
    if (v == m_position) return;
    const float old = m_position;
    m_position = v;
    AdjustPosition();
    if (m_position == old) return;
    update();
    DoChange();
}

void TCustomRangeBar::Recentre(int oldTotal, int oldActualSpan)
{
    if (!m_keepCentre || m_actualSpan >= m_total) return;
    // k is the old centre as a fraction of the old total, or the middle when there was nothing to
    // scroll: total 200, span 50, position 75 gives 0.5, and a new total 400 then gives position
    // 175.
    const double k = oldActualSpan < oldTotal && oldTotal != 0 ? (oldActualSpan * 0.5 + m_position) / oldTotal : 0.5;
    m_position = float(m_total * k - m_actualSpan * 0.5);
}

void TCustomRangeBar::SetTotalAndSpan(int total, int span)
{
    total = std::max(0, total);
    span = std::max(0, span);
    if (total == m_total && span == m_span) return;
    const int oldTotal = m_total, oldActualSpan = m_actualSpan;
    m_total = total;
    m_span = span;
    // A span of 0 makes the visible span follow the bar's own length in pixels.
    m_actualSpan = span > 0 ? span : LengthAlong();
    // Recentre runs before AdjustPosition because it may place the position out of range.
    Recentre(oldTotal, oldActualSpan);
    // Only update() follows, so a position moved by clamping or recentring raises no OnChange.
    AdjustPosition();
    update();
}

void TCustomRangeBar::BarResized()
{
    const int oldActualSpan = m_actualSpan;
    // Only an automatic span tracks the resize; an explicit span keeps its value.
    if (m_span <= 0) m_actualSpan = LengthAlong();
    Recentre(m_total, oldActualSpan);
    AdjustPosition();
}

bool TCustomRangeBar::StepBy(double amount)
{
    const float old = m_position;
    SetPosition(float(m_position + amount));
    return m_position != old;
}

void TCustomRangeBar::DragHandle(int delta)
{
    // The length the handle travels; a bar too small to have one moves nothing.
    const int usable = ClientLength() - 2 * GetButtonSize() - (BorderStyle() == bsSingle ? 2 : 0);
    if (usable <= 0 || m_total <= 0) return;
    // The branch mirrors HandleRect's two layouts: proportional handle or one stretched to the
    // minimum size.
    if (RoundBarInt(double(m_actualSpan) * usable / m_total) > 16) {
        // Proportional mapping: usable 100, total 1000, span 200 gives 10 units per pixel dragged.
        SetPosition(float(m_posBeforeDrag + double(m_total) * delta / usable));
    } else {
        if (usable - kMinHandle <= 0) return;
        // With a minimum-size handle, the pixels left after the handle map onto the scrollable
        // range, rounded to whole units.
        SetPosition(m_posBeforeDrag + RoundBarInt(double(delta) * (m_total - m_actualSpan) / (usable - kMinHandle)));
    }
}

// One wheel notch of 120 moves by Increment: 8 by default, and -240 moves -16.
void TCustomRangeBar::Wheel(int delta) { SetPosition(m_position + m_increment * float(delta) / 120.0f); }

// --- TCustomGaugeBar ---

TCustomGaugeBar::TCustomGaugeBar(QWidget *parent) : TArrowBar(parent) {}

void TCustomGaugeBar::SetHandleSize(int v)
{
    v = std::max(0, v);
    if (v == m_handleSize) return;
    m_handleSize = v;
    update();
}

// Steps below 1 become 1, so stepping always moves an unpinned position.
void TCustomGaugeBar::SetLargeChange(int v) { m_largeChange = v <= 0 ? 1 : v; }
void TCustomGaugeBar::SetSmallChange(int v) { m_smallChange = v <= 0 ? 1 : v; }

void TCustomGaugeBar::SetMax(int v)
{
    // Min and Max never meet, which keeps the division in HandleRect nonzero.
    if (v <= m_min) v = m_min + 1;
    if (v == m_max) return;
    m_max = v;
    update();
    // Re-applying the position clamps it into the new range and raises OnChange only if it moved.
    SetPosition(m_position);
}

void TCustomGaugeBar::SetMin(int v)
{
    if (v >= m_max) v = m_max - 1;
    if (v == m_min) return;
    m_min = v;
    update();
    SetPosition(m_position);
}

void TCustomGaugeBar::SetPosition(int v)
{
    v = std::clamp(v, m_min, m_max);
    if (v == m_position) return;
    m_position = v;
    update();
    DoChange();
}

int TCustomGaugeBar::HandleLength(int trackLength) const
{
    int length = m_handleSize != 0 ? m_handleSize : Thickness();
    // A handle as long as the track is shortened to leave one pixel of travel: track 10 and
    // thickness 16 give 9.
    if (trackLength - length <= 0) length = trackLength - 1;
    return std::max(0, length);
}

QRect TCustomGaugeBar::HandleRect() const
{
    const QRect track = TrackRect();
    const int length = Horizontal() ? track.width() : track.height();
    const int handle = HandleLength(length);
    // Track 100, handle 16, range 0..100 and position 50 give a start of 42.
    const int start = RoundBarInt(double(length - handle) * (m_position - m_min) / (m_max - m_min));
    return Horizontal() ? QRect(track.left() + start, track.top(), handle, track.height())
                        : QRect(track.left(), track.top() + start, track.width(), handle);
}

bool TCustomGaugeBar::StepBy(double amount)
{
    const int old = m_position;
    // The step is truncated to a whole number before clamping.
    SetPosition(m_position + int(amount));
    return m_position != old;
}

void TCustomGaugeBar::DragHandle(int delta)
{
    const QRect track = TrackRect();
    const int length = Horizontal() ? track.width() : track.height();
    const int travel = length - HandleLength(length);
    if (travel <= 0) return;
    // Travel is the track less the handle: 84 pixels over 0..100, so dragging 42 pixels adds 50.
    SetPosition(RoundBarInt(m_posBeforeDrag + double(m_max - m_min) * delta / travel));
}

// Integer arithmetic: small change 1 and a 60-unit partial notch give 60 / 120 = 0, so no move.
void TCustomGaugeBar::Wheel(int delta) { SetPosition(m_position + m_smallChange * delta / 120); }
