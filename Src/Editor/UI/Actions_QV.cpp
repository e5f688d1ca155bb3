// The command set's state: the open project and the focused node as the
// commands see them, the enabling update, and the project-file, cache, about
// and undo commands. The action table is in ActionTable_QV.cpp, the menus and
// tool bars in ActionMenus_QV.cpp, the key dispatcher in KeyDispatch_QV.cpp,
// Run and Run Folder in RunCommands_QV.cpp, the view toggles in
// ViewToggles_QV.cpp.
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/Components/MenuNodeView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/FrameEditor/HeldSlides_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixEssentials.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <typeinfo>

// Gives the command set its view of the editor: whether a project is open, its project view and
// data, and the focused node, which is a focused browser tile's node or else the strip's current
// slide. GatherState reads the windows, the focus, the clipboard and the undo stack into a
// TUiState. UpdateActions passes that state through ComputeActionUpdates to Apply, which sets each
// action's enabling, visibility, caption and hint, then overrides commands that have no handler
// and commands gated by an availability check. The remaining handlers pass the project-file
// commands on, delete cached thumbnails, show the about dialog and undo.
bool TActionsDM::HasProject() const { return MainDM() && MainDM()->GetPrjView(); }

// Asserts that a project is open, so callers check HasProject first, as FocusedNode and
// GatherState do.
TPrjView &TActionsDM::GetPrjView() const
{
    PV_ASSERT(HasProject(), "Src\\Editor\\UI\\Actions_QV", 0);
    return *MainDM()->GetPrjView();
}

TPrjDataSaved &TActionsDM::GetProject() const { return GetPrjView().Project(); }

// A focused browser tile wins over the strip. Otherwise the strip's current index is used; an
// index outside the node list, such as -1 when no slide is current, gives null.
TQVNodeData *TActionsDM::FocusedNode() const
{
    if (TQVNodeIconView *tile = FolderCommands::FocusedBrowserTile(m_form)) return tile->Node();
    if (!HasProject()) return nullptr;
    const int index = GetPrjView().CurrentIndex();
    TPrjDataSaved &project = GetProject();
    return index >= 0 && index < project.GetNodeCount() ? project.GetNode(index) : nullptr;
}

