// The application's help chain: one handler, context numbers that controls
// take from their parents and windows from the window they were opened from,
// and F1 asking for the focused control's help (the contents when it has
// none).
#include "platform/ui/AppHelp.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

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

TEST(AppHelp, ControlsTakeTheirParentsContext)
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
    // A window of its own without a number: the one of the window it was opened from.
    EXPECT_EQ(AppHelp::HelpContext(inDialog), 77);
    AppHelp::SetHelpContext(dialog, 5);
    EXPECT_EQ(AppHelp::HelpContext(inDialog), 5);
    EXPECT_EQ(AppHelp::HelpContext(nullptr), 0);
    AppHelp::SetWindowHelpFile(inDialog, "/h/Dialog.hlp");
    EXPECT_EQ(AppHelp::WindowHelpFile(dialog), "/h/Dialog.hlp");
    EXPECT_EQ(AppHelp::WindowHelpFile(own), "");
}

// Dialogs are mostly made without a parent: F1 in one without a number of
// its own asks for the number of the window that had the input when it
// showed, through any number of such dialogs.
TEST(AppHelp, AWindowWithoutParentTakesTheNumberOfTheWindowItWasOpenedFrom)
{
    AppHelp::InstallF1();
    QWidget editor;
    AppHelp::SetHelpContext(&editor, 1300);
    editor.setWindowModality(Qt::ApplicationModal);
    editor.show();
    QDialog objectDialog;
    auto *inObjectDialog = new QLineEdit(&objectDialog);
    objectDialog.setWindowModality(Qt::ApplicationModal);
    objectDialog.show();
    QDialog picker;
    auto *inPicker = new QLineEdit(&picker);
    picker.setWindowModality(Qt::ApplicationModal);
    picker.show();
    EXPECT_EQ(AppHelp::HelpContext(inObjectDialog), 1300);
    EXPECT_EQ(AppHelp::HelpContext(inPicker), 1300);
    AppHelp::SetHelpContext(&objectDialog, 1320);
    EXPECT_EQ(AppHelp::HelpContext(inPicker), 1320);
    AppHelp::SetHelpContext(&objectDialog, 0);

    // An opener that is gone gives no number.
    auto opener = std::make_unique<QDialog>();
    opener->setWindowModality(Qt::ApplicationModal);
    AppHelp::SetHelpContext(opener.get(), 9);
    opener->show();
    QDialog orphan;
    auto *inOrphan = new QLineEdit(&orphan);
    orphan.show();
    EXPECT_EQ(AppHelp::HelpContext(inOrphan), 9);
    opener.reset();
    EXPECT_EQ(AppHelp::HelpContext(inOrphan), 0);
    orphan.hide();
    picker.hide();
    objectDialog.hide();
    editor.hide();

    // Two windows shown again from each other remember each other: F1 ends
    // the search with no number instead of going round.
    objectDialog.show();
    picker.show();
    objectDialog.hide();
    objectDialog.show();
    EXPECT_EQ(AppHelp::HelpContext(inObjectDialog), 0);
    EXPECT_EQ(AppHelp::HelpContext(inPicker), 0);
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
