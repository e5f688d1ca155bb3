// The picture container and its registry, icons, assignment between graphics
// and pictures on the clipboard.
#include "GraphicsTestUtil.h"
#include "tests/support/TestEnv.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ClipboardPictures.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

using GraphicsTest::Filled;
using GraphicsTest::Picture;

namespace {

// A format class of a kit that registers itself after the built-in ones.
class TKitBitmap : public TBitmap {
    PV_GRAPHIC_CLASS
};
// Built once, on the first call, as a function-local static; naming TBitmap's class as parent
// makes it a descendant, which is why unregistering TBitmap below also drops it.
const TGraphicClass &TKitBitmap::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TKitBitmap>("TKitBitmap", &TBitmap::StaticClass());
    return c;
}

// A graphic that knows no conversions.
class TPlain : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    bool Empty() const override { return true; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void Draw(TCanvas &, const TRect &) const override {}
    void LoadFromStream(TStream &) override {}
    void SaveToStream(TStream &) const override {}
};
// Its parent is TGraphic itself, so a TBitmap cannot take it in and Assign throws EConvertError
// naming both classes.
const TGraphicClass &TPlain::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TPlain>("TPlain", &TGraphic::StaticClass());
    return c;
}

}

TEST(Picture, RegistryPrefersTheNewestRegistration)
{
    // Lookup ignores case and takes either a bare extension or a file name; an unregistered
    // extension gives nullptr.
    EXPECT_EQ(TPicture::GraphicClassFor(QStringLiteral("photo.BMP")), &TBitmap::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor(QStringLiteral("ico")), &TIcon::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor(QStringLiteral("x.pcx")), nullptr);

    // Registering an extension again puts the newer class first for lookup, and TBitmap's filter
    // lists its descendant too: All first, then the newest entry, then the built-in one.
    TPicture::RegisterFileFormat(QStringLiteral("BMP"), QStringLiteral("Kit bitmap"), TKitBitmap::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor(QStringLiteral("a.bmp")), &TKitBitmap::StaticClass());
    EXPECT_EQ(TPicture::GraphicFilter(TBitmap::StaticClass()),
              QStringLiteral("All (*.bmp);;Kit bitmap (*.bmp);;Bitmaps (*.bmp)"));

    // Unregistering a class removes its descendants too.
    TPicture::UnregisterGraphicClass(TBitmap::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor(QStringLiteral("a.bmp")), nullptr);
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_BITMAP));
    // The registry is shared by the whole process, so the built-in file and clipboard formats are
    // put back for later tests; TKitBitmap stays unregistered.
    TPicture::RegisterFileFormat(QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TBitmap::StaticClass());
    TPicture::RegisterClipboardFormat(CF_BITMAP, TBitmap::StaticClass());
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_BITMAP));
}

TEST(Picture, LoadsThroughTheRegisteredClassAndKeepsItsGraphicOnFailure)
{
    const QString dir = TestEnv::MakeTempDir();
    auto b = Filled(3, 2, pf8bit, clRed);
    b->SaveToFile(dir + "/red.bmp");
    TPicture p;
    int changes = 0;
    p.OnChange = [&] { ++changes; };
    p.LoadFromFile(dir + "/red.bmp");
    ASSERT_NE(dynamic_cast<TBitmap *>(p.Graphic()), nullptr);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Bitmap().PixelColor(0, 0), clRed);
    EXPECT_GT(changes, 0);

    // Right extension, unreadable content: EInvalidGraphic is thrown and the earlier 3-pixel-wide
    // bitmap stays.
    TestEnv::WriteFile(dir + "/broken.bmp", "BM not really");
    EXPECT_THROW(p.LoadFromFile(dir + "/broken.bmp"), EInvalidGraphic);
    EXPECT_EQ(p.Width(), 3);
    try {
        // notes.TXT does not exist, yet the error concerns its extension, so the extension is
        // checked before the file is opened; the message shows it in lower case.
        p.LoadFromFile(dir + "/notes.TXT");
        ADD_FAILURE() << "an unknown extension loaded";
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown picture file extension (.txt)"));
    }
    // A known extension on a missing file gets as far as opening it and fails with EFOpenError.
    EXPECT_THROW(p.LoadFromFile(dir + "/missing.bmp"), EFOpenError);
}

