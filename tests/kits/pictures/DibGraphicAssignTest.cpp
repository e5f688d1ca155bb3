// Pictures to and from framework bitmaps, icons, other graphics and the
// clipboard.
#include "PictureTestUtil.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/IconGraphic.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ClipboardPictures.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A graphic of the framework that is neither a bitmap nor an icon: a 2 x 2
// square of one colour.
class TSquareGraphic : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    bool Empty() const override { return false; }
    int Width() const override { return 2; }
    int Height() const override { return 2; }
    // Size changes are ignored, so the square stays 2 x 2 whatever a caller asks.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    // Fills the whole target rectangle with yellow, so a TDibGraphic that takes this graphic by
    // drawing it should read 0xFFFF00 at each of its four pixels.
    void Draw(TCanvas &canvas, const TRect &rect) const override
    {
        canvas.Brush().SetColor(clYellow);
        canvas.FillRect(rect);
    }
    // Loading and saving do nothing, because the graphic holds no data of its own.
    void LoadFromStream(TStream &) override {}
    void SaveToStream(TStream &) const override {}
};

// Built once as a function-local static, with TGraphic as parent; the name given here is the one
// the refusal message in UnknownDestinationIsRefused spells out.
const TGraphicClass &TSquareGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TSquareGraphic>("TSquareGraphic", &TGraphic::StaticClass());
    return c;
}

}

TEST(DibGraphicAssign, EightBitBitmapKeepsItsPaletteAndIndexes)
{
    // Entry i is (i, 255 - i, i / 2), so no two entries are equal, and a palette copied out of
    // order or shortened would fail the per-entry check.
    TBitmap b(5, 3, pf8bit);
    std::vector<TPaletteEntry> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
    b.SetPalette(TPalette(entries));
    // Index 40 * y + x gives rows 0..4, 40..44 and 80..84; a flipped or shifted row would land on
    // the wrong values.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(40 * y + x);
    TDibGraphic p;
    p.Assign(b);
    ASSERT_EQ(p.ImageFormat(), ifColor256);
    EXPECT_EQ(p.LogPalette().NumEntries, 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p.LogPalette().Entries[i], entries[i]);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p.PaletteIndex(x, y), 40 * y + x);
    EXPECT_EQ(p.XDpi(), 96);
}

TEST(DibGraphicAssign, DepthsOfBitmapsBecomeFormats)
{
    // All four direct-colour depths, from 15 to 32 bits, are expected to become ifTrueColor; only
    // the indexed depths keep a palette format.
    const struct {
        TPixelFormat Bitmap;
        TImageFormat Picture;
    } table[] = {{pf1bit, ifBlackWhite}, {pf4bit, ifColor16}, {pf8bit, ifColor256}, {pf15bit, ifTrueColor},
                 {pf16bit, ifTrueColor}, {pf24bit, ifTrueColor}, {pf32bit, ifTrueColor}};
    for (const auto &row : table) {
        TBitmap b(3, 2, row.Bitmap);
        b.Canvas().Brush().SetColor(clBlack);
        b.Canvas().FillRect(TRect(0, 0, 3, 2));
        b.Canvas().SetPixel(2, 1, clWhite);
        // A 1-bit bitmap cannot hold red, so white is used there; the expected colours are read
        // back from the bitmap itself, so any quantising by the bitmap is already in them.
        b.Canvas().SetPixel(0, 0, row.Bitmap == pf1bit ? clWhite : clRed);
        TDibGraphic p;
        p.Assign(b);
        EXPECT_EQ(p.ImageFormat(), row.Picture) << int(row.Bitmap);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(p.Pixels(x, y), Colors::ToPicColor(b.PixelColor(x, y))) << int(row.Bitmap) << " " << x << y;
    }
}

TEST(DibGraphicAssign, EmptyBitmapIsNoBitmap)
{
    // A default TBitmap has no pixels; Assign must throw, and FAIL is reached only if it returns.
    TBitmap b;
    TDibGraphic p;
    try {
        p.Assign(b);
        FAIL();
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), "Invalid bitmap");
    }
}

TEST(DibGraphicAssign, IconBecomesTrueColourBlackWhereTransparent)
{
    // Only (1, 2) is opaque; the test expects every fully transparent pixel to come out black in
    // the true-colour picture.
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(1, 2, qRgba(0, 255, 0, 255));
    TIcon icon;
    icon.SetImage(img);
    TDibGraphic p;
    p.Assign(icon);
    EXPECT_EQ(p.ImageFormat(), ifTrueColor);
    EXPECT_EQ(p.Width(), 4);
    EXPECT_EQ(p.Pixels(1, 2), MakeRgb(0, 255, 0));
    EXPECT_EQ(p.Pixels(0, 0), MakeRgb(0, 0, 0));
    EXPECT_EQ(p.Pixels(3, 3), MakeRgb(0, 0, 0));
}

TEST(DibGraphicAssign, AnyOtherGraphicDrawsItself)
{
    TSquareGraphic g;
    TDibGraphic p;
    p.Assign(g);
    EXPECT_EQ(p.ImageFormat(), ifTrueColor);
    EXPECT_EQ(PictureTest::ColourValues(p), std::vector<uint32_t>(4, 0xFFFF00));
}

