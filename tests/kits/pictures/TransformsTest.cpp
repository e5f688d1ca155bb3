// The picture transforms.
#include "PictureTestUtil.h"

#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/ZizarereError.h"

#include <gtest/gtest.h>

using PictureTest::ColourValues;
using PictureTest::Filled;
using PictureTest::Pattern;
using PictureTest::Raw;

namespace {

// Passes f and the expected message to PictureTest::ExpectMessage with EZizarereError as the
// exception type, so each test needs to give only the message text.
void ExpectKitError(const std::function<void()> &f, const QString &message)
{
    PictureTest::ExpectMessage<EZizarereError>(f, message);
}

// A colour with all three channels set to v, used both for grey fields and for expected greys.
TPicColor Grey(int v) { return MakeRgb(v, v, v); }

// Raw value at (x, y) of a picture's raw values.
uint32_t At(const std::vector<uint32_t> &raw, int width, int x, int y) { return raw[static_cast<size_t>(y * width + x)]; }

}

// The test expects Apply to report the ApplyOnDest message, so the base class's Apply goes through
// ApplyOnDest and fails there.
TEST(Transforms, BaseHasNoDestinationTransform)
{
    TImageTransform t;
    TDibGraphic a, b;
    ExpectKitError([&] { t.ApplyOnDest(a, b); }, "Method \"ApplyOnDest\" not implemented for TImageTransform class");
    ExpectKitError([&] { t.Apply(a); }, "Method \"ApplyOnDest\" not implemented for TImageTransform class");
}

TEST(Transforms, BrightnessClampsAndFullAmountWhitens)
{
    TBrightnessTransform t;
    // The default amount is 5. SetAmount clamps to the range -100 to 100, so 150 becomes 100 and
    // -150 becomes -100.
    EXPECT_EQ(t.Amount(), 5);
    t.SetAmount(150);
    EXPECT_EQ(t.Amount(), 100);
    // The same transform stays at amount 100 for every format, and each 6 by 4 pattern of 24
    // pixels must become all white.
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = Pattern(6, 4, f);
        t.Apply(*p);
        EXPECT_EQ(ColourValues(*p), std::vector<uint32_t>(24, 0xFFFFFF)) << int(f);
    }
    t.SetAmount(-150);
    EXPECT_EQ(t.Amount(), -100);
    auto p = Pattern(6, 4, ifTrueColor);
    t.Apply(*p);
    EXPECT_EQ(ColourValues(*p), std::vector<uint32_t>(24, 0));
}

TEST(Transforms, BrightnessKeepsHueAndSaturation)
{
    // Pure red sits where the hue wheel closes; lighter it stays red.
    auto red = Filled(1, 1, ifTrueColor, MakeRgb(255, 0, 0));
    TBrightnessTransform t;
    t.SetAmount(20);
    t.Apply(*red);
    // Red has lightness 0.5 and saturation 1. (255, 102, 102) has lightness (255 + 102) / 510 =
    // 0.7 and saturation 153 / 153 = 1, so amount 20 raised lightness by 0.2 and kept hue and
    // saturation.
    EXPECT_EQ(red->Pixels(0, 0), MakeRgb(255, 102, 102));

    // Without a change of lightness every colour comes back as it was.
    const TPicColor colours[] = {MakeRgb(255, 0, 0),    MakeRgb(0, 255, 0),   MakeRgb(0, 0, 255),
                                 MakeRgb(255, 0, 255),  MakeRgb(255, 255, 0), MakeRgb(51, 102, 204),
                                 MakeRgb(200, 30, 120), MakeRgb(7, 7, 7),     MakeRgb(250, 251, 12)};
    TDibGraphic p;
    // Nine pixels in one row; WriteColors fills row 0 from colours, as the check after Apply reads
    // them back from that row.
    p.NewImage(9, 1, ifTrueColor, nullptr, 0, 0);
    p.WriteColors(0, colours);
    // With amount 0 each colour goes to hue, saturation and lightness and back, so near-greys such
    // as (7, 7, 7) and near-yellows such as (250, 251, 12) check the round trip for rounding loss.
    t.SetAmount(0);
    t.Apply(p);
    for (int x = 0; x < 9; ++x) EXPECT_EQ(p.Pixels(x, 0), colours[x]) << x;
}

