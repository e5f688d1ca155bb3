// The colour grid with its checked access and stored form, the colour
// button's index, cycling and kept custom colours, and the palette's hit
// test, keys, placement, hints, "&Other" and drawing.
#include "kits/controls/CBtnForm.h"
#include "kits/controls/ColorBtn.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

TColor Rgb(int r, int g, int b) { return Colors::RGB(r, g, b); }

// Masks off the alpha byte so grabbed pixels compare by red, green and blue alone.
QRgb Pixel(const QImage &img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
QRgb ToQRgb(TColor c)
{
    // Going through ColorToRGB first resolves system colours such as clBtnShadow to plain RGB, so
    // they can be compared with grabbed pixels.
    const TColor rgb = Colors::ColorToRGB(c);
    return qRgb(Colors::GetRValue(rgb), Colors::GetGValue(rgb), Colors::GetBValue(rgb)) & 0xFFFFFF;
}

}

TEST(ColorArray, AccessOutsideTheGridIsRefused)
{
    // The grid is 4 columns by 5 rows, so linear indexes run from 1 to 20. ColorAt(0) and
    // SetColorAt(21) below test the two ends.
    TColorArrayClass a(4, 5);
    a.SetColor(2, 3, clRed);
    EXPECT_EQ(a.ColorAt(2 + 2 * 4), clRed); // (x, y) lies at x + (y - 1) * XSize
    // Each pair breaks one bound: x 0 and 5 fall outside the 4 columns, y 0 and 6 outside the 5
    // rows, and the last pair is negative on both axes.
    const struct {
        int x, y;
    } outside[] = {{0, 1}, {5, 1}, {1, 0}, {1, 6}, {-1, -1}};
    for (const auto &o : outside) {
        try {
            a.Color(o.x, o.y);
            ADD_FAILURE() << o.x << "," << o.y << " read";
        } catch (const EColorArrayIndexError &e) {
            EXPECT_EQ(e.Message(), "Array index out of bounds");
        }
        EXPECT_THROW(a.SetColor(o.x, o.y, clRed), EColorArrayIndexError);
    }
    EXPECT_THROW(a.ColorAt(0), EColorArrayIndexError);
    EXPECT_THROW(a.SetColorAt(21, clRed), EColorArrayIndexError);
    // A new size starts over.
    a.SetXSize(2);
    // XSize becomes 2 while the 5 rows stay, giving 10 cells. The red set at (2,3) is gone and the
    // cell reads black again.
    EXPECT_EQ(a.Count(), 10);
    EXPECT_EQ(a.Color(2, 3), clBlack);
    // x = 3 was inside the old 4 columns but is outside the new 2.
    EXPECT_THROW(a.Color(3, 1), EColorArrayIndexError);
}

TEST(ColorArray, EqualityAndAssign)
{
    TColorArrayClass a(2, 2), b(2, 2), c(4, 1);
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c)); // same count, other shape
    b.SetColor(2, 2, clLime);
    EXPECT_FALSE(a.Equals(&b));
    // Assign copies the shape as well as the colours: c was 4 by 1 and comes out 2 wide.
    c.Assign(b);
    EXPECT_TRUE(c.Equals(&b));
    EXPECT_EQ(c.XSize(), 2);
}

TEST(ColorArray, StoredFormRunsColumnByColumn)
{
    TColorArrayClass a(2, 3);
    for (int i = 1; i <= 6; ++i) a.SetColorAt(i, TColor(i)); // row by row: (1,1)=1 (2,1)=2 (1,2)=3 ...
    // Column x = 1 holds (1,1), (1,2), (1,3), which are 1, 3, 5. Column 2 follows with 2, 4, 6.
    EXPECT_EQ(ColorArrayToForm(a), (QList<int32_t>{1, 3, 5, 2, 4, 6}));
    TColorArrayClass b(1, 1);
    // b starts as 1 by 1 and takes its 2 by 3 shape from the call.
    ColorArrayFromForm(b, 2, 3, {1, 3, 5, 2, 4, 6});
    EXPECT_TRUE(b.Equals(&a));
    // A shorter list leaves the rest black; a longer one does not fit.
    ColorArrayFromForm(b, 2, 2, {7});
    // Only (1,1) receives the single value; the other three cells of the 2 by 2 grid stay 0.
    EXPECT_EQ(ColorArrayToForm(b), (QList<int32_t>{7, 0, 0, 0}));
    // A 1 by 2 grid holds two values, so the third one overflows.
    EXPECT_THROW(ColorArrayFromForm(b, 1, 2, {1, 2, 3}), EColorArrayIndexError);
}

