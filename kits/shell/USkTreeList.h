#pragma once
// The shell controls' view bases: a tree (TSkCustomTreeView, over
// QTreeWidget) and a list (TSkCustomListView: one item model shown as a
// report by a QTreeView or as icons, small icons or a list by a QListView).
// Both offer a context menu per item, for the mouse and for the keyboard (the
// Menu key and Shift+F10), and a light custom-drawing object per paint stage
// (TSkCustomDraw) through which handlers change an item's font and colours
// or skip its default drawing. The list's header shows the sort mark in one
// of four placements.
#include <QFont>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QStackedLayout;
template <class> class TSkViewDelegate;

// What a custom-draw pass answers.
constexpr int CDRF_DODEFAULT = 0;
constexpr int CDRF_NEWFONT = 0x2;
constexpr int CDRF_SKIPDEFAULT = 0x4;
constexpr int CDRF_NOTIFYITEMDRAW = 0x20;

class TSkCustomDraw {
public:
    enum TStage { cdsOther = 0, cdsPrePaint = 1, cdsPostPaint = 2, cdsItemPrePaint = 4, cdsItemPostPaint = 5 };

    TSkCustomDraw(const QFont &controlFont, TStage stage, QColor textColor, QColor backColor);
    virtual ~TSkCustomDraw() = default;

    TStage Stage() const { return m_stage; }
    // The item's font and colours; setting one marks it changed.
    QFont Font() const { return m_font; }
    void SetFont(const QFont &font);
    QColor FontColor() const { return m_textColor; }
    void SetFontColor(QColor color);
    QColor BrushColor() const { return m_backColor; }
    void SetBrushColor(QColor color);
    bool FontChanged() const { return m_fontChanged; }
    bool BrushChanged() const { return m_brushChanged; }

    bool SkipDefaultDrawing = false;
    bool NotifyItemDraw = false;
    // The answer (CDRF_*); a result set by a handler stands as it is.
    int Result() const { return m_result; }
    void SetResult(int result);

    // Turns the object's state into the answer and, at item pre-paint, into
    // the item's drawing options.
    virtual void Apply(QStyleOptionViewItem *option);

private:
    QFont m_controlFont, m_font;
    TStage m_stage;
    QColor m_textColor, m_backColor;
    bool m_fontChanged = false, m_brushChanged = false;
    int m_result = 0;
    bool m_resultSet = false;
};

class TSkTvCustomDraw : public TSkCustomDraw {
public:
    TSkTvCustomDraw(const QFont &f, TStage s, QColor t, QColor b) : TSkCustomDraw(f, s, t, b) { NotifyItemDraw = true; }
};

class TSkLvCustomDraw : public TSkCustomDraw {
public:
    using TSkCustomDraw::TSkCustomDraw;
    // The list asks for item notifications at every pre-paint.
    void Apply(QStyleOptionViewItem *option) override;
};

// The framework-level drawing handlers: set, they replace the kit's pass.
using TFrameworkDrawEvent = std::function<void(QWidget &sender, const QModelIndex &item, bool &defaultDraw)>;

class TSkCustomTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using TNodeContextMenuEvent = std::function<void(TSkCustomTreeView &, QTreeWidgetItem *node, QPoint pos, QMenu *&menu)>;

    explicit TSkCustomTreeView(QWidget *parent = nullptr);
    ~TSkCustomTreeView() override;

    TNodeContextMenuEvent OnNodeContextMenu;
    // The control's own popup menu (may be none).
    QPointer<QMenu> PopupMenu;
    TFrameworkDrawEvent OnCustomDraw, OnCustomDrawItem;
    bool DesignTime = false;

    // The custom-draw object of the last paint pass (none before the first).
    const TSkCustomDraw *LastCustomDraw() const { return m_lastDraw.get(); }
    // The point where the keyboard opens the menu: the centre of the
    // selected node's text, else the top-left corner.
    QPoint KeyboardMenuPoint() const;

    // Deletes every node, children first, through DeleteNode.
    void ClearNodes();

