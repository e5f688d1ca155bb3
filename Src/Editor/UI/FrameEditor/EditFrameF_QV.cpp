/*
 * A dialog that edits a complex slide's objects in place. On the first show it holds the node's
 * slides, puts a canvas the size of the frame into the scroll box, and attaches a
 * TqxControlsDesigner at object 1, so objects can be selected, moved, resized and added. The
 * designer's callbacks lay the node out again from the changed object and mark the node modified.
 * DestroyDesigner undoes the set-up. done runs it, the destructor runs it when done did not, and
 * Run runs it before showing the slide in the viewer, then builds the designer again. A non-null
 * m_canvas marks the designer as up.
 */
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/UI/FrameEditor/AnchorsEditF_Prj.h"
#include "Src/Editor/UI/FrameEditor/FrameEditControl_QV.h"
#include "Src/Editor/UI/FrameEditor/HeldSlides_QV.h"
#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/FontResolver.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to PV_ASSERT to name the place of a failed check.
constexpr const char *kEditFrameFQVUnit = "Src\\Editor\\UI\\FrameEditor\\EditFrameF_QV";

// The tool button's picture: a play triangle.
QIcon RunIcon()
{
    // The size matches the tool bar's 24 by 24 icon size.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 96, 0));
    painter.setBrush(QColor(0, 160, 0));
    painter.drawPolygon(QPolygon({QPoint(7, 4), QPoint(19, 12), QPoint(7, 20)}));
    return QIcon(pixmap);
}

}

