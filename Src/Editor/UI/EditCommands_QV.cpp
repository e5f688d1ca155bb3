// The editing commands: copy, cut and paste of slides and pictures, adding
// browser tiles to the project, new slides, the three deletes, clearing the
// transition and auto-advance settings, selecting all and a new folder.
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "kits/shell/USkShellList.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ClipboardPictures.h"
#include "platform/ui/Prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTabWidget>

namespace {
// The unit name that the assertions in DelFile, DelSlide and SelectAll report alongside their
// line.
constexpr const char *kEditCommandsQVUnit = "Src\\Editor\\UI\\Actions_QV";

// Looks only in the page now shown in the browsers tab widget; with no page, or a page without a
// browse list, it gives nullptr and callers return without acting.
TQV_BrowseViewScrollBox *ActiveBrowserList(TMainForm &form)
{
    QWidget *page = form.BrowsersPageControl()->currentWidget();
    return page ? page->findChild<TQV_BrowseViewScrollBox *>() : nullptr;
}

// Inserts the nodes into the strip from position on, in order, laid out
// once; they are selected in turn, the last one focused.
void InsertIntoStrip(TPrjView &view, int position, std::vector<std::unique_ptr<TQVNodeData>> nodes)
{
    view.ListView()->ClearFocus();
    // The count is taken before the vector is moved into the view, which leaves nodes empty.
    const int count = static_cast<int>(nodes.size());
    view.InsertNodes(position, std::move(nodes));
    view.Relayout();
    // The block starts where the insert began: three nodes inserted at position 5 select positions
    // 5, 6 and 7.
    view.SelectBlock(position, count);
}
}

// Differs from CutNodes only in the flag passed, false here and true there; the actions are
// refreshed after the clipboard changed.
void TActionsDM::CopyNodes()
{
    MainDM()->CopyNodesToClipboard(false);
    UpdateActions();
}

void TActionsDM::CutNodes()
{
    MainDM()->CopyNodesToClipboard(true);
    UpdateActions();
}

// Without a project nothing happens. Nodes on the clipboard win over a bitmap. When there is
// neither, only the action states are refreshed.
void TActionsDM::Paste()
{
    if (!HasProject()) return;
    if (NodeClipboard::ClipboardHasNodes()) PasteNodesFromClipboard();
    else if (ClipboardPictures::HasBitmap()) PasteBitmapAsImageNode();
    UpdateActions();
}

void TActionsDM::PasteNodesFromClipboard()
{
    TPrjView &view = GetPrjView();
    TPrjDataSaved &project = view.Project();
    // Every node is made before anything changes: bytes that do not load
    // leave the project and the undo step as they were.
    std::vector<std::unique_ptr<TQVNodeData>> nodes =
        NodeClipboard::PastedNodes(NodeClipboard::ClipboardBytes(), ClipboardHelperFileName, project);
    // The undo step records the project and the current index before the insert changes them.
    TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QStringLiteral("PasteAction")), project,
                                                view.CurrentIndex());
    InsertIntoStrip(view, view.ListView()->InsertPosition(), std::move(nodes));
}

void TActionsDM::PasteBitmapAsImageNode()
{
    TPrjView &view = GetPrjView();
    TPrjDataSaved &project = view.Project();
    TBitmap picture;
    ClipboardPictures::Get(picture);
    // The cast below relies on kind 6 creating a TImageNodeData; the clipboard picture is read and
    // the node built before the undo step is stored.
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
    static_cast<TImageNodeData &>(*node).SetPicture(picture);
    TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QStringLiteral("PasteAction")), project,
                                                view.CurrentIndex());
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.push_back(std::move(node));
    InsertIntoStrip(view, view.ListView()->InsertPosition(), std::move(nodes));
}

void TActionsDM::InsertBrowserTiles(int position)
{
    // Without a browse list in the current page nothing is inserted.
    TQV_BrowseViewScrollBox *list = ActiveBrowserList(m_form);
    if (!list) return;
    GetPrjView().InsertSelectedBrowserTiles(*list, position);
}

