/*
 * Holds the preview window's single set of commands as named QActions and routes them to the
 * viewer controller and its current page. GetViewerActions creates the set on demand under qApp.
 * The constructor makes the actions, connects each one to a member handler, installs a key filter
 * for the preview window, and hooks the bitmap viewer and the preferences form. ViewFocusedTile,
 * ViewFrame and ViewBitmap point the controller at what to show and call ShowView; UpdateActions
 * then recomputes which commands are enabled from the page and the controller. The delete commands
 * run the main window's own commands with DeletingFromViewer set, and AfterDelete then moves on to
 * the next viewable tile or closes the viewer.
 */
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/ActionRules_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FrameEditor/HeldSlides_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Viewer/GenericViewF_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerIcons_QV.h"
#include "Src/Pool/DSAMsg.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

namespace {
const char *const kViewerActionsQVUnit = "Src\\Editor\\UI\\Viewer\\ViewerActions_QV";

// The function-local static exists before first use, and the QPointer clears itself when the set
// is destroyed, so ViewerActions() then returns null instead of a dangling pointer.
QPointer<TViewerActions> &ActionsInstance()
{
    static QPointer<TViewerActions> actions;
    return actions;
}

// The preview window's key filter: a key in that window goes to its commands.
class TViewerKeys : public QObject {
public:
    // The filter is parented to the action set, so it is destroyed with it; installed on qApp, it
    // sees every application event.
    explicit TViewerKeys(TViewerActions &actions) : QObject(&actions), m_actions(actions) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses aimed at a widget inside the preview window are handled; everything
        // else passes on untouched.
        if (event->type() != QEvent::KeyPress) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        TViewControllerForm *viewer = ViewControllerForm();
        if (!w || !viewer || w->window() != viewer) return false;
        const auto *ke = static_cast<QKeyEvent *>(event);
        // Lone modifier presses are let through; a combination such as Ctrl+R arrives as its own
        // press, carrying the letter.
        if (ke->key() == Qt::Key_unknown || ke->key() == Qt::Key_Control || ke->key() == Qt::Key_Shift ||
            ke->key() == Qt::Key_Alt || ke->key() == Qt::Key_Meta)
            return false;
        // The event is swallowed whenever the key names a menu action, even a disabled one,
        // because DispatchKey returns true as soon as it finds a target.
        return m_actions.DispatchKey(QKeySequence(ke->keyCombination()), viewer->MainMenu());
    }

private:
    TViewerActions &m_actions;
};
}

// A mask of three tile kinds; FindNextOfKinds, FindPreviousOfKinds and AfterDelete treat a tile as
// viewable only when its kind's bit is set.
const uint16_t TViewerActions::ViewableKinds =
    TQV_ListViewScrollBox::KindBit(5) | TQV_ListViewScrollBox::KindBit(6) | TQV_ListViewScrollBox::KindBit(10);

TViewerActions *ViewerActions() { return ActionsInstance().data(); }

TViewerActions &GetViewerActions()
{
    // The constructor registers itself in ActionsInstance, so only the first call creates a set
    // and later calls return that same one.
    if (!ActionsInstance()) new TViewerActions(qApp);
    return *ActionsInstance();
}

