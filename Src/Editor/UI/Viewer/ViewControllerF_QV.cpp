/*
 * Keeps the single preview window and moves it between closed, full screen, floating and docked.
 * Instance holds it in a QPointer, so it reads as none once the window is destroyed;
 * GetViewControllerForm makes it on demand. ShowView is the main path: it keeps or remakes the
 * page (CreatePage picks the page class from the bitmap or node), moves from the old Mode to the
 * new one through Transition, then lays out the page and parents its control. Mode, Docked and
 * m_resizeBound are shared by these steps; m_resizeBound stops container resizes from re-laying
 * the page in the middle of a switch. A close request is posted as WM_USER, and HandleMessage
 * later either docks the view or closes it; FormClose sets Mode back to 0.
 */
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/Viewer/ViewFrameF_QV.h"
#include "Src/Editor/UI/Viewer/ViewImageF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Pool/quorixError.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The unit name passed to PV_ASSERT.
const char *const kViewControllerFQVUnit = "Src\\Editor\\UI\\Viewer\\ViewControllerF_QV";

QPointer<TViewControllerForm> &Instance()
{
    // A QPointer goes null when the window is destroyed, so this never dangles; the destructor
    // also clears it.
    static QPointer<TViewControllerForm> viewer;
    return viewer;
}

QAction *A(const char *name)
{
    // Actions are looked up by object name from the viewer actions on every call.
    TViewerActions &actions = GetViewerActions();
    return actions.Action(QString::fromLatin1(name));
}

void Fill(QMenu *menu, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        // A name starting with '-' stands for a separator.
        if (name[0] == '-') menu->addSeparator();
        else menu->addAction(A(name));
    }
}
}

TViewControllerForm *ViewControllerForm() { return Instance().data(); }

TViewControllerForm &GetViewControllerForm()
{
    // The viewer is made without a parent, on first use.
    if (!Instance()) Instance() = new TViewControllerForm;
    return *Instance();
}

void FreeViewControllerForm()
{
    TViewControllerForm *viewer = Instance().data();
    if (!viewer) return;
    // The page is released and the window hidden before it is deleted; the destructor then clears
    // Instance.
    viewer->CloseViewer();
    delete viewer;
}

TViewControllerForm::TViewControllerForm() : TqxViewForm(nullptr)
{
    // The viewer must be a top-level window.
    PV_ASSERT(parent() == nullptr, kViewControllerFQVUnit, 0);
    setObjectName(QStringLiteral("ViewControllerForm"));
    setWindowTitle(QStringLiteral("Slide Preview"));
    AppHelp::SetHelpContext(this, HelpContexts::Preview);
    // Closing the preview never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Black where the page shows; the menu and its tool bar keep the
    // application's colours.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);

    // Top to bottom: the menu bar, the cool bar holding the tool bar, then the container, which
    // takes all extra space. Menu and cool bar start hidden; ShowMenu decides later.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainMenu = new QMenuBar(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the menu bar a widget in this window's layout, so ShowMenu's show and hide apply to
    // it.
    m_mainMenu->setNativeMenuBar(false);
    layout->addWidget(m_mainMenu);
    m_coolBar = new QWidget(this);
    m_coolBar->setObjectName(QStringLiteral("CoolBar"));
    m_coolBar->setAutoFillBackground(true);
    auto *coolLayout = new QHBoxLayout(m_coolBar);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_coolBar);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    coolLayout->addWidget(m_toolBar);
    layout->addWidget(m_coolBar);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("ContainerPanel"));
    m_container->setPalette(black);
    m_container->setAutoFillBackground(true);
    // Container resizes reach eventFilter, which re-lays the page while m_resizeBound is set.
    m_container->installEventFilter(this);
    layout->addWidget(m_container, 1);
    m_mainMenu->hide();
    m_coolBar->hide();
    BuildMenus();
    FormCreate();
    resize(640, 480);
}

TViewControllerForm::~TViewControllerForm()
{
    // Clears Instance only if it still points at this window.
    m_page.reset();
    PreviousImage.reset();
    if (Instance() == this) Instance() = nullptr;
}

