/*
 * Builds and runs the editor's main window, from the splitters and browser tabs through start-up
 * and shutdown. The constructor builds the panels, the menus and then the folder scan, whose
 * callbacks read the tree's folder, the sort kind and the closing flag back from this window. The
 * first show restores the layout, fills the templates, goes to the start-up folder and posts a
 * message that opens the last project or makes a new one; HandleMessage answers that and the other
 * posted messages. Closing asks the document handler first, then stops the scan, stores the
 * preferences and layout and closes the project. UpdateUISoon folds many requests into one
 * UpdateUI once the program is next idle.
 */
#include "Src/Editor/UI/MainF_QV.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/Registry_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/BrowserHost_QV.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/BrowserTabs_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainPopups_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Editor/UI/StripDrops_QV.h"
#include "Src/Editor/UI/Templates_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/SplashF_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixStrUtils.h"
#include "kits/controls/MRUFList.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/controls/quorixFormViewController.h"
#include "kits/shell/FSkFolderBrowseDlg.h"
#include "kits/shell/USkShellControls.h"
#include "kits/shell/USkShellList.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/ui/Application.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor only if it still points at that window, so
// MainForm() is null before and after.
TMainForm *g_mainForm = nullptr;

// An empty container whose vertical layout has no margins or spacing; Splitter() relies on it
// having a layout.
QWidget *Panel(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

// Adds itself to the parent's layout, so the parent must already have one (as Panel() gives).
// Panes can't be dragged to zero size.
QSplitter *Splitter(Qt::Orientation o, QWidget *parent, const char *name)
{
    auto *s = new QSplitter(o, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setChildrenCollapsible(false);
    parent->layout()->addWidget(s);
    return s;
}

// Every start-up step is logged at level 2, the level FormShow's entry and exit also use.
void LogAction(const char *text) { GetPrjJobLog()->LogAction(QString::fromLatin1(text), 2); }

}

TMainForm *MainForm() { return g_mainForm; }

// The browser host and popups exist before BuildPanels, and the panels before
// BrowserTabs::Connect, the menus and the scan, which is handed the Files view and file list box
// that BuildPanels made.
TMainForm::TMainForm()
{
    AppHelp::SetHelpContext(this, HelpContexts::MainWindow);
    g_mainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    resize(798, 570);
    setMinimumSize(480, 350);

    m_formViewController = new TqxFormViewController(this);
    m_formViewController->setObjectName(QStringLiteral("FormViewController"));
    m_formViewController->CompanyName = QStringLiteral("quorix");
    m_formViewController->ProductName = Prompts::ApplicationTitle();

    m_recentFiles = new TMRUFileList(this);
    m_recentFiles->setObjectName(QStringLiteral("RecentFiles"));
    m_recentFiles->UseRegistry = true;
    m_recentFiles->SetUseSubmenu(true);
    m_recentFiles->SetInsertSeparator(false);
    m_recentFiles->SetSubmenuName(QStringLiteral("Reopen"));
    m_recentFiles->ClearItemName = QStringLiteral("&Clear List");
    m_recentFiles->RemoveObsoleteName = QStringLiteral("&Remove Obsolete");
    // The list changes when a chosen project really opens (or is gone), not
    // before the open one was allowed to close.
    m_recentFiles->RemoveOnClick = false;
    // Clicks go to RecentFileClick, which decides whether the open project may close first.
    m_recentFiles->OnMRUItemClick = [this](const QString &fileName) { RecentFileClick(fileName); };
    m_recentFiles->SetAutoSaveName(QStringLiteral("\\Software\\Pictavio"));
    m_recentFiles->SetAutoSaveKey(QStringLiteral("MRU Items"));

    m_folderBrowseDlg = TQVUtils::NewFolderDialog();
    TQVUtils::SetFolderDialog(m_folderBrowseDlg.get());

    m_browserHost = new TBrowserHost(*this);
    m_popups = new TMainPopups(*this);
    BuildPanels();
    BrowserTabs::Connect(*this);
    BuildMenus();
    m_scan = new TFilesScan(*m_filesView, *m_fileListBox, this);
    m_scan->FolderPath = [this] { return FolderPath(); };
    m_scan->SortKind = [this] { return GetSortKind(); };
    m_scan->UpdateUI = [this] { UpdateUI(); };
    m_scan->UpdateCounts = [this] { UpdateCounts(); };
    m_scan->SetStatus = [this](const QString &text) { SetStatusText(text); };
    m_scan->Terminating = [this] { return m_closing; };
    // False when there is no data module or no open project, so no tile is marked used then.
    m_scan->IsUsedFile = [](const QString &path) {
        TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
        return view && view->Project().ContainsMediaFile(path);
    };
    m_scan->Handler().OnShowFilesTab = [this] { m_browsers->setCurrentIndex(0); };

    m_statusBar = new TQVStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(m_statusBar);

    // The preview panel starts 200 pixels high but hidden; only a docked preview shows it.
    m_previewPanel->resize(m_previewPanel->width(), 200);
    m_previewPanel->hide();
    MainFormHandle = this;
    m_browsers->setCurrentIndex(0);

    ThumbnailCache::MakeFolder();

    // A stored size of 0 by 0 means none was chosen yet, so 160 by 120 is used; this also writes
    // the size back to the preferences.
    QSize size = GetOptionsForm().GetThumbnailSize();
    if (size.width() == 0 && size.height() == 0) size = QSize(160, 120);
    SetThumbnailSize(size.width(), size.height());

    // Every focus change asks for an update, and UpdateUISoon folds a burst of them into one; none
    // is asked while hidden or closing.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (isVisible() && !m_closing) UpdateUISoon();
    });
    SetStatusText(QStringLiteral("Initializing..."));
}

