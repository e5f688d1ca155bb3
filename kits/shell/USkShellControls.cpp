/*
 * Shows a shell namespace below a base folder as a tree of QTreeWidget nodes, each carrying a
 * TSkShTreeData. It lists a folder only when it opens, keeps the current-folder locator and a
 * linked list control in step with the selection, and renames items, creates folders and runs
 * shell commands. Arrows of unlisted folders are settled off-thread: AddItem asks m_subfolders,
 * its SKM_SUBFOLDERS wake-up reaches HandleMessage, and TakeAnswers applies answers by question
 * id. TBusy and m_filling mark selection changes the tree makes itself, so Change only updates the
 * locator. Refresh merges each listed folder's children with a fresh listing, and WatchFolders
 * batches requests into one ChooseWatches.
 */
#include "kits/shell/USkShellControls.h"

#include "kits/shell/SkDeviceChangeHandler.h"
#include "kits/shell/SkOverlayIcons.h"
#include "kits/shell/SkShellDrag.h"
#include "kits/shell/SkShellKeys.h"
#include "kits/shell/SkShellTreeDelegate.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/system/ChangeNotifier.h"
#include "platform/system/ShellIcons.h"
#include "platform/system/ShellNamespace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <deque>
#include <utility>

namespace {
constexpr int kImagesRole = Qt::UserRole + 2;   // true once the icons are set
constexpr int kOverlayRole = Qt::UserRole + 3;  // 0 shared, 1 shortcut
constexpr int kListedRole = Qt::UserRole + 4;   // true once the node's folder was listed into it
constexpr int kQuestionRole = Qt::UserRole + 5; // its last subfolder question (none: its arrow is not asked)
constexpr int kFileRole = Qt::UserRole + 6;     // true for an item that is no folder (files shown)
// Whether a folder holds subfolders is asked off the user-interface thread:
// a folder without any is read whole to find out.
constexpr uint32_t kAddMask = 0xF20B0000u & ~SFGAO_HASSUBFOLDER;
// How long the answers are taken in at a time, and how often.
constexpr int64_t kAnswerSliceMs = 5;
constexpr int64_t kAnswersEveryMs = 16;

// Another control's device refresh is running.
int g_deviceRefreshes = 0;

// Sets a flag for a scope and restores what it was, exceptions included.
class TFlagScope {
public:
    // The old value is read before it is overwritten, so nested scopes restore in reverse order.
    TFlagScope(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~TFlagScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};
}

// Raises the busy counter for a scope, exceptions included.
class TSkCustomShellTree::TBusy {
public:
    // Change, SelectIdList and SetSelectedPath test the counter, so selection moves made inside
    // the scope reach only the locator.
    explicit TBusy(TSkCustomShellTree &tree) : m_tree(tree) { ++m_tree.m_busy; }
    ~TBusy() { --m_tree.m_busy; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TSkCustomShellTree &m_tree;
};

TSkCustomShellTree::TSkCustomShellTree(QWidget *parent)
    : TSkCustomTreeView(parent), m_view(this, [this] { Refresh(); }), m_subfolders(this, SKM_SUBFOLDERS)
{
    setRootIsDecorated(true);
    setItemDelegate(new TSkShellTreeDelegate(this, itemDelegate()));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Item views get drag events on the viewport, so both the widget and its viewport must accept
    // drops.
    setAcceptDrops(Has(ptstoOleDrop));
    viewport()->setAcceptDrops(Has(ptstoOleDrop));
    m_selectionTimer.setSingleShot(true);
    // The timer delivers whatever node is current when it fires, not the one that started it.
    connect(&m_selectionTimer, &QTimer::timeout, this, [this] { Deliver(currentItem()); });
    m_dragTimer.setInterval(SkShellDrag::kScrollEveryMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &TSkCustomShellTree::DragStep);
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &TSkCustomShellTree::TakeAnswers);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { Change(node); });
    m_watchTimer.setSingleShot(true);
    connect(&m_watchTimer, &QTimer::timeout, this, &TSkCustomShellTree::ChooseWatches);
    // What shows changes as folders open and close: so do the watches.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        ExpandNode(node);
        WatchFolders();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { WatchFolders(); });
    m_current.OnChange = [this](TSkShellLocator &) { CurrentChanged(); };
    m_base.OnChange = [this](TSkShellLocator &) { BaseChanged(); };
    TSkDeviceChangeHandler::Instance().Register(this, this, [this](TMessage &m) { DeviceChanged(m); });
}

