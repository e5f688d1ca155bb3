/*
 * Registers the resample probe, which loads a picture into a TBitmap32, stretches it into a new
 * bitmap of the given size with a named filter, saves it and prints both sizes.
 */
#include "tools/pvtool/Commands.h"

#include "kits/bitmap32/Transfers.h"

namespace {
// Matches case-insensitively, so "Lanczos" works too; on an unknown name it returns false and
// leaves filter untouched.
bool FilterFromName(const QString &name, TStretchFilter &filter)
{
    static const std::pair<const char *, TStretchFilter> names[] = {
        {"nearest", sfNearest}, {"linear", sfLinear}, {"spline", sfSpline}, {"lanczos", sfLanczos}, {"mitchell", sfMitchell}};
    for (const auto &[n, f] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            filter = f;
            return true;
        }
    return false;
}
}

PV_COMMAND("resample", "IN.bmp OUT.bmp W H FILTER   resamples a picture through TBitmap32 (nearest, linear, spline, lanczos, mitchell)")
{
    if (args.size() != 5) return 2;
    bool okW = false, okH = false;
    const int w = args[2].toInt(&okW), h = args[3].toInt(&okH);
    TStretchFilter filter;
    // Non-numeric or below-1 sizes, or an unknown filter, give the usage code 2 before any file is
    // read.
    if (!okW || !okH || w < 1 || h < 1 || !FilterFromName(args[4], filter)) return 2;

    TBitmap32 src, dst;
    src.LoadFromFile(args[0]);
    dst.SetSize(w, h);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), filter, dmOpaque);
    dst.SaveToFile(args[1]);
    out << src.Width() << "x" << src.Height() << " -> " << w << "x" << h << "\n";
    return 0;
}