TEST(Picture, IconsKeepTheirTransparency)
{
    auto colour = Filled(4, 4, pf24bit, clRed);
    // Black mask pixels are opaque, so after saving and reloading columns 0 and 1 keep red and
    // columns 2 and 3 have alpha 0.
    TBitmap mask(4, 4, pf1bit);
    mask.Canvas().Brush().SetColor(clBlack);
    mask.Canvas().FillRect(Rect(0, 0, 2, 4)); // left half opaque, right half transparent
    TIcon icon;
    icon.SetImage(*colour, &mask);

    const QString file = TestEnv::MakeTempDir() + "/i.ico";
    icon.SaveToFile(file);
    TPicture p;
    p.LoadFromFile(file);
    TIcon *back = dynamic_cast<TIcon *>(p.Graphic());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 4);
    EXPECT_EQ(back->Image().pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(back->Image().pixel(3, 0)), 0);

    auto canvas = Filled(4, 4, pf24bit, clBlue);
    canvas->Canvas().Draw(0, 0, *back);
    // On blue, red remains only where the mask was opaque, shown as # by the Picture helper.
    EXPECT_EQ(Picture(*canvas, clRed), "##..\n##..\n##..\n##..\n");
    EXPECT_THROW(back->SetWidth(8), EInvalidGraphic);

    // The explicit length of 14 keeps the embedded zero bytes that a plain C string would cut off.
    TMemoryStream junk(QByteArray("\0\0\1\0\1\0garbage", 14));
    TIcon bad;
    EXPECT_THROW(bad.LoadFromStream(junk), EInvalidGraphic);
}

TEST(Picture, AssignmentBetweenGraphics)
{
    auto colour = Filled(2, 2, pf24bit, clLime);
    TIcon icon;
    icon.Assign(*colour);
    EXPECT_EQ(icon.Image().pixel(1, 1), qRgba(0, 255, 0, 255));

    TBitmap b;
    b.Assign(icon);
    // The bitmap taken from the icon is 32-bit and keeps alpha: byte 3 of row 0 is the first
    // pixel's fourth byte, 255.
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.PixelColor(1, 1), clLime);
    EXPECT_EQ(b.ScanLine(0)[3], 255);

    TPlain plain;
    try {
        b.Assign(plain);
        ADD_FAILURE() << "assigned an unconvertible graphic";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TPlain to a TBitmap"));
    }

    TPicture p, q;
    p.SetGraphic(colour.get());
    // Assign copies the graphic, so the two pictures hold different objects with the same pixels.
    q.Assign(p);
    ASSERT_NE(q.Graphic(), p.Graphic());
    EXPECT_EQ(q.Bitmap().PixelColor(0, 0), clLime);
    // A picture asked for a bitmap while holding an icon gives up the icon.
    q.Icon();
    EXPECT_NE(dynamic_cast<TIcon *>(q.Graphic()), nullptr);
    q.Bitmap();
    EXPECT_TRUE(q.Bitmap().Empty());
}

TEST(Picture, BitmapsTravelThroughTheClipboard)
{
    auto b = Filled(3, 2, pf24bit, clNavy);
    b->Canvas().SetPixel(2, 1, clYellow);
    ClipboardPictures::Put(*b);
    EXPECT_TRUE(ClipboardPictures::HasBitmap());
    TPicture p;
    ClipboardPictures::Get(p);
    TBitmap *back = dynamic_cast<TBitmap *>(p.Graphic());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->PixelColor(0, 0), clNavy);
    EXPECT_EQ(back->PixelColor(2, 1), clYellow);

    // After clearing, Get throws EInvalidGraphic and the picture keeps the 3-pixel bitmap it held.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(ClipboardPictures::HasBitmap());
    try {
        ClipboardPictures::Get(p);
        ADD_FAILURE() << "pasted from an empty clipboard";
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown clipboard format, 2"));
    }
    EXPECT_EQ(p.Width(), 3);
}
