#pragma once
// The shell file list: the items of one shell folder in columns (name, and
// for file-system folders size, type and date; other folders get their own
// detail columns). It filters by masks, sorts by the clicked column, opens
// folders and documents, runs the items' verbs, renames, makes folders,
// refreshes by difference, drags its selection out and takes drops onto its
// rows and its folder, and, linked to a shell tree, follows the tree's
// selection and hands navigation back to it.
//
// Texts other than the name are made when a view asks for them, so a large
// folder costs only the rows that are shown.
#include "kits/shell/ShellFolder2ToShellDetailsAdapter.h"
#include "kits/shell/USkShellControls.h"

#include <QSet>
#include <QStandardItem>
#include <QTimer>
#include <functional>
#include <memory>

class QMimeData;
class TSkCustomShellList;

enum TSkShellListOption : uint32_t {
    ptsloAutoFill,
    ptsloNonFilesystemAncestors,
    ptsloDesignInteractive,
    ptsloDefaultKeyHandling,
    ptsloContextMenus,
    ptsloDontChangeFolder,
    ptsloDontGoBelowBase,
    ptsloDynamicRefresh,
    ptsloHideFoldersWhenLinkedToTree,
    ptsloOleDrag,
    ptsloOleDrop,
    ptsloFolderContextMenu,
    ptsloShowHidden,
};
using TSkShellListOptions = uint32_t;
constexpr TSkShellListOptions Opt(TSkShellListOption o) { return 1u << o; }
constexpr TSkShellListOptions kDefaultShellListOptions = 7835;

// One row's item: its list relative to the shown folder, with the absolute
// list, the name and the detail texts made once, when first needed.
class TSkShListData {
public:
    TSkShListData(TSkCustomShellList *list, TItemIdList relative) : m_list(list), m_relative(std::move(relative)) {}
    TSkCustomShellList *List() const { return m_list; }
    const TItemIdList &Relative() const { return m_relative; }
    TItemIdList AbsoluteIdList();
    uint32_t Attributes(uint32_t mask = 0x700F0037u);
    bool IsFolder() { return Attributes(SFGAO_FOLDER) & SFGAO_FOLDER; }
    // A shortcut: on this system a symbolic link.
    bool IsLink() { return Attributes(SFGAO_LINK) & SFGAO_LINK; }
    bool CanRename() { return Attributes(SFGAO_CANRENAME) & SFGAO_CANRENAME; }
    QString DisplayName();
    // '' outside the file system.
    QString Path();
    // The text of a column (0 the name).
    QString DetailText(int column);
    void SetRelative(const TItemIdList &relative);

private:
    TSkCustomShellList *m_list;
    TItemIdList m_relative, m_absolute;
    QString m_name;
    bool m_texts = false;
    QString m_size, m_date, m_type;
};

class TSkCustomShellList : public TSkCustomListView,
                           public IMessageHandler,
                           public ISkShellTreeLink,
                           public ISkShellDropSite {
    Q_OBJECT
public:
    using TAddItemEvent = std::function<void(TSkCustomShellList &, const PShellFolder &folder, const TItemIdList &folderAbs,
                                             const TItemIdList &itemRel, uint32_t attributes, bool &allowAdd)>;
    using TDeleteItemEvent = std::function<void(TSkCustomShellList &, QStandardItem *item, TSkShListData *data)>;
    using TDblClickOpenEvent = std::function<void(TSkCustomShellList &, bool &handled)>;
    using TNotifyEvent = std::function<void(TSkCustomShellList &)>;
    using TPopupHintEvent = std::function<void(TSkCustomShellList &, const QString &hint)>;
    // The 0-based column; set handled to keep the list from sorting.
    using TColumnClickEvent = std::function<void(TSkCustomShellList &, int column, bool &handled)>;

    explicit TSkCustomShellList(QWidget *parent = nullptr);
    ~TSkCustomShellList() override;

    TAddItemEvent OnAddItem;
    TDeleteItemEvent OnDeleteItem;
    TDblClickOpenEvent OnDblClickOpen;
    TNotifyEvent OnFillStart, OnFillComplete, OnFolderChanged;
    // After a refresh by difference (not a full fill).
    TNotifyEvent OnRefresh;
    TPopupHintEvent OnPopupHint;
    TColumnClickEvent OnColumnClick;
    bool ReadOnly = false;

    TSkShellListOptions Options() const { return m_options; }
    void SetOptions(TSkShellListOptions options);
    bool Has(TSkShellListOption o) const { return m_options & Opt(o); }
    TSkShellLocator &Folder() { return m_folder; }
    QString FileFilter() const { return m_filter; }
    void SetFileFilter(const QString &filter);
    // The masks of the filter (sorted, no duplicates); none for "", "*" and "*.*".
    const QStringList &Masks() const { return m_masks; }

    void Fill();
    void Refresh();
    void GoUp(int levels = 1);
    void OpenItem(int row);
    void OpenSelected();
    void SelectAll();
    void InvokeVerbOnSelection(const QString &verb);
    void PasteIntoFolder(const QString &verb = QStringLiteral("paste"));
    bool CreateNewFolder(bool rename);
    // 1-based column; negative sorts descending.
    int SortColumnNumber() const { return m_sortColumn; }
    void SetSortColumn(int column);
    // What a click on a column's heading does.
    void ColumnClicked(int column);

    int RowCount() const;
    TSkShListData *RowData(int row) const;
    QList<int> SelectedRows() const;
    // The folder shown (bound on the last fill) and its absolute list.
    const PShellFolder &ShellFolder() const { return m_shellFolder; }
    const TItemIdList &FolderIdList() const { return m_folderList; }
    const PShellDetails &Details() const { return m_details; }
    bool FileColumns() const { return m_columnMode == cmFiles; }
    // The folder is on a remote volume: its list re-reads after verbs.
    virtual bool RemoteFolder() const;
    TSkCustomShellTree *Tree() const { return m_tree; }
    int BusyCount() const { return m_busy; }
    bool Editing() const { return m_editing; }
    bool IgnoringNextChange() const { return m_view.IgnoringNextChange(); }
    // The watcher's debounce timer (running: a refresh is due).
    const QTimer &ChangeTimer() const { return m_view.ChangeTimer(); }
    // Starts the in-place rename of a row.
    bool StartEdit(int row);

    // Dragging the selection out (points in the view's viewport).
    bool Dragging() const { return m_view.Dragging(); }
    // The data of a drag of the selected rows: the shell's id-list array
    // under the list's folder and the rows' paths; none without a selection.
    std::unique_ptr<QMimeData> MakeDataObject() const;
    // Drags the selected rows with the mouse button; another button pressed
    // meanwhile cancels. The effect the drop had.
    uint32_t BeginDrag(Qt::MouseButton button);
    // The drop protocol (driven by the view's drag events; public for
    // tests): a row's own drop target, else the folder's.
    uint32_t DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) override;
    uint32_t DragOver(uint32_t keyState, QPoint point, uint32_t allowed) override;
    void DragLeave() override;
    uint32_t Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed) override;
    // The row shown as the drop's place (-1 for none).
    int DropHighlightRow() const;

    // ISkShellTreeLink
    QObject *LinkObject() override { return this; }
    void TreeFolderChanged(const TItemIdList &absolute) override;
    bool HideFoldersWhenLinkedToTree() const override { return Has(ptsloHideFoldersWhenLinkedToTree); }
    void FlushPendingChange() override;
    void SetTreePartner(TSkCustomShellTree *tree) override;

    bool HandleMessage(TMessage &message) override;
    // Whether a key is the list's own (handled: true); public for tests.
    bool HandleKey(QKeyEvent *event);

