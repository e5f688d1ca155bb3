// The blend workers against a scalar evaluation of the level formulas, the
// alpha blend's frames at every display depth, and the tints.
#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlndWk.h"
#include "tools/transitionprobe/FrameDriver.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <vector>

namespace {

// The level formulas as written: "N/64" is the new value shifted right by
// 6 within its channel. Levels above 32 use 64 - k with the pictures
// exchanged.
const char *const kFormulas[33] = {
    "",
    "O + N/64 - O/64", "O + N/32 - O/32", "O + N/64 + N/32 - O/64 - O/32", "O + N/16 - O/16",
    "O + N/64 + N/16 - O/64 - O/16", "O + N/32 + N/16 - O/32 - O/16", "O + O/64 + N/8 - O/8 - N/64", "O + N/8 - O/8",
    "O + N/8 + N/64 - O/8 - O/64", "O + N/32 + N/8 - O/32 - O/8", "O + N/8 + N/32 + N/64 - O/8 - O/32 - O/64",
    "O + N/16 + N/8 - O/16 - O/8", "O + N/8 + N/16 + N/64 - O/8 - O/16 - O/64", "O + O/32 + N/4 - O/4 - N/32",
    "O + O/64 + N/4 - O/4 - N/64", "O + N/4 - O/4", "O + N/4 + N/64 - O/4 - O/64", "O + N/4 + N/32 - O/4 - O/32",
    "O + N/4 + N/32 + N/64 - O/4 - O/32 - O/64", "O + N/16 + N/4 - O/16 - O/4",
    "O + N/4 + N/16 + N/64 - O/4 - O/16 - O/64", "O/2 + O/8 + O/32 + N - N/2 - N/8 - N/32",
    "O/2 + O/8 + O/64 + N - N/2 - N/8 - N/64", "O/8 + O/2 + N - N/2 - N/8", "O/2 + O/8 + N + N/64 - O/64 - N/2 - N/8",
    "O/2 + O/16 + O/32 + N - N/2 - N/16 - N/32", "O/2 + O/16 + O/64 + N/2 - N/16 - N/64", "O/2 + O/16 + N/2 - N/16",
    "O/2 + O/32 + O/64 + N/2 - N/32 - N/64", "O/2 + O/32 + N/2 - N/32", "O/2 + O/64 + N/2 - N/64", "O/2 + N/2",
};
const char *const k16Level28 = "O + O/16 + N/2 - O/2 - N/16";
const char *const k16Level32 = "O + N/2 - O/2";

int Evaluate(const QString &formula, int n, int o)
{
    int v = 0, sign = 1;
    for (const QString &token : formula.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("+")) { sign = 1; continue; }
        if (token == QLatin1String("-")) { sign = -1; continue; }
        const int x = token.startsWith(QLatin1Char('N')) ? n : o;
        const int divisor = token.size() > 1 ? token.mid(2).toInt() : 1;
        v += sign * (x / divisor); // channels are non-negative: division is the shift
    }
    return v;
}

struct Channel {
    int Shift, Bits;
};

// The mix of one word, channel by channel.
uint32_t Reference(uint32_t n, uint32_t o, int level, TPixelFormat format)
{
    const bool sixteen = format == pf15bit || format == pf16bit;
    std::vector<Channel> channels;
    if (format == pf16bit) channels = {{0, 5}, {5, 6}, {11, 5}, {16, 5}, {21, 6}, {27, 5}};
    else if (format == pf15bit) channels = {{0, 5}, {5, 5}, {10, 5}, {16, 5}, {21, 5}, {26, 5}};
    else channels = {{0, 8}, {8, 8}, {16, 8}, {24, 8}};
    const bool mirrored = level > 32;
    const int k = mirrored ? 64 - level : level;
    const QString formula = QLatin1String(sixteen && k == 28 ? k16Level28 : sixteen && k == 32 ? k16Level32 : kFormulas[k]);
    uint32_t out = 0;
    for (const Channel &c : channels) {
        const int mask = (1 << c.Bits) - 1;
        const int cn = static_cast<int>(n >> c.Shift) & mask, co = static_cast<int>(o >> c.Shift) & mask;
        const int v = mirrored ? Evaluate(formula, co, cn) : Evaluate(formula, cn, co);
        EXPECT_TRUE(v >= 0 && v <= mask) << "level " << level << " leaves its channel";
        out |= static_cast<uint32_t>(v & mask) << c.Shift;
    }
    return out;
}

