/*
 * Shows the items of one shell folder as rows of a list or report view and keeps them in step with
 * the folder, a partner tree, the keyboard, menus and drag and drop. Each row owns one
 * TSkShListData, and the row's TItem cells share it and ask it lazily for names, detail texts and
 * icons; DeleteRowRun is where that data is freed. Fill binds the folder named by m_folder,
 * enumerates it, filters each item through Keep, sorts the items through the folder's CompareIDs
 * and adds the rows in one step, while Refresh merges a new enumeration into the rows there are.
 * Both hold back, marking a refresh pending on m_view, while a drag or an in-place rename runs.
 * Folder changes flow from m_folder's OnChange through FolderChanged to the tree and into Fill,
 * with m_busy stopping nested rounds.
 */
#include "kits/shell/USkShellList.h"

#include "kits/shell/SkDeviceChangeHandler.h"
#include "kits/shell/SkOverlayIcons.h"
#include "kits/shell/SkShellDrag.h"
#include "kits/shell/SkShellKeys.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/system/MountTable.h"
#include "platform/base/NativeNames.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/ShellIcons.h"
#include "platform/system/ChangeNotifier.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>

namespace {
// Attribute bits asked of the folder for every item before it becomes a row; Keep and AddRows test
// the bits that come back.
constexpr uint32_t kListAddMask = 0x720B0000u;
// Default widths of the Name, Size, Type and Modified columns in file mode, used unless exactly
// four widths were saved.
const int kFileWidths[] = {200, 60, 100, 120};

// Column widths of the file columns saved earlier in this run.
QList<int> &SavedWidths()
{
    // One static list for the whole process, shared by every shell list, so a list that builds
    // file columns takes the widths the last list saved.
    static QList<int> widths;
    return widths;
}

// Raises a counter for its own lifetime and lowers it again on the way out, even when an exception
// passes through; FolderChanged uses it on m_busy.
class TCounter {
public:
    explicit TCounter(int &n) : m_n(n) { ++m_n; }
    ~TCounter() { --m_n; }

private:
    int &m_n;
};
}

// ---- row data ----

TItemIdList TSkShListData::AbsoluteIdList()
{
    // Built once from the list's folder id list and this row's relative id list, then cached;
    // SetRelative drops the cache.
    if (m_absolute.IsNil()) m_absolute = m_list->FolderIdList() + m_relative;
    return m_absolute;
}

// The folder narrows mask to the bits that hold for this one item; 0 comes back when there is no
// folder or the call fails.
uint32_t TSkShListData::Attributes(uint32_t mask)
{
    const PShellFolder &folder = m_list->ShellFolder();
    if (!folder || FAILED(folder->GetAttributesOf({m_relative}, mask))) return 0;
    return mask;
}

QString TSkShListData::DisplayName()
{
    // A null string means the name was not read yet; after the first read the cached name is
    // returned.
    if (m_name.isNull()) m_name = ::DisplayName(m_list->ShellFolder(), m_relative, 1);
    return m_name;
}

QString TSkShListData::Path() { return IdListToPath(AbsoluteIdList()); }

// Column 0 is the name. With a details object and no file columns the folder gives each text fresh
// on every call; otherwise size, type and date are read once together for the item's path and
// cached, and columns past 3 are empty.
QString TSkShListData::DetailText(int column)
{
    if (column == 0) return DisplayName();
    if (const PShellDetails &details = m_list->Details(); details && !m_list->FileColumns()) {
        TShellDetails d;
        return SUCCEEDED(details->GetDetailsOf(m_relative, column, d)) ? d.Text : QString();
    }
    if (!m_texts) {
        const QString path = Path();
        // The second argument is whether the item has a file-system path at all; even with no path
        // the result is cached.
        const TFileDetailTexts t = FileDetailTexts(path, !path.isEmpty());
        m_size = t.Size, m_date = t.Date, m_type = t.Type;
        m_texts = true;
    }
    switch (column) {
    case 1: return m_size;
    case 2: return m_type;
    case 3: return m_date;
    default: return QString();
    }
}

// Points the row at a new relative id list, as after a rename, and drops every value cached from
// the old one, so the next reads rebuild the absolute list, the name and the detail texts.
void TSkShListData::SetRelative(const TItemIdList &relative)
{
    m_relative = relative;
    m_absolute = TItemIdList();
    m_name.clear();
    m_name = QString();
    m_texts = false;
}

