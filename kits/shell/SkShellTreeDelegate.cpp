/*
 * Wraps the view base's drawing delegate, which does the painting and sizing; the drop-highlight
 * node is drawn as selected. Editing goes through the tree. The box is filled once from the tree's
 * edit name, its text goes to FinishEdit on commit, and EditorClosed runs after the box is
 * destroyed.
 */
#include "kits/shell/SkShellTreeDelegate.h"

#include "kits/shell/USkShellControls.h"

#include <QLineEdit>
#include <QPointer>

namespace {
// Property set on the line edit once setEditorData has filled it.
const char *const kFilled = "skShellTreeFilled";
}

TSkShellTreeDelegate::TSkShellTreeDelegate(TSkCustomShellTree *tree, QAbstractItemDelegate *drawing)
    : QStyledItemDelegate(tree), m_tree(tree), m_drawing(drawing)
{
}

void TSkShellTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    // Only the copied option changes, so the item's real selection is untouched.
    if (m_tree->m_dropHighlight && m_tree->itemFromIndex(index) == m_tree->m_dropHighlight) o.state |= QStyle::State_Selected;
    m_drawing->paint(painter, o, index);
}

QSize TSkShellTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_drawing->sizeHint(option, index);
}

void TSkShellTreeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (line->property(kFilled).toBool()) return;
    line->setProperty(kFilled, true);
    line->setText(m_tree->m_editName);
    line->selectAll();
}

void TSkShellTreeDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) m_tree->FinishEdit(m_tree->itemFromIndex(index), line->text());
}

void TSkShellTreeDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::destroyEditor(editor, index);
    // Queued, so EditorClosed runs after the editor's teardown has returned; the QPointer skips
    // the call if the tree is gone by then.
    QMetaObject::invokeMethod(m_tree, [tree = QPointer<TSkCustomShellTree>(m_tree)] {
        if (tree) tree->EditorClosed();
    }, Qt::QueuedConnection);
}
