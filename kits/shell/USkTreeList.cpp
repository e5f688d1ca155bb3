/*
 * Implements the tree and list view bases. A delegate template sends each item's painting to its
 * view's PaintItem, which runs a custom-draw pass on a TSkCustomDraw object; Apply then turns the
 * handler's changes into CDRF flags and item style options. The tree wraps its own paint in
 * whole-control pre- and post-paint passes and runs pre- and post-paint passes per node, while the
 * list runs only an item pre-paint pass. A context menu from the mouse, the Menu key or Shift+F10
 * picks an item and a point, lets a handler swap the menu, then pops it up. SortHeaderLayout
 * places the header's caption and sort triangle, and two helpers keep image-combo data in an
 * item's user data.
 */
#include "kits/shell/USkTreeList.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>

// ---- custom draw ----

// Hands every item's painting to its view's custom-draw pass, with the
// default drawing as the pass's last step.
template <class TView>
class TSkViewDelegate : public QStyledItemDelegate {
public:
    // Parented to the view, so the view deletes it.
    explicit TSkViewDelegate(TView *view) : QStyledItemDelegate(view), m_view(view) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A copy, because PaintItem may change its font, palette and background before the default
        // drawing.
        QStyleOptionViewItem o(option);
        // The lambda draws with the options as PaintItem leaves them, so a handler's changes reach
        // the default painting.
        m_view->PaintItem(painter, o, index, [&](const QStyleOptionViewItem &final) {
            QStyledItemDelegate::paint(painter, final, index);
        });
    }

private:
    TView *m_view;
};

TSkCustomDraw::TSkCustomDraw(const QFont &controlFont, TStage stage, QColor textColor, QColor backColor)
    : m_controlFont(controlFont), m_font(controlFont), m_stage(stage), m_textColor(textColor), m_backColor(backColor)
{
}

void TSkCustomDraw::SetFont(const QFont &font)
{
    m_font = font;
    m_fontChanged = true;
}

void TSkCustomDraw::SetFontColor(QColor color)
{
    m_textColor = color;
    m_fontChanged = true;
}

void TSkCustomDraw::SetBrushColor(QColor color)
{
    m_backColor = color;
    m_brushChanged = true;
}

void TSkCustomDraw::SetResult(int result)
{
    m_result = result;
    m_resultSet = true;
}

void TSkCustomDraw::Apply(QStyleOptionViewItem *option)
{
    // A result set through SetResult stands, and the options are left untouched.
    if (m_resultSet) return;
    m_result = 0;
    // NotifyItemDraw counts only at whole-control pre-paint; every other stage starts from 0.
    if (m_stage == cdsPrePaint && NotifyItemDraw) m_result |= CDRF_NOTIFYITEMDRAW;
    // Only item pre-paint changes drawing; post-paint and other stages end here.
    if (m_stage != cdsItemPrePaint) return;
    // Skipping overrides font and brush changes, which are then not applied at all.
    if (SkipDefaultDrawing) {
        m_result |= CDRF_SKIPDEFAULT;
        return;
    }
    if (m_fontChanged) {
        // CDRF_NEWFONT is set only when the font differs from the control's, but a colour change
        // alone still rewrites the option's text colours.
        if (m_font != m_controlFont) m_result |= CDRF_NEWFONT;
        if (option) {
            option->font = m_font;
            // The same colour is used for highlighted text, so a changed colour also shows on a
            // selected item.
            option->palette.setColor(QPalette::Text, m_textColor);
            option->palette.setColor(QPalette::HighlightedText, m_textColor);
        }
    }
    if (m_brushChanged && option) option->backgroundBrush = m_backColor;
}

void TSkLvCustomDraw::Apply(QStyleOptionViewItem *option)
{
    // The list always asks for item passes, whatever a handler set before Apply.
    if (Stage() == cdsPrePaint) NotifyItemDraw = true;
    TSkCustomDraw::Apply(option);
}

// ---- tree ----

TSkCustomTreeView::TSkCustomTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TSkViewDelegate<TSkCustomTreeView>(this));
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

TSkCustomTreeView::~TSkCustomTreeView() = default;