TSkCustomShellTree::~TSkCustomShellTree()
{
    TSkDeviceChangeHandler::Instance().Unregister(this, this);
    // Watching and timers stop and the list is unlinked before the nodes go, so no callback
    // reaches a freed node. ClearNodes runs busy, so its selection changes only touch the locator.
    m_view.StopWatching();
    m_dragTimer.stop();
    m_selectionTimer.stop();
    m_answerTimer.stop();
    m_watchTimer.stop();
    SetShellList(nullptr);
    TBusy busy(*this);
    ClearNodes();
}

TSkShTreeData *TSkCustomShellTree::NodeData(QTreeWidgetItem *node) { return ShTreeDataOf(node); }

void TSkCustomShellTree::DeleteNode(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (OnDeleteItem) OnDeleteItem(*this, node, data);
    if (node == m_lastInserted) m_lastInserted = nullptr;
    if (node == m_dropHighlight) m_dropHighlight = nullptr;
    if (node == m_pressNode) m_pressNode = nullptr;
    if (node == m_editNode) m_editNode = nullptr;
    // With its m_asked entry gone, a late answer for this node is dropped.
    if (const uint64_t asked = node->data(0, kQuestionRole).toULongLong()) m_asked.remove(asked);
    SetShTreeData(node, nullptr);
    delete data;
}