protected:
    // The kit's drawing pass: handlers change the object.
    virtual void DoCustomDraw(TSkCustomDraw &, QTreeWidgetItem *) {}
    // Called once per node that is about to be drawn: a chance to set its
    // icons when they are first needed.
    virtual void PrepareNodeImages(QTreeWidgetItem *) {}
    // Shows the menu for the node (none: the empty area) at the client point.
    virtual void ShowNodeMenu(QTreeWidgetItem *node, QPoint pos, QMenu *menu, bool keyboard);
    // Frees one node's data; children are deleted first.
    virtual void DeleteNode(QTreeWidgetItem *) {}

    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    template <class> friend class TSkViewDelegate;
    using TDrawDefault = std::function<void(const QStyleOptionViewItem &)>;
    void ContextMenuAt(QTreeWidgetItem *node, QPoint pos, bool keyboard);
    void PaintItem(QPainter *painter, QStyleOptionViewItem &option, const QModelIndex &index, const TDrawDefault &drawDefault);
    void DeleteBranch(QTreeWidgetItem *item);
    std::unique_ptr<TSkCustomDraw> m_lastDraw;
    bool m_itemNotifications = true;
};

enum TSkLvHeaderSortDisplayMode { ptlvNone, ptlvLeftAlign, ptlvRightOfText, ptlvRightAlign };

// Where the header draws a column's caption and sort mark: the item shrunk
// by 2 px, the text by 4 px more on each side; the mark's box is a square of
// the line height made odd, only on the sort column and only when the box is
// less than half the column wide.
struct TSortHeaderLayout {
    bool HasMark = false;
    QRect Box;
    QRect Text;
};
TSortHeaderLayout SortHeaderLayout(TSkLvHeaderSortDisplayMode mode, QRect item, int textWidth, int lineHeight,
                                   Qt::Alignment alignment, bool sortColumn);

// A header that paints the left and right placements itself.
class TSkSortHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TSkSortHeader(QWidget *parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    TSkLvHeaderSortDisplayMode Mode = ptlvRightOfText;
    int SortColumn = -1;
    bool Ascending = true;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

class TSkCustomListView : public QWidget {
    Q_OBJECT
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    using TItemContextMenuEvent = std::function<void(TSkCustomListView &, const QModelIndex &item, QPoint pos, QMenu *&menu)>;

    explicit TSkCustomListView(QWidget *parent = nullptr);
    ~TSkCustomListView() override;

    QStandardItemModel *Model() const { return m_model; }
    TViewStyle ViewStyle() const { return m_style; }
    void SetViewStyle(TViewStyle style);
    // The view showing the model now.
    QAbstractItemView *View() const;
    QTreeView *ReportView() const { return m_report; }
    QListView *IconView() const { return m_icons; }

    TSkLvHeaderSortDisplayMode HeaderSortDisplayMode() const { return m_header->Mode; }
    void SetHeaderSortDisplayMode(TSkLvHeaderSortDisplayMode mode);
    int SortColumn() const { return m_header->SortColumn; }
    // 1 ascending, 0 descending.
    int SortDirection() const { return m_header->Ascending ? 1 : 0; }
    void SetSortMark(int column, int direction);

    TItemContextMenuEvent OnItemContextMenu;
    QPointer<QMenu> PopupMenu;
    TFrameworkDrawEvent OnCustomDraw, OnCustomDrawItem;
    bool DesignTime = false;
    const TSkCustomDraw *LastCustomDraw() const { return m_lastDraw.get(); }
    // The keyboard's menu point: the focused item's icon centre when it is
    // selected, else the first selected item's; the top-left corner when
    // none is focused or selected (then the index is invalid).
    QPoint KeyboardMenuPoint(QModelIndex &item) const;

protected:
    virtual void DoCustomDraw(TSkCustomDraw &, const QModelIndex &) {}
    virtual void ShowItemMenu(const QModelIndex &item, QPoint pos, QMenu *menu, bool keyboard);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class> friend class TSkViewDelegate;
    using TDrawDefault = std::function<void(const QStyleOptionViewItem &)>;
    void ContextMenuAt(const QModelIndex &item, QPoint pos, bool keyboard);
    void PaintItem(QPainter *painter, QStyleOptionViewItem &option, const QModelIndex &index, const TDrawDefault &drawDefault);
    void ApplyHeaderFormats();

    QStandardItemModel *m_model;
    QTreeView *m_report;
    QListView *m_icons;
    TSkSortHeader *m_header;
    QStackedLayout *m_stack;
    TViewStyle m_style = vsIcon;
    std::unique_ptr<TSkCustomDraw> m_lastDraw;
};

// What an image combo box keeps per item (in the item's user data).
struct TSkImageComboItem {
    int ImageIndex = -1;
    int Indent = 0;
    QVariant Data;
};
Q_DECLARE_METATYPE(TSkImageComboItem)

class QComboBox;
// The item object of an index; nothing when the index has none.
std::optional<TSkImageComboItem> ImageComboItem(const QComboBox &combo, int index);
void SetImageComboItem(QComboBox &combo, int index, const TSkImageComboItem &item);
