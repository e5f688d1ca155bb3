#pragma once
// The editor's main window: the folder side (tree, optional shell list and
// docked preview) on the left, the browser tabs in the middle, the project
// strip below them, tool bars, the main menu and the status bar. It restores
// and saves its layout, opens the last project or makes a new one as it
// starts, shows the counts in the status bar, answers the window messages
// other parts post to it, and closes the project and stores the settings
// when it closes.
#include "platform/ui/Messages.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QActionGroup;
class QListWidget;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;
class TSkShellTree;
class TSkShellList;
class TSkFolderBrowseDlg;
class TFilesView;
class TTemplates;
class TRepository;
class TMainPopups;
class TQV_BrowseViewScrollBox;
class TFilesScan;
class TBrowserHost;
class TQVNodeIconView;
class TQV_ListViewScrollBox;
class QListView;
class QAction;
class TMRUFileList;
class TQVStatusBar;
class TqxFormViewController;

class TMainForm : public QMainWindow, public IMessageHandler {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;

    // Caption, Project menu, counts; only while the window is visible.
    void UpdateUI();
    // The same once the program is next idle: a thousand tiles selected in
    // a row update the commands once.
    void UpdateUISoon();
    // The counts text of the status bar.
    void UpdateCounts();
    // 1 by name, 6 by number, 2 by extension, 3 by size, 4 by date created,
    // 5 by date modified, 0 for none: the checked ordering item.
    int GetSortKind() const;
    // The thumbnail size of the preferences, handed to the browser views.
    void SetThumbnailSize(int width, int height);

    // The folder side and the Files tab (FilesScan_QV.h fills the view).
    TSkShellTree *FolderTree() const { return m_folderTree; }
    TFilesView *FilesView() const { return m_filesView; }
    TTemplates *Templates() const { return m_templates; }
    TRepository *Repository() const { return m_repository; }
    TMainPopups &Popups() const { return *m_popups; }
    // The view of the active browser tab; none while the program ends.
    TQV_BrowseViewScrollBox *GetActiveBrowserListViewScrollBox() const;
    // A browser tab became active: its view is filled the first time, then
    // the tiles of files the open project shows are marked used.
    void BrowsersPageControlChange();
    void MarkUsedTiles();
    TFilesScan &Scan() const { return *m_scan; }
    TBrowserHost &BrowserHost() const { return *m_browserHost; }
    // The tree's folder (empty for a folder outside the file system).
    QString FolderPath() const;
    // The tree goes to the folder; its change starts the scan.
    void SetFolder(const QString &path);
    // The tree's folder changed: the Files view is filled again.
    void FolderTreeChange();
    // Makes one tile's thumbnail again.
    void RefreshTile(TQVNodeIconView &tile);

    // The document handler's project events.
    void ProjectOpened();
    void ProjectLoaded();
    void ProjectClosed();
    // One step of the strip's scrolling while a drag is held near its edges.
    void AutoScrollStrip();

    bool HandleMessage(TMessage &message) override;
    // Showing the window failed: the program ends without running.
    bool InitFailed() const { return m_initFailed; }

    QWidget *SlideShowPanel() const { return m_slideShowPanel; }
    // The docked preview (MainPreview_QV.cpp): the preview window's control
    // goes into the preview panel, which shows (nullptr: the docked control
    // leaves the panel, unparented, for its window to take back).
    void DockPreview(QWidget *control);
    QWidget *PreviewPanel() const { return m_previewPanel; }
    QWidget *DockedPreview() const { return m_dockedPreview; }
    // Where this window's own keyboard focus is (its focus child, which
    // stays while another window, such as the preview, is active): inside
    // the active browser view / inside the project strip.
    bool IsBrowserFocused() const;
    bool IsStripFocused() const;
    // The focused browser view, else the focused strip, else none.
    TQV_ListViewScrollBox *GetActiveListView() const;
    TQVStatusBar *StatusBar() const { return m_statusBar; }
    QMenu *Menu(const QString &objectName) const;
    QToolBar *ToolBar1() const { return m_toolBar1; }
    QToolBar *ToolBar3() const { return m_toolBar3; }
    QListWidget *FileListBox() const { return m_fileListBox; }
    QTabWidget *BrowsersPageControl() const { return m_browsers; }
    TqxFormViewController *FormViewController() const { return m_formViewController; }
    // The recent projects (File > Reopen); every project opened or saved is
    // added.
    TMRUFileList *RecentFiles() const { return m_recentFiles; }

    // Called when a sort item is chosen: the ordering changed, so the Files
    // view is filled again (once the scan exists to do it).
    std::function<void()> OnRefresh;
    // Called with the new project after start-up asks for one.
    std::function<void()> OnCreateNewProject;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPanels();
    void BuildMenus();
    void FormShow();
    void RestoreLayout();
    void SaveLayout();
    void GoToStartupFolder();
    void AutoOpenOrNew();
    void FormClose();
    void SortItemClicked(QAction *item);
    // A recent project chosen: opened once the open one may close.
    void RecentFileClick(const QString &fileName);
    void SetStatusText(const QString &text);
    // "Modified" in the status bar while the open project is modified.
    void ShowModifiedState();

    bool m_shown = false;
    bool m_closing = false;
    bool m_uiUpdateDue = false;
    bool m_initFailed = false;
    TqxFormViewController *m_formViewController = nullptr;
    TMRUFileList *m_recentFiles = nullptr;
    TQVStatusBar *m_statusBar = nullptr;
    QWidget *m_clientAreaPanel = nullptr;
    QWidget *m_folderTreePanel = nullptr;
    QWidget *m_previewPanel = nullptr;
    QPointer<QWidget> m_dockedPreview;
    QWidget *m_slideShowPanel = nullptr;
    QSplitter *m_treeSplitter = nullptr, *m_prjSplitter = nullptr, *m_previewSplitter = nullptr,
              *m_explorerSplitter = nullptr;
    TSkShellTree *m_folderTree = nullptr;
    TFilesView *m_filesView = nullptr;
    TTemplates *m_templates = nullptr;
    TRepository *m_repository = nullptr;
    TMainPopups *m_popups = nullptr;
    TFilesScan *m_scan = nullptr;
    TBrowserHost *m_browserHost = nullptr;
    TSkShellList *m_shellList = nullptr;
    // PTFolderBrowseDlg: the folder dialog of TQVUtils::BrowseForFolder.
    std::unique_ptr<TSkFolderBrowseDlg> m_folderBrowseDlg;
    QTabWidget *m_browsers = nullptr;
    QScrollArea *m_fileListScrollBox = nullptr;
    QListWidget *m_fileListBox = nullptr;
    QToolBar *m_toolBar1 = nullptr, *m_toolBar3 = nullptr;
    QActionGroup *m_sortGroup = nullptr;
    QList<QAction *> m_sortItems;
};

// The main window while it exists, else none.
TMainForm *MainForm();