TEST(ColorButton, DefaultsAndPaletteIndex)
{
    TColorButton b;
    EXPECT_EQ(TColorButton::Version(), "TColorButton v2.60");
    EXPECT_EQ(b.size(), QSize(45, 22));
    EXPECT_EQ(b.Color(), clBlack);
    EXPECT_EQ(b.PaletteIndex(), 2); // black: column 2 of the first row
    EXPECT_EQ(b.OtherColor(), clBtnFace);
    EXPECT_EQ(b.OtherBtnCaption, "&Other");
    EXPECT_EQ(b.PaletteColors().Color(1, 5), Rgb(191, 215, 191));
    EXPECT_EQ(b.PaletteColors().Color(4, 5), Rgb(159, 159, 159));
    // Custom colours default to white, shown here by the last cell of the 8 by 2 grid.
    EXPECT_EQ(b.CustomColors().Color(8, 2), TColor(0xFFFFFF));

    int changes = 0;
    b.OnColorChange = [&changes](TColorButton &) { ++changes; };
    // Indexes count row by row over 4 columns: red 5 is (1,2), yellow 7 is (3,2) and 20 is (4,5).
    // A colour found nowhere in the grid gives 0, the slot for the other colour.
    const struct {
        TColor color;
        int index;
    } cases[] = {{Rgb(255, 0, 0), 5}, {Rgb(255, 255, 0), 7}, {Rgb(1, 2, 3), 0}, {Rgb(159, 159, 159), 20}};
    for (const auto &c : cases) {
        b.SetColor(c.color);
        EXPECT_EQ(b.PaletteIndex(), c.index);
    }
    EXPECT_EQ(changes, 4);
    // Both 21 and -1 lie outside 0..20 and are ignored: the index stays 20 and no change fires.
    b.SetPaletteIndex(21);
    b.SetPaletteIndex(-1);
    EXPECT_EQ(b.PaletteIndex(), 20);
    EXPECT_EQ(changes, 4);
    // Setting the other colour on its own does not count as a change; selecting it through index 0
    // does, which brings the count to 5.
    b.SetOtherColor(Rgb(9, 8, 7));
    b.SetPaletteIndex(0);
    EXPECT_EQ(b.Color(), Rgb(9, 8, 7));
    EXPECT_EQ(changes, 5);
}

TEST(ColorButton, CyclingClicksWalkThePaletteThenTheOtherColour)
{
    TColorButton b;
    b.CycleColors = true;
    b.SetOtherColor(Rgb(1, 2, 3));
    b.SetColor(Rgb(1, 2, 3));
    ASSERT_EQ(b.PaletteIndex(), 0);
    QList<TColor> seen;
    // Each click on the swatch part (x = 5) moves the index up by one: 1 through 20, then back to
    // 0 for the other colour on the 21st click.
    for (int i = 0; i < 21; ++i) {
        b.Click(QPoint(5, 10));
        seen << b.Color();
    }
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(seen[i - 1], b.PaletteColors().ColorAt(i)) << i;
    EXPECT_EQ(seen[20], Rgb(1, 2, 3));
    EXPECT_EQ(b.PaletteIndex(), 0);
    // Cycling clicks never drop the palette down.
    EXPECT_EQ(b.Palette(), nullptr);
    // The arrow part drops down even when cycling.
    b.Click(QPoint(b.width() - 5, 10));
    ASSERT_NE(b.Palette(), nullptr);
    EXPECT_TRUE(b.PaletteOpen());
    b.Palette()->close();
    QApplication::processEvents();
    // The button's palette pointer reads null once the events queued by the close have run.
    EXPECT_EQ(b.Palette(), nullptr);
    EXPECT_FALSE(b.PaletteOpen());
}

