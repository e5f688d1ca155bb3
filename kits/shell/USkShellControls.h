#pragma once
// The shell folder tree: the desktop (or a base folder) at the root, folders
// below it, filled as nodes open. It keeps a current-folder locator in step
// with the selection (clicks at once, keyboard moves after 500 ms of rest,
// so a linked list reads only the folder the user stops on), refreshes by
// difference, renames in place, makes folders, runs the items' verbs from
// keys and its context menu, and drags and drops shell items.
//
// Every call into the namespace goes through ShellNamespace (USkShellUtils),
// so the tree runs against a test's namespace as against the file system.
#include "kits/shell/FormatEtcList.h"
#include "kits/shell/SkShTreeData.h"
#include "kits/shell/SkShellLocator.h"
#include "kits/shell/SkShellViewHelper.h"
#include "kits/shell/SkSubfolderProbe.h"
#include "kits/shell/USkTreeList.h"
#include "platform/ui/Messages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QMimeData;
class TSkCustomShellTree;

enum TSkShellTreeOption : uint32_t {
    ptstoAutoFill,
    ptstoVirtualFolders,
    ptstoDesignInteractive,
    ptstoDefaultKeyHandling,
    ptstoContextMenus,
    ptstoDynamicRefresh,
    ptstoIncludeNonFolders,
    ptstoOleDrag,
    ptstoOleDrop,
    ptstoShowHidden,
};
// A set of options, one bit per option in the order above.
using TSkShellTreeOptions = uint32_t;
constexpr TSkShellTreeOptions Opt(TSkShellTreeOption o) { return 1u << o; }
constexpr TSkShellTreeOptions kDefaultShellTreeOptions = 955;

// What a shell list linked to the tree does for it.
class ISkShellTreeLink {
public:
    virtual ~ISkShellTreeLink() = default;
    // The object whose end unlinks it.
    virtual QObject *LinkObject() = 0;
    // Show the folder of the tree's selection (absolute list).
    virtual void TreeFolderChanged(const TItemIdList &absolute) = 0;
    // Its folders are hidden while a tree is linked.
    virtual bool HideFoldersWhenLinkedToTree() const = 0;
    // Deliver a folder change still waiting in its timer now.
    virtual void FlushPendingChange() = 0;
    virtual void SetTreePartner(TSkCustomShellTree *tree) = 0;
};

class TSkCustomShellTree : public TSkCustomTreeView, public IMessageHandler, public ISkShellDropSite {
    Q_OBJECT
public:
    using TAddItemEvent = std::function<void(TSkCustomShellTree &, const PShellFolder &parentFolder, const TItemIdList &parentAbs,
                                             const TItemIdList &itemRel, uint32_t attributes, bool &allowAdd)>;
    using TNodeEvent = std::function<void(TSkCustomShellTree &, QTreeWidgetItem *node)>;
    using TDeleteItemEvent = std::function<void(TSkCustomShellTree &, QTreeWidgetItem *node, TSkShTreeData *data)>;
    using TNotifyEvent = std::function<void(TSkCustomShellTree &)>;
    using TPopupHintEvent = std::function<void(TSkCustomShellTree &, const QString &hint)>;
    using TCustomDrawEvent = std::function<void(TSkCustomShellTree &, TSkCustomDraw &, QTreeWidgetItem *node, TSkShTreeData *data)>;
    using TEditedEvent = std::function<void(TSkCustomShellTree &, QTreeWidgetItem *node, QString &text)>;
    using TRenamedEvent = std::function<void(TSkCustomShellTree &, const QString &oldPath, const QString &newPath)>;

    explicit TSkCustomShellTree(QWidget *parent = nullptr);
    ~TSkCustomShellTree() override;