void TSkCustomShellTree::SetOptions(TSkShellTreeOptions options)
{
    // The exclusive or keeps only the options that changed.
    const TSkShellTreeOptions changed = options ^ m_options;
    m_options = options;
    if (changed & Opt(ptstoOleDrop)) {
        setAcceptDrops(Has(ptstoOleDrop));
        viewport()->setAcceptDrops(Has(ptstoOleDrop));
    }
    // Watches follow only the dynamic refresh option and whether file names count; turning it off
    // stops a pending choice as well.
    if ((changed & (Opt(ptstoDynamicRefresh) | Opt(ptstoIncludeNonFolders))) && !DesignTime) {
        if (Has(ptstoDynamicRefresh)) {
            WatchFolders();
        } else {
            m_watchTimer.stop();
            m_view.StopWatching();
        }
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
    // A nil current folder passes the empty list. With a non-empty base it does not start with the
    // base, so SelectIdList selects the root.
    if (topLevelItemCount() > 0) SelectIdList(m_current.GetPidl().IsNil() ? TItemIdList::Empty() : m_current.GetPidl());
}

void TSkCustomShellTree::SetShellList(ISkShellTreeLink *list)
{
    if (list == m_list) return;
    // The old list's destroyed connection goes first; m_listObject is cleared when that object
    // dies, so such a list is not called.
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
    // A newly linked list is told the current folder at once.
    if (!m_current.GetPidl().IsNil()) list->TreeFolderChanged(m_current.GetPidl());
}

QString TSkCustomShellTree::GetSelectedPath()
{
    TSkShTreeData *data = NodeData(currentItem());
    return data ? data->Path() : QString();
}

void TSkCustomShellTree::SetSelectedPath(const QString &path)
{
    // Ignored while the tree is changing its own selection.
    if (m_busy >= 1) return;
    m_current.SetPath(path);
    // The same folder as before changes nothing in the locator: the
    // selection is still put on it.
    if (topLevelItemCount() > 0 && !m_filling) CurrentChanged();
}

// ---- filling ----

void TSkCustomShellTree::FillTree()
{
    // While a drag or an edit runs the refill is only marked pending; RunPendingRefresh does it
    // later.
    if (Dragging() || m_editing) {
        m_view.SetRefreshPending(true);
        return;
    }
    TSkBusyCursor cursor;
    {
        TBusy busy(*this);
        setCurrentItem(nullptr);
        ClearNodes();
    }
    // Questions for the nodes just deleted are dropped; answers already waiting find no m_asked
    // entry.
    m_subfolders.DropQueued();
    const TItemIdList base = m_base.GetPidl();
    PShellFolder folder = ShellNamespace::Instance().Desktop();
    if (!base.IsNil() && !base.IsEmpty()) {
        PShellFolder bound;
        const HRESULT hr = folder->BindToObject(base, bound);
        // A base that cannot be bound raises, with the tree left empty.
        if (FAILED(hr) || !bound) RaiseSystemError(FAILED(hr) ? hr : E_FAIL);
        folder = bound;
    }
    {
        // m_filling makes ExpandNode ignore the root's expansion inside FillNode, which is already
        // listing it.
        TFlagScope filling(m_filling, true);
        FillNode(folder, nullptr);
    }
    if (!m_current.GetPidl().IsNil()) {
        SelectIdList(m_current.GetPidl());
    } else if (QTreeWidgetItem *root = RootNode()) {
        m_immediate = true;
        setCurrentItem(root);
    }
    // A selection still waiting on the 500 ms timer is delivered now.
    FlushPendingChange(false);
    WatchFolders(true);
}

void TSkCustomShellTree::FillNode(const PShellFolder &folder, QTreeWidgetItem *node)
{
    if (OnFillStart) OnFillStart(*this);
    bool newRoot = false;
    if (!node) {
        const TItemIdList base = m_base.GetPidl().IsNil() ? TItemIdList::Empty() : m_base.GetPidl();
        auto *data = new TSkShTreeData(this, nullptr, base);
        data->SetFolder(folder);
        node = new TSkShTreeNode(this);
        SetShTreeData(node, data);
        // The desktop root takes its in-folder display name, any other base its full name.
        node->setText(0, base.IsEmpty() ? DisplayName(nullptr, base, 1) : AbsoluteDisplayName(base));
        newRoot = true;
        if (OnInsertItem) OnInsertItem(*this, node);
    }
    TSkShTreeData *data = NodeData(node);
    uint32_t flags = SHCONTF_FOLDERS;
    if (Has(ptstoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
    if (Has(ptstoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
    std::unique_ptr<IEnumIdList> items;
    // A failed listing leaves the arrow and no listed mark, so expanding the node tries again.
    if (!folder || FAILED(folder->EnumObjects(flags, items)) || !items) {
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return;
    }
    const TItemIdList parentAbs = data->AbsoluteIdList();
    int added = 0;
    HRESULT hr;
    for (TItemIdList item; (hr = items->Next(item)) == S_OK;)
        if (AddItem(folder, parentAbs, item, node)) ++added;
    // Marked listed before the result is checked, so a partial listing counts as listed.
    node->setData(0, kListedRole, true);
    node->setChildIndicatorPolicy(added ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    if (hr != S_FALSE) {
        // E_FAIL ends the listing quietly, unsorted and without OnFillComplete; any other error
        // raises.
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
    // The subfolder bit is left out of the request because the thread answers it.
    uint32_t attributes = kAddMask;
    if (FAILED(folder->GetAttributesOf({relative}, attributes))) return false;
    // Without virtual folders only file-system items and their ancestors are shown.
    if (!Has(ptstoVirtualFolders) && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) return false;
    bool allow = true;
    if (OnAddItem) OnAddItem(*this, folder, parentAbs, relative, attributes, allow);
    if (!allow) return false;
    auto *child = new TSkShTreeNode(node);
    child->setText(0, DisplayName(folder, relative, 1));
    // With files shown a folder always opens; else a folder's arrow shows
    // until the subfolder thread answers.
    const bool isFolder = attributes & SFGAO_FOLDER;
    child->setChildIndicatorPolicy(isFolder ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
    if (const int overlay = SkOverlayIcons::OverlayOf(attributes); overlay >= 0) child->setData(0, kOverlayRole, overlay);
    if (attributes & SFGAO_GHOSTED) child->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    if (!isFolder) child->setData(0, kFileRole, true);
    SetShTreeData(child, new TSkShTreeData(this, NodeData(node), relative));
    // The question's list is absolute: the parent's list plus the item's own.
    if (isFolder && !Has(ptstoIncludeNonFolders)) AskSubfolders(child, parentAbs + relative);
    if (OnInsertItem) OnInsertItem(*this, child);
    // SelectIdList uses this to find the node it just added.
    m_lastInserted = child;
    return true;
}

void TSkCustomShellTree::SortChildren(QTreeWidgetItem *node)
{
    // In place: taking the children out and back would close their open
    // branches and move the selection (and a linked list) to the parent.
    if (node && node->childCount() > 1) node->sortChildren(0, Qt::AscendingOrder);
}

bool TSkCustomShellTree::ChildrenKnown(QTreeWidgetItem *node) const
{
    // Children, or a listing that found none, settle the arrow, so no answer is needed.
    return node->childCount() > 0 || node->data(0, kListedRole).toBool();
}

void TSkCustomShellTree::AskSubfolders(QTreeWidgetItem *node, const TItemIdList &absolute)
{
    // The old id leaves m_asked, so an answer to the earlier question is dropped.
    if (const uint64_t old = node->data(0, kQuestionRole).toULongLong()) m_asked.remove(old);
    // Ids start at 1, so 0, which is what a node without a question reads back as, never names a
    // question.
    const uint64_t id = ++m_lastQuestion;
    node->setData(0, kQuestionRole, QVariant::fromValue<qulonglong>(id));
    m_asked.insert(id, node);
    m_subfolders.Ask(id, absolute, ShellNamespace::Instance());
}

void TSkCustomShellTree::TakeAnswers()
{
    // Restarted before taking, so HandleMessage counts its 16 ms from the start of this slice.
    m_answersTaken.restart();
    // More than a slice waits: the rest after the events that came meanwhile.
    if (m_subfolders.Take(kAnswerSliceMs, [this](uint64_t id, bool has) { SubfoldersAnswered(id, has); }))
        m_answerTimer.start(0);
}

void TSkCustomShellTree::SubfoldersAnswered(uint64_t id, bool has)
{
    // A node gone or asked again drops the answer; a listing answered for it.
    QTreeWidgetItem *node = m_asked.take(id);
    // take removes the entry, so only the latest question's first answer reaches the node.
    if (!node || ChildrenKnown(node)) return;
    const auto policy = has ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator;
    if (node->childIndicatorPolicy() != policy) node->setChildIndicatorPolicy(policy);
}

void TSkCustomShellTree::ExpandNode(QTreeWidgetItem *node)
{
    if (m_filling || ChildrenKnown(node)) return;
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    TSkBusyCursor cursor;
    FillNode(data->Folder(), node);
    // A folder found empty closes again instead of showing open with nothing under it.
    if (node->childCount() == 0) node->setExpanded(false);
    WatchFolders();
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
    // Ignored while the tree is busy changing its own selection.
    if (m_busy > 0) return;
    QTreeWidgetItem *node = RootNode();
    if (!node || absolute.IsNil()) return;
    const TItemIdList base = NodeData(node)->AbsoluteIdList();
    const int depth = base.Count();
    // A list outside the base selects the root, opened.
    const bool below = absolute.Count() >= depth && CompareAbsoluteIdLists(absolute.First(depth), base) == 0;
    node->setExpanded(true);
    if (below) {
        // One step per level below the base: with the desktop as base (depth 0) and [Computer, C:,
        // Windows], three children are looked up, listing each unlisted folder on the way.
        for (int i = depth; i < absolute.Count(); ++i) {
            TSkShTreeData *data = NodeData(node);
            const PShellFolder folder = data->Folder();
            if (!folder) break;
            if (!ChildrenKnown(node)) ExpandNode(node);
            const TItemIdList item = absolute.Item(i);
            QTreeWidgetItem *found = nullptr;
            for (int c = 0; c < node->childCount() && !found; ++c) {
                const HRESULT hr = folder->CompareIDs(0, NodeData(node->child(c))->Relative(), item);
                // CompareIDs returns the order in its short result; 0 means the same item.
                if (SUCCEEDED(hr) && ShortResult(hr) == 0) found = node->child(c);
            }
            // An item the listing did not hold (hidden, or newer than the listing) is added on its
            // own.
            if (!found && AddItem(folder, data->AbsoluteIdList(), item, node)) found = m_lastInserted;
            if (!found) {
                // Beeps and stops; the deepest node found is selected.
                QApplication::beep();
                break;
            }
            node->setExpanded(true);
            node = found;
        }
        // When the linked list hides folders, the target opens so its subfolders show here.
        if (m_list && m_list->HideFoldersWhenLinkedToTree()) node->setExpanded(true);
    }
    // m_immediate makes Change deliver at once; it is cleared again because setCurrentItem on the
    // node already current sends no signal.
    m_immediate = true;
    setCurrentItem(node);
    m_immediate = false;
    scrollToItem(node);
}

void TSkCustomShellTree::Change(QTreeWidgetItem *node)
{
    // Selection changes during a fill reach neither the locator nor the list.
    if (m_filling && m_busy > 0) return;
    TSkShTreeData *data = NodeData(node);
    if (m_busy > 0) {
        // Only the locator follows; its handler selects nothing meanwhile.
        if (data) m_current.SetPidl(data->AbsoluteIdList());
        return;
    }
    // A click, a forced change or no linked list delivers now. Otherwise each move restarts a 500
    // ms timer, so travelling with the keys lists only the folder it stops on.
    if (m_immediate || m_clicking || !m_list) {
        m_immediate = false;
        m_selectionTimer.stop();
        Deliver(node);
        return;
    }
    m_selectionTimer.start(500);
}

void TSkCustomShellTree::Deliver(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    {
        // Busy while handlers run, so one that selects something only moves the locator.
        TBusy busy(*this);
        const TItemIdList abs = data->AbsoluteIdList();
        m_current.SetPidl(abs);
        if (m_list) m_list->TreeFolderChanged(abs);
        if (OnChange) OnChange(*this);
    }
    // The selected folder is watched first.
    if (m_busy == 0) WatchFolders();
}

void TSkCustomShellTree::FlushPendingChange(bool linked)
{
    // With linked true, the list's own waiting change goes out first.
    if (linked && m_list) m_list->FlushPendingChange();
    if (m_selectionTimer.isActive()) {
        m_selectionTimer.stop();
        Deliver(currentItem());
    }
}

void TSkCustomShellTree::GoUp(int levels)
{
    QTreeWidgetItem *node = currentItem();
    // Stops at the root: going up 2 from a node three deep gives its grandparent, and more levels
    // than the depth give the root.
    for (int i = 0; node && node->parent() && i < levels; ++i) node = node->parent();
    if (!node) return;
    m_immediate = true;
    setCurrentItem(node);
    m_immediate = false;
}

// ---- refreshing ----

void TSkCustomShellTree::Refresh()
{
    if (Dragging() || m_editing) {
        m_view.SetRefreshPending(true);
        return;
    }
    m_view.SetRefreshPending(false);
    m_view.StopChangeTimer();
    if (topLevelItemCount() == 0) {
        FillTree();
        return;
    }
    TSkBusyCursor cursor;
    setUpdatesEnabled(false);
    // The guard turns painting back on even when the refresh throws.
    const auto updates = ScopeGuard([this] { setUpdatesEnabled(true); });
    if (OnFillStart) OnFillStart(*this);
    QTreeWidgetItem *remembered = currentItem();
    {
        TBusy busy(*this);
        // remembered is passed by reference, so RefreshNode can move it up when it removes the
        // node or an ancestor.
        RefreshNode(RootNode(), remembered);
    }
    // The selection stays where it was, or moves to the parent of what
    // went; a new place is delivered at once.
    if (remembered && remembered != currentItem()) {
        m_immediate = true;
        setCurrentItem(remembered);
        m_immediate = false;
    }
    WatchFolders(true);
    if (OnFillComplete) OnFillComplete(*this);
}

void TSkCustomShellTree::RefreshNode(QTreeWidgetItem *node, QTreeWidgetItem *&remembered)
{
    TSkShTreeData *data = NodeData(node);
    if (!data) return;
    // Listed folders are listed again, and the selected one, where the user
    // looks for what is new; the others' arrows are settled again.
    if (ChildrenKnown(node) || node == currentItem()) {
        const PShellFolder folder = data->Folder();
        std::unique_ptr<IEnumIdList> items;
        uint32_t flags = SHCONTF_FOLDERS;
        if (Has(ptstoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
        if (Has(ptstoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
        if (folder && SUCCEEDED(folder->EnumObjects(flags, items)) && items) {
            const auto less = [&](const TItemIdList &a, const TItemIdList &b) {
                const HRESULT hr = folder->CompareIDs(0, a, b);
                // If CompareIDs fails the lists are ordered by their bytes, so the sort still has
                // a total order.
                return SUCCEEDED(hr) ? ShortResult(hr) < 0 : TItemIdList::CompareBytes(a, b) < 0;
            };
            // A: the nodes there are; B: the items there are now; what both
            // have stays as it is.
            std::vector<std::pair<TItemIdList, QTreeWidgetItem *>> a;
            for (int i = 0; i < node->childCount(); ++i) a.emplace_back(NodeData(node->child(i))->Relative(), node->child(i));
            std::sort(a.begin(), a.end(), [&](const auto &x, const auto &y) { return less(x.first, y.first); });
            std::vector<TItemIdList> b;
            for (TItemIdList item; items->Next(item) == S_OK;) b.push_back(item);
            std::vector<bool> keptA(a.size(), false), keptB(b.size(), false);
            // Each new item looks up the first node not below it in sorted a; if the item is not
            // below that node either, they are equal and both are kept, unless that node has
            // already matched. a = {x, y} and b = {y, z} keep y, remove x and add z.
            for (size_t j = b.size(); j-- > 0;) {
                const auto pos = std::lower_bound(a.begin(), a.end(), b[j], [&](const auto &x, const TItemIdList &y) { return less(x.first, y); });
                const size_t n = size_t(pos - a.begin());
                if (pos != a.end() && !keptA[n] && !less(b[j], pos->first)) keptA[n] = keptB[j] = true;
            }
            for (size_t i = 0; i < a.size(); ++i) {
                if (keptA[i]) continue;
                QTreeWidgetItem *gone = a[i].second;
                // If the removed node is the remembered one or one of its ancestors, the selection
                // moves to the removed node's parent.
                for (QTreeWidgetItem *r = remembered; r; r = r->parent())
                    if (r == gone) {
                        remembered = gone->parent();
                        break;
                    }
                QTreeWidgetItem *const parent = gone->parent();
                parent->removeChild(gone);
                // The deepest, last children go first, and each node passes DeleteNode, so hooks
                // run and m_asked forgets them.
                std::function<void(QTreeWidgetItem *)> drop = [&](QTreeWidgetItem *n) {
                    while (n->childCount()) drop(n->child(n->childCount() - 1));
                    DeleteNode(n);
                    delete n;
                };
                drop(gone);
            }
            int added = 0;
            for (size_t j = 0; j < b.size(); ++j)
                if (!keptB[j] && AddItem(folder, data->AbsoluteIdList(), b[j], node)) ++added;
            if (added) SortChildren(node);
            node->setData(0, kListedRole, true);
            // The arrow follows the children the merge left.
            if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
            else node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    } else if (node->data(0, kQuestionRole).isValid()) {
        AskSubfolders(node, data->AbsoluteIdList());
    }
    for (int i = 0; i < node->childCount(); ++i) RefreshNode(node->child(i), remembered);
}

// ---- commands ----

bool TSkCustomShellTree::StartEdit(QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    // Edits are refused when not allowed, when one is already open or when the shell says the item
    // cannot be renamed.
    if (!data || DesignTime || ReadOnly || m_editing || !data->CanRename()) return false;
    m_editName = DisplayName(data->ParentFolder(), data->Relative(), 3);
    m_editNode = node;
    m_editing = true;
    // The node stays editable while its box is open: a change of its flags
    // would refill the box and take the selection of the name.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    scrollToItem(node);
    editItem(node, 0);
    // editItem may open no editor; none of the three signs of an open editor undoes the edit
    // state.
    if (!isPersistentEditorOpen(node) && !indexWidget(indexFromItem(node)) && state() != QAbstractItemView::EditingState) {
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        m_editing = false;
        m_editNode = nullptr;
        return false;
    }
    return true;
}

void TSkCustomShellTree::EditorClosed()
{
    if (m_editNode) m_editNode->setFlags(m_editNode->flags() & ~Qt::ItemIsEditable);
    m_editing = false;
    m_editNode = nullptr;
    RunPendingRefresh();
}

void TSkCustomShellTree::RunPendingRefresh()
{
    // Runs only when neither a drag nor an edit still blocks it.
    if (m_view.RefreshPending() && !Dragging() && !m_editing) Refresh();
}

void TSkCustomShellTree::FinishEdit(QTreeWidgetItem *node, const QString &edited)
{
    TSkShTreeData *data = NodeData(node);
    // Only the node whose edit was opened is renamed.
    if (!data || node != m_editNode) return;
    QString text = edited.trimmed();
    if (OnEdited) OnEdited(*this, node, text);
    // An empty or unchanged name renames nothing; OnEdited may have changed the text before this
    // test.
    if (text.isEmpty() || text == m_editName) return;
    TSkBusyCursor cursor;
    const PShellFolder parent = data->ParentFolder();
    if (!parent) return;
    const TItemIdList oldAbs = data->AbsoluteIdList();
    const QString oldPath = data->Path();
    TItemIdList renamed;
    HRESULT hr;
    {
        // Set before the call, so the change notice the rename itself causes is skipped.
        m_view.SetIgnoreNextChange(true);
        TBusy busy(*this);
        // renamed receives the item's new relative list when the shell returns one.
        hr = parent->SetNameOf(data->Relative(), text, SHGDN_INFOLDER | 0x20, &renamed);
    }
    if (FAILED(hr)) {
        // Nothing changed on disk: the next change notice is someone else's.
        m_view.SetIgnoreNextChange(false);
        TSkShellViewHelper::ReportRenameFailure(m_editName, text, hr);
        return;
    }
    if (!renamed.IsNil()) {
        std::function<void(QTreeWidgetItem *)> reset = [&](QTreeWidgetItem *n) {
            for (int i = 0; i < n->childCount(); ++i) {
                // Descendants' data are reset because their absolute lists run through the old
                // name.
                NodeData(n->child(i))->Reset();
                reset(n->child(i));
            }
        };
        reset(node);
        data->SetRelative(renamed);
        // Questions asked under the old name would find nothing there.
        std::function<void(QTreeWidgetItem *)> askAgain = [&](QTreeWidgetItem *n) {
            if (!ChildrenKnown(n) && n->data(0, kQuestionRole).isValid()) AskSubfolders(n, NodeData(n)->AbsoluteIdList());
            for (int i = 0; i < n->childCount(); ++i) askAgain(n->child(i));
        };
        askAgain(node);
        node->setText(0, DisplayName(parent, renamed, 1));
        // Clearing the mark makes PrepareNodeImages fetch the icons again.
        node->setData(0, kImagesRole, false);
        // The current folder (the node or a place below it) follows the new name.
        const TItemIdList current = m_current.GetPidl();
        // (The old name no longer exists: the lists compare by their bytes.)
        if (!current.IsNil() && current.Count() >= oldAbs.Count() && current.First(oldAbs.Count()) == oldAbs) {
            const TItemIdList moved = data->AbsoluteIdList() + current.Skip(oldAbs.Count());
            // Busy, so the locator's change does not select a node in turn.
            TBusy busy(*this);
            m_current.SetPidl(moved);
            if (m_list) m_list->TreeFolderChanged(moved);
        }
    } else {
        node->setText(0, DisplayName(parent, data->Relative(), 1));
    }
    // The new name may belong elsewhere among its siblings.
    if (node->parent()) SortChildren(node->parent());
    scrollToItem(node);
    if (OnRenamed) OnRenamed(*this, oldPath, data->Path());
}

bool TSkCustomShellTree::CreateNewFolder()
{
    const QString path = GetSelectedPath();
    if (path.isEmpty()) return false;
    m_view.SetIgnoreNextChange(true);
    // Gives the name of the folder made, or nothing on failure.
    const std::optional<QString> name = CreateUniqueFolder(path);
    if (!name) {
        m_view.SetIgnoreNextChange(false);
        return false;
    }
    // The folder is there as soon as it was made: no wait for the shell.
    Refresh();
    QTreeWidgetItem *node = currentItem();
    if (!node) return true;
    // A current node unlisted or empty after the refresh is emptied and listed again, so the new
    // folder shows under it.
    if (!ChildrenKnown(node) || node->childCount() == 0) {
        node->setData(0, kListedRole, false);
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
    // The root has no parent folder to ask for commands.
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
    // Returns 0 when the menu closes without a choice.
    return chosen ? chosen->data().toInt() : 0;
}

void TSkCustomShellTree::ShowNodeMenu(QTreeWidgetItem *node, QPoint pos, QMenu *menu, bool keyboard)
{
    TSkShTreeData *data = NodeData(node);
    if (!Has(ptstoContextMenus) || DesignTime || !data) {
        // Without shell menus, or with no node under the pointer, the base view shows its own
        // menu.
        if (!Has(ptstoContextMenus) || !node) TSkCustomTreeView::ShowNodeMenu(node, pos, menu, keyboard);
        return;
    }
    // The desktop root has no commands.
    if (data->AbsoluteIdList().IsEmpty()) return;
    const PShellFolder parent = data->ParentFolder();
    if (!parent) return;
    QMenu popup(this);
    const std::unique_ptr<IContextMenu> commands = TSkShellViewHelper::BuildCommandMenu(
        popup, parent, {data->Relative()}, ReadOnly ? CMF_EXPLORE : CMF_EXPLORE | CMF_CANRENAME, [this](const QString &hint) {
            if (OnPopupHint) OnPopupHint(*this, hint);
        });
    if (!commands) return;
    int id;
    {
        // Refreshes wait while the menu is up.
        TSkShellViewHelper::TDragging dragging(m_view);
        id = TrackPopupMenu(popup, viewport()->mapToGlobal(pos));
    }
    if (id == kRenameMenuCommand) {
        StartEdit(node);
    } else if (id >= kFirstMenuCommand) {
        // Menu ids start at kFirstMenuCommand; the offset gives the shell's command number.
        InvokeContextCommand(*commands, id - kFirstMenuCommand);
        Refresh();
    } else {
        // Nothing chosen: a refresh held back by the menu runs now.
        RunPendingRefresh();
    }
}

void TSkCustomShellTree::DoCustomDraw(TSkCustomDraw &cd, QTreeWidgetItem *node)
{
    TSkShTreeData *data = NodeData(node);
    if (OnCustomDrawShEx) OnCustomDrawShEx(*this, cd, node, data);
    // The extended hook sees every drawing stage, the other only an item's pre-paint.
    if (cd.Stage() == TSkCustomDraw::cdsItemPrePaint && OnCustomDrawSh) OnCustomDrawSh(*this, cd, node, data);
}

void TSkCustomShellTree::keyPressEvent(QKeyEvent *event)
{
    // Shell keys are taken only with default key handling on and no edit box open; other keys go
    // to the base view.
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
        // Posted by showEvent; tested again because the tree may have been filled meanwhile.
        if (topLevelItemCount() == 0) FillTree();
        return true;
    case SKM_FOLDERCHANGED: m_view.FolderChanged(hasFocus()); return true;
    case SKM_SUBFOLDERS:
        // Answers are taken in at most once a frame: each wake-up of the
        // thread costs more than the answers it brings.
        if (!m_answersTaken.isValid() || m_answersTaken.elapsed() >= kAnswersEveryMs) TakeAnswers();
        else if (!m_answerTimer.isActive()) m_answerTimer.start(int(kAnswersEveryMs - m_answersTaken.elapsed()));
        return true;
    default: return false;
    }
}

void TSkCustomShellTree::showEvent(QShowEvent *event)
{
    TSkCustomTreeView::showEvent(event);
    // Posted rather than called, so the fill runs after the show has finished.
    if (Has(ptstoAutoFill) && topLevelItemCount() == 0) Messages::PostMessage(this, SKM_FILLIFEMPTY);
}

void TSkCustomShellTree::WatchFolders(bool again)
{
    if (!Has(ptstoDynamicRefresh) || DesignTime) return;
    // Chosen once the step that asked is done (a selection with the folders
    // it opened asks several times): it costs the step nothing.
    m_watchAgain = m_watchAgain || again;
    // A zero-interval single-shot timer turns all the requests of one step into one choice.
    if (!m_watchTimer.isActive()) m_watchTimer.start(0);
}

void TSkCustomShellTree::ChooseWatches()
{
    // Consumed before the option test, so a request does not outlive a switch-off.
    const bool again = std::exchange(m_watchAgain, false);
    if (!Has(ptstoDynamicRefresh) || DesignTime) return;
    QStringList folders;
    // Every folder the tree shows, nearest the selection first: the selected
    // folder, where the user looks for what is new, and the path down to it;
    // then what shows in each of these, the selected folder's own first;
    // then the folders further out. A folder showing no subfolders is
    // watched as well: its first one brings its expand arrow.
    std::deque<QTreeWidgetItem *> queue;
    QSet<QTreeWidgetItem *> queued;
    for (QTreeWidgetItem *node = currentItem(); node; node = node->parent()) {
        queue.push_back(node);
        queued.insert(node);
    }
    // With no selection the walk starts at the root.
    if (queue.empty())
        if (QTreeWidgetItem *root = RootNode()) queue.push_back(root);
    // Breadth-first until kMaxWatches paths are chosen; folders further out are then left
    // unwatched.
    while (!queue.empty() && folders.size() < TSkShellViewHelper::kMaxWatches) {
        QTreeWidgetItem *node = queue.front();
        queue.pop_front();
        // Files and nodes without a path are skipped; a path already chosen is not added twice.
        if (TSkShTreeData *data = NodeData(node); data && !node->data(0, kFileRole).toBool()) {
            const QString path = data->Path();
            if (!path.isEmpty() && !folders.contains(path)) folders << path;
        }
        // A closed node's children are not shown, so they are not walked.
        if (!node->isExpanded()) continue;
        for (int i = 0; i < node->childCount(); ++i)
            if (QTreeWidgetItem *child = node->child(i); !queued.contains(child)) {
                queue.push_back(child);
                queued.insert(child);
            }
    }
    // With files shown, file-name changes count as well as folder-name changes.
    m_view.Watch(folders, Has(ptstoIncludeNonFolders) ? FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME
                                                      : FILE_NOTIFY_CHANGE_DIR_NAME,
                  again);
}

void TSkCustomShellTree::DeviceChanged(TMessage &message)
{
    // Only device arrival and completed removal refresh.
    if (message.WParam != DBT_DEVICEARRIVAL && message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
    // The counter is shared by every tree: while one tree's drive validation runs, another skips
    // its own, but every tree still refreshes.
    if (g_deviceRefreshes == 0) {
        ++g_deviceRefreshes;
        const auto done = ScopeGuard([] { --g_deviceRefreshes; });
        TItemIdList drives;
        if (SUCCEEDED(ShellNamespace::Instance().SpecialFolderLocation(CSIDL_DRIVES, drives))) {
            PShellFolder parent;
            TItemIdList parentList, item;
            uint32_t validate = SFGAO_VALIDATE;
            // SFGAO_VALIDATE asks the shell to check its cached information for the drives folder;
            // the returned attributes are not used.
            if (SplitIdList(drives, parent, parentList, item)) parent->GetAttributesOf({item}, validate);
        }
    }
    Refresh();
}