TEST(ColorButton, CustomColoursComeBackUnderTheSameKeyAndName)
{
    const QString key = QStringLiteral("Software\\quorix\\Test");
    TColorArrayClass custom(8, 2);
    for (int i = 1; i <= 16; ++i) custom.SetColorAt(i, TColor(i * 0x010203));
    {
        QWidget form;
        form.setObjectName(QStringLiteral("Form1"));
        auto *b = new TColorButton(&form);
        b->setObjectName(QStringLiteral("ColorButton1"));
        b->CustomColorsKey = key;
        b->SetCustomColors(custom);
    }
    TSettingsStore &store = TSettingsStore::Instance();
    // The entry is read under the key with "\Colors" appended, named form object name dot button
    // object name.
    const QString text = store.ReadString(key + "\\Colors", "Form1.ColorButton1");
    // The second value is 9 * 0x010203 = 0x09121B, written as $ and eight hex digits.
    EXPECT_TRUE(text.startsWith("$00010203,$0009121B,")) << text.toStdString(); // (1,1), then (1,2) = linear 9
    // Sixteen values give 15 separators and no trailing one.
    EXPECT_EQ(text.count(u','), 15);
    EXPECT_FALSE(text.endsWith(u','));

    QWidget form;
    form.setObjectName(QStringLiteral("Form1"));
    auto *same = new TColorButton(&form);
    same->setObjectName(QStringLiteral("ColorButton1"));
    same->CustomColorsKey = key;
    auto *other = new TColorButton(&form);
    other->setObjectName(QStringLiteral("ColorButton2"));
    other->CustomColorsKey = key;
    form.show();
    // Only the button with the same name gets the stored grid back. ColorButton2 has no entry and
    // keeps the white defaults.
    EXPECT_TRUE(same->CustomColors().Equals(&custom));
    EXPECT_EQ(other->CustomColors().Color(3, 1), TColor(0xFFFFFF));
    form.hide();
    other->CustomColorsKey.clear();
    same->CustomColorsKey.clear();
}

TEST(ColorButton, CustomColoursTextReadsWhatItCan)
{
    TColorArrayClass c(8, 2);
    // Values fill cells column by column: (1,1), (1,2), (2,1), (2,2), (3,1). Hex with $ and plain
    // decimal with a leading space are both read. "junk" and "$zz" leave their cells at the
    // default white.
    TColorButton::ReadCustomColorsText(c, "$000000FF, 255,junk,$zz,$00FF0000");
    EXPECT_EQ(c.Color(1, 1), TColor(0xFF));
    EXPECT_EQ(c.Color(1, 2), TColor(255));
    EXPECT_EQ(c.Color(2, 1), TColor(0xFFFFFF));
    EXPECT_EQ(c.Color(2, 2), TColor(0xFFFFFF));
    EXPECT_EQ(c.Color(3, 1), TColor(0xFF0000));
    // Seventeen values: the sixteen that fit are read.
    TColorButton::ReadCustomColorsText(c, QStringList(17, "$00000001").join(u','));
    // The sixteenth value lands in (8,2); the seventeenth is dropped without a throw.
    EXPECT_EQ(c.Color(8, 2), TColor(1));
}

TEST(ColorPalette, HitTest)
{
    // Cells are 18 pixels square: x 0..17 is column 1 and 18 starts column 2. (71,89) is the last
    // pixel of (4,5). The other-colour swatch spans x 53..71 and y 96..113, reported as (0,0). x =
    // 52, y = 114 and y = 90 at x = 0 fall in gaps, and 72 lies past the grid.
    const struct {
        int x, y;
        bool hit;
        int cx, cy;
    } cases[] = {
        {0, 0, true, 1, 1},    {17, 17, true, 1, 1},  {18, 0, true, 2, 1},   {71, 89, true, 4, 5},
        {0, 90, false, 0, 0},  {53, 96, true, 0, 0},  {71, 113, true, 0, 0}, {52, 96, false, 0, 0},
        {53, 114, false, 0, 0}, {-1, 5, false, 0, 0}, {5, -1, false, 0, 0},  {72, 5, false, 0, 0},
    };
    for (const auto &c : cases) {
        // Seeded with -7 so that a hit shows the outputs were really written.
        int x = -7, y = -7;
        EXPECT_EQ(TColorButtonPalette::HitTest(c.x, c.y, x, y), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(QPoint(x, y), QPoint(c.cx, c.cy)) << c.x << "," << c.y;
        }
    }
    EXPECT_EQ(TColorButtonPalette::OuterWidth, 78);
    EXPECT_EQ(TColorButtonPalette::OuterHeight, 121);
}

