#include "platform/ui/PaintThroughParent.h"

#include <QEvent>
#include <QWidget>

namespace PaintThroughParent {

void Update(QWidget &widget)
{
    QWidget *parent = widget.parentWidget();
    if (parent && widget.isVisible()) parent->update(widget.geometry());
    else widget.update();
}

void Repaint(QWidget &widget)
{
    QWidget *parent = widget.parentWidget();
    if (parent && widget.isVisible()) parent->repaint(widget.geometry());
    else widget.repaint();
}

bool Event(QWidget &widget, QEvent *event)
{
    if (event->type() != QEvent::UpdateLater) return false;
    QWidget *parent = widget.parentWidget();
    if (!parent || widget.isWindow()) return false;
    // Qt asks for the widget's whole rectangle when it shows (the event's
    // own region is none of the public interface): the whole goes.
    if (widget.isVisible()) parent->update(widget.geometry());
    return true;
}

}
