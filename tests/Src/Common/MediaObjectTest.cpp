// Picture and text objects: fitting, composing over what lies behind, text
// sizing and both text rendering paths, slide links, persistence.
#include "Src/Common/MediaObject_QV.h"

#include "Src/Common/PrjData_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "tests/Src/Common/FrameObjectsFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>

namespace {

constexpr TColor kBlue = TColor(0xFF0000);
constexpr TColor kRed = TColor(0x0000FF);
constexpr TColor kGreen = TColor(0x00FF00);
constexpr TColor kWhite = TColor(0xFFFFFF);

TBitmap Filled(int w, int h, TColor c, TPixelFormat f = pf24bit)
{
    TBitmap b(w, h, f);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(TRect(0, 0, w, h));
    return b;
}

TColor At(const TBitmap &b, int x, int y) { return TColor(b.PixelColor(x, y) & 0xFFFFFF); }

// A frame node holding its objects, with a blue 800 x 600 frame picture
// that the objects are composed over.
class MediaObjects : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    TestFrameNode node;
    TBitmap frame = Filled(800, 600, kBlue);

    TQVImageObject *Picture(int w, int h, const TBitmap &content)
    {
        auto *o = static_cast<TQVImageObject *>(node.Add(otImage));
        o->SetWidth(w);
        o->SetHeight(h);
        o->AssignContentBitmap(content);
        return o;
    }
    TQVTextObject *Text(const QString &text, int width)
    {
        auto *o = static_cast<TQVTextObject *>(node.Add(otText));
        o->SetWidth(width);
        o->SetText(text);
        return o;
    }
    void Prepare(TQVObject *o)
    {
        o->LoadContent(&frame);
        o->PrepareContent(&frame);
    }
};

}

TEST_F(MediaObjects, FitTable)
{
    struct Case {
        const char *what;
        int cw, ch, w, h;
        bool enlarge, tile;
        int valign, halign;
        int pw, ph, ox, oy;
    };
    const Case cases[] = {
        {"shrunk", 1600, 1200, 400, 300, false, false, 0, 0, 400, 300, 0, 0},
        {"shrunk, middle", 1600, 1200, 400, 400, false, false, 1, 0, 400, 300, 0, 50},
        {"shrunk, bottom right", 1600, 1200, 400, 400, false, false, 2, 2, 400, 300, 0, 100},
        {"centred", 100, 50, 400, 300, false, false, 1, 1, 100, 50, 150, 125},
        {"enlarged", 100, 50, 400, 300, true, false, 0, 0, 400, 200, 0, 0},
        {"tiled", 100, 50, 250, 120, false, true, 0, 0, 250, 120, 0, 0},
        {"alignment out of range", 100, 50, 400, 300, false, false, 7, -1, 100, 50, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap content = Filled(c.cw, c.ch, kWhite);
        content.Canvas().SetPixel(0, 0, kRed);
        TQVImageObject *o = Picture(c.w, c.h, content);
        o->SetEnlargeToFit(c.enlarge);
        o->SetTile(c.tile);
        o->SetVertAlign(c.valign);
        o->SetHorzAlign(c.halign);
        Prepare(o);
        const TBitmap *p = o->PreparedBitmap();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), c.pw);
        EXPECT_EQ(p->Height(), c.ph);
        EXPECT_EQ(o->ContentOffsetX, c.ox);
        EXPECT_EQ(o->ContentOffsetY, c.oy);
        EXPECT_EQ(o->PrepareLevel(), 2);
        if (c.tile) {
            // Copies every 100 x 50 from the corner, the last ones cut.
            EXPECT_EQ(At(*p, 100, 50), kRed);
            EXPECT_EQ(At(*p, 200, 100), kRed);
            EXPECT_EQ(At(*p, 249, 119), kWhite);
        } else if (c.cw == c.pw) {
            EXPECT_EQ(At(*p, 0, 0), kRed);
        }
    }
}