TViewerActions::TViewerActions(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ViewerActions"));
    // Registered before anything else, so ViewerActions() already returns this object while the
    // rest of the constructor runs.
    ActionsInstance() = this;
    const auto K = [](const char *k) { return QKeySequence(QString::fromLatin1(k)); };
    Make("ViewPrevNodeAction", QStringLiteral("&Previous"), K("Left"), QStringLiteral("View Previous Thumbnail"));
    Make("ViewNextNodeAction", QStringLiteral("&Next"), K("Right"), QStringLiteral("View Next Thumbnail"));
    // With the keypad modifier, only the numeric keypad's plus and minus match.
    Make("ZoomInAction", QStringLiteral("Zoom &In"), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus),
         QStringLiteral("Zoom In"));
    Make("ZoomOutAction", QStringLiteral("Zoom &Out"), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus),
         QStringLiteral("Zoom Out"));
    Make("ZoomRectAction", QStringLiteral("Zoom &Rectangle"), K("Ctrl+R"), QStringLiteral("Zoom in an Rectangle"), true);
    Make("ZoomRevertToNormalAction", QStringLiteral("Zoom 1:1"), K("Ctrl+N"), QStringLiteral("Revert to normal size"));
    Make("EnhanceAction", QStringLiteral("Quality Enhancement"), {},
         QStringLiteral("Enhance zoom- and stretch quality when resizing graphics"), true);
    Make("FloatingWindowAction", QStringLiteral("Floating Window"), {}, {}, true);
    Make("EnlargeToFitAction", QStringLiteral("&Enlarge to Fit"), K("Ctrl+E"),
         QStringLiteral("Enlarge image to fit client area"), true);
    // The two trailing flags are checkable and initially checked; Shrink to Fit, Center, Close
    // When Clicked and Show Menu start checked.
    Make("ShrinkToFitAction", QStringLiteral("&Shrink to Fit"), K("Ctrl+S"), QStringLiteral("Shrink image to fit client area"),
         true, true);
    Make("CenterAction", QStringLiteral("&Center"), {}, QStringLiteral("Center the image"), true, true);
    Make("TileAction", QStringLiteral("&Tile"), {}, QStringLiteral("Tile the image"), true);
    Make("QuitOnClickAction", QStringLiteral("Close When Clicked"), {},
         QStringLiteral("If on then a mouse click on the image wil close the viewer"), true, true);
    Make("PrefsAction", QStringLiteral("&Preferences..."), {}, QStringLiteral("Set settings persistent from time to time"));
    Make("ShowMenuAction", QStringLiteral("Show Menu"), K("Ctrl+M"), QStringLiteral("Make the menu visible"), true, true);
    Make("CloseAction", QStringLiteral("Close Preview"), K("Escape"), QStringLiteral("Close the viewer"));
    Make("FullScreenAction", QStringLiteral("Full Screen"), {}, {}, true);
    Make("CloseDockedAction", QStringLiteral("Close Preview Window"), {}, QStringLiteral("Close the previewer window"));
    Make("DeleteFileAction", QStringLiteral("Delete File"), {}, {});
    Make("DeleteSlideInPrjAction", QStringLiteral("Delete slide from project"), {}, {});

    Handle("ViewPrevNodeAction", &TViewerActions::ViewPrevNode);
    Handle("ViewNextNodeAction", &TViewerActions::ViewNextNode);
    Handle("ZoomInAction", &TViewerActions::ZoomIn);
    Handle("ZoomOutAction", &TViewerActions::ZoomOut);
    Handle("ZoomRectAction", &TViewerActions::ZoomRect);
    Handle("ZoomRevertToNormalAction", &TViewerActions::ZoomRevertToNormal);
    Handle("EnhanceAction", &TViewerActions::Enhance);
    Handle("FloatingWindowAction", &TViewerActions::FloatingWindow);
    // Both fit toggles share FitChanged, which reads the two together through the controller's fit
    // mode.
    Handle("EnlargeToFitAction", &TViewerActions::FitChanged);
    Handle("ShrinkToFitAction", &TViewerActions::FitChanged);
    Handle("CenterAction", &TViewerActions::Center);
    Handle("TileAction", &TViewerActions::Tile);
    Handle("PrefsAction", &TViewerActions::Prefs);
    Handle("ShowMenuAction", &TViewerActions::ShowMenuToggled);
    Handle("CloseAction", &TViewerActions::Close);
    Handle("FullScreenAction", &TViewerActions::FullScreen);
    Handle("CloseDockedAction", &TViewerActions::CloseDocked);
    Handle("DeleteFileAction", &TViewerActions::DeleteFile);
    Handle("DeleteSlideInPrjAction", &TViewerActions::DeleteSlideInPrj);

    // Installed only once every action exists, because DispatchKey looks them up by name.
    qApp->installEventFilter(new TViewerKeys(*this));
    // The dialogs' "View" buttons show their pictures here.
    BitmapViewer::Install([this](const TBitmap32 &bitmap) { ViewBitmap(bitmap); });
    // "Update from current settings" in the preferences reads the switches.
    GetOptionsForm().ViewerSetting = [this](const QString &box) -> std::optional<bool> {
        // Returns the check state of the first action in creation order whose preferences box
        // matches, and nullopt when no action maps to that box.
        for (const QString &name : m_names)
            if (PreferenceBoxOf(name) == box) return Action(name)->isChecked();
        return std::nullopt;
    };
    // With no viewer page yet, this disables every page command from the start.
    UpdateActions();
}

