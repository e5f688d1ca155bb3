// The View menu's toggles: tool bars, status bar, path panel, project strip,
// docked preview, folder tree, explorer folder and browser, and Include Sub
// Folders.
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"

#include "Src/Editor/UI/MainF_QV.h"
#include "kits/controls/StatusBar_Prj.h"

#include <QSplitter>
#include <QToolBar>

// Each toggle reads the checked state of its own action and shows or hides the matching widgets to
// match it; both tool bars follow this one toggle.
void TActionsDM::ViewToolbar()
{
    const bool on = Action(QStringLiteral("ViewToolbarAction"))->isChecked();
    m_form.ToolBar1()->setVisible(on);
    m_form.ToolBar3()->setVisible(on);
}

void TActionsDM::ViewStatusbar() { m_form.StatusBar()->setVisible(Action(QStringLiteral("ViewStatusbarAction"))->isChecked()); }

void TActionsDM::ViewPathPanel()
{
    m_form.findChild<QWidget *>(QStringLiteral("FileListScrollBox"))
        ->setVisible(Action(QStringLiteral("ViewPathPanelAction"))->isChecked());
}

// The actions are refreshed after the strip's visibility changes.
void TActionsDM::ViewProjectWindow()
{
    m_form.SlideShowPanel()->setVisible(Action(QStringLiteral("ViewProjectWindowAction"))->isChecked());
    UpdateActions();
}

void TActionsDM::ViewPreviewWindow()
{
    m_form.findChild<QWidget *>(QStringLiteral("PreviewPanel"))
        ->setVisible(Action(QStringLiteral("ViewPreviewWindowAction"))->isChecked());
}

void TActionsDM::ViewFolderTree()
{
    const bool on = Action(QStringLiteral("ViewFolderTreeAction"))->isChecked();
    m_form.findChild<QWidget *>(QStringLiteral("FolderTree"))->setVisible(on);
    // The panel stays while it holds the docked preview.
    const bool previewDocked = Action(QStringLiteral("ViewPreviewWindowAction"))->isChecked();
    // The folder tree panel also holds the docked preview, so it hides only when the tree is off
    // and the preview is not docked.
    m_form.findChild<QWidget *>(QStringLiteral("FolderTreePanel"))->setVisible(on || previewDocked);
}

void TActionsDM::ViewExplorerFolder()
{
    const bool on = Action(QStringLiteral("ViewExplorerFolderAction"))->isChecked();
    auto *shellList = m_form.findChild<QWidget *>(QStringLiteral("ShellList"));
    auto *treeSplitter = m_form.findChild<QSplitter *>(QStringLiteral("TreeSplitter"));
    // The width is taken when hiding, or the first time, and is at least 100. For example, with
    // the shell list 240 wide and splitter sizes {300, 700}, turning it on gives {540, 460} and
    // turning it off gives {60, 940}; qMax keeps each pane at least 1 wide.
    if (m_explorerWidth == 0 || !on) m_explorerWidth = qMax(shellList->width(), 100);
    QList<int> sizes = treeSplitter->sizes();
    if (sizes.size() >= 2) {
        const int delta = on ? m_explorerWidth : -m_explorerWidth;
        sizes[0] = qMax(1, sizes[0] + delta);
        sizes[1] = qMax(1, sizes[1] - delta);
        treeSplitter->setSizes(sizes);
    }
    shellList->setVisible(on);
}

void TActionsDM::ViewBrowser()
{
    const bool on = Action(QStringLiteral("ViewBrowserAction"))->isChecked();
    auto *browser = m_form.findChild<QWidget *>(QStringLiteral("BrowserPanel"));
    QWidget *strip = m_form.SlideShowPanel();
    // The strip's height is saved only while it is visible. On reshow the splitter's total is
    // split so the strip gets it back: sizes {500, 200} with a saved 150 become {550, 150}.
    if (!on && strip->isVisible()) m_stripHeight = strip->height();
    browser->setVisible(on);
    if (on) {
        auto *split = m_form.findChild<QSplitter *>(QStringLiteral("PrjSplitter"));
        const QList<int> sizes = split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        split->setSizes({qMax(1, total - m_stripHeight), m_stripHeight});
    }
}

void TActionsDM::IncludeSubFolders()
{
    // The checked state goes to FolderCommands, then the actions are refreshed.
    FolderCommands::IncludeSubFolders(m_form, Action(QStringLiteral("IncludeSubFoldersAction"))->isChecked());
    UpdateActions();
}
