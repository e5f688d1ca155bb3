// The image service's operations that leave the working bitmap alone:
// adjustments through the picture kit's transforms, compositing, the outline
// halo and tiling.
#include "Src/Common/GfxMachine_Prj.h"

#include "Src/Pool/quorixBitmapUtils.h"
#include "kits/bitmap32/PixelFilters.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ImageTransforms.h"
#include "platform/base/Colors.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

#include <QPoint>

#include <algorithm>

namespace {

// Every adjustment: a kit picture of the bitmap's colours, the transform
// applied in place, and a new opaque bitmap of the result.
std::unique_ptr<TInBitmap> Transformed(const TInBitmap &bitmap, TImageTransform &transform)
{
    const std::unique_ptr<TBitmap> framework = TGfxMachine::InBitmapToBitmap(bitmap);
    TDibGraphic picture;
    picture.AssignFromBitmapHandle(*framework);
    transform.Apply(picture);
    auto result = std::make_unique<TInBitmap>();
    result->Assign(picture);
    return result;
}

// The same for a transform that makes each pixel from itself and the
// pixels within reach rows of it, a band of rows at a time: the picture is
// not held in the kit's form beside itself, only a band of it, with the
// rows beside it the transform reads (it keeps a picture's first and last
// rows, which the bands' edges are only where the picture's are). The same
// pixels.
std::unique_ptr<TInBitmap> TransformedByBands(const TInBitmap &bitmap, TImageTransform &transform, int reach)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    constexpr int kBand = 256;
    if (bitmap.Empty() || h <= kBand) return Transformed(bitmap, transform);
    auto result = std::make_unique<TInBitmap>();
    result->SetSize(w, h);
    TDibGraphic band;
    for (int top = 0; top < h; top += kBand) {
        const int bottom = std::min(h, top + kBand);
        const int from = std::max(0, top - reach), to = std::min(h, bottom + reach);
        band.NewImage(w, to - from, ifTrueColor, nullptr, 0, 0);
        for (int y = from; y < to; ++y) {
            const uint8_t *in = reinterpret_cast<const uint8_t *>(bitmap.GetScanLine(y));
            uint8_t *out = band.ScanLine(y - from);
            for (int x = 0; x < w; ++x, in += 4, out += 3) std::copy_n(in, 3, out);
        }
        transform.Apply(band);
        for (int y = top; y < bottom; ++y) {
            const uint8_t *in = band.ScanLine(y - from);
            TColor32 *out = result->GetScanLine(y);
            for (int x = 0; x < w; ++x, in += 3)
                out[x] = TColor32(0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0]);
        }
    }
    result->Changed();
    return result;
}

template <class Transform> std::unique_ptr<TInBitmap> Transformed(const TInBitmap &bitmap, int reach = 0)
{
    Transform transform;
    return TransformedByBands(bitmap, transform, reach);
}

// A quarter turn, a half turn or a mirror moves every pixel exactly: made
// straight from the bitmap into the new one (opaque, as the kit's turn of
// its colours makes it), where (x, y) of the picture goes.
template <class Where>
std::unique_ptr<TInBitmap> Moved(const TInBitmap &bitmap, int width, int height, Where where)
{
    auto result = std::make_unique<TInBitmap>();
    result->SetSize(width, height);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32 *in = bitmap.GetScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const QPoint to = where(x, y);
            result->GetScanLine(to.y())[to.x()] = TColor32(in[x] | 0xFF000000u);
        }
    }
    result->Changed();
    return result;
}

// The first position of a row (column) of copies every step pixels through
// offset that still reaches into the picture.
int FirstCopy(int offset, int step, int size)
{
    int p = offset % step;
    while (p > 0) p -= step;
    while (p - step + size > 0) p -= step;
    return p;
}

}

std::unique_ptr<TInBitmap> TGfxMachine::AdjustBrightness(int amount, const TInBitmap &bitmap) const
{
    TBrightnessTransform transform;
    transform.SetAmount(amount);
    return TransformedByBands(bitmap, transform, 0);
}

std::unique_ptr<TInBitmap> TGfxMachine::AdjustContrast(bool increase, const TInBitmap &bitmap) const
{
    TContrastTransform transform;
    transform.Increase = increase;
    return TransformedByBands(bitmap, transform, 0);
}