TViewerActions::~TViewerActions()
{
    // The callback captures this, so it is cleared for as long as the preferences form still
    // exists.
    if (OptionsFormExists()) GetOptionsForm().ViewerSetting = nullptr;
    FreeViewControllerForm();
    // Only the registered instance clears the shared pointer and removes the bitmap viewer hook.
    if (ActionsInstance() == this) {
        ActionsInstance() = nullptr;
        BitmapViewer::Install(nullptr);
    }
}

QAction *TViewerActions::Make(const char *name, const QString &caption, const QKeySequence &key, const QString &hint,
                              bool checkable, bool checked)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Shown in the menus only: the windows' dispatchers decide.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    if (!hint.isEmpty()) {
        a->setStatusTip(hint);
        a->setToolTip(hint);
    }
    // A toggle flips itself as it runs (its handler reads the new state).
    a->setCheckable(checkable);
    a->setChecked(checked);
    a->setIcon(ViewerIcon(a->objectName()));
    // The map serves Action() by name, and m_names keeps creation order for the preferences
    // lookup.
    m_actions[a->objectName()] = a;
    m_names << a->objectName();
    return a;
}

void TViewerActions::Handle(const char *name, void (TViewerActions::*handler)())
{
    // Connected with this as context, so the connection ends when the action set is destroyed.
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, handler] {
        // A failing command is shown here: nothing unwinds through Qt.
        try {
            (this->*handler)();
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
    });
}

QAction *TViewerActions::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

bool TViewerActions::Checked(const char *name) const { return Action(QString::fromLatin1(name))->isChecked(); }

void TViewerActions::SetChecked(const char *name, bool on) { Action(QString::fromLatin1(name))->setChecked(on); }

// Maps the viewer toggles that mirror a preferences check box to that box's object name; any other
// action gets an empty name.
QString TViewerActions::PreferenceBoxOf(const QString &actionName)
{
    static const std::map<QString, QString> boxes = {
        {QStringLiteral("EnlargeToFitAction"), QStringLiteral("EnlargeToFitCheckBox")},
        {QStringLiteral("ShrinkToFitAction"), QStringLiteral("ShrinkToFitCheckBox")},
        {QStringLiteral("CenterAction"), QStringLiteral("CenterCheckBox")},
        {QStringLiteral("TileAction"), QStringLiteral("TileCheckBox")},
        {QStringLiteral("QuitOnClickAction"), QStringLiteral("QuitOnClickCheckBox")},
        {QStringLiteral("EnhanceAction"), QStringLiteral("EnhancedZoomQualityCheckBox")}};
    const auto it = boxes.find(actionName);
    return it == boxes.end() ? QString() : it->second;
}

bool TViewerActions::DispatchKey(const QKeySequence &key, const QMenuBar *menu)
{
    // The key is resolved through the viewer's own menu bar, in menu order; with no menu bar, or
    // no match, the key is left for others.
    QAction *target = menu ? TActionsDM::KeyTarget(TActionsDM::MenuOrder(menu), key) : nullptr;
    if (!target) return false;
    // The enabled states are refreshed first, so the check reflects the page as it is now; a
    // disabled target is not run but the key still counts as taken.
    UpdateActions();
    if (target->isEnabled()) target->trigger();
    return true;
}

// --- entry points ---