uint32_t Blend(uint32_t n, uint32_t o, uint32_t d, int level, TPixelFormat format)
{
    // A run of eight words that all differ, eight that are all the same in
    // both pictures, then every other word the same, and a tail: the vector
    // routines treat each kind of group on its own way. Words the same in
    // both pictures must keep the destination's value.
    constexpr uint32_t same = 0x5A3C0F96u;
    std::vector<uint32_t> N(37, n), O(37, o), D(37, d);
    auto isSame = [](size_t i) { return (i >= 8 && i < 16) || (i >= 16 && i % 2 == 1); };
    for (size_t i = 0; i < N.size(); ++i)
        if (isSame(i)) N[i] = O[i] = same;
    BlendWorkers::BlendLevel(N.data(), O.data(), D.data(), format, level, N.size());
    for (size_t i = 0; i < D.size(); ++i) EXPECT_EQ(D[i], isSame(i) ? d : D[0]) << i;
    return D[0];
}

}

namespace {

void CheckEveryLevelAndFormat()
{
    QRandomGenerator rng(7);
    struct Case {
        TPixelFormat Format;
        std::vector<int> Levels;
        uint32_t Channels; // bits that belong to colour channels
    };
    std::vector<int> all, fours;
    for (int k = 1; k <= 63; ++k) all.push_back(k);
    for (int k = 4; k <= 60; k += 4) fours.push_back(k);
    for (const Case &c : {Case{pf32bit, all, 0xFFFFFFFFu}, Case{pf24bit, all, 0xFFFFFFFFu}, Case{pf16bit, fours, 0xFFFFFFFFu},
                          Case{pf15bit, fours, 0x7FFF7FFFu}}) {
        for (int level : c.Levels) {
            for (int i = 0; i < 60; ++i) {
                const uint32_t n = rng.generate() & c.Channels, o = rng.generate() & c.Channels;
                ASSERT_EQ(Blend(n, o, 0x12345678u, level, c.Format), Reference(n, o, level, c.Format))
                    << "format " << c.Format << " level " << level << std::hex << " new " << n << " old " << o;
            }
        }
    }
}

}

// Both routine sets: the one chosen for this processor and the portable one.
TEST(BlendWorkers, EveryLevelAndFormatFollowsItsFormula)
{
    for (BlendWorkers::TRoutineSet set : {BlendWorkers::TRoutineSet::Best, BlendWorkers::TRoutineSet::Portable}) {
        BlendWorkers::SelectRoutineSet(set);
        CheckEveryLevelAndFormat();
    }
    BlendWorkers::SelectRoutineSet(BlendWorkers::TRoutineSet::Best);
}

// A full-HD frame, the size at which frames are written past the caches: the
// processor's routines give what the portable ones give, with the destination
// off the vectors' alignment and with the destination one of the pictures.
TEST(BlendWorkers, AFullHdFrameMixesAsThePortableRoutinesDo)
{
    constexpr size_t count = 1920 * 1080;
    QRandomGenerator rng(11);
    std::vector<uint32_t> N(count + 1), O(count + 1), D(count + 1);
    for (size_t i = 0; i < N.size(); ++i) {
        N[i] = rng.generate();
        // Whole groups alike, single words alike, and words that differ.
        O[i] = (i / 8) % 3 == 0 || i % 5 == 0 ? N[i] : rng.generate();
        D[i] = 0x12345678u ^ static_cast<uint32_t>(i);
    }
    enum Into { Apart, IntoOld, IntoNew };
    for (int level : {1, 32, 63})
        for (Into into : {Apart, IntoOld, IntoNew})
            for (size_t offset : {size_t(0), size_t(1)}) {
                auto run = [&](BlendWorkers::TRoutineSet set) {
                    std::vector<uint32_t> n = N, o = O, d = D;
                    std::vector<uint32_t> &out = into == IntoOld ? o : into == IntoNew ? n : d;
                    BlendWorkers::SelectRoutineSet(set);
                    BlendWorkers::BlendLevel(n.data() + offset, o.data() + offset, out.data() + offset, pf32bit, level, count);
                    return out;
                };
                const std::vector<uint32_t> best = run(BlendWorkers::TRoutineSet::Best);
                const std::vector<uint32_t> portable = run(BlendWorkers::TRoutineSet::Portable);
                EXPECT_TRUE(best == portable) << "level " << level << " into " << into << " offset " << offset;
            }
    BlendWorkers::SelectRoutineSet(BlendWorkers::TRoutineSet::Best);
}

