#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixUtils.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/Folders.h"
#include "platform/ui/Screen.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <algorithm>
#include <typeinfo>

namespace {

TActionsDM *g_actions = nullptr;

// The replayer's switch that skips its splash and closing screens.
const QString kReplayerSwitch = QStringLiteral("55061ScKyibgi");

// A command's icon from the style's, with a disabled look of its own: the
// style greys a picture by its lightness, which leaves the theme's dark line
// icons nearly black, so that a disabled tool button looked enabled. The
// disabled picture is grey and faint whatever the original's colours.
QIcon ToolIcon(const QIcon &source)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32}) {
        const QPixmap normal = source.pixmap(size);
        if (normal.isNull()) continue;
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                const int grey = qGray(row[x]);
                row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 35 / 100);
            }
        }
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return icon;
}


}

TActionsDM *ActionsDM() { return g_actions; }

TActionsDM::TActionsDM(TMainForm &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("ActionsDM"));
    g_actions = this;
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
    Make("MainActionList", "ViewBrowserSlideShowAction", "Run Folder as a Slide Show ", K("Ctrl+V"),
         "Run the current folder's content as a slide show");
    Make("MainActionList", "ClearImageCacheAction", "Clear the Thumbnail Cache", {},
         "Get rid of old thumbnails images to perserve space");
    Make("MainActionList", "PreferencesAction", "&Preferences...", {}, "Show the saved settings dialog");
    Make("MainActionList", "WWWPictavioAction", "Pictavio Home Page");
    Make("MainActionList", "WWWquorixAction", "quorix Home Page");
    Make("MainActionList", "MailAction", "Mail to quorix (mail@quorix.invalid)");
    Make("MainActionList", "StopPlayMidiAction", "&Stop Playing", K("Ctrl+P"));
    Make("MainActionList", "EditGlobalDefaultsAction", "Defaults...");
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

    Make("ViewerActionList", "ViewPrevNodeAction", "ViewPrevNodeAction");
    Make("ViewerActionList", "ViewNextNodeAction", "ViewNextNodeAction");
    Make("ViewerActionList", "ZoomRevertToNormalAction", "Show 1:1", {}, "Revert to normal size");
    Make("OrderingActionList", "OrderByNoneAction", "None");
    Make("OrderingActionList", "OrderByNameAction", "Name");
    Make("OrderingActionList", "OrderByFileTypeAction", "Extension");
    Make("OrderingActionList", "OrderBySizeAction", "Size");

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
    Handle("SaveThumbnailAsImageAction", &TActionsDM::SaveThumbnailAsImage);
    Handle("SaveImageAsConvertedAction", &TActionsDM::SaveImageAsConverted);
    Handle("TransformThumbnailToComplexAction", &TActionsDM::TransformThumbnailToComplex);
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

    BuildMenus();
    form.OnCreateNewProject = [this] { Action(QStringLiteral("PrjNewAction"))->trigger(); };
    form.OnRefresh = [this] { Action(QStringLiteral("RefreshAction"))->trigger(); };
    qApp->installEventFilter(this);
}

TActionsDM::~TActionsDM()
{
    m_form.OnCreateNewProject = nullptr;
    m_form.OnRefresh = nullptr;
    if (g_actions == this) g_actions = nullptr;
}

QAction *TActionsDM::Make(const char *list, const char *name, const QString &caption, const QKeySequence &key,
                          const QString &hint)
{
    auto *a = new QAction(caption, &m_form);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Shown in the menus only; the dispatcher decides which command a key reaches.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    if (!hint.isEmpty()) {
        a->setStatusTip(hint);
        a->setToolTip(hint);
    }
    m_actions[a->objectName()] = a;
    m_lists[QString::fromLatin1(list)] << a->objectName();
    return a;
}

void TActionsDM::Handle(const char *name, void (TActionsDM::*handler)())
{
    Handle(name, [this, handler] { (this->*handler)(); });
}

void TActionsDM::Handle(const char *name, std::function<void()> handler, std::function<bool()> available)
{
    QAction *a = Action(QString::fromLatin1(name));
    m_handled << a->objectName();
    if (available) m_available[a->objectName()] = std::move(available);
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] {
        handler();
        m_form.UpdateUI();
    });
}

QAction *TActionsDM::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QString TActionsDM::CleanedCaption(const QString &name) const
{
    return TqxUtils::CleanCaption(Action(name)->text());
}

