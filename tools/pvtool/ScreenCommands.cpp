/*
 * Prints three lines about the display (bits per pixel, number of colours, and whether drawing on
 * the real display works), and exits 2 if given any argument.
 */
#include "tools/pvtool/Commands.h"

#include "platform/ui/Screen.h"

PV_COMMAND("screen-info", "   the display as the programs see it: bits per pixel (PICTAVIO_DISPLAY_BPP emulates 1 4 8 15 16 24), colours, whether the framework can draw on the real display")
{
    if (!args.isEmpty()) return 2;
    out << "bits " << Screen::BitsPerPixel() << "\n";
    out << "colours " << Screen::NumColors() << "\n";
    out << "drawable " << (Screen::Drawable() ? "yes" : "no") << "\n";
    return 0;
}