// Worked by hand from the lightness rule t = (sin((L - 0.5) pi) + 1) / 2,
// L +- (t - L) / 2: grey 64 has L = 0.25098, t = 0.14756, so 0.19927 (51)
// up and 0.30269 (77) down; mid-grey stays; hue and saturation are kept.
TEST(Transforms, ContrastMovesLightnessByHalfTheSineStep)
{
    const TPicColor row[] = {Grey(127), Grey(128), Grey(64), Grey(192), Grey(0), Grey(255),
                             MakeRgb(200, 100, 50), MakeRgb(10, 20, 200)};
    const struct {
        bool Increase;
        TPicColor Expected[8];
    } cases[] = {
        {true, {Grey(127), Grey(128), Grey(51), Grey(205), Grey(0), Grey(255), MakeRgb(199, 99, 50), MakeRgb(9, 19, 188)}},
        {false, {Grey(127), Grey(128), Grey(77), Grey(179), Grey(0), Grey(255), MakeRgb(201, 101, 50), MakeRgb(11, 21, 212)}},
    };
    for (const auto &c : cases) {
        TDibGraphic p;
        p.NewImage(8, 1, ifTrueColor, nullptr, 0, 0);
        p.WriteColors(0, row);
        TContrastTransform t;
        // Increase chooses whether lightness moves half-way toward the sine value or the same
        // distance away from it.
        t.Increase = c.Increase;
        t.Apply(p);
        for (int x = 0; x < 8; ++x) EXPECT_EQ(p.Pixels(x, 0), c.Expected[x]) << c.Increase << " at " << x;
    }
}

TEST(Transforms, GammaTable)
{
    TGammaTransform t;
    // The default gamma is 1. SetGamma clamps to the range 0.1 to 7, so 0 becomes 0.1 and 10
    // becomes 7.
    EXPECT_EQ(t.Gamma(), 1.0);
    t.SetGamma(0);
    EXPECT_DOUBLE_EQ(t.Gamma(), 0.1);
    t.SetGamma(10);
    EXPECT_DOUBLE_EQ(t.Gamma(), 7);

    auto p = Pattern(5, 3, ifColor16);
    p->SetXDpi(300);
    TDibGraphic out;
    t.SetGamma(1);
    // Even at gamma 1 a 16-colour source comes out as true colour. The colours and the 300 dpi are
    // kept.
    t.ApplyOnDest(*p, out);
    EXPECT_EQ(out.ImageFormat(), ifTrueColor);
    EXPECT_EQ(out.XDpi(), 300);
    EXPECT_EQ(ColourValues(out), ColourValues(*p));

    auto q = Filled(1, 1, ifTrueColor, MakeRgb(64, 0, 255));
    t.SetGamma(2);
    t.Apply(*q);
    EXPECT_EQ(q->Pixels(0, 0), MakeRgb(128, 0, 255)); // Round(sqrt(64 / 255) * 255) = Round(127.75)
}

TEST(Transforms, GreyOfRedIsSeventySix)
{
    TDibGraphic p;
    p.NewImage(3, 1, ifTrueColor, nullptr, 0, 0);
    const TPicColor row[3] = {MakeRgb(255, 0, 0), MakeRgb(255, 255, 255), MakeRgb(10, 20, 30)};
    p.WriteColors(0, row);
    TConvertToGrayTransform t;
    TDibGraphic out;
    t.ApplyOnDest(p, out);
    // The grey output is 256-level, so PaletteIndex reads the grey level directly.
    EXPECT_EQ(out.ImageFormat(), ifGray256);
    EXPECT_EQ(out.PaletteIndex(0, 0), 76); // 299 * 255 div 1000
    EXPECT_EQ(out.PaletteIndex(1, 0), 255);
    // With the usual 299, 587 and 114 weights, (10, 20, 30) gives (2990 + 11740 + 3420) div 1000 =
    // 18, and white gives 255.
    EXPECT_EQ(out.PaletteIndex(2, 0), 18);
    // DestFormat switches the output to true colour, with the grey level in all three channels.
    t.DestFormat = ifTrueColor;
    t.ApplyOnDest(p, out);
    EXPECT_EQ(out.Pixels(0, 0), Grey(76));
}