std::unique_ptr<TInBitmap> TGfxMachine::Rotate(int angle, const TInBitmap &bitmap) const
{
    const int w = bitmap.Width(), h = bitmap.Height();
    if (!bitmap.Empty()) {
        switch ((angle % 360 + 360) % 360) {
        case 90: return Moved(bitmap, h, w, [h](int x, int y) { return QPoint(h - 1 - y, x); });
        case 180: return Moved(bitmap, w, h, [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); });
        case 270: return Moved(bitmap, h, w, [w](int x, int y) { return QPoint(y, w - 1 - x); });
        default: break;
        }
    }
    TRotateTransform transform;
    transform.Angle = angle;
    return Transformed(bitmap, transform);
}

std::unique_ptr<TInBitmap> TGfxMachine::FlipHorizontal(const TInBitmap &bitmap) const
{
    if (bitmap.Width() <= 1) return Transformed<TFlipHorizontalTransform>(bitmap);
    const int w = bitmap.Width();
    return Moved(bitmap, w, bitmap.Height(), [w](int x, int y) { return QPoint(w - 1 - x, y); });
}

std::unique_ptr<TInBitmap> TGfxMachine::FlipVertical(const TInBitmap &bitmap) const
{
    if (bitmap.Height() <= 1) return Transformed<TFlipVerticalTransform>(bitmap);
    const int h = bitmap.Height();
    return Moved(bitmap, bitmap.Width(), h, [h](int x, int y) { return QPoint(x, h - 1 - y); });
}

std::unique_ptr<TInBitmap> TGfxMachine::AdjustGamma(const TInBitmap &bitmap, double gamma) const
{
    TGammaTransform transform;
    transform.SetGamma(gamma);
    return TransformedByBands(bitmap, transform, 0);
}

std::unique_ptr<TInBitmap> TGfxMachine::ConvertToGray(const TInBitmap &bitmap) const
{
    return Transformed<TConvertToGrayTransform>(bitmap);
}

std::unique_ptr<TInBitmap> TGfxMachine::Negative(const TInBitmap &bitmap) const
{
    return Transformed<TNegativeTransform>(bitmap);
}

std::unique_ptr<TInBitmap> TGfxMachine::Smooth(const TInBitmap &bitmap) const
{
    return Transformed<TSmoothTransform>(bitmap, 1);
}

std::unique_ptr<TInBitmap> TGfxMachine::Sharpen(const TInBitmap &bitmap) const
{
    return Transformed<TSharpenTransform>(bitmap, 1);
}

void TGfxMachine::DrawBlended(TInBitmap &dst, TInBitmap &src, int alpha, int x, int y) const
{
    src.SetMasterAlpha(alpha);
    src.SetDrawMode(dmBlend);
    dst.Draw(x, y, &src);
}

void TGfxMachine::DrawBlendedOnBitmap(std::unique_ptr<TBitmap> &dst, const TBitmap &src, int alpha, int x,
                                      int y) const
{
    const std::unique_ptr<TInBitmap> dstCopy = ToInBitmap(*dst);
    const std::unique_ptr<TInBitmap> srcCopy = ToInBitmap(src);
    DrawBlended(*dstCopy, *srcCopy, alpha, x, y);
    dst = InBitmapToBitmap(*dstCopy);
}

std::unique_ptr<TBitmap> TGfxMachine::DrawMaskedImage(const TBitmap &background, int x, int y, const TBitmap &image,
                                                      const TBitmap &mask) const
{
    const std::unique_ptr<TInBitmap> back = ToInBitmap(background);
    if (back->Empty()) throw ETransformError(QStringLiteral("Destination bitmap is nil or empty"));
    const std::unique_ptr<TInBitmap> picture = ToInBitmap(image);
    if (!picture->Empty()) {
        const std::unique_ptr<TInBitmap> maskCopy = ToInBitmap(mask);
        TInBitmap stretched;
        stretched.SetSize(picture->Width(), picture->Height());
        maskCopy->StretchDrawTo(stretched, stretched.GetBoundsRect());
        IntensityToAlpha(picture.get(), &stretched);
        BlockTransfer(back.get(), x, y, TRect(x, y, x + picture->Width(), y + picture->Height()), picture.get(),
                      picture->GetBoundsRect(), dmBlend);
    }
    return InBitmapToBitmap(*back);
}

