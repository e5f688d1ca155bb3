/*
 * Serves the tiles and tile lists as their host on behalf of the main window. Most queries are
 * passed on to the options form, and commands run through the actions module by their action name.
 * One drop source, owned here, carries the file drags of the browser tiles. The constructor
 * installs this object as the tile host and keeps the host it replaced, and the destructor puts
 * that one back, so hosts are restored in reverse order of creation. A drag's result stays in the
 * status bar until its timer or ForgetDragResult clears it, and a counter lets only the latest
 * result's timer do so.
 */
#include "Src/Editor/UI/BrowserHost_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/MenuNodeView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/shell/DropSource.h"
#include "platform/ui/Messages.h"

#include <QTimer>

TBrowserHost::TBrowserHost(TMainForm &form) : QObject(&form), m_form(form), m_dropSource(new TDropFileSource(this))
{
    m_dropSource->setObjectName(QStringLiteral("FilesView_DropFileSource"));
    m_dropSource->Dragtypes = dtMove | dtLink;
    m_dropSource->ImageHotSpotX = 16;
    m_dropSource->ImageHotSpotY = 16;
    // The host installed until now is kept so the destructor can reinstall it.
    m_before = SetTileHost(this);
}

TBrowserHost::~TBrowserHost() { SetTileHost(m_before); }

QSize TBrowserHost::ThumbnailSize()
{
    const QSize size = GetOptionsForm().GetThumbnailSize();
    // isEmpty covers a zero or negative width or height from the options, which falls back to 160
    // x 120.
    return size.isEmpty() ? QSize(160, 120) : size;
}

int TBrowserHost::ThumbnailStyle() { return GetOptionsForm().GetThumbnailStyle(); }

bool TBrowserHost::ShowAssociatedIcons() { return GetOptionsForm().ShowAssociatedIcons(); }

// The options' maximum-rows value is what the strip uses as its tiles per row.
int TBrowserHost::StripTilesPerRow() { return GetOptionsForm().GetMaxRows(); }

void TBrowserHost::SelectionChanged() { m_form.UpdateUISoon(); }

void TBrowserHost::Trigger(const char *name)
{
    TActionsDM *actions = ActionsDM();
    // An unknown action name, or no actions module at all, does nothing.
    QAction *action = actions ? actions->Action(QString::fromLatin1(name)) : nullptr;
    if (!action) return;
    // The enabled states are recomputed before they are read, so a state left over from before the
    // latest selection change does not decide whether the command runs.
    actions->UpdateActions();
    if (action->isEnabled()) action->trigger();
}

void TBrowserHost::AutoPreview()
{
    if (GetOptionsForm().AutoPreview()) Trigger("ViewThumbnailAction");
}

void TBrowserHost::TileOpened(TQVNodeIconView &tile)
{
    // A menu slide has nothing to preview: its settings open instead, after
    // the double click has ended.
    if (dynamic_cast<TMenuNodeIconView *>(&tile)) {
        QMetaObject::invokeMethod(this, [this] { Trigger("EditThumbnailPropertiesAction"); }, Qt::QueuedConnection);
        return;
    }
    // The message is posted, not sent, so the main window handles it after the double click's own
    // handling returns: WM_USER + 1 when the options default to full screen, WM_USER + 2
    // otherwise.
    Messages::PostMessage(&m_form, GetOptionsForm().FullscreenDefault() ? WM_USER + 1 : WM_USER + 2);
}

void TBrowserHost::ViewTile(TQVNodeIconView &) { GetViewerActions().ViewFocusedTile(true); }

bool TBrowserHost::PreviewVisible()
{
    TViewControllerForm *viewer = ViewControllerForm();
    // A docked viewer counts as visible even when it is not shown.
    return viewer && (viewer->isVisible() || viewer->Docked);
}

void TBrowserHost::EditTileSettings(TQVNodeIconView &) { Trigger("EditThumbnailPropertiesAction"); }