TEST(Transforms, NegativeOnEveryFormat)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = Pattern(11, 3, f);
        p->SetXDpi(72);
        const auto colours = ColourValues(*p);
        const auto raw = Raw(*p);
        TNegativeTransform t;
        t.Apply(*p);
        ASSERT_EQ(p->ImageFormat(), f);
        EXPECT_EQ(p->XDpi(), 72);
        const auto after = ColourValues(*p);
        // XOR with 0xFFFFFF is 255 minus each channel, so 0x1E8CFA becomes 0xE17305, and a second
        // pass restores the original.
        for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(after[i], colours[i] ^ 0xFFFFFFu) << int(f) << " " << i;
        if (f == ifColor16 || f == ifColor256) {
            // For palette formats the pixel indices stay the same and the colours change, so the
            // palette entries are what the transform inverts.
            EXPECT_EQ(Raw(*p), raw) << int(f); // the palette changed instead
        }
        t.Apply(*p);
        EXPECT_EQ(ColourValues(*p), colours) << int(f);
    }
    TDibGraphic empty;
    // An empty picture is left empty and raises nothing.
    TNegativeTransform().Apply(empty);
    EXPECT_TRUE(empty.Empty());
}

TEST(Transforms, FlipsMirrorEveryFormat)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = Pattern(9, 4, f);
        const auto raw = Raw(*p);
        TDibGraphic h, v;
        TFlipHorizontalTransform().ApplyOnDest(*p, h);
        TFlipVerticalTransform().ApplyOnDest(*p, v);
        ASSERT_EQ(h.ImageFormat(), f);
        const auto rh = Raw(h), rv = Raw(v);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                // Width 9 maps column x to 8 - x, and height 4 maps row y to 3 - y. This is
                // checked on raw values, so palette indices are moved and never remapped.
                EXPECT_EQ(At(rh, 9, x, y), At(raw, 9, 8 - x, y)) << int(f);
                EXPECT_EQ(At(rv, 9, x, y), At(raw, 9, x, 3 - y)) << int(f);
            }
    }
    auto column = Pattern(1, 4, ifGray16);
    TDibGraphic same;
    TFlipHorizontalTransform().ApplyOnDest(*column, same);
    // A one-pixel-wide column is its own horizontal mirror.
    EXPECT_EQ(Raw(same), Raw(*column));
}

TEST(Transforms, QuarterTurnsMovePixelsExactly)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = Pattern(5, 3, f);
        const auto raw = Raw(*p);
        struct Case {
            double Angle;
            int Turn; // clockwise quarter turns
        } cases[] = {{90, 1}, {450, 1}, {-270, 1}, {180, 2}, {-180, 2}, {270, 3}, {-90, 3}, {90.004, 1}};
        for (const Case &c : cases) {
            TRotateTransform t;
            t.Angle = c.Angle;
            TDibGraphic out;
            t.ApplyOnDest(*p, out);
            ASSERT_EQ(out.ImageFormat(), f);
            const auto r = Raw(out);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const uint32_t v = At(raw, 5, x, y);
                    // In one clockwise turn the 5 by 3 source becomes 3 wide, and source (x, y)
                    // lands at (2 - y, x); for example the top-left (0, 0) goes to the top-right
                    // (2, 0). Two turns give (4 - x, 2 - y), and three give (y, 4 - x).
                    const uint32_t got = c.Turn == 1   ? At(r, 3, 2 - y, x)
                                         : c.Turn == 2 ? At(r, 5, 4 - x, 2 - y)
                                                       : At(r, 3, y, 4 - x);
                    EXPECT_EQ(got, v) << c.Angle;
                }
            EXPECT_EQ(out.Width(), c.Turn == 2 ? 5 : 3);
        }
        // Whole turns, -720.001 included, must give back the raw values unchanged.
        for (double whole : {0.0, 360.0, -720.001}) {
            TRotateTransform t;
            t.Angle = whole;
            TDibGraphic out;
            t.ApplyOnDest(*p, out);
            EXPECT_EQ(Raw(out), raw) << whole;
        }
    }
}