void TViewerActions::SetCurrentIndex(int index)
{
    // The index is stored even when it is -1 or there is no list; in that case the controller's
    // Node becomes null.
    CurrentIndex = index;
    TViewControllerForm &viewer = GetViewControllerForm();
    TQVNodeIconView *tile = index >= 0 && BrowsedList ? BrowsedList->GetTile(index) : nullptr;
    viewer.Node = tile ? tile->Node() : nullptr;
}

void TViewerActions::ViewFocusedTile(bool dockingAllowed)
{
    TViewControllerForm &viewer = GetViewControllerForm();
    viewer.ShowsBitmap = false;
    viewer.ListBound = dockingAllowed;
    BrowsedList = MainForm() ? MainForm()->GetActiveListView() : nullptr;
    SetCurrentIndex(BrowsedList ? BrowsedList->FocusedIndex : -1);
    // The second argument is true only when docking is allowed, Full Screen is unchecked and the
    // main window is not covered.
    viewer.ShowView(false, dockingAllowed && !Checked("FullScreenAction") && !viewer.MainWindowCovered());
    UpdateActions();
}

void TViewerActions::ViewFrame(TFrameNodeData *node)
{
    TViewControllerForm &viewer = GetViewControllerForm();
    viewer.ShowsBitmap = false;
    // No tile list behind it: closing it never docks it.
    viewer.ListBound = false;
    BrowsedList = nullptr;
    SetCurrentIndex(-1);
    viewer.Node = node;
    viewer.ShowView(false, !Checked("FullScreenAction") && MainForm() && !viewer.MainWindowCovered());
    UpdateActions();
}

void TViewerActions::ViewBitmap(const TBitmap32 &bitmap)
{
    TViewControllerForm &viewer = GetViewControllerForm();
    // A bitmap is always shown full screen, with no list behind it, so stepping stays disabled.
    SetChecked("FullScreenAction", true);
    viewer.ShowsBitmap = true;
    viewer.SetSourceBitmap(bitmap);
    BrowsedList = nullptr;
    SetCurrentIndex(-1);
    viewer.ShowView(false, false);
    UpdateActions();
}

bool TViewerActions::HasPage() const
{
    TViewControllerForm *viewer = ViewControllerForm();
    return viewer && viewer->Page();
}

void TViewerActions::UpdateActions()
{
    TViewControllerForm *viewer = ViewControllerForm();
    TGenericViewForm *page = viewer ? viewer->Page() : nullptr;
    // While the controller switches pages, every page command is disabled.
    const bool ready = page && !viewer->Switching;
    const auto enable = [this](const char *name, bool on) { Action(QString::fromLatin1(name))->setEnabled(on); };
    enable("ZoomInAction", ready && page->CanZoomIn());
    enable("ZoomOutAction", ready && page->CanZoomOut());
    enable("ZoomRevertToNormalAction", ready && page->CanZoomOut());
    enable("ZoomRectAction", ready && page->CanZoomRect());
    enable("FloatingWindowAction", ready);
    enable("CloseAction", ready);
    enable("FullScreenAction", ready);
    // Stepping needs an undocked viewer and a browsed list. For example, with a picture, a sound
    // and a picture at indexes 0 to 2 and CurrentIndex 0, Next finds 2 and is enabled, while
    // Previous finds -1 and is disabled.
    const bool stepping = ready && !viewer->Docked && CurrentIndex != -1 && BrowsedList;
    enable("ViewNextNodeAction", stepping && BrowsedList->FindNextOfKinds(CurrentIndex, ViewableKinds) != -1);
    enable("ViewPrevNodeAction", stepping && BrowsedList->FindPreviousOfKinds(CurrentIndex, ViewableKinds) != -1);
    const bool display = ready && page->CanChangeDisplay();
    for (const char *name : {"EnhanceAction", "EnlargeToFitAction", "ShrinkToFitAction", "CenterAction", "TileAction"})
        enable(name, display);
    // The deletes run the command set's commands: what their own rules
    // refuse is not deleted from here, nor anything while a slide editor is
    // open beneath the preview (its Run steps through the other slides,
    // whose deletion would change the project under the editor).
    const bool node = viewer && !viewer->ShowsBitmap && !HeldSlides::AnyHeld();
    const char *deleteFile = DeleteFileCommand();
    enable("DeleteFileAction", node && deleteFile && CommandEnabled(deleteFile, false));
    enable("DeleteSlideInPrjAction", node && StripIndexOfShownSlide() != -1 && CommandEnabled("DelSlideAction", false));
}

