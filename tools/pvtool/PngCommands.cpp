// pic-info fields of PNG pictures: the gamma of the samples as read and
// the transparency its file carries (an alpha channel, a tRNS chunk or none),
// which reading composes over the background.
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/FileSystem.h"


PV_PIC_INFO_FIELDS
{
    if (!picture.InheritsFrom(TPngGraphic::StaticClass())) return;
    out << "gamma " << static_cast<const TPngGraphic &>(picture).Gamma << "\n";
    QByteArray bytes;
    FileSystem::ReadWhole(file, bytes);
    const std::vector<TPngChunk> chunks = ReadPngChunks(bytes);
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    const bool alpha = header && header->Data.size() > 9 && (uchar(header->Data[9]) & 4) != 0;
    out << "transparency "
        << (alpha ? "alpha channel" : FindPngChunk(chunks, "tRNS") ? "tRNS" : "none") << "\n";
}
