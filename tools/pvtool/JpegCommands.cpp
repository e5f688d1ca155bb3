// The JPEG probes: what a JPEG file's header says (as pic-info fields), and
// converting pictures between the registered formats the way the image
// service does, through the picture box.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/ImageScrollBox.h"
#include "kits/pictures/JpegFileInfo.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Streams.h"

// Adds JPEG header fields to pic-info, only for pictures that the kit read as TJpegGraphic; the
// file is opened again to read its header. A negative quality means none could be worked out from
// the header, and it prints as unknown.
PV_PIC_INFO_FIELDS
{
    if (!dynamic_cast<const TJpegGraphic *>(&picture)) return;
    TFileStream s(file, fmOpenRead | fmShareDenyNone);
    const TJpegFileInfo info = ReadJpegFileInfo(s);
    out << "jpeg-quality " << (info.Quality < 0 ? QStringLiteral("unknown") : QString::number(info.Quality)) << "\n";
    out << "jpeg-progressive " << (info.Progressive ? "yes" : "no") << "\n";
    out << "jpeg-baseline " << (info.Baseline ? "yes" : "no") << "\n";
    out << "jpeg-components " << info.Components << "\n";
    out << "jpeg-density " << info.DensityUnit << " " << info.XDensity << " " << info.YDensity << "\n";
}

PV_COMMAND("pic-convert",
           "IN OUT [--quality N] [--progressive]   loads a picture and saves it in the format of OUT's extension "
           "(JPEG: quality 1..100, default 80; progressive order)")
{
    if (args.size() < 2) return 2;
    int quality = -1;
    bool progressive = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == "--progressive") {
            progressive = true;
        } else if (args[i] == "--quality" && i + 1 < args.size()) {
            bool ok = false;
            quality = args[++i].toInt(&ok);
            // Quality must be an integer from 1 to 100. Without the option it stays -1, and the
            // hook below leaves the graphic's own quality alone.
            if (!ok || quality < 1 || quality > 100) return 2;
        } else {
            return 2;
        }
    }
    PictureKit::Start();
    TImageScrollBox box;
    box.LoadFromFile(args[0], 1);
    // The hook runs on the graphic about to be saved. Only a JPEG graphic gets the quality and the
    // progressive flag; other formats are saved unchanged.
    box.OnBeforeSave = [&](TImageScrollBox &, TDibGraphic &g) {
        if (auto *jpeg = dynamic_cast<TJpegGraphic *>(&g)) {
            if (quality > 0) jpeg->Quality = static_cast<uint8_t>(quality);
            jpeg->Progressive = progressive;
        }
    };
    box.SaveToFile(args[1]);
    const TDibGraphic &p = box.GetGraphic();
    // The graphic is printed after the save: its class, its size, its format number, and the file
    // written.
    out << p.ClassName() << " " << p.Width() << "x" << p.Height() << " format " << int(p.ImageFormat()) << " -> "
        << args[1] << "\n";
    return 0;
}
