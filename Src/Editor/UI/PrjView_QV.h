#pragma once
// TPrjView: the document of the open project. It owns the project and shows
// its nodes in project order as the strip of tiles in a TPrjListView, each
// tile followed by a drop zone (TArrowControl) and the whole led by the start
// zone (TStartArrowControl). Every structural change goes through it, so the
// four lists stay in step: the project's nodes, the tiles, the arrows and the
// list's tiles (asserted when a tile is fetched); arrow i has Tag i + 1, the
// list's Tag is the node count.
//
// It lays the strip out in rows of the preferences' tiles per row (or as
// many as fit, "Fit to width"), shows only the tiles in and near the view,
// and passes the document's modified state to the project. A slide's tile
// and arrow are made when they are first needed (near the view, or asked
// for): the layout places slots, not widgets, so a project of a hundred
// thousand slides opens without a widget for each.
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Pool/quorixAbstractPrj.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TPrjDataSaved;
class TQVNodeData;
class TQVNodeIconView;
class TQV_ListViewScrollBox;
class TArrowControl;
class TStartArrowControl;
class TStripThumbnails;

class TPrjView : public TqxAbstractPrj {
    Q_OBJECT
public:
    // The strip control goes into stripParent (the main window's strip panel).
    explicit TPrjView(QWidget *stripParent);
    ~TPrjView() override;

    bool IsModified() override;
    void SetModified(bool modified) override;
    // Loads the project from a project file (older formats converted) and
    // shows it.
    void LoadFromFile(const QString &path);

    TPrjDataSaved &Project() const { return *m_project; }
    // Takes project in place of the current one (an undo restores a copy)
    // and shows it; nothing is focused.
    void SetProject(std::unique_ptr<TPrjDataSaved> project);
    TPrjListView *ListView() const { return m_listView; }

    // --- the strip ---
    int RowHeight() const { return m_rowHeight; }
    int TileCount() const { return int(m_tiles.size()); }
    int ArrowCount() const { return int(m_arrows.size()); }
    // Both make the slide's widget when it has none yet.
    TQVNodeIconView *GetTileAt(int index) const;
    TArrowControl *GetArrowAt(int index) const;
    // The slide's arrow when it is made, else none (its tile: the list's PeekTile).
    TArrowControl *PeekArrowAt(int index) const { return m_arrows[size_t(index)]; }
    TStartArrowControl *StartArrow() const { return m_startArrow; }
    // The tile's index; an unknown tile is the fatal error "543" (-1).
    int FindIndex(const TQVNodeIconView *tile) const;
    bool BuildingTiles() const { return m_buildingTiles; }

    // Inserts the node into the project at index (index = node count
    // appends) and gives it a tile and an arrow; returns the tile.
    TQVNodeIconView *InsertNode(int index, std::unique_ptr<TQVNodeData> node, bool relayout);
    // Inserts the nodes from index on, in their order, as InsertNode each
    // would, but as one change of the project and one insertion into the
    // strip's lists; the browser's tiles of their files are marked once for
    // all. The caller lays the strip out.
    void InsertNodes(int index, std::vector<std::unique_ptr<TQVNodeData>> nodes);
    // Puts node in place of the node at index (freed), with a new tile.
    TQVNodeIconView *ReplaceNode(int index, std::unique_ptr<TQVNodeData> node, bool relayout);
    // For each of the indexes in turn, the node make gives for it goes in
    // place of the node there (freed), as ReplaceNode would put it, but as
    // one change of the strip: the slides keep their places, their tiles and
    // arrows are made again when next needed, the browser's tiles of their
    // files are marked once for all, and focus and anchor stay where they
    // are. The caller lays the strip out.
    void ReplaceNodes(const QList<int> &indexes, const std::function<std::unique_ptr<TQVNodeData>(int)> &make);
    // Moves one slide (node, tile, arrow).
    void MoveTile(int from, int to);
    // Deletes the selected slides (with deleteFiles their files go to the
    // trash).
    void DeleteSlides(bool deleteFiles);
    // A new slide of the kind after the focused one (first when none is),
    // focused, its editor opened (not for a menu); a slide whose editor
    // answers false goes again. Returns the tile, none when it went.
    TQVNodeIconView *NewNodeOfKind(int kind);
    // Slides for the selected tiles of browser, inserted from position on in
    // list order, each selected in turn; they are marked used there. A WAV
    // after music plays on the second channel. The browser takes the focus.
    void InsertSelectedBrowserTiles(TQV_ListViewScrollBox &browser, int position);
    // A node for the file (a shortcut to it) inserted at position; a WAV
    // after music plays on the second channel. Returns the tile.
    TQVNodeIconView *InsertFile(const QString &file, int position, bool relayout);
    // As InsertFile for each file in turn from position on (a WAV after
    // music among them too), all inserted at once, each selected in turn,
    // the strip laid out once.
    void InsertFiles(const QStringList &files, int position);
    // Focuses the slides first .. first + count - 1 in turn without clearing
    // the selection: they join it and the last is focused, which alone asks
    // for the automatic preview.
    void SelectBlock(int first, int count);
    // Moves the selected slides to the drop position (an arrow's Tag), as
    // one block in their order: the unselected slides before the position,
    // the block, the unselected slides from the position on. The block is
    // selected and its last slide focused; a move that changes no place
    // leaves the project as it was.
    void MoveSelectedTo(int position);
    // The slides' current indexes in the order MoveSelectedTo(position) gives.
    std::vector<int> OrderAfterMove(int position) const;
    // Whether MoveSelectedTo(position) changes the order.
    bool MoveChangesOrder(int position) const;