QStringList TActionsDM::ListNames(const QString &listName) const
{
    const auto it = m_lists.find(listName);
    return it == m_lists.end() ? QStringList() : it->second;
}

void TActionsDM::BuildMenus()
{
    auto fill = [this](const QString &menuName, const QStringList &items, QAction *before = nullptr) {
        QMenu *menu = m_form.Menu(menuName);
        for (const QString &item : items) {
            if (item == QLatin1String("-")) {
                QAction *sep = new QAction(menu);
                sep->setSeparator(true);
                menu->insertAction(before, sep);
            } else if (item.startsWith(u'=')) {
                QAction *sep = new QAction(menu);
                sep->setSeparator(true);
                sep->setObjectName(item.mid(1));
                menu->insertAction(before, sep);
            } else {
                menu->insertAction(before, Action(item));
            }
        }
    };
    fill("FileMenu", {"PrjNewAction", "PrjNewWizAction", "PrjOpenAction", "PrjSaveAction", "PrjSaveAsAction",
                      "PrjCloseAction", "=N2", "ExitAction"});
    fill("EditMenu", {"UndoAction", "-", "CutAction", "CopyAction", "PasteAction", "PasteShortcutAction", "-",
                      "SelectAllAction", "InvertAction"});
    QMenu *view = m_form.Menu("ViewMenu");
    QAction *ordering = view->actions().value(0);
    fill("ViewMenu", {"ViewToolbarAction", "ViewStatusbarAction", "ViewFolderTreeAction", "ViewExplorerFolderAction",
                      "ViewPathPanelAction", "ViewBrowserAction", "ViewProjectWindowAction", "ViewPreviewWindowAction",
                      "-", "IncludeSubFoldersAction"},
         ordering);
    fill("ViewMenu", {"-", "RefreshAction"});
    fill("SelectedThumbnailsMenuItem",
         {"ViewThumbnailAction", "ViewFullscreenAction", "EditThumbnailContentsAction", "EditThumbnailPropertiesAction",
          "EditCaptionAction", "-", "SaveThumbnailAsImageAction", "SaveImageAsConvertedAction",
          "TransformThumbnailToComplexAction", "-", "AdjustAction", "CropAction", "ExifAction",
          "SetWindowsWallpaperAction", "-", "GotoSubFolderAction", "AddToRepositoryAction", "-", "DelFileAction",
          "DelSlideAction", "DelFileInProjectAction"});
    fill("PrjMenu", {"AddThumbnailsAction", "InsertThumbnailsAction", "AddAllThumbsAction", "-", "InsertMenuAction",
                     "InsertComplexAction", "InsertTemplateAction", "InsertTestImageAction", "-",
                     "EditPrjSettingsAction", "EditStylesAction", "InheritTransitionsAction", "InheritTimeOutAction",
                     "-", "RunPrjAction", "OutputPrjAction", "OutputPrjQizAction"});
    fill("ToolsMenu", {"ViewBrowserSlideShowAction", "StopPlayMidiAction", "-", "PreferencesAction",
                       "EditGlobalDefaultsAction", "WipesAction", "TransitionSelectAction", "-",
                       "ClearImageCacheAction", "NewFolderAction"});
    fill("HelpMenu", {"HelpContentsAction", "-", "WWWPictavioAction", "WWWquorixAction", "MailAction", "-",
                      "AboutAction"});

    QStyle *st = m_form.style();
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } icons[] = {{"PrjNewAction", QStyle::SP_FileIcon},
                 {"PrjOpenAction", QStyle::SP_DialogOpenButton},
                 {"PrjSaveAction", QStyle::SP_DialogSaveButton},
                 {"IncludeSubFoldersAction", QStyle::SP_DirLinkIcon},
                 {"ViewBrowserSlideShowAction", QStyle::SP_MediaSeekForward},
                 {"EditPrjSettingsAction", QStyle::SP_FileDialogDetailedView},
                 {"RunPrjAction", QStyle::SP_MediaPlay},
                 {"OutputPrjAction", QStyle::SP_DriveCDIcon},
                 {"ViewThumbnailAction", QStyle::SP_FileDialogContentsView},
                 {"EditThumbnailContentsAction", QStyle::SP_FileDialogInfoView},
                 {"EditThumbnailPropertiesAction", QStyle::SP_FileDialogListView},
                 {"UndoAction", QStyle::SP_ArrowBack}};
    for (const auto &i : icons) Action(QString::fromLatin1(i.name))->setIcon(ToolIcon(st->standardIcon(i.icon)));
    // Each button is named after its command ("RunPrjToolButton"), so that
    // tests find it.
    const auto place = [this](QToolBar *bar, const char *name) {
        QAction *a = Action(QString::fromLatin1(name));
        bar->addAction(a);
        QString buttonName = a->objectName();
        buttonName.chop(int(qstrlen("Action")));
        bar->widgetForAction(a)->setObjectName(buttonName + QStringLiteral("ToolButton"));
    };
    for (const char *name : {"PrjNewAction", "PrjOpenAction", "PrjSaveAction", "-", "IncludeSubFoldersAction", "-",
                             "ViewBrowserSlideShowAction", "EditPrjSettingsAction", "RunPrjAction", "OutputPrjAction"}) {
        if (name[0] == '-') m_form.ToolBar1()->addSeparator();
        else place(m_form.ToolBar1(), name);
    }
    for (const char *name : {"ViewThumbnailAction", "EditThumbnailContentsAction", "EditThumbnailPropertiesAction"})
        place(m_form.ToolBar3(), name);
}