TEST(Transforms, AnyAngleEnlargesAndFillsTheCorners)
{
    auto p = Filled(100, 50, ifTrueColor, MakeRgb(0, 0, 200));
    p->SetXDpi(200);
    TRotateTransform t;
    t.Angle = 45;
    TDibGraphic out;
    t.ApplyOnDest(*p, out);
    // The output grows to hold the whole turned picture, and its dpi is kept.
    EXPECT_EQ(out.Width(), 105);
    EXPECT_EQ(out.Height(), 106);
    EXPECT_EQ(out.XDpi(), 200);
    const TPicColor white = MakeRgb(255, 255, 255);
    // BackgroundColor is not set, so the corners the turned picture leaves uncovered come out
    // white, while the centre keeps the fill.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{104, 0}, std::pair{0, 105}, std::pair{104, 105}})
        EXPECT_EQ(out.Pixels(x, y), white) << x << "," << y;
    EXPECT_EQ(out.Pixels(52, 53), MakeRgb(0, 0, 200));

    // Palette pictures keep indices and take the nearest entry for the fill.
    auto q = Filled(20, 10, ifColor16, MakeRgb(0, 170, 0));
    t.Angle = 30;
    t.BackgroundColor = MakeRgb(250, 250, 90);
    t.ApplyOnDest(*q, out);
    EXPECT_EQ(out.ImageFormat(), ifColor16);
    // Index 14 is the entry the existing comment calls nearest to the background colour; the
    // centre keeps index 2, which the fill colour had.
    EXPECT_EQ(out.PaletteIndex(0, 0), 14);
    EXPECT_EQ(out.PaletteIndex(out.Width() / 2, out.Height() / 2), 2);
}

TEST(Transforms, SourceMayBeTheDestination)
{
    auto p = Pattern(5, 3, ifColor256);
    const auto raw = Raw(*p);
    TRotateTransform t;
    // The default Angle gives one clockwise turn here: the width becomes 3, and source (0, 0) is
    // found at (2, 0).
    t.ApplyOnDest(*p, *p);
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->PaletteIndex(2, 0), At(raw, 5, 0, 0));
    TFlipVerticalTransform().ApplyOnDest(*p, *p);
    TCropTransform crop;
    crop.Left = 1;
    crop.ApplyOnDest(*p, *p);
    // Cropping in place from width 3 with Left 1 leaves 2 columns.
    EXPECT_EQ(p->Width(), 2);
}

TEST(Transforms, SmallPicturesAreNotConvolved)
{
    // In a 2 by 2 picture every pixel lies on the border, which is copied, so neither filter
    // changes anything and the format is kept.
    for (TImageFormat f : {ifColor16, ifTrueColor}) {
        auto p = Pattern(2, 2, f);
        TDibGraphic s1, s2;
        TSharpenTransform().ApplyOnDest(*p, s1);
        TSmoothTransform().ApplyOnDest(*p, s2);
        EXPECT_EQ(s1.ImageFormat(), f);
        EXPECT_EQ(Raw(s1), Raw(*p));
        EXPECT_EQ(Raw(s2), Raw(*p));
    }
}

TEST(Transforms, SharpenAndSmoothWeights)
{
    // A grey field of 100 with one pixel of 120 in the middle.
    auto spot = Filled(5, 5, ifTrueColor, Grey(100));
    spot->SetPixels(2, 2, Grey(120));

    // From the three results, edge neighbours weigh -2 and diagonals -1. That makes 37 - 8 - 4 =
    // 25, the divisor, so a flat field stays flat.
    TSharpenTransform sharpen; // centre 37, divisor 25
    TDibGraphic out;
    sharpen.ApplyOnDest(*spot, out);
    EXPECT_EQ(out.Pixels(2, 2), Grey(129)); // (25 * 100 + 37 * 20) div 25
    EXPECT_EQ(out.Pixels(1, 2), Grey(98));  // (2500 - 2 * 20) div 25
    EXPECT_EQ(out.Pixels(1, 1), Grey(99));  // (2500 - 20) div 25
    EXPECT_EQ(out.Pixels(0, 0), Grey(100)); // the border is copied
    // At amount 50 the centre is 27 and 27 - 12 = 15 is the divisor: (1500 + 27 * 20) div 15 =
    // 136.
    sharpen.Amount = 50;                    // centre 27, divisor 15
    sharpen.ApplyOnDest(*spot, out);
    EXPECT_EQ(out.Pixels(2, 2), Grey(136));

    auto impulse = Filled(5, 5, ifGray256, Grey(0));
    impulse->SetPixels(2, 2, Grey(255));
    // With edges 2, diagonals 1 and centre 35, the weights sum to 47. The impulse gives 35 * 255
    // div 47 = 189, 510 div 47 = 10 and 255 div 47 = 5. The result is true colour even from a
    // 256-grey source.
    TSmoothTransform smooth; // centre 35, divisor 47
    smooth.ApplyOnDest(*impulse, out);
    EXPECT_EQ(out.ImageFormat(), ifTrueColor);
    EXPECT_EQ(out.Pixels(2, 2), Grey(189));
    EXPECT_EQ(out.Pixels(1, 2), Grey(10));
    EXPECT_EQ(out.Pixels(1, 1), Grey(5));
}