void TViewControllerForm::BuildMenus()
{
    QMenu *navigate = m_mainMenu->addMenu(QStringLiteral("&Navigate"));
    navigate->setObjectName(QStringLiteral("NavigateMenu"));
    Fill(navigate, {"ViewNextNodeAction", "ViewPrevNodeAction", "FloatingWindowAction", "CloseAction"});
    QMenu *zoom = m_mainMenu->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("ZoomMenu"));
    Fill(zoom, {"ZoomRectAction", "ZoomInAction", "ZoomOutAction", "ZoomRevertToNormalAction"});
    QMenu *view = m_mainMenu->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    Fill(view, {"EnlargeToFitAction", "ShrinkToFitAction", "EnhanceAction", "CenterAction", "TileAction",
                "QuitOnClickAction", "ShowMenuAction", "-", "PrefsAction"});
    QMenu *tools = m_mainMenu->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("ToolsMenu"));
    QAction *print = tools->addAction(QStringLiteral("&Print..."));
    print->setObjectName(QStringLiteral("PrintMenuItem"));
    // The Print item exists but is never shown.
    print->setVisible(false);
    Fill(tools, {"DeleteSlideInPrjAction", "DeleteFileAction"});

    // The tool bar shares the menus' QAction objects, so checked and enabled states stay the same
    // everywhere.
    for (const char *name : {"ViewPrevNodeAction", "ViewNextNodeAction", "ZoomInAction", "ZoomOutAction",
                             "ZoomRectAction", "ZoomRevertToNormalAction", "EnhanceAction", "EnlargeToFitAction",
                             "ShrinkToFitAction", "ShowMenuAction"})
        m_toolBar->addAction(A(name));

    // eventFilter picks between the two popups by Docked. The docked one has Full Screen and a
    // Switches submenu; the floating one has Show Menu and Close.
    m_popupFloating = new QMenu(this);
    m_popupFloating->setObjectName(QStringLiteral("PopupMenuWhenFloating"));
    Fill(m_popupFloating, {"ShowMenuAction", "-", "ViewNextNodeAction", "ViewPrevNodeAction", "-", "ZoomRectAction",
                           "ZoomRevertToNormalAction", "EnlargeToFitAction", "ShrinkToFitAction", "EnhanceAction", "-",
                           "CloseAction"});
    m_popupDocked = new QMenu(this);
    m_popupDocked->setObjectName(QStringLiteral("PopupMenuWhenDocked"));
    Fill(m_popupDocked, {"FullScreenAction", "-", "ZoomRectAction", "ZoomRevertToNormalAction", "ZoomInAction",
                         "ZoomOutAction"});
    QMenu *switches = m_popupDocked->addMenu(QStringLiteral("Switches"));
    switches->setObjectName(QStringLiteral("SwitchesMenu"));
    Fill(switches, {"EnlargeToFitAction", "ShrinkToFitAction", "CenterAction", "TileAction", "EnhanceAction"});
    Fill(m_popupDocked, {"-", "PrefsAction", "CloseDockedAction"});
}

void TViewControllerForm::SetSourceBitmap(const TBitmap32 &bitmap)
{
    // A new TInBitmap is made and given the bitmap through Assign, replacing any earlier source.
    m_sourceBitmap = std::make_unique<TInBitmap>();
    m_sourceBitmap->Assign(&bitmap);
}

int TViewControllerForm::GetFitMode() const
{
    const bool enlarge = A("EnlargeToFitAction")->isChecked(), shrink = A("ShrinkToFitAction")->isChecked();
    // The codes match what the page's SetFitMode takes.
    if (enlarge && shrink) return 3;
    if (enlarge) return 2;
    return shrink ? 1 : 0;
}

void TViewControllerForm::LoadSettingsFromPreferences()
{
    // The seven preference flags go onto the checkable actions; ApplySettings reads them back from
    // there.
    TOptionsForm &prefs = GetOptionsForm();
    A("EnlargeToFitAction")->setChecked(prefs.EnlargeToFit());
    A("ShrinkToFitAction")->setChecked(prefs.ShrinkToFit());
    A("EnhanceAction")->setChecked(prefs.EnhancedZoomQuality());
    A("CenterAction")->setChecked(prefs.CenterPreview());
    A("TileAction")->setChecked(prefs.TilePreview());
    A("QuitOnClickAction")->setChecked(prefs.QuitOnClick());
    A("ShowMenuAction")->setChecked(prefs.ShowPreviewMenu());
}

void TViewControllerForm::ApplySettings()
{
    // Without a page nothing is applied, not even ShowMenu.
    if (!m_page) return;
    m_page->SetFitMode(GetFitMode());
    m_page->SetEnhance(A("EnhanceAction")->isChecked());
    m_page->SetCenter(A("CenterAction")->isChecked());
    m_page->SetTile(A("TileAction")->isChecked());
    ShowMenu();
}

void TViewControllerForm::ShowMenu()
{
    // Docked hides the menu whatever Show Menu says; m_menuShown records the result.
    const bool on = A("ShowMenuAction")->isChecked() && !Docked;
    m_menuShown = on;
    m_mainMenu->setVisible(on);
    m_coolBar->setVisible(on);
}

