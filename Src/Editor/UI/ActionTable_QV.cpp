// The command set's table: every command with its list, caption, key, hint
// and starting state, and the handler each runs.
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/BrowserHost_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"

#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Editor/UI/TileCommands_QV.h"
#include "Src/Editor/UI/WebAddresses_QV.h"
#include "Src/Pool/quorixShellUtils.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"

#include <QApplication>

namespace {
// Points at the most recently constructed command set and is cleared only by that same instance's
// destructor.
TActionsDM *g_actions = nullptr;
}

// Returns null before the command set is constructed and after it is destroyed.
TActionsDM *ActionsDM() { return g_actions; }

// Parented to the form, so the form deletes it. The global pointer is set first so that anything
// reached during construction can already find this instance.
TActionsDM::TActionsDM(TMainForm &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("ActionsDM"));
    g_actions = this;
    // Empty key text gives an empty sequence, which Make treats as no shortcut.
    const auto K = [](const char *k) { return QKeySequence(QString::fromLatin1(k)); };

    Make("FileActionList", "PrjNewAction", "&Create New Project", {}, "Create a new slide show project");
    Make("FileActionList", "PrjNewWizAction", "Create New Project (Wizard)...", K("Ctrl+Alt+W"))->setVisible(false);
    Make("FileActionList", "PrjOpenAction", "&Open...", {}, "Open an existing slide show project");
    Make("FileActionList", "PrjSaveAction", "&Save", K("Ctrl+S"), "Save current slide show project");
    Make("FileActionList", "PrjSaveAsAction", "Save &As...", {}, "Save current slide show project under a new name");
    Make("FileActionList", "PrjCloseAction", "&Close", {}, "Close the current slide show project");
    Make("FileActionList", "ExitAction", "E&xit");

    Make("MainActionList", "IncludeSubFoldersAction", "&Include Sub Folders", K("Ctrl+I"), "Also view files in sub folders")
        ->setCheckable(true);
    // Ctrl+V is also ViewThumbnailAction's key, and Ctrl+C and Ctrl+P are likewise each given to
    // two commands. Per Make, the dispatcher decides which command a key reaches.
    Make("MainActionList", "ViewBrowserSlideShowAction", "Run Folder as a Slide Show ", K("Ctrl+V"),
         "Run the current folder's content as a slide show");
    Make("MainActionList", "ClearImageCacheAction", "Clear the Thumbnail Cache", {},
         "Get rid of old thumbnails images to perserve space");
    Make("MainActionList", "PreferencesAction", "&Preferences...", {}, "Show the saved settings dialog");
    Make("MainActionList", "WWWPictavioAction", "Pictavio Home Page");
    Make("MainActionList", "WWWquorixAction", "quorix Home Page");
    Make("MainActionList", "MailAction", QStringLiteral("Mail to quorix (%1)").arg(WebAddresses::MakerMail));
    Make("MainActionList", "StopPlayMidiAction", "&Stop Playing", K("Ctrl+P"));
    Make("MainActionList", "EditGlobalDefaultsAction", "Defaults...");
    // Starts disabled and hidden, and its availability check below always answers false.
    QAction *wipes = Make("MainActionList", "WipesAction", "Wipes...");
    wipes->setEnabled(false);
    wipes->setVisible(false);

    Make("ThumbnailActionList", "SaveThumbnailAsImageAction", "Save as Image...");
    Make("ThumbnailActionList", "TransformThumbnailToComplexAction", "Transform to Complex Slide");
    Make("ThumbnailActionList", "SaveImageAsConvertedAction", "Save as &Converted...");
    Make("ThumbnailActionList", "EditThumbnailContentsAction", "Edit Contents...", K("Ctrl+C"), "Edit the slide's contents");
    Make("ThumbnailActionList", "EditThumbnailPropertiesAction", "Settings...", K("Ctrl+E"), "Edit the slide's settings");
    Make("ThumbnailActionList", "SetWindowsWallpaperAction", "Change &Windows Wallpaper");
    Make("ThumbnailActionList", "GotoSubFolderAction", "&Goto Sub Folder", {},
         "Changes selection in tree to the location of current thumbnail");
    Make("ThumbnailActionList", "AddToRepositoryAction", "Add to Repository");
    Make("ThumbnailActionList", "ViewThumbnailAction", "&View/Play", K("Ctrl+V"), "View/Play Thumbnail");
    Make("ThumbnailActionList", "ViewFullscreenAction", "Fullscreen");
    Make("ThumbnailActionList", "AdjustAction", "Adjust Picture...");
    Make("ThumbnailActionList", "EditCaptionAction", "Edit Caption...");
    Make("ThumbnailActionList", "DelFileAction", "&Delete", {}, "Delete thumbnail and file if any.");
    Make("ThumbnailActionList", "DelSlideAction", "Delete Slide", K("Del"));
    Make("ThumbnailActionList", "DelFileInProjectAction", "&Delete File");
    Make("ThumbnailActionList", "CropAction", "Crop Picture...");
    Make("ThumbnailActionList", "ExifAction", "IPTC/EXIF File Information...");

    Make("ProjectActionList", "EditPrjSettingsAction", "Edit Settings...", {}, "Edit the slide show projects settings");
    Make("ProjectActionList", "AddAllThumbsAction", "Add All Thumbnails", K("Ctrl+Alt+A"));
    Make("ProjectActionList", "InsertThumbnailsAction", "&Insert Selected Thumbnails", {},
         "Insert in slide show behind current selected position");
    Make("ProjectActionList", "AddThumbnailsAction", "&Add Selected Thumbnails", K("Ins"), "Add at end of slide show");
    Make("ProjectActionList", "EditStylesAction", "EditStylesAction");
    Make("ProjectActionList", "InsertMenuAction", "Insert Index Slide");
    Make("ProjectActionList", "InsertComplexAction", "Insert Complex Slide");
    QAction *insertTemplate = Make("ProjectActionList", "InsertTemplateAction", "Insert Template Slide");
    insertTemplate->setVisible(false);
    insertTemplate->setEnabled(false);
    Make("ProjectActionList", "InsertTestImageAction", "Insert Test Image")->setVisible(false);
    QAction *wizard = Make("ProjectActionList", "OutputPrjQizAction", "Output Wizard...", {},
                           "This Wizard will help output your project");
    wizard->setEnabled(false);
    wizard->setVisible(false);
    Make("ProjectActionList", "RunPrjAction", "&Run", K("Ctrl+R"), "Run slide show project");
    Make("ProjectActionList", "OutputPrjAction", "&Output...", K("Ctrl+O"), "Output stand-alone slide show / files");
    Make("ProjectActionList", "InheritTransitionsAction", "Clear Transition Settings for all image slides");
    Make("ProjectActionList", "InheritTimeOutAction", "Clear Auto Advance settings for all slides");

    // "checked" is only the starting check state of each view toggle.
    const struct {
        const char *name, *caption, *key, *hint;
        bool checked;
    } toggles[] = {{"ViewToolbarAction", "Tool Bar", "", "Toggle tool bar visiblity", true},
                   {"ViewFolderTreeAction", "Folder Tree", "Shift+F1", "Toggle folder tree visiblity", true},
                   {"ViewStatusbarAction", "Status Bar", "", "Toggle status bar visiblity", true},
                   {"ViewPathPanelAction", "Path Panel", "", "Toggle path panel visiblity", false},
                   {"ViewExplorerFolderAction", "Explorer Folder", "Shift+F2", "Toggle exlorer folder visiblity", false},
                   {"ViewProjectWindowAction", "Project", "Shift+F3", "Toggle project window visiblity", true},
                   {"ViewPreviewWindowAction", "Preview", "Shift+F4", "Toggle preview window visiblity", false},
                   {"ViewBrowserAction", "Browser", "", "", true}};
    // Each toggle is made checkable with its starting state. An empty key or hint, as
    // ViewBrowserAction has, leaves it without a shortcut or tips.
    for (const auto &t : toggles) {
        QAction *a = Make("ViewActionList", t.name, QString::fromLatin1(t.caption), K(t.key), QString::fromLatin1(t.hint));
        a->setCheckable(true);
        a->setChecked(t.checked);
    }
    Make("ViewActionList", "RefreshAction", "&Refresh", K("F5"));

    Make("ToolkitActionList", "AboutAction", "About...", {}, "Show program information");
    Make("ToolkitActionList", "HelpContentsAction", "Contents", {}, "Display the help contents screen");
    Make("ToolkitActionList", "NewFolderAction", "Create New &Folder", {}, "Creates a new folder");
    Make("ToolkitActionList", "TransitionSelectAction", "Preview Transitions...");

    Make("EditActionList", "UndoAction", "UNDO", K("Ctrl+Z"));
    Make("EditActionList", "CutAction", "Cut", K("Ctrl+X"));
    Make("EditActionList", "CopyAction", "Copy", K("Ctrl+C"));
    Make("EditActionList", "PasteAction", "Paste", K("Ctrl+P"));
    QAction *pasteShortcut = Make("EditActionList", "PasteShortcutAction", "Paste Shortcut");
    pasteShortcut->setEnabled(false);
    pasteShortcut->setVisible(false);
    Make("EditActionList", "SelectAllAction", "Select &All", K("Ctrl+A"));
    QAction *invert = Make("EditActionList", "InvertAction", "&Invert Selection");
    invert->setEnabled(false);
    invert->setVisible(false);

    // The ordering commands get no handler in this table.
    Make("OrderingActionList", "OrderByNoneAction", "None");
    Make("OrderingActionList", "OrderByNameAction", "Name");
    Make("OrderingActionList", "OrderByFileTypeAction", "Extension");
    Make("OrderingActionList", "OrderBySizeAction", "Size");

    // Handle looks each name up among the actions made above, so every Make must come before its
    // Handle. Each name may be handled only once.
    Handle("PrjNewAction", &TActionsDM::PrjNew);
    Handle("PrjOpenAction", &TActionsDM::PrjOpen);
    Handle("PrjSaveAction", &TActionsDM::PrjSave);
    Handle("PrjSaveAsAction", &TActionsDM::PrjSaveAs);
    Handle("PrjCloseAction", &TActionsDM::PrjClose);
    Handle("ExitAction", &TActionsDM::Exit);
    Handle("RunPrjAction", &TActionsDM::RunPrj);
    Handle("ViewBrowserSlideShowAction", &TActionsDM::RunFolder);
    Handle("ClearImageCacheAction", &TActionsDM::ClearImageCache);
    Handle("AboutAction", &TActionsDM::About);
    Handle("UndoAction", &TActionsDM::Undo);
    Handle("ViewToolbarAction", &TActionsDM::ViewToolbar);
    Handle("ViewStatusbarAction", &TActionsDM::ViewStatusbar);
    Handle("ViewPathPanelAction", &TActionsDM::ViewPathPanel);
    Handle("ViewProjectWindowAction", &TActionsDM::ViewProjectWindow);
    Handle("ViewPreviewWindowAction", &TActionsDM::ViewPreviewWindow);
    Handle("ViewFolderTreeAction", &TActionsDM::ViewFolderTree);
    Handle("ViewExplorerFolderAction", &TActionsDM::ViewExplorerFolder);
    Handle("ViewBrowserAction", &TActionsDM::ViewBrowser);
    Handle("IncludeSubFoldersAction", &TActionsDM::IncludeSubFolders);
    // Commands implemented outside this class are reached through lambdas that pass the form.
    Handle("RefreshAction", [this] { FolderCommands::Refresh(m_form); });
    Handle("GotoSubFolderAction", [this] { FolderCommands::GotoSubFolder(m_form); });
    Handle("SaveThumbnailAsImageAction", &TActionsDM::SaveThumbnailAsImage);
    Handle("SaveImageAsConvertedAction", &TActionsDM::SaveImageAsConverted);
    Handle("TransformThumbnailToComplexAction", &TActionsDM::TransformThumbnailToComplex);
    Handle("CropAction", &TActionsDM::CropPicture);
    Handle("EditThumbnailContentsAction", [this] { TileCommands::EditContents(m_form); });
    Handle("AddToRepositoryAction", [this] { TileCommands::AddToRepository(m_form); });
    Handle("CopyAction", &TActionsDM::CopyNodes);
    Handle("CutAction", &TActionsDM::CutNodes);
    Handle("PasteAction", &TActionsDM::Paste);
    Handle("AddThumbnailsAction", &TActionsDM::AddThumbnails);
    Handle("InsertThumbnailsAction", &TActionsDM::InsertThumbnails);
    Handle("AddAllThumbsAction", &TActionsDM::AddAllThumbs);
    Handle("InsertMenuAction", [this] { InsertNodeOfKind(4); });
    Handle("InsertComplexAction", [this] { InsertNodeOfKind(10); });
    Handle("InsertTemplateAction", [this] { InsertNodeOfKind(5); });
    Handle("InsertTestImageAction", [this] { InsertNodeOfKind(6); });
    Handle("DelFileAction", &TActionsDM::DelFile);
    Handle("DelSlideAction", &TActionsDM::DelSlide);
    Handle("DelFileInProjectAction", &TActionsDM::DelFileInProject);
    // Each clear command passes its own name and the settings it resets on the slides.
    Handle("InheritTransitionsAction",
           [this] { ClearSlideSettings("InheritTransitionsAction", {"WipeGroupIdx", "WipeIdx"}); });
    Handle("InheritTimeOutAction", [this] {
        ClearSlideSettings("InheritTimeOutAction", {"TimeOutSecs", "WaitForNarration", "UseTimeOut"});
    });
    Handle("NewFolderAction", &TActionsDM::NewFolder);
    Handle("SelectAllAction", &TActionsDM::SelectAll);
    Handle("InvertAction", &TActionsDM::InvertSelection);
    // The picture tools wait, disabled, for their dialogs; EXIF refuses
    // other formats without one.
    Handle("SetWindowsWallpaperAction", [this] { ShowFormByName("SetWindowsWallpaperAction", QStringLiteral("TWallPaperForm")); },
           [] { return FormFactory().IsRegistered(QStringLiteral("TWallPaperForm")); });
    Handle("AdjustAction", [this] { ShowFormByName("AdjustAction", QStringLiteral("TAdjustForm")); },
           [] { return FormFactory().IsRegistered(QStringLiteral("TAdjustForm")); });
    Handle("ExifAction", [this] { Exif(); }, [this] { return ExifAvailable(); });
    Handle("HelpContentsAction", &TActionsDM::HelpContents);
    Handle("WWWPictavioAction", [] { OpenUrlInBrowser(WebAddresses::ProductHomePage); });
    Handle("WWWquorixAction", [] { OpenUrlInBrowser(WebAddresses::MakerHomePage); });
    Handle("MailAction", &TActionsDM::MailToMaker);
    Handle("StopPlayMidiAction", [] { MainDM()->StopMedia(); });
    Handle("ViewThumbnailAction", &TActionsDM::ViewThumbnail);
    Handle("ViewFullscreenAction", &TActionsDM::ViewFullscreen);
    // m_settings must exist before the lambdas below capture a reference to it. It is owned by
    // this object, so it lives as long as the connections that use it.
    m_settings = std::make_unique<TSettingsCommands>(*this, form);
    TSettingsCommands &settings = *m_settings;
    Handle("EditPrjSettingsAction", [&settings] { settings.EditPrjSettings(); },
           [&settings] { return settings.CanEditPrjSettings(); });
    Handle("EditThumbnailPropertiesAction", [&settings] { settings.EditThumbnailProperties(); },
           [&settings] { return settings.CanEditNodeSettings(); });
    Handle("EditGlobalDefaultsAction", [&settings] { settings.EditGlobalDefaults(); },
           [&settings] { return settings.CanEditGlobalDefaults(); });
    Handle("OutputPrjAction", [&settings] { settings.OutputPrj(); }, [&settings] { return settings.CanOutput(); });
    Handle("PreferencesAction", [&settings] { settings.Preferences(); });
    Handle("PrjNewWizAction", [] { FormFactory().ShowModal(QStringLiteral("TNewPrjWizForm")); });
    // The preview dialog is built on the stack for each run, shown modally, and destroyed when
    // exec returns.
    Handle("TransitionSelectAction", [this] {
        TTransitionsPreviewForm preview;
        preview.setWindowTitle(CleanedCaption(QStringLiteral("TransitionSelectAction")));
        preview.SetMode(TTransitionsPreviewForm::pmStandalone);
        preview.exec();
    });
    // The wipe-group editor has its window but no behaviour: its command
    // stays disabled (and hidden).
    Handle("WipesAction", [] { FormFactory().ShowModal(QStringLiteral("TWipesForm")); }, [] { return false; });

    // The preview window's commands join the Thumbnail menu and the tool bar.
    m_viewerActions = new TViewerActions(this);
    BuildMenus();
    // The form's callbacks go through trigger, so they pass through the same wrapper as a menu
    // click: drag-result reset, exception display and UI update.
    form.OnCreateNewProject = [this] { Action(QStringLiteral("PrjNewAction"))->trigger(); };
    form.OnRefresh = [this] { Action(QStringLiteral("RefreshAction"))->trigger(); };
    // Filters events for the whole application, and, as Handle notes, a key's command can run from
    // this filter.
    qApp->installEventFilter(this);
}