TMainForm::~TMainForm()
{
    // Focus moves while the widgets go; no update may reach a window that
    // is no longer whole.
    disconnect(qApp, nullptr, this, nullptr);
    if (MainFormHandle == this) MainFormHandle = nullptr;
    if (g_mainForm == this) g_mainForm = nullptr;
    TQVUtils::SetFolderDialog(nullptr);
}

void TMainForm::BuildPanels()
{
    // Layout: client area split top/bottom into the browser part and the slide show strip; the
    // browser part split left/right into the folder side and the browser tabs.
    m_clientAreaPanel = Panel(this, "ClientAreaPanel");
    setCentralWidget(m_clientAreaPanel);
    m_prjSplitter = Splitter(Qt::Vertical, m_clientAreaPanel, "PrjSplitter");

    auto *browserPanel = Panel(m_prjSplitter, "BrowserPanel");
    m_prjSplitter->addWidget(browserPanel);
    m_treeSplitter = Splitter(Qt::Horizontal, browserPanel, "TreeSplitter");

    m_folderTreePanel = Panel(m_treeSplitter, "FolderTreePanel");
    m_treeSplitter->addWidget(m_folderTreePanel);
    m_previewSplitter = Splitter(Qt::Vertical, m_folderTreePanel, "PreviewSplitter");
    auto *treePanel = Panel(m_previewSplitter, "TreePanel");
    m_previewSplitter->addWidget(treePanel);
    m_explorerSplitter = Splitter(Qt::Horizontal, treePanel, "ExplorerSplitter");
    m_folderTree = new TSkShellTree(m_explorerSplitter);
    m_folderTree->setObjectName(QStringLiteral("FolderTree"));
    m_folderTree->OnChange = [this](TSkCustomShellTree &) { FolderTreeChange(); };
    m_explorerSplitter->addWidget(m_folderTree);
    // The "Explorer Folder" list beside the tree shows the tree's folder.
    m_shellList = new TSkShellList(m_explorerSplitter);
    m_shellList->setObjectName(QStringLiteral("ShellList"));
    m_explorerSplitter->addWidget(m_shellList);
    m_shellList->hide();
    m_folderTree->SetShellList(m_shellList);
    m_previewPanel = Panel(m_previewSplitter, "PreviewPanel");
    auto *previewCaption = new QLabel(QStringLiteral("Preview not available"), m_previewPanel);
    previewCaption->setAlignment(Qt::AlignCenter);
    m_previewPanel->layout()->addWidget(previewCaption);
    m_previewSplitter->addWidget(m_previewPanel);

    auto *browserSide = Panel(m_treeSplitter, "BrowserSide");
    m_treeSplitter->addWidget(browserSide);
    // Only the browser side grows when the window widens; the folder side keeps its width.
    m_treeSplitter->setStretchFactor(1, 1);
    m_browsers = new QTabWidget(browserSide);
    m_browsers->setObjectName(QStringLiteral("BrowsersPageControl"));
    browserSide->layout()->addWidget(m_browsers);
    const struct {
        const char *sheet, *panel, *view, *caption;
    } tabs[] = {{"FilesTabSheet", "PanelBrowser", "FilesView", "Files"},
                {"TemplatesTabSheet", "TemplatesPanel", "Templates", "Templates"},
                {"RepositoryTabSheet", "RepositoryPanel", "Repository", "Repository"}};
    // One tab per row of the table, each a sheet holding a panel holding its view; the view name
    // picks which member is made, and any name but the first two makes the repository.
    for (const auto &t : tabs) {
        QWidget *sheet = Panel(m_browsers, t.sheet);
        QWidget *panel = Panel(sheet, t.panel);
        sheet->layout()->addWidget(panel);
        if (QLatin1String(t.view) == QLatin1String("FilesView")) {
            m_filesView = new TFilesView(panel);
            panel->layout()->addWidget(m_filesView);
        } else if (QLatin1String(t.view) == QLatin1String("Templates")) {
            m_templates = new TTemplates(panel);
            panel->layout()->addWidget(m_templates);
        } else {
            m_repository = new TRepository(panel);
            panel->layout()->addWidget(m_repository);
        }
        m_browsers->addTab(sheet, QString::fromLatin1(t.caption));
    }
    // The Templates tab (index 1) is made but hidden.
    m_browsers->setTabVisible(1, false);
    connect(m_browsers, &QTabWidget::currentChanged, this, [this] { BrowsersPageControlChange(); });

    m_fileListScrollBox = new QScrollArea(browserSide);
    m_fileListScrollBox->setObjectName(QStringLiteral("FileListScrollBox"));
    m_fileListScrollBox->setWidgetResizable(true);
    m_fileListBox = new QListWidget;
    m_fileListBox->setObjectName(QStringLiteral("FileListBox"));
    m_fileListScrollBox->setWidget(m_fileListBox);
    browserSide->layout()->addWidget(m_fileListScrollBox);
    // The file list box is made for the scan but stays hidden.
    m_fileListScrollBox->hide();

    // Hidden until ProjectOpened shows it, and hidden again by ProjectClosed.
    m_slideShowPanel = Panel(m_prjSplitter, "SlideShowPanel");
    m_prjSplitter->addWidget(m_slideShowPanel);
    m_prjSplitter->setStretchFactor(0, 1);
    m_slideShowPanel->hide();
}

