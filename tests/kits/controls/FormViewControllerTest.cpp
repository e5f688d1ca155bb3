// The form-state saver: window state and bounds kept in the user's
// settings and brought back, its preconditions, and the full-screen state
// with its way back.
#include "kits/controls/quorixFormViewController.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

namespace {
const QString kSection = "Software\\quorix\\Pictavio\\Form state for MainForm";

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
        f.window.setWindowState(Qt::WindowMaximized);
        f.controller->Snapshot();
    }
    EXPECT_EQ(Values(), QStringList({"Left=120", "Top=80", "Width=500", "Height=350", "WindowState=2"}));
    Form f;
    f.controller->Restore();
    EXPECT_TRUE(f.window.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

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
        if (*c.message) EXPECT_TRUE(text.contains(QString("Message: ") + c.message)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("(It happened at ") + c.location + ")")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Continue?")) << text.toStdString();
    }
}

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
    QTest::qWait(50);
    EXPECT_EQ(f.window.geometry(), QRect(30, 40, 400, 300));
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}
