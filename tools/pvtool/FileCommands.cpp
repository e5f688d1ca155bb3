/*
 * Reads a JPEG file's width and height from its header and prints them, or "unknown".
 */
#include "tools/pvtool/Commands.h"

#include "Src/Pool/quorixJpegSize.h"

PV_COMMAND("jpeg-size", "FILE   the JPEG file's size from its header as \"W H\", or \"unknown\"")
{
    if (args.size() != 1) return 2;
    uint16_t w = 0, h = 0;
    if (GetJpegFileSize(args[0], w, h)) out << w << " " << h << "\n";
    else out << "unknown\n";
    return 0;
}
