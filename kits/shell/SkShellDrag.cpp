/*
 * Converts between Qt's input and drop types and the MK_ and drop-effect bits, and steps a scroll
 * area while a drag hovers near its edges.
 */
#include "kits/shell/SkShellDrag.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace SkShellDrag {

uint32_t KeyStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    uint32_t state = 0;
    if (keys & Qt::ShiftModifier) state |= MK_SHIFT;
    if (keys & Qt::ControlModifier) state |= MK_CONTROL;
    if (keys & Qt::AltModifier) state |= MK_ALT;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    return state;
}

// A bit-for-bit cast: the mask keeps only the copy, move and link bits, which sit at the values of
// Qt's CopyAction, MoveAction and LinkAction.
Qt::DropActions ActionsOf(uint32_t effects) { return Qt::DropActions(int(effects & kEffects)); }

Qt::DropAction FirstAction(uint32_t effect)
{
    // The order sets priority, so an effect of move|link gives MoveAction.
    for (const uint32_t e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (effect & e) return Qt::DropAction(e);
    return Qt::IgnoreAction;
}

bool ScrollStep(QAbstractScrollArea &area, QPoint point, qint64 now, qint64 &lastScrollMs)
{
    // The pace check comes first, so a hover within 100 ms of the last scroll does nothing even
    // inside a band.
    if (now - lastScrollMs < kScrollEveryMs) return false;
    const QSize client = area.viewport()->size();
    bool scrolled = false;
    const auto step = [&](QScrollBar *bar, QAbstractSlider::SliderAction action) {
        const int before = bar->value();
        bar->triggerAction(action);
        // A bar already at its limit does not count, so lastScrollMs keeps its value and the next
        // hover may try again at once.
        scrolled = scrolled || bar->value() != before;
    };
    // Each axis steps at most once, and a corner steps both: in a 200x100 viewport, point (5,95)
    // scrolls left and down.
    if (point.x() < kScrollSides) step(area.horizontalScrollBar(), QAbstractSlider::SliderSingleStepSub);
    else if (point.x() >= client.width() - kScrollSides) step(area.horizontalScrollBar(), QAbstractSlider::SliderSingleStepAdd);
    if (point.y() < kScrollEnds) step(area.verticalScrollBar(), QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= client.height() - kScrollEnds) step(area.verticalScrollBar(), QAbstractSlider::SliderSingleStepAdd);
    if (scrolled) lastScrollMs = now;
    return scrolled;
}
}
