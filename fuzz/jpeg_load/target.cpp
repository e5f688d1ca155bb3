// JPEG files as the programs read them: through the kit's registry (the
// kit's class for ".jpg"), and through the framework's picture class at
// every decoding scale, in 24 and 8 bits. Any input ends in a picture or in
// an exception of the system's hierarchy. The seeds are the JPEG tests'
// fixture files (tests/kits/pictures/fixtures/make_jpeg_fixtures.sh).
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegFileInfo.h"
#include "kits/pictures/JpegImage.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <memory>

namespace {

// Larger pictures decode in time proportional to their size, not to the
// input's: they are left out so that a run stays quick.
constexpr int64_t kMaxPixels = int64_t(1) << 22;

void ThroughTheKit(const QByteArray &bytes)
{
    std::unique_ptr<TDibGraphic> p = CreateGraphic(QStringLiteral("input.jpg"));
    TMemoryStream s(bytes);
    p->LoadFromStream(s);
    if (p->Empty() || (p->ImageFormat() != ifGray256 && p->ImageFormat() != ifTrueColor)) __builtin_trap();
    // What was read can be written again.
    TMemoryStream out;
    p->SaveToStream(out);
    if (out.Size() == 0) __builtin_trap();
}

void ThroughTheFramework(const QByteArray &bytes)
{
    const TGraphicClass *cls = TPicture::GraphicClassFor(QStringLiteral("input.jpg"));
    if (!cls) __builtin_trap();
    std::unique_ptr<TGraphic> g = cls->Create();
    auto *jpeg = dynamic_cast<TJpegImage *>(g.get());
    if (!jpeg) __builtin_trap();
    TMemoryStream s(bytes);
    jpeg->LoadFromStream(s);
    for (TJpegScale scale : {jsEighth, jsHalf}) {
        jpeg->SetScale(scale);
        const int w = jpeg->Width(), h = jpeg->Height();
        const TBitmap &b = jpeg->Bitmap();
        if (b.Width() != w || b.Height() != h) __builtin_trap();
    }
    jpeg->SetPixelFormat(jf8Bit);
    jpeg->SetProgressiveDisplay(true);
    if (jpeg->Bitmap().Palette().Count() > 256) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PictureKit::Start();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        TMemoryStream header(bytes);
        const TJpegFileInfo info = ReadJpegFileInfo(header);
        if (int64_t(info.Width) * info.Height > kMaxPixels) return 0;
    } catch (const Exception &) {
        // Not even a header: the readers must say so as well.
    }
    try {
        ThroughTheKit(bytes);
    } catch (const Exception &) {
    }
    try {
        ThroughTheFramework(bytes);
    } catch (const Exception &) {
    }
    return 0;
}