    TAddItemEvent OnAddItem;
    TNodeEvent OnInsertItem;
    TDeleteItemEvent OnDeleteItem;
    TNotifyEvent OnFillStart, OnFillComplete;
    // A selection change delivered (the current folder follows the node).
    TNotifyEvent OnChange;
    TPopupHintEvent OnPopupHint;
    TCustomDrawEvent OnCustomDrawSh, OnCustomDrawShEx;
    TEditedEvent OnEdited;
    // A node's item was renamed on disk (paths '' outside the file system).
    TRenamedEvent OnRenamed;
    // The tree renames nothing (F2 and its menu offer no rename).
    bool ReadOnly = false;

    TSkShellTreeOptions Options() const { return m_options; }
    void SetOptions(TSkShellTreeOptions options);
    bool Has(TSkShellTreeOption o) const { return m_options & Opt(o); }
    // The root; copied from the given locator (empty: the desktop).
    TSkShellLocator &BaseFolder() { return m_base; }
    void SetBaseFolder(const TSkShellLocator &base);
    // The folder of the selected node, for other controls to read.
    TSkShellLocator &CurrentFolder() { return m_current; }
    ISkShellTreeLink *ShellList() const { return m_list; }
    void SetShellList(ISkShellTreeLink *list);

    QString GetSelectedPath();
    // Ignored while a change is delivered or a refresh runs; a path the
    // namespace cannot parse selects the desktop.
    void SetSelectedPath(const QString &path);
    void FillTree();
    void Refresh();
    void GoUp(int levels);
    bool CreateNewFolder();
    void InvokeVerb(QTreeWidgetItem *node, const QString &verb);
    void FlushPendingChange(bool linked = false);
    // Selects the node of an absolute list, adding and opening the nodes
    // on the way.
    void SelectIdList(const TItemIdList &absolute);
    // Starts the in-place rename of a node whose item can be renamed.
    bool StartEdit(QTreeWidgetItem *node);

    static TSkShTreeData *NodeData(QTreeWidgetItem *node);
    QTreeWidgetItem *RootNode() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    int BusyCount() const { return m_busy; }
    bool Editing() const { return m_editing; }
    bool Dragging() const { return m_view.Dragging(); }
    bool RefreshPending() const { return m_view.RefreshPending(); }
    // The folders the tree watches (dynamic refresh): the selected folder and
    // the path down to it take the first of the 63 watches, then the other
    // folders the tree shows, nearest the selection first, those without
    // subfolders too (a first one gives them their expand arrow).
    const QStringList &WatchedFolders() const { return m_view.Watched(); }
    // The watches are chosen again once the events waiting now have run.
    bool WatchesDue() const { return m_watchTimer.isActive(); }
    // Folders whose expand arrow waits for the subfolder thread's answer:
    // until it comes the arrow shows; a folder found to have no subfolders
    // loses it.
    int SubfolderQuestions() const { return int(m_asked.size()); }
    // The node highlighted as the drop's place (none outside a drag).
    QTreeWidgetItem *DropHighlight() const { return m_dropHighlight; }

    // The effects the data's items allow (their shared copy, move and link
    // attributes); 7 when it names no shell items.
    static uint32_t DataObjectEffects(const QMimeData *data);
    // The data of a drag from the node: its parsing name as a uri-list and
    // the "Shell IDList Array" of its list under its parent; nothing for the
    // root or a node without shell data.
    static std::unique_ptr<QMimeData> MakeDataObject(QTreeWidgetItem *node);
    // The formats such data offers: the uri-list and "Shell IDList Array".
    static TFormatEtcList DataObjectFormats();
    // Drags a node (never the root) with the mouse button; pressing another
    // button cancels the drag. The drag's result effect.
    uint32_t BeginDrag(QTreeWidgetItem *node, Qt::MouseButton button);

    bool HandleMessage(TMessage &message) override;

    // The drop protocol (driven by the view's drag events; public for tests):
    // points in viewport coordinates, key states of MK_* bits.
    uint32_t DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) override;
    uint32_t DragOver(uint32_t keyState, QPoint point, uint32_t allowed) override;
    void DragLeave() override;
    uint32_t Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) override;
    // One step of drag auto-scroll and hover expansion at the last point.
    void DragStep();

