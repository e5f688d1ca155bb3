#pragma once
// The table of registered control classes: how the engine paints a control
// of a class when it renders a control tree off-screen, and how it refreshes
// the control after a transition. Classes are looked up by their class name
// (the Qt meta-object's), walking up through the ancestors; a class that is
// not registered gets the default entry.
//
// Qt widgets have no non-client area of their own (frames are part of what
// they paint), so the non-client methods matter only for a registered
// procedure on a top-level window; every client method but the procedure
// and the OLE drawing paints the widget through QWidget::render.
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;
class QWidget;

// Flag bits of an entry.
constexpr uint32_t rcPaintNonClient = 0x0001;
constexpr uint32_t rcNonClientBorder = 0x0002;      // default border painter
constexpr uint32_t rcNonClientMessage = 0x0004;     // the control's own non-client painting
constexpr uint32_t rcNonClientWinControl = 0x0008;  // default border painter, chosen for the plain windowed control
constexpr uint32_t rcRefreshNonClient = 0x0010;
constexpr uint32_t rcPaintClient = 0x0020;
constexpr uint32_t rcClientPrint = 0x0040;          // print client and background
constexpr uint32_t rcClientEraseAndPaint = 0x0080;  // erase the background, then paint
constexpr uint32_t rcClientOle = 0x0100;            // draws only embedded OLE objects: nothing here
constexpr uint32_t rcRefreshAll = 0x0200;
constexpr uint32_t rcNonClientProc = 0x0400;
constexpr uint32_t rcClientProc = 0x0800;

// Paints a control onto a painter whose origin is the control's client
// origin (window origin for the non-client procedure).
using TTEPaintProc = std::function<void(QWidget *control, QPainter &painter)>;

struct TTERegisteredControl {
    uint32_t Flags = 0;
    TTEPaintProc NonClientProc;
    TTEPaintProc ClientProc;
};

// Registers (or re-registers) a class. Modes: -1 none; 1, 2, 3, 4 a fixed
// method (1 message, 2 border painter / print, 3 windowed-control border /
// OLE, 4 the procedure); any other value lets the engine choose.
void RegisterTEControl(const QString &className, int nonClientMode, int clientMode, bool refreshNonClient,
                       bool refreshAll, TTEPaintProc nonClientProc = {}, TTEPaintProc clientProc = {});

// The entry for the control with its methods completed (the choice is kept
// in a registered entry, so it is made once per class); the control's
// refresh code is stored in it when it holds none.
TTERegisteredControl LookupRegisteredControl(QWidget *control);

// The refresh code a control holds: -4 non-client repaint and full redraw,
// -3 full redraw, -2 non-client repaint, -1 nothing; 0 when none is stored.
// A caller may store a code to force a refresh.
int RefreshCode(const QWidget *control);
void SetRefreshCode(QWidget *control, int code);

// The repaint of a visible control after a transition, by its refresh code
// (which is cleared) or else its entry: a full redraw covers the children;
// otherwise each child control is refreshed in turn.
void RefreshControl(QWidget *control);
