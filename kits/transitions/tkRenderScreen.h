#pragma once
// Questions about what the screen shows over an area: which of the
// application's windows lie above which, and whether anything but a
// control's own pixels shows in an area of it. Overlays (widgets of the
// class "TTERenderWindow") never count as covering anything.
#include "platform/graphics/Geometry.h"

#include <vector>

class QWidget;

// True for a transition overlay.
bool IsOverlay(const QWidget *widget);

// The application's visible, not minimised top-level windows from the
// bottom of the stack to the top. Qt does not report the stacking order of
// top-level windows, so this is the order the window system keeps for
// them: owned windows above their owners, stay-on-top windows above the
// others, popups and tool tips above everything, and the active window
// above its peers; windows otherwise alike keep the order Qt lists them in.
std::vector<QWidget *> StackedTopLevels();

// True when the screen pixels of screenRect are not all the control's own:
// the area leaves the screen or the control's client area, a visible
// sibling of the control or of one of its parents overlaps it, or a window
// above the control's window does.
bool IsAreaObscured(QWidget *control, const TRect &screenRect);