// A cell whose texts and icon are made when a view first asks for them.
class TSkCustomShellList::TItem : public QStandardItem {
public:
    // Only the name column can be edited, and only through StartEdit, since the views have no edit
    // triggers; the size column is right-aligned.
    TItem(TSkShListData *data, int column) : m_data(data), m_column(column)
    {
        setEditable(column == 0);
        if (column == 1) setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    TSkShListData *Data() const { return m_data; }

    QVariant data(int role) const override
    {
        switch (role) {
        // Texts are asked of the row data each time, so a rename shows without the item storing
        // any text of its own.
        case Qt::DisplayRole: return m_data->DetailText(m_column);
        case Qt::EditRole:
            // The editor starts from the same form of the name that FinishEdit compares the new
            // text with, so leaving the text as it is renames nothing.
            return m_column == 0 ? ::DisplayName(m_data->List()->ShellFolder(), m_data->Relative(), 3) : QVariant();
        // The row a drag would drop onto shows as selected.
        case Qt::BackgroundRole:
            if (m_data->List()->m_dropHighlight == m_data) return m_data->List()->palette().brush(QPalette::Highlight);
            return QStandardItem::data(role);
        case Qt::ForegroundRole:
            if (m_data->List()->m_dropHighlight == m_data) return m_data->List()->palette().brush(QPalette::HighlightedText);
            return QStandardItem::data(role);
        case Qt::DecorationRole:
            if (m_column != 0) return QVariant();
            // Icon and overlay are looked up once per cell and kept; an m_icon of -1 means not
            // looked up, which Renamed sets again.
            if (m_icon < 0) {
                m_icon = IconIndex(m_data->AbsoluteIdList(), 0);
                m_overlay = SkOverlayIcons::OverlayOf(m_data->Attributes(SFGAO_SHARE | SFGAO_LINK));
            }
            return SkOverlayIcons::WithOverlay(ShellIcons::Icon(m_icon), m_overlay);
        default: return QStandardItem::data(role);
        }
    }
    void setData(const QVariant &value, int role) override
    {
        // An edited name is not stored in the item: it goes to FinishEdit, which renames in the
        // folder, and the display text then comes from the row data.
        if (role == Qt::EditRole && m_column == 0) {
            m_data->List()->FinishEdit(row(), value.toString());
            return;
        }
        QStandardItem::setData(value, role);
    }
    // The folder's order of the two items by this item's column (the list
    // sorts its model where it is, keeping the selection and the focus).
    bool operator<(const QStandardItem &other) const override
    {
        // The cells this list adds are all TItems, so the cast holds; the order is the folder's
        // CompareIDs for this column.
        return m_data->List()->RowLess(m_column, m_data->Relative(), static_cast<const TItem &>(other).m_data->Relative());
    }
    // The item was renamed: texts and icon are asked anew.
    void Renamed()
    {
        m_icon = -1;
        emitDataChanged();
    }

private:
    TSkShListData *m_data;
    int m_column;
    // Mutable because data() is const yet fills these caches.
    mutable int m_icon = -1, m_overlay = -1;
};

// ---- the list ----

TSkCustomShellList::TSkCustomShellList(QWidget *parent) : TSkCustomListView(parent), m_view(this, [this] { Refresh(); })
{
    // Both views are set up alike: extended selection, no edit triggers, 32-pixel icons in the
    // icon view and 16 in the report view, and a double click opens the selection.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(ReportView()), static_cast<QAbstractItemView *>(IconView())}) {
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setIconSize(v == IconView() ? QSize(32, 32) : QSize(16, 16));
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });
        // An editor closing ends the rename; a refresh held back during it is posted to the next
        // turn of the event loop rather than run inside the delegate's signal.
        connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
            m_editing = false;
            if (m_view.RefreshPending()) QTimer::singleShot(0, this, [this] { Refresh(); });
        });
    }
    m_scrollTimer.setInterval(SkShellDrag::kScrollEveryMs);
    // While a drag hovers, the timer repeats the scroll step at the last point DragEnter or
    // DragOver saw, so scrolling goes on when the pointer stands still.
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        SkShellDrag::ScrollStep(*View(), m_lastDragPoint, QDateTime::currentMSecsSinceEpoch(), m_lastScrollMs);
    });
    UpdateDropRegistration();
    // The view never sorts by itself: header clicks go to ColumnClicked, which sorts through the
    // folder's compare.
    ReportView()->setSortingEnabled(false);
    ReportView()->header()->setSectionsClickable(true);
    connect(ReportView()->header(), &QHeaderView::sectionClicked, this, [this](int c) { ColumnClicked(c); });
    // Any change of m_folder comes back here as FolderChanged.
    m_folder.OnChange = [this](TSkShellLocator &) { FolderChanged(); };
    TSkDeviceChangeHandler::Instance().Register(this, this, [this](TMessage &m) { DeviceChanged(m); });
}

// Unregisters and stops watching first so no callback reaches a list being torn down, saves its
// widths for the next list, unlinks the tree partner and frees every row's data through
// ClearItems.
TSkCustomShellList::~TSkCustomShellList()
{
    TSkDeviceChangeHandler::Instance().Unregister(this, this);
    m_view.StopWatching();
    SaveColumnWidths();
    if (m_tree) m_tree->SetShellList(nullptr);
    ClearItems();
}

void TSkCustomShellList::SetOptions(TSkShellListOptions options)
{
    // XOR gives the options that flipped, so each branch below acts only when its option changed,
    // e.g. switching dynamic refresh on starts watching at once.
    const TSkShellListOptions changed = options ^ m_options;
    m_options = options;
    if ((changed & Opt(ptsloDynamicRefresh)) && !DesignTime) {
        if (Has(ptsloDynamicRefresh)) Watch();
        else m_view.StopWatching();
    }
    if (changed & Opt(ptsloOleDrop)) UpdateDropRegistration();
    // Hidden items and folder hiding change which items Keep passes, so a list that has a folder
    // is filled anew.
    if (changed & (Opt(ptsloHideFoldersWhenLinkedToTree) | Opt(ptsloShowHidden))) {
        if (m_shellFolder) Fill();
    }
}

void TSkCustomShellList::SetFileFilter(const QString &filter)
{
    if (filter == m_filter) return;
    m_filter = filter;
    m_masks.clear();
    const QString trimmed = filter.trimmed();
    // Empty, "*" and "*.*" mean no filter: m_masks stays empty and every non-folder passes. E.g. "
    // *.txt; *.TXT ;;*.md" gives "*.md" and "*.txt": parts are trimmed, empty parts skipped,
    // duplicates dropped without regard to case, and the rest sorted.
    if (!trimmed.isEmpty() && trimmed != QLatin1String("*") && trimmed != QLatin1String("*.*")) {
        for (const QString &part : trimmed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString mask = part.trimmed();
            if (!mask.isEmpty() && !m_masks.contains(mask, Qt::CaseInsensitive)) m_masks << mask;
        }
        m_masks.sort(Qt::CaseInsensitive);
    }
    // Without auto fill the new masks take effect at the next fill.
    if (Has(ptsloAutoFill) && m_shellFolder) Fill();
}

bool TSkCustomShellList::MatchesMasks(const TItemIdList &relative) const
{
    // The masks apply to the name of the item in the file system.
    const QString parsing = ::DisplayName(m_shellFolder, relative, 2);
    // Only the part after the last '/' is matched; with no '/', lastIndexOf gives -1 and the whole
    // name is used. The item matches when any one mask matches it, case ignored.
    const QString name = parsing.mid(parsing.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &mask : m_masks) {
        if (QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive).match(name).hasMatch()) return true;
    }
    return false;
}

int TSkCustomShellList::RowCount() const { return Model()->rowCount(); }

// Null for a row out of range; the data hangs on column 0 and is the same for every cell of the
// row.
TSkShListData *TSkCustomShellList::RowData(int row) const
{
    auto *item = static_cast<TItem *>(Model()->item(row, 0));
    return item ? item->Data() : nullptr;
}