TEST(ColorPalette, PlacementStaysInTheWorkArea)
{
    const QRect work(0, 0, 1024, 768);
    const struct {
        QPoint button, palette;
    } cases[] = {{{20, 20}, {20, 42}}, {{20, 740}, {20, 619}}, {{990, 20}, {946, 42}}, {{-10, 20}, {0, 42}}};
    for (const auto &c : cases)
        EXPECT_EQ(TColorButtonPalette::PlaceFor(QRect(c.button, QSize(45, 22)), work), c.palette);
}

TEST(ColorPalette, KeysMoveAndChoose)
{
    struct Run {
        QList<int> keys;
        bool selected;
        TColor color;
    };
    // Every run starts on black at (2,1). Right then Down reaches (3,2), which is yellow. Up from
    // the first row moves to the other swatch, and Up again moves on to the last column's row 5.
    // Escape closes without a choice.
    const Run runs[] = {
        {{Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, true, Rgb(255, 255, 0)},
        {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}, true, Rgb(191, 191, 191)}, // wraps
        {{Qt::Key_Up, Qt::Key_Return}, true, Rgb(7, 7, 7)},                                      // the other swatch
        {{Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Return}, true, Rgb(0, 0, 0)},          // back to column 2
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, true, Rgb(159, 191, 239)}, // row 5 of the last column
        {{Qt::Key_Right, Qt::Key_Escape}, false, clBlack},
    };
    for (const Run &run : runs) {
        auto *p = new TColorButtonPalette;
        TColorButton defaults;
        p->Colors.Assign(defaults.PaletteColors());
        p->SetOtherColor(Rgb(7, 7, 7));
        p->SetCurrentColor(clBlack);
        EXPECT_EQ(p->Highlighted(), QPoint(2, 1));
        bool selected = false, closed = false;
        TColor color = clBlack;
        p->OnColorSelected = [&](TColorButtonPalette &, bool, TColor c) {
            selected = true;
            color = c;
        };
        p->OnPaletteClose = [&](TColorButtonPalette &palette) {
            closed = true;
            // Every run ends with Return or Escape, so every close is counted as a keyboard close.
            EXPECT_TRUE(palette.ClosedByKeyboard());
        };
        p->show();
        for (int key : run.keys) QTest::keyClick(p, Qt::Key(key));
        EXPECT_TRUE(closed);
        EXPECT_EQ(selected, run.selected);
        if (run.selected) {
            EXPECT_EQ(color, run.color);
        }
        // Lets the events queued by this palette's close run before the next run builds another
        // one.
        QApplication::processEvents();
    }
}

TEST(ColorPalette, AColourOutsideTheGridBecomesTheOtherColour)
{
    TColorButtonPalette p;
    TColorButton defaults;
    p.Colors.Assign(defaults.PaletteColors());
    p.SetCurrentColor(Rgb(1, 2, 3));
    // A colour found nowhere in the grid highlights (0,0) and is taken as the other colour.
    EXPECT_EQ(p.Highlighted(), QPoint(0, 0));
    EXPECT_EQ(p.OtherColor(), Rgb(1, 2, 3));
    // A system colour matches the grid by its RGB.
    TColorButtonPalette q;
    // The cell holds the resolved RGB rather than clBtnFace itself, yet clBtnFace finds it, so
    // matching compares RGB values.
    q.Colors.SetColor(3, 4, Colors::ColorToRGB(clBtnFace));
    q.SetCurrentColor(clBtnFace);
    EXPECT_EQ(q.Highlighted(), QPoint(3, 4));
}