const char *TViewerActions::DeleteFileCommand()
{
    // The command follows the main window's focus: the file browser gives DelFileAction, the
    // project strip gives DelFileInProjectAction, and anything else gives null, which disables
    // Delete File.
    TMainForm *main = MainForm();
    if (!main) return nullptr;
    if (main->IsBrowserFocused()) return "DelFileAction";
    return main->IsStripFocused() ? "DelFileInProjectAction" : nullptr;
}

int TViewerActions::StripIndexOfShownSlide()
{
    TViewControllerForm *viewer = ViewControllerForm();
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    // The result is -1 for a bitmap, for no node or no project strip, or when the node is not on
    // the strip; otherwise it is the first strip tile that holds the shown node.
    if (!viewer || viewer->ShowsBitmap || !viewer->Node || !view || !view->ListView()) return -1;
    TQV_ListViewScrollBox *strip = view->ListView();
    for (int i = 0; i < strip->GetTileCount(); ++i)
        if (strip->TileNode(i) == viewer->Node) return i;
    return -1;
}

void TViewerActions::WarnSettingReverts()
{
    GetPrjMsgViewer().ShowMessage(
        QStringLiteral("You have just changed a setting for the Preview Window. Whenever you display another "
                       "thumbnail, the settings will revert to the default settings set in the Preferences window "
                       "under the Previewer tab"),
        moDSA);
}

void TViewerActions::UncheckFits()
{
    // Triggering a checked toggle unchecks it and runs FitChanged, so each fit that was on is
    // reapplied to the page and warned about in turn.
    for (const char *name : {"EnlargeToFitAction", "ShrinkToFitAction"})
        if (Checked(name)) Action(QString::fromLatin1(name))->trigger();
}

bool TViewerActions::CommandEnabled(const char *name, bool apply)
{
    TActionsDM *actions = ActionsDM();
    QAction *a = actions ? actions->Action(QString::fromLatin1(name)) : nullptr;
    if (!a) return false;
    // With apply false, the command set's computed rule wins when it names an enabled state, and
    // the action's own state is the fallback; with apply true, the command set first updates its
    // actions and their state is read.
    if (!apply) {
        // The command set's rules on the windows as they stand, without
        // touching its actions (whose update runs this one).
        const std::map<QString, TActionUpdate> rules = ComputeActionUpdates(actions->GatherState());
        const auto rule = rules.find(QString::fromLatin1(name));
        if (rule != rules.end() && rule->second.Enabled) return *rule->second.Enabled;
        return TActionsDM::IsCommandEnabled(a);
    }
    actions->UpdateActions();
    return TActionsDM::IsCommandEnabled(a);
}

bool TViewerActions::RunCommand(const char *name)
{
    // The command's own rule decides: the preview window never runs what
    // it disables.
    if (!CommandEnabled(name, true)) return false;
    // Reached only after CommandEnabled found the action, so the lookup succeeds here.
    ActionsDM()->Action(QString::fromLatin1(name))->trigger();
    return true;
}

// --- the commands ---

void TViewerActions::Step(bool forward)
{
    PV_ASSERT(CurrentIndex != -1 && BrowsedList, kViewerActionsQVUnit, 0);
    TQV_ListViewScrollBox *list = BrowsedList;
    // UpdateActions enables the step commands only when this search finds a tile, so it is
    // expected to succeed here.
    SetCurrentIndex(forward ? list->FindNextOfKinds(CurrentIndex, ViewableKinds)
                            : list->FindPreviousOfKinds(CurrentIndex, ViewableKinds));
    // Stepping always carries on full screen.
    SetChecked("FullScreenAction", true);
    GetViewControllerForm().ShowView(false, false);
    // The list's focus goes to the tile shown, not merely one further: with
    // sounds or menus skipped, one further would be a tile the viewer does
    // not show (and Delete File from the viewer would take that file).
    if (CurrentIndex >= 0 && CurrentIndex < list->GetTileCount()) list->FocusItem(CurrentIndex, true, Qt::NoModifier, false);
    UpdateActions();
}

