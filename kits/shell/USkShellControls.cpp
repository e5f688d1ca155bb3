#include "kits/shell/USkShellControls.h"

#include "kits/shell/ChangeHandlerThread.h"
#include "kits/shell/SkDeviceChangeHandler.h"
#include "kits/shell/SkOverlayIcons.h"
#include "kits/shell/SkShellDrag.h"
#include "kits/shell/SkShellKeys.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/ShellIcons.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kDataRole = Qt::UserRole + 1;     // TSkShTreeData*
constexpr int kImagesRole = Qt::UserRole + 2;   // true once the icons are set
constexpr int kOverlayRole = Qt::UserRole + 3;  // 0 shared, 1 shortcut
constexpr int kFirstCommand = 1000;
constexpr int kRenameCommand = kFirstCommand + 18;
constexpr uint32_t kAddMask = 0xF20B0000u;
// Hover expansion during a drag.
constexpr int kHoverMs = 400, kHoverBox = 2;

// Another control's device refresh is running.
int g_deviceRefreshes = 0;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

using SkShellDrag::ActionsOf;
using SkShellDrag::FirstAction;
using SkShellDrag::kEffects;
using SkShellDrag::KeyStateOf;
}

// Raises the busy counter for a scope, exceptions included.
class TSkCustomShellTree::TBusy {
public:
    explicit TBusy(TSkCustomShellTree &tree) : m_tree(tree) { ++m_tree.m_busy; }
    ~TBusy() { --m_tree.m_busy; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TSkCustomShellTree &m_tree;
};

namespace {
// Sets a flag for a scope and restores what it was, exceptions included.
class TFlagScope {
public:
    TFlagScope(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~TFlagScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

class TBusyCursor {
public:
    TBusyCursor() { Cursors::Push(Qt::WaitCursor); }
    ~TBusyCursor() { Cursors::Pop(); }
};
}

// ---- node data ----

TItemIdList TSkShTreeData::AbsoluteIdList()
{
    if (m_absolute.IsNil()) m_absolute = m_parent ? m_parent->AbsoluteIdList() + m_relative : m_relative;
    return m_absolute;
}

PShellFolder TSkShTreeData::ParentFolder()
{
    if (m_parent) return m_parent->Folder();
    if (!m_parentFolder) {
        TItemIdList parentList, item;
        if (!AbsoluteIdList().IsEmpty()) SplitIdList(AbsoluteIdList(), m_parentFolder, parentList, item);
    }
    return m_parentFolder;
}

PShellFolder TSkShTreeData::Folder()
{
    if (!m_folder) {
        const TItemIdList abs = AbsoluteIdList();
        if (abs.IsEmpty()) m_folder = ShellNamespace::Instance().Desktop();
        else if (m_parent && m_parent->Folder()) m_parent->Folder()->BindToObject(m_relative, m_folder);
        else m_folder = BindFolder(abs);
    }
    return m_folder;
}

bool TSkShTreeData::CanRename()
{
    if (!m_parent) return false;
    const PShellFolder parent = ParentFolder();
    uint32_t attributes = 0x40000177u;
    return parent && SUCCEEDED(parent->GetAttributesOf({m_relative}, attributes)) && (attributes & SFGAO_CANRENAME);
}

QString TSkShTreeData::Path() { return IdListToPath(AbsoluteIdList()); }

void TSkShTreeData::SetRelative(const TItemIdList &relative)
{
    m_relative = relative;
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
    if (!m_parent) {
        // The root: through the desktop.
        return ShellNamespace::Instance().Desktop()->GetDropTarget(AbsoluteIdList(), target);
    }
    const PShellFolder parent = ParentFolder();
    return parent ? parent->GetDropTarget(m_relative, target) : E_FAIL;
}

// ---- the tree ----

class TSkShellTreeDelegate : public QStyledItemDelegate {
public:
    explicit TSkShellTreeDelegate(TSkCustomShellTree *tree, QAbstractItemDelegate *drawing)
        : QStyledItemDelegate(tree), m_tree(tree), m_drawing(drawing)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        if (m_tree->itemFromIndex(index) == m_tree->m_dropHighlight && m_tree->m_dropHighlight) {
            o.state |= QStyle::State_Selected;
        }
        m_drawing->paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_drawing->sizeHint(option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(m_tree->m_editName);
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    // The new name goes to the namespace, never straight into the node.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) m_tree->FinishEdit(m_tree->itemFromIndex(index), line->text());
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::destroyEditor(editor, index);
        QMetaObject::invokeMethod(m_tree, [tree = QPointer<TSkCustomShellTree>(m_tree)] {
            if (tree) tree->EditorClosed();
        }, Qt::QueuedConnection);
    }

private:
    TSkCustomShellTree *m_tree;
    QAbstractItemDelegate *m_drawing;
};

TSkCustomShellTree::TSkCustomShellTree(QWidget *parent) : TSkCustomTreeView(parent)
{
    setRootIsDecorated(true);
    setItemDelegate(new TSkShellTreeDelegate(this, itemDelegate()));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(Has(ptstoOleDrop));
    viewport()->setAcceptDrops(Has(ptstoOleDrop));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TSkCustomShellTree::TimerFired);
    m_dragTimer.setInterval(SkShellDrag::kScrollEveryMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &TSkCustomShellTree::DragStep);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { Change(node); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { ExpandNode(node); });
    m_current.OnChange = [this](TSkShellLocator &) { CurrentChanged(); };
    m_base.OnChange = [this](TSkShellLocator &) { BaseChanged(); };
    TSkDeviceChangeHandler::Instance().Register(this, this, [this](TMessage &m) { DeviceChanged(m); });
}

TSkCustomShellTree::~TSkCustomShellTree()
{
    TSkDeviceChangeHandler::Instance().Unregister(this, this);
    m_watcher.reset();
    m_dragTimer.stop();
    m_timer.stop();
    SetShellList(nullptr);
    TBusy busy(*this);
    ClearNodes();
}

TSkShTreeData *TSkCustomShellTree::NodeData(QTreeWidgetItem *node)
{
    return node ? static_cast<TSkShTreeData *>(node->data(0, kDataRole).value<void *>()) : nullptr;
}

void TSkCustomShellTree::DeleteNode(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (OnDeleteItem) OnDeleteItem(*this, node, data);
    if (node == m_lastInserted) m_lastInserted = nullptr;
    if (node == m_dropHighlight) m_dropHighlight = nullptr;
    if (node == m_pressNode) m_pressNode = nullptr;
    if (node == m_editNode) m_editNode = nullptr;
    node->setData(0, kDataRole, QVariant());
    delete data;
}

void TSkCustomShellTree::SetOptions(TSkShellTreeOptions options)
{
    const TSkShellTreeOptions changed = options ^ m_options;
    m_options = options;
    if (changed & Opt(ptstoOleDrop)) {
        setAcceptDrops(Has(ptstoOleDrop));
        viewport()->setAcceptDrops(Has(ptstoOleDrop));
    }
    if ((changed & Opt(ptstoDynamicRefresh)) && !DesignTime) {
        if (Has(ptstoDynamicRefresh)) WatchFilledFolders();
        else m_watcher.reset();
    }
}

void TSkCustomShellTree::SetBaseFolder(const TSkShellLocator &base) { m_base.Assign(&base); }

void TSkCustomShellTree::BaseChanged()
{
    m_current.Clear();
    if (Has(ptstoAutoFill)) {
        m_immediate = true;
        FillTree();
    }
}

void TSkCustomShellTree::CurrentChanged()
{
    if (topLevelItemCount() > 0) SelectIdList(m_current.GetPidl().IsNil() ? TItemIdList::Empty() : m_current.GetPidl());
}

void TSkCustomShellTree::SetShellList(ISkShellTreeLink *list)
{
    if (list == m_list) return;
    disconnect(m_listGone);
    if (m_list && m_listObject) m_list->SetTreePartner(nullptr);
    m_list = list;
    m_listObject = list ? list->LinkObject() : nullptr;
    if (!list) return;
    m_listGone = connect(m_listObject, &QObject::destroyed, this, [this] {
        m_list = nullptr;
        m_listObject = nullptr;
    });
    list->SetTreePartner(this);
    if (!m_current.GetPidl().IsNil()) list->TreeFolderChanged(m_current.GetPidl());
}

QString TSkCustomShellTree::GetSelectedPath()
{
    TSkShTreeData *data = NodeData(currentItem());
    return data ? data->Path() : QString();
}

void TSkCustomShellTree::SetSelectedPath(const QString &path)
{
    if (m_busy >= 1) return;
    m_current.SetPath(path);
    // The same folder as before changes nothing in the locator: the
    // selection is still put on it.
    if (topLevelItemCount() > 0 && !m_filling) CurrentChanged();
}

// ---- filling ----

void TSkCustomShellTree::FillTree()
{
    if (m_dragging || m_editing) {
        m_refreshPending = true;
        return;
    }
    TBusyCursor cursor;
    {
        TBusy busy(*this);
        setCurrentItem(nullptr);
        ClearNodes();
    }
    const TItemIdList base = m_base.GetPidl();
    PShellFolder folder = ShellNamespace::Instance().Desktop();
    if (!base.IsNil() && !base.IsEmpty()) {
        PShellFolder bound;
        const HRESULT hr = folder->BindToObject(base, bound);
        if (FAILED(hr) || !bound) RaiseSystemError(FAILED(hr) ? hr : E_FAIL);
        folder = bound;
    }
    {
        TFlagScope filling(m_filling, true);
        FillNode(folder, nullptr);
    }
    if (!m_current.GetPidl().IsNil()) {
        SelectIdList(m_current.GetPidl());
    } else if (QTreeWidgetItem *root = RootNode()) {
        m_immediate = true;
        setCurrentItem(root);
    }
    FlushPendingChange(false);
    if (Has(ptstoDynamicRefresh) && !DesignTime) WatchFilledFolders();
}

void TSkCustomShellTree::FillNode(const PShellFolder &folder, QTreeWidgetItem *node)
{
    if (OnFillStart) OnFillStart(*this);
    bool newRoot = false;
    if (!node) {
        const TItemIdList base = m_base.GetPidl().IsNil() ? TItemIdList::Empty() : m_base.GetPidl();
        auto *data = new TSkShTreeData(this, nullptr, base);
        data->SetFolder(folder);
        node = new QTreeWidgetItem(this);
        node->setData(0, kDataRole, QVariant::fromValue<void *>(data));
        node->setText(0, base.IsEmpty() ? DisplayName(nullptr, base, 1) : AbsoluteDisplayName(base));
        newRoot = true;
        if (OnInsertItem) OnInsertItem(*this, node);
    }
    TSkShTreeData *data = NodeData(node);
    uint32_t flags = SHCONTF_FOLDERS;
    if (Has(ptstoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
    if (Has(ptstoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
    std::unique_ptr<IEnumIdList> items;
    if (!folder || FAILED(folder->EnumObjects(flags, items)) || !items) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return;
    }
    const TItemIdList parentAbs = data->AbsoluteIdList();
    int added = 0;
    HRESULT hr;
    for (TItemIdList item; (hr = items->Next(item)) == S_OK;)
        if (AddItem(folder, parentAbs, item, node)) ++added;
    node->setChildIndicatorPolicy(added ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    if (hr != S_FALSE) {
        if (hr == E_FAIL) return;
        RaiseSystemError(hr);
    }
    SortChildren(node);
    if (newRoot) node->setExpanded(true);
    if (OnFillComplete) OnFillComplete(*this);
}

bool TSkCustomShellTree::AddItem(const PShellFolder &folder, const TItemIdList &parentAbs, const TItemIdList &relative,
                                 QTreeWidgetItem *node)
{
    uint32_t attributes = kAddMask;
    if (FAILED(folder->GetAttributesOf({relative}, attributes))) return false;
    if (!Has(ptstoVirtualFolders) && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) return false;
    bool allow = true;
    if (OnAddItem) OnAddItem(*this, folder, parentAbs, relative, attributes, allow);
    if (!allow) return false;
    auto *child = new QTreeWidgetItem(node);
    child->setText(0, DisplayName(folder, relative, 1));
    const bool isFolder = attributes & SFGAO_FOLDER, subfolders = attributes & SFGAO_HASSUBFOLDER;
    const bool expandable = Has(ptstoIncludeNonFolders) ? (isFolder || subfolders) : (isFolder && subfolders);
    child->setChildIndicatorPolicy(expandable ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    if (const int overlay = SkOverlayIcons::OverlayOf(attributes); overlay >= 0) child->setData(0, kOverlayRole, overlay);
    if (attributes & SFGAO_GHOSTED) child->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    child->setData(0, kDataRole, QVariant::fromValue<void *>(new TSkShTreeData(this, NodeData(node), relative)));
    if (OnInsertItem) OnInsertItem(*this, child);
    m_lastInserted = child;
    return true;
}

void TSkCustomShellTree::SortChildren(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    const PShellFolder folder = data ? data->Folder() : nullptr;
    if (!folder || node->childCount() < 2) return;
    QList<QTreeWidgetItem *> children = node->takeChildren();
    std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const HRESULT hr = folder->CompareIDs(0, NodeData(a)->Relative(), NodeData(b)->Relative());
        return SUCCEEDED(hr) && ShortResult(hr) < 0;
    });
    node->addChildren(children);
}

bool TSkCustomShellTree::ChildrenKnown(QTreeWidgetItem *node) const
{
    return node->childCount() > 0 || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator;
}

void TSkCustomShellTree::ExpandNode(QTreeWidgetItem *node)
{
    if (m_filling || ChildrenKnown(node)) return;
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    TBusyCursor cursor;
    FillNode(data->Folder(), node);
    if (node->childCount() == 0) node->setExpanded(false);
    if (Has(ptstoDynamicRefresh) && !DesignTime) WatchFilledFolders();
}

void TSkCustomShellTree::PrepareNodeImages(QTreeWidgetItem *node)
{
    if (node->data(0, kImagesRole).toBool()) return;
    node->setData(0, kImagesRole, true);
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    const TItemIdList abs = data->AbsoluteIdList();
    QIcon icon = ShellIcons::Icon(IconIndex(abs, SHGFI_SMALLICON));
    const QIcon open = ShellIcons::Icon(IconIndex(abs, SHGFI_SMALLICON | SHGFI_OPENICON));
    for (const QSize size : open.availableSizes()) icon.addPixmap(open.pixmap(size), QIcon::Selected);
    const QVariant overlay = node->data(0, kOverlayRole);
    node->setIcon(0, overlay.isValid() ? SkOverlayIcons::WithOverlay(icon, overlay.toInt()) : icon);
}

// ---- selection ----

void TSkCustomShellTree::SelectIdList(const TItemIdList &absolute)
{
    if (m_busy > 0) return;
    QTreeWidgetItem *node = RootNode();
    if (!node || absolute.IsNil()) return;
    const TItemIdList base = NodeData(node)->AbsoluteIdList();
    const int depth = base.Count();
    const bool below = absolute.Count() >= depth && CompareAbsoluteIdLists(absolute.First(depth), base) == 0;
    node->setExpanded(true);
    if (below) {
        for (int i = depth; i < absolute.Count(); ++i) {
            TSkShTreeData *data = NodeData(node);
            const PShellFolder folder = data->Folder();
            if (!folder) break;
            if (!ChildrenKnown(node)) ExpandNode(node);
            const TItemIdList item = absolute.Item(i);
            QTreeWidgetItem *found = nullptr;
            for (int c = 0; c < node->childCount() && !found; ++c) {
                const HRESULT hr = folder->CompareIDs(0, NodeData(node->child(c))->Relative(), item);
                if (SUCCEEDED(hr) && ShortResult(hr) == 0) found = node->child(c);
            }
            if (!found && AddItem(folder, data->AbsoluteIdList(), item, node)) found = m_lastInserted;
            if (!found) {
                QApplication::beep();
                break;
            }
            node->setExpanded(true);
            node = found;
        }
        if (m_list && m_list->HideFoldersWhenLinkedToTree()) node->setExpanded(true);
    }
    m_immediate = true;
    setCurrentItem(node);
    m_immediate = false;
    scrollToItem(node);
}

void TSkCustomShellTree::Change(QTreeWidgetItem *node)
{
    if (m_filling && m_busy > 0) return;
    TSkShTreeData *data = NodeData(node);
    if (m_busy > 0) {
        // Only the locator follows; its handler selects nothing meanwhile.
        if (data) m_current.SetPidl(data->AbsoluteIdList());
        return;
    }
    if (m_immediate || m_clicking || !m_list) {
        m_immediate = false;
        if (m_timerTag == 1) m_timer.stop(), m_timerTag = 0;
        Deliver(node);
        return;
    }
    m_timerTag = 1;
    m_timer.start(500);
}

void TSkCustomShellTree::Deliver(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    TBusy busy(*this);
    const TItemIdList abs = data->AbsoluteIdList();
    m_current.SetPidl(abs);
    if (m_list) m_list->TreeFolderChanged(abs);
    if (OnChange) OnChange(*this);
}

void TSkCustomShellTree::TimerFired()
{
    const int tag = m_timerTag;
    m_timerTag = 0;
    if (tag == 1) Deliver(currentItem());
    else if (tag == 2) Refresh();
}

void TSkCustomShellTree::FlushPendingChange(bool linked)
{
    if (linked && m_list) m_list->FlushPendingChange();
    if (m_timerTag == 1 && m_timer.isActive()) {
        m_timer.stop();
        m_timerTag = 0;
        Deliver(currentItem());
    }
}

void TSkCustomShellTree::GoUp(int levels)
{
    QTreeWidgetItem *node = currentItem();
    for (int i = 0; node && node->parent() && i < levels; ++i) node = node->parent();
    if (!node) return;
    m_immediate = true;
    setCurrentItem(node);
    m_immediate = false;
}

// ---- refreshing ----

void TSkCustomShellTree::Refresh()
{
    if (m_dragging || m_editing) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    if (topLevelItemCount() == 0) {
        FillTree();
        return;
    }
    TBusyCursor cursor;
    setUpdatesEnabled(false);
    const auto updates = ScopeGuard([this] { setUpdatesEnabled(true); });
    if (OnFillStart) OnFillStart(*this);
    QTreeWidgetItem *remembered = currentItem();
    {
        TBusy busy(*this);
        RefreshNode(RootNode(), remembered);
    }
    // The selection stays where it was, or moves to the parent of what
    // went; a new place is delivered at once.
    if (remembered && remembered != currentItem()) {
        m_immediate = true;
        setCurrentItem(remembered);
        m_immediate = false;
    }
    if (OnFillComplete) OnFillComplete(*this);
}

void TSkCustomShellTree::RefreshNode(QTreeWidgetItem *node, QTreeWidgetItem *&remembered)
{
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    if (ChildrenKnown(node)) {
        const PShellFolder folder = data->Folder();
        std::unique_ptr<IEnumIdList> items;
        uint32_t flags = SHCONTF_FOLDERS;
        if (Has(ptstoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
        if (Has(ptstoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
        if (folder && SUCCEEDED(folder->EnumObjects(flags, items)) && items) {
            const auto less = [&](const TItemIdList &a, const TItemIdList &b) {
                const HRESULT hr = folder->CompareIDs(0, a, b);
                return SUCCEEDED(hr) ? ShortResult(hr) < 0 : TItemIdList::CompareBytes(a, b) < 0;
            };
            // A: the nodes there are; B: the items there are now.
            std::vector<std::pair<TItemIdList, QTreeWidgetItem *>> a;
            for (int i = 0; i < node->childCount(); ++i) a.emplace_back(NodeData(node->child(i))->Relative(), node->child(i));
            std::sort(a.begin(), a.end(), [&](const auto &x, const auto &y) { return less(x.first, y.first); });
            std::vector<TItemIdList> b;
            for (TItemIdList item; items->Next(item) == S_OK;) b.push_back(item);
            std::vector<bool> keptA(a.size(), false);
            for (auto it = b.rbegin(); it != b.rend();) {
                const auto pos = std::lower_bound(a.begin(), a.end(), *it, [&](const auto &x, const TItemIdList &y) { return less(x.first, y); });
                const size_t n = size_t(pos - a.begin());
                if (pos != a.end() && !keptA[n] && !less(*it, pos->first)) {
                    keptA[n] = true;
                    it = std::reverse_iterator(b.erase(std::next(it).base()));
                } else {
                    ++it;
                }
            }
            for (size_t i = 0; i < a.size(); ++i) {
                if (keptA[i]) continue;
                QTreeWidgetItem *gone = a[i].second;
                for (QTreeWidgetItem *r = remembered; r; r = r->parent())
                    if (r == gone) {
                        remembered = gone->parent();
                        break;
                    }
                QTreeWidgetItem *const parent = gone->parent();
                parent->removeChild(gone);
                std::function<void(QTreeWidgetItem *)> drop = [&](QTreeWidgetItem *n) {
                    while (n->childCount()) drop(n->child(n->childCount() - 1));
                    DeleteNode(n);
                    delete n;
                };
                drop(gone);
            }
            int added = 0;
            for (const TItemIdList &item : b)
                if (AddItem(folder, data->AbsoluteIdList(), item, node)) ++added;
            if (added) SortChildren(node);
            if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
            else node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    }
    for (int i = 0; i < node->childCount(); ++i) RefreshNode(node->child(i), remembered);
}

// ---- commands ----

bool TSkCustomShellTree::StartEdit(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (!data || DesignTime || m_editing || !data->CanRename()) return false;
    m_editName = DisplayName(data->ParentFolder(), data->Relative(), 3);
    m_editNode = node;
    m_editing = true;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    scrollToItem(node);
    editItem(node, 0);
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    if (!isPersistentEditorOpen(node) && !indexWidget(indexFromItem(node)) && state() != QAbstractItemView::EditingState) {
        m_editing = false;
        m_editNode = nullptr;
        return false;
    }
    return true;
}

void TSkCustomShellTree::EditorClosed()
{
    m_editing = false;
    m_editNode = nullptr;
    RunPendingRefresh();
}

void TSkCustomShellTree::RunPendingRefresh()
{
    if (m_refreshPending && !m_dragging && !m_editing) Refresh();
}

void TSkCustomShellTree::FinishEdit(QTreeWidgetItem *node, const QString &edited)
{
    TSkShTreeData *data = NodeData(node);
    if (!data || node != m_editNode) return;
    QString text = edited.trimmed();
    if (OnEdited) OnEdited(*this, node, text);
    if (text.isEmpty() || text == m_editName) return;
    TBusyCursor cursor;
    const PShellFolder parent = data->ParentFolder();
    if (!parent) return;
    const TItemIdList oldAbs = data->AbsoluteIdList();
    const QString oldPath = data->Path();
    TItemIdList renamed;
    HRESULT hr;
    {
        m_ignoreNextChange = true;
        TBusy busy(*this);
        hr = parent->SetNameOf(data->Relative(), text, SHGDN_INFOLDER | 0x20, &renamed);
    }
    if (FAILED(hr)) {
        Prompts::MessageDlg(QStringLiteral("Cannot rename \"%1\" to \"%2\":\n%3").arg(m_editName, text, ResultText(hr)), mtError,
                            Btn(mbOK));
        return;
    }
    if (!renamed.IsNil()) {
        std::function<void(QTreeWidgetItem *)> reset = [&](QTreeWidgetItem *n) {
            for (int i = 0; i < n->childCount(); ++i) {
                NodeData(n->child(i))->Reset();
                reset(n->child(i));
            }
        };
        reset(node);
        data->SetRelative(renamed);
        node->setText(0, DisplayName(parent, renamed, 1));
        node->setData(0, kImagesRole, false);
        // The current folder (the node or a place below it) follows the new name.
        const TItemIdList current = m_current.GetPidl();
        // (The old name no longer exists: the lists compare by their bytes.)
        if (!current.IsNil() && current.Count() >= oldAbs.Count() && current.First(oldAbs.Count()) == oldAbs) {
            const TItemIdList moved = data->AbsoluteIdList() + current.Skip(oldAbs.Count());
            TBusy busy(*this);
            m_current.SetPidl(moved);
            if (m_list) m_list->TreeFolderChanged(moved);
        }
    } else {
        node->setText(0, DisplayName(parent, data->Relative(), 1));
    }
    if (node->parent()) SortChildren(node->parent());
    scrollToItem(node);
    if (OnRenamed) OnRenamed(*this, oldPath, data->Path());
}

bool TSkCustomShellTree::CreateNewFolder()
{
    const QString path = GetSelectedPath();
    if (path.isEmpty()) return false;
    m_ignoreNextChange = true;
    const std::optional<QString> name = CreateUniqueFolder(path);
    if (!name) return false;
    // The folder is there as soon as it was made: no wait for the shell.
    Refresh();
    QTreeWidgetItem *node = currentItem();
    if (!node) return true;
    if (!ChildrenKnown(node) || node->childCount() == 0) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (QTreeWidgetItem *c : node->takeChildren()) {
            DeleteNode(c);
            delete c;
        }
        ExpandNode(node);
    }
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == *name) {
            StartEdit(node->child(i));
            break;
        }
    return true;
}

void TSkCustomShellTree::InvokeVerb(QTreeWidgetItem *node, const QString &verb)
{
    TSkShTreeData *data = NodeData(node);
    if (!data || !node->parent()) return;
    const PShellFolder parent = data->ParentFolder();
    std::unique_ptr<IContextMenu> menu;
    if (!parent || FAILED(parent->GetContextMenu({data->Relative()}, menu)) || !menu) return;
    InvokeContextCommand(*menu, verb);
    Refresh();
}

int TSkCustomShellTree::TrackPopupMenu(QMenu &menu, QPoint globalPos)
{
    const QAction *chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void TSkCustomShellTree::ShowNodeMenu(QTreeWidgetItem *node, QPoint pos, QMenu *menu, bool keyboard)
{
    TSkShTreeData *data = NodeData(node);
    if (!Has(ptstoContextMenus) || DesignTime || !data) {
        if (!Has(ptstoContextMenus) || !node) TSkCustomTreeView::ShowNodeMenu(node, pos, menu, keyboard);
        return;
    }
    // The desktop root has no commands.
    if (data->AbsoluteIdList().IsEmpty()) return;
    const PShellFolder parent = data->ParentFolder();
    if (!parent) return;
    QMenu popup(this);
    std::unique_ptr<IContextMenu> commands;
    try {
        commands = BuildContextMenu(parent, {data->Relative()}, &popup, kFirstCommand, 0x7FFF,
                                    ReadOnly ? CMF_EXPLORE : CMF_EXPLORE | CMF_CANRENAME);
    } catch (const Exception &) {
        return;
    }
    connect(&popup, &QMenu::hovered, this, [this, &commands](QAction *a) {
        QString hint;
        const int id = a->data().toInt();
        if (id >= kFirstCommand && FAILED(commands->GetCommandString(id - kFirstCommand, GCS_HELPTEXT, hint))) hint.clear();
        if (OnPopupHint) OnPopupHint(*this, hint);
    });
    int id;
    {
        TFlagScope dragging(m_dragging, true);
        id = TrackPopupMenu(popup, viewport()->mapToGlobal(pos));
    }
    if (id == kRenameCommand) {
        StartEdit(node);
    } else if (id >= kFirstCommand) {
        InvokeContextCommand(*commands, id - kFirstCommand);
        Refresh();
    } else {
        RunPendingRefresh();
    }
}

void TSkCustomShellTree::DoCustomDraw(TSkCustomDraw &cd, QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (OnCustomDrawShEx) OnCustomDrawShEx(*this, cd, node, data);
    if (cd.Stage() == TSkCustomDraw::cdsItemPrePaint && OnCustomDrawSh) OnCustomDrawSh(*this, cd, node, data);
}

void TSkCustomShellTree::keyPressEvent(QKeyEvent *event)
{
    if (Has(ptstoDefaultKeyHandling) && !m_editing && !DesignTime) {
        QTreeWidgetItem *node = currentItem();
        switch (SkShellKeys::KeyOf(*event)) {
        case skkRename: StartEdit(node); return;
        case skkRefresh: Refresh(); return;
        case skkCut: InvokeVerb(node, QStringLiteral("cut")); return;
        case skkCopy: InvokeVerb(node, QStringLiteral("copy")); return;
        case skkPaste: InvokeVerb(node, QStringLiteral("paste")); return;
        case skkDelete: InvokeVerb(node, QStringLiteral("delete")); return;
        default: break;
        }
    }
    TSkCustomTreeView::keyPressEvent(event);
}

// ---- messages, watching, devices ----

bool TSkCustomShellTree::HandleMessage(TMessage &message)
{
    switch (message.Msg) {
    case SKM_FILLIFEMPTY:
        if (topLevelItemCount() == 0) FillTree();
        return true;
    case SKM_FOLDERCHANGED:
        if (m_ignoreNextChange) {
            m_ignoreNextChange = false;
            return true;
        }
        if (m_timerTag != 1 || !m_timer.isActive()) {
            m_timerTag = 2;
            m_timer.start(hasFocus() ? 400 : 2000);
        }
        return true;
    default: return false;
    }
}

void TSkCustomShellTree::showEvent(QShowEvent *event)
{
    TSkCustomTreeView::showEvent(event);
    if (Has(ptstoAutoFill) && topLevelItemCount() == 0) Messages::PostMessage(this, SKM_FILLIFEMPTY);
}

void TSkCustomShellTree::WatchFilledFolders()
{
    if (!m_watcher) m_watcher = std::make_unique<TChangeHandlerThread>(this, SKM_FOLDERCHANGED);
    m_watcher->CloseAllWatches();
    int watched = 0;
    std::function<void(QTreeWidgetItem *)> watch = [&](QTreeWidgetItem *node) {
        if (!node || watched >= TChangeHandlerThread::kSlots || !ChildrenKnown(node)) return;
        const QString path = NodeData(node)->Path();
        int slot = 0;
        if (!path.isEmpty() && m_watcher->AddWatch(path, 0x3 /* names of files and folders */, slot)) ++watched;
        for (int i = 0; i < node->childCount(); ++i) watch(node->child(i));
    };
    watch(RootNode());
}

void TSkCustomShellTree::DeviceChanged(TMessage &message)
{
    if (message.WParam != DBT_DEVICEARRIVAL && message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
    if (g_deviceRefreshes == 0) {
        ++g_deviceRefreshes;
        const auto done = ScopeGuard([] { --g_deviceRefreshes; });
        TItemIdList drives;
        if (SUCCEEDED(ShellNamespace::Instance().SpecialFolderLocation(CSIDL_DRIVES, drives))) {
            PShellFolder parent;
            TItemIdList parentList, item;
            uint32_t validate = SFGAO_VALIDATE;
            if (SplitIdList(drives, parent, parentList, item)) parent->GetAttributesOf({item}, validate);
        }
    }
    Refresh();
}

// ---- dragging from the tree ----

std::unique_ptr<QMimeData> TSkCustomShellTree::MakeDataObject(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (!data || !node->parent()) return nullptr;
    auto mime = std::make_unique<QMimeData>();
    const QString path = data->Path();
    if (!path.isEmpty()) mime->setData(FileListFormats::UriList(), FileListFormats::EncodeUriList({path}));
    const QByteArray ids = FileListFormats::EncodeIdListArray(data->Parent()->AbsoluteIdList(), {data->Relative()});
    if (!ids.isEmpty()) mime->setData(FileListFormats::ShellIdListArray(), ids);
    return mime;
}

TFormatEtcList TSkCustomShellTree::DataObjectFormats()
{
    TFormatEtcList formats;
    formats.Add(FileListFormats::UriList());
    formats.Add(FileListFormats::ShellIdListArray());
    return formats;
}

uint32_t TSkCustomShellTree::DataObjectEffects(const QMimeData *data)
{
    if (!data || !data->hasFormat(FileListFormats::ShellIdListArray())) return kEffects;
    TItemIdList folderList;
    std::vector<TItemIdList> items;
    if (!FileListFormats::DecodeIdListArray(data->data(FileListFormats::ShellIdListArray()), folderList, items) || items.empty())
        return kEffects;
    const PShellFolder folder = BindFolder(folderList);
    uint32_t mask = kEffects;
    if (!folder || FAILED(folder->GetAttributesOf(items, mask))) return kEffects;
    return mask & kEffects;
}

uint32_t TSkCustomShellTree::BeginDrag(QTreeWidgetItem *node, Qt::MouseButton button)
{
    m_menuWaits = false;
    TSkShTreeData *data = NodeData(node);
    if (!data || !node->parent() || !Has(ptstoOleDrag)) return DROPEFFECT_NONE;
    std::unique_ptr<QMimeData> mime = MakeDataObject(node);
    if (!mime) return DROPEFFECT_NONE;
    uint32_t allowed = kEffects;
    const PShellFolder parent = data->ParentFolder();
    if (!parent || FAILED(parent->GetAttributesOf({data->Relative()}, allowed))) allowed = kEffects;
    allowed &= kEffects;
    if (!allowed) return DROPEFFECT_NONE;
    Qt::DropAction result;
    {
        TFlagScope dragging(m_dragging, true);
        m_dragButton = button;
        m_dragCancelled = false;
        m_dragNode = node;
        qApp->installEventFilter(this);
        const auto done = ScopeGuard([this] {
            qApp->removeEventFilter(this);
            m_dragButton = Qt::NoButton;
            m_dragNode = nullptr;
            // A button pressed during the drag asks for no menu afterwards.
            m_menuWaits = false;
        });
        auto *drag = new QDrag(this);
        drag->setMimeData(mime.release());
        const QIcon icon = node->icon(0);
        if (!icon.isNull()) drag->setPixmap(icon.pixmap(16, 16));
        result = drag->exec(ActionsOf(allowed), FirstAction(allowed & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : allowed));
    }
    if (result != Qt::IgnoreAction || m_refreshPending) Refresh();
    return m_dragCancelled ? DROPEFFECT_NONE : uint32_t(result);
}

bool TSkCustomShellTree::eventFilter(QObject *watched, QEvent *event)
{
    // Another mouse button pressed during a drag from the tree cancels it.
    if (m_dragButton != Qt::NoButton && event->type() == QEvent::MouseButtonPress) {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != m_dragButton) {
            m_dragCancelled = true;
            QDrag::cancel();
            return true;
        }
    }
    return TSkCustomTreeView::eventFilter(watched, event);
}

void TSkCustomShellTree::mousePressEvent(QMouseEvent *event)
{
    m_pressNode = itemAt(event->position().toPoint());
    m_pressButton = event->button();
    m_pressPos = event->position().toPoint();
    TFlagScope clicking(m_clicking, true);
    TSkCustomTreeView::mousePressEvent(event);
}

void TSkCustomShellTree::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressNode && m_pressButton != Qt::NoButton && (event->buttons() & m_pressButton) && Has(ptstoOleDrag) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem *node = m_pressNode;
        const Qt::MouseButton button = m_pressButton;
        m_pressNode = nullptr;
        m_pressButton = Qt::NoButton;
        BeginDrag(node, button);
        return;
    }
    TSkCustomTreeView::mouseMoveEvent(event);
}

void TSkCustomShellTree::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressNode = nullptr;
    m_pressButton = Qt::NoButton;
    TSkCustomTreeView::mouseReleaseEvent(event);
    if (m_menuWaits && event->button() == Qt::RightButton) {
        m_menuWaits = false;
        QContextMenuEvent menu(QContextMenuEvent::Mouse, m_pendingMenuPos, m_pendingMenu);
        TSkCustomTreeView::contextMenuEvent(&menu);
    }
}

void TSkCustomShellTree::contextMenuEvent(QContextMenuEvent *event)
{
    // The window system asks for the menu as the right button goes down,
    // which would leave no right-button drag: the menu waits for the
    // release, and a drag started meanwhile drops it.
    if (event->reason() == QContextMenuEvent::Mouse && Has(ptstoOleDrag) && (QGuiApplication::mouseButtons() & Qt::RightButton)) {
        event->accept();
        m_pendingMenuPos = event->pos();
        m_pendingMenu = event->globalPos();
        m_menuWaits = true;
        return;
    }
    TSkCustomTreeView::contextMenuEvent(event);
}

// ---- dropping onto the tree ----

void TSkCustomShellTree::SetDropHighlight(QTreeWidgetItem *node)
{
    if (node == m_dropHighlight) return;
    m_dropHighlight = node;
    viewport()->update();
}

uint32_t TSkCustomShellTree::DragEffectAt(QTreeWidgetItem *node, uint32_t keyState, QPoint point, uint32_t allowed)
{
    TSkShTreeData *data = NodeData(node);
    std::unique_ptr<IDropTarget> target;
    if (!data || !node->parent() || FAILED(data->DropTarget(target)) || !target) {
        SetDropHighlight(m_dragNode);
        return DROPEFFECT_NONE;
    }
    SetDropHighlight(node);
    uint32_t effect = allowed;
    target->DragEnter(m_dropData, keyState, point, effect);
    effect = allowed;
    target->DragOver(keyState, point, effect);
    target->DragLeave();
    return effect & kEffects;
}

uint32_t TSkCustomShellTree::DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    m_dropData = data;
    m_dropButtons = keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    m_dropAllowed = allowed;
    m_lastDragPoint = m_hoverPoint = point;
    m_hoverSinceMs = NowMs();
    m_dragTimer.start();
    return DragEffectAt(itemAt(point), keyState, point, allowed);
}

uint32_t TSkCustomShellTree::DragOver(uint32_t keyState, QPoint point, uint32_t allowed)
{
    if (!m_dropData) return DROPEFFECT_NONE;
    m_dropAllowed = allowed;
    m_lastDragPoint = point;
    DragStep();
    return DragEffectAt(itemAt(point), keyState, point, allowed) | DROPEFFECT_SCROLL;
}

void TSkCustomShellTree::DragStep()
{
    const QPoint p = m_lastDragPoint;
    const qint64 now = NowMs();
    // Each scroll starts the hover time again.
    if (SkShellDrag::ScrollStep(*this, p, now, m_lastScrollMs)) m_hoverSinceMs = now;
    const QRect hover(m_hoverPoint.x() - kHoverBox / 2, m_hoverPoint.y() - kHoverBox / 2, kHoverBox, kHoverBox);
    if (!hover.contains(p)) {
        m_hoverPoint = p;
        m_hoverSinceMs = now;
    } else if (now - m_hoverSinceMs >= kHoverMs) {
        m_hoverSinceMs = now;
        if (QTreeWidgetItem *node = itemAt(p); node && !node->isExpanded()) {
            node->setExpanded(true);
            if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        }
    }
}

void TSkCustomShellTree::DragLeave()
{
    m_dragTimer.stop();
    m_dropData = nullptr;
    SetDropHighlight(nullptr);
}

uint32_t TSkCustomShellTree::Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    m_dragTimer.stop();
    uint32_t effect = DROPEFFECT_NONE;
    QTreeWidgetItem *node = itemAt(point);
    TSkShTreeData *nodeData = NodeData(node);
    std::unique_ptr<IDropTarget> target;
    if (data && nodeData && node->parent() && SUCCEEDED(nodeData->DropTarget(target)) && target) {
        keyState = (keyState & ~(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) | m_dropButtons;
        effect = allowed & DataObjectEffects(data);
        target->DragEnter(data, keyState, point, effect);
        target->DragOver(keyState, point, effect);
        effect &= DataObjectEffects(data);
        if (effect || (keyState & MK_RBUTTON)) {
            TBusyCursor cursor;
            effect = allowed & DataObjectEffects(data);
            target->Drop(data, keyState, point, effect);
            if (m_dragging) m_refreshPending = true;
            else Refresh();
        }
    }
    m_dropData = nullptr;
    SetDropHighlight(nullptr);
    return effect & kEffects;
}

void TSkCustomShellTree::dragEnterEvent(QDragEnterEvent *event)
{
    const uint32_t effect = DragEnter(event->mimeData(), KeyStateOf(event->modifiers(), event->buttons()),
                                      event->position().toPoint(), uint32_t(event->possibleActions()) & kEffects);
    // The tree takes the drag even where the effect is none, to follow it.
    event->setDropAction(FirstAction(effect) == Qt::IgnoreAction ? Qt::IgnoreAction : FirstAction(effect));
    event->accept();
}

void TSkCustomShellTree::dragMoveEvent(QDragMoveEvent *event)
{
    const uint32_t effect = DragOver(KeyStateOf(event->modifiers(), event->buttons()), event->position().toPoint(),
                                     uint32_t(event->possibleActions()) & kEffects);
    if (const Qt::DropAction action = FirstAction(effect); action != Qt::IgnoreAction) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

void TSkCustomShellTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    DragLeave();
    event->accept();
}

void TSkCustomShellTree::dropEvent(QDropEvent *event)
{
    const uint32_t effect = Drop(event->mimeData(), KeyStateOf(event->modifiers(), event->buttons()),
                                 event->position().toPoint(), uint32_t(event->possibleActions()) & kEffects);
    if (const Qt::DropAction action = FirstAction(effect); action != Qt::IgnoreAction) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}
