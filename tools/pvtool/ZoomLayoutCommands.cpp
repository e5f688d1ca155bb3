/*
 * Parses four sizes and the options into a TNiceDisplayLayout, runs its layout once, then again
 * after each listed zoom step, and prints the final zoom, destination and source rectangles and
 * paint size on one line. An unknown option or step throws EConvertError. Fewer than four
 * arguments return 2, and a bad size or zoom prints an error and returns 1.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Editor/Components/NiceDisplayLayout_Prj.h"
#include "platform/base/Exceptions.h"

namespace {

// Formats a rectangle as "l,t,r,b", such as "0,0,640,480".
QString RectText(int l, int t, int r, int b) { return QStringLiteral("%1,%2,%3,%4").arg(l).arg(t).arg(r).arg(b); }

}

// The picture display's layout as the display runs it: once when shown, then
// once after every step (in, out, normal), the way its zoom commands do.
PV_COMMAND("zoom-layout", "IMGW IMGH VIEWW VIEWH [--zoom Z] [--shrink] [--enlarge] [--sb N] [--steps in,out,normal...]")
{
    // Returns 2, the same code main gives for an unknown command.
    if (args.size() < 4) return 2;
    TNiceDisplayLayout l;
    l.ImageWidth = PvTool::IntArg(args[0]);
    l.ImageHeight = PvTool::IntArg(args[1]);
    l.BoxWidth = PvTool::IntArg(args[2]);
    l.BoxHeight = PvTool::IntArg(args[3]);
    QStringList steps;
    // An option that needs a value but comes last fails its test and reaches the throw as an
    // unknown argument.
    for (int i = 4; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--shrink")) l.ShrinkToFit = true;
        else if (a == QLatin1String("--enlarge")) l.EnlargeToFit = true;
        else if (a == QLatin1String("--zoom") && i + 1 < args.size()) l.Zoom = PvTool::RealArg(args[++i]);
        else if (a == QLatin1String("--sb") && i + 1 < args.size()) l.ScrollBarExtent = int(PvTool::NumberArg(args[++i], 0, 1000));
        else if (a == QLatin1String("--steps") && i + 1 < args.size()) steps = args[++i].split(u',', Qt::SkipEmptyParts);
        else throw EConvertError(QStringLiteral("Unknown argument: %1").arg(a));
    }
    if (l.ImageWidth < 1 || l.ImageHeight < 1 || l.BoxWidth < 1 || l.BoxHeight < 1 || !l.ZoomAllowed(l.Zoom)) {
        out << "error: picture and view need a size, the zoom a visible picture\n";
        return 1;
    }
    // Centre starts at the picture's middle: a 801-wide picture gives 400.5.
    l.CentreX = l.ImageWidth / 2.0;
    l.CentreY = l.ImageHeight / 2.0;
    l.Run();
    for (const QString &step : steps) {
        if (step == QLatin1String("in")) l.ZoomIn();
        else if (step == QLatin1String("out")) l.ZoomOut();
        else if (step == QLatin1String("normal")) l.ZoomNormal();
        else throw EConvertError(QStringLiteral("Unknown step: %1").arg(step));
        l.Run();
    }
    // The zoom is printed with four decimals, such as 1.5000.
    out << QStringLiteral("zoom=%1 dest=%2 src=%3 paint=%4,%5\n")
               .arg(l.Zoom, 0, 'f', 4)
               .arg(RectText(l.DestLeft, l.DestTop, l.DestRight, l.DestBottom))
               .arg(RectText(l.SrcLeft, l.SrcTop, l.SrcRight, l.SrcBottom))
               .arg(l.PaintWidth)
               .arg(l.PaintHeight);
    return 0;
}