QList<QAction *> TActionsDM::MenuOrder(const QMenuBar *bar)
{
    QList<QAction *> order;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->isSeparator()) continue;
            if (QMenu *sub = a->menu()) walk(sub->actions());
            else order << a;
        }
    };
    walk(bar->actions());
    return order;
}

QAction *TActionsDM::KeyTarget(const QList<QAction *> &menuOrder, const QKeySequence &key)
{
    if (key.isEmpty()) return nullptr;
    for (QAction *a : menuOrder)
        if (a->shortcut() == key) return a;
    return nullptr;
}

bool TActionsDM::DispatchKey(const QKeySequence &key)
{
    QAction *target = KeyTarget(MenuOrder(m_form.menuBar()), key);
    if (!target) return false;
    UpdateActions();
    if (target->isEnabled()) target->trigger();
    return true;
}

bool TActionsDM::IsEditableText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(control)) return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(control)) return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control)) return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) return combo->isEditable();
    return false;
}

bool TActionsDM::IsTextEditingKey(const QKeyEvent &key)
{
    const int k = key.key();
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier) return k < Qt::Key_F1 || k > Qt::Key_F35;
    if (mods != Qt::ControlModifier) return false;
    static const int controlKeys[] = {Qt::Key_A,    Qt::Key_C,    Qt::Key_V,      Qt::Key_X,         Qt::Key_Z,
                                      Qt::Key_Y,    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Left,
                                      Qt::Key_Right, Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,      Qt::Key_End};
    return std::find(std::begin(controlKeys), std::end(controlKeys), k) != std::end(controlKeys);
}

bool TActionsDM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != &m_form) return false;
    const auto *ke = static_cast<QKeyEvent *>(event);
    if (ke->key() == Qt::Key_unknown || ke->key() == Qt::Key_Control || ke->key() == Qt::Key_Shift ||
        ke->key() == Qt::Key_Alt || ke->key() == Qt::Key_Meta)
        return false;
    // Typing in a text field stays there: Del deletes a character, not the
    // slide, and Ctrl+A selects the text.
    if (IsEditableText(w) && IsTextEditingKey(*ke)) return false;
    return DispatchKey(QKeySequence(ke->keyCombination()));
}

bool TActionsDM::HasProject() const { return MainDM() && MainDM()->GetPrjView(); }

TPrjView &TActionsDM::GetPrjView() const
{
    PV_ASSERT(HasProject(), "Src\\Editor\\UI\\Actions_QV", 0);
    return *MainDM()->GetPrjView();
}

TPrjDataSaved &TActionsDM::GetProject() const { return GetPrjView().Project(); }

TQVNodeData *TActionsDM::FocusedNode() const
{
    if (!HasProject()) return nullptr;
    const int index = GetPrjView().CurrentIndex();
    TPrjDataSaved &project = GetProject();
    return index >= 0 && index < project.GetNodeCount() ? project.GetNode(index) : nullptr;
}

