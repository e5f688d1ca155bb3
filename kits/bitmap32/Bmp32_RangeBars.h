#pragma once
// Scroll-bar-like controls the kit draws itself. TArrowBar is the common base:
// two arrow buttons, a track and a handle, hot tracking and auto-repeat.
// TCustomRangeBar is a floating-point scroll bar over a total length with a
// visible span (the image view's bars); TCustomGaugeBar / TGaugeBar an
// integer slider between Min and Max; TArrowBarAccess sets the look of one or
// two bars at once.
//
// Geometry is in client co-ordinates: the widget less its one-pixel border
// (bsSingle). rbsDefault draws the parts through the widget's QStyle (the
// scroll-bar parts and their states), rbsMac with the 32-bit kit.
#include "platform/base/Colors.h"

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class TBitmap32;

enum TBackgnd { bgPattern, bgSolid };
enum TBarBorderStyle { bsNone, bsSingle };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TRBStyle { rbsDefault, rbsMac };
// Where a point of the bar lies.
enum TRBZone { zNone = 0, zBtnPrev = 1, zTrackPrev = 2, zHandle = 3, zTrackNext = 4, zBtnNext = 5 };

// The timer behind auto-repeat and hot tracking. A bar owns one running on a
// QTimer; tests put in one they step by hand (TArrowBar::SetTimer).
class TBarTimer {
public:
    virtual ~TBarTimer() = default;
    // (Re)starts with the interval; the first tick comes one interval later.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
    std::function<void()> OnTimer;
};
std::unique_ptr<TBarTimer> MakeQtBarTimer(QObject *parent);

// Colour helpers of the drawing. System colours are resolved first.
// Adds n to red, green and blue, each clamped to 0..255.
TColor LightenColor(TColor c, int n);
// w/256 of a and (255 - w)/256 of b per channel; w must be below 256
// ("Assertion failure").
TColor BlendColors(TColor a, TColor b, int w);

class TArrowBar : public QWidget {
    Q_OBJECT
public:
    using TBarEvent = std::function<void(TArrowBar &sender)>;

    explicit TArrowBar(QWidget *parent = nullptr);
    ~TArrowBar() override;

    TBackgnd Backgnd() const { return m_backgnd; }
    void SetBackgnd(TBackgnd v);
    TBarBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBarBorderStyle v);
    // 0: automatic.
    int ButtonSize() const { return m_buttonSize; }
    void SetButtonSize(int v);
    TColor Color() const { return m_color; }
    void SetColor(TColor v);
    TColor HandleColor() const { return m_handleColor; }
    void SetHandleColor(TColor v);
    TScrollBarKind Kind() const { return m_kind; }
    void SetKind(TScrollBarKind v);
    bool ShowArrows() const { return m_showArrows; }
    void SetShowArrows(bool v);
    bool ShowHandleGrip() const { return m_showHandleGrip; }
    void SetShowHandleGrip(bool v);
    TRBStyle Style() const { return m_style; }
    void SetStyle(TRBStyle v);

    TBarEvent OnChange;
    // Fires with OnChange when the user moved the bar.
    TBarEvent OnUserChange;

    // The client area: the widget less the border.
    QRect ClientRect() const;
    // Along the bar / across it, in client pixels.
    int ClientLength() const;
    int Thickness() const;
    // The size of each arrow button along the bar; 0 for none.
    int GetButtonSize() const;
    QRect TrackRect() const;
    TRBZone GetZone(int x, int y) const;
    TRBZone PressedZone() const { return m_dragZone; }
    TRBZone HotZone() const { return m_hotZone; }
    // Drawn (and pressable) enabled.
    virtual bool DrawEnabled() const;
    // The handle in client co-ordinates; empty when there is none.
    virtual QRect HandleRect() const { return {}; }

    // The bar's length changed (the range bar's span follows it).
    virtual void BarResized() {}

    // Puts in the timer of repeat and hot tracking (the bar owns it).
    void SetTimer(std::unique_ptr<TBarTimer> timer);
    TBarTimer &Timer() const { return *m_timer; }

