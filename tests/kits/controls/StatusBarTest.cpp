// The editor's status bar: its setters bring the panels back from a
// temporary message, and the gauge panel's drawing.
#include "kits/controls/StatusBar_Prj.h"
#include "platform/base/Colors.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

// A temporary message hides the panels, which panel 0 stands for. Each of the three setters must
// clear the message and show all four panels again.
TEST(StatusBar, EachSetterBringsThePanelsBackFromATemporaryMessage)
{
    const std::function<void(TQVStatusBar &)> setters[] = {
        [](TQVStatusBar &b) { b.SetHintText("Ready"); },
        [](TQVStatusBar &b) { b.SetCountText("1 thumbnail in files tab."); },
        [](TQVStatusBar &b) { b.SetModified(true); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        // A fresh bar is built for each setter, so no setter's effect can mask another's.
        TQVStatusBar bar;
        bar.resize(800, 24);
        bar.show();
        bar.showMessage("Saving...");
        ASSERT_FALSE(bar.Panel(0)->isVisible()) << i;
        setters[i](bar);
        EXPECT_TRUE(bar.currentMessage().isEmpty()) << i;
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(bar.Panel(p)->isVisible()) << i << " panel " << p;
    }
}

TEST(StatusBar, ModifiedComesAndGoes)
{
    TQVStatusBar bar;
    // Panel 3 holds the modified mark, "Modified" when set and empty otherwise.
    bar.SetModified(true);
    EXPECT_EQ(bar.PanelText(3), "Modified");
    bar.SetModified(false);
    EXPECT_EQ(bar.PanelText(3), "");
    EXPECT_FALSE(bar.isSizeGripEnabled());
    EXPECT_EQ(bar.Panel(1)->width(), 100);
}

TEST(StatusBar, TheGaugeIsButtonFaceInsideItsFrame)
{
    TQVStatusBar bar;
    bar.resize(800, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, TestEnv::kHangMs));
    QLabel *gauge = bar.Panel(1);
    // The gauge is grabbed as drawn. Its centre pixel and a point two pixels below the top of its
    // contents must both equal the button face colour converted to RGB.
    const QImage shot = gauge->grab().toImage();
    const TColor face = Colors::ColorToRGB(clBtnFace);
    const QColor expected(Colors::GetRValue(face), Colors::GetGValue(face), Colors::GetBValue(face));
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), expected);
    // The strips above and below the filled part keep the frame's look.
    const QRect inner = gauge->contentsRect();
    EXPECT_EQ(QColor(shot.pixel(inner.center().x(), inner.top() + 2)), expected);

    // A panel of no width: the check's box, and going on draws nothing.
    TestEnv::Prompts().Answer(mrYes);
    // The prompt is answered Yes beforehand. Drawing panel 1 into a zero-width rectangle raises
    // exactly one prompt naming a division by zero, and the black image stays black.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        bar.DrawPanel(painter, 1, QRect(0, 0, 0, 10));
    }
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1u);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("Message: Div. by zero"));
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("(It happened at 76845)"));
    EXPECT_EQ(image.pixel(0, 5), qRgb(0, 0, 0));
}