void TViewControllerForm::RememberImage(const TBitmap32 &bitmap)
{
    // Each call replaces the remembered picture.
    PreviousImage = std::make_unique<TInBitmap>();
    PreviousImage->Assign(&bitmap);
}

void TViewControllerForm::CreatePage()
{
    // A bitmap source wins even if Node is set; then a frame node gets the frame page, an image
    // node the image page, and anything else is reported as a program error.
    if (ShowsBitmap) {
        PV_ASSERT(m_sourceBitmap != nullptr, kViewControllerFQVUnit, 0);
        m_page = TViewImageForm::CreateForBitmap(*m_sourceBitmap);
    } else if (auto *frame = dynamic_cast<TFrameNodeData *>(Node)) {
        m_page = TViewFrameForm::Create(frame);
    } else if (Node && dynamic_cast<TImageNodeData *>(Node)) {
        m_page = TViewImageForm::Create(Node);
    } else {
        GetQxError().ProgramError(
            QStringLiteral("Unknown class in viewer %1").arg(Node ? ClassNameOf(typeid(*Node)) : QStringLiteral("nil")),
            QStringLiteral("56333"));
    }
    // The control waits hidden in the container until ShowView lays it out. Only the children it
    // has at this moment get the context menu filter.
    m_page->Owner = this;
    if (QWidget *control = m_page->GetControl()) {
        control->setParent(m_container);
        control->hide();
        WatchContextMenus(control);
    }

    // Dual view applies only to image pages. With it off, the previous picture is dropped, so
    // turning it on later starts afresh.
    auto *imagePage = dynamic_cast<TViewImageForm *>(m_page.get());
    if (!imagePage) return;
    if (!GetOptionsForm().GetDualView()) {
        PreviousImage.reset();
        return;
    }
    const TInBitmap *current = imagePage->GetImage();
    if (!current || current->Empty()) return;
    std::unique_ptr<TInBitmap> combined;
    if (PreviousImage && !PreviousImage->Empty()) {
        // The picture on top, the one before 3 pixels below it, each centred.
        combined = std::make_unique<TInBitmap>();
        // For example, current 400×300 and previous 200×100 give a 400×403 image: the current
        // picture at 0,0 and the previous one at x 100, y 303.
        const int w = std::max(current->Width(), PreviousImage->Width());
        combined->SetSize(w, current->Height() + PreviousImage->Height() + 3);
        combined->Clear();
        combined->Draw(std::abs(w / 2 - current->Width() / 2), 0, current);
        combined->Draw(std::abs(w / 2 - PreviousImage->Width() / 2), current->Height() + 3, PreviousImage.get());
    }
    // The plain current picture is remembered, not the combined one, so the next view stacks only
    // two pictures. It is remembered after the combination is built, which still needs the older
    // one.
    RememberImage(*current);
    if (combined) imagePage->SetImage(*combined);
}

void TViewControllerForm::FullScreenStyle()
{
    // setWindowFlags hides a visible widget, so visibility is noted here and restored at the end.
    const bool wasVisible = isVisible();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Without a window manager the state alone moves nothing: the window takes
    // the screen's place itself.
    QScreen *screen = MainForm() ? MainForm()->screen() : QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    if (wasVisible) show();
}

void TViewControllerForm::WindowStyle()
{
    const bool wasVisible = isVisible();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowNoState);
    QScreen *screen = MainForm() ? MainForm()->screen() : QGuiApplication::primaryScreen();
    // Only a window still covering the whole screen, as after full screen, is resized, to two
    // thirds of the available area and centred. A 1920×1080 area gives 1280×720 at about 320,180.
    if (screen && geometry() == screen->geometry()) {
        const QRect s = screen->availableGeometry();
        setGeometry(QRect(0, 0, s.width() * 2 / 3, s.height() * 2 / 3).translated(s.center() - QPoint(s.width() / 3, s.height() / 3)));
    }
    if (wasVisible) show();
}

void TViewControllerForm::Dock()
{
    TMainForm *main = MainForm();
    QWidget *control = m_page ? m_page->GetControl() : nullptr;
    // Docking needs both the main window and a page control. The viewer window and its menus hide,
    // the control goes to the main window's panel, Mode becomes 3, and Full Screen is unchecked.
    if (!main || !control) return;
    hide();
    m_coolBar->hide();
    m_mainMenu->hide();
    main->DockPreview(control);
    Docked = true;
    Mode = 3;
    m_page->WindowLook();
    A("FullScreenAction")->setChecked(false);
}