TEditFrameForm::TEditFrameForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditFrameForm"));
    AppHelp::SetHelpContext(this, HelpContexts::ComplexSlideEditor);
    setFont(FontResolver::ToQFont(TFont()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // BuildMenus puts its menu bar on layout(), so the layout has to exist before this call.
    BuildMenus();
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setIconSize(QSize(24, 24));
    RunButton = new QToolButton(toolBar);
    RunButton->setObjectName(QStringLiteral("RunButton"));
    RunButton->setIcon(RunIcon());
    RunButton->setToolTip(QStringLiteral("Run"));
    connect(RunButton, &QToolButton::clicked, this, [this] { Run(); });
    toolBar->addWidget(RunButton);
    layout->addWidget(toolBar);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The canvas keeps the frame's size and scrolls when it is larger than the visible area.
    ScrollBox->setWidgetResizable(false);
    layout->addWidget(ScrollBox, 1);
}

TEditFrameForm::~TEditFrameForm()
{
    // Closed without done (the form freed while shown): the objects go back
    // to the node all the same.
    if (m_canvas) {
        // Anything thrown, such as a ProgramError from the handler check, is swallowed here,
        // because an exception leaving a destructor would end the program.
        try {
            DestroyDesigner();
        } catch (...) {
        }
    }
}

void TEditFrameForm::BuildMenus()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menuBar);
    const auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        menu->addAction(action);
        // Reachable by its key also while its menu is hidden.
        addAction(action);
        return action;
    };

    Grid1 = menuBar->addMenu(QStringLiteral("&Grid"));
    Grid1->setObjectName(QStringLiteral("Grid1"));
    item(Grid1, "SnaptoGrid1", QStringLiteral("Snap to grid"));
    item(Grid1, "SetGridSize1", QStringLiteral("Set grid size"));
    Grid1->menuAction()->setVisible(false);

    ObjectMenu = menuBar->addMenu(QStringLiteral("&Object"));
    ObjectMenu->setObjectName(QStringLiteral("ObjectMenu"));
    EditObjectPropertiesAction = item(ObjectMenu, "EditObjectPropertiesAction", QStringLiteral("&Edit Properties..."));
    EditAnchorsAction = item(ObjectMenu, "EditAnchorsAction", QStringLiteral("Edit &Anchors..."));
    DeleteObjectAction = item(ObjectMenu, "DeleteObjectAction", QStringLiteral("&Delete"));
    DeleteObjectAction->setShortcut(QKeySequence(Qt::Key_Delete));
    item(ObjectMenu, "BringtoFront1", QStringLiteral("Bring to Front"))->setVisible(false);
    item(ObjectMenu, "SendtoBack1", QStringLiteral("Send to Back"))->setVisible(false);
    connect(EditAnchorsAction, &QAction::triggered, this, [this] { EditAnchors(); });
    connect(EditObjectPropertiesAction, &QAction::triggered, this, [this] { EditObjectProperties(); });
    connect(DeleteObjectAction, &QAction::triggered, this, [this] { DeleteSelected(); });

    FunctionsMenu = menuBar->addMenu(QStringLiteral("&Functions"));
    FunctionsMenu->setObjectName(QStringLiteral("Functions1"));
    AddObjectMenu = FunctionsMenu->addMenu(QStringLiteral("&Add Object"));
    AddObjectMenu->setObjectName(QStringLiteral("AddObject1"));
    AddTextMenuItem = item(AddObjectMenu, "AddTextMenuItem", QStringLiteral("Text"));
    AddImageMenuItem = item(AddObjectMenu, "AddImageMenuItem", QStringLiteral("Image"));
    AddBorderMenuItem = item(AddObjectMenu, "AddBorderMenuItem", QStringLiteral("Border"));
    AddSpaceMenuItem = item(AddObjectMenu, "AddSpaceMenuItem", QStringLiteral("Space"));
    AddHTMLMenuItem = item(AddObjectMenu, "AddHTMLMenuItem", QStringLiteral("HTML"));
    for (QAction *hidden : {AddBorderMenuItem, AddSpaceMenuItem, AddHTMLMenuItem}) hidden->setVisible(false);
    connect(AddTextMenuItem, &QAction::triggered, this, [this] { StartAdding(nkText); });
    connect(AddImageMenuItem, &QAction::triggered, this, [this] { StartAdding(nkImage); });
    connect(AddBorderMenuItem, &QAction::triggered, this, [this] { StartAdding(nkBorder); });
    connect(AddSpaceMenuItem, &QAction::triggered, this, [this] { StartAdding(nkSpace); });
    EditBackgroundMenuItem = item(FunctionsMenu, "EditBackgroundMenuItem", QStringLiteral("&Edit Background..."));
    connect(EditBackgroundMenuItem, &QAction::triggered, this, [this] { EditBackground(); });
    RunTestMenuItem = item(FunctionsMenu, "RunTestMenuItem", QStringLiteral("Run (Test)..."));
    RunTestMenuItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    connect(RunTestMenuItem, &QAction::triggered, this, [this] { Run(); });

    Test1 = menuBar->addMenu(QStringLiteral("Test"));
    Test1->setObjectName(QStringLiteral("Test1"));
    PaintTestModeMenuItem = item(Test1, "PaintTestModeMenuItem", QStringLiteral("Paint test mode"));
    PaintTestModeMenuItem->setCheckable(true);
    LayoutRenderMenuItem = item(Test1, "LayoutRenderMenuItem", QStringLiteral("Layout && render"));
    // The action also sits on the form (see item), so Ctrl+Shift+T works while this menu is hidden
    // and then shows the menu.
    ShowTestMenuItem = item(Test1, "ShowTestMenuItem", QStringLiteral("Show Test Menu"));
    ShowTestMenuItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    Test1->menuAction()->setVisible(false);
    connect(PaintTestModeMenuItem, &QAction::toggled, this, [this](bool on) {
        TQVObject::SetPaintTestMode(on);
        if (m_canvas) m_canvas->update();
    });
    connect(LayoutRenderMenuItem, &QAction::triggered, this, [this] { ReRender(SelectedObject()); });
    connect(ShowTestMenuItem, &QAction::triggered, this, [this] { Test1->menuAction()->setVisible(true); });

    ObjPopupMenu = new QMenu(this);
    ObjPopupMenu->setObjectName(QStringLiteral("ObjPopupMenu"));
    // The pop-up shares the menu's action objects, so UpdateMenus enables both at once.
    ObjPopupMenu->addAction(EditObjectPropertiesAction);
    ObjPopupMenu->addAction(EditAnchorsAction);
}

QString TEditFrameForm::CaptionFor(TFrameNodeData &node)
{
    // For example, the signature Intro gives: Edit Complex Slide - "Intro".
    const QString signature = node.GetSignature();
    const QString caption = QStringLiteral("Edit Complex Slide");
    if (!signature.isEmpty()) return caption + QStringLiteral(" - \"") + signature + u'"';
    return caption + QStringLiteral(" - (Unnamed Complex Slide)");
}