protected:
    virtual void DoChange();
    virtual void DrawButton(QPainter &p, const QRect &r, bool back, bool pressed, bool hot);
    virtual void DrawHandle(QPainter &p, const QRect &r, bool pressed, bool hot);
    virtual void DrawTrack(QPainter &p, const QRect &r, bool back, bool pressed, bool hot);
    virtual void StopHotTracking();
    // One step of the auto-repeat for the pressed zone: the buttons step,
    // the track pages.
    virtual void TimerTick();
    // Moves the position by amount; true when it moved.
    virtual bool StepBy(double amount) { (void)amount; return false; }
    virtual double SmallStep() const { return 1; }
    virtual double PageStep() const { return 1; }
    // A press on the handle: the position the drag starts from.
    virtual void RememberPosition() {}
    // The handle dragged delta pixels along the bar since the press.
    virtual void DragHandle(int delta) { (void)delta; }
    // The mouse wheel; true when it was taken.
    virtual void Wheel(int delta) { (void)delta; }
    // Where the cursor is, in client co-ordinates (tests put it elsewhere).
    virtual QPoint CursorPos() const;

    bool Horizontal() const { return m_kind == sbHorizontal; }
    // The part of a client point along the bar.
    int Along(const QPoint &p) const { return Horizontal() ? p.x() : p.y(); }
    void EndRepeat();
    // The auto-repeat is running on the user's behalf: changes are the user's.
    bool m_userChange = false;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum TTimerMode { tmNone, tmRepeat, tmHotTrack };
    void StartRepeat();
    void StartHotTracking();
    void OnTimerTick();
    void ApplyBorder();
    QPoint ToClient(const QPoint &widgetPoint) const;
    void DrawMacButton(TBitmap32 &b, const QRect &r, bool back, bool pressed);
    void DrawMacTrack(TBitmap32 &b, const QRect &r);
    void DrawMacHandle(TBitmap32 &b, const QRect &r, bool pressed);
    void DrawStyled(QPainter &p, int element, const QRect &r, bool pressed, bool hot);

    TBackgnd m_backgnd = bgPattern;
    TBarBorderStyle m_borderStyle = bsSingle;
    int m_buttonSize = 0;
    TColor m_color = clScrollBar;
    TColor m_handleColor = clBtnShadow;
    TScrollBarKind m_kind = sbHorizontal;
    bool m_showArrows = true;
    bool m_showHandleGrip = true;
    TRBStyle m_style = rbsDefault;
    std::unique_ptr<TBarTimer> m_timer;
    TRBZone m_dragZone = zNone;
    TRBZone m_hotZone = zNone;
    TTimerMode m_timerMode = tmNone;
    QPoint m_pressPos;
};

class TCustomRangeBar : public TArrowBar {
    Q_OBJECT
public:
    explicit TCustomRangeBar(QWidget *parent = nullptr);

    bool KeepCentre() const { return m_keepCentre; }
    void SetKeepCentre(bool v) { m_keepCentre = v; }
    int ActualSpan() const { return m_actualSpan; }
    int Increment() const { return m_increment; }
    void SetIncrement(int v) { m_increment = v & 0xFFFF; }
    float Position() const { return m_position; }
    void SetPosition(float v);
    int Total() const { return m_total; }
    void SetTotal(int v) { SetTotalAndSpan(v, m_span); }
    int Span() const { return m_span; }
    void SetSpan(int v) { SetTotalAndSpan(m_total, v); }
    // Negatives become 0; with KeepCentre the visible centre stays.
    void SetTotalAndSpan(int total, int span);