void TActionsDM::AddThumbnails()
{
    // Appends after the last node, where InsertThumbnails uses the list view's insert position;
    // both store the undo step first.
    TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QStringLiteral("AddThumbnailsAction")), GetProject(),
                                                GetPrjView().CurrentIndex());
    InsertBrowserTiles(GetProject().GetNodeCount());
    UpdateActions();
}

void TActionsDM::InsertThumbnails()
{
    TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QStringLiteral("InsertThumbnailsAction")),
                                                GetProject(), GetPrjView().CurrentIndex());
    InsertBrowserTiles(GetPrjView().ListView()->InsertPosition());
    UpdateActions();
}

void TActionsDM::AddAllThumbs()
{
    TQV_BrowseViewScrollBox *list = ActiveBrowserList(m_form);
    if (!list) return;
    {
        // The busy section ends with this block, before the actions are refreshed.
        const TBusySection busy;
        TPrjView &view = GetPrjView();
        TPrjDataSaved &project = view.Project();
        // The nodes are made first: a node file that cannot be read leaves
        // the project as it was. A Repository tile's node file brings its
        // settings.
        std::vector<std::unique_ptr<TQVNodeData>> nodes;
        for (int i = 0; i < list->GetTileCount(); ++i) {
            // The tile's file: a Repository tile's is its node file.
            TQVNodeIconView *tile = list->GetTile(i);
            const QString file = tile->Node() ? tile->Node()->FileName() : tile->GetFileName();
            std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(file, &project.Properties(), &project);
            // Every node built from a tile is marked with SetShortCut(true) before insertion.
            node->SetShortCut(true);
            nodes.push_back(std::move(node));
        }
        TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QStringLiteral("AddAllThumbsAction")), project,
                                                    view.CurrentIndex());
        // Tiles are marked Used and repainted only after every node was created, so a file that
        // fails to load marks none of them.
        for (int i = 0; i < list->GetTileCount(); ++i) {
            list->GetTile(i)->Used = true;
            list->GetTile(i)->update();
        }
        // The nodes go to the end of the strip, after all existing slides.
        InsertIntoStrip(view, project.GetNodeCount(), std::move(nodes));
        // Focus returns to the browse list after the strip insert has selected and focused the new
        // nodes.
        list->setFocus(Qt::OtherFocusReason);
    }
    UpdateActions();
}

void TActionsDM::InsertNodeOfKind(int kind)
{
    TPrjView &view = GetPrjView();
    // Kind 4 maps to the menu caption, 10 to complex, 5 to template, and any other kind to the
    // test image caption.
    const char *action = kind == 4 ? "InsertMenuAction" : kind == 10 ? "InsertComplexAction"
                                                     : kind == 5  ? "InsertTemplateAction"
                                                                  : "InsertTestImageAction";
    TUndoHandler::Instance().StoreProjectChange(CleanedCaption(QString::fromLatin1(action)), view.Project(),
                                                view.CurrentIndex());
    view.NewNodeOfKind(kind);
    UpdateActions();
}

void TActionsDM::DelFile()
{
    TQV_BrowseViewScrollBox *list = FolderCommands::FocusedBrowserList(m_form);
    PV_ASSERT(list, kEditCommandsQVUnit, __LINE__);
    // Outside the viewer the view controller form is freed before the prompt, so it is freed even
    // when the user answers No.
    if (!DeletingFromViewer) FreeViewControllerForm();
    // Only the first browser tab asks for confirmation; on the other tabs the selection is deleted
    // at once.
    if (m_form.BrowsersPageControl()->currentIndex() == 0) {
        if (Prompts::MessageDlg(QStringLiteral("This will delete all selected thumbnails and move the files to the "
                                               "recycle bin. Continue?"),
                                mtConfirmation, mbYesNo, mbYes) != mrYes)
            return;
    }
    list->DeleteSelected(true);
    m_form.UpdateUI();
}

void TActionsDM::DelSlide()
{
    // Requires the strip to have focus. The undo step is stored as a thumbnail change, and
    // DeleteSlides(false) is passed, unlike DelFileInProject, which passes true.
    PV_ASSERT(GatherState().StripFocused, kEditCommandsQVUnit, __LINE__);
    TPrjView &view = GetPrjView();
    TUndoHandler::Instance().StoreThumbnailChange(CleanedCaption(QStringLiteral("DelSlideAction")), view.Project(),
                                                  view.CurrentIndex());
    if (!DeletingFromViewer) FreeViewControllerForm();
    view.DeleteSlides(false);
    m_form.UpdateUI();
}

