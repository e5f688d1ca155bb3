#include "Src/Editor/UI/FolderCommands_QV.h"

#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "kits/shell/USkShellControls.h"
#include "platform/base/Paths.h"

#include <QApplication>
#include <QTabWidget>

namespace FolderCommands {

void Refresh(TMainForm &form)
{
    form.FolderTree()->Refresh();
    // The tree keeps its folder when it survives the refresh, which starts
    // no scan: the Files view is filled again all the same.
    form.Scan().Rescan();
}

void GotoSubFolder(TMainForm &form)
{
    TQVNodeIconView *tile = FocusedBrowserTile(form);
    if (!tile) return;
    form.SetFolder(Paths::AbsoluteFolder(tile->GetFileName()));
}

void IncludeSubFolders(TMainForm &form, bool checked)
{
    form.Scan().Finder().Recurse = checked;
    form.Scan().Start();
}

TQV_BrowseViewScrollBox *FocusedBrowserList(TMainForm &form)
{
    QWidget *page = form.BrowsersPageControl()->currentWidget();
    // The window's own focus child: it stays while another window (the
    // preview) is active, whose commands act on the browser's tile.
    QWidget *focus = form.focusWidget();
    if (!page || !focus || !page->isAncestorOf(focus)) return nullptr;
    return page->findChild<TQV_BrowseViewScrollBox *>();
}

TQVNodeIconView *FocusedBrowserTile(TMainForm &form)
{
    TQV_BrowseViewScrollBox *list = FocusedBrowserList(form);
    return list ? list->GetFocusedTile() : nullptr;
}

}
