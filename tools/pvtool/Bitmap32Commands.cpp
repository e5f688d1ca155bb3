#include "tools/pvtool/Commands.h"

#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"

#include <QImage>
#include <QImageReader>

namespace {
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
    if (!okW || !okH || w < 1 || h < 1 || !FilterFromName(args[4], filter)) return 2;

    QImageReader reader(args[0]);
    const QImage image = reader.read();
    if (image.isNull()) throw EFOpenError(QStringLiteral("Cannot read the picture \"%1\": %2").arg(args[0], reader.errorString()));
    TBitmap32 src, dst;
    src.AssignImage(image);
    dst.SetSize(w, h);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), filter, dmOpaque);
    if (!dst.ImageView().save(args[1], "BMP")) throw EFCreateError(QStringLiteral("Cannot write the picture \"%1\"").arg(args[1]));
    out << src.Width() << "x" << src.Height() << " -> " << w << "x" << h << "\n";
    return 0;
}
