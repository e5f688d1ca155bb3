#pragma once
// Frames drawn in one of eleven styles with the system's 3-D colours: a
// captioned group that holds child controls inside its frame (TSkGroup), the
// same drawing as a plain label (TSkFrame), and the drawing itself for
// other controls (the splitter's panes).
#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>

class QPainter;

enum TSkFrameStyle : uint8_t {
    ptfsNone, ptfsGroup, ptfsLowered, ptfsRaised, ptfsDint, ptfsBump, ptfsSingle,
    ptfsHorzLine, ptfsHorzEdge, ptfsVertLine, ptfsVertEdge,
};

// The system colours a frame is drawn with.
struct TSkFrameColors {
    QColor Highlight, Shadow, Dark, Face, Frame;
};
TSkFrameColors FrameColors();

// The room the frame takes on each side; a group's top is its caption's
// height (2 without a caption).
QMargins FrameInset(TSkFrameStyle style, const QFont &font, const QString &caption);

// Draws the frame over the whole rectangle; a group's caption (left-aligned
// at 8 pixels, ellipsis at the end, embossed when disabled) on the back colour
// (an invalid back colour paints no background).
void DrawFrame(QPainter &painter, const QRect &rect, TSkFrameStyle style, const QString &caption, const QFont &font,
               bool enabled, const QColor &back);

class TSkCustomGroup : public QWidget {
    Q_OBJECT
public:
    explicit TSkCustomGroup(QWidget *parent = nullptr, TSkFrameStyle style = ptfsGroup);

    TSkFrameStyle FrameStyle() const { return m_style; }
    void SetFrameStyle(TSkFrameStyle style);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // The colour the inside is filled with (the palette's window colour); an
    // invalid colour ("none") leaves the inside unpainted.
    QColor Color() const;
    void SetColor(const QColor &color);
    Qt::Alignment Alignment = Qt::AlignHCenter;
    bool DefaultDrawing = true;
    int FrameSpace = 2;
    std::function<void(TSkCustomGroup &, QPainter &)> OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateInset();
    TSkFrameStyle m_style;
    QString m_caption;
    bool m_noColor = false;
};

class TSkGroup : public TSkCustomGroup {
    Q_OBJECT
public:
    explicit TSkGroup(QWidget *parent = nullptr) : TSkCustomGroup(parent, ptfsGroup) {}
};

// The same drawing as a label (the default style lowered).
class TSkFrame : public TSkCustomGroup {
    Q_OBJECT
public:
    explicit TSkFrame(QWidget *parent = nullptr) : TSkCustomGroup(parent, ptfsLowered) {}
};
