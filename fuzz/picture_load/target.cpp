// Loading a picture file the way the kit's users do: the kit's class for the
// extension, else the framework's picture class with the result copied into
// a kit picture. The input's first line is the extension ("bmp", "ico", ...;
// a trailing "*" loads every image of a multi-image file), the rest the file.
// Any input ends in a picture or in an exception of the system's hierarchy;
// a picture that loads survives pixel access and the transforms that keep
// its size class.
#include "fuzz/PictureFileFuzz.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Larger pictures are loaded but not worked on further.
constexpr int64_t kMaxPixels = int64_t(1) << 20;

std::unique_ptr<TDibGraphic> Load(const QString &ext, bool allImages, TStream &s)
{
    const QString name = QStringLiteral("input.") + ext;
    if (GetGraphicClass(name)) {
        std::unique_ptr<TDibGraphic> p = CreateGraphic(name);
        p->SetLoadAllImages(allImages);
        p->LoadFromStream(s);
        return p;
    }
    const TGraphicClass *cls = TPicture::GraphicClassFor(name);
    if (!cls) return nullptr;
    std::unique_ptr<TGraphic> g = cls->Create();
    g->LoadFromStream(s);
    if (g->Empty() || int64_t(g->Width()) * g->Height() > kMaxPixels) return nullptr;
    auto p = std::make_unique<TDibGraphic>();
    p->Assign(*g);
    return p;
}

void Exercise(TDibGraphic &p)
{
    if (p.Empty() || int64_t(p.Width()) * p.Height() > kMaxPixels) return;
    const int w = p.Width(), h = p.Height();
    std::vector<TPicColor> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) p.ReadColors(y, row.data());
    TDibGraphic flipped;
    TFlipHorizontalTransform().ApplyOnDest(p, flipped);
    TNegativeTransform().Apply(flipped);
    TNegativeTransform().Apply(flipped);
    TFlipHorizontalTransform().Apply(flipped);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (flipped.Pixels(x, y) != p.Pixels(x, y)) __builtin_trap();
    TAntiAliasTransform().Apply(flipped);
    TBitmap b;
    b.Assign(p);
    if (b.Width() != w || b.Height() != h) __builtin_trap();
    for (int n = 1; n <= p.FrameCount(); ++n) p.SetCurrentFrame(n);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PictureFileFuzz::Start();
    SetGbmMaxDataBytes(int64_t(16) << 20); // PCX, DCX and Targa pictures above it are refused unread
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0 || newline > 8) return 0;
    QString ext = QString::fromLatin1(input.left(newline));
    const bool allImages = ext.endsWith(QLatin1Char('*'));
    if (allImages) ext.chop(1);
    try {
        TMemoryStream s(input.mid(newline + 1));
        std::unique_ptr<TDibGraphic> p = Load(ext, allImages, s);
        if (p) Exercise(*p);
    } catch (const Exception &) {
        return 0;
    }
    return 0;
}