void TEditFrameForm::showEvent(QShowEvent *event)
{
    // The set-up runs once per form and only once a node is set. The hold is taken before the
    // designer is made and is released in done.
    if (!m_shown && m_node) {
        m_shown = true;
        m_hold = std::make_unique<HeldSlides::THold>(m_node);
        // The screen's working area, also where no window manager maximises.
        if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        setWindowTitle(CaptionFor(*m_node));
        // ReRender starts at object 0, so the node must have at least one object.
        PV_ASSERT(m_node->GetObjectCount() > 0, kEditFrameFQVUnit, 140);
        CreateDesigner();
        ReRender(nullptr);
        UpdateMenus();
    }
    QDialog::showEvent(event);
}

void TEditFrameForm::done(int result)
{
    // Let go also when the check of the objects' handlers fails.
    const std::unique_ptr<HeldSlides::THold> hold = std::move(m_hold);
    // m_canvas is null when the designer is already down, for example after a failed rebuild.
    if (m_canvas) DestroyDesigner();
    QDialog::done(result);
}

// ---- designer set-up and tear-down ------------------------------------------------

void TEditFrameForm::CreateDesigner()
{
    TQVObject::SetOutlineMode(1);
    m_canvas = new TFrameEditControl;
    // The canvas is the node's frame size.
    m_canvas->setGeometry(0, 0, m_node->GetFrameWidth(), m_node->GetFrameHeight());
    ScrollBox->setWidget(m_canvas);
    m_canvas->show();

    m_designer = std::make_unique<TqxControlsDesigner>(m_adapter);
    // After StartInsert, the next click asks this callback for the object; StartAdding has stored
    // its kind.
    m_designer->OnCreateControl = [this](QWidget *parent, int x, int y) { return CreateObjectAt(parent, x, y); };
    m_designer->OnSelect = [this](TqxControlsDesigner &) { UpdateMenus(); };
    m_designer->OnRootMouseDown = [this](TqxControlsDesigner &) { ReRender(nullptr); };
    // While a drag goes on, only the handles and the canvas are redrawn; the layout is redone
    // once, in OnResized.
    m_designer->OnResizing = [this](TqxControlsDesigner &d) {
        d.PlaceHandles();
        m_canvas->repaint();
    };
    m_designer->OnResized = [this](TqxControlsDesigner &d) {
        TQVObject *selected = SelectedObject();
        if (!selected) return;
        // The new bounds are stored first, so the layout that follows uses them.
        selected->StoreBounds();
        ReRender(selected);
        d.PlaceHandles();
        m_node->SetModified(true);
    };
    m_designer->OnMoving = [this](TqxControlsDesigner &) {
        ReRender(SelectedObject());
        repaint();
    };
    m_designer->OnMoved = [this](TqxControlsDesigner &) {
        // The position is read from the control when the node is saved.
        ReRender(SelectedObject());
        m_node->SetModified(true);
    };
    // The grid is 8 pixels each way, counted from the canvas origin.
    m_designer->SetGridOffsetX(0);
    m_designer->SetGridOffsetY(0);
    m_designer->SetGridStepX(8);
    m_designer->SetGridStepY(8);

    // The canvas gets the node before its objects are shown.
    m_canvas->SetNodeData(m_node);
    TQVObjectList &objects = m_node->Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TQVObject *object = objects.GetObject(i);
        PrepareObject(object);
        object->show();
    }
    // The designer's root is object 1. With a single object no designer is attached.
    if (objects.Count() > 1) {
        TQVObject *root = objects.GetObject(1);
        m_designer->AttachTo(root);
        // Only the objects inside the designer's root draw design outlines.
        TQVObject::SetHighlightedObject(root);
    }
}

void TEditFrameForm::PrepareObject(TQVObject *object)
{
    object->setEnabled(true);
    object->setContextMenuPolicy(Qt::CustomContextMenu);
    // DestroyDesigner disconnects this same signal, so running this again for each object on the
    // next CreateDesigner does not add a second connection.
    connect(object, &QWidget::customContextMenuRequested, this,
            [this, object](const QPoint &at) { ObjPopupMenu->popup(object->mapToGlobal(at)); });
}

