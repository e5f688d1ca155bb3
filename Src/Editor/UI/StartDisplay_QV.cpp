/*
 * Checks the display's colour depth at start. At exactly 8 bits per pixel it realizes the program
 * palette from the bitmap in the program folder. When reading that file throws, it shows a message
 * naming the file and the reason and falls back to the system palette. At 8 bits or fewer it also
 * shows the true-colour warning.
 */
#include "Src/Editor/UI/StartDisplay_QV.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/quorixPalette.h"
#include "platform/base/Folders.h"
#include "platform/ui/Screen.h"

#include <cstdio>

namespace StartDisplay {

QString PaletteFile() { return Folders::ProgramDir() + QStringLiteral("/DefaultPal.bmp"); }

void Prepare()
{
    // Only a display of exactly 8 bits takes a palette; a 4-bit display, for instance, skips this
    // and still gets the warning below.
    if (Screen::BitsPerPixel() == 8) {
        const QString file = PaletteFile();
        try {
            RealizePaletteFromBitmapFile(file);
        } catch (const std::exception &e) {
            const QString reason = QString::fromUtf8(e.what());
            GetPrjMsgViewer().ShowMessage(
                QStringLiteral("The colour palette \"%1\" could not be read (%2).\nThe display's standard 256 "
                               "colours are used instead.")
                    .arg(file, reason),
                moDSA);
            // Realized after the message, so the program still has a palette when the file could
            // not be used.
            RealizeSystemPalette();
        }
    }
    if (Screen::BitsPerPixel() <= 8) {
        const QString warning =
            QStringLiteral("This program was designed for use in true colour display mode.\nIf possible, change the "
                           "display mode to true color mode.\nThis will give better performance and better image "
                           "quality.\n\nYou can use Window's Control Panel to change the display mode.");
        // On a real display of a colour table the framework draws nothing,
        // the box included: the terminal has it too.
        if (!Screen::Drawable()) std::fprintf(stderr, "%s\n", qPrintable(warning));
        // Shown in every case, also after the terminal copy above, so the user can switch it off
        // like the palette message.
        GetPrjMsgViewer().ShowMessage(warning, moDSA);
    }
}

}