QList<int> TSkCustomShellList::SelectedRows() const
{
    QList<int> rows;
    // Each selected row comes once, from column 0, and the rows are sorted ascending so callers
    // see them in model order.
    for (const QModelIndex &i : View()->selectionModel()->selectedRows(0)) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<TItemIdList> TSkCustomShellList::SelectedRelatives() const
{
    std::vector<TItemIdList> items;
    for (int row : SelectedRows()) items.push_back(RowData(row)->Relative());
    return items;
}

// True only when the folder has a file-system path and the mount holding it is not local; a folder
// with no path counts as not remote. Callers refresh by hand after commands run in such a folder.
bool TSkCustomShellList::RemoteFolder() const
{
    const QString path = IdListToPath(m_folderList);
    if (path.isEmpty()) return false;
    const std::vector<MountTable::TVolume> volumes = MountTable::Current();
    const MountTable::TVolume *volume = MountTable::VolumeOf(NativeNames::Encode(path), volumes);
    return volume && !MountTable::IsLocal(*volume);
}

// ---- filling ----

void TSkCustomShellList::ClearItems()
{
    // The selection is cleared before the rows and their data go.
    View()->selectionModel()->clear();
    if (RowCount() > 0) DeleteRowRun(0, RowCount() - 1);
}

// Removes rows first..last in one removeRows and only then deletes their data, so no cell points
// at freed data while the model still holds it. Rows are walked from the end; a drop highlight on
// one of them is dropped, and OnDeleteItem sees each row while its item is still in the model.
// Needs first <= last.
void TSkCustomShellList::DeleteRowRun(int first, int last)
{
    std::vector<TSkShListData *> freed;
    freed.reserve(size_t(last - first + 1));
    for (int row = last; row >= first; --row) {
        TSkShListData *data = RowData(row);
        if (data == m_dropHighlight) m_dropHighlight = nullptr;
        if (OnDeleteItem) OnDeleteItem(*this, Model()->item(row, 0), data);
        freed.push_back(data);
    }
    Model()->removeRows(first, last - first + 1);
    for (TSkShListData *data : freed) delete data;
}

// Collects the folder's items and returns true when the enumeration ran to its end; a missing
// folder or E_FAIL gives false, and any other failure raises. Hidden items are asked for only with
// ptsloShowHidden.
bool TSkCustomShellList::Enumerate(std::vector<TItemIdList> &items)
{
    uint32_t flags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
    if (Has(ptsloShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
    std::unique_ptr<IEnumIdList> list;
    HRESULT hr = m_shellFolder ? m_shellFolder->EnumObjects(flags, list) : E_FAIL;
    if (SUCCEEDED(hr) && list) {
        items.reserve(500);
        // Next gives S_OK for each item; any other result ends the loop and is judged below.
        for (TItemIdList item; (hr = list->Next(item)) == S_OK;) items.push_back(item);
    }
    if (hr == S_FALSE || hr == E_NO_MORE_ITEMS || hr == S_OK) return true;
    if (hr == E_FAIL) return false;
    RaiseSystemError(hr);
}

// Rebuilds all rows from the folder m_folder names.
void TSkCustomShellList::Fill()
{
    // During a drag or a rename the rows must stay as they are: the refresh is marked pending and
    // runs when the editor closes or the drag ends.
    if (Dragging() || m_editing) {
        m_view.SetRefreshPending(true);
        return;
    }
    m_view.SetRefreshPending(false);
    TSkBusyCursor cursor;
    ClearItems();
    // A locator with no id list falls back to the empty id list.
    const TItemIdList list = m_folder.GetPidl().IsNil() ? TItemIdList::Empty() : m_folder.GetPidl();
    PShellFolder folder = BindFolder(list);
    if (!folder) RaiseSystemError(E_FAIL);
    // The folder and its list are swapped in for the enumeration and
    // restored when it raises.
    PShellFolder oldFolder = m_shellFolder;
    TItemIdList oldList = m_folderList;
    m_shellFolder = folder;
    m_folderList = list;
    // A list hidden on purpose (the editor's, until its explorer-folder view
    // is switched on) reads the folder's items when it shows: a folder of
    // tens of thousands of files costs nothing while nobody sees it. Only a
    // list that fills itself waits: its show fills it.
    if (Has(ptsloAutoFill) && HiddenOnPurpose()) {
        // The watch starts even though no rows were read, so changes are followed from the moment
        // the folder is set.
        if (Has(ptsloDynamicRefresh) && !DesignTime) Watch();
        return;
    }
    std::vector<TItemIdList> items;
    bool complete;
    if (OnFillStart) OnFillStart(*this);
    try {
        complete = Enumerate(items);
    } catch (...) {
        m_shellFolder = oldFolder;
        m_folderList = oldList;
        throw;
    }
    // Columns are built before the rows so AddRows makes one cell per column.
    BuildColumns();
    // An enumeration stopped by E_FAIL leaves the list empty, though with its columns and sort
    // mark.
    if (complete) {
        // In the order the list shows them, added in one step.
        std::vector<TNewRow> rows;
        rows.reserve(items.size());
        for (const TItemIdList &item : items)
            if (uint32_t attributes = 0; Keep(item, attributes)) rows.push_back({item, attributes});
        // m_sortColumn is a 1-based column whose sign gives the direction: 3 sorts column 2
        // ascending, -3 the same column descending.
        const int column = std::abs(m_sortColumn) - 1;
        const bool descending = m_sortColumn < 0;
        // Descending swaps the arguments rather than negating the result, so items the folder
        // calls equal keep their enumeration order in the stable sort.
        std::stable_sort(rows.begin(), rows.end(), [&](const TNewRow &a, const TNewRow &b) {
            return descending ? RowLess(column, b.Relative, a.Relative) : RowLess(column, a.Relative, b.Relative);
        });
        AddRows(rows);
    }
    SetSortMark(std::abs(m_sortColumn) - 1, m_sortColumn < 0 ? 0 : 1);
    // The first row gets the focus but, after the next line, no selection.
    if (RowCount() > 0) View()->setCurrentIndex(Model()->index(0, 0));
    View()->selectionModel()->clearSelection();
    if (ViewStyle() != vsReport) View()->scrollToTop();
    if (OnFillComplete) OnFillComplete(*this);
    if (Has(ptsloDynamicRefresh) && !DesignTime) Watch();
}

// True when this widget or any ancestor was hidden by an explicit hide.
bool TSkCustomShellList::HiddenOnPurpose() const
{
    // A window never shown is not hidden on purpose: it is filled as before.
    for (const QWidget *w = this; w; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return true;
    return false;
}

// Decides whether an item becomes a row and fills attributes with the bits the folder reports. An
// item is dropped when its attributes cannot be read, when it is neither in nor above the file
// system unless non-file-system ancestors are allowed, when it is a file-system folder while
// folders are hidden for a tree partner, or when it is a non-folder that no mask matches;
// OnAddItem has the last word.
bool TSkCustomShellList::Keep(const TItemIdList &relative, uint32_t &attributes)
{
    attributes = kListAddMask;
    if (FAILED(m_shellFolder->GetAttributesOf({relative}, attributes))) return false;
    if (!Has(ptsloNonFilesystemAncestors) && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) return false;
    if (Has(ptsloHideFoldersWhenLinkedToTree) && m_tree && (attributes & SFGAO_FOLDER) && (attributes & SFGAO_FILESYSTEM))
        return false;
    if (!m_masks.isEmpty() && !(attributes & SFGAO_FOLDER) && !MatchesMasks(relative)) return false;
    bool allow = true;
    if (OnAddItem) OnAddItem(*this, m_shellFolder, m_folderList, relative, attributes, allow);
    return allow;
}

// True only when CompareIDs succeeds with a negative short result; a failed compare counts as not
// less, so in Fill's stable sort such items keep their order.
bool TSkCustomShellList::RowLess(int column, const TItemIdList &a, const TItemIdList &b) const
{
    const HRESULT hr = m_shellFolder ? m_shellFolder->CompareIDs(column, a, b) : E_FAIL;
    return SUCCEEDED(hr) && ShortResult(hr) < 0;
}

void TSkCustomShellList::AddRows(const std::vector<TNewRow> &rows)
{
    if (rows.empty()) return;
    try {
        // At least one column, so each row gets its name cell even when no columns are built.
        const int columns = std::max(1, Model()->columnCount());
        const int first = RowCount();
        // The rows come in with one notice; their cells are set quietly and
        // announced together.
        Model()->insertRows(first, int(rows.size()));
        {
            // With the model's signals blocked, setItem sends no notice per cell; the one
            // dataChanged below covers the whole block.
            const QSignalBlocker quiet(Model());
            for (size_t i = 0; i < rows.size(); ++i) {
                auto *data = new TSkShListData(this, rows[i].Relative);
                for (int c = 0; c < columns; ++c) {
                    auto *item = new TItem(data, c);
                    // A ghosted item's name is drawn in the disabled text colour.
                    if (c == 0 && (rows[i].Attributes & SFGAO_GHOSTED)) item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
                    Model()->setItem(first + int(i), c, item);
                }
            }
        }
        emit Model()->dataChanged(Model()->index(first, 0), Model()->index(RowCount() - 1, columns - 1));
    } catch (...) {
        // The message is shown and the exception still passes on to the caller.
        Prompts::MessageDlg(QStringLiteral("Exception in AddNewShellItem"), mtError, Btn(mbOK));
        throw;
    }
}

void TSkCustomShellList::SaveColumnWidths()
{
    // Only file-mode widths are kept; detail columns come from each folder's details object and
    // are not saved.
    if (m_columnMode != cmFiles) return;
    QList<int> widths;
    for (int c = 0; c < Model()->columnCount(); ++c) widths << ReportView()->columnWidth(c);
    SavedWidths() = widths;
}

void TSkCustomShellList::BuildColumns()
{
    // The widths of the columns about to be replaced are saved first.
    SaveColumnWidths();
    m_details.reset();
    // A folder with a file-system path always gets the four file columns; only other folders are
    // asked for a details object.
    const bool fileSystem = !IdListToPath(m_folderList).isEmpty();
    PShellDetails details = fileSystem ? nullptr : DetailsObjectFor(m_shellFolder);
    QStringList headings;
    QList<int> widths, alignments;
    if (details) {
        m_details = details;
        m_columnMode = cmDetails;
        TShellDetails d;
        // Headings are read until GetDetailsOf fails; each width is the character width times 7
        // pixels, e.g. 20 characters give 140.
        for (int c = 0; SUCCEEDED(details->GetDetailsOf(TItemIdList(), c, d)); ++c) {
            headings << d.Text;
            widths << d.CharWidth * 7;
            alignments << d.Format;
        }
    }
    // A folder whose details give no heading falls back to the file columns too.
    if (headings.isEmpty()) {
        m_details.reset();
        m_columnMode = cmFiles;
        using SkShConsts::Text;
        headings = {Text(SkShConsts::sSkColumnName), Text(SkShConsts::sSkColumnSize), Text(SkShConsts::sSkColumnType),
                    Text(SkShConsts::sSkColumnModified)};
        const QList<int> &saved = SavedWidths();
        for (int c = 0; c < 4; ++c) widths << (saved.size() == 4 ? saved[c] : kFileWidths[c]);
        alignments = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT};
    }
    Model()->setColumnCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        Model()->setHorizontalHeaderItem(c, new QStandardItem(headings[c]));
        const Qt::Alignment a = alignments[c] == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        Model()->setHeaderData(c, Qt::Horizontal, int(a | Qt::AlignVCenter), Qt::TextAlignmentRole);
        ReportView()->setColumnWidth(c, widths[c]);
    }
    // A sort column beyond the new columns falls back to the first column ascending; e.g. -6 with
    // four columns becomes 1.
    if (std::abs(m_sortColumn) > headings.size()) m_sortColumn = 1;
}

// ---- sorting ----

void TSkCustomShellList::SetSortColumn(int column)
{
    // 0 has no sign to carry the direction, so it means the first column ascending.
    if (column == 0) column = 1;
    m_sortColumn = column;
    Sort();
}

void TSkCustomShellList::ColumnClicked(int column)
{
    bool handled = false;
    if (OnColumnClick) OnColumnClick(*this, column, handled);
    if (handled) return;
    // Clicking the column already sorted flips the sign: with m_sortColumn 3, a click on column 2
    // (number 3) gives -3 and the next gives 3 again; another column starts ascending. A handled
    // OnColumnClick stops all of this.
    const int number = column + 1;
    SetSortColumn(std::abs(m_sortColumn) == number ? -m_sortColumn : number);
}

void TSkCustomShellList::Sort()
{
    const int column = std::abs(m_sortColumn) - 1;
    const bool descending = m_sortColumn < 0;
    SetSortMark(column, descending ? 0 : 1);
    // The mark is set even when there is nothing to sort or the column is not in the model.
    if (!m_shellFolder || RowCount() < 2 || column >= Model()->columnCount()) return;
    // Once, in the model: the selection and the focused row follow their items.
    Model()->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- refreshing ----

void TSkCustomShellList::Refresh()
{
    // Merges a new enumeration into the rows there are instead of rebuilding them; held back like
    // Fill during a drag or a rename.
    if (Dragging() || m_editing) {
        m_view.SetRefreshPending(true);
        return;
    }
    m_view.SetRefreshPending(false);
    m_view.StopChangeTimer();
    // With no rows or no folder there is nothing to merge with, so the list fills instead.
    if (RowCount() == 0 || !m_shellFolder) {
        Fill();
        return;
    }
    TSkBusyCursor cursor;
    std::vector<TItemIdList> now;
    // An incomplete enumeration leaves the rows untouched.
    if (!Enumerate(now)) return;
    const bool fileSystem = !IdListToPath(m_folderList).isEmpty();
    // In a file-system folder the id lists are ordered by their bytes; elsewhere by the folder's
    // column-0 compare, with the bytes when that compare fails. The merge only needs one order
    // that both sides are sorted by.
    const auto less = [&](const TItemIdList &a, const TItemIdList &b) {
        if (fileSystem) return TItemIdList::CompareBytes(a, b) < 0;
        const HRESULT hr = m_shellFolder->CompareIDs(0, a, b);
        return SUCCEEDED(hr) ? ShortResult(hr) < 0 : TItemIdList::CompareBytes(a, b) < 0;
    };
    // A: the rows there are; B: the items there are now; what both have
    // stays. One pass over both, sorted.
    std::vector<std::pair<TItemIdList, TSkShListData *>> a;
    a.reserve(size_t(RowCount()));
    for (int row = 0; row < RowCount(); ++row) a.emplace_back(RowData(row)->Relative(), RowData(row));
    std::sort(a.begin(), a.end(), [&](const auto &x, const auto &y) { return less(x.first, y.first); });
    std::sort(now.begin(), now.end(), less);
    QSet<TSkShListData *> gone;
    std::vector<TItemIdList> added;
    size_t i = 0, j = 0;
    // Example: rows {a, c, d} against items now {b, c}: a is gone, b is added, c stays, d is gone.
    while (i < a.size() || j < now.size()) {
        if (j == now.size() || (i < a.size() && less(a[i].first, now[j]))) gone.insert(a[i++].second);
        else if (i == a.size() || less(now[j], a[i].first)) added.push_back(now[j++]);
        else ++i, ++j;
    }
    // Rows that went are removed before the new ones are appended.
    DeleteRows(gone);
    std::vector<TNewRow> rows;
    for (const TItemIdList &item : added)
        if (uint32_t attributes = 0; Keep(item, attributes)) rows.push_back({item, attributes});
    AddRows(rows);
    // New rows are appended at the end, so the list is sorted again only when there are some.
    if (!rows.empty()) Sort();
    if (OnRefresh) OnRefresh(*this);
}

void TSkCustomShellList::DeleteRows(const QSet<TSkShListData *> &gone)
{
    // Runs of rows that went, each removed at once, from the end.
    for (int row = RowCount() - 1; row >= 0 && !gone.isEmpty();) {
        if (!gone.contains(RowData(row))) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && gone.contains(RowData(first - 1))) --first;
        DeleteRowRun(first, row);
        row = first - 1;
    }
}

void TSkCustomShellList::FlushPendingChange()
{
    // Lets the tree settle a folder change it still holds before an item is opened.
    if (m_tree) m_tree->FlushPendingChange(false);
}

// ---- navigation ----

void TSkCustomShellList::SetTreePartner(TSkCustomShellTree *tree)
{
    m_tree = tree;
    // Both sides are linked; the check skips the call when the tree already names this list.
    if (tree && tree->ShellList() != this) tree->SetShellList(this);
}

void TSkCustomShellList::TreeFolderChanged(const TItemIdList &absolute)
{
    // A locator of the tree's folder, compared with this list's own.
    TSkShellLocator shown;
    shown.SetPidl(absolute);
    // The folder it names already but never read: read it now.
    if (shown.SameFolder(m_folder) && !m_shellFolder && Has(ptsloAutoFill) && m_busy == 0) Fill();
    else m_folder.SetPidl(absolute);
}

void TSkCustomShellList::FolderChanged()
{
    // While m_busy is raised, a nested change skips the tree update and the fill, so list and tree
    // do not feed each other in a loop; OnFolderChanged is called either way.
    if (m_busy == 0) {
        TCounter busy(m_busy);
        if (m_tree && !m_tree->CurrentFolder().SameFolder(m_folder)) m_tree->CurrentFolder().SetPidl(m_folder.GetPidl());
        if (Has(ptsloAutoFill)) Fill();
    }
    if (OnFolderChanged) OnFolderChanged(*this);
}

void TSkCustomShellList::Navigate(const TItemIdList &absolute)
{
    if (Has(ptsloDontChangeFolder)) return;
    // The rows are cleared at once. With a tree partner the tree's current folder is set, not the
    // list's own.
    ClearItems();
    if (m_tree) m_tree->CurrentFolder().SetPidl(absolute);
    else m_folder.SetPidl(absolute);
}

void TSkCustomShellList::GoUp(int levels)
{
    if (Has(ptsloDontChangeFolder)) return;
    if (m_tree) {
        m_tree->GoUp(levels);
        return;
    }
    TItemIdList list = m_folder.GetPidl().IsNil() ? TItemIdList::Empty() : m_folder.GetPidl();
    // Stops at the empty id list, so going up 5 levels from 2 levels deep ends at the empty list.
    for (int i = 0; i < levels && !list.IsNil() && !list.IsEmpty(); ++i) list = list.ParentList();
    m_folder.SetPidl(list);
}

// Opens in turn: a folder is navigated into, a link whose target is a folder leads to that target,
// and anything else goes to OnDblClickOpen and, unless handled, to command 0 of the item's context
// menu.
void TSkCustomShellList::OpenItem(int row)
{
    TSkShListData *data = RowData(row);
    if (!data) return;
    FlushPendingChange();
    if (data->IsFolder()) {
        Navigate(data->AbsoluteIdList());
        return;
    }
    if (data->IsLink()) {
        TLinkData link;
        // No user interface is shown while the link is read.
        link.NoUserInterface = true;
        if (SUCCEEDED(ReadShortcut(data->Path(), link, true)) && link.TargetIsFolder) {
            TItemIdList target;
            if (SUCCEEDED(PathToIdList(link.Path, target))) {
                Navigate(target);
                return;
            }
        }
    }
    bool handled = false;
    if (OnDblClickOpen) OnDblClickOpen(*this, handled);
    if (handled) return;
    std::unique_ptr<IContextMenu> menu;
    if (SUCCEEDED(m_shellFolder->GetContextMenu({data->Relative()}, menu)) && menu) InvokeContextCommand(*menu, 0);
}

void TSkCustomShellList::OpenSelected()
{
    const QList<int> rows = SelectedRows();
    // One selected row opens like OpenItem; several skip the folder and link checks and run
    // command 0 of one menu for all of them together.
    if (rows.size() == 1) {
        OpenItem(rows.first());
        return;
    }
    if (rows.isEmpty()) return;
    FlushPendingChange();
    bool handled = false;
    if (OnDblClickOpen) OnDblClickOpen(*this, handled);
    if (handled) return;
    std::unique_ptr<IContextMenu> menu;
    if (SUCCEEDED(m_shellFolder->GetContextMenu(SelectedRelatives(), menu)) && menu) InvokeContextCommand(*menu, 0);
}

void TSkCustomShellList::SelectAll() { View()->selectAll(); }

// ---- verbs, menus, renames, new folders ----

void TSkCustomShellList::InvokeVerbOnSelection(const QString &verb)
{
    const std::vector<TItemIdList> items = SelectedRelatives();
    if (items.empty() || !m_shellFolder) return;
    std::unique_ptr<IContextMenu> menu;
    if (FAILED(m_shellFolder->GetContextMenu(items, menu)) || !menu) return;
    InvokeContextCommand(*menu, verb);
    // A remote folder is refreshed by hand after the command.
    if (RemoteFolder()) Refresh();
}

void TSkCustomShellList::PasteIntoFolder(const QString &verb)
{
    PShellFolder parent;
    TItemIdList parentList, item;
    // The verb runs on the folder itself, through its parent's menu for it as an item; a folder
    // that cannot be split does nothing.
    if (!SplitIdList(m_folderList, parent, parentList, item)) return;
    std::unique_ptr<IContextMenu> menu;
    if (FAILED(parent->GetContextMenu({item}, menu)) || !menu) return;
    InvokeContextCommand(*menu, verb);
}

int TSkCustomShellList::TrackPopupMenu(QMenu &menu, QPoint globalPos)
{
    const QAction *chosen = menu.exec(globalPos);
    // The chosen action's data carries its command id; 0 means nothing was chosen.
    return chosen ? chosen->data().toInt() : 0;
}

void TSkCustomShellList::ShowItemMenu(const QModelIndex &item, QPoint pos, QMenu *menu, bool keyboard)
{
    // Without shell menus, at design time, during a drag or with no folder, the plain list menu is
    // shown instead.
    if (!Has(ptsloContextMenus) || DesignTime || Dragging() || !m_shellFolder) {
        TSkCustomListView::ShowItemMenu(item, pos, menu, keyboard);
        return;
    }
    const std::vector<TItemIdList> items = SelectedRelatives();
    if (items.empty()) return;
    const QModelIndex focused = View()->currentIndex();
    TSkShListData *focusedData = focused.isValid() ? RowData(focused.row()) : nullptr;
    uint32_t flags = CMF_EXPLORE;
    // Rename is offered only when the focused item has a file-system path and the list is not
    // read-only.
    if (focusedData && !focusedData->Path().isEmpty() && !ReadOnly) flags |= CMF_CANRENAME;
    QMenu popup(this);
    const std::unique_ptr<IContextMenu> commands =
        TSkShellViewHelper::BuildCommandMenu(popup, m_shellFolder, items, flags, [this](const QString &hint) {
            if (OnPopupHint) OnPopupHint(*this, hint);
        });
    if (!commands) return;
    const int id = TrackPopupMenu(popup, mapToGlobal(pos));
    // Rename starts the in-place edit; other ids from kFirstMenuCommand up are the folder's
    // commands, shifted back by kFirstMenuCommand before they run.
    if (id == kRenameMenuCommand) {
        if (focused.isValid()) StartEdit(focused.row());
    } else if (id >= kFirstMenuCommand) {
        InvokeContextCommand(*commands, id - kFirstMenuCommand);
        if (RemoteFolder()) Refresh();
    }
}

bool TSkCustomShellList::StartEdit(int row)
{
    TSkShListData *data = RowData(row);
    // Returns whether an editor opened; nothing opens for a read-only list or an item that cannot
    // be renamed.
    if (!data || ReadOnly || !data->CanRename()) return false;
    const QModelIndex index = Model()->index(row, 0);
    View()->setCurrentIndex(index);
    // m_editing is set before edit() so fills and refreshes during it are held back, and cleared
    // again when no editor widget appeared.
    m_editing = true;
    View()->edit(index);
    if (!View()->indexWidget(index)) m_editing = false;
    return m_editing;
}

void TSkCustomShellList::FinishEdit(int row, const QString &edited)
{
    TSkShListData *data = RowData(row);
    if (!data) return;
    const QString text = edited.trimmed();
    const QString old = ::DisplayName(m_shellFolder, data->Relative(), 3);
    // An empty or unchanged name renames nothing.
    if (text.isEmpty() || text == old) return;
    TItemIdList renamed;
    // The rename causes a change notice of its own, which is to be ignored; the flag is reset when
    // the rename fails.
    m_view.SetIgnoreNextChange(true);
    const HRESULT hr = m_shellFolder->SetNameOf(data->Relative(), text, SHGDN_INFOLDER | 0x20, &renamed);
    if (FAILED(hr)) {
        m_view.SetIgnoreNextChange(false);
        TSkShellViewHelper::ReportRenameFailure(old, text, hr);
        return;
    }
    // The row keeps its place and data and takes the new id list; every cell is then redrawn and a
    // refresh is marked pending, to run when the editor closes.
    if (!renamed.IsNil()) data->SetRelative(renamed);
    for (int c = 0; c < Model()->columnCount(); ++c)
        if (auto *item = static_cast<TItem *>(Model()->item(row, c))) item->Renamed();
    m_view.SetRefreshPending(true);
}

bool TSkCustomShellList::CreateNewFolder(bool rename)
{
    const QString path = IdListToPath(m_folderList);
    // A new folder can only be made in a folder with a file-system path.
    if (path.isEmpty()) return false;
    // The folder's own change notice is to be ignored; the flag is reset when nothing was made.
    m_view.SetIgnoreNextChange(true);
    const std::optional<QString> name = CreateUniqueFolder(path);
    if (!name) {
        m_view.SetIgnoreNextChange(false);
        return false;
    }
    // The folder is there when made: no wait for the shell.
    Refresh();
    if (rename) {
        // The name is kept and the edit is started by a posted message, after the current events,
        // once Refresh has made the row.
        m_renameName = *name;
        Messages::PostMessage(this, SKM_RENAMENEWFOLDER);
    }
    return true;
}

// ---- keys, messages, watching ----

bool TSkCustomShellList::HandleKey(QKeyEvent *event)
{
    // Returns true when the key was used. Nothing is handled during a rename, so the keys reach
    // the editor.
    if (m_editing || DesignTime) return false;
    if (Has(ptsloDefaultKeyHandling)) {
        switch (SkShellKeys::KeyOf(*event)) {
        case skkSelectAll: SelectAll(); return true;
        case skkRefresh: Fill(); return true;
        case skkCopy: InvokeVerbOnSelection(QStringLiteral("copy")); return true;
        case skkCut: InvokeVerbOnSelection(QStringLiteral("cut")); return true;
        // Paste and delete refresh at once rather than wait for a change notice.
        case skkPaste:
            PasteIntoFolder();
            Refresh();
            return true;
        case skkDelete:
            InvokeVerbOnSelection(QStringLiteral("delete"));
            Refresh();
            return true;
        case skkRename:
            if (View()->currentIndex().isValid()) StartEdit(View()->currentIndex().row());
            return true;
        default: break;
        }
    }
    // Backspace and Return act only with no modifier other than the keypad one.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    if (event->key() == Qt::Key_Backspace) {
        GoUp(1);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenSelected();
        return true;
    }
    return false;
}

bool TSkCustomShellList::eventFilter(QObject *watched, QEvent *event)
{
    // Keys go to HandleKey first, then viewport events to ViewportEvent.
    if (event->type() == QEvent::KeyPress && watched == View() && HandleKey(static_cast<QKeyEvent *>(event))) return true;
    if (watched == View()->viewport() && ViewportEvent(event)) return true;
    // m_view may hold a context menu back; it is then shown at the mouse release, through the base
    // filter with a menu event made for that point.
    if (event->type() == QEvent::ContextMenu && (watched == View() || watched == View()->viewport()) &&
        m_view.DeferMenu(*static_cast<QContextMenuEvent *>(event), Has(ptsloOleDrag)))
        return true;
    if (event->type() == QEvent::MouseButtonRelease && watched == View()->viewport()) {
        if (QPoint global; m_view.MenuAtRelease(*static_cast<QMouseEvent *>(event), global)) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, View()->viewport()->mapFromGlobal(global), global);
            TSkCustomListView::eventFilter(View()->viewport(), &menu);
            return true;
        }
    }
    return TSkCustomListView::eventFilter(watched, event);
}

