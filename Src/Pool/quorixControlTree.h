#pragma once
// Questions and changes over a tree of controls.
class QWidget;

// True when the control is the container or lies, at any depth, inside one
// of its windowed children. Labels are the framework's non-windowed controls:
// they are never compared, so a label inside the container gives false.
// Nothing is contained in no container.
bool ContainsControl(const QWidget *control, const QWidget *container);

// Disables the control and, at every depth, every control inside it, each by
// its own flag, so enabling the control again leaves the others disabled.
void DisableControlTree(QWidget *control);
