// Metadata of any bytes, read as a JPEG and as a TIFF: every summary, the XML
// and the user comment written in place must come out without a crash.
#include "kits/metadata/ExifData.h"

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
    }
    return 0;
}
