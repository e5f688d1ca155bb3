// 3 x 3 convolutions: the general one, sharpening and smoothing.
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"
#include "platform/base/Numbers.h"

#include <vector>

// Rows pass through a three-row window: the vectors are swapped so that each source row is read
// once. The output is always true colour, even for a source in another format.
void TConvolutionTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    // No interior pixel exists below 3 x 3, so the picture is copied unchanged.
    if (w < 3 || h < 3) {
        dest.Assign(src);
        ProgressEnd();
        return;
    }
    TransformSupport::NewImageLike(dest, src, w, h, ifTrueColor, nullptr);
    // A divisor of 0 counts as 1.
    const int divisor = Divisor == 0 ? 1 : Divisor;
    std::vector<TPicColor> above(static_cast<size_t>(w)), here(static_cast<size_t>(w)), below(static_cast<size_t>(w));
    std::vector<TPicColor> out(static_cast<size_t>(w));
    // The first row is never filtered: it is written as read.
    src.ReadColors(0, here.data());
    dest.WriteColors(0, here.data());
    ProgressRow(0, h - 1);
    src.ReadColors(1, below.data());
    for (int y = 1; y < h - 1; ++y) {
        above.swap(here);
        here.swap(below);
        src.ReadColors(y + 1, below.data());
        const std::vector<TPicColor> *rows[3] = {&above, &here, &below};
        // The first and last columns keep their source colour, with only the low 24 bits kept.
        out.front() = TPicColor(here.front() & 0xFFFFFFu);
        out.back() = TPicColor(here.back() & 0xFFFFFFu);
        for (int x = 1; x < w - 1; ++x) {
            int sums[3] = {0, 0, 0};
            for (int ky = 0; ky < 3; ++ky) {
                const std::vector<TPicColor> &row = *rows[ky];
                for (int kx = 0; kx < 3; ++kx) {
                    const int k = Kernel[static_cast<size_t>(ky)][static_cast<size_t>(kx)];
                    const TPicColor c = row[static_cast<size_t>(x + kx - 1)];
                    sums[0] += k * PicRed(c);
                    sums[1] += k * PicGreen(c);
                    sums[2] += k * PicBlue(c);
                }
            }
            int channel[3];
            for (int i = 0; i < 3; ++i) {
                // The weighted sum divided by the divisor, clamped to 0..255; a negative sum
                // always gives 0.
                const int v = sums[i] / divisor;
                channel[i] = sums[i] < 0 ? 0 : v > 255 ? 255 : v;
            }
            out[static_cast<size_t>(x)] = MakeRgb(channel[0], channel[1], channel[2]);
        }
        dest.WriteColors(y, out.data());
        ProgressRow(y, h - 1);
    }
    // The last row, still in below, is written unfiltered like the first.
    dest.WriteColors(h - 1, below.data());
    ProgressRow(h - 1, h - 1);
    ProgressEnd();
}

namespace {

// Centre k + 15 and divisor k + divisorBase, with k := Round((100 - amount) /
// 4): the smaller the amount, the heavier the centre weighs. The kernel keeps
// bytes: weights out of their range wrap.
void SetStrength(TConvolutionTransform &t, int amount, int divisorBase)
{
    const int64_t k = Numbers::Round((100.0 - amount) / 4.0);
    t.Kernel[1][1] = static_cast<int8_t>(k + 15);
    t.Divisor = static_cast<uint8_t>(k + divisorBase);
}

}

TSharpenTransform::TSharpenTransform()
{
    Kernel = {{{-1, -2, -1}, {-2, 0, -2}, {-1, -2, -1}}};
    // The centre plus the eight weights (-12) always equals the divisor: amount 100 gives k 0,
    // centre 15, divisor 3; amount 0 gives centre 40, divisor 28. A flat area therefore keeps its
    // colour.
    SetStrength(*this, Amount, 3);
}

void TSharpenTransform::ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest)
{
    // Recomputed on each run, so a change to Amount since construction takes effect.
    SetStrength(*this, Amount, 3);
    TConvolutionTransform::ApplyOnDest(src, dest);
}

TSmoothTransform::TSmoothTransform()
{
    Kernel = {{{1, 2, 1}, {2, 0, 2}, {1, 2, 1}}};
    // The weights sum to 12, so centre plus weights again equals the divisor: amount 100 gives
    // centre 15, divisor 27.
    SetStrength(*this, Amount, 27);
}

void TSmoothTransform::ApplyOnDest(const TDibGraphic &src, TDibGraphic &dest)
{
    SetStrength(*this, Amount, 27);
    TConvolutionTransform::ApplyOnDest(src, dest);
}
