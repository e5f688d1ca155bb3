/*
 * Checks TBitmap32's own behaviour: sizing and its notifications, bounds checks, clearing, the
 * property setters, update brackets, locking, Assign, the stream format, image comparison and the
 * QImage view over the pixels. EventLog hooks the three notification handlers, so a test can see
 * which of them fired and in what order. Each test builds its own bitmaps and shares no state with
 * the others.
 */
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {
// Records the bitmap's notifications in order.
struct EventLog {
    std::vector<std::string> events;
    void Attach(TBitmap32 &b)
    {
        // Each lambda captures this, so every notification is appended to this log object,
        // replacing any handler the bitmap already had.
        b.OnHandleChanged = [this](TThreadPersistent &) { events.push_back("handle"); };
        b.OnChange = [this](TThreadPersistent &) { events.push_back("change"); };
        b.OnResize = [this](TThreadPersistent &) { events.push_back("resize"); };
    }
};
}

TEST(Bitmap32, SetSizeAllocatesZeroedTopDownPixelsAndNotifies)
{
    TBitmap32 b;
    EventLog log;
    log.Attach(b);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);

    // Either side below 1 means empty, which it already is: nothing fires.
    EXPECT_FALSE(b.SetSize(-5, 10));
    EXPECT_TRUE(log.events.empty());

    // A real resize fires three notifications in the order handle, change, resize, and all 3 * 2 =
    // 6 pixels start at zero.
    EXPECT_TRUE(b.SetSize(3, 2));
    EXPECT_EQ(log.events, (std::vector<std::string>{"handle", "change", "resize"}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.Bits()[i], TColor32(0));
    b.SetPixel(2, 1, TColor32(0x12345678));
    // Rows are stored top-down with no padding, so pixel (2, 1) sits at index 1 * 3 + 2 = 5.
    EXPECT_EQ(b.Bits()[1 * 3 + 2], TColor32(0x12345678));
    EXPECT_EQ(b.GetScanLine(1) + 2, b.GetPixelPtr(2, 1));
    EXPECT_EQ(b.GetBoundsRect(), (TRect{0, 0, 3, 2}));

    log.events.clear();
    // Asking for the current size returns false and fires nothing.
    EXPECT_FALSE(b.SetSize(3, 2));
    EXPECT_TRUE(log.events.empty());
    b.SetWidth(4);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 2);
    b.Delete();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
}

TEST(Bitmap32, SizeBeyondMemoryRaisesAndLeavesAnEmptyBitmap)
{
    TBitmap32 b;
    b.SetSize(2, 2);
    EventLog log;
    log.Attach(b);
    try {
        // 100000 * 100000 pixels at 4 bytes each is 40 billion bytes, so the allocation fails.
        b.SetSize(100000, 100000);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Can't allocate the DIB handle");
    }
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    // The failed resize still leaves the 2 x 2 bitmap empty, so all three notifications fire.
    EXPECT_EQ(log.events, (std::vector<std::string>{"handle", "change", "resize"}));
}

TEST(Bitmap32, PixelAccessOutsideRaisesAndSafeReadGivesTheOuterColour)
{
    TBitmap32 b;
    b.SetSize(2, 2);
    b.SetOuterColor(TColor32(0xDEADBEEF));
    EXPECT_EQ(b.GetPixelSafe(-1, 0), TColor32(0xDEADBEEF));
    // Height 2 means rows 0 and 1, so y = 2 is outside and the read returns OuterColor.
    EXPECT_EQ(b.GetPixelSafe(0, 2), TColor32(0xDEADBEEF));
    EXPECT_EQ(b.GetPixelSafe(1, 1), TColor32(0));
    EXPECT_THROW(b.GetPixel(2, 0), EAssertionFailed);
    EXPECT_THROW(b.SetPixel(0, -1, TColor32(0)), EAssertionFailed);
    EXPECT_THROW(b.GetScanLine(2), EAssertionFailed);
    EXPECT_THROW(b.SetPixelBlended(5, 5, TColor32(0xFFFFFFFF)), EAssertionFailed);
    // x2 = 2 is past the last column of a 2-pixel-wide bitmap, so the end point is bounds-checked
    // too.
    EXPECT_THROW(b.HorzLine(0, 0, 2, TColor32(0)), EAssertionFailed);
    EXPECT_THROW(b.FillRect(0, 0, 3, 1, TColor32(0)), EAssertionFailed);
    TBitmap32 empty;
    EXPECT_THROW(empty.GetPixel(0, 0), EAssertionFailed);
    // An empty bitmap gives the default outer colour 0 rather than raising.
    EXPECT_EQ(empty.GetPixelSafe(0, 0), TColor32(0));
}

