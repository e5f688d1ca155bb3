/*
 * Tests the splash window and the form factory. The splash is made through the shared SplashScreen
 * handle, which reads null once the widget is gone, so the tests poll that handle rather than the
 * pointer. RunLoop bounds each event loop, so its exit code tells which event ended it. The
 * factory tests check that lookup by class name ignores case, that a later name replaces an
 * earlier one, and that the editor's own registration yields the About box.
 */
#include "Src/Editor/UI/AboutF_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/SplashF_Prj.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Runs the event loop until something ends it; the loop's own end after
// limitMs answers 99. The limit goes with the loop: left pending, it would end
// the event loops of whichever test runs when it fires (a dialog of a later
// test closing as it opens, when the whole binary runs slowly).
int RunLoop(int limitMs)
{
    QTimer limit;
    limit.setSingleShot(true);
    // The value 99 tells the time limit apart from an exit asked for by the code under test, which
    // the Escape case expects to be 0.
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(limitMs);
    return QCoreApplication::exec();
}

TSplashScreen *ShowSplash()
{
    // The tests later poll this handle: its turning null shows the splash has gone.
    SplashScreen = new TSplashScreen;
    SplashScreen->show();
    return SplashScreen;
}

}

TEST(Splash, IsABlackFramelessSquareThatGoesAfterThreeSeconds)
{
    TSplashScreen *splash = ShowSplash();
    EXPECT_EQ(splash->size(), QSize(320, 320));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    const QImage shot = splash->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(317, 5), QColor(Qt::black));
    auto *timer = splash->findChild<QTimer *>("SplashTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    ASSERT_NE(splash->findChild<QLabel *>("SplashImage"), nullptr);
    ASSERT_NE(splash->findChild<QLabel *>("InfoLabel"), nullptr);
    splash->close();
    // Closing need not free the splash at once, so the test waits up to kHangMs for the handle to
    // clear.
    EXPECT_TRUE(QTest::qWaitFor([] { return SplashScreen.isNull(); }, TestEnv::kHangMs));
}

TEST(Splash, EscapeEndsTheProgramAndOtherKeysOnlyTheSplash)
{
    TSplashScreen *splash = ShowSplash();
    // Posted with a zero delay, the key press arrives only after RunLoop has entered exec.
    QTimer::singleShot(0, [splash] { QTest::keyClick(splash, Qt::Key_Space); });
    // Space closes only the splash, so nothing quits the loop and the 300 ms limit ends it with
    // 99.
    EXPECT_EQ(RunLoop(300), 99);
    EXPECT_TRUE(SplashScreen.isNull());

    splash = ShowSplash();
    QTimer::singleShot(0, [splash] { QTest::keyClick(splash, Qt::Key_Escape); });
    EXPECT_EQ(RunLoop(TestEnv::kHangMs), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return SplashScreen.isNull(); }, TestEnv::kHangMs));
}

TEST(FormFactory, FormsAreMadeByClassNameInAnyCase)
{
    TFormFactory factory;
    int made = 0;
    // Each creator counts its calls in made, so the check that made is 2 shows that failed lookups
    // call no creator.
    auto make = [&made](const char *title) {
        return [&made, title] {
            ++made;
            auto w = std::make_unique<QWidget>();
            w->setWindowTitle(title);
            return w;
        };
    };
    EXPECT_EQ(factory.RegisterFormClass("TWallpaperForm", make("first")), 0);
    EXPECT_EQ(factory.RegisterFormClass("TAdjustForm", make("adjust")), 1);
    // The letter case here differs from the registered TWallpaperForm.
    EXPECT_EQ(factory.CreateFormByName("TWallPaperForm")->windowTitle(), "first");
    EXPECT_EQ(factory.CreateFormByName("tadjustform")->windowTitle(), "adjust");
    EXPECT_EQ(factory.CreateFormByName("TNoSuchForm"), nullptr);
    EXPECT_EQ(factory.CreateFormByName(""), nullptr);
    EXPECT_EQ(made, 2);
    // A later class of the same name wins.
    factory.RegisterFormClass("TWALLPAPERFORM", make("second"));
    EXPECT_EQ(factory.CreateFormByName("TWallpaperForm")->windowTitle(), "second");
}

TEST(FormFactory, TheEditorRegistersItsAboutBox)
{
    TFormFactory factory;
    RegisterEditorForms(factory);
    std::unique_ptr<QWidget> about = factory.CreateFormByName("TAboutForm");
    ASSERT_NE(qobject_cast<TAboutForm *>(about.get()), nullptr);
    EXPECT_EQ(about->windowTitle(), "About");
    for (const char *name : {"SideImage", "StdInfoPanel", "ProgramIcon", "ProductNameLabel", "CommentsLabel"})
        EXPECT_NE(about->findChild<QWidget *>(name), nullptr) << name;
}