void TMainForm::BuildMenus()
{
    const struct {
        const char *name, *caption;
    } menus[] = {{"FileMenu", "&File"},
                 {"EditMenu", "&Edit"},
                 {"ViewMenu", "&View"},
                 {"SelectedThumbnailsMenuItem", "Thumb&nail"},
                 {"PrjMenu", "&Project"},
                 {"ToolsMenu", "&Tools"},
                 {"HelpMenu", "&Help"}};
    // Each menu and its menu action get object names, so Menu() and findChild can find them later
    // by name.
    for (const auto &m : menus) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name) + QStringLiteral("Action"));
    }
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    // Menu() looks up "ViewMenu" by object name, which exists only because the loop above named
    // it.
    QMenu *ordering = Menu(QStringLiteral("ViewMenu"))->addMenu(QStringLiteral("Thumbnail Ordering"));
    ordering->setObjectName(QStringLiteral("ThumbnailOrderingMenuItem"));
    m_sortGroup = new QActionGroup(this);
    m_sortGroup->setExclusive(true);
    const struct {
        const char *name, *caption;
    } items[] = {{"SortByNoneMenuItem", "None (faster)"},
                 {"SortByNameMenuItem", "by &Name"},
                 {"SortByNumberMenuItem", "by N&umber"},
                 {"SortByExtMenuItem", "by &Extension (file type)"},
                 {"SortBySizeMenuItem", "by &Size"},
                 {"SortByDateCreatedMenuItem", "by Date &Created"},
                 {"SortByDateModifiedMenuItem", "by Date &Modified"}};
    for (const auto &i : items) {
        QAction *a = ordering->addAction(QString::fromLatin1(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        a->setCheckable(true);
        // "by Number" is one of the group's choices like the others, so that
        // choosing another ordering afterwards really changes it.
        m_sortGroup->addAction(a);
        m_sortItems << a;
        connect(a, &QAction::triggered, this, [this, a] { SortItemClicked(a); });
    }
    // The ordering chosen in an earlier run.
    m_sortItems.value(GetOptionsForm().ThumbnailOrdering(), m_sortItems.last())->setChecked(true);

    m_toolBar1 = addToolBar(QStringLiteral("Standard"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar3 = addToolBar(QStringLiteral("Viewer"));
    m_toolBar3->setObjectName(QStringLiteral("ToolBar3"));
}

QMenu *TMainForm::Menu(const QString &objectName) const
{
    // Null when no menu has that object name.
    return findChild<QMenu *>(objectName);
}

// Maps the checked item's menu index to the kind number; for example "by Number" at index 2 gives
// kinds[2] = 6. With nothing checked the kind is 0.
int TMainForm::GetSortKind() const
{
    // In menu order (none, name, number, extension, size, created, modified).
    static const int kinds[] = {0, 1, 6, 2, 3, 4, 5};
    for (int i = 0; i < m_sortItems.size(); ++i)
        if (m_sortItems[i]->isChecked()) return kinds[i];
    return 0;
}

// Refills only for an ordering other than none: choosing "None (faster)" leaves the current order
// in the view.
void TMainForm::SortItemClicked(QAction *item)
{
    item->setChecked(true);
    if (GetSortKind() != 0 && OnRefresh) OnRefresh();
}

void TMainForm::RecentFileClick(const QString &fileName)
{
    TMainDM *dm = MainDM();
    if (!dm) return;
    // A missing file goes straight to OpenFile without asking to close the open project.
    if (!FileSystem::IsFile(fileName)) {
        // Nothing to open: the name leaves the list, the open project stays
        // and the open says why.
        m_recentFiles->RemoveItem(fileName);
    } else if (!dm->DocHandler().CloseQuery()) {
        return;
    }
    // Opening puts the name at the top of the list.
    dm->DocHandler().OpenFile(fileName);
    UpdateUI();
}

void TMainForm::SetThumbnailSize(int width, int height)
{
    GetOptionsForm().SetThumbnailSize(width, height);
    // Each browser view takes the same tile size; the static casts pick the shared base class
    // whose TileWidth and TileHeight are set.
    for (TQV_BrowseViewScrollBox *view : {static_cast<TQV_BrowseViewScrollBox *>(m_filesView),
                                          static_cast<TQV_BrowseViewScrollBox *>(m_templates),
                                          static_cast<TQV_BrowseViewScrollBox *>(m_repository)}) {
        view->TileWidth = width;
        view->TileHeight = height;
    }
}

void TMainForm::SetStatusText(const QString &text) { m_statusBar->SetHintText(text); }

void TMainForm::UpdateCounts()
{
    // The plural is added only above one: 1 gives "1 thumbnail in files tab.", 3 gives "3
    // thumbnails in files tab."; the slide count follows the same rule and appears only with a
    // project open.
    const int n = m_fileListBox->count();
    QString text = n == 0 ? QStringLiteral("No thumbnails in files tab.")
                          : QStringLiteral("%1 thumbnail%2 in files tab.").arg(n).arg(n > 1 ? "s" : "");
    if (TMainDM *dm = MainDM()) {
        if (TPrjView *view = dm->GetPrjView()) {
            const int slides = view->Project().GetNodeCount();
            text += u' ';
            text += slides == 0 ? QStringLiteral("No slides in project.")
                                : QStringLiteral("%1 slide%2 in project.").arg(slides).arg(slides > 1 ? "s" : "");
        }
    }
    m_statusBar->SetCountText(text);
}

void TMainForm::UpdateUISoon()
{
    // A request while one is already waiting adds nothing; the zero-delay timer runs once the
    // event loop is next idle.
    if (m_uiUpdateDue) return;
    m_uiUpdateDue = true;
    QTimer::singleShot(0, this, [this] {
        // Skipped when an UpdateUI in between already cleared the flag or the window began
        // closing; the flag is cleared either way.
        if (m_uiUpdateDue && !m_closing) UpdateUI();
        m_uiUpdateDue = false;
    });
}

void TMainForm::UpdateUI()
{
    // Clearing the flag here lets a direct call cancel a pending UpdateUISoon run.
    m_uiUpdateDue = false;
    if (!isVisible()) return;
    TMainDM *dm = MainDM();
    const bool projectOpen = dm && dm->GetPrjView();
    // The Project menu shows whenever a project is open, and with none open only while the
    // preference to hide menus is off.
    Menu(QStringLiteral("PrjMenu"))->menuAction()->setVisible(projectOpen || !GetOptionsForm().HideMenues());
    setWindowTitle(dm ? dm->MakeMainTitle() : Prompts::ApplicationTitle());
    UpdateCounts();
    // The window title and counts are set before the actions, which are refreshed last.
    if (TActionsDM *actions = ActionsDM()) actions->UpdateActions();
}

void TMainForm::ProjectOpened()
{
    // The strip's drop handling is installed on each newly opened project's view.
    if (TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr) TStripDrops::Install(*view);
    m_slideShowPanel->show();
    ShowModifiedState();
    UpdateUI();
}

void TMainForm::ProjectLoaded()
{
    MarkUsedTiles();
    // A project converted from an older format is modified from the start.
    ShowModifiedState();
    UpdateUI();
}

void TMainForm::ProjectClosed()
{
    m_slideShowPanel->hide();
    ShowModifiedState();
    UpdateUI();
}

void TMainForm::ShowModifiedState()
{
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    m_statusBar->SetModified(view && view->IsModified());
}

// Meant to be called repeatedly during a drag: each call moves the strip's horizontal scroll bar
// by one step when the cursor is within 20 pixels of its left or right edge, and does nothing in
// between.
void TMainForm::AutoScrollStrip()
{
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    if (!view) return;
    QScrollArea *strip = view->ListView();
    const int x = strip->mapFromGlobal(QCursor::pos()).x();
    QScrollBar *bar = strip->horizontalScrollBar();
    if (x < 20) bar->setValue(bar->value() - 1);
    else if (x > strip->width() - 20) bar->setValue(bar->value() + 1);
}

bool TMainForm::HandleMessage(TMessage &message)
{
    TMainDM *dm = MainDM();
    switch (message.Msg) {
    // WM_USER+1 triggers the full-screen view and WM_USER+2 the thumbnail view; the actions are
    // refreshed first so a disabled action is not run.
    case WM_USER + 1:
    case WM_USER + 2:
        if (TActionsDM *actions = ActionsDM()) {
            QAction *a = actions->Action(message.Msg == WM_USER + 1 ? QStringLiteral("ViewFullscreenAction")
                                                                    : QStringLiteral("ViewThumbnailAction"));
            actions->UpdateActions();
            if (a && a->isEnabled()) a->trigger();
        }
        return true;
    // WM_USER+0 finishes a drag on the strip by moving the dragged tiles; WM_USER+3 is taken
    // without any effect.
    case WM_USER + 0: TStripDrops::MoveDraggedTiles(); UpdateUI(); return true;
    case WM_USER + 3: return true;
    // WM_USER+4 is posted by AutoOpenOrNew when the last project is to be reopened at start.
    case WM_USER + 4:
        if (dm) dm->DocHandler().OpenFile(GetOptionsForm().LastPrjPath());
        UpdateUI();
        return true;
    // WM_USER+5 makes a new project at start, through OnCreateNewProject when one is set.
    case WM_USER + 5:
        if (OnCreateNewProject) OnCreateNewProject();
        else if (dm) dm->DocHandler().New();
        UpdateUI();
        return true;
    // The notice is posted: by the time it arrives the project it speaks of
    // may have gone (a load that failed), so the open project's own state
    // decides. One message stands for every notice that came before it was
    // handled, and the last one's kind decides.
    case WM_USER + 9:
    case WM_USER + 10:
        // Without a data module nothing was gathered, so the message's own kind decides.
        if ((dm ? dm->TakeStateNotice(message.Msg) : message.Msg) == WM_USER + 9) ShowModifiedState();
        else m_statusBar->SetModified(false);
        return true;
    default: return false;
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Start-up runs on the first show only; later shows, such as after a minimize, skip it.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TMainForm::FormShow()
{
    TPrjJobLog *log = GetPrjJobLog();
    log->LogProcEntry(QStringLiteral("TMainForm"), QStringLiteral("FormShow"), 2);
    // The File menu's items are the command set's, made after the window:
    // the recent projects go before its last separator once it is there.
    m_recentFiles->SetFileMenu(findChild<QAction *>(QStringLiteral("N2")));
    try {
        LogAction("Restoring old layout");
        RestoreLayout();
        if (SplashScreen) {
            SplashScreen->raise();
            SplashScreen->repaint();
        }
        // Updates stay off while templates, folder and project are set up, and are turned on again
        // in the catch as well, so the window never stays frozen.
        setUpdatesEnabled(false);
        LogAction("Create templates");
        m_popups->Fill();
        m_templates->AddDefaultTemplates();
        LogAction("Use old location");
        GoToStartupFolder();
        LogAction("Auto open or new");
        // This only posts the open or new request, which runs after this method returns and
        // painting is back on.
        AutoOpenOrNew();
        setUpdatesEnabled(true);
        if (TActionsDM *actions = ActionsDM()) {
            QAction *styles = actions->Action(QStringLiteral("EditStylesAction"));
            // The styles command is both disabled and hidden, so neither a menu nor a shortcut
            // offers it.
            styles->setEnabled(false);
            styles->setVisible(false);
            actions->Settings().ApplyFullscreenDefault();
        }
        UpdateUI();
        SetStatusText(QStringLiteral("Ready"));
    } catch (const std::exception &e) {
        setUpdatesEnabled(true);
        m_initFailed = true;
        QCoreApplication::exit(1);
        const QString message = QString::fromUtf8(e.what());
        if (SplashScreen) SplashScreen->MainFormShown();
        log->LogProcExit(QStringLiteral("TMainForm"), QStringLiteral("FormShow"), 2);
        GetQxError().FatalError(QStringLiteral("Failed during init (%1)").arg(message),
                                QStringLiteral("TMainForm.FormShow"));
    }
    if (SplashScreen) SplashScreen->MainFormShown();
    log->LogProcExit(QStringLiteral("TMainForm"), QStringLiteral("FormShow"), 2);
}

void TMainForm::RestoreLayout()
{
    m_formViewController->Restore();
    TPrjRegistry *r = GetPrjRegistry();
    // Sets the first pane's size and gives the second the rest of the two panes' old total, at
    // least 1; for 300 and 500 with size 200 the panes become 200 and 600.
    auto setFirst = [](QSplitter *s, int size) {
        QList<int> sizes = s->sizes();
        if (sizes.size() < 2) return;
        const int total = sizes[0] + sizes[1];
        sizes[0] = size;
        sizes[1] = qMax(1, total - size);
        s->setSizes(sizes);
    };
    // -1 in the registry means no size was saved, so the default layout stays.
    if (r->TreePanelWidth != -1) setFirst(m_treeSplitter, r->TreePanelWidth);
    if (r->ShellListWidth != -1) m_shellList->resize(r->ShellListWidth, m_shellList->height());
    if (r->PreviewPanelHeight != -1) m_previewPanel->resize(m_previewPanel->width(), r->PreviewPanelHeight);
    // The preview panel's height is restored but it stays hidden until a preview docks.
    m_previewPanel->hide();
}

void TMainForm::SaveLayout()
{
    m_formViewController->Snapshot();
    TPrjRegistry *r = GetPrjRegistry();
    r->TreePanelWidth = m_folderTreePanel->width();
    r->ShellListWidth = m_shellList->width();
    r->PreviewPanelHeight = m_previewPanel->height();
}

void TMainForm::GoToStartupFolder()
{
    TOptionsForm &prefs = GetOptionsForm();
    // With no start-up folder stored, the program folder's "Demos/About Pictavio" is used.
    if (prefs.StartupFolder().isEmpty())
        prefs.SetStartupFolder(Folders::ProgramDir() + QStringLiteral("/Demos/About Pictavio"));
    try {
        SetFolder(prefs.StartupFolder());
        // The stored start-up folder becomes whatever the tree really selected, also when
        // selecting failed.
        prefs.SetStartupFolder(FolderPath());
    } catch (const std::exception &) {
        prefs.SetStartupFolder(FolderPath());
    }
}

QString TMainForm::FolderPath() const { return m_folderTree->GetSelectedPath(); }

void TMainForm::SetFolder(const QString &path)
{
    // The tree is filled on first use, before a path can be selected in it.
    if (m_folderTree->topLevelItemCount() == 0) m_folderTree->FillTree();
    m_folderTree->SetSelectedPath(path);
}

void TMainForm::FolderTreeChange()
{
    // No scan is started once the window has begun to close.
    if (!m_closing) m_scan->FolderTreeChange();
}

void TMainForm::RefreshTile(TQVNodeIconView &tile) { tile.RefreshThumbnail(); }

void TMainForm::AutoOpenOrNew()
{
    TOptionsForm &prefs = GetOptionsForm();
    // When reopening is asked for and a path is stored, a missing file leads to neither an open
    // nor a new project.
    if (prefs.LoadLastPrjAtStartup() && !prefs.LastPrjPath().isEmpty()) {
        if (FileSystem::IsFile(prefs.LastPrjPath())) Messages::PostMessage(this, WM_USER + 4);
        return;
    }
    if (prefs.AutoCreateEmptyPrjAtStartup()) Messages::PostMessage(this, WM_USER + 5);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    TMainDM *dm = MainDM();
    bool mayClose = true;
    try {
        // Ended by a signal (a logout, Ctrl+C): nothing is asked and nothing
        // of the project saved; no one is there to answer.
        mayClose = !dm || EndSignals::Received() != 0 || dm->DocHandler().CloseQuery();
    } catch (const std::exception &e) {
        // The save that was to keep the changes failed: the window stays
        // open with the project still modified, and neither the preferences
        // nor the layout are stored yet.
        TopLevel::ShowException(e);
        mayClose = false;
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::FormClose()
{
    TPrjJobLog *log = GetPrjJobLog();
    log->LogProcEntry(QStringLiteral("TMainForm"), QStringLiteral("FormClose"), 2);
    m_recentFiles->SetFileMenu(nullptr);
    m_recentFiles->SetPopupMenu(nullptr);
    m_closing = true;
    m_scan->Stop();
    TOptionsForm &prefs = GetOptionsForm();
    if (prefs.SaveStartupFolderAtExit()) prefs.SetStartupFolder(FolderPath());
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    // With no open project the last path is stored empty, which AutoOpenOrNew reads as nothing to
    // reopen.
    prefs.SetLastPrjPath(view ? view->FileName() : QString());
    // The menu index is stored, not the sort kind, matching how BuildMenus restores it.
    for (int i = 0; i < m_sortItems.size(); ++i)
        if (m_sortItems[i]->isChecked()) prefs.SetThumbnailOrdering(i);
    prefs.StoreSettings();
    SaveLayout();
    FreeViewControllerForm();
    if (TMainDM *dm = MainDM()) dm->DocHandler().CloseDocument();
    log->LogProcExit(QStringLiteral("TMainForm"), QStringLiteral("FormClose"), 2);
}