    bool DrawEnabled() const override;
    QRect HandleRect() const override;

protected:
    bool StepBy(double amount) override;
    double SmallStep() const override { return m_increment; }
    double PageStep() const override { return m_actualSpan; }
    void RememberPosition() override { m_posBeforeDrag = m_position; }
    void DragHandle(int delta) override;
    void Wheel(int delta) override;

public:
    void BarResized() override;

private:
    // Position within 0 .. Total - ActualSpan.
    void AdjustPosition();
    int LengthAlong() const { return Horizontal() ? ClientRect().width() : ClientRect().height(); }
    void Recentre(int oldTotal, int oldActualSpan);

    bool m_keepCentre = false;
    int m_actualSpan = 0;
    int m_increment = 8;
    float m_position = 0;
    int m_total = 0;
    int m_span = 0;
    float m_posBeforeDrag = 0;
};

class TCustomGaugeBar : public TArrowBar {
    Q_OBJECT
public:
    explicit TCustomGaugeBar(QWidget *parent = nullptr);

    // 0: the bar's thickness; below 0 becomes 0.
    int HandleSize() const { return m_handleSize; }
    void SetHandleSize(int v);
    int LargeChange() const { return m_largeChange; }
    void SetLargeChange(int v);
    int SmallChange() const { return m_smallChange; }
    void SetSmallChange(int v);
    int Max() const { return m_max; }
    // At or below Min becomes Min + 1; Position follows into the range.
    void SetMax(int v);
    int Min() const { return m_min; }
    // At or above Max becomes Max - 1.
    void SetMin(int v);
    int Position() const { return m_position; }
    void SetPosition(int v);

    QRect HandleRect() const override;

protected:
    bool StepBy(double amount) override;
    double SmallStep() const override { return m_smallChange; }
    double PageStep() const override { return m_largeChange; }
    void RememberPosition() override { m_posBeforeDrag = m_position; }
    void DragHandle(int delta) override;
    void Wheel(int delta) override;

private:
    int HandleLength(int trackLength) const;

    int m_handleSize = 0;
    int m_largeChange = 1;
    int m_smallChange = 1;
    int m_max = 100;
    int m_min = 0;
    int m_position = 0;
    int m_posBeforeDrag = 0;
};

class TGaugeBar : public TCustomGaugeBar {
    Q_OBJECT
public:
    using TCustomGaugeBar::TCustomGaugeBar;
};

// The look of one bar, or of two at once: reading gives the first bar's
// value, writing sets the first and, when there is one, the second.
class TArrowBarAccess {
public:
    TArrowBarAccess(TArrowBar *first, TArrowBar *second = nullptr) : m_first(first), m_second(second) {}
    virtual ~TArrowBarAccess() = default;

    TColor Color() const { return m_first->Color(); }
    void SetColor(TColor v) { Both([v](TArrowBar &b) { b.SetColor(v); }); }
    TBackgnd Backgnd() const { return m_first->Backgnd(); }
    void SetBackgnd(TBackgnd v) { Both([v](TArrowBar &b) { b.SetBackgnd(v); }); }
    int ButtonSize() const { return m_first->ButtonSize(); }
    void SetButtonSize(int v) { Both([v](TArrowBar &b) { b.SetButtonSize(v); }); }
    TColor HandleColor() const { return m_first->HandleColor(); }
    void SetHandleColor(TColor v) { Both([v](TArrowBar &b) { b.SetHandleColor(v); }); }
    bool ShowArrows() const { return m_first->ShowArrows(); }
    void SetShowArrows(bool v) { Both([v](TArrowBar &b) { b.SetShowArrows(v); }); }
    bool ShowHandleGrip() const { return m_first->ShowHandleGrip(); }
    void SetShowHandleGrip(bool v) { Both([v](TArrowBar &b) { b.SetShowHandleGrip(v); }); }
    TRBStyle Style() const { return m_first->Style(); }
    void SetStyle(TRBStyle v) { Both([v](TArrowBar &b) { b.SetStyle(v); }); }

protected:
    template <typename F> void Both(F set)
    {
        set(*m_first);
        if (m_second) set(*m_second);
    }
    TArrowBar *m_first;
    TArrowBar *m_second;
};