void TViewControllerForm::Undock()
{
    // DockPreview(nullptr) empties the panel. The control is moved back, hidden, only if it is not
    // already in the container. The page gets the full screen look, which the caller may then
    // restyle.
    if (TMainForm *main = MainForm()) main->DockPreview(nullptr);
    if (QWidget *control = m_page ? m_page->GetControl() : nullptr) {
        if (control->parentWidget() != m_container) {
            control->hide();
            control->setParent(m_container);
        }
    }
    Docked = false;
    if (m_page) m_page->FullScreenLook();
}

void TViewControllerForm::Transition(int from, int to)
{
    // From 0 (closed): 1 full screen, 2 window, 3 dock. From 1: staying re-lays the page, 3 docks.
    // From 3: undock, then full screen, window or dock again.
    if (from == 2 && to != 2) {
        // Full screen or docked asked of a floating window: it leaves the
        // floating state as switching "Floating Window" off does, then goes on.
        SetFloating(false);
        // After SetFloating(false) the window is full screen, so it goes on as from 1. A 2 to 3
        // request docks through case 1; 2 to 1 only re-lays the page.
        from = 1;
    }
    switch (from) {
    case 0:
        if (to == 1) {
            Docked = false;
            FullScreenStyle();
            A("FloatingWindowAction")->setChecked(false);
            ShowMenu();
        } else if (to == 2) {
            WindowStyle();
        } else {
            Dock();
        }
        break;
    case 1:
        if (to == 1) ResizePage();
        else if (to == 3) Dock();
        break;
    case 2:
        ResizePage();
        break;
    case 3:
        if (to == 1) {
            Undock();
            FullScreenStyle();
            A("FloatingWindowAction")->setChecked(false);
        } else if (to == 2) {
            Undock();
            WindowStyle();
            A("FloatingWindowAction")->setChecked(true);
        } else {
            Dock();
        }
        break;
    default: break;
    }
}

void TViewControllerForm::ShowView(bool keepPage, bool docked)
{
    // The busy cursor and Switching last until return or throw through the ScopeGuard.
    // m_resizeBound stays off, so container resizes do not re-lay the page mid-switch.
    PushBusyCursor();
    m_resizeBound = false;
    Switching = true;
    const ScopeGuard done([this] {
        Switching = false;
        PopBusyCursor();
    });
    if (TViewerActions *actions = ViewerActions()) actions->UpdateActions();

    // keepPage, used when HandleMessage docks, hides the control and deactivates an image page but
    // keeps it. Otherwise the old page is released, the switches are reloaded from the preferences
    // and a new page is made.
    if (keepPage) {
        if (m_page) {
            if (QWidget *control = m_page->GetControl()) control->hide();
            if (auto *image = dynamic_cast<TViewImageForm *>(m_page.get())) image->Deactivate();
        }
    } else {
        if (Docked) Undock();
        if (m_page) m_page->ReleasePage();
        m_page.reset();
        LoadSettingsFromPreferences();
        CreatePage();
    }

    const int newMode = docked ? 3 : (A("FloatingWindowAction")->isChecked() ? 2 : 1);
    // Transition reads the old Mode, so Mode is updated only after it.
    Transition(Mode, newMode);
    Mode = uint8_t(newMode);
    if (!Docked) {
        // Opened from a modal dialog (the crop dialog's View), the window is
        // modal itself: else the dialog would keep every input from it.
        if (!isVisible()) {
            QWidget *modal = QApplication::activeModalWidget();
            setWindowModality(modal && modal != this ? Qt::ApplicationModal : Qt::NonModal);
        }
        show();
        raise();
        activateWindow();
        layout()->activate();
    }
    // The window must have a real size by now.
    PV_ASSERT(width() > 0 && height() > 0, kViewControllerFQVUnit, 0);

    // If any step throws, the window is hidden and the exception goes on to the caller.
    try {
        ApplySettings();
        if (!Docked) layout()->activate();
        // The page is laid out in the place it shows in: docked, the preview
        // panel (this window may never have been shown, its container has
        // no real size).
        m_page->SetPageBounds(Docked ? DockedBounds() : m_container->rect());
        if (Docked) {
            m_page->SetParentControl(MainForm()->PreviewPanel());
        } else {
            m_page->SetParentControl(m_container);
            show();
            // The window's keys (Right, Left, Escape, ...) reach it at once.
            if (QWidget *control = m_page->GetControl()) control->setFocus(Qt::OtherFocusReason);
        }
    } catch (...) {
        hide();
        throw;
    }
    // Resize handling comes back only once the page is placed; then the actions are refreshed.
    m_resizeBound = true;
    if (TViewerActions *actions = ViewerActions()) actions->UpdateActions();
}

