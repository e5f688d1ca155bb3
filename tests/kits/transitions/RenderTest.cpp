// Off-screen pictures of control trees and of the screen, the display's
// pixel format and the bitmap helpers.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "kits/transitions/tkRender.h"

#include "platform/graphics/ControlPalette.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

using namespace TransitionTest;

namespace {

// Fills its whole rectangle with one colour, so any sampled pixel tells which widget was drawn
// there.
class Solid : public QWidget {
public:
    Solid(QWidget *parent, QColor color) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// Converts to RGB32 and forces the alpha byte to opaque, so the result compares equal to qRgb
// values whatever alpha the bitmap holds.
QRgb At(const TBitmap &b, int x, int y) { return ToQImage(b).pixel(x, y) | 0xFF000000u; }

}

TEST(RenderControlArea, DrawsTheControlAndItsVisibleChildrenInPlace)
{
    QWidget window;
    window.setGeometry(20, 20, 200, 150);
    Solid *back = new Solid(&window, Qt::blue);
    back->setGeometry(0, 0, 200, 150);
    Solid *red = new Solid(back, Qt::red);
    red->setGeometry(10, 10, 30, 30);
    Solid *hidden = new Solid(back, Qt::green);
    hidden->setGeometry(50, 10, 30, 30);
    hidden->hide();
    Solid *yellow = new Solid(back, Qt::yellow); // above red where they overlap
    yellow->setGeometry(30, 30, 20, 20);
    window.show();

    // The area is in back's coordinates, so the 60 x 50 bitmap's (0, 0) is back's (5, 5). Red at
    // back's (10, 10) lands at bitmap (5, 5).
    auto b = RenderControlArea(back, TRect(5, 5, 65, 55), true, pf32bit);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 60);
    EXPECT_EQ(b->Height(), 50);
    EXPECT_EQ(At(*b, 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(*b, 5, 5), qRgb(255, 0, 0));
    // Bitmap (26, 26) is back's (31, 31), inside both red (10..40) and yellow (30..50). Yellow was
    // created later and is drawn on top.
    EXPECT_EQ(At(*b, 26, 26), qRgb(255, 255, 0));
    // Bitmap (50, 10) is back's (55, 15), inside the hidden child's 50..80 by 10..40, yet it shows
    // back's blue.
    EXPECT_EQ(At(*b, 50, 10), qRgb(0, 0, 255)); // the hidden child is not drawn

    // Stopping at a child leaves it and everything above it out.
    TBitmap into(60, 50, pf32bit);
    QImage view = into.ImageView();
    {
        QPainter p(&view);
        // With red as the stopping child, red and the later sibling yellow are both left out. So
        // (5, 5) and (26, 26) show only back's blue.
        RenderWindowTree(back, red, true, false, true, TRect(5, 5, 65, 55), p);
    }
    EXPECT_EQ(At(into, 5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(At(into, 26, 26), qRgb(0, 0, 255));
}

TEST(RenderControlArea, LeavesOverlaysOutWhileTheScreenShowsThem)
{
    QWidget window;
    window.setGeometry(30, 30, 120, 80);
    Solid *back = new Solid(&window, Qt::blue);
    back->setGeometry(0, 0, 120, 80);
    window.show();
    // The overlay covers back's (10..50, 10..50). A rendering of back shows blue at (20, 20),
    // while a capture of the screen shows the overlay's red there.
    TTERenderWindow overlay(back, back);
    overlay.setGeometry(10, 10, 40, 40);
    TBitmap red(40, 40, pf32bit);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect(TRect(0, 0, 40, 40));
    overlay.SetPicture(red);
    overlay.show();

    EXPECT_EQ(At(*RenderControlArea(back, TRect(0, 0, 120, 80), true, pf32bit), 20, 20), qRgb(0, 0, 255));
    // CaptureScreenArea takes screen coordinates, so the window's origin is mapped to global
    // first.
    const QPoint g = window.mapToGlobal(QPoint(0, 0));
    auto screen = CaptureScreenArea(Bounds(g.x(), g.y(), 120, 80), pf32bit);
    EXPECT_EQ(At(*screen, 20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(At(*screen, 5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(screen->PixelFormat(), pf32bit);
}

TEST(RenderControlArea, GivesThePixelFormatAskedFor)
{
    QWidget window;
    window.setGeometry(30, 30, 50, 40);
    Solid *back = new Solid(&window, QColor(255, 0, 0));
    back->setGeometry(0, 0, 50, 40);
    window.show();
    // Pure red comes back as exactly clRed at every depth, the 8, 15 and 16 bit formats included.
    for (TPixelFormat f : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        auto b = RenderControlArea(back, TRect(0, 0, 50, 40), true, f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->PixelFormat(), f);
        EXPECT_EQ(b->PixelColor(10, 10), clRed) << int(f);
    }
    // A null control yields no bitmap rather than an empty one.
    EXPECT_EQ(RenderControlArea(nullptr, TRect(0, 0, 5, 5), true, pf32bit), nullptr);
}

// A label is no window of its own, yet its picture is there to take.
TEST(RenderControlArea, RendersALabel)
{
    QWidget window;
    window.setGeometry(30, 30, 100, 40);
    auto *label = new QLabel(&window);
    label->setGeometry(0, 0, 100, 40);
    // Without auto-fill the label would not paint the palette's Window colour, and the sample
    // would not be green.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::green);
    label->setPalette(pal);
    window.show();
    auto b = RenderControlArea(label, TRect(0, 0, 100, 40), true, pf32bit);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(At(*b, 50, 20), qRgb(0, 255, 0));
}

TEST(RenderControlArea, SetsTheRenderTargetOnlyWhileDrawing)
{
    class Spy : public QWidget {
    public:
        using QWidget::QWidget;
        TBitmap *Seen = nullptr;

    protected:
        // Records the target seen during painting. It matches the returned bitmap, and afterwards
        // RenderTarget is null again.
        void paintEvent(QPaintEvent *) override { Seen = RenderTarget(); }
    };
    QWidget window;
    window.setGeometry(30, 30, 40, 40);
    auto *spy = new Spy(&window);
    spy->setGeometry(0, 0, 40, 40);
    window.show();
    auto b = RenderControlArea(spy, TRect(0, 0, 40, 40), true, pf32bit);
    EXPECT_EQ(spy->Seen, b.get());
    EXPECT_EQ(RenderTarget(), nullptr);
}

TEST(AreaObscured, CountsWhatCoversTheArea)
{
    QWidget window;
    window.setGeometry(50, 50, 300, 200);
    auto *box = new QWidget(&window);
    box->setGeometry(10, 10, 200, 150);
    auto *sibling = new QWidget(&window);
    sibling->setGeometry(220, 10, 50, 50);
    window.show();
    const QPoint o = box->mapToGlobal(QPoint(0, 0));
    // A 50 x 50 square at box's (10, 10), well inside the 200 x 150 box.
    const TRect inside = Bounds(o.x() + 10, o.y() + 10, 50, 50);
    EXPECT_FALSE(IsAreaObscured(box, inside));
    // Box's x from 180 to 230 runs past its width of 200.
    EXPECT_TRUE(IsAreaObscured(box, Bounds(o.x() + 180, o.y() + 10, 50, 50))); // leaves the box
    EXPECT_TRUE(IsAreaObscured(box, Bounds(-10, 0, 50, 50)));                  // leaves the screen

    // Window's (40, 40) is box's (30, 30), so the sibling overlaps the inside square at box's
    // 10..60.
    sibling->setGeometry(40, 40, 50, 50); // over the box
    EXPECT_TRUE(IsAreaObscured(box, inside));
    sibling->hide();
    EXPECT_FALSE(IsAreaObscured(box, inside));

    TTERenderWindow overlay(&window, &window);
    overlay.setGeometry(0, 0, 300, 200);
    // A render overlay spanning the whole window does not count as covering the area.
    overlay.show();
    EXPECT_FALSE(IsAreaObscured(box, inside));

    QWidget dialog(&window, Qt::Dialog);
    // A dialog is a top-level window placed in screen coordinates. At o + 20 it overlaps the
    // square at o + 10..o + 60; at o + 120, o + 100 it clears it.
    dialog.setGeometry(o.x() + 20, o.y() + 20, 40, 40);
    dialog.show();
    EXPECT_TRUE(IsAreaObscured(box, inside));
    dialog.move(o.x() + 120, o.y() + 100);
    EXPECT_FALSE(IsAreaObscured(box, inside));
}

TEST(AreaObscured, OwnedWindowsLieAboveTheirOwners)
{
    QWidget main;
    main.setGeometry(10, 10, 100, 100);
    QWidget owned(&main, Qt::Dialog);
    owned.setGeometry(20, 20, 50, 50);
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(30, 30, 20, 20);
    popup.show();
    owned.show();
    main.show();
    // The windows are shown popup first and main last, yet the order puts main below the dialog it
    // owns, and the popup above both.
    const std::vector<QWidget *> stack = StackedTopLevels();
    auto pos = [&](QWidget *w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
    EXPECT_LT(pos(&main), pos(&owned));
    EXPECT_LT(pos(&owned), pos(&popup));
}

TEST(DisplayFormat, FollowsTheDepth)
{
    const std::pair<int, TPixelFormat> cases[] = {{8, pf8bit}, {15, pf15bit}, {16, pf16bit}, {24, pf24bit}, {32, pf32bit}};
    for (const auto &[bpp, format] : cases) {
        // Forces the reported depth. The override is cleared at the end so later tests see the
        // real screen.
        Screen::SetOverride({0, 0, bpp});
        EXPECT_EQ(DevicePixelFormat(true), format) << bpp;
        EXPECT_EQ(IsPaletteDisplay(), bpp == 8);
        EXPECT_EQ(IsHighColorDisplay(), bpp > 8);
    }
    Screen::SetOverride({});
}

TEST(DisplayFormat, PalettesAreRealisedOnPaletteDisplaysOnly)
{
    class Pictured : public QWidget, public IControlPalette {
    public:
        using QWidget::QWidget;
        TPalette ControlPalette() const override { return TPalette::Grays(16); }
    };
    QWidget window;
    window.setGeometry(10, 10, 50, 50);
    auto *plain = new QWidget(&window);
    window.show();
    // A palette is realised only on an 8-bit display and only for a visible descendant
    // implementing IControlPalette. The pictured widget sits a level below plain, so the search
    // goes deeper than direct children.
    EXPECT_FALSE(RealizeControlPalettes(&window, false));
    Screen::SetOverride({0, 0, 8});
    EXPECT_FALSE(RealizeControlPalettes(&window, false));
    auto *pictured = new Pictured(plain);
    pictured->show();
    EXPECT_TRUE(RealizeControlPalettes(&window, false));
    pictured->hide();
    EXPECT_FALSE(RealizeControlPalettes(&window, false));
    Screen::SetOverride({});
    pictured->show();
    EXPECT_FALSE(RealizeControlPalettes(&window, false));
}

TEST(RenderBitmaps, RowBytesAndInit)
{
    TBitmap b(33, 2, pf32bit);
    // Rows of 33 pixels are padded to a multiple of 4 bytes. For example, 1 bit per pixel gives 33
    // bits, rounded up to 5 bytes and then 8; 4 bits per pixel gives 17 bytes, then 20; 24 bits
    // gives 99, then 100. Device and custom formats give 0.
    const std::pair<TPixelFormat, int> rows[] = {{pf1bit, 8}, {pf4bit, 20}, {pf8bit, 36}, {pf15bit, 68},
                                                 {pf16bit, 68}, {pf24bit, 100}, {pf32bit, 132}, {pfDevice, 0}, {pfCustom, 0}};
    for (const auto &[f, bytes] : rows) EXPECT_EQ(RowBytes(b, f), bytes) << int(f);

    TBitmap mono;
    InitBitmap(mono, nullptr, 10, pf1bit, 5);
    EXPECT_TRUE(mono.Monochrome());
    EXPECT_EQ(mono.Width(), 10);
    TBitmap indexed;
    // With no palette given, an 8-bit bitmap gets the system palette. A palette that is passed in
    // replaces it.
    InitBitmap(indexed, nullptr, 4, pf8bit, 4);
    EXPECT_EQ(indexed.Palette(), TPalette::System());
    const TPalette grays = TPalette::Grays(256);
    InitBitmap(indexed, &grays, 4, pf8bit, 4);
    EXPECT_EQ(indexed.Palette(), grays);

    uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // Clears exactly the given count of 32-bit words, leaving the sixth untouched.
    ZeroFill(words, 5);
    EXPECT_EQ(words[4], 0u);
    EXPECT_EQ(words[5], 6u);
}

TEST(RenderBitmaps, SolidBitmapsTakeTheControlsColour)
{
    QWidget w;
    QPalette pal = w.palette();
    pal.setColor(w.backgroundRole(), QColor(10, 20, 30));
    w.setPalette(pal);
    // teControlColor takes the colour of the widget's background role. An ordinary colour is used
    // as given.
    auto own = CreateSolidBitmap(&w, 8, 6, pf24bit, nullptr, teControlColor);
    EXPECT_EQ(own->PixelColor(7, 5), Colors::RGB(10, 20, 30));
    auto red = CreateSolidBitmap(&w, 8, 6, pf32bit, nullptr, clRed);
    EXPECT_EQ(red->PixelColor(0, 0), clRed);
    EXPECT_EQ(KitVersionText(), QStringLiteral("Version 2.5 beta 5"));
}