TEST(BlendWorkers, KnownMixesAndUntouchedEqualWords)
{
    EXPECT_EQ(Blend(0x00204080u, 0x00FF8040u, 0, 16, pf32bit), 0x00C87050u);
    EXPECT_EQ(Blend(0x00204080u, 0x00FF8040u, 0, 32, pf32bit), 0x008F6060u);
    EXPECT_EQ(Blend(0x00204080u, 0x00FF8040u, 0, 48, pf32bit), 0x00575070u);
    EXPECT_EQ(Blend(0x07E0u, 0xF81Fu, 0, 32, pf16bit) & 0xFFFF, 0x83F0u);
    // Level 32 on 24-bit pixels: each channel (O shr 1) + (N shr 1).
    EXPECT_EQ(Blend(0x7F0301FFu, 0x01FF02FEu, 0, 32, pf24bit), 0x3F8001FEu);
    for (TPixelFormat f : {pf32bit, pf24bit, pf16bit, pf15bit})
        for (int level : {4, 32, 60}) EXPECT_EQ(Blend(0x11223344u, 0x11223344u, 0xCAFEBABEu, level, f), 0xCAFEBABEu);
    // Formats without a blend, and levels outside the range.
    EXPECT_EQ(Blend(0x11111111u, 0x22222222u, 0x5u, 16, pf8bit), 0x5u);
    EXPECT_EQ(Blend(0x00204080u, 0x00FF8040u, 0, 64, pf32bit), 0x008F6060u);
}

QString FilledText(int w, int h, QChar c)
{
    QString s;
    for (int y = 0; y < h; ++y) s += QString(w, c) + QLatin1Char('\n');
    return s;
}

// Frame counts per depth, seen through the frame driver: every frame of a
// direct-colour display mixes every pixel, and each run ends on the new
// picture.
TEST(AlphaBlend, FramesFollowTheDisplay)
{
    for (const auto &[bits, frames] : {std::pair{16, 16}, std::pair{15, 16}, std::pair{24, 64}, std::pair{32, 64}, std::pair{8, 64}}) {
        TTEFrameDriver driver(16, 8, bits);
        TBlendTransition blend;
        const TTEFrameDriver::TRun run = driver.Execute(blend, {1, frames / 2});
        ASSERT_TRUE(run.Prepared);
        EXPECT_EQ(run.Frames, frames) << bits;
        EXPECT_EQ(run.Symbols(run.End), FilledText(16, 8, QLatin1Char('#'))) << bits;
        if (bits > 8) {
            EXPECT_EQ(run.SymbolsAfter(frames / 2), FilledText(16, 8, QLatin1Char('?'))) << bits;
        }
    }
}

// On a palette display frame k shows the new picture at the first k
// positions of the dither order in each 8 x 8 cell, the old one elsewhere.
TEST(AlphaBlend, PaletteDisplaysDitherInOrder)
{
    TTEFrameDriver driver(16, 8, 8);
    TBlendTransition blend;
    const std::set<int> frames = {1, 2, 5, 33, 63};
    const TTEFrameDriver::TRun run = driver.Execute(blend, frames);
    for (int k : frames) {
        QString expected = FilledText(16, 8, QLatin1Char('.'));
        for (int i = 0; i < k; ++i)
            for (int cell = 0; cell < 2; ++cell) {
                const auto p = BlendWorkers::DitherOrder[i];
                expected[p.Y * 17 + cell * 8 + p.X] = QLatin1Char('#');
            }
        EXPECT_EQ(run.SymbolsAfter(k), expected) << "frame " << k;
    }
}

