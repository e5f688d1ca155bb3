/*
 * Forwards the slide editors' preview requests to the viewer's actions and to its single
 * controller form, which each call looks up afresh and may find missing.
 */
#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

namespace ViewerAccess {

QWidget *ShowFocusedTile()
{
    GetViewerActions().ViewFocusedTile(false);
    TViewControllerForm *viewer = ViewControllerForm();
    return viewer && viewer->isVisible() ? viewer : nullptr;
}

void ShowFrame(TFrameNodeData *node) { GetViewerActions().ViewFrame(node); }

void LetGoOf(TFrameNodeData *node)
{
    TViewControllerForm *viewer = ViewControllerForm();
    // The page is released only when the viewer holds this very node; a page showing another node
    // is left alone.
    if (viewer && node && viewer->Node == static_cast<TQVNodeData *>(node)) viewer->ReleaseCurrentPage();
}

void Close() { FreeViewControllerForm(); }

}