// Children are removed last to first and depth first, so DeleteNode sees a node only after all of
// its descendants are gone.
void TSkCustomTreeView::DeleteBranch(QTreeWidgetItem *item)
{
    while (item->childCount() > 0) DeleteBranch(item->child(item->childCount() - 1));
    DeleteNode(item);
    delete item;
}

// Works from the last top-level node, so the remaining indexes stay valid.
void TSkCustomTreeView::ClearNodes()
{
    while (topLevelItemCount() > 0) DeleteBranch(topLevelItem(topLevelItemCount() - 1));
}

void TSkCustomTreeView::paintEvent(QPaintEvent *event)
{
    // A framework handler or design time replaces the kit's passes. OnCustomDraw can then suppress
    // the whole control's painting by clearing defaultDraw.
    const bool framework = OnCustomDraw || OnCustomDrawItem;
    if (framework || DesignTime) {
        bool defaultDraw = true;
        if (OnCustomDraw) OnCustomDraw(*this, QModelIndex(), defaultDraw);
        if (defaultDraw) QTreeWidget::paintEvent(event);
        return;
    }
    // The whole-control pre-paint pass; its answer decides whether items get passes of their own.
    m_lastDraw = std::make_unique<TSkTvCustomDraw>(font(), TSkCustomDraw::cdsPrePaint, palette().color(QPalette::Text),
                                                   palette().color(QPalette::Base));
    DoCustomDraw(*m_lastDraw, nullptr);
    m_lastDraw->Apply(nullptr);
    const bool items = m_lastDraw->Result() & CDRF_NOTIFYITEMDRAW;
    // Read by PaintItem during the paint that follows. If a handler cleared NotifyItemDraw, items
    // are drawn with no kit pass.
    m_itemNotifications = items;
    QTreeWidget::paintEvent(event);
    // Post-paint pass; its answer isn't used, and it is left in m_lastDraw for LastCustomDraw.
    m_lastDraw = std::make_unique<TSkTvCustomDraw>(font(), TSkCustomDraw::cdsPostPaint, palette().color(QPalette::Text),
                                                   palette().color(QPalette::Base));
    DoCustomDraw(*m_lastDraw, nullptr);
    m_lastDraw->Apply(nullptr);
}

void TSkCustomTreeView::PaintItem(QPainter *painter, QStyleOptionViewItem &option, const QModelIndex &index,
                                  const TDrawDefault &drawDefault)
{
    QTreeWidgetItem *node = itemFromIndex(index);
    // Runs even when the kit pass is replaced, so icons are set before any drawing.
    if (node) PrepareNodeImages(node);
    if (OnCustomDraw || OnCustomDrawItem || DesignTime || !m_itemNotifications) {
        bool defaultDraw = true;
        if (OnCustomDrawItem) OnCustomDrawItem(*this, index, defaultDraw);
        if (defaultDraw) drawDefault(option);
        return;
    }
    // Colours come from the item's own option palette, so a handler starts from the colours the
    // item would get.
    m_lastDraw = std::make_unique<TSkTvCustomDraw>(font(), TSkCustomDraw::cdsItemPrePaint,
                                                   option.palette.color(QPalette::Text), option.palette.color(QPalette::Base));
    DoCustomDraw(*m_lastDraw, node);
    m_lastDraw->Apply(&option);
    if (!(m_lastDraw->Result() & CDRF_SKIPDEFAULT)) {
        // The brush fills the whole item rectangle under the default drawing.
        if (m_lastDraw->BrushChanged()) painter->fillRect(option.rect, m_lastDraw->BrushColor());
        drawDefault(option);
    }
    // Post-paint runs even when the default drawing was skipped; Apply gets no options, so nothing
    // it sets reaches this item's drawing.
    m_lastDraw = std::make_unique<TSkTvCustomDraw>(font(), TSkCustomDraw::cdsItemPostPaint,
                                                   option.palette.color(QPalette::Text), option.palette.color(QPalette::Base));
    DoCustomDraw(*m_lastDraw, node);
    m_lastDraw->Apply(nullptr);
}

