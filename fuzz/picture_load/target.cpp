// Loading a picture file the way the kit's users do: the kit's class for the
// extension, else the framework's picture class with the result copied into
// a kit picture. The input's first line is the extension ("bmp", "ico", ...;
// a trailing "*" loads every image of a multi-image file), the rest the file.
// Any input ends in a picture or in an exception of the system's hierarchy;
// a picture that loads survives pixel access and the transforms that keep
// its size class. A reader that hands its rows on as it makes them (for a
// path that shows the picture small) hands on the rows of the picture it
// makes whole, in order.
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
#include <cstring>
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

// The rows handed on, checked against the picture made whole.
class TRowsCheck : public TPictureRows {
public:
    explicit TRowsCheck(const TDibGraphic &whole) : m_whole(whole) {}
    void Begin(const TDibGraphic &header) override
    {
        if (header.Width() != m_whole.Width() || header.Height() != m_whole.Height() ||
            header.ImageFormat() != m_whole.ImageFormat())
            __builtin_trap();
        m_bytes = size_t(header.BytesPerRow());
        // Rows still to be turned are not the upright picture's.
        m_compared = header.RowsOrientation() == 1;
    }
    void Row(int y, const uint8_t *row) override
    {
        if (y != m_next++ || (m_compared && std::memcmp(row, m_whole.ScanLine(y), m_bytes) != 0)) __builtin_trap();
    }
    int Rows() const { return m_next; }

private:
    const TDibGraphic &m_whole;
    size_t m_bytes = 0;
    bool m_compared = true;
    int m_next = 0;
};

void HandRowsOn(const QString &ext, const QByteArray &file, const TDibGraphic &whole)
{
    const QString name = QStringLiteral("input.") + ext;
    if (whole.Empty() || whole.FrameCount() > 0 || !GetGraphicClass(name)) return;
    std::unique_ptr<TDibGraphic> p = CreateGraphic(name);
    if (!p->HandsRowsOn()) return;
    TRowsCheck check(whole);
    p->SetRowSink(&check);
    TMemoryStream s(file);
    p->LoadFromStream(s);
    // Every row, the picture's height of them as stored.
    if (check.Rows() != (p->RowsOrientation() >= 5 ? whole.Width() : whole.Height())) __builtin_trap();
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
        if (p && !allImages && int64_t(p->Width()) * p->Height() <= kMaxPixels) HandRowsOn(ext, input.mid(newline + 1), *p);
        if (p) Exercise(*p);
    } catch (const Exception &) {
        return 0;
    }
    return 0;
}
