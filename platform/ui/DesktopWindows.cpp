/*
 * Screen grabs and floating-window flags that depend on the platform plugin; both treat xcb (X11)
 * specially.
 */
#include "platform/ui/DesktopWindows.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace DesktopWindows {

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}

QImage GrabScreenArea(const QRect &rect, QScreen *screen)
{
    if (!OnX11()) return QImage();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return QImage();
    const QPoint origin = screen->geometry().topLeft();
    // Window 0 grabs the whole screen, with coordinates relative to that screen: a rect at (2000,
    // 100) on a screen at (1920, 0) is grabbed from (80, 100).
    const QPixmap grabbed = screen->grabWindow(0, rect.x() - origin.x(), rect.y() - origin.y(), rect.width(), rect.height());
    if (grabbed.isNull() || grabbed.size() != rect.size()) return QImage();
    return grabbed.toImage();
}

Qt::WindowFlags FloatingWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (OnX11()) flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}

}