QPoint TSkCustomTreeView::KeyboardMenuPoint() const
{
    QTreeWidgetItem *node = currentItem();
    // Returns (0, 0) when there is no current node or it isn't selected; otherwise the point is in
    // viewport coordinates, like the mouse path's.
    if (!node || !node->isSelected()) return QPoint(0, 0);
    return visualItemRect(node).center();
}

void TSkCustomTreeView::ShowNodeMenu(QTreeWidgetItem *, QPoint pos, QMenu *menu, bool)
{
    // pos is in viewport coordinates; with no menu nothing is shown.
    if (menu) menu->popup(viewport()->mapToGlobal(pos));
}

void TSkCustomTreeView::ContextMenuAt(QTreeWidgetItem *node, QPoint pos, bool keyboard)
{
    if (DesignTime) return;
    QMenu *menu = PopupMenu;
    // The handler runs only for a node and may swap the menu through its reference, including for
    // none.
    if (node && OnNodeContextMenu) OnNodeContextMenu(*this, node, pos, menu);
    ShowNodeMenu(node, pos, menu, keyboard);
}

void TSkCustomTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The event's position is in the tree's own coordinates; items and ShowNodeMenu work in
        // the viewport's.
        const QPoint pos = viewport()->mapFrom(this, event->pos());
        ContextMenuAt(itemAt(pos), pos, false);
        return;
    }
    // The keyboard's menu belongs to the current node only when that node is selected.
    QTreeWidgetItem *node = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
    ContextMenuAt(node, KeyboardMenuPoint(), true);
}

void TSkCustomTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Shift+F10 is handled like the Menu key; the event's positions go unused, since the
        // keyboard path computes its own point.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0), mapToGlobal(QPoint(0, 0)));
        contextMenuEvent(&menu);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- list ----

TSortHeaderLayout SortHeaderLayout(TSkLvHeaderSortDisplayMode mode, QRect item, int textWidth, int lineHeight,
                                   Qt::Alignment alignment, bool sortColumn)
{
    TSortHeaderLayout out;
    // Example: a 100 x 20 item with line height 14. The inner box spans x 2..97 and y 2..17, and
    // the text spans x 6..93 (88 wide).
    const QRect inner = item.adjusted(2, 2, -2, -2);
    out.Text = inner.adjusted(4, 0, -4, 0);
    // Setting the low bit makes the side odd (14 becomes 15, 15 stays), so the triangle has a
    // centre column.
    const int side = lineHeight | 1;
    // No mark off the sort column, for ptlvNone, or when two boxes would fill the item; in the
    // example, 30 < 100, so a mark is drawn.
    if (!sortColumn || mode == ptlvNone || side * 2 >= item.width()) return out;
    // Centres the box in the inner height: 2 + (16 - 15) / 2 = 2.
    const int top = inner.top() + (inner.height() - side) / 2;
    const bool right = alignment & Qt::AlignRight;
    switch (mode) {
    case ptlvLeftAlign:
        // Columns 15 px wide or narrower get no mark. In the example the box spans x 6..20 and the
        // text starts at 26.
        if (item.width() <= 15) return out;
        out.Box = QRect(out.Text.left(), top, side, side);
        out.Text.setLeft(out.Box.right() + 1 + 5);
        break;
    case ptlvRightOfText:
        if (!right) {
            // Five pixels after the caption, held so the box still fits: a caption 30 wide gives x
            // 41, and a very wide one gives 6 + 68 + 5 = 79, ending at 93.
            out.Box = QRect(out.Text.left() + std::min(textWidth, out.Text.width() - side - 5) + 5, top, side, side);
            break;
        }
        // A right-aligned caption gets the right-align placement.
        [[fallthrough]];
    case ptlvRightAlign:
        out.Box = QRect(out.Text.right() + 1 - side, top, side, side);
        // In the example the box spans x 79..93, and the text now ends at 74.
        out.Text.setRight(out.Box.left() - 1 - 4);
        break;
    case ptlvNone: break;
    }
    out.HasMark = true;
    return out;
}

void TSkSortHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // These modes use the stock painting; for ptlvRightOfText, ApplyHeaderFormats turns on the
    // header's own sort indicator.
    if (Mode == ptlvNone || Mode == ptlvRightOfText) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Owner-drawn: button face, caption, and the mark as a triangle drawn
    // with the buttons' shadow and highlight.
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    const QString caption = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // No model data gives alignment 0, so the caption draws at the left.
    const auto alignment = Qt::Alignment(model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0);
    const QFontMetrics fm(font());
    const TSortHeaderLayout layout = SortHeaderLayout(Mode, rect, fm.horizontalAdvance(caption), fm.height(),
                                                      alignment, logicalIndex == SortColumn);
    painter->setPen(palette().color(QPalette::ButtonText));
    // Only the horizontal part of the model's alignment is kept, and vertical centring is always
    // added.
    painter->drawText(layout.Text, int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                      fm.elidedText(caption, Qt::ElideRight, layout.Text.width()));
    if (layout.HasMark) {
        const QRect b = layout.Box;
        // Ascending points up, with the apex at the top centre and the base along the bottom;
        // descending flips it.
        const QPoint apex = Ascending ? QPoint(b.center().x(), b.top()) : QPoint(b.center().x(), b.bottom());
        const QPoint left = Ascending ? b.bottomLeft() : b.topLeft(), right = Ascending ? b.bottomRight() : b.topRight();
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawLine(left, apex);
        painter->setPen(palette().color(QPalette::Light));
        painter->drawLine(apex, right);
        painter->drawLine(left, right);
    }
    painter->restore();
}

TSkCustomListView::TSkCustomListView(QWidget *parent) : QWidget(parent), m_model(new QStandardItemModel(this))
{
    m_report = new QTreeView(this);
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_header = new TSkSortHeader(m_report);
    m_report->setHeader(m_header);
    m_icons = new QListView(this);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        v->setModel(m_model);
        v->setItemDelegate(new TSkViewDelegate<TSkCustomListView>(this));
        v->setContextMenuPolicy(Qt::NoContextMenu);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    m_icons->setSelectionModel(m_report->selectionModel());
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_report);
    SetViewStyle(vsIcon);
}

TSkCustomListView::~TSkCustomListView() = default;

QAbstractItemView *TSkCustomListView::View() const
{
    return m_style == vsReport ? static_cast<QAbstractItemView *>(m_report) : m_icons;
}

