#pragma once
// Off-screen pictures of controls and of the screen: a control and all its
// visible child controls drawn as they appear, painted widget by widget
// through the registered-control table (tkRenderControls.h), from the bottom
// of each z-order to the top. A rendering of controls leaves out transition
// overlays; a picture of the screen shows them, since an overlay's picture
// is what the screen shows under it.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <memory>

class QPainter;
class QWidget;

// The bitmap a rendering is drawing into at the moment; nullptr outside one.
TBitmap *RenderTarget();

// Points between a control's client area and the screen.
TPoint ClientToScreenPoint(const QWidget *control, const TPoint &p);
TPoint ScreenToClientPoint(const QWidget *control, const TPoint &p);
// Where the client area lies inside the window: the frame's size for a
// top-level window, zero for a child.
TPoint NonClientOffset(const QWidget *control);
// The part of a control its parents leave visible, in its client
// coordinates: a control larger than the box it lies in (a slide larger
// than the screen, in a scrolled box) shows only that much of itself.
TRect ShownArea(const QWidget *control);

// A new bitmap of rect's size and the pixel format with the control and its
// visible child controls drawn as they appear over rect, which is in the
// control's client coordinates (window coordinates when clientCoordinates is
// false). Pixels the control does not cover stay white. With
// honourWindowRegion a control with a mask is clipped to it. A hidden
// control draws nothing. nullptr only when there is no control.
std::unique_ptr<TBitmap> RenderControlArea(QWidget *control, const TRect &rect, bool clientCoordinates,
                                           TPixelFormat format, bool honourWindowRegion = false);

// The drawing part of a rendering: draws the window (and, with
// includeChildren, its child controls up to, not including, stopWindow and
// all above it) onto the painter, whose coordinates put rect's top-left at
// (0, 0). rect is in the window's client (or window) coordinates.
void RenderWindowTree(QWidget *window, QWidget *stopWindow, bool includeChildren, bool honourWindowRegion,
                      bool clientCoordinates, const TRect &rect, QPainter &painter);

// A new bitmap of rect's size and pixel format with what the screen shows at
// rect (screen coordinates): the application's windows from the bottom of
// the stack up, overlays included; what no window covers is black. A window
// given as leaveOut is not drawn (a form that is about to appear).
std::unique_ptr<TBitmap> CaptureScreenArea(const TRect &rect, TPixelFormat format, const QWidget *leaveOut = nullptr);