// Taken by one who lets go of the content, the fitted picture is the one
// GetFittedBitmap makes, byte for byte; a content that fits as it is is
// handed over, not copied, and one that does not stays where it is.
TEST_F(MediaObjects, TheTakenFittedPictureIsTheFittedOne)
{
    struct Case {
        const char *what;
        int cw, ch, w, h;
        TPixelFormat format;
        bool enlarge, handedOver;
    };
    const Case cases[] = {
        {"fits, 24 bits", 100, 50, 400, 300, pf24bit, false, true},
        {"fits, 32 bits", 100, 50, 400, 300, pf32bit, false, true},
        {"fits exactly", 400, 300, 400, 300, pf32bit, false, true},
        {"shrunk", 1600, 1200, 400, 300, pf32bit, false, false},
        {"enlarged", 100, 50, 400, 300, pf24bit, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap content = Filled(c.cw, c.ch, kWhite, c.format);
        content.Canvas().SetPixel(0, 0, kRed);
        content.Canvas().SetPixel(c.cw - 1, c.ch - 1, kGreen);
        TQVImageObject *o = Picture(c.w, c.h, content);
        o->SetEnlargeToFit(c.enlarge);
        const std::unique_ptr<TBitmap> expected = o->GetFittedBitmap();
        const TBitmap *held = o->ContentBitmap();
        const std::unique_ptr<TBitmap> taken = o->TakeFittedBitmap();
        ASSERT_TRUE(taken);
        ASSERT_EQ(taken->Width(), expected->Width());
        ASSERT_EQ(taken->Height(), expected->Height());
        ASSERT_EQ(taken->BitsPerPixel(), 32);
        ASSERT_EQ(expected->BitsPerPixel(), 32);
        for (int y = 0; y < taken->Height(); ++y)
            ASSERT_EQ(std::memcmp(taken->ScanLine(y), expected->ScanLine(y), size_t(taken->Width()) * 4), 0) << y;
        EXPECT_EQ(taken.get() == held, c.handedOver);
        ASSERT_TRUE(o->ContentBitmap());
        EXPECT_EQ(o->ContentBitmap()->Empty(), c.handedOver);
    }
}

// A picture far larger than its object is fitted to it from its own pixels:
// what fitting holds beside the picture is the fitted picture (or the part of
// it the slide shows), never a second copy of the whole picture, and the
// pixels are those of the whole picture stretched by the kit. Taken, made
// whole, and prepared for a slide that shows only a part of the object.
TEST_F(MediaObjects, ABigPictureIsFittedWithoutACopyOfItWhole)
{
    struct TCase {
        const char *What;
        TPixelFormat Format;
        QSize Content, Object;
        // Placed half off the slide's corner, so large that only the part
        // the slide shows is made.
        bool InPart;
    };
    const TCase cases[] = {
        {"24 bits", pf24bit, {2400, 1600}, {300, 200}, false},
        {"32 bits with alpha", pf32bit, {2400, 1600}, {300, 200}, false},
        {"taller than its object is high", pf24bit, {1600, 2400}, {1200, 1200}, false},
        {"24 bits, shown in part", pf24bit, {4000, 3000}, {3000, 2250}, true},
        {"32 bits, shown in part", pf32bit, {4000, 3000}, {3000, 2250}, true},
    };
    // Bytes beside the pictures: the rows the filter reads at once, tables.
    constexpr int64_t kSlack = int64_t(1) << 20;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const int cw = c.Content.width(), ch = c.Content.height();
        TBitmap content(cw, ch, c.Format);
        const int bytes = c.Format == pf32bit ? 4 : 3;
        for (int y = 0; y < ch; ++y) {
            uint8_t *row = content.ScanLine(y);
            for (int x = 0; x < cw * bytes; ++x) row[x] = uint8_t(x * 7 + y * 13 + (x * y) % 251);
        }
        // What the kit makes of the whole picture, stretched to the object.
        const double ratio = std::min(double(c.Object.width()) / cw, double(c.Object.height()) / ch);
        const QSize fitted(int(std::trunc(cw * ratio)), int(std::trunc(ch * ratio)));
        TInBitmap stretched;
        {
            TInBitmap whole;
            whole.Assign(content);
            stretched.SetSize(fitted.width(), fitted.height());
            StretchTransfer(&stretched, stretched.GetBoundsRect(), stretched.GetBoundsRect(), &whole, whole.GetBoundsRect(),
                            sfLinear, dmOpaque);
        }
        const auto same = [&](const TBitmap &b, QPoint at) {
            ASSERT_EQ(b.BitsPerPixel(), 32);
            ASSERT_LE(at.x() + b.Width(), stretched.Width());
            ASSERT_LE(at.y() + b.Height(), stretched.Height());
            for (int y = 0; y < b.Height(); ++y)
                ASSERT_EQ(std::memcmp(b.ScanLine(y), stretched.GetScanLine(y + at.y()) + at.x(), size_t(b.Width()) * 4), 0)
                    << y;
        };
        const int64_t fittedBytes = int64_t(fitted.width()) * fitted.height() * 4;
        TQVImageObject *o = Picture(c.Object.width(), c.Object.height(), content);
        if (c.InPart) {
            o->SetLeft(-500);
            o->SetTop(-300);
            const int64_t held = HeapPeak::Growth([&] { o->PrepareContent(&frame); });
            const TBitmap &prepared = *o->PreparedBitmap();
            const int64_t preparedBytes = int64_t(prepared.Width()) * prepared.Height() * 4;
            ASSERT_LT(preparedBytes, fittedBytes);
            EXPECT_LE(held, preparedBytes + kSlack);
            same(prepared, QPoint(o->ContentOffsetX, o->ContentOffsetY));
            continue;
        }
        std::unique_ptr<TBitmap> made;
        EXPECT_LE(HeapPeak::Growth([&] { made = o->GetFittedBitmap(); }), fittedBytes + kSlack);
        ASSERT_EQ(QSize(made->Width(), made->Height()), fitted);
        same(*made, QPoint());
        EXPECT_LE(HeapPeak::Growth([&] { made = o->TakeFittedBitmap(); }), fittedBytes + kSlack);
        same(*made, QPoint());
    }
}

TEST_F(MediaObjects, SolidFillsTheObjectAroundThePicture)
{
    TQVImageObject *o = Picture(200, 100, Filled(100, 50, kWhite));
    o->SetSolid(true);
    o->SetBkgColor(kGreen);
    o->SetVertAlign(1);
    o->SetHorzAlign(1);
    Prepare(o);
    const TBitmap &p = *o->PreparedBitmap();
    ASSERT_EQ(p.Width(), 200);
    ASSERT_EQ(p.Height(), 100);
    EXPECT_EQ(o->ContentOffsetX, 0);
    EXPECT_EQ(At(p, 0, 0), kGreen);
    EXPECT_EQ(At(p, 49, 24), kGreen);
    EXPECT_EQ(At(p, 50, 25), kWhite);
    EXPECT_EQ(At(p, 149, 74), kWhite);
    EXPECT_EQ(At(p, 150, 75), kGreen);
}

