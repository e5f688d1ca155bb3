// Metadata of any bytes, read as a JPEG and as a TIFF (with maker notes and
// IPTC blocks): every summary, the XML, the user comment written in place and
// a rebuilt IPTC block must come out without a crash.
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "platform/base/Exceptions.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const bool tiff : {false, true}) {
        Metadata::TimgData img(Metadata::BuildAll);
        img.ReadData(bytes.left(Metadata::TimgData::HeadSize(tiff)), tiff);
        if (img.ExifObj) {
            img.ExifObj->ShortSummary();
            img.ExifObj->LongSummary();
            img.ExifObj->ToXML();
            img.ExifObj->SetUserComment(QStringLiteral("fuzz"));
            if (img.ExifObj->Buffer.size() != (tiff ? img.Sections[0].Bytes.size() : img.Sections[img.ExifSection].Bytes.size()))
                __builtin_trap();  // writing the comment must never grow or shrink the block
        }
        img.CommentText();
        if (img.IptcObj) {
            img.IptcObj->ToXML();
            try {
                img.IptcObj->BuildBlock();
            } catch (const Exception &) {
                // too large for a segment: refused with a message
            }
        }
    }
    return 0;
}
