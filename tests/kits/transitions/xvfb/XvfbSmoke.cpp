// Transitions on a real X server (run under xvfb-run): what the screen
// shows, read back from the server, while a transition runs; how long a
// full-HD run takes on the screen; and real X input (xdotool) during a run.
#include "kits/transitions/TransKit.h"
#include "kits/transitions/tkForm.h"
#include "kits/transitions/tkTimed.h"
#include "kits/transitions/tkWipe.h"

#include "platform/ui/DisplayRoundTrip.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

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

// Frame f copies the first f * Width / T columns of the new picture.
class ColumnWipe : public TTimedTransitionEffect {
public:
    int Frames = 64;
    std::function<void(int)> DuringFrame;
    bool NeedsWorkBitmap() const override { return true; }

protected:
    void InitializeFrames(TTETransitionData &data, int &total) override
    {
        total = Frames;
        data.WorkBitmap->Canvas().BitBlt(0, 0, data.Width, data.Height, data.OldBitmap->Surface(), 0, 0, SRCCOPY);
    }
    void ExecuteFrame(TTETransitionData &data, int f, int s, int t, int p) override
    {
        TTimedTransitionEffect::ExecuteFrame(data, f, s, t, p);
        if (DuringFrame) DuringFrame(f);
        const int from = p * data.Width / t, to = f * data.Width / t;
        data.WorkBitmap->Canvas().BitBlt(from, 0, to - from, data.Height, data.NewBitmap->Surface(), from, 0, SRCCOPY);
        SetUpdateRect(TRect(from, 0, to, data.Height));
    }
};

// xdotool's run, ended at the hang bound (a --sync that never sees its
// change would wait for ever); true when it ran and succeeded.
bool RanXdotool(const QStringList &args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForFinished(TestEnv::kHangMs)) {
        xdotool.kill();
        xdotool.waitForFinished();
        return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

void Xdotool(const QStringList &args) { ASSERT_TRUE(RanXdotool(args)) << args.join(' ').toStdString(); }

QString Global(int v) { return QString::number(v); }

// A window with a solid widget to run over and a line edit beside it (or
// beyond the window's edge when the widget fills it).
struct Stage {
    QWidget Window;
    Solid *Shown;
    QLineEdit *Edit;

    Stage(const QRect &geometry, const QRect &shown)
    {
        Window.setGeometry(geometry);
        Shown = new Solid(&Window);
        Shown->setGeometry(shown);
        Edit = new QLineEdit(&Window);
        Edit->setGeometry(shown.right() + 10, shown.top(), 120, 24);
        Window.show();
    }
    bool Ready()
    {
        if (!QTest::qWaitForWindowExposed(&Window, TestEnv::kHangMs)) return false;
        // Without a window manager the server's input focus follows only
        // an explicit request.
        if (!RanXdotool({"windowfocus", "--sync", QString::number(Window.winId())})) return false;
        Window.activateWindow();
        Edit->setFocus();
        return QTest::qWaitForWindowActive(&Window, TestEnv::kHangMs);
    }
    QPoint Centre() const { return Shown->mapToGlobal(Shown->rect().center()); }
};

class ButtonCounter : public QObject {
public:
    int Buttons = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::ContextMenu)
            ++Buttons;
        return false;
    }
};

// Lets the server's events in for a while.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}

TEST(XvfbSmoke, TheScreenHoldsTheOldPictureWhileTheWidgetChanges)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Stage stage(QRect(100, 100, 300, 200), QRect(20, 20, 200, 120));
    Solid *shown = stage.Shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage.Window, TestEnv::kHangMs));
    const QRect area(shown->mapToGlobal(QPoint(10, 10)), QSize(150, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenColor(area) == QColor(Qt::red); }, TestEnv::kHangMs));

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenColor(area) == QColor(Qt::blue); }, TestEnv::kHangMs));
}

// A full-HD run of 600 ms with 64 frames on the real screen: what must hold
// on any machine. bench_transitions_frames reports the figures against the
// goals.
TEST(XvfbRun, AFullHdRunShowsFramesAndEndsOnTimeOnTheNewPicture)
{
    Stage stage(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
    Solid *shown = stage.Shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage.Window, TestEnv::kHangMs));
    ColumnWipe wipe;
    wipe.SetMilliseconds(600);
    QElapsedTimer clock;
    std::vector<qint64> shownAt;
    wipe.OnStartTransition = [&](TTransitionEffect *) { clock.start(); };
    wipe.OnFrameShown = [&](int, int) { shownAt.push_back(clock.nsecsElapsed()); };
    ASSERT_TRUE(wipe.Prepare(shown, TRect(0, 0, 1920, 1080)));
    shown->SetColor(Qt::blue);
    wipe.Execute();
    ASSERT_GE(shownAt.size(), 11u); // at least 10 frames and the end
    EXPECT_GE(shownAt.back(), 600'000'000);
    qint64 longest = 0;
    for (size_t i = 1; i < shownAt.size(); ++i) longest = std::max(longest, shownAt[i] - shownAt[i - 1]);
    RecordProperty("frames", static_cast<int>(shownAt.size() - 1));
    RecordProperty("longest_gap_us", static_cast<int>(longest / 1000));
    RecordProperty("end_us", static_cast<int>(shownAt.back() / 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenColor(QRect(0, 0, 1920, 1080)) == QColor(Qt::blue); }, TestEnv::kHangMs));
}

