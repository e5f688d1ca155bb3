#include "Src/Editor/Components/FrameNodeView_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Pool/quorixBusy.h"

void TFrameNodeIconView::LoadThumbnail()
{
    auto *frame = dynamic_cast<TFrameNodeData *>(Node());
    if (!frame || !TileHost().RealGfxInThumbnails() || frame->Objects().HasNodeLinks()) return;
    // Rendered at the frame's full size; painting scales it into the tile.
    SetThumbnail(frame->RenderBitmap(true, nullptr));
}

void TFrameNodeIconView::Preview() { TileHost().ViewTile(*this); }

bool TFrameNodeIconView::EditContents()
{
    auto *frame = dynamic_cast<TFrameNodeData *>(Node());
    if (!frame || !TileHost().EditComplexSlide(*this)) return true;
    SetCaption(frame->GetCaptionSignature());
    TBusySection busy;
    LoadThumbnail();
    return true;
}