protected:
    // Shows the menu of item commands; the chosen id (0: none).
    virtual int TrackPopupMenu(QMenu &menu, QPoint globalPos);
    void DoCustomDraw(TSkCustomDraw &cd, QTreeWidgetItem *node) override;
    void PrepareNodeImages(QTreeWidgetItem *node) override;
    void ShowNodeMenu(QTreeWidgetItem *node, QPoint pos, QMenu *menu, bool keyboard) override;
    void DeleteNode(QTreeWidgetItem *node) override;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class TSkShellTreeDelegate;
    class TBusy;
    void FillNode(const PShellFolder &folder, QTreeWidgetItem *node);
    bool AddItem(const PShellFolder &folder, const TItemIdList &parentAbs, const TItemIdList &relative, QTreeWidgetItem *node);
    void SortChildren(QTreeWidgetItem *node);
    void RefreshNode(QTreeWidgetItem *node, QTreeWidgetItem *&remembered);
    // The node's children are in the tree: it was listed, or shows some.
    bool ChildrenKnown(QTreeWidgetItem *node) const;
    // Shows the node's arrow until the subfolder thread settles it; a
    // question asked before for the node is forgotten.
    void AskSubfolders(QTreeWidgetItem *node, const TItemIdList &absolute);
    void TakeAnswers();
    void SubfoldersAnswered(uint64_t id, bool has);
    void ExpandNode(QTreeWidgetItem *node);
    void Change(QTreeWidgetItem *node);
    void Deliver(QTreeWidgetItem *node);
    void CurrentChanged();
    void BaseChanged();
    void FinishEdit(QTreeWidgetItem *node, const QString &text);
    void EditorClosed();
    void RunPendingRefresh();
    // Watches the folders of the selection and the others the tree shows
    // (dynamic refresh on), once the events waiting now have run: names of
    // folders, and of files when the tree shows them. Again: watched anew
    // even when the folders are the same.
    void WatchFolders(bool again = false);
    void ChooseWatches();
    void DeviceChanged(TMessage &message);
    uint32_t DragEffectAt(QTreeWidgetItem *node, uint32_t keyState, QPoint point, uint32_t allowed);
    void SetDropHighlight(QTreeWidgetItem *node);

    TSkShellTreeOptions m_options = kDefaultShellTreeOptions;
    TSkShellLocator m_base, m_current;
    ISkShellTreeLink *m_list = nullptr;
    QPointer<QObject> m_listObject;
    QMetaObject::Connection m_listGone;
    // A keyboard selection waits here before it is delivered.
    QTimer m_selectionTimer;
    TSkShellViewHelper m_view;
    int m_busy = 0;
    bool m_immediate = false, m_clicking = false;
    bool m_editing = false, m_filling = false;
    QTreeWidgetItem *m_lastInserted = nullptr;
    QString m_editName;
    QTreeWidgetItem *m_editNode = nullptr;
    // Dragging from the tree.
    QTreeWidgetItem *m_pressNode = nullptr;
    QTreeWidgetItem *m_dragNode = nullptr;
    // Dropping onto the tree.
    uint32_t m_dropAllowed = 0;
    QTreeWidgetItem *m_dropHighlight = nullptr;
    QPoint m_lastDragPoint, m_hoverPoint;
    qint64 m_lastScrollMs = 0, m_hoverSinceMs = 0;
    QTimer m_dragTimer;
    // Expand arrows being settled: the question's id to its node.
    QHash<uint64_t, QTreeWidgetItem *> m_asked;
    uint64_t m_lastQuestion = 0;
    QTimer m_answerTimer;
    // The watches wait for it; chosen anew even for the same folders.
    QTimer m_watchTimer;
    bool m_watchAgain = false;
    QElapsedTimer m_answersTaken;
    TSkSubfolderProbe m_subfolders;
};

class TSkShellTree : public TSkCustomShellTree {
    Q_OBJECT
public:
    using TSkCustomShellTree::TSkCustomShellTree;
};