TEST_F(MediaObjects, ComposedOverWhatLiesBehind)
{
    // Red content with a green square; the frame behind is blue with a
    // white stripe under the object's right half.
    frame.Canvas().Brush().SetColor(kWhite);
    frame.Canvas().FillRect(TRect(60, 0, 100, 600));
    TBitmap content = Filled(40, 20, kRed);
    content.Canvas().Brush().SetColor(kGreen);
    content.Canvas().FillRect(TRect(0, 0, 10, 10));

    TQVImageObject *keyed = Picture(40, 20, content);
    keyed->SetLeft(40);
    keyed->SetTransparent(true);
    keyed->SetTransparentColor(kGreen);
    Prepare(keyed);
    EXPECT_EQ(At(*keyed->PreparedBitmap(), 5, 5), kBlue);
    EXPECT_EQ(At(*keyed->PreparedBitmap(), 15, 5), kRed);

    TQVImageObject *masked = Picture(40, 20, content);
    masked->SetLeft(40);
    TBitmap mask = Filled(2, 1, kWhite);
    mask.Canvas().SetPixel(1, 0, TColor(0));
    masked->SetMaskBitmap(mask);
    Prepare(masked);
    EXPECT_EQ(At(*masked->PreparedBitmap(), 15, 15), kRed);
    EXPECT_EQ(At(*masked->PreparedBitmap(), 35, 15), kWhite) << "the stripe behind shows through the black half";

    TQVImageObject *blended = Picture(40, 20, content);
    blended->SetTransparency(50);
    Prepare(blended);
    // Half red over blue, through the blend routines.
    const TColor mix = At(*blended->PreparedBitmap(), 30, 15);
    EXPECT_NEAR(Colors::GetRValue(mix), 128, 2);
    EXPECT_NEAR(Colors::GetBValue(mix), 127, 2);

    TQVImageObject *clear = Picture(40, 20, content);
    clear->SetTransparency(100);
    Prepare(clear);
    EXPECT_EQ(At(*clear->PreparedBitmap(), 30, 15), kBlue);
}

TEST_F(MediaObjects, PreparingNeedsABackgroundUnlessItIsTheBackground)
{
    TQVImageObject *o = Picture(40, 20, Filled(40, 20, kRed));
    o->LoadContent(nullptr);
    EXPECT_THROW(o->PrepareContent(nullptr), EAssertionFailed);
    o->SetIsBackground(true);
    o->PrepareContent(nullptr);
    EXPECT_EQ(At(*o->PreparedBitmap(), 0, 0), kRed);
}

TEST_F(MediaObjects, TextAutoSizeAndColourNudge)
{
    TQVTextObject *text = Text("Hello", 300);
    text->SetTVTextExtraHeight(5);
    TBitmap probe(10, 10, pf24bit);
    probe.Canvas().Font() = text->GetFont();
    TRect r(0, 0, 300, 10000);
    probe.Canvas().DrawText("Hello", r, DT_CALCRECT | DT_WORDBREAK);
    text->LoadContent(&frame);
    EXPECT_EQ(text->GetHeight(), r.Height() + 10);

    TQVTextObject *anchored = Text("Hello", 300);
    anchored->SetHeight(77);
    anchored->AnchorLeft = node.Objects.GetObject(0);
    anchored->AnchorRight = node.Objects.GetObject(0);
    anchored->LoadContent(&frame);
    EXPECT_EQ(anchored->GetHeight(), 77);

    // With HorzAutoSize a single line takes its width; two lines do not.
    TQVTextObject *wide = Text("Hello", 300);
    wide->SetHorzAutoSize(true);
    wide->LoadContent(&frame);
    EXPECT_EQ(wide->GetWidth(), r.Width());
    TQVTextObject *twoLines = Text("Hello\r\nthere", 300);
    twoLines->SetHorzAutoSize(true);
    twoLines->LoadContent(&frame);
    EXPECT_EQ(twoLines->GetWidth(), 300);

    struct Nudge {
        TColor in, out;
    };
    for (const Nudge &n : {Nudge{Colors::RGB(100, 50, 100), Colors::RGB(110, 50, 90)},
                           Nudge{Colors::RGB(250, 1, 5), Colors::RGB(255, 1, 0)},
                           Nudge{Colors::RGB(255, 9, 0), Colors::RGB(255, 9, 0)}}) {
        TQVTextObject *t = Text("x", 100);
        t->SetBkgColor(n.in);
        t->SetTVTextBkgColor(n.in);
        t->SetTransparentColor(n.in);
        t->LoadContent(&frame);
        EXPECT_EQ(t->GetTVTextBkgColor(), n.out);
        EXPECT_EQ(t->GetTransparentColor(), n.out);
    }
}

TEST_F(MediaObjects, NarrowingStopsWhenNoWidthIsLeft)
{
    TQVTextObject *t = Text("Unbreakablewordmuchwiderthantheobject", 12);
    t->SetTVTextExtraWidth(2);
    t->LoadContent(&frame);
    EXPECT_EQ(t->PrepareLevel(), 1);
    EXPECT_GT(t->ContentBitmap()->Width(), 0);
}

TEST_F(MediaObjects, LayingOutTextMeasuresAboutItsLengthOnce)
{
    struct Case {
        const char *what;
        QString text;
        int width;
        int measures; // how many times the text's length the whole object may measure
    };
    const Case cases[] = {
        // One word far wider than the object: no narrower layout can help, so
        // the text is measured at the widest and the narrowest box and drawn.
        {"a long word", QString(2000, u'x'), 400, 4},
        {"a long word after short ones", "a few words and then " + QString(2000, u'x'), 400, 8},
        // Many short words on lines thousands of pixels wide: a line's words
        // are found in a few measurements of about the line, not one per word.
        {"long lines", QString("ab ").repeated(1000), 3000, 20},
    };
    for (const Case &c : cases) {
        TQVTextObject *t = Text(c.text, c.width);
        const qint64 before = TextLayout::MeasuredCharacters();
        Prepare(t);
        const qint64 measured = TextLayout::MeasuredCharacters() - before;
        EXPECT_LE(measured, qint64(c.measures) * c.text.size()) << c.what << " " << double(measured) / c.text.size();
        EXPECT_EQ(t->PrepareLevel(), 2) << c.what;
    }
}