void TViewerActions::ViewPrevNode() { Step(false); }
void TViewerActions::ViewNextNode() { Step(true); }

namespace {
// Null when there is no viewer or the viewer has no page.
TGenericViewForm *CurrentPage()
{
    TViewControllerForm *viewer = ViewControllerForm();
    return viewer ? viewer->Page() : nullptr;
}
}

void TViewerActions::ZoomIn()
{
    // Each zoom first turns the fit modes off, so a fit no longer sizes the picture after the
    // zoom.
    UncheckFits();
    if (TGenericViewForm *page = CurrentPage()) page->ZoomIn();
    UpdateActions();
}

void TViewerActions::ZoomOut()
{
    UncheckFits();
    if (TGenericViewForm *page = CurrentPage()) page->ZoomOut();
    UpdateActions();
}

void TViewerActions::ZoomRect()
{
    UncheckFits();
    // Forced on rather than left as the trigger flipped it, so a second trigger while the zoom is
    // running does not uncheck it; the page's ZoomRectDone unchecks it.
    SetChecked("ZoomRectAction", true);
    if (TGenericViewForm *page = CurrentPage()) page->StartZoomRect();
    UpdateActions();
}

void TViewerActions::ZoomRevertToNormal()
{
    UncheckFits();
    if (TGenericViewForm *page = CurrentPage()) page->ZoomNormal();
    UpdateActions();
}

void TViewerActions::Enhance()
{
    // The toggle has already flipped, so Checked reads the new state.
    if (TGenericViewForm *page = CurrentPage()) page->SetEnhance(Checked("EnhanceAction"));
    UpdateActions();
    WarnSettingReverts();
}

void TViewerActions::FloatingWindow()
{
    if (TViewControllerForm *viewer = ViewControllerForm()) viewer->SetFloating(Checked("FloatingWindowAction"));
    UpdateActions();
}

void TViewerActions::FitChanged()
{
    // The controller folds the two fit toggles into the number that the page's SetFitMode reads.
    if (TViewControllerForm *viewer = ViewControllerForm())
        if (viewer->Page()) viewer->Page()->SetFitMode(viewer->GetFitMode());
    UpdateActions();
    WarnSettingReverts();
}

void TViewerActions::Center()
{
    if (TGenericViewForm *page = CurrentPage()) page->SetCenter(Checked("CenterAction"));
    UpdateActions();
    WarnSettingReverts();
}

void TViewerActions::Tile()
{
    if (TGenericViewForm *page = CurrentPage()) page->SetTile(Checked("TileAction"));
    UpdateActions();
    WarnSettingReverts();
}

void TViewerActions::Prefs()
{
    TOptionsForm &prefs = GetOptionsForm();
    // The Previewer tab is selected first when the form has it, and then the main window's
    // Preferences command opens the form.
    if (QWidget *page = prefs.findChild<QWidget *>(QStringLiteral("PreviewerTabSheet"))) prefs.ShowPage(page);
    RunCommand("PreferencesAction");
}

void TViewerActions::ShowMenuToggled()
{
    // The toggle has flipped already: unchecked now means the menu goes.
    if (!Checked("ShowMenuAction"))
        GetPrjMsgViewer().ShowMessage(QStringLiteral("You can use the popup menu to display the menu once again"), moDSA);
    if (TViewControllerForm *viewer = ViewControllerForm()) viewer->ShowMenu();
    UpdateActions();
    WarnSettingReverts();
}

void TViewerActions::Close()
{
    // A request rather than a direct close; AfterDelete's comment notes that a request can dock
    // the view.
    if (TViewControllerForm *viewer = ViewControllerForm()) viewer->RequestClose();
}

void TViewerActions::FullScreen()
{
    // Floating is cleared with setChecked, which emits no triggered signal, so FloatingWindow does
    // not run during the switch to full screen.
    SetChecked("FloatingWindowAction", false);
    SetChecked("FullScreenAction", true);
    GetViewControllerForm().ShowView(true, false);
    UpdateActions();
}

