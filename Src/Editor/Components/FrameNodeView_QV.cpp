#include "Src/Editor/Components/FrameNodeView_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Pool/quorixBusy.h"

void TFrameNodeIconView::LoadThumbnail()
{
    auto *frame = dynamic_cast<TFrameNodeData *>(Node());
    if (!frame || !TileHost().RealGfxInThumbnails() || frame->Objects().HasNodeLinks()) return;
    // A slide may be many megapixels and a project holds thousands of them:
    // the tile keeps the render scaled down to the largest picture a tile
    // shows, and the full frame lives only while it is scaled.
    const QSize bound = kLargestTileSize.expandedTo(size());
    std::unique_ptr<TBitmap> render = frame->RenderBitmap(true, nullptr);
    if (render && (render->Width() > bound.width() || render->Height() > bound.height())) {
        std::unique_ptr<TInBitmap> full = TGfxMachine::ToInBitmap(*render);
        render.reset();
        std::unique_ptr<TInBitmap> small = TGfxMachine::Resized(*full, bound.width(), bound.height(), true);
        full.reset();
        render = TGfxMachine::InBitmapToBitmap(*small);
    }
    SetThumbnail(std::move(render));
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
