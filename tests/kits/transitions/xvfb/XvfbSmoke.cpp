// Transitions on a real X server (run under xvfb-run): what the screen
// shows, read back from the server, while a transition runs.
#include "kits/transitions/TransKit.h"
#include "kits/transitions/tkTimed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

class Solid : public QWidget {
public:
    explicit Solid(QWidget *parent) : QWidget(parent) {}
    void SetColor(QColor c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color = Qt::red;
};

// The colour every pixel of a screen area shows, or an invalid colour when
// they differ.
QColor ScreenColor(const QRect &globalArea)
{
    const QImage img = QGuiApplication::primaryScreen()
                           ->grabWindow(0, globalArea.x(), globalArea.y(), globalArea.width(), globalArea.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return QColor();
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != first) return QColor();
    return QColor::fromRgb(first);
}

class HookedTransition : public TTimedTransitionEffect {
public:
    std::function<void(int)> DuringFrame;

protected:
    void InitializeFrames(TTETransitionData &, int &total) override { total = 3; }
    void ExecuteFrame(TTETransitionData &data, int f, int s, int t, int p) override
    {
        TTimedTransitionEffect::ExecuteFrame(data, f, s, t, p);
        if (DuringFrame) DuringFrame(f);
    }
};

}

TEST(XvfbSmoke, TheScreenHoldsTheOldPictureWhileTheWidgetChanges)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *shown = new Solid(&window);
    shown->setGeometry(20, 20, 200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area(shown->mapToGlobal(QPoint(10, 10)), QSize(150, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenColor(area) == QColor(Qt::red); }, 5000));

    HookedTransition t;
    ASSERT_TRUE(t.Prepare(shown, TRect(10, 10, 160, 90)));
    shown->SetColor(Qt::blue);
    // The change is painted (beneath the overlay) and sent to the server.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ScreenColor(area), QColor(Qt::red));
    EXPECT_EQ(shown->grab(QRect(10, 10, 150, 80)).toImage().pixelColor(5, 5), QColor(Qt::blue));

    std::vector<QColor> seen;
    t.DuringFrame = [&](int f) {
        if (f == 1) seen.push_back(ScreenColor(area));
    };
    t.Execute();
    EXPECT_EQ(seen, (std::vector<QColor>{QColor(Qt::red)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenColor(area) == QColor(Qt::blue); }, 5000));
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
