// The folder-browse dialog: the preset survives Cancel, the size and state
// come back on the next run, delete is refused on the first node, and a run
// cannot start inside another.
#include "kits/shell/FSkFolderBrowseDlg.h"
#include "kits/shell/USkFrame.h"
#include "kits/shell/USkShellUtils.h"
#include "tests/support/FakeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"

#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace {
// Runs the action on the dialog's window once it is up.
void WhenShown(TSkCustomFolderBrowseDlg &dlg, std::function<void(TSkFrmFolderBrowseDlg &)> action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&dlg, action, timer] {
        if (!dlg.Form() || !dlg.Form()->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(*dlg.Form());
    });
    timer->start(10);
}
}

// The window itself shows through the Qt prompt service.
class FolderBrowseDlgTest : public ::testing::Test {
protected:
    FolderBrowseDlgTest() : m_ns({"A/", "A/a/", "B/"}), m_installed(m_ns)
    {
        m_ns.SetFileSystemRoot("/nowhere");
        Prompts::SetInstance(&m_qt);
    }
    ~FolderBrowseDlgTest() override { Prompts::SetInstance(&TestEnv::Prompts()); }
    FakeNamespace m_ns;
    InstalledNamespace m_installed;
    TQtPromptService m_qt;
    TSkFolderBrowseDlg m_dlg;
};

TEST(FolderBrowseDlgAnswers, AScriptedFolderAnswerStandsInForTheWindow)
{
    FakeNamespace ns({"A/", "B/"});
    ns.SetFileSystemRoot("/nowhere");
    const InstalledNamespace installed(ns);
    TSkFolderBrowseDlg dlg;
    dlg.Title = "Pick";
    dlg.SetSelectedPath("::A");

    TestEnv::Prompts().AnswerCancel();
    EXPECT_FALSE(dlg.Execute());
    const PromptRequest asked = TestEnv::Prompts().Requests().back();
    EXPECT_EQ(asked.Kind, PromptKind::Folder);
    EXPECT_EQ(asked.Caption, "Pick");
    EXPECT_EQ(asked.InitialDir, "/nowhere/A");
    EXPECT_EQ(dlg.GetSelectedPath(), "/nowhere/A");
    EXPECT_FALSE(dlg.Executing());

    TestEnv::Prompts().AnswerFile("/nowhere/B");
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.GetSelectedPath(), "/nowhere/B");
    EXPECT_EQ(dlg.FormWidth, -1) << "no window was shown";
}

TEST_F(FolderBrowseDlgTest, CancelKeepsThePresetAndTheSizeComesBack)
{
    m_dlg.SetSelectedPath("::A/a");
    WhenShown(m_dlg, [](TSkFrmFolderBrowseDlg &f) {
        EXPECT_EQ(f.minimumSize(), QSize(358, 313));
        EXPECT_EQ(f.windowTitle(), "Browse for Folder");
        f.resize(458, 363);
        f.reject();
    });
    EXPECT_FALSE(m_dlg.Execute());
    EXPECT_EQ(m_dlg.GetSelectedPath(), "/nowhere/A/a");
    EXPECT_EQ(m_dlg.FormWidth, 458);
    EXPECT_EQ(m_dlg.FormHeight, 363);
    EXPECT_EQ(int(m_dlg.FormWindowState), 0);
    QSize seen;
    WhenShown(m_dlg, [&](TSkFrmFolderBrowseDlg &f) {
        seen = f.size();
        f.PTShellTree1->SetSelectedPath("::B");
        f.PTShellTree1->FlushPendingChange();
        f.accept();
    });
    EXPECT_TRUE(m_dlg.Execute());
    EXPECT_EQ(seen, QSize(458, 363));
    EXPECT_EQ(m_dlg.GetSelectedPath(), "/nowhere/B");

    // A maximised dialog opens maximised next time, and keeps its normal size.
    Qt::WindowStates state;
    WhenShown(m_dlg, [&](TSkFrmFolderBrowseDlg &f) { f.showMaximized(); f.reject(); });
    m_dlg.Execute();
    EXPECT_EQ(m_dlg.FormWindowState, Qt::WindowMaximized);
    WhenShown(m_dlg, [&](TSkFrmFolderBrowseDlg &f) {
        state = f.windowState();
        f.reject();
    });
    m_dlg.Execute();
    EXPECT_TRUE(state & Qt::WindowMaximized);
    EXPECT_EQ(m_dlg.FormWidth, 458);
}

