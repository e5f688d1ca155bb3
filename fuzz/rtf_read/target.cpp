// The wizard's explanation texts are files beside the program that anyone
// can replace: any bytes must read without a crash or a hang, into runs that
// hold text and no broken characters.
#include "Src/Editor/System/ExtraObjects/RtfText_QV.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TRtfDocument doc = RtfText::Read(bytes);
    for (const TRtfParagraph &p : doc.Paragraphs)
        for (const TRtfRun &r : p.Runs) {
            if (r.Text.isEmpty()) __builtin_trap();
            for (qsizetype i = 0; i < r.Text.size(); ++i) {
                const QChar c = r.Text[i];
                if (c.isHighSurrogate() && i + 1 < r.Text.size() && r.Text[i + 1].isLowSurrogate()) ++i;
                else if (c.isSurrogate()) __builtin_trap();
            }
        }
    return 0;
}