TEST(ColorPalette, HintTexts)
{
    // Each channel is written as three zero-padded decimal digits.
    EXPECT_EQ(TColorButtonPalette::HintText(clRed), "RGB = 255 000 000");
    EXPECT_EQ(TColorButtonPalette::HintText(Rgb(7, 80, 191)), "RGB = 007 080 191");
    TColorButtonPalette p;
    QPoint asked;
    // The handler receives the cell's coordinates and appends to the text already built.
    p.OnGetColorHintText = [&asked](QObject *, TColor c, int x, int y, QString &text) {
        asked = QPoint(x, y);
        text += c == clLime ? " green" : " ?";
    };
    EXPECT_EQ(p.GetHintText(clLime, 1, 3), "RGB = 000 255 000 green");
    EXPECT_EQ(asked, QPoint(1, 3));
}

TEST(ColorPalette, OtherChoosesThroughTheColourDialogWithTheCustomColours)
{
    TColorButton button;
    TColorArrayClass custom(8, 2);
    for (int i = 1; i <= 16; ++i) custom.SetColorAt(i, TColor(i));
    button.SetCustomColors(custom);
    std::vector<TColor> back;
    for (int i = 0; i < 16; ++i) back.push_back(TColor(100 + i));
    // The prompt double answers the colour request with this colour and sixteen replacement custom
    // colours.
    TestEnv::Prompts().AnswerColor(Rgb(10, 20, 30), back);
    button.Click(QPoint(5, 5));
    ASSERT_NE(button.Palette(), nullptr);
    button.Palette()->ChooseOther();
    QApplication::processEvents();
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    const PromptRequest &r = TestEnv::Prompts().Requests()[0];
    EXPECT_EQ(r.Kind, PromptKind::Color);
    // The dialog starts from the other colour, which defaults to clBtnFace.
    EXPECT_EQ(r.Color, clBtnFace);
    // "ColorA".."ColorH" are the first row, "ColorI".."ColorP" the second.
    ASSERT_EQ(r.CustomColors.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.CustomColors[size_t(i)], TColor(i + 1));
    EXPECT_EQ(button.Color(), Rgb(10, 20, 30));
    EXPECT_EQ(button.OtherColor(), Rgb(10, 20, 30));
    // The chosen colour becomes the other colour, so the index is 0.
    EXPECT_EQ(button.PaletteIndex(), 0);
    // (1,2) is linear cell 9 of the 8-wide grid, so it takes back[8] = 108.
    EXPECT_EQ(button.CustomColors().Color(1, 2), TColor(108));
    EXPECT_EQ(button.Palette(), nullptr);

    // Cancel keeps the palette and changes nothing.
    TestEnv::Prompts().AnswerCancel();
    button.Click(QPoint(5, 5));
    ASSERT_NE(button.Palette(), nullptr);
    button.Palette()->ChooseOther();
    QApplication::processEvents();
    // After a cancel the palette stays open and the colour is unchanged.
    ASSERT_NE(button.Palette(), nullptr);
    EXPECT_TRUE(button.Palette()->isVisible());
    EXPECT_EQ(button.Color(), Rgb(10, 20, 30));
    button.Palette()->close();
}

TEST(ColorPalette, MouseChoosesTheCellUnderIt)
{
    TColorButton button;
    button.Click(QPoint(5, 5));
    TColorButtonPalette *p = button.Palette();
    ASSERT_NE(p, nullptr);
    // The second cell of the first column, in window coordinates (3-pixel frame).
    QTest::mouseMove(p, QPoint(3 + 9, 3 + 27));
    EXPECT_EQ(p->Highlighted(), QPoint(1, 2));
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(3 + 9, 3 + 27));
    QApplication::processEvents();
    EXPECT_EQ(button.Color(), Rgb(255, 0, 0));
    // Red sits at index 5, the first cell of row 2.
    EXPECT_EQ(button.PaletteIndex(), 5);
    EXPECT_EQ(button.Palette(), nullptr);
}