TEST_F(FolderBrowseDlgTest, TheControlsFollowTheWindowsSizeAndTheButtonsShown)
{
    TSkFrmFolderBrowseDlg f;
    f.resize(458, 363);
    f.CreateBtn->hide();
    f.DeleteBtn->hide();
    f.ArrangeControls();
    // The icons align right, 16 from the edge and 8 apart; the status text ends 4 before them.
    EXPECT_EQ(f.DeleteFolderBtn->geometry().right() + 1, 458 - 16);
    EXPECT_EQ(f.CreateNewFolderBtn->geometry().right() + 1, f.DeleteFolderBtn->x() - 8);
    EXPECT_EQ(f.StatusTxt->geometry().right() + 1, f.CreateNewFolderBtn->x() - 4);
    // The tree: the width less 24, 8 below the status text, 8 above the buttons.
    EXPECT_EQ(f.PTShellTree1->width(), 458 - 24);
    EXPECT_EQ(f.PTShellTree1->y(), f.StatusTxt->geometry().bottom() + 1 + 8);
    EXPECT_EQ(f.PTShellTree1->geometry().bottom() + 1 + 16, f.OkBtn->y());
    // Without create and delete: Cancel 16 from the right, OK 4 before it.
    EXPECT_EQ(f.CancelBtn->geometry().right() + 1, 458 - 16);
    EXPECT_EQ(f.OkBtn->geometry().right() + 1, f.CancelBtn->x() - 4);
    auto *grip = f.findChild<QSizeGrip *>();
    ASSERT_TRUE(grip);
    EXPECT_EQ(grip->geometry(), QRect(458 - 13, 363 - 13, 13, 13));

    // With them: OK at the tree's left, Cancel 4 after it; without the
    // create icon the delete icon alone, the status text 8 before it.
    f.CreateBtn->show();
    f.DeleteBtn->show();
    f.CreateNewFolderBtn->hide();
    f.ArrangeControls();
    EXPECT_EQ(f.OkBtn->x(), f.PTShellTree1->x());
    EXPECT_EQ(f.CancelBtn->x(), f.OkBtn->geometry().right() + 1 + 4);
    EXPECT_GT(f.CreateBtn->x(), f.CancelBtn->geometry().right());
    EXPECT_EQ(f.StatusTxt->geometry().right() + 1, f.DeleteFolderBtn->x() - 8);
    f.DeleteFolderBtn->hide();
    f.ArrangeControls();
    EXPECT_EQ(f.StatusTxt->geometry().right() + 1, 458 - 16);
}

TEST_F(FolderBrowseDlgTest, TheTreesEventsAreHandedToTheWindow)
{
    m_dlg.OnAddItem = [](TSkCustomShellTree &, const PShellFolder &parent, const TItemIdList &, const TItemIdList &item,
                         uint32_t, bool &allow) { allow = DisplayName(parent, item, 1) != "B"; };
    int drawn = 0;
    m_dlg.OnTvCustomDrawShEx = [&](TSkCustomShellTree &, TSkCustomDraw &, QTreeWidgetItem *, TSkShTreeData *) { ++drawn; };
    QStringList names;
    WhenShown(m_dlg, [&](TSkFrmFolderBrowseDlg &f) {
        QTreeWidgetItem *root = f.PTShellTree1->RootNode();
        for (int i = 0; root && i < root->childCount(); ++i) names << root->child(i)->text(0);
        f.PTShellTree1->grab();
        f.reject();
    });
    m_dlg.Execute();
    EXPECT_EQ(names, QStringList{"A"}) << "B was refused by the handler";
    EXPECT_GT(drawn, 0);
}

TEST_F(FolderBrowseDlgTest, DeleteIsRefusedOnTheFirstNodeAndRunsDoNotNest)
{
    m_dlg.Options |= Opt(ptfbCreateDeleteButtons);
    m_ns.Add("Computer/");
    m_ns.SetVirtual("Computer");
    bool rootRefused = false, childAllowed = false, computerRefused = false, deleted = false;
    QString nested;
    WhenShown(m_dlg, [&](TSkFrmFolderBrowseDlg &f) {
        f.PTShellTree1->setCurrentItem(f.PTShellTree1->RootNode());
        f.PTShellTree1->FlushPendingChange();
        rootRefused = !f.DeleteBtn->isEnabled() && !f.DeleteFolderBtn->isEnabled();
        f.PTShellTree1->SetSelectedPath("::A");
        f.PTShellTree1->FlushPendingChange();
        childAllowed = f.DeleteBtn->isEnabled();
        // Delete runs the folder's verb, and the tree reads its folders again.
        const int reads = m_ns.Enumerations("");
        f.DeleteBtn->click();
        deleted = m_ns.Invoked.contains("delete A") && m_ns.Enumerations("") > reads;
        // A folder outside the file system takes neither a new folder nor a delete.
        f.PTShellTree1->SetSelectedPath("::Computer");
        f.PTShellTree1->FlushPendingChange();
        computerRefused = f.PTShellTree1->currentItem() != f.PTShellTree1->RootNode() && !f.DeleteBtn->isEnabled() &&
                          !f.DeleteFolderBtn->isEnabled() && !f.CreateBtn->isEnabled();
        try {
            m_dlg.Execute();
        } catch (const Exception &e) {
            nested = e.Message();
        }
        f.reject();
    });
    m_dlg.Execute();
    EXPECT_TRUE(rootRefused);
    EXPECT_TRUE(childAllowed);
    EXPECT_TRUE(computerRefused);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(nested, "TSkFolderBrowseDlg already executing");
}