TEST(Bitmap32, ClearAndResetAlpha)
{
    TBitmap32 b;
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    b.Clear();
    // Clearing an empty bitmap does not notify.
    EXPECT_EQ(changes, 0);
    b.SetSize(2, 2);
    changes = 0;
    b.Clear();
    EXPECT_EQ(changes, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Bits()[i], TColor32(0xFF000000));
    b.ClearWithColor(TColor32(0x00123456));
    b.ResetAlpha();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Bits()[i], TColor32(0xFF123456));
    // Clear, ClearWithColor and ResetAlpha each notify once, which gives 3. ResetAlpha sets only
    // the alpha byte to FF and keeps the colour bytes.
    EXPECT_EQ(changes, 3);
}

TEST(Bitmap32, SettersNotifyOnlyOnChangeAndMasterAlphaStaysAByte)
{
    TBitmap32 b;
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    EXPECT_EQ(b.DrawMode(), dmOpaque);
    EXPECT_EQ(b.MasterAlpha(), 255);
    EXPECT_EQ(b.StretchFilter(), sfNearest);
    EXPECT_EQ(b.OuterColor(), TColor32(0));
    EXPECT_EQ(b.PenColor, TColor32(0xFFFFFFFF));
    b.SetDrawMode(dmOpaque);
    b.SetMasterAlpha(255);
    b.SetStretchFilter(sfNearest);
    // Setting a value it already has does not notify.
    EXPECT_EQ(changes, 0);
    b.SetDrawMode(dmBlend);
    b.SetMasterAlpha(128);
    b.SetStretchFilter(sfLanczos);
    EXPECT_EQ(changes, 3);
    b.SetMasterAlpha(1000);
    EXPECT_EQ(b.MasterAlpha(), 255);
    // Master alpha is clamped into 0..255 at both ends.
    b.SetMasterAlpha(-3);
    EXPECT_EQ(b.MasterAlpha(), 0);
}

TEST(Bitmap32, UpdateBracketsHoldBackChangesAndMustPair)
{
    TBitmap32 b;
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    b.BeginUpdate();
    b.SetMasterAlpha(3);
    b.Changed();
    EXPECT_EQ(changes, 0);
    b.EndUpdate();
    b.Changed();
    // The single change comes from the Changed call after EndUpdate, so calls made inside the
    // bracket are not delivered later.
    EXPECT_EQ(changes, 1);
    try {
        // The bracket is already closed, so this EndUpdate is unpaired and raises.
        b.EndUpdate();
        FAIL();
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith("Unpaired TThreadPersistent.EndUpdate (")) << e.Message().toStdString();
    }
}

TEST(Bitmap32, LockCountsHolders)
{
    TBitmap32 b;
    b.Lock();
    b.Lock();
    // Lock is counted and nests, and each Unlock takes one holder off.
    EXPECT_EQ(b.LockCount(), 2);
    b.Unlock();
    b.Unlock();
    EXPECT_EQ(b.LockCount(), 0);
}

TEST(Bitmap32, AssignCopiesPixelsAndDrawingSettingsButNotTheHandler)
{
    TBitmap32 src;
    src.SetSize(2, 1);
    src.SetPixel(0, 0, TColor32(0x80FF0000));
    src.SetPixel(1, 0, TColor32(0x00000001));
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(77);
    src.SetOuterColor(TColor32(0x01020304));
    src.SetStretchFilter(sfMitchell);
    src.OnPixelCombine = [](TColor32, TColor32 &, int) {};

    TInBitmap dst;
    int changes = 0;
    dst.OnChange = [&](TThreadPersistent &) { ++changes; };
    // The destination is a different class, and one Assign notifies once.
    dst.Assign(&src);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dst.Width(), 2);
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0x80FF0000));
    EXPECT_EQ(dst.GetPixel(1, 0), TColor32(0x00000001));
    EXPECT_EQ(dst.DrawMode(), dmBlend);
    EXPECT_EQ(dst.MasterAlpha(), 77);
    EXPECT_EQ(dst.OuterColor(), TColor32(0x01020304));
    EXPECT_EQ(dst.StretchFilter(), sfMitchell);
    // The pixel-combine handler stays behind.
    EXPECT_FALSE(dst.OnPixelCombine);

    dst.Assign(&dst);
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0x80FF0000));
    // Assigning from nothing empties the bitmap.
    dst.Assign(nullptr);
    EXPECT_TRUE(dst.Empty());
}