TUiState TActionsDM::GatherState() const
{
    TUiState s;
    s.ProjectOpen = HasProject();
    // ScanDone mirrors the files scan handler's Done flag.
    s.ScanDone = m_form.Scan().Handler().Done;
    QWidget *focus = QApplication::focusWidget();
    // The preview window in front runs its commands on what the main
    // window's focus holds (the list it was opened from), also while it has
    // no page to hold the focus.
    if (TViewControllerForm *viewer = ViewControllerForm();
        viewer && (focus ? focus->window() == viewer : QApplication::activeWindow() == viewer))
        focus = m_form.focusWidget();
    // The rules identify the browser pages by tab index: 0 is the files view and 2 is the
    // repository.
    QTabWidget *tabs = m_form.BrowsersPageControl();
    QWidget *activeView = tabs->currentWidget();
    // BrowserFocused holds only when the focus lies inside the current tab's page, not merely in
    // the tab bar.
    s.BrowserFocused = focus && activeView && activeView->isAncestorOf(focus);
    s.StripFocused = s.ProjectOpen && focus && GetPrjView().ListView()->isAncestorOf(focus);
    s.FilesTabActive = tabs->currentIndex() == 0;
    s.RepositoryTabActive = tabs->currentIndex() == 2;
    if (TRepository *repository = m_form.Repository()) s.RepositoryTiles = repository->GetTileCount();
    s.FilesViewTiles = m_form.FileListBox()->count();
    TQVNodeIconView *browserTile = FolderCommands::FocusedBrowserTile(m_form);
    if (browserTile) {
        s.FocusedTile = true;
        s.TileInSubFolder = browserTile->Recursed();
        // The folder of the tile's file, always with '/' appended, so the rules can compare
        // folders by prefix.
        s.FocusedFileFolder = Paths::AbsoluteFolder(browserTile->GetFileName()) + u'/';
    }
    // The tile whose class is checked: the browser tile, else the strip's focused tile when the
    // strip holds the focus, else none.
    TQVNodeIconView *tile = browserTile ? browserTile
                            : s.StripFocused ? GetPrjView().ListView()->GetFocusedTile()
                                             : nullptr;
    // typeid checks the exact class, so a class derived from TMenuNodeIconView does not count; the
    // node checks below likewise pair exact-class tests with dynamic_cast tests that also accept
    // subclasses.
    s.TileExactlyMenuTile = tile && typeid(*tile) == typeid(TMenuNodeIconView);
    if (TQVNodeData *node = FocusedNode()) {
        // StripHasCurrent is true only when the node came from the strip rather than from a
        // browser tile.
        s.StripHasCurrent = !browserTile;
        s.FocusedTile = s.FocusedTile || s.StripFocused;
        s.NodeKind = node->GetKind();
        s.NodeExactlyImage = typeid(*node) == typeid(TImageNodeData);
        s.NodeExactlyFrame = typeid(*node) == typeid(TFrameNodeData);
        s.NodeExactlyMenu = typeid(*node) == typeid(TMenuNodeData);
        s.NodeIsMenu = dynamic_cast<TMenuNodeData *>(node) != nullptr;
        s.NodeIsSlide = dynamic_cast<TSlideNodeData *>(node) != nullptr;
        s.NodeIsFrame = dynamic_cast<TFrameNodeData *>(node) != nullptr;
        s.NodeShortCut = node->GetShortCut();
        // The extension gains a leading dot, so "jpg" becomes ".jpg"; a file without an extension
        // stays empty.
        s.NodeMediaExtension = Paths::Suffix(node->GetMediaFilePath());
        if (!s.NodeMediaExtension.isEmpty()) s.NodeMediaExtension.prepend(u'.');
        // With a browser tile focused, the strip's selection is ignored and both selection flags
        // stay at their defaults.
        const QList<int> selected = browserTile ? QList<int>() : GetPrjView().SelectedIndexes();
        s.StripSelectionTransformable = !selected.isEmpty();
        // Transformable survives only when every selected node is exactly an image slide with a
        // shortcut, or is a menu node. An index outside the list gives null, which fails both
        // tests. Held is set if any selected node is held.
        for (int i : selected) {
            TQVNodeData *n = i >= 0 && i < GetProject().GetNodeCount() ? GetProject().GetNode(i) : nullptr;
            const bool image = n && typeid(*n) == typeid(TImageNodeData) && n->GetShortCut();
            if (!image && !dynamic_cast<TMenuNodeData *>(n)) s.StripSelectionTransformable = false;
            if (HeldSlides::IsHeld(n)) s.StripSelectionHeld = true;
        }
    }
    s.IncludeSubFoldersChecked = Action(QStringLiteral("IncludeSubFoldersAction"))->isChecked();
    TViewControllerForm *viewer = ViewControllerForm();
    s.PreviewDocked = viewer && viewer->Docked;
    s.CanUndo = TUndoHandler::Instance().CanUndo();
    s.UndoCaption = TUndoHandler::Instance().GetUndoCaption();
    // The node and bitmap flags are read only when the clipboard offers data; otherwise they keep
    // TUiState's defaults.
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData()) {
        s.ClipboardHasNodes = NodeClipboard::ClipboardHasNodes();
        s.ClipboardHasBitmap = mime->hasImage();
    }
    return s;
}

// One state snapshot drives the rules, the docked preview's menus and the preview window's own
// actions, all from the same moment.
void TActionsDM::UpdateActions()
{
    const TUiState state = GatherState();
    Apply(ComputeActionUpdates(state));
    ShowPreviewMenus(state.PreviewDocked);
    if (m_viewerActions) m_viewerActions->UpdateActions();
}

namespace {
// Qt keeps no enabled state of its own for a hidden action: it is kept beside.
const char *const kCommandEnabled = "commandEnabled";

// Every enabling goes through here, so the property always records the last decision, and
// IsCommandEnabled can read it back while the action is hidden.
void SetCommandEnabled(QAction *a, bool on)
{
    a->setEnabled(on);
    a->setProperty(kCommandEnabled, on);
}
}

