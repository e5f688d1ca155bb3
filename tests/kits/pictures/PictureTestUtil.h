#pragma once
// Helpers of the picture kit's tests: pictures with known pixels, and their
// pixels as numbers for comparison.
#include "kits/pictures/DibGraphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace PictureTest {

// f raises E with the message.
template <class E>
void ExpectMessage(const std::function<void()> &f, const QString &message)
{
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << message.toStdString();
    } catch (const E &e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// A picture of the format whose pixel (x, y) has palette index (x + 2 y)
// mod the format's number of indices (true colour: colour MakeRgb(10 x, 20 y,
// x + y)).
inline std::unique_ptr<TDibGraphic> Pattern(int w, int h, TImageFormat f)
{
    auto p = std::make_unique<TDibGraphic>();
    p->NewImage(w, h, f, nullptr, 0, 0);
    const int indices = f == ifTrueColor ? 0 : 1 << ImageFormatBits(f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (f == ifTrueColor) p->SetPixels(x, y, MakeRgb(10 * x, 20 * y, x + y));
            else p->SetPaletteIndex(x, y, (x + 2 * y) % indices);
        }
    return p;
}

// A picture of one colour.
inline std::unique_ptr<TDibGraphic> Filled(int w, int h, TImageFormat f, TPicColor c)
{
    auto p = std::make_unique<TDibGraphic>();
    p->NewImage(w, h, f, nullptr, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->SetPixels(x, y, c);
    return p;
}

// A black-and-white picture (one bit per pixel) whose two palette entries
// are the given colours, both of them in use.
inline std::unique_ptr<TDibGraphic> TwoColours(int w, int h, TPicColor first, TPicColor second)
{
    TLogPalette palette;
    palette.NumEntries = 2;
    palette.SetColor(0, first);
    palette.SetColor(1, second);
    auto p = std::make_unique<TDibGraphic>();
    p->NewImage(w, h, ifBlackWhite, &palette, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->SetPaletteIndex(x, y, (x * 3 + y) % 5 < 2);
    return p;
}

// Raw values row by row: palette indices, or colours for true colour.
inline std::vector<uint32_t> Raw(const TDibGraphic &p)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            v.push_back(p.ImageFormat() == ifTrueColor ? static_cast<uint32_t>(p.Pixels(x, y))
                                                       : static_cast<uint32_t>(p.PaletteIndex(x, y)));
    return v;
}

inline std::vector<uint32_t> ColourValues(const TDibGraphic &p)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) v.push_back(static_cast<uint32_t>(p.Pixels(x, y)));
    return v;
}

constexpr TImageFormat kAllFormats[] = {ifBlackWhite, ifGray16, ifGray256, ifColor16, ifColor256, ifTrueColor};

}
