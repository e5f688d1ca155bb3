// The application's help chain: one handler, context numbers that controls
// take from their parents up to their window, and F1 asking for the focused
// control's help (the contents when it has none).
#include "platform/ui/AppHelp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// Keys that reach the control itself.
class KeyCatcher : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        keys << e->key();
        QLineEdit::keyPressEvent(e);
    }
};

struct Requests {
    QStringList seen;
    THelpEvent Handler()
    {
        return [this](unsigned command, const QVariant &data, bool &callHelp) {
            seen << QString("%1 %2").arg(command).arg(data.toString());
            callHelp = false;
            return true;
        };
    }
};

}

TEST(AppHelp, OneHandlerInstallingReturnsTheOneBefore)
{
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTENTS));
    Requests first, second;
    EXPECT_FALSE(AppHelp::SetHelpHandler(first.Handler()));
    const THelpEvent previous = AppHelp::SetHelpHandler(second.Handler());
    ASSERT_TRUE(previous);
    EXPECT_TRUE(AppHelp::HelpCommand(HELP_KEY, "sky"));
    EXPECT_EQ(second.seen, QStringList({"257 sky"}));
    EXPECT_TRUE(first.seen.isEmpty());
    bool callHelp = true;
    previous(HELP_QUIT, QVariant(), callHelp);
    EXPECT_EQ(first.seen, QStringList({"2 "}));
    AppHelp::SetHelpHandler(nullptr);
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTENTS));
}

TEST(AppHelp, ControlsTakeTheirParentsContextUpToTheirWindow)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *inPanel = new QLineEdit(panel);
    auto *own = new QLineEdit(panel);
    auto *dialog = new QDialog(panel);
    auto *inDialog = new QLineEdit(dialog);
    AppHelp::SetHelpContext(panel, 77);
    AppHelp::SetHelpContext(own, 12);
    EXPECT_EQ(AppHelp::HelpContext(inPanel), 77);
    EXPECT_EQ(AppHelp::HelpContext(own), 12);
    EXPECT_EQ(AppHelp::HelpContext(&window), 0);
    EXPECT_EQ(AppHelp::HelpContext(inDialog), 0); // a window of its own
    EXPECT_EQ(AppHelp::HelpContext(nullptr), 0);
    AppHelp::SetWindowHelpFile(inDialog, "/h/Dialog.hlp");
    EXPECT_EQ(AppHelp::WindowHelpFile(dialog), "/h/Dialog.hlp");
    EXPECT_EQ(AppHelp::WindowHelpFile(own), "");
}

TEST(AppHelp, F1AsksForTheFocusedControlsHelp)
{
    AppHelp::InstallF1();
    AppHelp::InstallF1();
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *inPanel = new KeyCatcher(panel);
    auto *own = new KeyCatcher(panel);
    QWidget bare;
    auto *plain = new KeyCatcher(&bare);
    AppHelp::SetHelpContext(panel, 77);
    AppHelp::SetHelpContext(own, 12);

    // No handler: F1 is an ordinary key.
    QTest::keyClick(inPanel, Qt::Key_F1);
    EXPECT_EQ(inPanel->keys, QList<int>{Qt::Key_F1});

    Requests requests;
    AppHelp::SetHelpHandler(requests.Handler());
    QTest::keyClick(inPanel, Qt::Key_F1);
    QTest::keyClick(own, Qt::Key_F1);
    QTest::keyClick(plain, Qt::Key_F1);
    QTest::keyClick(own, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(requests.seen, QStringList({"1 77", "1 12", "3 0"}));
    // Taken by the help, only Shift+F1 reached a control.
    EXPECT_EQ(inPanel->keys, QList<int>{Qt::Key_F1});
    EXPECT_EQ(own->keys.count(Qt::Key_F1), 1);
    EXPECT_TRUE(plain->keys.isEmpty());
    AppHelp::SetHelpHandler(nullptr);
}
