/*
 * Stores each shell tree node's data pointer in a role of column 0, and computes a node's absolute
 * list, parent folder and own folder on demand, caching each until Reset. A child binds through
 * its parent node's folder, so folders chain down from the root, and node order compares relative
 * lists in the parent's folder.
 */
#include "kits/shell/SkShTreeData.h"

#include "kits/shell/USkShellUtils.h"
#include "platform/system/ShellNamespace.h"

namespace {
constexpr int kDataRole = Qt::UserRole + 1; // TSkShTreeData*
}

TSkShTreeData *ShTreeDataOf(const QTreeWidgetItem *node)
{
    // A null node, or one without the role, yields nullptr.
    return node ? static_cast<TSkShTreeData *>(node->data(0, kDataRole).value<void *>()) : nullptr;
}

void SetShTreeData(QTreeWidgetItem *node, TSkShTreeData *data)
{
    // nullptr clears the role instead of storing a null pointer.
    node->setData(0, kDataRole, data ? QVariant::fromValue<void *>(data) : QVariant());
}

TItemIdList TSkShTreeData::AbsoluteIdList()
{
    // Cached after the first call and built by recursing up the parents: a child with relative [c]
    // under a root whose absolute list is [a,b] gets [a,b,c].
    if (m_absolute.IsNil()) m_absolute = m_parent ? m_parent->AbsoluteIdList() + m_relative : m_relative;
    return m_absolute;
}

PShellFolder TSkShTreeData::ParentFolder()
{
    // A child's parent folder is its parent node's folder and is not cached here.
    if (m_parent) return m_parent->Folder();
    if (!m_parentFolder) {
        TItemIdList parentList, item;
        // The root splits its absolute list into a parent folder and a last item; for the desktop
        // (empty list) nothing is bound, nullptr is returned, and each later call tries again.
        if (!AbsoluteIdList().IsEmpty()) SplitIdList(AbsoluteIdList(), m_parentFolder, parentList, item);
    }
    return m_parentFolder;
}

PShellFolder TSkShTreeData::Folder()
{
    if (!m_folder) {
        const TItemIdList abs = AbsoluteIdList();
        // The empty list is the desktop itself; a child binds its relative list in its parent's
        // folder, and a node without a bound parent folder binds its absolute list.
        if (abs.IsEmpty()) m_folder = ShellNamespace::Instance().Desktop();
        else if (m_parent && m_parent->Folder()) m_parent->Folder()->BindToObject(m_relative, m_folder);
        else m_folder = BindFolder(abs);
    }
    return m_folder;
}

bool TSkShTreeData::CanRename()
{
    // The root is never renamable.
    if (!m_parent) return false;
    const PShellFolder parent = ParentFolder();
    uint32_t attributes = 0x40000177u;
    return parent && SUCCEEDED(parent->GetAttributesOf({m_relative}, attributes)) && (attributes & SFGAO_CANRENAME);
}

QString TSkShTreeData::Path() { return IdListToPath(AbsoluteIdList()); }

void TSkShTreeData::SetRelative(const TItemIdList &relative)
{
    m_relative = relative;
    // Every cached value derives from the relative list, so all of them are dropped.
    Reset();
}

void TSkShTreeData::Reset()
{
    m_absolute = TItemIdList();
    m_folder.reset();
    m_parentFolder.reset();
}

HRESULT TSkShTreeData::DropTarget(std::unique_ptr<IDropTarget> &target)
{
    target.reset();
    // The root has no parent node, so the desktop resolves its absolute list.
    if (!m_parent) {
        // The root: through the desktop.
        return ShellNamespace::Instance().Desktop()->GetDropTarget(AbsoluteIdList(), target);
    }
    const PShellFolder parent = ParentFolder();
    return parent ? parent->GetDropTarget(m_relative, target) : E_FAIL;
}

bool TSkShTreeNode::operator<(const QTreeWidgetItem &other) const
{
    TSkShTreeData *a = ShTreeDataOf(this), *b = ShTreeDataOf(&other);
    // Only shell nodes whose data has a parent are ordered by that parent's folder; top-level and
    // plain nodes, or a parent without a folder, fall back to Qt's text comparison.
    const PShellFolder folder = a && b && a->Parent() ? a->Parent()->Folder() : nullptr;
    if (!folder) return QTreeWidgetItem::operator<(other);
    const HRESULT hr = folder->CompareIDs(0, a->Relative(), b->Relative());
    // If CompareIDs fails, the pair is ordered by the bytes of their relative lists.
    return SUCCEEDED(hr) ? ShortResult(hr) < 0 : TItemIdList::CompareBytes(a->Relative(), b->Relative()) < 0;
}
