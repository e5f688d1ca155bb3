#pragma once
// TViewControllerForm, "Slide Preview": the preview window. It shows one node
// (an image slide's picture, or a complex slide with its objects) or one
// bitmap, through a page chosen by what it shows, in one of three modes:
// full screen, a floating sizeable window, or docked into the main window's
// preview panel (the page's control then lives there and the window hides).
// There is at most one; the viewer commands (ViewerActions_QV) make it on
// first use and reach it through ViewControllerForm(). A click on the
// picture, Escape or "Close Preview" post it WM_USER, which closes it, or
// docks it when it was opened from a tile list and the preferences say so.
#include "Src/Pool/quorixViewForm.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/ui/Messages.h"

#include <cstdint>
#include <memory>

class QMenu;
class QMenuBar;
class QToolBar;
class TGenericViewForm;
class TQVNodeData;

class TViewControllerForm : public TqxViewForm, public IMessageHandler {
    Q_OBJECT
public:
    // Made without an owner: a window of its own.
    TViewControllerForm();
    ~TViewControllerForm() override;

    // 0 closed, 1 full screen, 2 floating, 3 docked.
    uint8_t Mode = 0;
    // The last picture shown, for the dual view.
    std::unique_ptr<TInBitmap> PreviousImage;
    bool Closing = false;
    // The page's control lives in the main window's preview panel.
    bool Docked = false;
    // The node to show (none for a bitmap).
    TQVNodeData *Node = nullptr;
    // Set while ShowView runs.
    bool Switching = false;
    // The source is a bitmap (SetSourceBitmap), not a node.
    bool ShowsBitmap = false;
    // Opened from a tile list with docking allowed.
    bool ListBound = false;
    // The viewer keeps its own copy: the bitmap it was handed may go before
    // the viewer makes a page of it.
    void SetSourceBitmap(const TBitmap32 &bitmap);

    TGenericViewForm *Page() const { return m_page.get(); }
    QWidget *ContainerPanel() const { return m_container; }
    QMenuBar *MainMenu() const { return m_mainMenu; }
    QWidget *CoolBar() const { return m_coolBar; }
    QMenu *PopupMenuWhenFloating() const { return m_popupFloating; }
    QMenu *PopupMenuWhenDocked() const { return m_popupDocked; }

    // Shows the page (a new one for Node or the bitmap unless keepPage) full
    // screen, floating or docked: docked when docked is true, else floating
    // when "Floating Window" is checked, else full screen.
    void ShowView(bool keepPage, bool docked);
    // Between floating (on) and full screen (off).
    void SetFloating(bool on);
    // The menu and its tool bar show when "Show Menu" is checked and the
    // viewer is not docked.
    void ShowMenu();
    // The checked switches go to the page.
    void ApplySettings();
    // The switches start from the preferences.
    void LoadSettingsFromPreferences();
    // 3 both fits checked, 2 Enlarge to Fit only, 1 Shrink to Fit only, 0 none.
    int GetFitMode() const;
    // Remembers the picture of the page for the dual view.
    void RememberImage(const TBitmap32 &bitmap);
    // A modal window (an editor, a dialog) is in front of the main window: a
    // view docked there would not be seen.
    bool MainWindowCovered() const;
    // Posts the close request.
    void RequestClose();
    // The page's control goes into the main window's preview panel / comes
    // back into the container.
    void Dock();
    void Undock();
    // Closes the window (Mode 0) and frees the page.
    void CloseViewer();
    // Frees the page, the window staying as it is (its node may be going).
    void ReleaseCurrentPage();

    bool HandleMessage(TMessage &message) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void CreatePage();
    void Transition(int from, int to);
    void FullScreenStyle();
    void WindowStyle();
    void ResizePage();
    // Where the docked page lies in the main window's preview panel.
    QRect DockedBounds() const;
    void WatchContextMenus(QWidget *control);
    void FormClose();

    std::unique_ptr<TGenericViewForm> m_page;
    std::unique_ptr<TInBitmap> m_sourceBitmap;
    QWidget *m_container = nullptr;
    QMenuBar *m_mainMenu = nullptr;
    QWidget *m_coolBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_popupFloating = nullptr;
    QMenu *m_popupDocked = nullptr;
    bool m_resizeBound = false;
    bool m_menuShown = false;
};

// The viewer while it exists, else none.
TViewControllerForm *ViewControllerForm();
// The viewer, made when there is none.
TViewControllerForm &GetViewControllerForm();
// Closes and frees the viewer when there is one.
void FreeViewControllerForm();
