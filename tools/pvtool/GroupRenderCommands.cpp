/*
 * Draws a flex group box or a visual group off screen into an RGB32 QImage of the given size
 * through a TCanvas. It prints the flex box's rule row and the shadow, highlight and face colours
 * as R,G,B, then saves the image as PNG. The widget and the canvas live only in the inner block,
 * so painting is finished before the image is saved.
 */
#include "tools/pvtool/Commands.h"

#include "kits/controls/KitCanvas.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "kits/controls/quorixVisualGroup.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ImageFiles.h"

#include <QImage>

namespace {
QString Rgb(TColor c)
{
    // Colours such as the system button colours are resolved with ColorToRGB first, so the printed
    // components are the real red, green and blue.
    const TColor rgb = Colors::ColorToRGB(c);
    return QStringLiteral("%1,%2,%3").arg(Colors::GetRValue(rgb)).arg(Colors::GetGValue(rgb)).arg(Colors::GetBValue(rgb));
}
}

PV_COMMAND("group-render", "flex|visual BORDER CAPTION W H OUT.png   a flex group box or visual group (BORDER 0 or 1) "
                           "drawn off screen; prints the rule's row (flex), and the shadow, highlight and face colours")
{
    if (args.size() != 6 || (args[0] != "flex" && args[0] != "visual")) return 2;
    // BORDER is held to 0..1 and the size to 1..4096 by NumberArg.
    const bool border = PvTool::NumberArg(args[1], 0, 1) == 1;
    const int w = int(PvTool::NumberArg(args[3], 1, 4096)), h = int(PvTool::NumberArg(args[4], 1, 4096));
    QImage image(w, h, QImage::Format_RGB32);
    TColor face;
    {
        TCanvas canvas(&image);
        if (args[0] == "flex") {
            TqxFlexGroupBox box(args[2]);
            box.SetBorder(border);
            box.resize(w, h);
            box.PaintTo(canvas);
            face = KitCanvas::WidgetColor(&box);
            out << "rule " << box.RuleY() << "\n";
        } else {
            TqxVisualGroup box(args[2]);
            box.SetBorder(border);
            box.resize(w, h);
            box.PaintTo(canvas);
            face = KitCanvas::WidgetColor(&box);
        }
    }
    out << "shadow " << Rgb(clBtnShadow) << "\n";
    out << "highlight " << Rgb(clBtnHighlight) << "\n";
    out << "face " << Rgb(face) << "\n";
    // A failed save is thrown as an I/O error, after the colours have already been printed.
    if (!ImageFiles::Save(image, args[5], "PNG")) throw EInOutError(QStringLiteral("cannot write %1").arg(args[5]));
    return 0;
}
