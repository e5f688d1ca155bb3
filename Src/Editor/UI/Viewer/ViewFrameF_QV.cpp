/*
 * Shows a complex slide as a preview page: a black scroll area holds a TNodeViewControl sized to
 * the frame. SetParentControl disables and hides the frame's own object widgets, hands the frame
 * to the view, places the box in the given parent and starts showing the node; ReleasePage hides
 * the node and enables the objects again. The filter on the viewport and the view turns left
 * clicks into close requests and, when docked, double clicks into Full Screen.
 */
#include "Src/Editor/UI/Viewer/ViewFrameF_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/NodeViewControl_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>

TViewFrameForm::TViewFrameForm(TFrameNodeData *node) : TGenericViewForm(node)
{
    m_box = new QScrollArea;
    m_box->setObjectName(QStringLiteral("Box"));
    m_box->setFrameShape(QFrame::NoFrame);
    // The view keeps the frame's size and is not stretched; the area scrolls when the frame is
    // larger.
    m_box->setWidgetResizable(false);
    m_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = m_box->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_box->setPalette(black);
    m_box->viewport()->setPalette(black);
    m_box->hide();
    m_view = new TNodeViewControl;
    m_view->setObjectName(QStringLiteral("View"));
    m_box->setWidget(m_view);
    m_box->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
}

TViewFrameForm::~TViewFrameForm()
{
    // The page is released and the view detached from the frame before the box is deleted.
    ReleasePage();
    if (m_view) m_view->SetNodeData(nullptr);
    delete m_box.data();
}

std::unique_ptr<TViewFrameForm> TViewFrameForm::Create(TFrameNodeData *node)
{
    // AfterCreate runs once the object is fully made, so a virtual override can take effect.
    std::unique_ptr<TViewFrameForm> page(new TViewFrameForm(node));
    page->AfterCreate();
    return page;
}

TFrameNodeData *TViewFrameForm::Frame() const { return static_cast<TFrameNodeData *>(Node()); }

QWidget *TViewFrameForm::GetControl() const { return m_box.data(); }

void TViewFrameForm::SetParentControl(QWidget *control)
{
    TFrameNodeData *frame = Frame();
    if (!frame || !m_box || !m_view) return;
    // While shown, the frame's own object widgets are disabled and hidden; ReleasePage enables
    // them again but leaves them hidden.
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        frame->GetObject(i)->setEnabled(false);
        frame->GetObject(i)->hide();
    }
    m_view->SetNodeData(frame);
    if (m_box->parentWidget() != control) m_box->setParent(control);
    // In a parent without a layout, the box takes the parent's contents rect; otherwise the layout
    // places it.
    if (!m_box->parentWidget()->layout()) m_box->setGeometry(control->contentsRect());
    m_view->resize(frame->GetFrameWidth(), frame->GetFrameHeight());
    m_box->show();
    m_view->show();
    // Docked, the slide stands at once: the main window is not the place for
    // its wipes.
    m_view->ShowNode(0, Owner && Owner->Docked);
}

void TViewFrameForm::ReleasePage()
{
    if (!m_view) return;
    // A shown node is hidden through HideNode; otherwise only the view hides.
    if (m_view->Node()) m_view->HideNode();
    else m_view->hide();
    if (TFrameNodeData *frame = Frame())
        for (int i = 0; i < frame->GetObjectCount(); ++i) frame->GetObject(i)->setEnabled(true);
}

bool TViewFrameForm::eventFilter(QObject *, QEvent *event)
{
    if (!Owner) return false;
    // A left release requests close unless ShowView is still switching; a double click while
    // docked triggers Full Screen. Events are never consumed.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (!Owner->Switching) Owner->RequestClose();
    } else if (event->type() == QEvent::MouseButtonDblClick && Owner->Docked) {
        if (TViewerActions *actions = ViewerActions()) actions->Action(QStringLiteral("FullScreenAction"))->trigger();
    }
    return false;
}