TEST(Tint, TranslucencyRunsFromTheColourToNoChange)
{
    for (TPixelFormat f : {pf24bit, pf32bit, pf16bit, pf15bit}) {
        TBitmap b(6, 3, f);
        b.Canvas().Brush().SetColor(Colors::RGB(10, 130, 250));
        b.Canvas().FillRect(TRect(0, 0, 6, 3));
        const TBitmap before = b;
        BlendWorkers::TintArea(b, nullptr, f, Colors::RGB(200, 100, 0), TRect(0, 0, 6, 3), 255);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(b.PixelColor(x, y), before.PixelColor(x, y)) << f;
        BlendWorkers::TintArea(b, nullptr, f, Colors::RGB(200, 100, 0), TRect(2, 1, 5, 3), 0);
        const int step = f == pf24bit || f == pf32bit ? 1 : 8;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const TColor c = b.PixelColor(x, y);
                const bool inside = x >= 2 && x < 5 && y >= 1;
                const TColor want = inside ? Colors::RGB(200, 100, 0) : Colors::RGB(10, 130, 250);
                EXPECT_NEAR(Colors::GetRValue(c), Colors::GetRValue(want), step) << f << " " << x << "," << y;
                EXPECT_NEAR(Colors::GetGValue(c), Colors::GetGValue(want), step) << f << " " << x << "," << y;
                EXPECT_NEAR(Colors::GetBValue(c), Colors::GetBValue(want), step) << f << " " << x << "," << y;
            }
    }
}

// With a brush (palette displays) 64 - translucency positions of each cell take the colour.
TEST(Tint, PaletteDisplaysTintThroughTheDitherBrush)
{
    TBitmap b(8, 8, pf8bit);
    b.Canvas().Brush().SetColor(clBlack);
    b.Canvas().FillRect(TRect(0, 0, 8, 8));
    auto brush = BlendWorkers::CreateDitherBrush();
    BlendWorkers::TintArea(b, brush.get(), pf8bit, clWhite, TRect(0, 0, 8, 8), 60);
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) white += b.PixelColor(x, y) == clWhite;
    EXPECT_EQ(white, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.PixelColor(BlendWorkers::DitherOrder[i].X, BlendWorkers::DitherOrder[i].Y), clWhite);
}

// Frame k is the mix at level k on 24 and 32-bit displays and at level 4k
// on 15 and 16-bit ones, pixel by pixel in the display's own format.
TEST(AlphaBlend, FrameKIsTheMixAtItsLevel)
{
    struct Depth {
        int Bits;
        TPixelFormat Format;
        int LevelsPerFrame;
        std::set<int> Frames;
    };
    // A pixel as the display holds it (the shown picture keeps its top bits).
    auto raw = [](QRgb p, int bits) -> uint32_t {
        const uint32_t r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (bits == 16) return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        if (bits == 15) return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        return p & 0xFFFFFFu;
    };
    for (const Depth &depth : {Depth{32, pf32bit, 1, {1, 17, 32, 63}}, Depth{24, pf24bit, 1, {1, 2, 40}},
                               Depth{16, pf16bit, 4, {1, 2, 7, 15}}, Depth{15, pf15bit, 4, {2, 9, 15}}}) {
        TTEFrameDriver driver(16, 4, depth.Bits);
        TBlendTransition blend;
        const TTEFrameDriver::TRun run = driver.Execute(blend, depth.Frames);
        for (int k : depth.Frames) {
            const QImage shown = run.After(k);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint32_t n = raw(run.NewPicture.pixel(x, y), depth.Bits), o = raw(run.OldPicture.pixel(x, y), depth.Bits);
                    uint32_t d = o;
                    BlendWorkers::BlendLevel(&n, &o, &d, depth.Format, depth.LevelsPerFrame * k, 1);
                    ASSERT_EQ(raw(shown.pixel(x, y), depth.Bits), d)
                        << depth.Bits << " bits, frame " << k << " at " << x << "," << y;
                }
        }
    }
}