bool TSkCustomShellList::HandleMessage(TMessage &message)
{
    switch (message.Msg) {
    case SKM_FILLIFEMPTY:
        // Posted by showEvent; the row count is checked again since a fill may have come between
        // post and delivery.
        if (RowCount() == 0) Fill();
        return true;
    case SKM_FOLDERCHANGED: m_view.FolderChanged(View()->hasFocus() || hasFocus()); return true;
    case SKM_RENAMENEWFOLDER:
        // Finds the new folder's row by display name; when none matches nothing is edited, and the
        // name is forgotten either way.
        for (int row = 0; row < RowCount(); ++row)
            if (RowData(row)->DisplayName() == m_renameName) {
                View()->setFocus();
                StartEdit(row);
                break;
            }
        m_renameName.clear();
        return true;
    default: return false;
    }
}

void TSkCustomShellList::showEvent(QShowEvent *event)
{
    TSkCustomListView::showEvent(event);
    // The fill is posted rather than run, so it comes after the show; this is how a list hidden on
    // purpose gets its rows.
    if (Has(ptsloAutoFill) && RowCount() == 0) Messages::PostMessage(this, SKM_FILLIFEMPTY);
}

void TSkCustomShellList::Watch()
{
    const QString path = IdListToPath(m_folderList);
    m_view.StopChangeTimer();
    // A folder with no file-system path gets an empty path list; only changes of file and folder
    // names are asked for.
    m_view.Watch(path.isEmpty() ? QStringList() : QStringList{path}, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                 true);
}