void TEditFrameForm::DestroyDesigner()
{
    // The selection is cleared before detaching, so no handles are left on an object.
    m_designer->Select(nullptr);
    m_designer->AttachTo(nullptr);
    TQVObjectList &objects = m_node->Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TQVObject *object = objects.GetObject(i);
        // A null slot removes every connection from this signal of the object to this form.
        disconnect(object, &QWidget::customContextMenuRequested, this, nullptr);
        object->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    m_canvas->SetNodeData(nullptr);
    m_node->ReleaseRender();
    // The canvas and the designer go also when the check fails.
    std::unique_ptr<TFrameEditControl> canvas(static_cast<TFrameEditControl *>(ScrollBox->takeWidget()));
    m_canvas = nullptr;
    std::unique_ptr<TqxControlsDesigner> designer = std::move(m_designer);
    CheckObjectHandlers();
}

void TEditFrameForm::CheckObjectHandlers()
{
    TQVObjectList &objects = m_node->Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TQVObject *object = objects.GetObject(i);
        // Each object that still has one of the four mouse handlers is reported once, naming the
        // first handler found in this order.
        const char *assigned = object->OnClick         ? "OnClick assigned"
                               : object->OnMouseMove ? "OnMouseMove assigned"
                               : object->OnMouseDown ? "OnMouseDown assigned"
                               : object->OnMouseUp   ? "OnMouseUp assigned"
                                                     : nullptr;
        if (assigned)
            GetQxError().ProgramError(QString::fromLatin1(assigned),
                                      GetQxError().MakeContext(*this, QStringLiteral("CheckObjectHandlers")));
    }
}

// ---- rendering ------------------------------------------------------------------------

TQVObject *TEditFrameForm::SelectedObject() const
{
    // Null while the designer is down or when the selection is not a frame object.
    return m_designer ? dynamic_cast<TQVObject *>(m_designer->SelectedControl()) : nullptr;
}

void TEditFrameForm::ReRender(TQVObject *object)
{
    if (!m_node || m_node->GetObjectCount() == 0) return;
    // A null object means starting at object 0, which re-renders the whole slide.
    if (!object) object = m_node->GetObject(0);
    TBusySection busy;
    // The order is: caches cleared from the object, the whole node laid out, caches rebuilt from
    // the object, then sizes fitted.
    m_node->ClearCachesFrom(object);
    m_node->LayoutObjects();
    m_node->RecacheFrom(object);
    m_node->Objects().AutoSizeObjects();
    if (m_canvas) m_canvas->update();
}

void TEditFrameForm::ApplyObjectEdit(TQVObject &edited)
{
    TQVObject *object = &edited;
    TQVObjectList &objects = m_node->Objects();
    const int index = objects.IndexOf(object);
    // An object that is not in the node's list is left as it is.
    if (index < 0) return;
    m_node->ClearCachesFrom(object);
    if (auto *text = dynamic_cast<TQVTextObject *>(object)) text->SetTVTextBkgColor(text->GetBkgColor());
    // Deselecting first keeps the handles off the objects hidden below.
    if (m_designer) m_designer->Select(nullptr);
    // The objects from the edited one onwards are hidden, so that the object's show below plays
    // against what comes before it; then they are shown again.
    for (int i = index; i < objects.Count(); ++i) objects.GetObject(i)->hide();
    m_node->UncomposeFrom(object);
    objects.AutoSizeObjects();
    m_node->LayoutObjects();
    m_node->RecacheFrom(object);
    // Played in with its own transition, so the user sees the wipe chosen.
    object->ShowObject(false, true);
    for (int i = index; i < objects.Count(); ++i) objects.GetObject(i)->show();
    if (m_designer) {
        m_designer->Select(object);
        m_designer->PlaceHandles();
    }
}

void TEditFrameForm::UpdateMenus()
{
    TQVObject *selected = SelectedObject();
    ObjectMenu->setEnabled(selected != nullptr);
    // Edit Properties is enabled only for media objects; Edit Anchors is enabled for any
    // selection.
    EditObjectPropertiesAction->setEnabled(dynamic_cast<TQVMediaObject *>(selected) != nullptr);
    EditAnchorsAction->setEnabled(selected != nullptr);
}

// ---- adding and deleting -----------------------------------------------------------

