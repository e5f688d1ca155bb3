// Brightness and contrast: both change each pixel's lightness and keep its
// hue and saturation.
#include "kits/pictures/HslColor.h"
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/KitHelpers.h"

#include <cmath>
#include <numbers>

void TBrightnessTransform::SetAmount(double amount) { m_amount = KitHelpers::ClampFloat(amount, -100, 100); }

void TBrightnessTransform::Apply(TDibGraphic &picture)
{
    // The amount (-100..100) becomes -1..1 and is added to lightness (0..1), so 100 lifts every
    // pixel to lightness 1.
    const double delta = m_amount / 100;
    MapColors(picture, [delta](TPicColor c) {
        THslColor hsl = ToHsl(c);
        hsl.Lightness = KitHelpers::ClampFloat(hsl.Lightness + delta, 0, 1);
        return FromHsl(hsl, c);
    });
}

void TContrastTransform::Apply(TDibGraphic &picture)
{
    const bool increase = Increase;
    MapColors(picture, [increase](TPicColor c) {
        THslColor hsl = ToHsl(c);
        const double l = hsl.Lightness;
        // The sine curve fixes 0, 0.5 and 1 and pulls other levels toward the ends. For l = 0.25
        // the target is 0.146, so increasing gives 0.198 and decreasing gives 0.302.
        const double target = (std::sin((l - 0.5) * std::numbers::pi) + 1) / 2;
        hsl.Lightness = KitHelpers::ClampFloat(increase ? l + (target - l) * 0.5 : l - (target - l) * 0.5, 0, 1);
        return FromHsl(hsl, c);
    });
}
