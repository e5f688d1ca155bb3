/*
 * Containment is found by a recursive search of child widgets, and a tree is disabled by clearing
 * the control's own flag and handing its descendants to TqxUtils::EnableChildren.
 */
#include "Src/Pool/quorixControlTree.h"

#include "Src/Pool/quorixUtils.h"

#include <QLabel>
#include <QWidget>

bool ContainsControl(const QWidget *control, const QWidget *container)
{
    if (!control || !container) return false;
    if (control == container) return true;
    for (const QObject *child : container->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        // A child that is a window of its own, such as a dialog parented here, is not searched.
        if (!w || w->isWindow() || qobject_cast<const QLabel *>(w)) continue;
        if (ContainsControl(control, w)) return true;
    }
    return false;
}

void DisableControlTree(QWidget *control)
{
    control->setEnabled(false);
    TqxUtils::EnableChildren(control, false);
}
