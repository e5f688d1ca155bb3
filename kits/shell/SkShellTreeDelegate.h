#pragma once
// How the shell tree draws and edits its nodes: the drop's place drawn as
// selected, and the in-place rename, whose box opens with the item's name for
// editing, selected, and whose text goes to the namespace, never straight
// into the node.
#include <QStyledItemDelegate>

class TSkCustomShellTree;

class TSkShellTreeDelegate : public QStyledItemDelegate {
public:
    // drawing: the delegate that draws the nodes (the view base's).
    TSkShellTreeDelegate(TSkCustomShellTree *tree, QAbstractItemDelegate *drawing);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Fills the box once: a change of the node while it is open (its icon
    // made, its flags) must not take the user's selection or typing.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    TSkCustomShellTree *m_tree;
    QAbstractItemDelegate *m_drawing;
};
