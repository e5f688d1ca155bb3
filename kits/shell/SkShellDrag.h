#pragma once
// What the shell tree and the shell list share while shell items are dragged
// over them or out of them: the key state a drag reports, Qt's drop actions
// for drop effects, and the auto-scroll near a view's edges.
#include "platform/system/DragDropTypes.h"

#include <Qt>

class QAbstractScrollArea;
class QPoint;

namespace SkShellDrag {
constexpr uint32_t kEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
// Auto-scroll: the band along the sides and along the ends, and the pace.
constexpr int kScrollSides = 26, kScrollEnds = 20, kScrollEveryMs = 100;

// MK_ bits of the keys and buttons held.
uint32_t KeyStateOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
Qt::DropActions ActionsOf(uint32_t effects);
// The first of copy, move, link the effect holds; IgnoreAction for none.
Qt::DropAction FirstAction(uint32_t effect);
// One step of the auto-scroll for a drag at point (viewport coordinates):
// a single step towards the band the point is in, at most once per
// kScrollEveryMs (lastScrollMs keeps the time). True when it scrolled.
bool ScrollStep(QAbstractScrollArea &area, QPoint point, qint64 now, qint64 &lastScrollMs);
}
