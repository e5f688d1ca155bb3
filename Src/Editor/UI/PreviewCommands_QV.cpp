// View/Play and Fullscreen: the focused tile shows itself in the preview
// window (ViewerActions_QV).
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <QAction>

void TActionsDM::ViewThumbnail()
{
    GetViewControllerForm();
    TQV_ListViewScrollBox *list = m_form.GetActiveListView();
    if (TQVNodeIconView *tile = list ? list->GetFocusedTile() : nullptr) tile->Preview();
}

void TActionsDM::ViewFullscreen()
{
    m_viewerActions->SetChecked("FloatingWindowAction", false);
    m_viewerActions->SetChecked("FullScreenAction", true);
    ViewThumbnail();
}
