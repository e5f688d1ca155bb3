// pic-info fields of PNG pictures: the gamma of the samples as read and
// the transparency its file carries (an alpha channel, a tRNS chunk or none),
// which reading composes over the background.
#include "tools/pvtool/PictureInfo.h"

#include "kits/pictures/PngGraphic.h"
#include "platform/base/Streams.h"

#include <QtEndian>

namespace {

// The transparency a PNG's chunks before its image data carry, read where
// they lie: the header's colour type and whether a tRNS chunk comes. Only
// the chunks' heads are read, so a file of any length, or a chunk claiming
// any length, costs a few bytes.
QString PngTransparency(const QString &file)
{
    TFileStream s(file, fmOpenRead | fmShareDenyNone);
    char head[8];
    if (s.Read(head, 8) != 8 || QByteArray(head, 8) != QByteArray("\x89PNG\r\n\x1A\n", 8)) return QStringLiteral("none");
    bool alpha = false;
    for (int64_t at = 8;;) {
        uint8_t chunk[8 + 13];
        s.SetPosition(at);
        if (s.Read(chunk, 8) != 8) break;
        const uint32_t length = qFromBigEndian<uint32_t>(chunk);
        const QByteArray type(reinterpret_cast<const char *>(chunk + 4), 4);
        if (type == "IDAT" || type == "IEND") break;
        if (type == "tRNS") return QStringLiteral("tRNS");
        if (type == "IHDR" && length >= 13 && s.Read(chunk + 8, 13) == 13) alpha = (chunk[8 + 9] & 4) != 0;
        if (alpha) return QStringLiteral("alpha channel");
        at += 8 + int64_t(length) + 4;
    }
    return QStringLiteral("none");
}

}

PV_PIC_INFO_FIELDS
{
    if (!picture.InheritsFrom(TPngGraphic::StaticClass())) return;
    out << "gamma " << static_cast<const TPngGraphic &>(picture).Gamma << "\n";
    out << "transparency " << PngTransparency(file) << "\n";
}