// Real X input during a run: a left click on the overlay aborts it; a right
// click on it reaches nothing beneath; a key typed during the run reaches
// the focused line edit after it.
TEST(XvfbInput, ClicksOnTheOverlayAndKeysDuringARun)
{
    PV_NEED_TOOLS("xdotool");
    Stage stage(QRect(50, 50, 500, 300), QRect(20, 20, 200, 150));
    ASSERT_TRUE(stage.Ready());
    ButtonCounter counter;
    stage.Shown->installEventFilter(&counter);
    const QPoint centre = stage.Centre();
    Xdotool({"mousemove", Global(centre.x()), Global(centre.y())});
    Settle(100);

    {
        // As long as the hang bound: a click ends it long before, however
        // slowly a busy machine starts xdotool.
        ColumnWipe wipe;
        wipe.SetMilliseconds(TestEnv::kHangMs);
        wipe.SetAbortOnClick(true);
        wipe.DuringFrame = [&](int f) {
            if (f == 1) Xdotool({"click", "1"});
        };
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(wipe.Prepare(stage.Shown, TRect(0, 0, 200, 150)));
        stage.Shown->SetColor(Qt::blue);
        wipe.Execute();
        EXPECT_TRUE(wipe.Aborted());
        EXPECT_LT(t.elapsed(), TestEnv::kHangMs / 2);
    }
    {
        ColumnWipe wipe;
        wipe.SetMilliseconds(800);
        wipe.SetAbortOnClick(true);
        // Both in the first frame the run draws, which waits until they have
        // been delivered: the time xdotool takes on a busy machine can make
        // the pacing skip every frame after it.
        bool given = false;
        wipe.DuringFrame = [&](int) {
            if (std::exchange(given, true)) return;
            Xdotool({"click", "3"});
            Xdotool({"type", "--delay", "0", "k"});
            TDisplayRoundTrip delivered;
            delivered.Start(stage.Window);
            EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.Done(); }, TestEnv::kHangMs));
        };
        ASSERT_TRUE(wipe.Prepare(stage.Shown, TRect(0, 0, 200, 150)));
        stage.Shown->SetColor(Qt::red);
        wipe.Execute();
        EXPECT_FALSE(wipe.Aborted());
        EXPECT_EQ(stage.Edit->text(), QString());
    }
    Settle(300);
    EXPECT_EQ(counter.Buttons, 0);
    EXPECT_EQ(stage.Edit->text(), QStringLiteral("k"));
}

// A form with form transitions appears on the real screen through its show
// transition: half way through, the screen shows part of the form over what
// lay behind it. The three pictures are written beside the test (for a
// person to look at) as form_show_{empty,middle,finished}.png.
TEST(XvfbForm, AFormAppearsThroughItsShowTransition)
{
    QWidget backdrop;
    backdrop.setGeometry(0, 0, 900, 700);
    auto *back = new Solid(&backdrop);
    back->setGeometry(backdrop.rect());
    back->SetColor(QColor(30, 40, 120));
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop, TestEnv::kHangMs));
    const QRect area(250, 200, 400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenColor(area) == QColor(30, 40, 120); }, TestEnv::kHangMs));

    QWidget form(nullptr, Qt::Window);
    form.setGeometry(area);
    auto *face = new Solid(&form);
    face->setGeometry(form.rect());
    face->SetColor(QColor(240, 200, 40));
    auto *label = new QLabel(QStringLiteral("Appearing through a wipe"), &form);
    label->setGeometry(40, 40, 320, 40);
    auto *ft = new TFormTransitions(&form);
    auto *wipe = new TWipeTransition;
    wipe->SetDirection(tedRight);
    wipe->SetBandWidth(40);
    wipe->SetMilliseconds(900);
    ft->SetShowTransition(wipe);

    const auto grab = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage empty = grab();
    QImage middle;
    int frames = 0;
    wipe->OnFrameShown = [&](int frame, int total) {
        frames = total;
        if (middle.isNull() && frame >= total / 2) middle = grab();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, TestEnv::kHangMs));
    Settle(300);
    const QImage finished = grab();

    const QString dir = QStringLiteral(PV_SHOT_DIR);
    empty.save(dir + QStringLiteral("/form_show_empty.png"));
    middle.save(dir + QStringLiteral("/form_show_middle.png"));
    finished.save(dir + QStringLiteral("/form_show_finished.png"));

    ASSERT_GT(frames, 2);
    ASSERT_FALSE(middle.isNull());
    EXPECT_NE(middle, empty);
    EXPECT_NE(middle, finished);
    // The wipe moves right: the left edge shows the form, the right edge
    // still what lay behind it.
    EXPECT_EQ(QColor(middle.pixel(5, 150)), QColor(240, 200, 40));
    EXPECT_EQ(QColor(middle.pixel(395, 150)), QColor(30, 40, 120));
    EXPECT_EQ(QColor(finished.pixel(395, 150)), QColor(240, 200, 40));
    EXPECT_EQ(QColor(empty.pixel(5, 150)), QColor(30, 40, 120));
}

// The transitions draw in this program's own windows: they need the X
// server's screen, not the offscreen one of the other test programs.
const char *TestEnv::ScreenPlatform() { return "xcb"; }
