#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <QEvent>

#include <functional>

namespace {

// Puts the viewer back to a plain window once it hides.
class ModalUntilHidden : public QObject {
public:
    explicit ModalUntilHidden(QWidget *viewer) : QObject(viewer) { viewer->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            static_cast<QWidget *>(watched)->setWindowModality(Qt::NonModal);
            deleteLater();
        }
        return false;
    }
};

// Shows the viewer through show as a modal window of its own: a window
// opened while the editor is modal would otherwise take no input. It is a
// plain window again once it hides.
QWidget *ShowModal(const std::function<void()> &show)
{
    TViewControllerForm &viewer = GetViewControllerForm();
    viewer.setWindowModality(Qt::ApplicationModal);
    show();
    if (!viewer.isVisible()) {
        viewer.setWindowModality(Qt::NonModal);
        return nullptr;
    }
    new ModalUntilHidden(&viewer);
    return &viewer;
}

}

namespace ViewerAccess {

QWidget *ShowFocusedTile()
{
    return ShowModal([] { GetViewerActions().ViewFocusedTile(false); });
}

QWidget *ShowFrame(TFrameNodeData *node)
{
    return ShowModal([node] { GetViewerActions().ViewFrame(node); });
}

void LetGoOf(TFrameNodeData *node)
{
    TViewControllerForm *viewer = ViewControllerForm();
    if (viewer && node && viewer->Node == static_cast<TQVNodeData *>(node)) viewer->ReleaseCurrentPage();
}

void Close() { FreeViewControllerForm(); }

}