TUiState TActionsDM::GatherState() const
{
    TUiState s;
    s.ProjectOpen = HasProject();
    s.ScanDone = !(MainDM() && MainDM()->Scanning);
    QWidget *focus = QApplication::focusWidget();
    QTabWidget *tabs = m_form.BrowsersPageControl();
    QWidget *activeView = tabs->currentWidget();
    s.BrowserFocused = focus && activeView && activeView->isAncestorOf(focus);
    s.StripFocused = s.ProjectOpen && focus && GetPrjView().ListView()->isAncestorOf(focus);
    s.FilesTabActive = tabs->currentIndex() == 0;
    s.RepositoryTabActive = tabs->currentIndex() == 2;
    s.FilesViewTiles = m_form.FileListBox()->count();
    if (TQVNodeData *node = FocusedNode()) {
        s.StripHasCurrent = true;
        s.FocusedTile = s.StripFocused;
        s.NodeKind = node->GetKind();
        s.NodeExactlyImage = typeid(*node) == typeid(TImageNodeData);
        s.NodeExactlyFrame = typeid(*node) == typeid(TFrameNodeData);
        s.NodeExactlyMenu = typeid(*node) == typeid(TMenuNodeData);
        s.NodeIsMenu = dynamic_cast<TMenuNodeData *>(node) != nullptr;
        s.NodeIsSlide = dynamic_cast<TSlideNodeData *>(node) != nullptr;
        s.NodeIsFrame = dynamic_cast<TFrameNodeData *>(node) != nullptr;
        s.NodeShortCut = node->GetShortCut();
        s.NodeMediaExtension = QFileInfo(node->GetMediaFilePath()).suffix();
        if (!s.NodeMediaExtension.isEmpty()) s.NodeMediaExtension.prepend(u'.');
        const QList<int> selected = GetPrjView().SelectedIndexes();
        s.StripSelectionTransformable = !selected.isEmpty();
        for (int i : selected) {
            TQVNodeData *n = i >= 0 && i < GetProject().GetNodeCount() ? GetProject().GetNode(i) : nullptr;
            const bool image = n && typeid(*n) == typeid(TImageNodeData) && n->GetShortCut();
            if (!image && !dynamic_cast<TMenuNodeData *>(n)) s.StripSelectionTransformable = false;
        }
    }
    s.IncludeSubFoldersChecked = Action(QStringLiteral("IncludeSubFoldersAction"))->isChecked();
    s.CanUndo = TUndoHandler::Instance().CanUndo();
    s.UndoCaption = TUndoHandler::Instance().GetUndoCaption();
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData()) {
        s.ClipboardHasNodes = !NodesClipboardFormat.isEmpty() && mime->hasFormat(NodesClipboardFormat);
        s.ClipboardHasBitmap = mime->hasImage();
    }
    return s;
}

void TActionsDM::UpdateActions() { Apply(ComputeActionUpdates(GatherState())); }

void TActionsDM::Apply(const std::map<QString, TActionUpdate> &updates)
{
    for (const auto &[name, u] : updates) {
        QAction *a = Action(name);
        if (!a) continue;
        if (u.Enabled) a->setEnabled(*u.Enabled);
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
        if (!m_handled.contains(name)) a->setEnabled(false);
    // A command waiting for its dialog: the gate alone decides where the
    // rules say nothing, so it opens again once the dialog is there.
    for (const auto &[name, available] : m_available) {
        const auto rule = updates.find(name);
        const bool ruled = rule != updates.end() && rule->second.Enabled;
        if (!available()) m_actions[name]->setEnabled(false);
        else if (!ruled) m_actions[name]->setEnabled(true);
    }
}

void TActionsDM::PrjNew() { MainDM()->DocHandler().New(); }
void TActionsDM::PrjOpen() { MainDM()->DocHandler().Open(); }
void TActionsDM::PrjSave() { MainDM()->DocHandler().Save(); }
void TActionsDM::PrjSaveAs() { MainDM()->DocHandler().SaveAs(); }
void TActionsDM::PrjClose() { MainDM()->DocHandler().Close(); }
void TActionsDM::Exit() { m_form.close(); }

QString TActionsDM::PreviewFolder()
{
    const QString folder = Folders::TempDir() + QStringLiteral("/ZezUda34");
    QDir().mkpath(folder);
    return folder;
}

std::pair<int, int> TActionsDM::RunRange(const QList<int> &selected)
{
    QList<int> sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() < 2) return {-1, -1};
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (sorted[i] != sorted[i - 1] + 1) return {-1, -1};
    return {sorted.first(), sorted.last()};
}

bool TActionsDM::StartReplayer(const QString &projectFile)
{
    TExecFile &launcher = MainDM()->ReplayerLauncher();
    launcher.CommandLine = TMainDM::ReplayerPath();
    launcher.Parameters = {projectFile, kReplayerSwitch};
    return launcher.Execute();
}

