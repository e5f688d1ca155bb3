#include "Src/Editor/UI/FilesView_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/quorixFileFinder.h"

#include <QMenu>

TFilesView::TFilesView(QWidget *parent) : TQV_BrowseViewScrollBox(parent) { setObjectName(QStringLiteral("FilesView")); }

TQVNodeIconView *TFilesView::AddTile(std::unique_ptr<TQVNodeIconView> tile)
{
    if (TilePopupMenu) {
        tile->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tile.get(), &QWidget::customContextMenuRequested, this, [this, t = tile.get()](const QPoint &p) {
            if (TilePopupMenu) TilePopupMenu->popup(t->mapToGlobal(p));
        });
    }
    return TQV_BrowseViewScrollBox::AddTile(std::move(tile));
}

std::unique_ptr<TQVNodeIconView> TFilesView::CreateTileForFile(const TFoundInfo &info)
{
    std::unique_ptr<TQVNodeIconView> tile = TQVNodeIconView::CreateTileForNode(
        TQVNodeData::CreateFromFile(info.Path, &TDefaultPrjProperties::Instance(), nullptr));
    tile->SetFileInfo(info.LastWriteTime, info.Size);
    return tile;
}
