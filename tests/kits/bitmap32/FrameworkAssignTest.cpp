// TBitmap32 with the framework's bitmaps, pictures, files, clipboard and canvas.
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {

// A framework bitmap of the format with raw pixel values (blue, green, red
// and, for 32 bits, a fourth byte).
std::unique_ptr<TBitmap> RawBitmap(TPixelFormat format, const std::vector<uint32_t> &pixels, int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h, format);
    // Only 32-bit bitmaps get a fourth byte; every other format is written as 3 bytes per pixel.
    const int bytes = format == pf32bit ? 4 : 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < bytes; ++k) b->ScanLine(y)[x * bytes + k] = uint8_t(pixels[size_t(y * w + x)] >> (8 * k));
    return b;
}

// A graphic that is not a bitmap: it paints its rectangle in one colour.
class TSwatch : public TGraphic {
    // With the default W and H, Draw fills a 3 x 2 rectangle in clRed.
    PV_GRAPHIC_CLASS
public:
    TColor Color = clRed;
    int W = 3, H = 2;
    bool Empty() const override { return W == 0 || H == 0; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetWidth(int w) override { W = w; }
    void SetHeight(int h) override { H = h; }
    void Draw(TCanvas &canvas, const TRect &rect) const override
    {
        canvas.Brush().SetColor(Color);
        canvas.FillRect(rect);
    }
    void LoadFromStream(TStream &) override {}
    void SaveToStream(TStream &) const override {}
};

// The graphic's class record is built once, as a function-local static, naming TGraphic as its
// parent.
const TGraphicClass &TSwatch::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TSwatch>("TSwatch", &TGraphic::StaticClass());
    return c;
}

}

TEST(Bitmap32Framework, BitmapsOf24BitsBecomeOpaqueAndOf32BitsKeepTheirAlpha)
{
    TInBitmap b;
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    // A 24-bit bitmap gains alpha FF, so 0x123456 reads as 0xFF123456, with one notification for
    // the whole Assign.
    b.Assign(*RawBitmap(pf24bit, {0x123456, 0xABCDEF}, 2, 1));
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.GetPixel(0, 0), TColor32(0xFF123456));
    EXPECT_EQ(b.GetPixel(1, 0), TColor32(0xFFABCDEF));
    EXPECT_EQ(changes, 1);

    // The fourth byte of a 32-bit bitmap becomes alpha as it stands, including 0.
    b.Assign(*RawBitmap(pf32bit, {0x00123456, 0x80ABCDEF, 0x7F000001}, 1, 3));
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.GetPixel(0, 0), TColor32(0x00123456));
    EXPECT_EQ(b.GetPixel(0, 1), TColor32(0x80ABCDEF));
    EXPECT_EQ(b.GetPixel(0, 2), TColor32(0x7F000001));

    // Other graphics draw themselves, then everything is opaque.
    TSwatch swatch;
    b.Assign(swatch);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    // clRed drawn by the swatch reads back as opaque 0xFFFF0000.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Bits()[i], TColor32(0xFFFF0000));

    TPicture picture;
    picture.SetGraphic(RawBitmap(pf32bit, {0x11223344}, 1, 1).get());
    b.Assign(picture);
    EXPECT_EQ(b.GetPixel(0, 0), TColor32(0x11223344));
    // An empty picture empties the bitmap.
    b.Assign(TPicture());
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32Framework, AssignToGivesA32BitBitmapWithTheAlphaBytes)
{
    TBitmap32 src;
    src.SetSize(2, 2);
    src.Bits()[0] = TColor32(0x00FFFFFF);
    src.Bits()[3] = TColor32(0x80102030);
    TBitmap target(5, 5, pf8bit);
    // The 5 x 5 8-bit target becomes 2 x 2 at 32 bits, each row copied byte for byte: 2 pixels * 4
    // = 8 bytes.
    src.AssignTo(target);
    EXPECT_EQ(target.PixelFormat(), pf32bit);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 2);
    EXPECT_EQ(std::memcmp(target.ScanLine(0), src.Bits(), 8), 0);
    EXPECT_EQ(std::memcmp(target.ScanLine(1), src.GetScanLine(1), 8), 0);

    TPicture picture;
    picture.SetGraphic(RawBitmap(pf24bit, {1}, 1, 1).get());
    src.AssignTo(picture);
    ASSERT_NE(dynamic_cast<TBitmap *>(picture.Graphic()), nullptr);
    TBitmap32 back;
    back.Assign(picture);
    // Going out to a picture and back gives the same image, so the alpha bytes survive.
    EXPECT_TRUE(back.IsSameImage(src));
}

