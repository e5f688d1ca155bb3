#pragma once
// What the window system lets a program do with the desktop beyond its own
// windows: read what the screen shows, and put up a window that floats above
// all others without being decorated, moved or focused by a window manager.
#include <QImage>
#include <QRect>

#include <Qt>

class QScreen;

namespace DesktopWindows {

// The screen's pixels under rect (global device pixels) where the window
// system lets a program read them (X11); a null image elsewhere, or when the
// grab does not give the whole rectangle.
QImage GrabScreenArea(const QRect &rect, QScreen *screen);

// The flags of a window that floats above all others, frameless, never
// takes the focus and, where the window system has such a thing, is left
// alone by the window manager.
Qt::WindowFlags FloatingWindowFlags();

}
