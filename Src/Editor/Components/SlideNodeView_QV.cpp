/*
 * The template-slide tile sends preview and editing to the tile host.
 */
#include "Src/Editor/Components/SlideNodeView_QV.h"

#include "Src/Editor/Components/TileHost.h"

void TSlideNodeIconView::Preview() { TileHost().ViewTile(*this); }

bool TSlideNodeIconView::EditContents()
{
    TileHost().EditTemplateSlide(*this);
    return true;
}
