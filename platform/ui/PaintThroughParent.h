#pragma once
// For widgets that stand by the thousand side by side in one parent (the
// project strip's tiles and drop zones): Qt clips a child's own repaint
// against every sibling stacked above it, one walk over all of them for each
// child that asks (each one shown, each thumbnail that arrives), where a
// repaint of the parent walks its children once a frame. Such a widget asks
// its parent to repaint its rectangle instead. It must paint every pixel and
// must not say so to Qt (no opaque paint event, no opaque filled background):
// Qt takes an opaque child's rectangle out of what its parent repaints.
class QEvent;
class QWidget;

namespace PaintThroughParent {

// Marks the widget's rectangle for repainting on its parent; a hidden widget
// or one without a parent as QWidget::update does.
void Update(QWidget &widget);
// As Update, painted at once.
void Repaint(QWidget &widget);
// For the widget's event(): the repaint Qt asks for when the widget shows
// goes to its parent as well. True when the event was taken.
bool Event(QWidget &widget, QEvent *event);

}