std::unique_ptr<TBitmap> TGfxMachine::OutlineGraphic(int horzLength, int vertLength, TColor lineColour,
                                                     TColor backColour, const TGraphic &graphic) const
{
    auto bitmap = std::make_unique<TBitmap>(graphic.Width(), graphic.Height(), pf32bit);
    TCanvas &c = bitmap->Canvas();
    c.Pen().SetColor(backColour);
    c.Brush().SetColor(backColour);
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    c.Rectangle(0, 0, w, h);
    c.Draw(0, 0, graphic);
    if (bitmap->Empty()) return bitmap;
    // The passes read and write the pixels themselves: a canvas call per
    // pixel makes large text boxes slow. Pixels are 0x00RRGGBB in memory;
    // what the lines draw gets alpha 0, as the canvas would leave it.
    auto rgb = [](TColor colour) {
        const TColor c = Colors::ColorToRGB(colour);
        return uint32_t(Colors::GetRValue(c)) << 16 | uint32_t(Colors::GetGValue(c)) << 8 | uint32_t(Colors::GetBValue(c));
    };
    const uint32_t back = rgb(backColour);
    const uint32_t ink = rgb(lineColour);
    auto pixel = [&](int x, int y) -> uint32_t & { return reinterpret_cast<uint32_t *>(bitmap->ScanLine(y))[x]; };
    // At each entry into a run of non-background pixels along a row or
    // column, in the pass's reading direction, a band of length pixels is
    // drawn just before the run.
    auto pass = [&](bool rows, bool forward, int length) {
        const int lines = rows ? h : w;
        const int count = rows ? w : h;
        for (int line = 0; line < lines; ++line) {
            bool inside = false;
            for (int i = 0; i < count; ++i) {
                const int pos = forward ? i : count - 1 - i;
                const int x = rows ? pos : line;
                const int y = rows ? line : pos;
                const bool isBack = (pixel(x, y) & 0xFFFFFFu) == back;
                if (!inside && !isBack) {
                    inside = true;
                    const int step = forward ? -1 : 1;
                    for (int k = 1; k <= length; ++k) {
                        const int at = pos + step * k;
                        if (at < 0 || at >= count) break;
                        pixel(rows ? at : x, rows ? y : at) = ink;
                    }
                } else if (inside && isBack) {
                    inside = false;
                }
            }
        }
    };
    pass(true, true, horzLength);
    pass(true, false, horzLength);
    pass(false, true, vertLength);
    pass(false, false, vertLength);
    return bitmap;
}

namespace {

// Draws copies of tile every step pixels through (offX, offY) over the whole
// of target (a new, blank bitmap). Copies that do not overlap make a pattern
// of one step's period: only the copies of the first period are drawn, the
// rest is repeated (a 1 x 1 tile over 4000 x 4000 would be 16 million draws).
void DrawTiles(TInBitmap &target, const TInBitmap &tile, int offX, int offY, int stepX, int stepY)
{
    const bool repeat = tile.Width() <= stepX && tile.Height() <= stepY;
    const int endX = repeat ? std::min(target.Width(), stepX) : target.Width();
    const int endY = repeat ? std::min(target.Height(), stepY) : target.Height();
    for (int x = FirstCopy(offX, stepX, tile.Width()); x < endX; x += stepX)
        for (int y = FirstCopy(offY, stepY, tile.Height()); y < endY; y += stepY) target.Draw(x, y, &tile);
    if (repeat)
        RepeatPattern([&](int row) { return reinterpret_cast<uint8_t *>(target.GetScanLine(row)); },
                      int(sizeof(TColor32)), target.Width(), target.Height(), stepX, stepY);
}

}

std::unique_ptr<TInBitmap> TGfxMachine::TileInBitmapToSize(int width, int height, bool wholeTiles,
                                                           const TInBitmap &tile) const
{
    auto result = std::make_unique<TInBitmap>();
    if (tile.Empty()) {
        result->SetSize(width, height);
        return result;
    }
    const int tw = tile.Width();
    const int th = tile.Height();
    const int nx = (width + tw - 1) / tw;
    const int ny = (height + th - 1) / th;
    if (wholeTiles) result->SetSize(nx * tw, ny * th);
    else result->SetSize(width, height);
    DrawTiles(*result, tile, 0, 0, tw, th);
    return result;
}

std::unique_ptr<TBitmap> TGfxMachine::TileBitmapToSize(int width, int height, bool wholeTiles,
                                                       const TBitmap &tile) const
{
    return InBitmapToBitmap(*TileInBitmapToSize(width, height, wholeTiles, *ToInBitmap(tile)));
}

void TGfxMachine::TileInBitmap(std::unique_ptr<TInBitmap> &bitmap, int offX, int offY, int stepX, int stepY,
                               int width, int height) const
{
    auto tiled = std::make_unique<TInBitmap>();
    tiled->SetSize(width, height);
    // A step below 1 cannot repeat anything.
    if (bitmap && !bitmap->Empty() && stepX > 0 && stepY > 0) DrawTiles(*tiled, *bitmap, offX, offY, stepX, stepY);
    bitmap = std::move(tiled);
}
