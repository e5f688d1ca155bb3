// Background options of the kit's controls: where pictures lie, glass,
// inheritance from enclosing options, the parent showing through and the
// hidden background form; and the effects panel painting them.
#include "kits/transitions/tkBkgrnd.h"
#include "kits/transitions/tkCtrls.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A widget that paints its whole rectangle in one colour, used to put a known patch at a known
// place inside the hidden background form.
class Block : public QWidget {
public:
    Block(QWidget *parent, QColor color) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// Sets the colour of the widget's background role, which is the colour the options fill with
// wherever no picture, glass or form covers the control.
void SetColor(QWidget *w, QColor c)
{
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), c);
    w->setPalette(pal);
}

// RGB32 images carry no alpha, so whole-image equality compares only colour.
QImage Filled(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The background the options paint over the whole control.
QImage Painted(TFCBackgroundOptions &options)
{
    // The magenta fill matches no expected colour, so any pixel the options leave unpainted makes
    // a comparison fail.
    QImage img(options.Control()->size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    options.PaintControlBackground(p, TRect());
    return img;
}

// ORing in a full alpha byte makes the result comparable with qRgb values, which always carry
// alpha 255, whatever alpha byte the image holds.
QRgb Px(const QImage &img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// A 300 x 300 blue window holding a panel of the same size.
struct Stage {
    QWidget window;
    TEffectsPanel *panel;
    // The panel sits at (0, 0) with the window's size, so panel and window coordinates coincide in
    // every test.
    Stage(int w = 300, int h = 300)
    {
        window.setGeometry(40, 40, w, h);
        panel = new TEffectsPanel(&window);
        panel->SetBevelOuter(TPanel::bvNone);
        panel->setGeometry(0, 0, w, h);
        SetColor(panel, Qt::blue);
        window.show();
    }
    TFCBackgroundOptions &Options() { return *panel->BackgroundOptions(); }
};

}

// For a 200 x 100 picture on 300 x 300: centre gives ((300-200)/2, (300-100)/2) = (50, 100) to
// (250, 200); centre-stretch scales by min(300/200, 300/100) = 1.5 to 300 x 150 and centres it
// vertically at 75 to 225.
TEST(BackgroundOptions, PicturesLieWhereTheirModeSays)
{
    struct Case {
        TFCPictureMode Mode;
        TRect Expected;
    } const cases[] = {
        {fcpmCenterStretch, TRect(0, 75, 300, 225)},
        {fcpmCenter, TRect(50, 100, 250, 200)},
        {fcpmStretch, TRect(0, 0, 300, 300)},
        {fcpmTile, TRect(0, 0, 300, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        Stage s;
        s.Options().SetPicture(Filled(200, 100, Qt::red));
        s.Options().SetPictureMode(c.Mode);
        EXPECT_EQ(s.Options().PictureRect(), c.Expected);
        const QImage img = Painted(s.Options());
        const TRect &e = c.Expected;
        // Right and Bottom are exclusive, so Right - 1 and Bottom - 1 are the picture's last
        // column and row.
        EXPECT_EQ(Px(img, e.Left, e.Top), qRgb(255, 0, 0));
        EXPECT_EQ(Px(img, e.Right - 1, e.Bottom - 1), qRgb(255, 0, 0));
        // Outside the picture the control's own colour shows.
        if (e.Top > 0) {
            EXPECT_EQ(Px(img, 150, e.Top - 1), qRgb(0, 0, 255));
            EXPECT_EQ(Px(img, 150, e.Bottom), qRgb(0, 0, 255));
        }
        if (e.Left > 0) {
            EXPECT_EQ(Px(img, e.Left - 1, 150), qRgb(0, 0, 255));
        }
    }
}

// A 50 x 100 picture on 300 x 200 scales by min(300/50, 200/100) = 2 to 100 x 200, then centres
// horizontally at (300 - 100)/2 = 100.
TEST(BackgroundOptions, CentreStretchOfATallPictureFillsTheHeight)
{
    Stage s(300, 200);
    s.Options().SetPicture(Filled(50, 100, Qt::red));
    s.Options().SetPictureMode(fcpmCenterStretch);
    EXPECT_EQ(s.Options().PictureRect(), TRect(100, 0, 200, 200));
}

TEST(BackgroundOptions, TilesRepeatFromTheTopLeft)
{
    Stage s;
    QImage tile = Filled(40, 30, Qt::green);
    // The red corner marks each tile's origin: (40, 30) is tile (1, 1), (280, 270) is tile (7, 9)
    // and (120, 0) is tile (3, 0), while (41, 30) and (299, 299) fall inside tiles.
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    s.Options().SetPicture(tile);
    s.Options().SetPictureMode(fcpmTile);
    const QImage img = Painted(s.Options());
    for (const QPoint p : {QPoint(0, 0), QPoint(40, 30), QPoint(280, 270), QPoint(120, 0)}) EXPECT_EQ(Px(img, p.x(), p.y()), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(Px(img, 41, 30), qRgb(0, 255, 0));
    EXPECT_EQ(Px(img, 299, 299), qRgb(0, 255, 0));
}

TEST(BackgroundOptions, GlassOfTranslucency255DrawsNothingAnd0IsSolid)
{
    Stage s;
    s.Options().SetPicture(Filled(200, 100, Qt::red));
    s.Options().SetPictureMode(fcpmCenter);
    const QImage plain = Painted(s.Options());

    // Green glass over the red centred picture: at 128 each channel ends near the middle of 0 and
    // 255, so both red and green must land between 90 and 170.
    s.Options().SetGlassColor(Colors::RGB(0, 255, 0));
    s.Options().SetGlassTranslucency(255);
    EXPECT_FALSE(s.Options().HasGlass());
    EXPECT_EQ(Painted(s.Options()), plain);

    s.Options().SetGlassTranslucency(0);
    const QImage solid = Painted(s.Options());
    // The expected image is converted to the painted format so that QImage equality compares the
    // pixels.
    EXPECT_EQ(solid, Filled(300, 300, Qt::green).convertToFormat(solid.format()));

    // In between, the glass tints what lies under it.
    s.Options().SetGlassTranslucency(128);
    const QImage tinted = Painted(s.Options());
    const QColor c = QColor::fromRgb(Px(tinted, 150, 150));
    EXPECT_GT(c.red(), 90);
    EXPECT_LT(c.red(), 170);
    EXPECT_GT(c.green(), 90);
    EXPECT_LT(c.green(), 170);
}

TEST(BackgroundOptions, WithoutCustomPaintTheControlColourFills)
{
    Stage s;
    EXPECT_FALSE(s.Options().NeedsCustomPaint());
    EXPECT_EQ(Painted(s.Options()), Filled(300, 300, Qt::blue).convertToFormat(QImage::Format_RGB32));
}

TEST(BackgroundOptions, GlassAndPictureComeFromTheParentUntilSetHere)
{
    Stage s;
    auto *inner = new TEffectsPanel(s.panel);
    inner->setGeometry(10, 10, 100, 100);
    TFCBackgroundOptions &child = *inner->BackgroundOptions();
    // The child finds its options' parent through the enclosing panel.
    ASSERT_EQ(child.ParentOptions(), &s.Options());

    s.Options().SetGlassColor(Colors::RGB(1, 2, 3));
    s.Options().SetGlassTranslucency(40);
    // With ParentGlass on, both glass colour and translucency are read from the parent's options.
    child.SetParentGlass(true);
    EXPECT_EQ(child.GlassColor(), Colors::RGB(1, 2, 3));
    EXPECT_EQ(child.GlassTranslucency(), 40);

    // Setting any glass value here turns ParentGlass off, so translucency becomes the child's own,
    // never-set value.
    child.SetGlassColor(Colors::RGB(9, 9, 9));
    EXPECT_FALSE(child.ParentGlass());
    EXPECT_EQ(child.GlassColor(), Colors::RGB(9, 9, 9));
    EXPECT_EQ(child.GlassTranslucency(), 255); // its own, not the parent's any more

    s.Options().SetPicture(Filled(20, 20, Qt::red));
    child.SetParentPicture(true);
    EXPECT_TRUE(child.HasPicture());
    // An empty picture set here also ends inheritance, leaving the child with no picture.
    child.SetPicture(QImage());
    EXPECT_FALSE(child.ParentPicture());
    EXPECT_FALSE(child.HasPicture());
}

// The deeper panel's Qt parent is a plain QWidget, so its Opaque stays its own (true) while
// ParentOptions still reaches the outer panel.
TEST(BackgroundOptions, ParentOpaqueFollowsOnlyADirectParentWithOptions)
{
    Stage s;
    s.Options().SetOpaque(false);
    auto *direct = new TEffectsPanel(s.panel);
    direct->BackgroundOptions()->SetParentOpaque(true);
    auto *plain = new QWidget(s.panel);
    auto *deeper = new TEffectsPanel(plain);
    deeper->BackgroundOptions()->SetParentOpaque(true);

    // Both find the outer options as their parent options ...
    EXPECT_EQ(direct->BackgroundOptions()->ParentOptions(), &s.Options());
    EXPECT_EQ(deeper->BackgroundOptions()->ParentOptions(), &s.Options());
    // ... but only the direct child takes its Opaque.
    EXPECT_FALSE(direct->BackgroundOptions()->Opaque());
    EXPECT_TRUE(deeper->BackgroundOptions()->Opaque());
    s.Options().SetOpaque(true);
    EXPECT_TRUE(direct->BackgroundOptions()->Opaque());
}

TEST(BackgroundOptions, ATransparentControlShowsItsParentsPicture)
{
    Stage s;
    // Left half red and right half green; centred on an equal-sized panel, it lies at 0..300, so
    // the child at x 100..200 straddles the split at parent x 150.
    QImage picture = Filled(300, 300, Qt::red);
    QPainter(&picture).fillRect(150, 0, 150, 300, Qt::green);
    s.Options().SetPicture(picture);
    s.Options().SetPictureMode(fcpmCenter);
    auto *glassless = new TEffectsPanel(s.panel);
    glassless->SetBevelOuter(TPanel::bvNone);
    glassless->setGeometry(100, 100, 100, 50);
    SetColor(glassless, Qt::yellow);
    glassless->BackgroundOptions()->SetOpaque(false);
    // Children added to an already shown window must be shown themselves.
    glassless->show();
    ASSERT_TRUE(glassless->BackgroundOptions()->ShowsParent());

    const QImage img = Painted(*glassless->BackgroundOptions());
    EXPECT_EQ(Px(img, 0, 0), qRgb(255, 0, 0));   // parent x 100
    EXPECT_EQ(Px(img, 49, 49), qRgb(255, 0, 0)); // parent x 149
    EXPECT_EQ(Px(img, 50, 0), qRgb(0, 255, 0));  // parent x 150
    EXPECT_EQ(Px(img, 99, 49), qRgb(0, 255, 0));
}

TEST(BackgroundOptions, TheHiddenBackgroundFormIsDrawnButNeverShown)
{
    Stage s;
    // The options call this factory to build the form, size it to the control (300 x 300 here) and
    // paint it without showing it.
    s.Options().SetBkgrndFormClass([] {
        auto form = std::make_unique<QWidget>();
        SetColor(form.get(), Qt::darkGreen);
        (new Block(form.get(), Qt::yellow))->setGeometry(10, 10, 20, 20);
        return form;
    });
    ASSERT_TRUE(s.Options().HasBkgrndForm());
    EXPECT_EQ(s.Options().BkgrndForm()->size(), QSize(300, 300));
    const QImage img = Painted(s.Options());
    // (15, 15) lies inside the block at 10..30; (100, 100) shows the form's own palette colour.
    EXPECT_EQ(Px(img, 15, 15), qRgb(255, 255, 0));
    EXPECT_EQ(Px(img, 100, 100), QColor(Qt::darkGreen).rgb());
    EXPECT_FALSE(s.Options().BkgrndForm()->isVisible());

    // A child taking its parent's form sees the part of it that lies under it.
    auto *inner = new TEffectsPanel(s.panel);
    // At offset (5, 5), the child's local (10, 10) is form (15, 15), inside the block, and local
    // (0, 0) is form (5, 5), outside it.
    inner->setGeometry(5, 5, 40, 40);
    inner->BackgroundOptions()->SetParentBkgrndForm(true);
    const QImage part = Painted(*inner->BackgroundOptions());
    EXPECT_EQ(Px(part, 10, 10), qRgb(255, 255, 0)); // form (15, 15)
    EXPECT_EQ(Px(part, 0, 0), QColor(Qt::darkGreen).rgb());

    // Hiding the form makes HasBkgrndForm false even though the factory is still set.
    s.Options().SetBkgrndFormVisible(false);
    EXPECT_FALSE(s.Options().HasBkgrndForm());
}

TEST(BackgroundOptions, AssignCopiesTheSettingsAndFreeingAParentLeavesChildrenAlone)
{
    Stage s;
    s.Options().SetGlassColor(Colors::RGB(5, 6, 7));
    s.Options().SetGlassTranslucency(20);
    s.Options().SetPictureMode(fcpmStretch);
    s.Options().SetOpaque(false);
    // A free-standing options object with no control, so Assign must copy values rather than
    // depend on a parent.
    TFCBackgroundOptions copy;
    copy.Assign(s.Options());
    EXPECT_EQ(copy.GlassColor(), Colors::RGB(5, 6, 7));
    EXPECT_EQ(copy.GlassTranslucency(), 20);
    EXPECT_EQ(copy.PictureMode(), fcpmStretch);
    EXPECT_FALSE(copy.Opaque());

    auto *outer = new TEffectsPanel(s.panel);
    auto *inner = new TEffectsPanel(outer);
    TFCBackgroundOptions *innerOptions = inner->BackgroundOptions();
    ASSERT_EQ(innerOptions->ParentOptions(), outer->BackgroundOptions());
    // Reparenting makes ParentOptions resolve again, now to the stage panel's options.
    inner->setParent(s.panel); // leaves outer for the stage's panel
    EXPECT_EQ(innerOptions->ParentOptions(), &s.Options());
    // The inner panel is no longer a Qt child of outer, so it survives the delete and its options
    // stay valid.
    delete outer;
    EXPECT_EQ(innerOptions->ParentOptions(), &s.Options());
}
