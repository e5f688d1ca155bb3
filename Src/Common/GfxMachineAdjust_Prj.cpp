// The image service's operations that leave the working bitmap alone:
// adjustments through the picture kit's transforms, compositing, the outline
// halo and tiling.
#include "Src/Common/GfxMachine_Prj.h"

#include "kits/bitmap32/PixelFilters.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ImageTransforms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

namespace {

// Every adjustment: a kit picture of the bitmap, the transform applied in
// place, and a new opaque bitmap of the result.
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

template <class Transform> std::unique_ptr<TInBitmap> Transformed(const TInBitmap &bitmap)
{
    Transform transform;
    return Transformed(bitmap, transform);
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
    return Transformed(bitmap, transform);
}

std::unique_ptr<TInBitmap> TGfxMachine::AdjustContrast(bool increase, const TInBitmap &bitmap) const
{
    TContrastTransform transform;
    transform.Increase = increase;
    return Transformed(bitmap, transform);
}

std::unique_ptr<TInBitmap> TGfxMachine::Rotate(int angle, const TInBitmap &bitmap) const
{
    TRotateTransform transform;
    transform.Angle = angle;
    return Transformed(bitmap, transform);
}

std::unique_ptr<TInBitmap> TGfxMachine::FlipHorizontal(const TInBitmap &bitmap) const
{
    return Transformed<TFlipHorizontalTransform>(bitmap);
}

std::unique_ptr<TInBitmap> TGfxMachine::FlipVertical(const TInBitmap &bitmap) const
{
    return Transformed<TFlipVerticalTransform>(bitmap);
}

std::unique_ptr<TInBitmap> TGfxMachine::AdjustGamma(const TInBitmap &bitmap, double gamma) const
{
    TGammaTransform transform;
    transform.SetGamma(gamma);
    return Transformed(bitmap, transform);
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
    return Transformed<TSmoothTransform>(bitmap);
}

std::unique_ptr<TInBitmap> TGfxMachine::Sharpen(const TInBitmap &bitmap) const
{
    return Transformed<TSharpenTransform>(bitmap);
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
    auto bitmap = std::make_unique<TBitmap>(graphic.Width(), graphic.Height(), pfDevice);
    TCanvas &c = bitmap->Canvas();
    c.Pen().SetColor(backColour);
    c.Brush().SetColor(backColour);
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    c.Rectangle(0, 0, w, h);
    c.Draw(0, 0, graphic);
    c.Pen().SetColor(lineColour);
    // One pass along a row or column: at each entry into a run of
    // non-background pixels a line leaves the run backwards by length pixels.
    auto pass = [&](int lines, int count, auto at, auto band) {
        for (int line = 0; line < lines; ++line) {
            bool inside = false;
            for (int i = 0; i < count; ++i) {
                const auto [px, py] = at(line, i);
                const bool back = c.GetPixel(px, py) == backColour;
                if (!inside && !back) {
                    band(px, py);
                    inside = true;
                } else if (inside && back) {
                    inside = false;
                }
            }
        }
    };
    auto line = [&](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    using P = std::pair<int, int>;
    pass(h, w, [](int y, int i) { return P(i, y); },
         [&](int x, int y) { line(x - 1, y, x - horzLength - 1, y); });
    pass(h, w, [w](int y, int i) { return P(w - 1 - i, y); },
         [&](int x, int y) { line(x + 1, y, x + horzLength + 1, y); });
    pass(w, h, [](int x, int i) { return P(x, i); },
         [&](int x, int y) { line(x, y - 1, x, y - vertLength - 1); });
    pass(w, h, [h](int x, int i) { return P(x, h - 1 - i); },
         [&](int x, int y) { line(x, y + 1, x, y + vertLength + 1); });
    return bitmap;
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
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) result->Draw(i * tw, j * th, &tile);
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
    if (bitmap && !bitmap->Empty() && stepX > 0 && stepY > 0) {
        for (int x = FirstCopy(offX, stepX, bitmap->Width()); x < width; x += stepX)
            for (int y = FirstCopy(offY, stepY, bitmap->Height()); y < height; y += stepY)
                tiled->Draw(x, y, bitmap.get());
    }
    bitmap = std::move(tiled);
}
