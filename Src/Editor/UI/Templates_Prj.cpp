/*
 * Fills the Templates tab's tile list. Each added tile gets the drag hint as hint and tooltip.
 * AddDefaultTemplates creates three nodes from the built-in default properties with no owning
 * project. A tile drag is handed to OnBeginTileDrag.
 */
#include "Src/Editor/UI/Templates_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"


TTemplates::TTemplates(QWidget *parent) : TQV_BrowseViewScrollBox(parent)
{
    setObjectName(QStringLiteral("Templates"));
}

TQVNodeIconView *TTemplates::AddTile(std::unique_ptr<TQVNodeIconView> tile)
{
    tile->Hint = QStringLiteral("Drag to project window to add a slide.");
    tile->ShowHint = true;
    tile->setToolTip(tile->Hint);
    return TQV_BrowseViewScrollBox::AddTile(std::move(tile));
}

void TTemplates::AddDefaultTemplates()
{
    // No owning project here: a drop onto the strip clones the node into the project.
    for (int kind : {5, 4, 10}) AddNode(TQVNodeData::CreateOfKind(kind, &TDefaultPrjProperties::Instance(), nullptr));
}

void TTemplates::BeginTileDrag(TQVNodeIconView &tile)
{
    // With no handler set, a template drag does nothing.
    if (OnBeginTileDrag) OnBeginTileDrag(tile);
}