    // Lays the strip out with the preferences' tiles per row in the list's
    // width.
    void Relayout();
    // The layout itself: tilesPerRow 0 fits as many tiles as clientWidth
    // takes (at least one a row).
    void Relayout(int tilesPerRow, int clientWidth);
    // The rows of the last layout and the strip's height.
    int Rows() const { return m_rows; }
    // Shows the tiles and zones in the strip's view and a view's width and
    // height around it, and hides the others: a strip of thousands costs a
    // paint, a scroll and the memory of what it shows (each shown widget is
    // a rectangle Qt merges on every paint). Picture tiles coming into it
    // ask for their thumbnails, those leaving it let theirs go. Each layout
    // and each scroll does it.
    void ShowViewedTiles();
    // Makes every tile again from the project in memory (after the tile size
    // or style changed); nothing is focused afterwards. The project, its
    // file and its modified state stay as they are.
    void RebuildStrip();

    // --- selection, as the commands see it ---
    // The indexes of the selected slides, ascending.
    QList<int> SelectedIndexes() const;
    // Selects exactly these slides (focus stays where it is).
    void SetSelectedIndexes(const QList<int> &indexes);
    // The strip's focused slide, or -1.
    int CurrentIndex() const;
    // Focuses the slide (selecting it) without taking the keyboard focus;
    // an index outside the strip focuses none.
    void SetCurrentIndex(int index);
    // The strip's thumbnails (for tests and the bench).
    TStripThumbnails &Thumbnails() const { return *m_thumbnails; }

private:
    // The node InsertFile puts in, behind music or not.
    std::unique_ptr<TQVNodeData> NodeForFile(const QString &file, bool musicBefore) const;
    // Tiles and arrows for the project's nodes index .. index + count - 1,
    // put into the lists at once.
    void AddTilesForNodes(int index, int count);
    void PrepareTile(TQVNodeIconView &tile);
    // The slide's tile and arrow, made (waiting off the content, in their
    // places) when they are not yet.
    TQVNodeIconView *Tile(int index);
    TArrowControl *Arrow(int index);
    // Where the slot's tile and arrow stand in the content.
    QRect TileRect(int index) const;
    QRect ArrowRect(int index) const;
    // Every slide to a new place at once: order[i] is the index of the slide
    // that goes to place i.
    void Reorder(const std::vector<int> &order);
    void BuildTiles();
    void FreeTiles();
    bool TileDeleted(int index, bool keepNode);
    // The list let go of the tiles at these indexes (ascending): they, their
    // nodes and arrows go as one change.
    void TilesDeleted(const std::vector<int> &indexes);
    void Retag();
    // Tiles that no longer match the project's nodes (a command changed the
    // project by itself) are made again.
    void FollowProject() const;
    void MakeRowHeight();

    std::unique_ptr<TPrjDataSaved> m_project;
    QPointer<TPrjListView> m_listView;
    TStartArrowControl *m_startArrow = nullptr;
    // A slide's tile and arrow, or none before they are needed.
    std::vector<TQVNodeIconView *> m_tiles;
    std::vector<TArrowControl *> m_arrows;
    // Each slide's place in the last layout: the left of its tile and its row.
    struct TSlot {
        int Left = 0;
        int Row = 0;
    };
    std::vector<TSlot> m_slots;
    // Every tile's size (the preferences' thumbnail size when the strip was made).
    QSize m_tileSize;
    // The tiles ShowViewedTiles showed, each with its zone.
    std::vector<std::pair<TQVNodeIconView *, TArrowControl *>> m_shown;
    TStripThumbnails *m_thumbnails;
    int m_rowHeight = 0;
    int m_rows = 1;
    bool m_inLayout = false;
    bool m_buildingTiles = false;
    bool m_destroying = false;
    // Structural changes under way (focus and paint events run inside them).
    int m_changing = 0;
    struct TChange {
        explicit TChange(TPrjView &view) : View(view) { ++View.m_changing; }
        ~TChange() { --View.m_changing; }
        TPrjView &View;
    };
};