void TSkCustomListView::SetViewStyle(TViewStyle style)
{
    m_style = style;
    if (style == vsReport) {
        m_stack->setCurrentWidget(m_report);
        ApplyHeaderFormats();
        return;
    }
    // Icon: icon mode at 32 px. Small icon: list mode flowing left to right. List: list mode
    // flowing top to bottom. Both of the last two wrap and use 16 px icons.
    m_icons->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(style == vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
    m_icons->setWrapping(style != vsReport);
    m_icons->setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
    m_icons->setResizeMode(QListView::Adjust);
    m_stack->setCurrentWidget(m_icons);
}

void TSkCustomListView::SetHeaderSortDisplayMode(TSkLvHeaderSortDisplayMode mode)
{
    m_header->Mode = mode;
    ApplyHeaderFormats();
}

void TSkCustomListView::SetSortMark(int column, int direction)
{
    m_header->SortColumn = column;
    // Any nonzero direction counts as ascending.
    m_header->Ascending = direction != 0;
    ApplyHeaderFormats();
}

void TSkCustomListView::ApplyHeaderFormats()
{
    // The header's own indicator serves where the mark stands right of the
    // text; the other placements are painted by the header.
    const bool own = m_header->Mode == ptlvRightOfText && m_header->SortColumn >= 0;
    m_header->setSortIndicatorShown(own);
    if (own) m_header->setSortIndicator(m_header->SortColumn, m_header->Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Repaints so the owner-drawn placements follow the new mode or mark.
    m_header->viewport()->update();
}

void TSkCustomListView::PaintItem(QPainter *painter, QStyleOptionViewItem &option, const QModelIndex &index,
                                  const TDrawDefault &drawDefault)
{
    // The list runs no whole-control passes and no item post-paint pass.
    if (OnCustomDraw || OnCustomDrawItem || DesignTime) {
        bool defaultDraw = true;
        if (OnCustomDrawItem) OnCustomDrawItem(*this, index, defaultDraw);
        if (defaultDraw) drawDefault(option);
        return;
    }
    m_lastDraw = std::make_unique<TSkLvCustomDraw>(font(), TSkCustomDraw::cdsItemPrePaint,
                                                   option.palette.color(QPalette::Text), option.palette.color(QPalette::Base));
    DoCustomDraw(*m_lastDraw, index);
    m_lastDraw->Apply(&option);
    if (!(m_lastDraw->Result() & CDRF_SKIPDEFAULT)) {
        if (m_lastDraw->BrushChanged()) painter->fillRect(option.rect, m_lastDraw->BrushColor());
        drawDefault(option);
    }
}

QPoint TSkCustomListView::KeyboardMenuPoint(QModelIndex &item) const
{
    // Cleared first, so callers get an invalid index along with the (0, 0) point.
    item = QModelIndex();
    const QAbstractItemView *view = View();
    const QItemSelectionModel *selection = view->selectionModel();
    const QModelIndex focused = view->currentIndex();
    if (!focused.isValid() || !selection->hasSelection()) return QPoint(0, 0);
    // The focused item if it is selected, else the first selected index.
    item = selection->isSelected(focused) ? focused : selection->selectedIndexes().value(0);
    const QRect r = view->visualRect(item);
    // Falls back to 16 x 16 when the view reports no icon size.
    const QSize icon = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    // The icon: centred above the text in the icon view, at the left otherwise.
    const QRect iconRect = m_style == vsIcon ? QRect(r.center().x() - icon.width() / 2, r.top(), icon.width(), icon.height())
                                             : QRect(r.left(), r.top(), icon.width(), r.height());
    // Mapped from the viewport into the list widget's coordinates, which the mouse path and
    // ShowItemMenu's mapToGlobal also use.
    return view->viewport()->mapTo(const_cast<TSkCustomListView *>(this), iconRect.center());
}

void TSkCustomListView::ShowItemMenu(const QModelIndex &, QPoint pos, QMenu *menu, bool)
{
    if (menu) menu->popup(mapToGlobal(pos));
}

void TSkCustomListView::ContextMenuAt(const QModelIndex &item, QPoint pos, bool keyboard)
{
    if (DesignTime) return;
    QMenu *menu = PopupMenu;
    if (item.isValid() && OnItemContextMenu) OnItemContextMenu(*this, item, pos, menu);
    ShowItemMenu(item, pos, menu, keyboard);
}

bool TSkCustomListView::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = View();
    // Only the visible view's events count; the hidden view's events pass on.
    if (event->type() == QEvent::ContextMenu && (watched == view || watched == view->viewport())) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        if (e->reason() == QContextMenuEvent::Mouse) {
            const QPoint inViewport = view->viewport()->mapFromGlobal(e->globalPos());
            // The item is found from viewport coordinates, while the menu point is in the list
            // widget's coordinates.
            ContextMenuAt(view->indexAt(inViewport), mapFromGlobal(e->globalPos()), false);
        } else {
            QModelIndex item;
            const QPoint pos = KeyboardMenuPoint(item);
            ContextMenuAt(item, pos, true);
        }
        // Consumed so the view does nothing further with it.
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == view) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier) {
            QModelIndex item;
            const QPoint pos = KeyboardMenuPoint(item);
            ContextMenuAt(item, pos, true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- image combo items ----

std::optional<TSkImageComboItem> ImageComboItem(const QComboBox &combo, int index)
{
    const QVariant v = combo.itemData(index);
    // Only data holding exactly TSkImageComboItem counts; any other value, convertible or not,
    // gives nothing.
    if (!v.canConvert<TSkImageComboItem>() || v.metaType() != QMetaType::fromType<TSkImageComboItem>()) return std::nullopt;
    return v.value<TSkImageComboItem>();
}

void SetImageComboItem(QComboBox &combo, int index, const TSkImageComboItem &item)
{
    // Replaces the item's user-role data, the same role ImageComboItem reads.
    combo.setItemData(index, QVariant::fromValue(item));
}
