#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <QWindow>

namespace {

QWidget *LetThrough(QWidget *modal)
{
    TViewControllerForm *viewer = ViewControllerForm();
    if (!viewer || !viewer->isVisible()) return nullptr;
    QWindow *window = viewer->windowHandle();
    if (window && modal && modal->windowHandle()) window->setTransientParent(modal->windowHandle());
    return viewer;
}

}

namespace ViewerAccess {

QWidget *ShowFocusedTile(QWidget *modal)
{
    GetViewerActions().ViewFocusedTile(false);
    return LetThrough(modal);
}

QWidget *ShowFrame(TFrameNodeData *node, QWidget *modal)
{
    GetViewerActions().ViewFrame(node);
    return LetThrough(modal);
}

void LetGoOf(TFrameNodeData *node)
{
    TViewControllerForm *viewer = ViewControllerForm();
    if (viewer && node && viewer->Node == static_cast<TQVNodeData *>(node)) viewer->ReleaseCurrentPage();
}

void Close() { FreeViewControllerForm(); }

}
