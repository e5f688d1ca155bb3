#pragma once
// A shell tree node's place in the namespace: its list relative to the
// parent node's folder (for the root, the base folder's absolute list), with
// the absolute list and the folders bound on demand; and the node itself,
// which orders among its siblings as the parent's folder orders their items,
// so the tree sorts its nodes where they are (their open branches, the
// selection and the current node stay).
#include "platform/system/ShellFolder.h"

#include <QTreeWidgetItem>
#include <memory>

class TSkCustomShellTree;

class TSkShTreeData {
public:
    TSkShTreeData(TSkCustomShellTree *tree, TSkShTreeData *parent, TItemIdList relative)
        : m_tree(tree), m_parent(parent), m_relative(std::move(relative))
    {
    }
    TSkCustomShellTree *Tree() const { return m_tree; }
    TSkShTreeData *Parent() const { return m_parent; }
    const TItemIdList &Relative() const { return m_relative; }
    TItemIdList AbsoluteIdList();
    // SFGAO_CANRENAME of the item in its parent; false for the root and the desktop.
    bool CanRename();
    // '' when the node is no file-system folder.
    QString Path();
    PShellFolder ParentFolder();
    PShellFolder Folder();
    // After a rename: the new list; the cached lists and folders go.
    void SetRelative(const TItemIdList &relative);
    void Reset();
    // What a drop onto the node does; a failure for a place without drops.
    HRESULT DropTarget(std::unique_ptr<IDropTarget> &target);
    // The root keeps the folder it was filled from.
    void SetFolder(PShellFolder folder) { m_folder = std::move(folder); }

private:
    TSkCustomShellTree *m_tree;
    TSkShTreeData *m_parent;
    TItemIdList m_relative, m_absolute;
    PShellFolder m_folder, m_parentFolder;
};

// A node of the shell tree (its data in the data role the tree reads).
class TSkShTreeNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The parent folder's order of the two items (their bytes where it
    // cannot compare them); the text's for nodes without shell data.
    bool operator<(const QTreeWidgetItem &other) const override;
};

// The data of a node; nullptr for none.
TSkShTreeData *ShTreeDataOf(const QTreeWidgetItem *node);
void SetShTreeData(QTreeWidgetItem *node, TSkShTreeData *data);