TEST(DibGraphicAssign, IntoBitmapGivesTwentyFourBits)
{
    // Whatever the source format, including the indexed ones, the bitmap is expected at 24 bits
    // with the same colour at each pixel.
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = PictureTest::Pattern(5, 4, f);
        TBitmap b;
        b.Assign(*p);
        EXPECT_EQ(b.PixelFormat(), pf24bit);
        ASSERT_EQ(b.Width(), 5);
        ASSERT_EQ(b.Height(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(Colors::ToPicColor(b.PixelColor(x, y)), p->Pixels(x, y)) << int(f);
    }
}

TEST(DibGraphicAssign, IntoIconThroughTheIconWriter)
{
    // A 40 x 20 picture becomes a square icon of the system size, so the width is cut and the rows
    // below 20 are filled.
    auto p = PictureTest::Filled(40, 20, ifColor16, MakeRgb(170, 0, 0));
    TIcon icon;
    icon.Assign(*p);
    ASSERT_EQ(icon.Width(), TIcon::SystemIconSize);
    ASSERT_EQ(icon.Height(), TIcon::SystemIconSize);
    // The picture at the top left, cut at the right; black below it, and
    // every pixel opaque.
    EXPECT_EQ(icon.Image().pixel(31, 19), qRgba(170, 0, 0, 255));
    EXPECT_EQ(icon.Image().pixel(0, 20), qRgba(0, 0, 0, 255));
    EXPECT_EQ(icon.Image().pixel(31, 31), qRgba(0, 0, 0, 255));
}

TEST(DibGraphicAssign, UnknownDestinationIsRefused)
{
    auto p = PictureTest::Filled(2, 2, ifTrueColor, MakeRgb(1, 2, 3));
    TSquareGraphic g;
    try {
        // TSquareGraphic is no type the picture converts into, so AssignTo throws, naming both
        // classes.
        p->AssignTo(g);
        FAIL();
    } catch (const EZizarereError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TDibGraphic to a TSquareGraphic");
    }
}

TEST(DibGraphicAssign, ClipboardFormatsRoundTrip)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = PictureTest::Pattern(6, 3, f);
        uint16_t format = 0;
        QImage data;
        // Saving always yields CF_BITMAP; the image is 1 bit deep for black and white and 32 bits
        // for every other format.
        p->SaveToClipboardFormat(format, data);
        EXPECT_EQ(format, CF_BITMAP);
        EXPECT_EQ(data.depth(), f == ifBlackWhite ? 1 : 32) << int(f);
        TDibGraphic back;
        back.LoadFromClipboardFormat(format, data, nullptr);
        // Formats with 16 or 256 colours come back as true colour, so only the colours, not the
        // palette, survive the round trip.
        EXPECT_EQ(back.ImageFormat(), f == ifBlackWhite ? ifBlackWhite : ifTrueColor);
        EXPECT_EQ(PictureTest::ColourValues(back), PictureTest::ColourValues(*p)) << int(f);
    }
}

TEST(DibGraphicAssign, ClipboardRefusesOtherFormatsAndEmptyData)
{
    TDibGraphic p;
    // The first pair has a format other than CF_BITMAP, the second a CF_BITMAP with a null image;
    // both are refused with the same message carrying the format number.
    for (auto [format, data] : {std::pair<uint16_t, QImage>{8, QImage(2, 2, QImage::Format_RGB32)},
                                std::pair<uint16_t, QImage>{CF_BITMAP, QImage()}}) {
        try {
            p.LoadFromClipboardFormat(format, data, nullptr);
            FAIL();
        } catch (const EInvalidGraphic &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown clipboard format, %1").arg(format));
        }
    }
    uint16_t format = 0;
    QImage data;
    try {
        // The picture is still empty, so there is nothing to copy and saving throws.
        p.SaveToClipboardFormat(format, data);
        FAIL();
    } catch (const EZizarereError &e) {
        EXPECT_EQ(e.Message(), "CopyBitmap: CreateBitmap failed");
    }
}

TEST(DibGraphicAssign, ClipboardBitmapBecomesAKitPicture)
{
    // Start is called before the clipboard is used; the test then expects the clipboard bitmap to
    // come back as a TDibGraphic.
    PictureKit::Start();
    auto p = PictureTest::Pattern(4, 4, ifTrueColor);
    ClipboardPictures::Put(*p);
    TPicture picture;
    ClipboardPictures::Get(picture);
    ASSERT_NE(dynamic_cast<TDibGraphic *>(picture.Graphic()), nullptr);
    TDibGraphic q;
    q.AssignFromClipboard();
    EXPECT_EQ(PictureTest::ColourValues(q), PictureTest::ColourValues(*p));

    // Once the clipboard is empty, AssignFromClipboard must throw instead of keeping the earlier
    // picture.
    QGuiApplication::clipboard()->clear();
    try {
        q.AssignFromClipboard();
        FAIL();
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), "Unknown clipboard format, 2");
    }
}

TEST(IconGraphic, ReadsAnIconAndWritesOneOfTheSystemSize)
{
    // A 16 x 16 blue icon whose corner pixel is fully transparent.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    TIcon icon;
    icon.SetImage(img);
    TMemoryStream s;
    icon.SaveToStream(s);
    s.SetPosition(0);

    TIconGraphic g;
    g.LoadFromStream(s);
    EXPECT_EQ(g.ImageFormat(), ifTrueColor);
    EXPECT_EQ(g.Width(), 16);
    EXPECT_EQ(g.Pixels(5, 5), MakeRgb(0, 0, 255));
    // The transparent corner reads black, as in IconBecomesTrueColourBlackWhereTransparent.
    EXPECT_EQ(g.Pixels(0, 0), MakeRgb(0, 0, 0));

    TMemoryStream out;
    g.SaveToStream(out);
    out.SetPosition(0);
    TIcon again;
    again.LoadFromStream(out);
    // Writing always goes out at the system icon size: the 16 x 16 picture sits at the top left,
    // and (20, 20), past its edge, is opaque black.
    EXPECT_EQ(again.Width(), TIcon::SystemIconSize);
    EXPECT_EQ(again.Image().pixel(5, 5), qRgba(0, 0, 255, 255));
    EXPECT_EQ(again.Image().pixel(20, 20), qRgba(0, 0, 0, 255));
}