void TSkCustomShellList::DeviceChanged(TMessage &message)
{
    // Only arrivals and completed removals of devices matter, and only the drives folder is filled
    // anew.
    if (message.WParam != DBT_DEVICEARRIVAL && message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
    if (SpecialFolderOf(m_folderList) == CSIDL_DRIVES) Fill();
}

// ---- dragging from the list ----

std::unique_ptr<QMimeData> TSkCustomShellList::MakeDataObject() const
{
    // Null when nothing is selected or there is no folder. Paths go in as a URI list, only for
    // items that have one, and the id lists of all selected items relative to the folder go in
    // their own format; each is set only when not empty.
    const std::vector<TItemIdList> items = SelectedRelatives();
    if (items.empty() || !m_shellFolder) return nullptr;
    auto mime = std::make_unique<QMimeData>();
    QStringList paths;
    for (int row : SelectedRows())
        if (const QString path = RowData(row)->Path(); !path.isEmpty()) paths << path;
    if (!paths.isEmpty()) mime->setData(FileListFormats::UriList(), FileListFormats::EncodeUriList(paths));
    const QByteArray ids = FileListFormats::EncodeIdListArray(m_folderList, items);
    if (!ids.isEmpty()) mime->setData(FileListFormats::ShellIdListArray(), ids);
    return mime;
}

uint32_t TSkCustomShellList::BeginDrag(Qt::MouseButton button)
{
    if (!Has(ptsloOleDrag) || DesignTime || Dragging()) return DROPEFFECT_NONE;
    std::unique_ptr<QMimeData> mime = MakeDataObject();
    if (!mime) return DROPEFFECT_NONE;
    // Starting from all drag effects, the folder narrows them to what the selected items allow;
    // when that fails all effects stay. The result is masked to the drag effects, and with none
    // left there is no drag.
    uint32_t allowed = SkShellDrag::kEffects;
    if (FAILED(m_shellFolder->GetAttributesOf(SelectedRelatives(), allowed))) allowed = SkShellDrag::kEffects;
    allowed &= SkShellDrag::kEffects;
    if (!allowed) return DROPEFFECT_NONE;
    const QModelIndex current = View()->currentIndex();
    // The drag shows the current row's icon, or none when no row is current.
    const QIcon icon = current.isValid() ? Model()->index(current.row(), 0).data(Qt::DecorationRole).value<QIcon>() : QIcon();
    const Qt::DropAction result = m_view.RunDrag(this, std::move(mime), icon, allowed, button);
    // Refresh sorts what it adds.
    if (result != Qt::IgnoreAction || m_view.RefreshPending()) Refresh();
    return uint32_t(result);
}

bool TSkCustomShellList::ViewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *e = static_cast<QMouseEvent *>(event);
        m_pressIndex = View()->indexAt(e->position().toPoint());
        m_view.Pressed(e->position().toPoint(), e->button());
        return false;
    }
    case QEvent::MouseMove: {
        const auto *e = static_cast<QMouseEvent *>(event);
        Qt::MouseButton button = Qt::NoButton;
        // A move starts a drag only after a press on a row, with dragging allowed, outside a
        // rename, and once m_view reports the drag start and its button.
        if (!m_pressIndex.isValid() || !Has(ptsloOleDrag) || m_editing ||
            !m_view.DragStarts(e->position().toPoint(), e->buttons(), button))
            return false;
        // The pressed index is persistent, so a row removed since the press leaves it invalid.
        const bool selected = View()->selectionModel()->isRowSelected(m_pressIndex.row(), QModelIndex());
        m_pressIndex = QPersistentModelIndex();
        // A press on a row that is not selected is left to the view.
        if (!selected) return false;
        BeginDrag(button);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressIndex = QPersistentModelIndex();
        m_view.Released();
        return false;
    default: return TSkShellViewHelper::HandleDragEvent(event, *this);
    }
}