TEST(Bitmap32, StreamsSizeAndPixelsAndRejectsShortData)
{
    TBitmap32 b;
    b.SetSize(2, 3);
    // Multiplying i + 1 by 0x01010101 puts the same byte in all four channels, and OR-ing
    // 0x80000000 sets the alpha's top bit: pixel 0 is 0x81010101.
    for (int i = 0; i < 6; ++i) b.Bits()[i] = TColor32(0x01010101u * uint32_t(i + 1) | 0x80000000u);
    TMemoryStream s;
    b.WriteData(s);
    // The format is width and height as 4-byte little-endian integers, then every pixel as 4
    // bytes: 8 + 6 * 4 = 32.
    ASSERT_EQ(s.Size(), 8 + 6 * 4);
    const QByteArray &d = s.Data();
    EXPECT_EQ(d.left(8), QByteArray("\x02\0\0\0\x03\0\0\0", 8));
    EXPECT_EQ(d.mid(8, 4), QByteArray("\x01\x01\x01\x81", 4));

    TBitmap32 c;
    int changes = 0;
    c.OnChange = [&](TThreadPersistent &) { ++changes; };
    s.SetPosition(0);
    c.ReadData(s);
    EXPECT_TRUE(c.IsSameImage(b));
    EXPECT_GE(changes, 1);

    // A header promising more pixels than the stream holds: a read error,
    // without taking memory for them.
    TMemoryStream bad(QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x00\x00\x01\x02", 10));
    changes = 0;
    EXPECT_THROW(c.ReadData(bad), EReadError);
    // The header claims 65535 x 65535 pixels with only 2 bytes following, so the read fails. It
    // notifies once, but the width stays 2.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.Width(), 2);
    // 20 bytes hold the header and only 3 of the 6 pixels.
    TMemoryStream cut(d.left(20));
    EXPECT_THROW(c.ReadData(cut), EReadError);

    // Negative sizes read as an empty bitmap.
    TMemoryStream neg(QByteArray("\xFB\xFF\xFF\xFF\x0A\x00\x00\x00", 8));
    // 0xFFFFFFFB is -5 as a signed width.
    c.ReadData(neg);
    EXPECT_TRUE(c.Empty());
}

TEST(Bitmap32, SameImageAndStoredData)
{
    TBitmap32 a, b;
    TInBitmap c;
    EXPECT_TRUE(a.IsSameImage(b));
    EXPECT_FALSE(a.DataIsStored(nullptr));
    a.SetSize(2, 2);
    EXPECT_FALSE(a.IsSameImage(b));
    EXPECT_TRUE(a.DataIsStored(nullptr));
    b.SetSize(2, 2);
    EXPECT_TRUE(a.IsSameImage(b));
    // DataIsStored(nullptr) is true once the bitmap is not empty; against another bitmap it is
    // true only when the images differ.
    EXPECT_FALSE(a.DataIsStored(&b));
    b.SetPixel(1, 1, TColor32(1));
    EXPECT_FALSE(a.IsSameImage(b));
    EXPECT_TRUE(a.DataIsStored(&b));
    // Another class never has the same image.
    c.SetSize(2, 2);
    EXPECT_FALSE(a.IsSameImage(c));
    EXPECT_TRUE(a.DataIsStored(&c));
}

TEST(Bitmap32, PixelsAreAQImageWithoutACopy)
{
    TBitmap32 b;
    EXPECT_TRUE(b.ImageView().isNull());
    b.SetSize(4, 3);
    QImage view = b.ImageView();
    EXPECT_EQ(view.format(), QImage::Format_ARGB32);
    EXPECT_EQ(view.size(), QSize(4, 3));
    // The view shares the bitmap's buffer, so its bits address equals Bits().
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar *>(b.Bits()));
    {
        QPainter p(&view);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(1, 1, 2, 1), QColor(0x12, 0x34, 0x56, 0x78));
    }
    // Painting does not detach the view into a copy, so what was painted lands in the bitmap's own
    // pixels.
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar *>(b.Bits()));
    // Source composition writes the colour unblended: QColor(0x12, 0x34, 0x56, 0x78) reads back as
    // 0x78123456.
    EXPECT_EQ(b.GetPixel(1, 1), TColor32(0x78123456));
    EXPECT_EQ(b.GetPixel(0, 1), TColor32(0));
    b.SetPixel(3, 2, TColor32(0xFF00FF00));
    // std::as_const selects the const ImageView overload.
    EXPECT_EQ(std::as_const(b).ImageView().pixel(3, 2), 0xFF00FF00u);

    // From a QImage: alpha kept when the image has it, else opaque.
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(4, 5, 6));
    b.AssignImage(rgb);
    // An image with no alpha channel comes in fully opaque.
    EXPECT_EQ(b.GetPixel(0, 0), TColor32(0xFF010203));
    EXPECT_EQ(b.GetPixel(1, 0), TColor32(0xFF040506));
    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, 0x40102030u);
    b.AssignImage(argb);
    EXPECT_EQ(b.GetPixel(0, 0), TColor32(0x40102030));
    // A null QImage empties the bitmap.
    b.AssignImage(QImage());
    EXPECT_TRUE(b.Empty());
}