TEST(Transforms, ConvolutionKernelAndDivisor)
{
    auto p = Pattern(6, 5, ifColor256);
    TConvolutionTransform identity;
    TDibGraphic out;
    // The default kernel reproduces every colour, but the result is still true colour.
    identity.ApplyOnDest(*p, out);
    EXPECT_EQ(out.ImageFormat(), ifTrueColor);
    EXPECT_EQ(ColourValues(out), ColourValues(*p));

    auto field = Filled(3, 3, ifTrueColor, Grey(50));
    TConvolutionTransform t;
    t.Divisor = 0; // counts as 1
    t.Kernel = {{{0, 0, 0}, {0, 3, 0}, {0, 0, 0}}};
    t.ApplyOnDest(*field, out);
    // Only (1, 1) of a 3 by 3 field has all eight neighbours, so only that pixel is convolved: 3 *
    // 50 = 150.
    EXPECT_EQ(out.Pixels(1, 1), Grey(150));
    t.Kernel = {{{0, 0, 0}, {0, 9, 0}, {0, 0, 0}}};
    t.ApplyOnDest(*field, out);
    // 9 * 50 = 450 is cut to 255, and -9 * 50 = -450 is cut to 0 below.
    EXPECT_EQ(out.Pixels(1, 1), Grey(255));
    t.Kernel = {{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
    t.ApplyOnDest(*field, out);
    EXPECT_EQ(out.Pixels(1, 1), Grey(0));
}

TEST(Transforms, AntiAliasCountsWhiteInTwoByTwoBlocks)
{
    // The last column's right neighbours are the row's black padding bits.
    auto white = Filled(9, 3, ifBlackWhite, Grey(255));
    TAntiAliasTransform t;
    TDibGraphic out;
    t.ApplyOnDest(*white, out);
    EXPECT_EQ(out.ImageFormat(), ifGray16);
    // Each output is the share of white in a 2 by 2 block, scaled to 0 to 15: four of four is 15,
    // and the last column with black padding is two of four, or 7.5, which rounds to 8.
    const std::vector<uint32_t> row = {15, 15, 15, 15, 15, 15, 15, 15, 8};
    std::vector<uint32_t> rows;
    for (int y = 0; y < 3; ++y) rows.insert(rows.end(), row.begin(), row.end());
    EXPECT_EQ(Raw(out), rows);

    // One white column in each group of four.
    auto lines = Filled(8, 2, ifBlackWhite, Grey(0));
    for (int y = 0; y < 2; ++y) {
        lines->SetPaletteIndex(0, y, 1);
        lines->SetPaletteIndex(7, y, 1);
    }
    t.ApplyOnDest(*lines, out);
    // Column 0 with its black right neighbour: two of four white -> 7.5 -> 8;
    // the last of a group looks only down: two of two -> 15.
    EXPECT_EQ(Raw(out), (std::vector<uint32_t>{8, 0, 0, 0, 0, 0, 8, 15, 8, 0, 0, 0, 0, 0, 8, 15}));

    // One white pixel in the last row: the row above sees it once (3.75 ->
    // 4), the last row, paired with itself, twice (7.5 -> 8).
    auto dot = Filled(1, 2, ifBlackWhite, Grey(0));
    dot->SetPaletteIndex(0, 1, 1);
    t.ApplyOnDest(*dot, out);
    EXPECT_EQ(Raw(out), (std::vector<uint32_t>{4, 8}));

    auto colour = Pattern(4, 4, ifColor16);
    t.ApplyOnDest(*colour, out);
    EXPECT_EQ(out.ImageFormat(), ifColor16);
    // A colour source is returned unchanged, raw values and 16-colour format alike.
    EXPECT_EQ(Raw(out), Raw(*colour));
}

TEST(Transforms, ResizeKeepsPaletteIndexes)
{
    // Entries 0 and 250 are both black: only index copying keeps 250.
    auto p = Filled(2, 2, ifColor256, Grey(0));
    p->SetPaletteIndex(1, 0, 250);
    p->SetPaletteIndex(0, 1, 40);
    TResizeTransform t;
    t.Width = 4;
    t.Height = 6;
    TDibGraphic out;
    t.ApplyOnDest(*p, out);
    EXPECT_EQ(out.ImageFormat(), ifColor256);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out.PaletteIndex(x, y), p->PaletteIndex(x / 2, y / 3)) << x << "," << y;
}

TEST(Transforms, ResizeOfTrueColourAndFormatChange)
{
    // Small true colour: nearest pixels.
    auto small = Pattern(3, 2, ifTrueColor);
    TResizeTransform t;
    t.Width = 6;
    t.Height = 4;
    TDibGraphic out;
    t.ApplyOnDest(*small, out);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out.Pixels(x, y), small->Pixels(x / 2, y / 2));

    // Large true colour: area averages; halves of black and white meet in grey.
    auto big = Filled(40, 40, ifTrueColor, Grey(0));
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) big->SetPixels(x, y, Grey(255));
    t.Width = 3;
    t.Height = 2;
    t.ApplyOnDest(*big, out);
    EXPECT_EQ(out.Pixels(0, 0), Grey(0));
    EXPECT_EQ(out.Pixels(2, 1), Grey(255));
    // Each of the 3 output columns covers 40 / 3 = 13.33 source columns, so the middle one spans
    // about 13.3 to 26.7 and is half black, half white.
    EXPECT_GT(PicRed(out.Pixels(1, 0)), 100);
    EXPECT_LT(PicRed(out.Pixels(1, 0)), 155);

    auto red = Filled(4, 4, ifTrueColor, MakeRgb(255, 0, 0));
    red->SetXDpi(150);
    t.ChangeFormat = true;
    t.NewFormat = ifColor16;
    t.Width = 2;
    t.Height = 2;
    t.ApplyOnDest(*red, out);
    EXPECT_EQ(out.ImageFormat(), ifColor16);
    // ChangeFormat converts to the default 16-colour palette, and red takes index 4 of it. The dpi
    // is kept.
    EXPECT_EQ(out.PaletteIndex(1, 1), 4);
    EXPECT_EQ(out.LogPalette().Color(9), DefaultPalette(ifColor16)->Color(9));
    EXPECT_EQ(out.XDpi(), 150);
}