// ---- dropping onto the list ----

void TSkCustomShellList::UpdateDropRegistration()
{
    const bool drops = Has(ptsloOleDrop) && !DesignTime;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(ReportView()), static_cast<QAbstractItemView *>(IconView())}) {
        // The views' own drag is off: dragging goes through ViewportEvent and BeginDrag.
        v->setDragEnabled(false);
        v->setAcceptDrops(drops);
        v->viewport()->setAcceptDrops(drops);
    }
}

int TSkCustomShellList::DropHighlightRow() const
{
    // Linear search; -1 when there is no highlight or its row is not found.
    for (int row = 0; m_dropHighlight && row < RowCount(); ++row)
        if (RowData(row) == m_dropHighlight) return row;
    return -1;
}

void TSkCustomShellList::SetDropHighlight(TSkShListData *row)
{
    if (row == m_dropHighlight) return;
    // The old row is found before the pointer changes, so both the old and the new row are redrawn
    // across all columns; -1 is skipped.
    const int before = DropHighlightRow();
    m_dropHighlight = row;
    for (const int r : {before, DropHighlightRow()})
        if (r >= 0) Model()->dataChanged(Model()->index(r, 0), Model()->index(r, Model()->columnCount() - 1));
}

std::unique_ptr<IDropTarget> TSkCustomShellList::DropTargetAt(QPoint point, TSkShListData *&row)
{
    // row names the row whose drop target was found, or stays null when the folder's own target is
    // used.
    row = nullptr;
    std::unique_ptr<IDropTarget> target;
    if (!m_shellFolder) return target;
    const QModelIndex index = View()->indexAt(point);
    if (TSkShListData *data = index.isValid() ? RowData(index.row()) : nullptr) {
        if (SUCCEEDED(m_shellFolder->GetDropTarget(data->Relative(), target)) && target) {
            row = data;
            return target;
        }
    }
    // No row, or a row that takes no drops: the folder itself.
    if (FAILED(ShellNamespace::Instance().Desktop()->GetDropTarget(m_folderList, target))) target.reset();
    return target;
}