void TActionsDM::PlayInReplayer(TPrjDataSaved &show, const QString &actionName, int fileFormat, bool noText,
                                std::pair<int, int> range)
{
    const QString folder = PreviewFolder();
    bool written = false;
    {
        const TBusySection busy;
        TqxBasicProgress progress;
        progress.SeperateSubJobUnits = true;
        const std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opPreview);
        visitor->Progress = &progress;
        visitor->MainJobName = QStringLiteral("Preparing \"%1\"").arg(CleanedCaption(actionName));
        TOutputSetup setup;
        setup.SourceProject = &show;
        setup.Purpose = opPreview;
        setup.Destination = folder;
        setup.FileFormat = fileFormat;
        setup.ColorDepth = 2;
        setup.PaletteMode = 3;
        setup.JpegQuality = 70;
        setup.NoTextInImageSlides = noText;
        setup.MinDigits = 3;
        visitor->Setup(setup);
        visitor->RangeFirst = range.first;
        visitor->RangeLast = range.second;
        // The visitor publishes a copy: the user's project and its file
        // stay as they are.
        written = visitor->Run(range.first >= 0);
    }
    if (written) StartReplayer(folder + u'/' + OutputFolder::ShowFile);
}

void TActionsDM::RunPrj()
{
    TPrjDataSaved &project = GetProject();
    if (project.GetNodeCount() == 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("There are no slides in the project"), moDSA);
        return;
    }
    PlayInReplayer(project, QStringLiteral("RunPrjAction"), gfBmp, false, RunRange(GetPrjView().SelectedIndexes()));
}

void TActionsDM::RunFolder()
{
    QListWidget *files = m_form.FileListBox();
    if (files->count() == 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("There are no slides to view"), moDSA);
        return;
    }
    GetPrjMsgViewer().ShowMessage(
        QStringLiteral("Using the \"%1\" option will automatically show the files in the currently selected files "
                       "folder as a slide show.")
            .arg(CleanedCaption(QStringLiteral("ViewBrowserSlideShowAction"))),
        moDSA);
    TPrjDataSaved show;
    show.Properties().ValueByName(QStringLiteral("FrameWidth"))->SetInt(Screen::Width());
    show.Properties().ValueByName(QStringLiteral("FrameHeight"))->SetInt(Screen::Height());
    for (int i = 0; i < files->count(); ++i) {
        std::unique_ptr<TQVNodeData> node =
            TQVNodeData::CreateFromFile(files->item(i)->text(), &show.Properties(), &show);
        if (!node) continue;
        if (auto *image = dynamic_cast<TImageNodeData *>(node.get())) {
            // The folder show's own timing, at the screen's size.
            if (TPropValue *timeOut = image->Properties().ValueByName(QStringLiteral("UseTimeOut")))
                timeOut->ResetToInherited(true);
            image->SetFrameWidth(Screen::Width());
            image->SetFrameHeight(Screen::Height());
        }
        node->SetShortCut(true);
        show.AddNode(std::move(node));
    }
    // Pictures of a folder show without their names.
    PlayInReplayer(show, QStringLiteral("ViewBrowserSlideShowAction"), gfJpeg, true);
    m_form.repaint();
}

void TActionsDM::ClearImageCache()
{
    const QString folder = QDir::cleanPath(
        GetQxEssentials().ExpandRelativePath(Folders::ProgramDir(), GetPrjConfig().GetRuntimeDataDir()) + u'/' +
        GetPrjConfig().GetThumbnailsDir());
    bool allGone = true;
    {
        const TBusySection busy;
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".QVT"), Qt::CaseInsensitive) && !QFile::remove(path)) allGone = false;
        }
    }
    if (!allGone) GetPrjMsgViewer().ShowMessage(QStringLiteral("Unable to delete all old thumbnail images"));
}

void TActionsDM::About()
{
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TAboutForm"));
    if (auto *dialog = qobject_cast<QDialog *>(form.get())) dialog->exec();
}

void TActionsDM::Undo()
{
    TUndoHandler::Instance().Undo();
    UpdateActions();
}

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
    m_form.findChild<QWidget *>(QStringLiteral("FolderTreePanel"))->setVisible(on || previewDocked);
}

void TActionsDM::ViewExplorerFolder()
{
    const bool on = Action(QStringLiteral("ViewExplorerFolderAction"))->isChecked();
    auto *shellList = m_form.findChild<QWidget *>(QStringLiteral("ShellList"));
    auto *treeSplitter = m_form.findChild<QSplitter *>(QStringLiteral("TreeSplitter"));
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
    // The check state is what the Files scan reads when it searches.
    UpdateActions();
}