// A visible action answers from Qt. A hidden one answers from the property, and falls back to Qt's
// state when the property was never set.
bool TActionsDM::IsCommandEnabled(const QAction *action)
{
    if (action->isVisible()) return action->isEnabled();
    const QVariant on = action->property(kCommandEnabled);
    return on.isValid() ? on.toBool() : action->isEnabled();
}

// Three passes in order: the rules' updates, where only the fields a rule sets are applied and
// unknown names are skipped; then unhandled commands, which are forced off; then the availability
// gates, which run last so they can override both.
void TActionsDM::Apply(const std::map<QString, TActionUpdate> &updates)
{
    for (const auto &[name, u] : updates) {
        QAction *a = Action(name);
        if (!a) continue;
        if (u.Enabled) SetCommandEnabled(a, *u.Enabled);
        if (u.Visible) a->setVisible(*u.Visible);
        if (u.Caption) a->setText(*u.Caption);
        if (u.Hint) {
            a->setStatusTip(*u.Hint);
            a->setToolTip(*u.Hint);
        }
    }
    // A command whose window or work is not part of the program yet stays
    // disabled, with its hint, whatever the rules say.
    for (const auto &[name, a] : m_actions)
        if (!m_handled.contains(name)) SetCommandEnabled(a, false);
        else if (!a->property(kCommandEnabled).isValid()) a->setProperty(kCommandEnabled, a->isVisible() ? a->isEnabled() : true);
    // A command waiting for its dialog: the gate alone decides where the
    // rules say nothing, so it opens again once the dialog is there.
    for (const auto &[name, available] : m_available) {
        // A false gate disables the command even when a rule enabled it. A true gate leaves in
        // place an enabling that a rule set in the first pass.
        const auto rule = updates.find(name);
        const bool ruled = rule != updates.end() && rule->second.Enabled;
        if (!available()) SetCommandEnabled(m_actions[name], false);
        else if (!ruled) SetCommandEnabled(m_actions[name], true);
    }
}

// The project-file commands pass straight to the main data module's document handler.
void TActionsDM::PrjNew() { MainDM()->DocHandler().New(); }
void TActionsDM::PrjOpen() { MainDM()->DocHandler().Open(); }
void TActionsDM::PrjSave() { MainDM()->DocHandler().Save(); }
void TActionsDM::PrjSaveAs() { MainDM()->DocHandler().SaveAs(); }
void TActionsDM::PrjClose() { MainDM()->DocHandler().Close(); }
// Exit closes the main window and lets its close handling run.
void TActionsDM::Exit() { m_form.close(); }

// The thumbnail folder is the runtime data folder resolved against the program folder, followed by
// the thumbnails folder, then cleaned. Only regular files whose names end in ".QVT", in any case,
// are deleted. Any Remove that returns nonzero marks the run as failed, and one message reports
// it.
void TActionsDM::ClearImageCache()
{
    const QString folder = QDir::cleanPath(
        GetQxEssentials().ExpandRelativePath(Folders::ProgramDir(), GetPrjConfig().GetRuntimeDataDir()) + u'/' +
        GetPrjConfig().GetThumbnailsDir());
    bool allGone = true;
    {
        // The busy section is scoped so that it ends before the failure message appears.
        const TBusySection busy;
        std::vector<FileSystem::TFolderEntry> entries;
        FileSystem::FolderEntries(folder, entries);
        for (const FileSystem::TFolderEntry &entry : entries)
            if (entry.Regular && entry.Name.endsWith(QLatin1String(".QVT"), Qt::CaseInsensitive) &&
                FileSystem::Remove(folder + u'/' + entry.Name) != 0)
                allGone = false;
    }
    if (!allGone) GetPrjMsgViewer().ShowMessage(QStringLiteral("Unable to delete all old thumbnail images"));
}

// The form is created by class name and run modally only when it is a QDialog; the unique_ptr
// frees it when the command returns.
void TActionsDM::About()
{
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TAboutForm"));
    if (auto *dialog = qobject_cast<QDialog *>(form.get())) dialog->exec();
}

void TActionsDM::Undo()
{
    // The preview may show a node the snapshot replaces.
    FreeViewControllerForm();
    // Undo changes CanUndo and the undo caption, so the actions are updated right after it.
    TUndoHandler::Instance().Undo();
    UpdateActions();
}
