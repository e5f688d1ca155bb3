// A menu layout template is a file anyone may write: any text must render
// (or be refused with an error) without a crash or a hang. Includes are
// taken from no folder here, so a relative one is refused; the tag handler
// expands every tag to its name.
#include "Src/Editor/System/IHTML4.h"
#include "platform/base/Streams.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    THTMLStream stream(new TMemoryStream(bytes));
    stream.TagHandler = [](THTMLStream &, int, const QString &name, const THTMLTagParams &params, QString &expansion) {
        expansion = name + params.Items.join(u'|');
    };
    try {
        const QString text = stream.HTML();
        // A text without "<" comes out as it went in.
        if (!bytes.contains('<') && text.size() > bytes.size()) __builtin_trap();
    } catch (const Exception &) {
    }
    return 0;
}
