// Any bytes given to the icon reader end in an icon or in EInvalidGraphic
// (EOutOfResources for sizes no memory holds); an icon read writes out and
// reads back with the same pixels. The picture kit is started, as the
// programs start it, so that PNG images go through its reader.
#include "kits/pictures/PictureKit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Icon.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PictureKit::Start();
    TIcon icon;
    try {
        TMemoryStream s(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
        icon.LoadFromStream(s);
    } catch (const EInvalidGraphic &) {
        return 0;
    } catch (const EOutOfResources &) {
        return 0;
    }
    TMemoryStream out;
    icon.SaveToStream(out);
    out.SetPosition(0);
    TIcon again;
    if (!icon.Empty()) again.LoadFromStream(out);
    if (again.Image().size() != icon.Image().size()) __builtin_trap();
    // Fully transparent pixels lose their colour; every other pixel survives.
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x) {
            const QRgb a = icon.Image().pixel(x, y), b = again.Image().pixel(x, y);
            if (qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && a != b)) __builtin_trap();
        }
    return 0;
}
