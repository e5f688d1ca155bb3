#pragma once
// The pictures of the preview's tool buttons, drawn by the program (the
// style has none for zooming and fitting).
#include <QIcon>
#include <QString>

// The icon of the viewer command of that name; a null icon for a command
// without one.
QIcon ViewerIcon(const QString &actionName);