TActionsDM::~TActionsDM()
{
    // The callbacks capture this, so they are cleared before it goes and the form cannot call into
    // a destroyed object.
    m_form.OnCreateNewProject = nullptr;
    m_form.OnRefresh = nullptr;
    if (g_actions == this) g_actions = nullptr;
}

// Each action is owned by the form and filed by object name in m_actions, and its name is appended
// to its list in creation order. A second Make with the same name replaces the map entry.
QAction *TActionsDM::Make(const char *list, const char *name, const QString &caption, const QKeySequence &key,
                          const QString &hint)
{
    auto *a = new QAction(caption, &m_form);
    a->setObjectName(QString::fromLatin1(name));
    // An empty sequence means no shortcut and no context change.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Shown in the menus only; the dispatcher decides which command a key reaches.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    if (!hint.isEmpty()) {
        a->setStatusTip(hint);
        a->setToolTip(hint);
    }
    // The list's name goes with the action, so that a whole list can be switched at once.
    a->setProperty("actionList", QString::fromLatin1(list));
    m_actions[a->objectName()] = a;
    m_lists[QString::fromLatin1(list)] << a->objectName();
    return a;
}

// Wraps a member function into a lambda bound to this and uses the general overload.
void TActionsDM::Handle(const char *name, void (TActionsDM::*handler)())
{
    Handle(name, [this, handler] { (this->*handler)(); });
}