void TEditFrameForm::StartAdding(int kind)
{
    m_newObjectKind = static_cast<unsigned char>(kind);
    if (m_designer) m_designer->StartInsert();
}

QWidget *TEditFrameForm::CreateObjectAt(QWidget *parent, int x, int y)
{
    // The table is indexed by m_newObjectKind; kinds above nkText are reported as a program error.
    static const int typeOfKind[] = {otSimple, otBorder, otImage, otText};
    if (m_newObjectKind > nkText)
        GetQxError().ProgramError(QStringLiteral("A788545"), GetQxError().MakeContext(*this, QStringLiteral("CreateObjectAt")));
    TQVObject *object = m_node->AddObject(typeOfKind[m_newObjectKind], parent);
    const auto inheritWipe = [object] {
        object->Props().ValueByName(QStringLiteral("WipeGroupIdx"))->ResetToInherited(false);
        object->Props().ValueByName(QStringLiteral("WipeIdx"))->ResetToInherited(false);
    };
    // New image and text objects take their wipe group and wipe from what they inherit.
    if (m_newObjectKind == nkImage) inheritWipe();
    if (auto *text = dynamic_cast<TQVTextObject *>(object)) {
        text->SetText(QStringLiteral("<Replace text>"));
        text->SetWidth(300);
        text->SetHeight(50);
        inheritWipe();
    }
    object->SetLeft(x);
    object->SetTop(y);
    PrepareObject(object);
    // The new object is raised above its siblings before the re-render starts from it.
    object->raise();
    ReRender(object);
    UpdateMenus();
    // The object is returned to the designer, which places and selects it.
    return object;
}

void TEditFrameForm::DeleteSelected()
{
    TQVObject *selected = SelectedObject();
    if (!selected) return;
    TQVObjectList &objects = m_node->Objects();
    // The index is taken before the delete, because the object is gone afterwards.
    const int index = objects.IndexOf(selected);
    // Deselecting first leaves the designer holding no pointer to the deleted object.
    m_designer->Select(nullptr);
    objects.DeleteObject(selected);
    // The objects inside the deleted one went with it: the re-rendering
    // starts at the first object that followed and is still there.
    ReRender(index >= 0 && index < objects.Count() ? objects.GetObject(index) : nullptr);
    UpdateMenus();
}

// ---- dialogs ---------------------------------------------------------------------------

void TEditFrameForm::EditObjectProperties()
{
    auto *selected = dynamic_cast<TQVMediaObject *>(SelectedObject());
    if (!selected) return;
    const std::unique_ptr<TMediaObjectEditForm> dialog = CreateObjectEditor(selected->GetObjectType(), this);
    // A cancelled edit still re-renders the whole slide from object 0.
    if (dialog->Execute(selected->Props(), *selected))
        ApplyObjectEdit(*selected);
    else
        ReRender(nullptr);
}

void TEditFrameForm::EditBackground() { ::EditBackground(*m_node, this); }

void TEditFrameForm::EditAnchors()
{
    TQVObject *selected = SelectedObject();
    if (!selected) return;
    // The anchors form writes the object itself on OK in its done. This method then only lays the
    // node out again and fits the sizes; it clears no caches.
    TEditAnchorsForm form(this);
    form.setWindowTitle(TqxUtils::CleanCaption(EditAnchorsAction->text()));
    form.SetObject(selected, m_node);
    if (form.exec() != QDialog::Accepted) return;
    m_node->LayoutObjects();
    m_node->Objects().AutoSizeObjects();
    m_canvas->update();
    m_designer->PlaceHandles();
    m_node->SetModified(true);
}

// ---- trying the slide ------------------------------------------------------------------

void TEditFrameForm::Run()
{
    // With the designer down there is nothing to hand to the viewer.
    if (!m_canvas) return;
    DestroyDesigner();
    // The viewer shows the slide's objects: they come back when it hides.
    const QPointer<QWidget> viewer = ViewerAccess::ShowFocusedTile();
    while (viewer && viewer->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ViewerAccess::LetGoOf(m_node);
    // The designer is rebuilt on the node's objects once the viewer lets go of them, then caches
    // are rebuilt from object 0.
    CreateDesigner();
    m_node->RecacheFrom(m_node->GetObject(0));
    UpdateMenus();
}