TEST(Transforms, FilteredResamplingKeepsFlatColoursFlat)
{
    auto p = Filled(7, 5, ifTrueColor, MakeRgb(30, 140, 250));
    for (int filter = 0; filter <= 6; ++filter) {
        for (auto size : {std::pair{3, 9}, std::pair{20, 2}, std::pair{1, 1}}) {
            TResizeTransform t;
            t.Resample = true;
            t.FilterIndex = filter;
            t.Width = size.first;
            t.Height = size.second;
            TDibGraphic out;
            t.ApplyOnDest(*p, out);
            ASSERT_EQ(out.Width(), size.first);
            // 0x1E8CFA is (30, 140, 250). Every filter must keep a flat colour flat when it
            // enlarges, shrinks or reduces to one pixel.
            EXPECT_EQ(ColourValues(out), std::vector<uint32_t>(size.first * size.second, 0x1E8CFA)) << filter;
        }
    }
    // Lanczos rings at an edge; the overshoot is cut at the channel's
    // limits and the flat parts away from the edge stay flat.
    auto edge = Filled(12, 1, ifGray256, Grey(0));
    for (int x = 6; x < 12; ++x) edge->SetPixels(x, 0, Grey(255));
    TResizeTransform t;
    t.Resample = true;
    t.FilterIndex = 4;
    t.Width = 24;
    t.Height = 1;
    TDibGraphic out;
    t.ApplyOnDest(*edge, out);
    // The output stays 256-grey.
    EXPECT_EQ(out.ImageFormat(), ifGray256);
    EXPECT_EQ(out.Pixels(0, 0), Grey(0));
    EXPECT_EQ(out.Pixels(23, 0), Grey(255));
    EXPECT_EQ(out.Pixels(10, 0), Grey(0));  // just before the edge: rings below 0, cut
    EXPECT_EQ(out.Pixels(13, 0), Grey(255)); // just after: rings above 255, cut
}

