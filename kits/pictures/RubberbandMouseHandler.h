#pragma once
// Mode 2 of the picture box: a rubber band over the shown picture that stays
// until the next press outside it, with eight grab handles to resize it. Its
// corners are in the shown picture's coordinates; every change is reported
// to the box's OnRubberbandChange as a normalised rectangle, and (0, 0, 0, 0)
// when the band goes.
//
// Grab handles are numbered clockwise from the top-left corner: 0 top-left,
// 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left,
// 7 left. The handle being dragged is always the corner (X2, Y2) (the
// corners are swapped on the press), and the dragged side stops one pixel
// short of the anchored one.
#include "kits/pictures/MouseHandlers.h"
#include "platform/graphics/Pen.h"

// 1 and 5: 1 (up and down only); 3 and 7: 2 (left and right only); 0, 2, 4,
// 6: 0 (both). 8 or more raise "Invalid GrabHandle, GrabHandleToBandMovement".
int GrabHandleToBandMovement(int handle);
// The sizing cursor of a handle; 8 or more raise "Invalid GrabHandle,
// GrabHandleToCursor".
Qt::CursorShape GrabHandleToCursor(int handle);

class TRubberbandMouseHandler : public TMouseHandler {
public:
    explicit TRubberbandMouseHandler(TImageScrollBox &box);
    ~TRubberbandMouseHandler() override;

    void Reset() override;
    void MouseDown(const TImageMouse &m) override;
    void MouseUp(const TImageMouse &m) override;
    void MouseMove(const TImageMouse &m) override;
    void Paint(QPainter &painter) const override;

    // psSolid to psDashDotDot (dotted at the start); any other raises
    // EZizarereError "Invalid Rubberband style".
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle style);

    bool Visible() const { return m_visible; }
    // The corners as they stand (not normalised while dragging).
    TRect Corners() const { return TRect(m_x1, m_y1, m_x2, m_y2); }
    // The handle under a point of the box, or -1.
    int HitTest(QPoint boxPoint) const;

private:
    void Erase();
    TRect Normalised() const;

    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    bool m_visible = false;
    int m_handle = 4;
    int m_movement = 0;
    TPenStyle m_style = psDot;
};
