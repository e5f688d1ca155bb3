#pragma once
// TQV_ListViewScrollBox: the scrolling container of node tiles with one
// focused tile, a multiple selection, keyboard navigation, deletion of the
// selection and the automatic preview. Its descendants hold the tiles (the
// browser grid, the project strip) and answer GetTile and GetTileCount.
//
// Tiles are placed by hand on the content widget, in content co-ordinates;
// the scroll area moves the content.
//
// Keys: Up and Right focus the next tile, Left and Down the previous one;
// Enter opens the focused tile. Ctrl held adds clicks to the selection, Shift
// selects from the anchor.
#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <vector>

class TQVNodeData;
class TQVNodeIconView;
class TTrashReport;

class TQV_ListViewScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TQV_ListViewScrollBox(QWidget *parent = nullptr);
    ~TQV_ListViewScrollBox() override;

    // The widget the tiles are placed on.
    QWidget *Content() const { return m_content; }

    int FocusedIndex = -1;
    int AnchorIndex = -1;
    bool ToggleMode = false;
    bool RangeMode = false;
    // The strip's hook when a tile goes: it removes the node and its arrow.
    std::function<bool(TQV_ListViewScrollBox &, int index, bool keepNode)> OnDeleteTile;

    // --- kept by the descendants ---
    virtual TQVNodeIconView *GetTile(int index) const;
    virtual int GetTileCount() const;
    // The tile when it is made, else none: a list may make its tiles only
    // when they are first needed, and one not made yet is neither selected
    // nor focused. A walk that only asks about the selection goes through
    // this, so it makes none.
    virtual TQVNodeIconView *PeekTile(int index) const { return GetTile(index); }
    // The node shown at index, whether its tile is made or not.
    virtual TQVNodeData *TileNode(int index) const;
    virtual void ResetSelection();
    virtual bool DeleteTile(int index, bool deleteFile, bool keepNode);
    // The tiles at these indexes (ascending) go as DeleteTile each would,
    // in their order, the nodes with them; the first that stays ends it.
    // Returns how many went.
    virtual int DeleteTiles(const std::vector<int> &indexes, bool deleteFiles);
    virtual void Relayout() {}
    // The project strip's list answers true.
    virtual bool IsStrip() const { return false; }
    // A left-button drag of the tile went past the drag distance.
    virtual void BeginTileDrag(TQVNodeIconView &tile);

    // --- selection and focus ---
    void FocusItem(int index, bool clear, Qt::KeyboardModifiers shift, bool autoPreview);
    void ClearFocus();
    // True when no tile had been focused (and the first one then was).
    bool EnsureFocus();
    void FocusNext();
    void FocusPrevious();
    TQVNodeIconView *GetFocusedTile() const;
    virtual int IndexOfTile(const TQVNodeIconView *tile) const;
    bool IsMultiSelecting() const { return ToggleMode || RangeMode; }
    // Ctrl sets the toggle mode, Shift the range mode; neither is cleared.
    void ApplyShift(Qt::KeyboardModifiers shift);
    // A mouse press: the modes follow the keys held (a key released over
    // another window never reached the list).
    void FollowModifiers(Qt::KeyboardModifiers shift);
    void SelectAll();
    void DeleteAll();
    // Deletes the selected tiles; the files that stay where they were,
    // though the trash was to take them, are named with their reasons in one
    // error box at the end.
    void DeleteSelected(bool deleteFiles);
    int FirstSelectedIndex() const;
    int LastSelectedIndex() const;
    // Kind sets are bit masks of kind codes 0..15.
    int FindNextOfKinds(int start, uint16_t kinds) const;
    int FindPreviousOfKinds(int start, uint16_t kinds) const;
    static constexpr uint16_t KindBit(int kind) { return uint16_t(1u << kind); }

    // A tile placed in content co-ordinates, on the content or not.
    virtual bool PlacesTile(const TQVNodeIconView &tile) const;
    void ScrollIntoView(TQVNodeIconView &tile);
    // While one is held, ScrollIntoView only notes its tile, and when the
    // last hold ends the view goes to the tile noted last: a command that
    // selects thousands of tiles at once asks for each in turn, and the view
    // walked through them all, showing every one on the way, only to end
    // where the last one is.
    class TScrollHold {
    public:
        explicit TScrollHold(TQV_ListViewScrollBox &list);
        ~TScrollHold();
        TScrollHold(const TScrollHold &) = delete;
        TScrollHold &operator=(const TScrollHold &) = delete;

    private:
        TQV_ListViewScrollBox &m_list;
    };
    // How far a pressed mouse moves before a drag starts (the platform's).
    static int StartDragDistance();
    // The content's size follows what the tiles need, never below the viewport.
    void SetContentSize(int width, int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void RepaintSelected();
    // Moves a deleted tile's file to the trash without asking; true when it
    // went. One that stays is named in DeleteSelected's box (outside it, in a
    // box of its own).
    bool RecycleTileFile(const QString &file);

private:
    // DeleteSelected's work, under the busy cursor (the box comes after it).
    void DeleteSelectedTiles(bool deleteFiles);

    QWidget *m_content;
    int m_scrollHolds = 0;
    QPointer<TQVNodeIconView> m_heldScroll;
    TTrashReport *m_stayedFiles = nullptr; // while DeleteSelected runs
    QSize m_wanted;
};