void TActionsDM::DelFileInProject()
{
    // No undo step is stored here. Declining the confirmation leaves everything untouched, and the
    // view controller form is freed only after the deletion.
    if (!GetPrjMsgViewer().Confirm(QStringLiteral("WARNING! This will delete all selected slides in the project and "
                                                  "also move the associated files to the recycle bin. Continue?")))
        return;
    GetPrjView().DeleteSlides(true);
    if (!DeletingFromViewer) FreeViewControllerForm();
    m_form.UpdateUI();
}

void TActionsDM::ClearSlideSettings(const char *actionName, const QStringList &names)
{
    TPrjView &view = GetPrjView();
    TPrjDataSaved &project = view.Project();
    TUndoHandler::Instance().StoreThumbnailChange(CleanedCaption(QString::fromLatin1(actionName)), project,
                                                  view.CurrentIndex());
    // Each image node, and any descendant of it, has every named setting reset to inherited; nodes
    // whose dynamic cast fails, such as sounds, are skipped.
    for (int i = 0; i < project.GetNodeCount(); ++i) {
        // Image slides and their descendants (complex, template and menu
        // slides); sounds have none of these settings.
        auto *image = dynamic_cast<TImageNodeData *>(project.GetNode(i));
        if (!image) continue;
        for (const QString &name : names) image->Properties().ValueByName(name)->ResetToInherited(false);
    }
    // The message is shown once, after all nodes were processed, even when no node was an image.
    GetPrjMsgViewer().ShowMessage(QStringLiteral("Done!"), moDSA);
}

void TActionsDM::NewFolder()
{
    QAction *explorer = Action(QStringLiteral("ViewExplorerFolderAction"));
    // When the Explorer Folder view is hidden the user must agree first. Declining returns without
    // a folder; triggering the action shows the view before the folder is made.
    if (!explorer->isChecked()) {
        if (!GetPrjMsgViewer().Confirm(
                QStringLiteral("In order to create a new folder, Pictavio must display the \"Explorer Folder\" (You "
                               "can do this manually next time in the View Menu)\n\nContinue?"),
                moDSA))
            return;
        explorer->trigger();
    }
    // The explorer action's checked state at this point is passed on; with no shell list found,
    // nothing is created.
    if (auto *shellList = m_form.findChild<TSkShellList *>()) shellList->CreateNewFolder(explorer->isChecked());
}

void TActionsDM::SelectAll()
{
    // Checked in order: a focused browser, then a focused strip, then a visible shell list. When
    // none applies the application only beeps.
    const TUiState state = GatherState();
    auto *shellList = m_form.findChild<TSkShellList *>();
    if (state.BrowserFocused) {
        // A focused browser is asserted to be on the Files or Repository tab.
        PV_ASSERT_MSG(state.FilesTabActive || state.RepositoryTabActive, QStringLiteral("234234234"), kEditCommandsQVUnit, __LINE__);
        if (TQV_BrowseViewScrollBox *list = ActiveBrowserList(m_form)) list->SelectAll();
    } else if (state.StripFocused) {
        GetPrjView().ListView()->SelectAll();
    } else if (shellList && shellList->isVisible()) {
        shellList->SelectAll();
    } else {
        QApplication::beep();
    }
}

void TActionsDM::InvertSelection()
{
    auto *shellList = m_form.findChild<TSkShellList *>();
    if (!shellList) return;
    QAbstractItemView *items = shellList->View();
    // Updates stay off while every row is toggled, so the view repaints once at the end. With rows
    // 0 and 2 of four selected, rows 1 and 3 end up selected.
    items->setUpdatesEnabled(false);
    for (int row = 0; row < shellList->RowCount(); ++row)
        items->selectionModel()->select(shellList->Model()->index(row, 0),
                                        QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    items->setUpdatesEnabled(true);
}