TEST(Bitmap32Framework, FilesKeepEveryByteAndUnknownFilesFail)
{
    const QString dir = TestEnv::MakeTempDir();
    TBitmap32 b, c;
    b.SetSize(3, 2);
    // 0x01234567 * (i + 1) wraps modulo 2^32, which gives every byte a varied value, alpha
    // included.
    for (int i = 0; i < 6; ++i) b.Bits()[i] = TColor32(0x01234567u * uint32_t(i + 1));
    b.SaveToFile(dir + "/p.bmp");
    EXPECT_TRUE(TestEnv::ReadFile(dir + "/p.bmp").startsWith("BM"));
    c.LoadFromFile(dir + "/p.bmp");
    EXPECT_TRUE(c.IsSameImage(b));
    // An unknown extension raises and leaves the loaded image as it was.
    EXPECT_THROW(c.LoadFromFile(dir + "/p.unknown"), EInvalidGraphic);
    EXPECT_TRUE(c.IsSameImage(b));
}

TEST(Bitmap32Framework, ClipboardRoundTripIsOpaque)
{
    TBitmap32 b, c;
    b.SetSize(2, 1);
    b.SetPixel(0, 0, TColor32(0x40102030));
    b.SetPixel(1, 0, TColor32(0xFFA0B0C0));
    b.AssignToClipboard();
    c.AssignFromClipboard();
    EXPECT_EQ(c.Width(), 2);
    // Alpha 0x40 comes back as FF, so the clipboard keeps only the colour.
    EXPECT_EQ(c.GetPixel(0, 0), TColor32(0xFF102030));
    EXPECT_EQ(c.GetPixel(1, 0), TColor32(0xFFA0B0C0));
    QGuiApplication::clipboard()->clear();
    // An empty clipboard raises, and the bitmap keeps its size.
    EXPECT_THROW(c.AssignFromClipboard(), EInvalidGraphic);
    EXPECT_EQ(c.Width(), 2);
}

TEST(Bitmap32Framework, CanvasDrawsOnThePixelsAndFollowsNewMemory)
{
    TBitmap32 b;
    b.SetSize(4, 4);
    b.ClearWithColor(TColor32(0xFF000000));
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    TCanvas &canvas = b.Canvas();
    canvas.Brush().SetColor(clLime);
    // The rectangle's right and bottom are exclusive, so columns 1..2 of row 1 are filled and
    // column 3 stays black.
    canvas.FillRect(TRect(1, 1, 3, 2));
    EXPECT_GE(changes, 1);
    // Framework drawing leaves the alpha byte 0, as on the platform it stands in for.
    EXPECT_EQ(b.GetPixel(1, 1), TColor32(0x0000FF00));
    EXPECT_EQ(b.GetPixel(3, 1), TColor32(0xFF000000));

    b.SetSize(6, 6);
    // After a resize the same canvas object draws on the new pixel memory.
    EXPECT_EQ(&b.Canvas(), &canvas);
    canvas.FillRect(TRect(5, 5, 6, 6));
    EXPECT_EQ(b.GetPixel(5, 5), TColor32(0x0000FF00));

    // DrawToDC copies 1:1 with the alpha bytes.
    TBitmap target(8, 8, pf32bit);
    b.SetPixel(0, 0, TColor32(0x7F123456));
    b.DrawToDC(target.Canvas(), 2, 1);
    // Drawn at (2, 1), the first pixel lands in target row 1 at byte 2 * 4 = 8.
    EXPECT_EQ(std::memcmp(target.ScanLine(1) + 8, b.Bits(), 4), 0);
}

TEST(DefsPrj, FontTypoMapsToStylesAndBack)
{
    const std::pair<int, TFontStyles> table[] = {{0, 0}, {1, fsBold}, {2, fsItalic}, {3, fsBold | fsItalic}};
    for (const auto &[typo, styles] : table) {
        EXPECT_EQ(FontTypoToFontStyles(typo), styles);
        EXPECT_EQ(FontStylesToFontTypo(styles), typo);
    }
    // Styles other than bold and italic are ignored in the conversion.
    EXPECT_EQ(FontStylesToFontTypo(fsBold | fsUnderline), 1);
    EXPECT_EQ(FontStylesToFontTypo(fsStrikeOut), 0);
    try {
        // Typo values run 0..3, so 4 fails an assertion.
        FontTypoToFontStyles(4);
        FAIL();
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Message(), "Assertion failure (Defs_Prj, line 122)");
    }
}