bool TBrowserHost::EditComplexSlide(TQVNodeIconView &tile)
{
    auto *frame = dynamic_cast<TFrameNodeData *>(tile.Node());
    // A false return tells the caller this tile's node is not a frame node and was not edited
    // here.
    if (!frame) return false;
    ViewerAccess::Close();
    // A window of its own, not the main window's child.
    TEditFrameForm form;
    form.SetNode(frame);
    form.exec();
    return true;
}

bool TBrowserHost::EditTemplateSlide(TQVNodeIconView &tile)
{
    auto *slide = dynamic_cast<TFrameNodeData *>(tile.Node());
    if (!slide) return false;
    // Unlike the complex-slide editor, this one is parented to the main window.
    TEditSlideForm form(&m_form);
    form.SetNode(slide);
    form.exec();
    return true;
}

QString TBrowserHost::DragResultText(int result)
{
    switch (result) {
    case drCopied: return QStringLiteral("Copied successfully");
    case drMoved: return QStringLiteral("Moved successfully");
    case drLinked: return QStringLiteral("Linked successfully");
    case drOutOfMemory: return QStringLiteral("Drop cancelled - out of memory");
    case drUnknownError: return QStringLiteral("Drop cancelled - unknown reason");
    // drCancelled and any unlisted result give an empty text, so ShowDragResult shows nothing and
    // starts no timer.
    default: return QString();
    }
}

void TBrowserHost::StartFileDrag(TQV_ListViewScrollBox &list)
{
    // Both lists are cleared so that files from an earlier drag are not carried into this one.
    m_dropSource->Files.clear();
    m_dropSource->MappedNames.clear();
    m_form.StatusBar()->SetHintText(QString());
    for (int i = 0; i < list.GetTileCount(); ++i) {
        TQVNodeIconView *tile = list.GetTile(i);
        if (tile->Selected() && tile->Node()) m_dropSource->Files << tile->Node()->FileName();
    }
    // With no selected tile that has a node, no drag starts.
    if (m_dropSource->Files.isEmpty()) return;
    const int result = m_dropSource->Execute();
    ShowDragResult(result);
    // Results from drCancelled upward end the tile drag, which turns the strip's auto-scroll off.
    if (result >= drCancelled) TileDragEnded();
}

void TBrowserHost::ShowDragResult(int result)
{
    m_dragResult = DragResultText(result);
    m_form.StatusBar()->SetHintText(m_dragResult);
    // Each result gets its own number, and a timer clears only if no later result has been shown
    // since. Example: result A at 0 s gets 1, result B at 3 s gets 2; A's timer at 4 s sees 2 and
    // leaves B alone, and B's timer clears at 7 s.
    const int shown = ++m_dragResults;
    if (!m_dragResult.isEmpty())
        QTimer::singleShot(kDragResultMs, this, [this, shown] {
            if (shown == m_dragResults) ForgetDragResult();
        });
}

void TBrowserHost::ForgetDragResult()
{
    // With nothing shown, there is nothing to clear.
    if (m_dragResult.isEmpty()) return;
    // Only the result itself: a text shown since then stays.
    if (m_form.StatusBar()->PanelText(0) == m_dragResult) m_form.StatusBar()->SetHintText(QString());
    m_dragResult.clear();
}

void TBrowserHost::TileDragEnded()
{
    if (TMainDM *dm = MainDM()) dm->StripAutoScroll = false;
}

bool TBrowserHost::RealGfxInThumbnails() { return GetOptionsForm().GetRealGfxInThumbnails(); }

void TBrowserHost::PlayMedia(const QString &file, int volume)
{
    if (TMainDM *dm = MainDM()) dm->PlayMedia(file, volume);
}

void TBrowserHost::MarkUsed(const QStringList &files)
{
    // During shutdown, or with no active browser view, there is nothing to mark.
    if (TQV_BrowseViewScrollBox *view = m_form.GetActiveBrowserListViewScrollBox()) view->MarkUsed(files);
}
