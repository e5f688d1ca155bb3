// The form-state saver: window state and bounds kept in the user's
// settings and brought back, its preconditions, and the full-screen state
// with its way back.
#include "kits/controls/quorixFormViewController.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

namespace {
// The section path joins the company and product names the Form sets with the window's object name
// "MainForm", and the controller writes the form's values there.
const QString kSection = "Software\\quorix\\Pictavio\\Form state for MainForm";

// A main window with one menu, which the full-screen test hides and shows again, and design bounds
// that Restore keeps when nothing is stored. The controller is made with the window as its owner.
struct Form {
    QMainWindow window;
    TqxFormViewController *controller;
    explicit Form(const QRect &design = QRect(30, 40, 400, 300))
    {
        window.setObjectName("MainForm");
        window.menuBar()->addMenu("&File");
        window.setGeometry(design);
        controller = new TqxFormViewController(&window);
        controller->CompanyName = "quorix";
        controller->ProductName = "Pictavio";
    }
};

// Lists the stored values as name=value pairs, in the order the store gives them back.
QStringList Values()
{
    QStringList values;
    for (const QString &name : TSettingsStore::Instance().GetValueNames(kSection))
        values << name + "=" + TSettingsStore::Instance().ReadString(kSection, name);
    return values;
}
}

TEST(FormState, BoundsAndStateComeBack)
{
    {
        Form f;
        EXPECT_EQ(f.controller->GetIniLocation(), "\\Software\\quorix\\Pictavio");
        f.controller->Restore(); // nothing stored: the design bounds stay
        EXPECT_EQ(f.window.geometry(), QRect(30, 40, 400, 300));
        f.window.show();
        f.window.setGeometry(120, 80, 500, 350);
        // Snapshot is called directly before the block ends and the window goes away.
        f.controller->Snapshot();
    }
    EXPECT_EQ(Values(), QStringList({"Left=120", "Top=80", "Width=500", "Height=350", "WindowState=0"}));
    {
        Form f;
        f.controller->Restore();
        EXPECT_EQ(f.window.geometry(), QRect(120, 80, 500, 350));
        EXPECT_EQ(f.window.windowState(), Qt::WindowNoState);
        // Closed maximised: only the state is written, the bounds stay.
        f.window.show();
        // When maximised, only WindowState (2) changes in the store, and the last normal bounds
        // stay as they were.
        f.window.setWindowState(Qt::WindowMaximized);
        f.controller->Snapshot();
    }
    EXPECT_EQ(Values(), QStringList({"Left=120", "Top=80", "Width=500", "Height=350", "WindowState=2"}));
    Form f;
    f.controller->Restore();
    EXPECT_TRUE(f.window.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

// Snapshot writes only the values that changed since Restore. Left is still the restored 120, so
// the other program's 5 stays, while Width went from 500 to 550 and so replaces its 600.
TEST(FormState, APlaceLeftAsRestoredLeavesAnotherProgramsChangeAlone)
{
    TSettingsStore &store = TSettingsStore::Instance();
    store.DeleteKey(kSection);
    for (const auto &[name, value] : {std::pair{"Left", 120}, {"Top", 80}, {"Width", 500}, {"Height", 350}, {"WindowState", 0}})
        store.WriteInteger(kSection, name, value);
    Form f;
    f.controller->Restore();
    f.window.show();
    ASSERT_EQ(f.window.geometry(), QRect(120, 80, 500, 350));
    // Another program on the same settings stores its place meanwhile; this
    // window was only made wider.
    store.WriteInteger(kSection, "Left", 5);
    store.WriteInteger(kSection, "Width", 600);
    f.window.resize(550, 350);
    f.controller->Snapshot();
    EXPECT_EQ(Values(), QStringList({"Left=5", "Top=80", "Width=550", "Height=350", "WindowState=0"}));
    store.DeleteKey(kSection);
}

// Each broken precondition shows one prompt, which is answered Yes to go on. The prompt names the
// message and the method where it happened and ends by asking whether to continue.
TEST(FormState, ItsPreconditionsAsk)
{
    const struct {
        const char *what, *message, *location;
        std::function<void()> run;
    } cases[] = {
        {"no product name", "no productname", "TqxFormViewController.GetIniLocation",
         [] {
             Form f;
             f.controller->ProductName.clear();
             f.controller->Snapshot();
         }},
        {"not a form", "owner is not a form", "TqxFormViewController.Restore",
         [] {
             QWidget window;
             // The owner here is a plain child widget rather than a form, which is what Restore
             // rejects.
             TqxFormViewController controller(new QWidget(&window));
             controller.ProductName = "Pictavio";
             controller.Restore();
         }},
        {"not full screen", "", "TqxFormViewController.BackToWindow", [] { Form().controller->BackToWindow(); }},
    };
    for (const auto &c : cases) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrYes);
        c.run();
        ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1u) << c.what;
        const QString text = TestEnv::Prompts().Texts()[0];
        EXPECT_TRUE(text.contains("Precondition violated.")) << c.what;
        // BackToWindow has no message of its own, so for that case only the location is checked.
        if (*c.message) {
            EXPECT_TRUE(text.contains(QString("Message: ") + c.message)) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(QString("(It happened at ") + c.location + ")")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Continue?")) << text.toStdString();
    }
}

