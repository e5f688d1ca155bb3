/*
 * Builds the Files tab's view and turns each file the search found into a tile: a node made from
 * its path with the default project properties.
 */
#include "Src/Editor/UI/FilesView_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/quorixFileFinder.h"

TFilesView::TFilesView(QWidget *parent) : TQV_BrowseViewScrollBox(parent) { setObjectName(QStringLiteral("FilesView")); }

std::unique_ptr<TQVNodeIconView> TFilesView::CreateTileForFile(const TFoundInfo &info)
{
    std::unique_ptr<TQVNodeIconView> tile = TQVNodeIconView::CreateTileForNode(
        TQVNodeData::CreateFromFile(info.Path, &TDefaultPrjProperties::Instance(), nullptr));
    // The size and write time are the ones the search reported.
    tile->SetFileInfo(info.LastWriteTime, info.Size);
    return tile;
}