// Runs the main window's command for the preview window, subject to that command's own rule.
void TViewerActions::CloseDocked() { RunCommand("ViewPreviewWindowAction"); }

void TViewerActions::DeleteFile()
{
    TViewControllerForm *viewer = ViewControllerForm();
    PV_ASSERT(viewer && !viewer->ShowsBitmap, kViewerActionsQVUnit, 0);
    TActionsDM *actions = ActionsDM();
    const char *command = DeleteFileCommand();
    // The windows may have changed since the command was enabled.
    if (!actions || !command || HeldSlides::AnyHeld() || !CommandEnabled(command, true)) return;
    // The page lets go of the node first: the deletion may free it.
    viewer->ReleaseCurrentPage();
    // Set for the duration of the main command only; the ScopeGuard clears it even if RunCommand
    // throws.
    actions->DeletingFromViewer = true;
    {
        const ScopeGuard clear([actions] { actions->DeletingFromViewer = false; });
        RunCommand(command);
    }
    // Runs after the flag is cleared, to pick what the viewer shows next.
    AfterDelete();
}

void TViewerActions::DeleteSlideInPrj()
{
    TViewControllerForm *viewer = ViewControllerForm();
    PV_ASSERT(viewer && !viewer->ShowsBitmap, kViewerActionsQVUnit, 0);
    TActionsDM *actions = ActionsDM();
    const int index = StripIndexOfShownSlide();
    if (!actions || index == -1 || HeldSlides::AnyHeld()) return;
    // "Delete Slide" deletes the strip's selection, from the strip: the slide
    // shown becomes the one selected slide and the strip the main window's
    // focus (the main window takes it back when it is active again).
    TQV_ListViewScrollBox *strip = MainDM()->GetPrjView()->ListView();
    // Selecting the tile and focusing the strip comes before the enabled check, because Delete
    // Slide's rule depends on that selection and focus.
    strip->FocusItem(index, true, Qt::NoModifier, false);
    strip->setFocus(Qt::OtherFocusReason);
    if (!CommandEnabled("DelSlideAction", true)) return;
    viewer->ReleaseCurrentPage();
    actions->DeletingFromViewer = true;
    {
        const ScopeGuard clear([actions] { actions->DeletingFromViewer = false; });
        RunCommand("DelSlideAction");
    }
    AfterDelete();
}

void TViewerActions::AfterDelete()
{
    PV_ASSERT(ViewControllerForm() != nullptr, kViewerActionsQVUnit, 0);
    UpdateActions();
    // For example, if the focus lands on a sound at index 3 and the next viewable tile is at 5,
    // the focus moves to 5 and 5 is shown; with nothing viewable after or before, the index stays
    // -1.
    int index = BrowsedList ? BrowsedList->FocusedIndex : -1;
    // The tile that took the focus may be a sound or a menu, which have no
    // page: the nearest slide or picture after it (else before it) is shown.
    if (index >= 0 && index < BrowsedList->GetTileCount()) {
        TQVNodeIconView *tile = BrowsedList->GetTile(index);
        const int kind = tile && tile->Node() ? tile->Node()->GetKind() : -1;
        if (kind < 0 || !(ViewableKinds & TQV_ListViewScrollBox::KindBit(kind))) {
            const int next = BrowsedList->FindNextOfKinds(index, ViewableKinds);
            index = next != -1 ? next : BrowsedList->FindPreviousOfKinds(index, ViewableKinds);
            if (index != -1) BrowsedList->FocusItem(index, true, Qt::NoModifier, false);
        }
    }
    SetCurrentIndex(index);
    if (CurrentIndex == -1) {
        // Closed outright: a close request could dock the view of what was
        // just deleted.
        GetViewControllerForm().CloseViewer();
        return;
    }
    // The next tile is shown full screen, as when stepping.
    SetChecked("FullScreenAction", true);
    GetViewControllerForm().ShowView(false, false);
    UpdateActions();
}