TEST(Transforms, FilteredResamplingRefusesEmptyPictures)
{
    TResizeTransform t;
    t.Resample = true;
    TDibGraphic empty, out;
    // With Resample set, an empty source and a zero target width are both refused, each with its
    // own message.
    ExpectKitError([&] { t.ApplyOnDest(empty, out); }, "Source graphic too small");
    auto p = Pattern(3, 3, ifTrueColor);
    t.Width = 0;
    ExpectKitError([&] { t.ApplyOnDest(*p, out); }, "Destination graphic too small");
}

TEST(Transforms, CropCutsMarginsOff)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = Pattern(9, 6, f);
        const auto raw = Raw(*p);
        TCropTransform t;
        t.Top = 1;
        t.Left = 3;
        t.Bottom = 2;
        t.Right = 1;
        TDibGraphic out;
        t.ApplyOnDest(*p, out);
        // 9 - 3 - 1 = 5 columns and 6 - 1 - 2 = 3 rows, and output (x, y) is source (x + 3, y +
        // 1).
        ASSERT_EQ(out.Width(), 5);
        ASSERT_EQ(out.Height(), 3);
        EXPECT_EQ(out.ImageFormat(), f);
        const auto r = Raw(out);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(At(r, 5, x, y), At(raw, 9, x + 3, y + 1)) << int(f);
    }
    auto p = Pattern(4, 3, ifTrueColor);
    TCropTransform none;
    TDibGraphic out;
    none.ApplyOnDest(*p, out);
    // With every margin at its default, the crop copies the picture exactly.
    EXPECT_EQ(Raw(out), Raw(*p));
}

TEST(Transforms, CropThatLeavesNothingIsRefused)
{
    auto p = Pattern(4, 3, ifTrueColor);
    const struct {
        int Top, Left, Bottom, Right;
    } table[] = {{3, 0, 0, 0}, {1, 0, 2, 0}, {0, 4, 0, 0}, {0, 2, 0, 2}, {-1, 0, 0, 0}, {0, 0, 0, -5}};
    for (const auto &row : table) {
        TCropTransform t;
        t.Top = row.Top;
        t.Left = row.Left;
        t.Bottom = row.Bottom;
        t.Right = row.Right;
        TDibGraphic out;
        ExpectKitError([&] { t.ApplyOnDest(*p, out); }, "Invalid crop parameters");
    }
}

TEST(Transforms, ProgressRunsFromZeroToHundredOnce)
{
    auto p = Pattern(5, 9, ifTrueColor);
    std::vector<int> heard;
    TRotateTransform t;
    t.OnProgress = [&](TImageTransform &sender, int percent) {
        // The callback receives the transform itself as sender.
        EXPECT_EQ(&sender, &t);
        heard.push_back(percent);
    };
    TDibGraphic out;
    t.ApplyOnDest(*p, out);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard.back(), 100);
    // Each report must be higher than the one before.
    for (size_t i = 1; i < heard.size(); ++i) EXPECT_GT(heard[i], heard[i - 1]);
    // A second run reports from the start again.
    heard.clear();
    t.ApplyOnDest(*p, out);
    EXPECT_EQ(heard.front(), 0);

    heard.clear();
    TResizeTransform resize;
    resize.OnProgress = [&](TImageTransform &, int percent) { heard.push_back(percent); };
    resize.ApplyOnDest(*p, out);
    // Resize reports exactly three times, at 0, 50 and 100.
    EXPECT_EQ(heard, (std::vector<int>{0, 50, 100}));
}
