/*
 * Reports the primary screen's size and depth. Each value can be replaced by a test override held
 * in g_override, where a field of 0 keeps the real value. Depth comes first from the override,
 * then from PICTAVIO_DISPLAY_BPP, then from the real screen.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace {
Screen::Override g_override;

int EnvDepth()
{
    const QByteArray v = qgetenv("PICTAVIO_DISPLAY_BPP");
    if (v.isEmpty()) return 0;
    const int bpp = v.toInt();
    switch (bpp) {
    // Any other value, including text that toInt reads as 0, leaves the depth unemulated.
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: return bpp;
    default: return 0;
    }
}

QRect Geometry()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = app->primaryScreen()) return s->geometry();
    // Without a GUI application or a primary screen, the size is 1024 by 768.
    return QRect(0, 0, 1024, 768);
}
}

namespace Screen {

int Width() { return g_override.Width > 0 ? g_override.Width : Geometry().width(); }
int Height() { return g_override.Height > 0 ? g_override.Height : Geometry().height(); }

int BitsPerPixel()
{
    if (g_override.BitsPerPixel > 0) return g_override.BitsPerPixel;
    // Static, so the variable is read on the first call only; later changes to it are ignored.
    static const int env = EnvDepth();
    if (env > 0) return env;
    // A real display of few colours counts as what it is, so that the
    // programs warn about it or refuse it; deeper ones draw as true colour.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *screen = app ? app->primaryScreen() : nullptr;
    return screen && screen->depth() > 0 && screen->depth() <= 8 ? screen->depth() : 32;
}

int PixelsPerInch() { return 96; }

int NumColors()
{
    const int bpp = BitsPerPixel();
    // 8 bits give 256 and 16 give 65536; 24 and 32 give 0.
    return bpp >= 24 ? 0 : (1 << bpp);
}

bool Drawable()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *screen = app ? app->primaryScreen() : nullptr;
    // With no GUI application or no screen, the display counts as drawable.
    return !screen || screen->depth() > 8;
}

void SetOverride(const Override &o) { g_override = o; }

}
