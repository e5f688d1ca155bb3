// A shell-kit group drawn off screen, with the system colours it used.
#include "tools/pvtool/Commands.h"

#include "kits/shell/USkFrame.h"
#include "platform/base/ImageFiles.h"

#include <QImage>
#include <QPainter>

PV_COMMAND("frame-render", "STYLE W H CAPTION OUT.png   a group of frame style STYLE (0-10) drawn off screen; prints the "
                           "colours used (shadow, highlight, dark, face, frame as R,G,B)")
{
    if (args.size() != 5) return 2;
    bool ok1, ok2, ok3;
    const int style = args[0].toInt(&ok1), w = args[1].toInt(&ok2), h = args[2].toInt(&ok3);
    // The style must be 0 to 10 and each side 1 to 4096; any argument that is not a number gives
    // 2.
    if (!ok1 || !ok2 || !ok3 || style < 0 || style > 10 || w < 1 || h < 1 || w > 4096 || h > 4096) return 2;
    TSkGroup group;
    group.SetFrameStyle(TSkFrameStyle(style));
    group.SetCaption(args[3]);
    group.resize(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    // The white fill stays wherever the group paints nothing.
    image.fill(Qt::white);
    group.render(&image);
    if (!ImageFiles::Save(image, args[4], "PNG")) {
        out << "error: cannot write " << args[4] << "\n";
        return 1;
    }
    // The colours are read and printed only after the PNG is written; a failed save prints no
    // colours.
    const TSkFrameColors c = FrameColors();
    const auto rgb = [](const QColor &q) { return QStringLiteral("%1,%2,%3").arg(q.red()).arg(q.green()).arg(q.blue()); };
    out << "shadow " << rgb(c.Shadow) << "\nhighlight " << rgb(c.Highlight) << "\ndark " << rgb(c.Dark) << "\nface "
        << rgb(c.Face) << "\nframe " << rgb(c.Frame) << "\n";
    return 0;
}
