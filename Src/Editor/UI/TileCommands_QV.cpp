/*
 * Finds the list of tiles that has the keyboard focus and runs the tile commands on it.
 * ActiveListView tries the active browser view first, then the strip through StripWithFocus.
 * FocusedTile, EditContents and AddToRepository all go through it, so each one does nothing while
 * neither list holds the focus.
 */
#include "Src/Editor/UI/TileCommands_QV.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/FrameNodeView_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"

#include <QApplication>
#include <QTabWidget>

namespace TileCommands {

namespace {
TPrjView *StripWithFocus()
{
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    QWidget *focus = QApplication::focusWidget();
    // The strip counts only while it is not building its tiles and the focus widget is inside its
    // list view; otherwise the result is null.
    return view && !view->BuildingTiles() && focus && view->ListView()->isAncestorOf(focus) ? view : nullptr;
}
}

TQV_ListViewScrollBox *ActiveListView(TMainForm &form)
{
    QWidget *focus = QApplication::focusWidget();
    TQV_BrowseViewScrollBox *browser = form.GetActiveBrowserListViewScrollBox();
    // The browser wins when it has the focus itself or holds the focused widget, so the strip is
    // checked only after it.
    if (browser && focus && (browser == focus || browser->isAncestorOf(focus))) return browser;
    if (TPrjView *view = StripWithFocus()) return view->ListView();
    return nullptr;
}

TQVNodeIconView *FocusedTile(TMainForm &form)
{
    TQV_ListViewScrollBox *list = ActiveListView(form);
    return list ? list->GetFocusedTile() : nullptr;
}

void EditContents(TMainForm &form)
{
    TQVNodeIconView *tile = FocusedTile(form);
    if (!tile) return;
    TPrjView *strip = StripWithFocus();
    // Only a frame tile in the focused strip gets the undo step, stored at the strip's current
    // index before the tile's editor opens. Browser tiles and other tile classes skip it.
    if (strip && qobject_cast<TFrameNodeIconView *>(tile) && ActionsDM())
        TUndoHandler::Instance().StoreThumbnailChange(ActionsDM()->CleanedCaption(QStringLiteral("EditThumbnailContentsAction")),
                                                      strip->Project(), strip->CurrentIndex());
    tile->EditContents();
}

void AddToRepository(TMainForm &form)
{
    TQV_ListViewScrollBox *list = ActiveListView(form);
    if (!list) return;
    // Every tile is checked in index order. A null tile from PeekTile, an unselected tile or a
    // tile without a node is passed over.
    for (int i = 0; i < list->GetTileCount(); ++i) {
        const TQVNodeIconView *tile = list->PeekTile(i);
        if (tile && tile->Selected() && tile->Node()) form.Repository()->AddNode(*tile->Node());
    }
}

}