protected:
    virtual int TrackPopupMenu(QMenu &menu, QPoint globalPos);
    void ShowItemMenu(const QModelIndex &item, QPoint pos, QMenu *menu, bool keyboard) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum TColumnMode { cmNone, cmDetails, cmFiles };
    class TItem;
    struct TNewRow {
        TItemIdList Relative;
        uint32_t Attributes;
    };
    // The list or a window it lies in was hidden (not merely never shown):
    // its rows wait until it shows (the show fills an empty list).
    bool HiddenOnPurpose() const;
    // Whether an item of the folder is shown (its attributes asked here).
    bool Keep(const TItemIdList &relative, uint32_t &attributes);
    // Adds the rows in one step ("Exception in AddNewShellItem" when one fails).
    void AddRows(const std::vector<TNewRow> &rows);
    // The folder's order of two items by a column (0-based).
    bool RowLess(int column, const TItemIdList &a, const TItemIdList &b) const;
    void ClearItems();
    // Deletes the rows first to last (their data freed) in one step.
    void DeleteRowRun(int first, int last);
    void BuildColumns();
    void SaveColumnWidths();
    void Sort();
    bool Enumerate(std::vector<TItemIdList> &items);
    void FolderChanged();
    void Navigate(const TItemIdList &absolute);
    void FinishEdit(int row, const QString &text);
    void Watch();
    // The rows whose data is in the set, deleted (in runs, from the end).
    void DeleteRows(const QSet<TSkShListData *> &gone);
    void DeviceChanged(TMessage &message);
    std::vector<TItemIdList> SelectedRelatives() const;
    bool MatchesMasks(const TItemIdList &relative) const;
    void UpdateDropRegistration();
    // The drop target at a point: the row's (row set), else the folder's.
    std::unique_ptr<IDropTarget> DropTargetAt(QPoint point, TSkShListData *&row);
    uint32_t DragEffectAt(QPoint point, uint32_t keyState, uint32_t allowed);
    void SetDropHighlight(TSkShListData *row);
    bool ViewportEvent(QEvent *event);

    TSkShellListOptions m_options = kDefaultShellListOptions;
    TSkShellLocator m_folder;
    QString m_filter;
    QStringList m_masks;
    PShellFolder m_shellFolder;
    TItemIdList m_folderList;
    PShellDetails m_details;
    TSkCustomShellTree *m_tree = nullptr;
    int m_sortColumn = 1;
    TColumnMode m_columnMode = cmNone;
    TSkShellViewHelper m_view;
    int m_busy = 0;
    bool m_editing = false;
    QString m_renameName;
    // Dragging from the list.
    QPersistentModelIndex m_pressIndex;
    // Dropping onto the list.
    TSkShListData *m_dropHighlight = nullptr;
    QPoint m_lastDragPoint;
    qint64 m_lastScrollMs = 0;
    QTimer m_scrollTimer;
};

class TSkShellList : public TSkCustomShellList {
    Q_OBJECT
public:
    using TSkCustomShellList::TSkCustomShellList;
};