void TViewControllerForm::SetFloating(bool on)
{
    // The window is hidden while it is restyled, and the page is told before its look changes. The
    // layout is activated after show, so the container has its final size before ResizePage.
    hide();
    if (m_page) m_page->BeforeModeChange();
    m_resizeBound = false;
    if (on) {
        WindowStyle();
        if (m_page) m_page->WindowLook();
    } else {
        FullScreenStyle();
        if (m_page) m_page->FullScreenLook();
    }
    show();
    layout()->activate();
    m_resizeBound = true;
    ResizePage();
    A("FloatingWindowAction")->setChecked(on);
    Mode = on ? 2 : 1;
}

QRect TViewControllerForm::DockedBounds() const
{
    // The panel's layout is activated so geometries are current. A control already in the panel
    // with a non-empty geometry keeps that geometry; otherwise the panel's contents rect is used.
    QWidget *panel = MainForm()->PreviewPanel();
    if (panel->layout()) panel->layout()->activate();
    QWidget *control = m_page ? m_page->GetControl() : nullptr;
    if (control && control->parentWidget() == panel && !control->geometry().isEmpty()) return control->geometry();
    return panel->contentsRect();
}

void TViewControllerForm::ResizePage()
{
    // A docked page is sized by the main window's panel, not by the container.
    if (!m_page || Docked) return;
    m_page->SetPageBounds(m_container->rect());
}

void TViewControllerForm::RequestClose()
{
    // A click on the docked view closes nothing. It is judged now, not when the
    // request is handled: the first click of a double click is often handled
    // after its second click has made the view full screen, and would close it.
    if (Docked) return;
    // The request is posted, so HandleMessage handles it later from the message loop.
    Messages::PostMessage(this, WM_USER);
}

bool TViewControllerForm::MainWindowCovered() const
{
    // The viewer may be modal itself (opened from a modal window).
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && window->isModal()) return true;
    return false;
}

bool TViewControllerForm::HandleMessage(TMessage &message)
{
    // Only WM_USER is handled. A docked viewer takes the message and does nothing.
    if (message.Msg != WM_USER) return false;
    if (Docked) return true;
    try {
        A("FullScreenAction")->setChecked(false);
        // It docks instead of closing only when opened from a tile list, not showing a bitmap,
        // with EmbedPreview on, a main window present and no modal window in front. Exceptions are
        // shown rather than passed out of the message loop.
        if (ListBound && !ShowsBitmap && GetOptionsForm().EmbedPreview() && MainForm() && !MainWindowCovered())
            ShowView(true, true);
        else close();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
    if (TViewerActions *actions = ViewerActions()) actions->UpdateActions();
    return true;
}

void TViewControllerForm::CloseViewer()
{
    // A closed viewer without a page has nothing to close.
    if (Mode == 0 && !m_page) return;
    FormClose();
}

void TViewControllerForm::ReleaseCurrentPage()
{
    // The window keeps its mode; only the page and Node go.
    if (Docked) Undock();
    if (m_page) m_page->ReleasePage();
    m_page.reset();
    Node = nullptr;
}

void TViewControllerForm::FormClose()
{
    // Closing is set while undocking. The page is released and the window hidden, with its state
    // and flags reset to a plain window for the next show from Mode 0; then the main window
    // updates.
    Closing = true;
    if (Docked) Undock();
    Docked = false;
    Closing = false;
    if (m_page) m_page->ReleasePage();
    m_page.reset();
    hide();
    setWindowState(Qt::WindowNoState);
    setWindowFlags(Qt::Window);
    Mode = 0;
    if (MainForm()) MainForm()->UpdateUI();
}

void TViewControllerForm::closeEvent(QCloseEvent *event)
{
    // A user close also goes through FormClose.
    FormClose();
    event->accept();
}

// The page is re-laid by the container's resize filter, not here.
void TViewControllerForm::resizeEvent(QResizeEvent *event) { TqxViewForm::resizeEvent(event); }

void TViewControllerForm::WatchContextMenus(QWidget *control)
{
    control->installEventFilter(this);
    // Only children existing now are watched.
    for (QWidget *child : control->findChildren<QWidget *>()) child->installEventFilter(this);
}

bool TViewControllerForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize) {
        // Container resizes re-lay the page only while bound, and the event goes on.
        if (m_resizeBound) ResizePage();
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        // A context menu from the container or a watched page widget opens the popup for the
        // current mode after refreshing the actions, and is consumed.
        QMenu *popup = Docked ? m_popupDocked : m_popupFloating;
        if (TViewerActions *actions = ViewerActions()) actions->UpdateActions();
        popup->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return false;
}