uint32_t TSkCustomShellList::DragEffectAt(QPoint point, uint32_t keyState, uint32_t allowed)
{
    TSkShListData *row = nullptr;
    std::unique_ptr<IDropTarget> target = DropTargetAt(point, row);
    // The row under the point is highlighted, or none when the target is the folder.
    SetDropHighlight(row);
    if (!target) return DROPEFFECT_NONE;
    if (!row && Dragging()) {
        // The list's own items onto their own folder: refused, except that a
        // right-button drag is offered without the move.
        if (!(m_view.DropButtons() & MK_RBUTTON)) return DROPEFFECT_NONE;
        allowed &= ~DROPEFFECT_MOVE;
    }
    return m_view.EffectOn(*target, keyState, point, allowed);
}

uint32_t TSkCustomShellList::DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    m_view.DropEntered(data, keyState);
    m_lastDragPoint = point;
    // Starts the scroll timer for the whole hover.
    m_scrollTimer.start();
    return DragEffectAt(point, keyState, allowed);
}

uint32_t TSkCustomShellList::DragOver(uint32_t keyState, QPoint point, uint32_t allowed)
{
    // Without the data noted at DragEnter nothing may drop.
    if (!m_view.DropData()) return DROPEFFECT_NONE;
    m_lastDragPoint = point;
    SkShellDrag::ScrollStep(*View(), point, QDateTime::currentMSecsSinceEpoch(), m_lastScrollMs);
    // The scroll flag is added to whatever effect the target gives.
    return DragEffectAt(point, keyState, allowed) | DROPEFFECT_SCROLL;
}

void TSkCustomShellList::DragLeave()
{
    // Stops the scrolling, ends the drop state and clears the highlight.
    m_scrollTimer.stop();
    m_view.DropEnded();
    SetDropHighlight(nullptr);
}

uint32_t TSkCustomShellList::Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    m_scrollTimer.stop();
    uint32_t effect = DROPEFFECT_NONE;
    TSkShListData *row = nullptr;
    std::unique_ptr<IDropTarget> target = data ? DropTargetAt(point, row) : nullptr;
    // The list's own items onto their own folder: refused on a left drag and offered without the
    // move on a right drag, as in DragEffectAt.
    const bool ownFolder = target && !row && Dragging();
    if (ownFolder && !(m_view.DropButtons() & MK_RBUTTON)) target.reset();
    if (target) {
        // Limited further to the effects the data itself offers.
        uint32_t limit = allowed & TSkCustomShellTree::DataObjectEffects(data);
        if (ownFolder) limit &= ~DROPEFFECT_MOVE;
        effect = m_view.DropOn(*target, data, keyState, point, limit);
    }
    // The drop state and highlight are cleared whether or not anything dropped.
    m_view.DropEnded();
    SetDropHighlight(nullptr);
    return effect;
}