// A text far longer than its slide holds only what can be seen of it, however
// it is loaded: over the slide (the editor, the probes), or with no picture
// behind (a show loads its objects before it draws them), in its box or in
// the object it lies in. Drawn, it is what its first lines alone draw.
TEST_F(MediaObjects, LongTextHoldsOnlyWhatCanBeSeen)
{
    QString words;
    for (int i = 0; words.size() < 300000; ++i) words += QString(1 + i % 9, QChar(u'a' + i % 26)) + u' ';
    struct Case {
        const char *what;
        bool behind;     // loaded over the slide
        bool inside;     // lies in an object of the slide's size
        bool growing;    // grows with its lines
        QSize largest;   // the most of it held
    };
    const Case cases[] = {
        {"over the slide, growing", true, false, true, QSize(700, 600)},
        {"over the slide, in its box", true, false, false, QSize(700, 600)},
        {"alone, in its box", false, false, false, QSize(700, 300)},
        {"inside the slide's object, growing", false, true, true, QSize(700, 600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *parent = c.inside ? Picture(800, 600, Filled(8, 6, kGreen)) : nullptr;
        TBitmap drawn[2];
        for (int n = 0; n < 2; ++n) {
            auto *t = static_cast<TQVTextObject *>(node.Add(otText, parent));
            t->SetBounds(50, 40, 700, 300);
            t->SetVertAutoSize(c.growing);
            t->SetShrinkToFit(false);
            t->SetText(n == 0 ? words : words.left(3000));
            t->LoadContent(c.behind ? &frame : nullptr);
            if (n == 0) {
                EXPECT_TRUE(t->HoldsContentPart());
                EXPECT_LE(t->ContentBitmap()->Width(), c.largest.width());
                EXPECT_LE(t->ContentBitmap()->Height(), c.largest.height());
                EXPECT_GT(t->ContentBitmap()->Height(), 0);
                EXPECT_EQ(t->GetContentSize().width(), t->ContentWholeSize().width());
                EXPECT_GT(t->ContentWholeSize().height(), 20 * c.largest.height()) << "the whole text's size stays known";
                if (c.growing) {
                    EXPECT_EQ(t->GetHeight(), t->ContentWholeSize().height());
                }
            }
            t->PrepareContent(&frame);
            drawn[n] = Filled(800, 600, kBlue);
            t->DrawTo(t->GetLeft(), t->GetTop(), drawn[n].Canvas());
        }
        int differ = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2) differ += At(drawn[0], x, y) != At(drawn[1], x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(MediaObjects, HugeMarginsFromAFileNeitherOverflowNorHang)
{
    for (int extra : {2147483647, -2147483647 - 1, 2000000000}) {
        TQVTextObject *t = Text("Hi there", 120);
        t->SetTVTextExtraWidth(extra);
        t->SetTVTextExtraHeight(extra);
        t->SetTVTextEffectOn(true);
        // Either it draws with the margins brought into range, or it says the
        // picture is too large; it must not wrap round into a small picture.
        try {
            t->LoadContent(&frame);
            EXPECT_LE(t->ContentBitmap()->Width(), 2 * 1000 + 120) << extra;
        } catch (const Exception &) {
        }
        EXPECT_EQ(t->GetTVTextExtraWidth(), extra) << "the stored value stays as the file had it";
    }
}

TEST_F(MediaObjects, SimpleTextIsExactlyThePlainFonts)
{
    TQVTextObject *t = Text("x", 100);
    EXPECT_TRUE(t->IsSimpleText());
    for (const char *name : {"Arial", "Courier New", "MS Sanf Serif", "Sanf Serif", "Times New Roman"})
        EXPECT_TRUE(TQVTextObject::IsSimpleFontName(name)) << name;
    EXPECT_FALSE(TQVTextObject::IsSimpleFontName("MS Sans Serif"));
    t->GetFont().SetName("MS Sans Serif");
    EXPECT_FALSE(t->IsSimpleText());
    t->GetFont().SetName("Arial");
    t->SetTVTextBkgTransp(100);
    EXPECT_TRUE(t->IsSimpleText());
    t->SetTVTextBkgTransp(40);
    EXPECT_FALSE(t->IsSimpleText());
}

namespace {

// Two lines of different length, left-aligned, on a red box with margins of
// 6 and 4 pixels, over the blue frame.
struct BoxedText {
    TQVTextObject *t;
    int shortEnd; // the right end of the short line's cells
    int line2Y;   // a row through the short line
};

BoxedText MakeBoxed(TQVTextObject *t)
{
    t->SetTVTextEffectOn(true);
    t->SetTVTextBkgColor(kRed);
    t->SetTVTextExtraWidth(6);
    t->SetTVTextExtraHeight(4);
    t->SetTransparent(false);
    t->SetBkgColor(TColor(0x202020));
    TBitmap probe(10, 10, pf24bit);
    probe.Canvas().Font() = t->GetFont();
    const int lineHeight = probe.Canvas().TextHeight("Hi");
    return {t, 6 + probe.Canvas().TextWidth("Hi"), 4 + lineHeight + lineHeight / 2};
}

}

TEST_F(MediaObjects, FullTextPathWidensTheBoxAndCutsAroundTheLetters)
{
    BoxedText b = MakeBoxed(Text("Hello there world\r\nHi", 400));
    b.t->SetTop(10);
    b.t->LoadContent(&frame);
    const TBitmap &c = *b.t->ContentBitmap();
    // The box reaches the margin beyond the short line's cells, no further.
    EXPECT_EQ(At(c, b.shortEnd + 3, b.line2Y), kRed);
    EXPECT_EQ(At(c, b.shortEnd + 9, b.line2Y), kBlue);
    EXPECT_EQ(At(c, 2, 2), kRed) << "the margin above the first line";
    EXPECT_EQ(c.Width(), 2 * 6 + [&] {
        TBitmap probe(10, 10, pf24bit);
        probe.Canvas().Font() = b.t->GetFont();
        return probe.Canvas().TextWidth("Hello there world");
    }());

    // Transparent: outside the widened letter cells the colour key, inside
    // the box as before.
    BoxedText k = MakeBoxed(Text("Hello there world\r\nHi", 400));
    k.t->SetTransparent(true);
    k.t->SetTransparentColor(kGreen);
    k.t->LoadContent(&frame);
    const TBitmap &kc = *k.t->ContentBitmap();
    EXPECT_EQ(At(kc, k.shortEnd + 9, k.line2Y), kGreen);
    EXPECT_EQ(At(kc, k.shortEnd + 3, k.line2Y), kRed);
    EXPECT_NE(At(kc, 2, 2), kGreen);
}

TEST_F(MediaObjects, FontTransparencyBlendsTheLetters)
{
    auto colours = [&](int fontTransp) {
        TQVTextObject *t = Text("HHHH", 400);
        t->SetTVTextEffectOn(true);
        t->SetTVTextBkgColor(TColor(0));
        t->SetBkgColor(TColor(0x202020));
        t->SetTransparentColor(kGreen);
        t->SetTVTextExtraWidth(2);
        t->SetTransparent(false);
        t->SetFontTransp(fontTransp);
        t->LoadContent(&frame);
        std::set<uint32_t> seen;
        const TBitmap &c = *t->ContentBitmap();
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) seen.insert(At(c, x, y));
        return seen;
    };
    const std::set<uint32_t> opaque = colours(0);
    EXPECT_TRUE(opaque.count(0xFFFFFF));
    const std::set<uint32_t> half = colours(50);
    EXPECT_FALSE(half.count(0xFFFFFF));
    EXPECT_TRUE(half.count(0x7F7F7F) || half.count(0x808080)) << "white letters half over the black box";
    EXPECT_FALSE(half.count(0xFF0000)) << "the box hides the frame behind";
}

TEST_F(MediaObjects, SlideLinksShowTheLinkedSlideAndNeverRecurse)
{
    // A node whose picture is its first object's, rendered on demand.
    class RenderingNode : public TestFrameNode {
    public:
        std::unique_ptr<TBitmap> CreateBitmap() override
        {
            const TRenderingNodes::Scope self(this);
            auto *o = static_cast<TQVMediaObject *>(Objects.GetObject(0));
            o->SetPrepareLevel(0, nullptr);
            o->LoadContent(nullptr);
            return std::make_unique<TBitmap>(*o->ContentBitmap());
        }
    };
    FreshGlobalDefaults defaults;
    TPrjData project;
    for (int i = 0; i < 3; ++i) project.AddNode(std::make_unique<RenderingNode>());
    auto node = [&](int i) { return static_cast<RenderingNode *>(project.GetNode(i)); };
    // Node 1 shows a red picture; node 0 links to it; node 2 links to itself.
    static_cast<TQVImageObject *>(node(1)->Add(otImage))->AssignContentBitmap(Filled(30, 20, kRed));
    static_cast<TQVMediaObject *>(node(0)->Add(otImage))->SetNodeRefIdx(1);
    static_cast<TQVMediaObject *>(node(2)->Add(otImage))->SetNodeRefIdx(2);

    const std::unique_ptr<TBitmap> linked = node(0)->CreateBitmap();
    ASSERT_EQ(linked->Width(), 30);
    EXPECT_EQ(At(*linked, 5, 5), kRed);
    const std::unique_ptr<TBitmap> self = node(2)->CreateBitmap();
    EXPECT_EQ(self->Width(), 156) << "a message picture";

    // Without a project the link says so.
    TestFrameNode alone;
    auto *lost = static_cast<TQVMediaObject *>(alone.Add(otImage));
    lost->SetNodeRefIdx(3);
    lost->LoadContent(nullptr);
    EXPECT_EQ(lost->ContentBitmap()->Width(), 156);
    EXPECT_EQ(lost->ContentBitmap()->Height(), 66);
}

namespace {

// An object of the project's node 0 saved to an INI file and loaded into a
// fresh object of the same kind.
class ObjectFiles : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    TPrjData project;
    TestFrameNode *node = nullptr;
    TFastMemIniFile ini{QString()};

    void SetUp() override
    {
        auto n = std::make_unique<TestFrameNode>();
        node = n.get();
        project.AddNode(std::move(n));
    }
    template <class T> T *Add(int type) { return static_cast<T *>(node->Add(type)); }
    template <class T> T *Reload(T *saved)
    {
        saved->SaveToIni(ini, 0, 1);
        T *loaded = Add<T>(saved->GetObjectType());
        loaded->LoadFromIni(ini, 0, 1);
        return loaded;
    }
};

}

TEST_F(ObjectFiles, TextKeepsEveryPropertyAndItsLines)
{
    project.SetVersion(3);
    auto *t = Add<TQVTextObject>(otText);
    t->SetText("first line\r\nsecond, with a comma\r\n\"third\" in quotes");
    t->GetFont().SetName("Times New Roman");
    t->GetFont().SetSize(31);
    t->GetFont().SetColor(TColor(0x123456));
    t->GetFont().SetStyle(fsBold | fsItalic);
    t->SetFontTransp(20);
    t->SetTVTextEffectOn(true);
    t->SetTVTextBkgColor(TColor(0x010203));
    t->SetTVTextBkgTransp(30);
    t->SetTVTextExtraWidth(7);
    t->SetTVTextExtraHeight(8);
    t->SetWasAutoText1(true);
    t->SetHorzAlign(2);
    t->SetVertAlign(1);
    t->SetTransparent(false);
    t->SetTransparentColor(TColor(0x0A0B0C));
    t->SetBkgColor(TColor(0x0C0B0A));
    t->SetTransparency(15);
    t->SetSolid(true);
    t->SetLinkElementKind(ekFooter);
    t->SetInheritsAllStyles(true);
    t->SetWipeGroupIdx(12);
    t->SetWipeIdx(4);

    auto *l = Reload(t);
    EXPECT_EQ(l->GetText(), t->GetText());
    EXPECT_EQ(l->GetFont().Name(), "Times New Roman");
    EXPECT_EQ(l->GetFont().Size(), 31);
    EXPECT_EQ(l->GetFont().Color(), TColor(0x123456));
    EXPECT_EQ(l->GetFont().Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(l->GetFontTransp(), 20);
    EXPECT_TRUE(l->GetTVTextEffectOn());
    EXPECT_EQ(l->GetTVTextBkgColor(), TColor(0x010203));
    EXPECT_EQ(l->GetTVTextBkgTransp(), 30);
    EXPECT_EQ(l->GetTVTextExtraWidth(), 7);
    EXPECT_EQ(l->GetTVTextExtraHeight(), 8);
    EXPECT_TRUE(l->GetWasAutoText1());
    EXPECT_FALSE(l->GetWasAutoText2());
    EXPECT_EQ(l->GetHorzAlign(), 2);
    EXPECT_EQ(l->GetVertAlign(), 1);
    EXPECT_FALSE(l->GetTransparent());
    EXPECT_EQ(l->GetTransparentColor(), TColor(0x0A0B0C));
    EXPECT_EQ(l->GetBkgColor(), TColor(0x0C0B0A));
    EXPECT_EQ(l->GetTransparency(), 15);
    EXPECT_TRUE(l->GetSolid());
    EXPECT_EQ(l->GetLinkElementKind(), ekFooter);
    EXPECT_TRUE(l->InheritsAnyStyle());
    EXPECT_EQ(l->GetWipeGroupIdx(), 12);
    EXPECT_EQ(l->GetWipeIdx(), 4);
    EXPECT_EQ(l->GetDisplayText(), "\"" + t->GetText() + "\"");
}

TEST_F(ObjectFiles, OlderVersionsConvertWipesAndFonts)
{
    struct Case {
        int version, storedWipe, group, entry;
    };
    for (const Case &c : {Case{2, 0, 0, 2}, Case{2, 5, 1, 7}, Case{2, 9, 1, 0}, Case{2, 12, 1, 12}, Case{3, 5, 0, 5}}) {
        project.SetVersion(3);
        auto *o = Add<TQVImageObject>(otImage);
        o->SetWipeIdx(c.storedWipe);
        o->SaveToIni(ini, 0, 1);
        project.SetVersion(c.version);
        auto *l = Add<TQVImageObject>(otImage);
        l->LoadFromIni(ini, 0, 1);
        EXPECT_EQ(l->GetWipeGroupIdx(), c.group) << c.version << " " << c.storedWipe;
        EXPECT_EQ(l->GetWipeIdx(), c.entry) << c.version << " " << c.storedWipe;
    }
    // Version 2 texts are bold whatever their flag says.
    project.SetVersion(3);
    auto *t = Add<TQVTextObject>(otText);
    t->SaveToIni(ini, 0, 1);
    project.SetVersion(2);
    auto *bold = Add<TQVTextObject>(otText);
    bold->LoadFromIni(ini, 0, 1);
    EXPECT_TRUE(bold->GetFont().Style() & fsBold);
}

TEST_F(ObjectFiles, AFontStyleOutOfRangeNamesItsSectionAndKey)
{
    project.SetVersion(3);
    auto *t = Add<TQVTextObject>(otText);
    t->SaveToIni(ini, 0, 1);
    const QString section = TPropValue::SectionName(0, 1);
    for (int typo : {7, -1}) {
        ini.WriteInteger(section, "FontTypo", typo);
        auto *l = Add<TQVTextObject>(otText);
        EXPECT_EQ(MessageOf<EReadError>([&] { l->LoadFromIni(ini, 0, 1); }),
                  QStringLiteral("Invalid value %1 of key FontTypo in section %2 (0 to 3 expected)").arg(typo).arg(section));
    }
    // Files of version 2 do not use the value.
    project.SetVersion(2);
    auto *old = Add<TQVTextObject>(otText);
    EXPECT_NO_THROW(old->LoadFromIni(ini, 0, 1));
}

TEST_F(ObjectFiles, AFontSizeIsHeldToWhatTheFontDialogOffers)
{
    project.SetVersion(3);
    auto *t = Add<TQVTextObject>(otText);
    t->SaveToIni(ini, 0, 1);
    const QString section = TPropValue::SectionName(0, 1);
    struct Case {
        const char *stored;
        int size;
    };
    for (const Case &c : {Case{"27", 27}, Case{"1", 1}, Case{"512", 512}, Case{"513", 512}, Case{"2000", 512},
                          Case{"2147483647", 512}, Case{"-12", -12}, Case{"-2000", -512}, Case{"-2147483648", -512}}) {
        ini.WriteString(section, "Font.Size", c.stored);
        auto *l = Add<TQVTextObject>(otText);
        l->LoadFromIni(ini, 0, 1);
        EXPECT_EQ(l->GetFont().Size(), c.size) << c.stored;
        EXPECT_EQ(l->Props().ValueByName("FontSize")->GetInt(), c.size) << c.stored;
    }
}

TEST_F(ObjectFiles, VersionOneBoxRendersAsClearAndKeepsItsValue)
{
    project.SetVersion(3);
    auto *t = Add<TQVTextObject>(otText);
    t->SetText("Old text");
    t->SetTVTextEffectOn(true);
    t->SetTVTextBkgColor(kRed);
    t->SetTransparent(false);
    t->SaveToIni(ini, 0, 1);
    project.SetVersion(1);
    auto *l = Add<TQVTextObject>(otText);
    l->LoadFromIni(ini, 0, 1);
    EXPECT_EQ(l->GetTVTextBkgTransp(), 255);
    TBitmap frame = Filled(800, 600, kBlue);
    l->LoadContent(&frame);
    // A fully clear box: what lies behind shows around the letters.
    EXPECT_EQ(At(*l->ContentBitmap(), 0, 0), kBlue);
    EXPECT_EQ(l->GetTVTextBkgTransp(), 255);
}

TEST_F(ObjectFiles, PictureBesideTheProjectIsSavedByItsBareName)
{
    const QString dir = TestEnv::MakeTempDir();
    project.SetFileName(dir + "/show.qvp");
    auto *o = Add<TQVImageObject>(otImage);
    o->SetNormPictFileName(dir + "/beach.jpg");
    auto stored = [&] {
        QStringList sections, all;
        ini.ReadSections(sections);
        for (const QString &section : sections) {
            QStringList values;
            ini.ReadSectionValues(section, values);
            all << values;
        }
        return all;
    };
    o->SaveToIni(ini, 0, 1);
    QStringList values = stored();
    EXPECT_TRUE(values.contains("NormPictPathName=\"beach.jpg\"")) << values.join('|').toStdString();
    EXPECT_EQ(o->GetNormPictFileName(), dir + "/beach.jpg");

    o->SetNormPictFileName("/elsewhere/beach.jpg");
    o->SaveToIni(ini, 0, 1);
    values = stored();
    EXPECT_TRUE(values.contains("NormPictPathName=\"/elsewhere/beach.jpg\"")) << values.join('|').toStdString();
}

TEST_F(ObjectFiles, MissingPictureIsDrawnAsItsMessage)
{
    auto *o = Add<TQVImageObject>(otImage);
    EXPECT_EQ(o->GetDisplayText(), "-No File Specified-");
    o->SetNormPictFileName(TestEnv::MakeTempDir() + "/gone.jpg");
    o->SetWidth(400);
    o->SetHeight(300);
    o->LoadContent(nullptr);
    EXPECT_EQ(o->ContentBitmap()->Width(), 156);
    EXPECT_EQ(o->ContentBitmap()->Height(), 66);
}

TEST_F(MediaObjects, TextAlignmentOutOfRangeReadsAsLeft)
{
    auto render = [&](int align) {
        TQVTextObject *t = Text("Left or not\r\nx", 300);
        t->SetTransparent(false);
        t->SetBkgColor(kGreen);
        t->SetHorzAlign(align);
        t->LoadContent(&frame);
        return t->ContentBitmap()->ToImage();
    };
    const QImage left = render(0);
    EXPECT_EQ(render(5), left);
    EXPECT_EQ(render(-3), left);
    EXPECT_NE(render(2), left);
}

TEST_F(MediaObjects, ShowingNeedsThePreparedPictureAndShowsTheObject)
{
    QWidget view;
    view.resize(800, 600);
    view.show();
    TQVImageObject *o = Picture(40, 20, Filled(40, 20, kRed));
    o->SetParentControl(&view);
    o->setVisible(false);
    EXPECT_THROW(o->ShowObject(false, true), EAssertionFailed);
    Prepare(o);
    TQVMediaObject::SkipTransitions = false;
    o->ShowObject(false, true);
    EXPECT_TRUE(o->isVisible());
    EXPECT_FALSE(TQVMediaObject::SkipTransitions);
    // An object the preview does not want stays hidden.
    TQVImageObject *hidden = Picture(40, 20, Filled(40, 20, kRed));
    hidden->SetParentControl(&view);
    hidden->setVisible(false);
    hidden->NoShow = true;
    hidden->ShowObject(false, true);
    EXPECT_FALSE(hidden->isVisible());
}

namespace {

// A picture of 16 x 12 whose every pixel differs from the others, so that a
// tile drawn out of phase or a stretch of another part shows.
TBitmap Distinct16x12()
{
    TBitmap b(16, 12, pf24bit);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) b.Canvas().SetPixel(x, y, Colors::RGB(x * 16, y * 20, (x * 7 + y * 13) % 256));
    return b;
}

struct TLargeObjectCase {
    const char *Name;
    QPoint At;   // the object's place on the 800 x 600 slide
    QSize Size;
    std::function<void(TQVMediaObject &)> Set;
};

void TileIt(TQVMediaObject &o) { o.SetTile(true); }
void EnlargeIt(TQVMediaObject &o) { o.SetEnlargeToFit(true); }

}

// An object whose picture would be larger than the program makes whole is
// drawn only where its 800 x 600 slide shows it, with the pixels the whole
// picture has there: tiled from the object's own corner, enlarged (also the
// tiles, and across the seam between two tiles), on a solid fill, masked, and
// a tiled text. The same object on a slide large enough to show all of it is
// drawn whole, as ever.
TEST_F(MediaObjects, AnObjectFarLargerThanItsSlideIsDrawnAsFarAsTheSlideShowsIt)
{
    const TBitmap picture = Distinct16x12();
    const TBitmap mask = Filled(16, 12, kWhite);
    const TLargeObjectCase cases[] = {
        {"tiled", {-105, -53}, {2400, 2400}, TileIt},
        {"tiled, centred", {-100, -50}, {2400, 2400},
         [](TQVMediaObject &o) {
             o.SetTile(true);
             o.SetHorzAlign(1);
             o.SetVertAlign(1);
         }},
        {"enlarged", {-100, -50}, {2400, 2400}, EnlargeIt},
        {"enlarged and tiled, across the seam of two tiles", {-100, -1500}, {2400, 2400},
         [](TQVMediaObject &o) {
             o.SetTile(true);
             o.SetEnlargeToFit(true);
         }},
        {"enlarged on a solid fill, centred", {-100, -50}, {2400, 2400},
         [](TQVMediaObject &o) {
             o.SetEnlargeToFit(true);
             o.SetSolid(true);
             o.SetBkgColor(kGreen);
             o.SetVertAlign(1);
         }},
        {"tiled, masked", {-100, -50}, {2400, 2400},
         [&mask](TQVMediaObject &o) {
             o.SetTile(true);
             o.SetMaskBitmap(mask);
         }},
    };
    for (const TLargeObjectCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap shown[2];
        for (int n = 0; n < 2; ++n) {
            // n == 0: on the slide; n == 1: on a slide that shows all of it.
            TBitmap slide = n == 0 ? Filled(800, 600, kBlue) : Filled(c.Size.width(), c.Size.height(), kBlue);
            TQVImageObject *o = Picture(c.Size.width(), c.Size.height(), picture);
            c.Set(*o);
            o->SetLeft(n == 0 ? c.At.x() : 0);
            o->SetTop(n == 0 ? c.At.y() : 0);
            o->LoadContent(&slide);
            o->PrepareContent(&slide);
            const TBitmap &prepared = *o->PreparedBitmap();
            if (n == 0) {
                EXPECT_LE(prepared.Width(), 800);
                EXPECT_LE(prepared.Height(), 600);
            }
            o->DrawTo(o->GetLeft(), o->GetTop(), slide.Canvas());
            shown[n] = Filled(800, 600, kBlue);
            shown[n].Canvas().Draw(n == 0 ? 0 : c.At.x(), n == 0 ? 0 : c.At.y(), slide);
        }
        int differ = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) differ += At(shown[0], x, y) != At(shown[1], x, y);
        EXPECT_EQ(differ, 0);
        // The tile's phase at the slide's corner: the picture's pixel the
        // object's own place gives.
        if (std::strcmp(c.Name, "tiled") == 0) {
            EXPECT_EQ(At(shown[0], 0, 0), At(picture, 105 % 16, 53 % 12));
        }
    }
}

// The largest object a project can hold, of every kind, on an 800 x 600
// slide: what is made of it is no larger than the slide.
TEST_F(MediaObjects, TheLargestObjectMakesNoPictureLargerThanItsSlide)
{
    const int side = QWIDGETSIZE_MAX;
    const TBitmap picture = Distinct16x12();
    const std::function<void(TQVMediaObject &)> kinds[] = {
        TileIt, EnlargeIt, [](TQVMediaObject &o) { o.SetSolid(true); },
        [](TQVMediaObject &o) {
            o.SetTile(true);
            o.SetEnlargeToFit(true);
        },
        [](TQVMediaObject &o) {
            o.SetEnlargeToFit(true);
            o.SetIsBackground(true);
        },
    };
    int kind = 0;
    for (const auto &set : kinds) {
        SCOPED_TRACE(kind++);
        TQVImageObject *o = Picture(side, side, picture);
        set(*o);
        o->SetLeft(-1000);
        o->SetTop(-2000);
        o->LoadContent(&frame);
        o->PrepareContent(&frame);
        EXPECT_LE(o->PreparedBitmap()->Width(), 800);
        EXPECT_LE(o->PreparedBitmap()->Height(), 600);
    }
    for (const bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiled text" : "text");
        // 2,000 letters at 200 points: a text of a hundred megapixels.
        QString words;
        for (int i = 0; words.size() < 2000; ++i) words += QString(1 + i % 9, QChar(u'a' + i % 26)) + u' ';
        TQVTextObject *t = Text(words, 20000);
        t->GetFont().SetSize(200);
        t->SetBounds(-300, -200, 20000, 20000);
        t->SetVertAutoSize(false);
        t->SetShrinkToFit(false);
        t->SetTile(tiled);
        t->LoadContent(&frame);
        EXPECT_LE(t->ContentBitmap()->Width(), 800);
        EXPECT_LE(t->ContentBitmap()->Height(), 600);
        t->PrepareContent(&frame);
        EXPECT_LE(t->PreparedBitmap()->Width(), 800);
        EXPECT_LE(t->PreparedBitmap()->Height(), 600);
        TBitmap drawn = Filled(800, 600, kBlue);
        t->DrawTo(t->GetLeft(), t->GetTop(), drawn.Canvas());
        int marked = 0;
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 800; x += 3) marked += At(drawn, x, y) != kBlue;
        EXPECT_GT(marked, 500) << "letters all over the slide";
    }
}
