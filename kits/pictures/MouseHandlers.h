#pragma once
// What the mouse does on the picture of a TImageScrollBox. The box passes
// every mouse event of its inner image to its current handler first, with
// the position in the image's own coordinates; "box coordinates" below are
// the position plus the image's left and top in the box's client area.
//
// Handlers that draw (the quick-select rectangle, the rubber band) draw in
// the inner image's paint event, after the picture: hiding what they drew is
// a repaint, never drawing over the window.
#include "platform/graphics/Geometry.h"

#include <Qt>

#include <memory>

class QPainter;
class TImageScrollBox;

struct TImageMouse {
    Qt::MouseButton Button = Qt::NoButton; // the button pressed or released
    Qt::MouseButtons Buttons;              // the buttons held
    Qt::KeyboardModifiers Modifiers;
    int X = 0;
    int Y = 0;
};

class TMouseHandler {
public:
    explicit TMouseHandler(TImageScrollBox &box) : m_box(box) {}
    virtual ~TMouseHandler() = default;
    TMouseHandler(const TMouseHandler &) = delete;
    TMouseHandler &operator=(const TMouseHandler &) = delete;

    // A new picture, another zoom or centring: forget what the picture showed.
    virtual void Reset() {}
    virtual void MouseDown(const TImageMouse &) { m_buttonDown = true; }
    virtual void MouseUp(const TImageMouse &) { m_buttonDown = false; }
    virtual void MouseMove(const TImageMouse &) {}
    // Draws over the picture, in the inner image's coordinates.
    virtual void Paint(QPainter &) const {}

    bool ButtonDown() const { return m_buttonDown; }

protected:
    TImageScrollBox &Box() const { return m_box; }
    // The image's left and top in the box.
    QPoint ImageOrigin() const;
    // The box's scroll positions (horizontal, vertical).
    QPoint ScrollPosition() const;
    void SetButtonDown(bool down) { m_buttonDown = down; }

private:
    TImageScrollBox &m_box;
    bool m_buttonDown = false;
};

// Mode 0: the picture follows the mouse while a button is held. The image
// shows the open hand; while dragging a picture larger than the box, the
// screen shows the closed hand.
class TDragMouseHandler : public TMouseHandler {
public:
    explicit TDragMouseHandler(TImageScrollBox &box);
    ~TDragMouseHandler() override;
    void MouseDown(const TImageMouse &m) override;
    void MouseUp(const TImageMouse &m) override;
    void MouseMove(const TImageMouse &m) override;

private:
    QPoint m_start;
    bool m_closedHand = false;
};

// Mode 1: a dotted rectangle dragged over the picture; on release the part
// of the shown picture inside it goes to the box's OnQuickSelect.
class TQuickSelectMouseHandler : public TMouseHandler {
public:
    explicit TQuickSelectMouseHandler(TImageScrollBox &box);
    void MouseDown(const TImageMouse &m) override;
    void MouseUp(const TImageMouse &m) override;
    void MouseMove(const TImageMouse &m) override;
    void Paint(QPainter &painter) const override;

private:
    // In box coordinates.
    QPoint m_start;
    QPoint m_end;
    bool m_shown = false;
};
