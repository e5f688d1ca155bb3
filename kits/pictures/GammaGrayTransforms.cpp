// Gamma correction and grey-scale conversion: colour by colour into a new
// picture.
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/KitHelpers.h"
#include "kits/pictures/TransformSupport.h"

#include <array>
#include <vector>

// The clamp keeps 1 / m_gamma between about 0.14 and 10, so the exponent below never divides by
// zero.
void TGammaTransform::SetGamma(double gamma) { m_gamma = KitHelpers::ClampFloat(gamma, 0.1, 7); }

void TGammaTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    // The result is always true colour with no palette, since the corrected colours may not be
    // among the source's.
    TransformSupport::NewImageLike(dest, src, w, h, ifTrueColor, nullptr);
    // table[0] stays 0 as the loop starts at 1. With gamma 2 and i = 64: (64 / 255)^0.5 = 0.501,
    // times 255 is 127.75, rounded to 128.
    std::array<uint32_t, 256> table{};
    for (int i = 1; i < 256; ++i)
        table[static_cast<size_t>(i)] =
            static_cast<uint32_t>(Numbers::Round(KitHelpers::Power(i / 255.0, 1 / m_gamma) * 255));
    std::vector<TPicColor> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        src.ReadColors(y, row.data());
        // The top byte is kept from the source colour, and each channel is mapped through the
        // table.
        for (TPicColor &c : row)
            c = TPicColor((c & 0xFF000000u) | (table[static_cast<size_t>(PicRed(c))] << 16) |
                          (table[static_cast<size_t>(PicGreen(c))] << 8) | table[static_cast<size_t>(PicBlue(c))]);
        dest.WriteColors(y, row.data());
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}

void TConvertToGrayTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    TransformSupport::NewImageLike(dest, src, w, h, DestFormat, nullptr);
    // The weights become integer thousandths so each pixel needs only integer arithmetic: weights
    // 0.3, 0.59 and 0.11 give 300, 590 and 110, and white (255) gives 1000 * 255 / 1000 = 255.
    const int64_t rw = Numbers::Round(RedWeight * 1000);
    const int64_t gw = Numbers::Round(GreenWeight * 1000);
    const int64_t bw = Numbers::Round(BlueWeight * 1000);
    std::vector<TPicColor> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        src.ReadColors(y, row.data());
        for (TPicColor &c : row) {
            int64_t v = (rw * PicRed(c) + gw * PicGreen(c) + bw * PicBlue(c)) / 1000;
            // Weights summing above 1 can push the sum past 255, so the top is clamped.
            if (v > 255) v = 255;
            const TPicColor grey = MakeRgb(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v));
            // The source's top byte is kept above the grey value.
            c = TPicColor((c & 0xFF000000u) | grey);
        }
        dest.WriteColors(y, row.data());
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}
