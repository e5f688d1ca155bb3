// Fonts and text: face names resolve to the metric twins, DrawText lays out
// and measures as the system's text objects expect, and text on colour keys
// leaves only the key and the text colour.
#include "GraphicsTestUtil.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontResolver.h"
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <random>
#include <set>

using GraphicsTest::Count;
using GraphicsTest::Filled;

namespace {

// Rows of the bitmap that hold any pixel of the colour.
std::vector<int> InkRows(const TBitmap &b, TColor ink)
{
    std::vector<int> rows;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelColor(x, y) == ink) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// Horizontal extent [first, last] of the ink.
std::pair<int, int> InkColumns(const TBitmap &b, TColor ink)
{
    int lo = b.Width(), hi = -1;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelColor(x, y) == ink) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

size_t DistinctColours(const TBitmap &b)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) colours.insert(static_cast<uint32_t>(b.PixelColor(x, y)));
    return colours.size();
}

void UseFont(TCanvas &c, const char *name, int size)
{
    c.Font().SetName(QString::fromLatin1(name));
    c.Font().SetSize(size);
    c.Font().SetColor(clBlack);
}

}

TEST(Fonts, WindowsFacesResolveToTheirMetricTwins)
{
    EXPECT_EQ(FontResolver::Family(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FontResolver::Family(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(FontResolver::Family(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(FontResolver::Family(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"));
    // A face nobody has still draws with an installed one.
    const QString other = FontResolver::Family(QStringLiteral("No Such Face 123"));
    EXPECT_FALSE(other.isEmpty());
    EXPECT_TRUE(QFontDatabase::hasFamily(other));
}

TEST(Fonts, SizesArePointsAt96Dpi)
{
    TFont f;
    EXPECT_EQ(f.Size(), 8);
    EXPECT_EQ(f.Height(), -11);
    f.SetSize(20);
    EXPECT_EQ(f.Height(), -27);
    EXPECT_EQ(f.Size(), 20);
    EXPECT_EQ(FontResolver::ToQFont(f).pixelSize(), 27);
}

TEST(Text, LiberationSansKeepsArialsWidthOnEveryRun)
{
    // "Hello" in Arial's advance widths (H 1479, e 1139, l 455, o 1139 of
    // 2048 units) at 27 pixels is 61.5 pixels; the twin must match to within
    // the rounding of hinted advances.
    auto a = Filled(200, 40, pf24bit, clWhite);
    UseFont(a->Canvas(), "Arial", 20);
    const int w = a->Canvas().TextWidth(QStringLiteral("Hello"));
    EXPECT_GE(w, 60);
    EXPECT_LE(w, 63);
    auto b = Filled(200, 40, pf24bit, clWhite);
    UseFont(b->Canvas(), "Liberation Sans", 20);
    EXPECT_EQ(b->Canvas().TextWidth(QStringLiteral("Hello")), w);

    // Drawing the same text twice gives the same pixels.
    a->Canvas().TextOut(5, 5, QStringLiteral("Hello"));
    b->Canvas().TextOut(5, 5, QStringLiteral("Hello"));
    EXPECT_EQ(a->ToImage(), b->ToImage());
    const auto cols = InkColumns(*a, clBlack);
    EXPECT_GE(cols.first, 5);
    EXPECT_LE(cols.second, 5 + w);
    EXPECT_EQ(a->Canvas().PenPos(), Point(5 + w, 5));
}

TEST(Text, WordBreakPutsTwoWordsOnALine)
{
    auto b = Filled(200, 100, pf24bit, clWhite);
    TCanvas &c = b->Canvas();
    UseFont(c, "Arial", 12);
    c.Brush().SetStyle(bsClear);
    const int lineH = c.TextHeight(QStringLiteral("a"));
    const int twoWords = c.TextWidth(QStringLiteral("aaa bbb"));
    TRect box(10, 10, 10 + twoWords, 90);

    TRect calc = box;
    const int h = c.DrawText(QStringLiteral("aaa bbb ccc"), calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * lineH);
    EXPECT_EQ(calc, Rect(10, 10, 10 + twoWords, 10 + 2 * lineH));
    EXPECT_EQ(Count(*b, clBlack), 0); // measuring draws nothing

    c.DrawText(QStringLiteral("aaa bbb ccc"), box, DT_WORDBREAK);
    const std::vector<int> rows = InkRows(*b, clBlack);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 10);
    EXPECT_LT(rows.back(), 10 + 2 * lineH);
    EXPECT_GE(rows.back(), 10 + lineH); // a second line was drawn

    // A word wider than the box stays whole on its own line.
    TRect narrow(0, 0, 5, 0);
    EXPECT_EQ(c.DrawText(QStringLiteral("wide words"), narrow, DT_WORDBREAK | DT_CALCRECT), 2 * lineH);
    EXPECT_EQ(narrow.Width(), c.TextWidth(QStringLiteral("words")));
}

TEST(Text, WordBreakTakesWordsWhileTheLineFits)
{
    // The rule, word by word: a line takes the next word (with the blanks
    // before it) while the line stays within the box; a first word always.
    const auto byRule = [](const QFontMetrics &fm, const QString &text, int maxWidth) {
        std::vector<QString> lines;
        const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        qsizetype lineStart = 0;
        const qsizetype end = text.size();
        while (true) {
            qsizetype lineEnd = -1;
            for (qsizetype pos = lineStart; pos < end;) {
                qsizetype wordEnd = pos;
                while (wordEnd < end && blank(text[wordEnd])) ++wordEnd;
                while (wordEnd < end && !blank(text[wordEnd])) ++wordEnd;
                if (lineEnd >= 0 && TextLayout::LineWidth(fm, text.mid(lineStart, wordEnd - lineStart), true) > maxWidth)
                    break;
                lineEnd = pos = wordEnd;
            }
            lines.push_back(text.mid(lineStart, lineEnd - lineStart));
            if (lineEnd >= end) return lines;
            for (lineStart = lineEnd; lineStart < end && blank(text[lineStart]);) ++lineStart;
            if (lineStart >= end) return lines;
        }
    };
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(12);
    const QFontMetrics fm(FontResolver::ToQFont(font));
    std::mt19937 random(4);
    const QString pieces[] = {"a", "bb", "word", "longerword", " ", "  ", "\t", "Supercalifragilistic"};
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = 1 + int(random() % 60);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        TextLayout::Options o;
        o.WordBreak = true;
        o.ExpandTabs = true;
        o.Prefix = false;
        o.MaxWidth = int(random() % 400) - 20;
        std::vector<QString> laidOut;
        for (const TextLayout::Line &line : TextLayout::Layout(fm, text, o)) laidOut.push_back(line.Text);
        EXPECT_EQ(laidOut, byRule(fm, text, o.MaxWidth)) << "\"" << text.toStdString() << "\" in " << o.MaxWidth;
    }
}

TEST(Text, LineBreaksTabsAndPrefixes)
{
    auto b = Filled(10, 10, pf24bit, clWhite);
    TCanvas &c = b->Canvas();
    UseFont(c, "Arial", 10);
    const int lineH = c.TextHeight(QStringLiteral("a"));
    TRect r(0, 0, 500, 0);
    EXPECT_EQ(c.DrawText(QStringLiteral("one\r\ntwo\nthree\rfour"), r, DT_CALCRECT), 4 * lineH);
    EXPECT_EQ(c.DrawText(QStringLiteral("one\r\ntwo"), r, DT_CALCRECT | DT_SINGLELINE), lineH);

    // Tabs stop at multiples of 8 average character widths.
    TRect t1(0, 0, 500, 0), t2(0, 0, 500, 0);
    c.DrawText(QStringLiteral("x\ty"), t1, DT_CALCRECT | DT_EXPANDTABS);
    c.DrawText(QStringLiteral("xx\ty"), t2, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_EQ(t1.Width(), t2.Width());
    EXPECT_GT(t1.Width(), c.TextWidth(QStringLiteral("x y")));

    // "&&" shows one "&" and "&x" just x, unless prefixes are off.
    TRect p1(0, 0, 500, 0), p2(0, 0, 500, 0), p3(0, 0, 500, 0);
    c.DrawText(QStringLiteral("a&&b&c"), p1, DT_CALCRECT);
    c.DrawText(QStringLiteral("a&&b&c"), p2, DT_CALCRECT | DT_NOPREFIX);
    c.DrawText(QStringLiteral("a&bc"), p3, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(p1.Width(), p3.Width());
    EXPECT_EQ(p2.Width(), c.TextWidth(QStringLiteral("a&&b&c")));
}

TEST(Text, SingleLineAlignment)
{
    auto b = Filled(100, 40, pf24bit, clWhite);
    TCanvas &c = b->Canvas();
    UseFont(c, "Arial", 10);
    c.Brush().SetStyle(bsClear);
    const int lineH = c.TextHeight(QStringLiteral("W"));
    const int w = c.TextWidth(QStringLiteral("W"));
    TRect r(0, 0, 100, 40);
    EXPECT_EQ(c.DrawText(QStringLiteral("W"), r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), (40 - lineH) / 2 + lineH);
    const auto cols = InkColumns(*b, clBlack);
    EXPECT_GE(cols.first, 100 - w - 1);
    const std::vector<int> rows = InkRows(*b, clBlack);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), (40 - lineH) / 2);
    EXPECT_LT(rows.back(), (40 - lineH) / 2 + lineH);
}

TEST(Text, OnAColourKeyOnlyTheKeyAndTheTextColourRemain)
{
    const TColor key = Colors::RGB(255, 0, 255);
    for (TPixelFormat f : {pf8bit, pf16bit, pf24bit, pf32bit}) {
        auto b = Filled(120, 40, f, key);
        TCanvas &c = b->Canvas();
        UseFont(c, "Times New Roman", 20);
        c.Font().SetColor(clNavy);
        c.Brush().SetColor(key);
        c.TextOut(2, 2, QStringLiteral("Key & text"));
        // The key and the text colour (as the format stores it), nothing between.
        EXPECT_EQ(DistinctColours(*b), 2u) << "format " << int(f);
        EXPECT_GT(Count(*b, key), 0);
    }
}

TEST(Text, AntialiasedTextBlendsOnTrueColour)
{
    auto b = Filled(120, 40, pf24bit, clWhite);
    TCanvas &c = b->Canvas();
    UseFont(c, "Arial", 20);
    c.Font().SetQuality(fqAntialiased);
    c.Brush().SetStyle(bsClear);
    c.TextOut(2, 2, QStringLiteral("Smooth"));
    EXPECT_GT(DistinctColours(*b), 3u);
}

TEST(Text, OpaqueBackgroundFillsTheCellsOnly)
{
    auto b = Filled(200, 60, pf24bit, clWhite);
    TCanvas &c = b->Canvas();
    UseFont(c, "Arial", 12);
    c.Brush().SetColor(clYellow);
    const TSize ext = c.TextExtent(QStringLiteral("cell"));
    c.TextOut(10, 10, QStringLiteral("cell"));
    // The cell is yellow where no letter is; outside it nothing changed.
    EXPECT_EQ(Count(*b, clYellow) + Count(*b, clBlack), ext.cx * ext.cy);
    EXPECT_EQ(b->PixelColor(9, 10), clWhite);
    EXPECT_EQ(b->PixelColor(10 + ext.cx, 10), clWhite);

    // TextRect clips to its rectangle and fills it whole.
    auto t = Filled(100, 30, pf24bit, clWhite);
    TCanvas &tc = t->Canvas();
    UseFont(tc, "Arial", 12);
    tc.Brush().SetColor(clAqua);
    tc.TextRect(Rect(5, 5, 20, 25), 0, 5, QStringLiteral("clipped text"));
    EXPECT_EQ(Count(*t, clAqua) + Count(*t, clBlack), 15 * 20);
}
