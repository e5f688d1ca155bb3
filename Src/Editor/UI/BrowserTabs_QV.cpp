/*
 * Wires the main window's browser views and implements the main form's handling of their tabs:
 * index 0 is Files, 1 is Templates and 2 is Repository. The Templates and Repository views load
 * only on their tab's first activation, tracked by each view's Loaded flag. Each tab change
 * recomputes the active view's used marks from the media paths of the project's nodes and then
 * refreshes the UI.
 */
#include "Src/Editor/UI/BrowserTabs_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/MainPopups_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "Src/Editor/UI/StripDrops_QV.h"
#include "Src/Editor/UI/Templates_Prj.h"
#include "Src/Pool/quorixError.h"

#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

namespace {

// The view's background (not its tiles) opens menu.
void SetBackgroundMenu(QAbstractScrollArea &view, QMenu *menu)
{
    // With the custom policy the view emits customContextMenuRequested instead of showing a
    // default menu; the menu then pops up at the click's global position. Tiles open their own
    // TilePopupMenu instead.
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &view,
                     [&view, menu](const QPoint &p) { menu->popup(view.mapToGlobal(p)); });
}

}

namespace BrowserTabs {

void Connect(TMainForm &form)
{
    TMainPopups &popups = form.Popups();
    // All three views share one tile menu, and Files and Repository share one background menu.
    form.FilesView()->TilePopupMenu = popups.SourceThumbnailPopupMenu();
    form.Templates()->TilePopupMenu = popups.SourceThumbnailPopupMenu();
    form.Repository()->TilePopupMenu = popups.SourceThumbnailPopupMenu();
    SetBackgroundMenu(*form.FilesView(), popups.FilesWindowPopupMenu());
    SetBackgroundMenu(*form.Repository(), popups.FilesWindowPopupMenu());
    TStripDrops::InstallRepositoryDrops(*form.Repository());
    // Only the Templates view starts its tile drags here, naming "Templates" as their source.
    form.Templates()->OnBeginTileDrag = [](TQVNodeIconView &tile) {
        TStripDrops::StartTileDrag(tile, QStringLiteral("Templates"));
    };
}

}

TQV_BrowseViewScrollBox *TMainForm::GetActiveBrowserListViewScrollBox() const
{
    // Returns null while the application is closing down, so callers such as MarkUsedTiles do
    // nothing.
    if (QCoreApplication::closingDown()) return nullptr;
    switch (m_browsers->currentIndex()) {
    case 0: return m_filesView;
    case 1: return m_templates;
    case 2: return m_repository;
    default:
        GetQxError().ProgramError(QStringLiteral("435"), QStringLiteral("TMainForm.GetActiveBrowserListViewScrollBox"));
    }
}

void TMainForm::BrowsersPageControlChange()
{
    const int tab = m_browsers->currentIndex();
    // Loading comes before marking, so tiles loaded just now receive their used marks too.
    if (tab == 2 && !m_repository->Loaded) m_repository->LoadRepository();
    if (tab == 1 && !m_templates->Loaded) m_templates->LoadTemplates();
    MarkUsedTiles();
    UpdateUI();
}

void TMainForm::MarkUsedTiles()
{
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    TQV_BrowseViewScrollBox *browser = GetActiveBrowserListViewScrollBox();
    if (!view || !browser) return;
    // Old marks are cleared first, so tiles no longer used by the project lose theirs.
    browser->ClearUsed();
    QStringList used;
    TPrjDataSaved &project = view->Project();
    // One entry per project node: the media file path of that node.
    for (int i = 0; i < project.GetNodeCount(); ++i) used << project.GetNode(i)->GetMediaFilePath();
    browser->MarkUsed(used);
}