TEST(ColorPalette, DrawsEachColourInItsCell)
{
    TColorButtonPalette p;
    TColorButton defaults;
    p.Colors.Assign(defaults.PaletteColors());
    p.SetOtherColor(Rgb(12, 34, 56));
    p.SetCurrentColor(Rgb(255, 0, 0));
    const QImage img = p.grab().toImage();
    // The grab has the palette's outer size.
    ASSERT_EQ(img.size(), QSize(78, 121));
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 5; ++y) {
            // CellRect works in grid coordinates, so it is shifted by the 3-pixel frame to land in
            // window pixels.
            const TRect r = TColorButtonPalette::CellRect(x, y).Offset(3, 3);
            // The colour fills all but three pixels on each side.
            EXPECT_EQ(Pixel(img, r.Left + 3, r.Top + 3), ToQRgb(p.Colors.Color(x, y))) << x << "," << y;
            // With Right and Bottom exclusive, Right - 4 and Bottom - 4 are the last pixels inside
            // the three-pixel border.
            EXPECT_EQ(Pixel(img, r.Right - 4, r.Bottom - 4), ToQRgb(p.Colors.Color(x, y))) << x << "," << y;
        }
    const TRect other = TColorButtonPalette::CellRect(0, 0).Offset(3, 3);
    // The other swatch is sampled 9 pixels in from its corner, well past its frame.
    EXPECT_EQ(Pixel(img, other.Left + 9, other.Top + 9), qRgb(12, 34, 56) & 0xFFFFFF);
    // The highlighted red cell: dark shadow, highlight, dark shadow.
    const TRect red = TColorButtonPalette::CellRect(1, 2).Offset(3, 3);
    // The highlighted cell's frame is read at x offsets 0, 1 and 2 on a row 5 pixels down.
    EXPECT_EQ(Pixel(img, red.Left, red.Top + 5), ToQRgb(cl3DDkShadow));
    EXPECT_EQ(Pixel(img, red.Left + 1, red.Top + 5), ToQRgb(clBtnHighlight));
    EXPECT_EQ(Pixel(img, red.Left + 2, red.Top + 5), ToQRgb(cl3DDkShadow));
    // A normal cell: its 3-D frames start with the button shadow.
    const TRect white = TColorButtonPalette::CellRect(1, 1).Offset(3, 3);
    EXPECT_EQ(Pixel(img, white.Left + 1, white.Top + 5), ToQRgb(clBtnShadow));
    // The separator.
    EXPECT_EQ(Pixel(img, 3 + 30, 3 + 93), ToQRgb(clBtnShadow));
    EXPECT_EQ(Pixel(img, 3 + 30, 3 + 94), ToQRgb(clBtnHighlight));
}

TEST(ColorButton, DrawsTheSwatchOrTheDitherWhenDisabled)
{
    QWidget form;
    auto *b = new TColorButton(&form);
    b->SetColor(Rgb(0, 0, 255));
    b->SetFlat(true);
    QImage img = b->grab().toImage();
    EXPECT_EQ(Pixel(img, 10, 10), qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(Pixel(img, 3, 3), ToQRgb(clBtnShadow)); // the swatch's outline
    // A shadow line followed by a highlight line separates the arrow part, 11 and 10 pixels from
    // the right edge.
    EXPECT_EQ(Pixel(img, 45 - 11, 10), ToQRgb(clBtnShadow));
    EXPECT_EQ(Pixel(img, 45 - 10, 10), ToQRgb(clBtnHighlight));
    // A flat button away from the mouse has no frame.
    EXPECT_EQ(Pixel(img, 0, 0), Pixel(img, 1, 1));
    b->setEnabled(false);
    img = b->grab().toImage();
    // Disabled, the swatch becomes a checkerboard: horizontal neighbours differ and diagonal ones
    // match.
    EXPECT_NE(Pixel(img, 10, 10), qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_NE(Pixel(img, 10, 10), Pixel(img, 11, 10));
    EXPECT_EQ(Pixel(img, 10, 10), Pixel(img, 11, 11));
}