// Connects one handler per action and stores the optional availability check only when one is
// given. The name must already have been made.
void TActionsDM::Handle(const char *name, std::function<void()> handler, std::function<bool()> available)
{
    QAction *a = Action(QString::fromLatin1(name));
    // A second handler would run the command twice.
    PV_ASSERT_MSG(!m_handled.contains(a->objectName()), QStringLiteral("Two handlers for %1").arg(a->objectName()),
                  "Src\\Editor\\UI\\Actions_QV", __LINE__);
    m_handled << a->objectName();
    if (available) m_available[a->objectName()] = std::move(available);
    // The handler is moved into the slot, and with this as the context object Qt drops the
    // connection when this object is destroyed.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] {
        // A failing command is shown here: an exception must not unwind
        // through Qt's event handling (a key's command runs from an event
        // filter), which leaves Qt's own guards behind.
        try {
            // Any pending drag result is forgotten before each command runs.
            m_form.BrowserHost().ForgetDragResult();
            handler();
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
        // Runs after every command, including one that threw, so the enabled and visible states
        // are always recomputed.
        m_form.UpdateUI();
    });
}

// Returns null for a name that was never made.
QAction *TActionsDM::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// Strips the caption markup from the named action's text. The name must refer to an existing
// action.
QString TActionsDM::CleanedCaption(const QString &name) const
{
    return TqxUtils::CleanCaption(Action(name)->text());
}

// Returns a copy of the list's action names in creation order, or an empty list for an unknown
// list name.
QStringList TActionsDM::ListNames(const QString &listName) const
{
    const auto it = m_lists.find(listName);
    return it == m_lists.end() ? QStringList() : it->second;
}