// Full screen maximises the window, drops its frame and hides the menu bar; going back restores
// the flags, the state, the menu bar and the design bounds.
TEST(FormState, FullScreenAndBack)
{
    Form f;
    f.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f.window, TestEnv::kHangMs));
    const Qt::WindowFlags flags = f.window.windowFlags();
    f.controller->SetFullScreen(true);
    EXPECT_TRUE(f.controller->FullScreen());
    EXPECT_TRUE(f.window.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(f.window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f.window.menuBar()->isVisible());
    EXPECT_TRUE(f.window.isVisible());
    f.controller->SetFullScreen(true); // no change: nothing
    f.controller->SetFullScreen(false);
    EXPECT_FALSE(f.controller->FullScreen());
    EXPECT_EQ(f.window.windowFlags(), flags);
    EXPECT_EQ(f.window.windowState(), Qt::WindowNoState);
    EXPECT_TRUE(f.window.menuBar()->isVisible());
    EXPECT_TRUE(f.window.isVisible());
    // The bounds come back from the window system later, so the test waits for them instead of
    // reading them at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window.geometry() == QRect(30, 40, 400, 300); }, TestEnv::kHangMs))
        << "the window came back at (" << f.window.geometry().x() << ", " << f.window.geometry().y() << ")";
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

// Bounds off the screens are moved by the least amount that fits them. At 4000 on a screen 1920
// wide they go to 1920 - 800 = 1120. When on neither screen they go to the right screen's corner
// at 3200 - 800 = 2400 and 994 - 600 = 394. Bounds larger than the screen are cut down to its
// size.
TEST(FormState, BoundsOffEveryScreenComeBackOntoTheNearest)
{
    const QRect left(0, 0, 1920, 1050), right(1920, 0, 1280, 994);
    const struct {
        const char *what;
        QRect bounds;
        QList<QRect> areas;
        QRect placed;
    } cases[] = {
        {"inside: as stored", {100, 80, 800, 600}, {left}, {100, 80, 800, 600}},
        {"across two screens that hold it", {1500, 100, 800, 600}, {left, right}, {1500, 100, 800, 600}},
        {"past the right edge (a monitor removed)", {4000, 100, 800, 600}, {left}, {1120, 100, 800, 600}},
        {"above and left", {-900, -700, 800, 600}, {left}, {0, 0, 800, 600}},
        {"partly below", {100, 900, 800, 600}, {left}, {100, 450, 800, 600}},
        {"larger than the screen (a lower resolution)", {50, 40, 2400, 1300}, {left}, {0, 0, 1920, 1050}},
        {"nearest of two when on neither", {3400, 2000, 800, 600}, {left, right}, {2400, 394, 800, 600}},
        {"mostly on the second screen", {2900, 300, 800, 600}, {left, right}, {2400, 300, 800, 600}},
        {"no screens known", {4000, 100, 800, 600}, {}, {4000, 100, 800, 600}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TqxFormViewController::PlaceOnScreens(c.bounds, c.areas), c.placed) << c.what;
}

TEST(FormState, AStoredPlaceOffTheScreenOpensOnIt)
{
    TSettingsStore &s = TSettingsStore::Instance();
    for (const auto &[name, value] : {std::pair{"WindowState", 0}, {"Left", 4000}, {"Top", 100}, {"Width", 500},
                                      {"Height", 350}})
        s.WriteInteger(kSection, name, value);
    Form f;
    f.controller->Restore();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The test only makes sense when the primary screen ends before x = 4000.
    ASSERT_LT(screen.right(), 4000);
    EXPECT_TRUE(screen.contains(f.window.geometry())) << f.window.geometry().x() << " in " << screen.width();
    // The width and height are kept unless the screen is smaller, and the top stays at the stored
    // 100.
    EXPECT_EQ(f.window.size(), QSize(500, 350).boundedTo(screen.size()));
    EXPECT_EQ(f.window.geometry().top(), 100);
}
