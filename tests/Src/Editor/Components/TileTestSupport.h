#pragma once
// Tiles and lists of the component tests: a recording host and lists of
// image tiles for made-up files.
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "platform/base/Exceptions.h"

#include <QStringList>

#include <memory>
#include <vector>

class TRecordingTileHost : public ITileHost {
public:
    TRecordingTileHost() { m_before = SetTileHost(this); }
    ~TRecordingTileHost() override { SetTileHost(m_before); }
    QSize ThumbnailSize() override { return Size; }
    int ThumbnailStyle() override { return Style; }
    void SelectionChanged() override { ++Updates; }
    void AutoPreview() override { Previews << Focused(); }
    void TileOpened(TQVNodeIconView &tile) override { Opened << tile.Caption(); }
    void EditTileSettings(TQVNodeIconView &tile) override { Settings << tile.Caption(); }

    // The caption of the focused tile of the list the host watches.
    QString Focused() const
    {
        TQVNodeIconView *tile = List ? List->GetFocusedTile() : nullptr;
        return tile ? tile->Caption() : QStringLiteral("-");
    }

    QSize Size{160, 120};
    int Style = 0;
    int Updates = 0;
    QStringList Previews, Opened, Settings;
    TQV_ListViewScrollBox *List = nullptr;

private:
    ITileHost *m_before;
};

inline std::unique_ptr<TQVNodeIconView> ImageTile(const QString &path)
{
    return TQVNodeIconView::CreateTileForNode(
        TQVNodeData::CreateFromFile(path, &TDefaultPrjProperties::Instance(), nullptr));
}

// A browser list of count tiles "img0.jpg" .. in a shown window.
inline std::unique_ptr<TQV_BrowseViewScrollBox> BrowserOf(int count, int width = 400, int height = 300)
{
    auto list = std::make_unique<TQV_BrowseViewScrollBox>();
    list->resize(width, height);
    for (int i = 0; i < count; ++i) list->AddTile(ImageTile(QStringLiteral("/nowhere/img%1.jpg").arg(i)));
    return list;
}

// The selected indexes as "0,2,3".
inline QString Selection(const TQV_ListViewScrollBox &list)
{
    QStringList s;
    for (int i = 0; i < list.GetTileCount(); ++i)
        if (list.GetTile(i)->Selected()) s << QString::number(i);
    return s.join(u',');
}
