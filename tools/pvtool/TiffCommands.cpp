// pic-info fields of TIFF pictures: the compression the page was stored with
// and its strip height.
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/TiffGraphic.h"

PV_PIC_INFO_FIELDS
{
    if (!picture.InheritsFrom(TTiffGraphic::StaticClass())) return;
    const auto &tiff = static_cast<const TTiffGraphic &>(picture);
    out << "compression " << int(tiff.Compression()) << " " << TiffCompressionName(tiff.Compression()) << "\n";
    out << "rows-per-strip " << tiff.RowsPerStrip << "\n";
}
