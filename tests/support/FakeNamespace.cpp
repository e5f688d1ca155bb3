/*
 * Implements the test namespace: a table of rows (path and folder flag) kept under a recursive
 * lock, plus folder, enumerator and menu objects that answer the shell interfaces from that table.
 * Each folder object holds a reference to the namespace and its own row path. It resolves an item
 * list relative to itself by appending that list to its own absolute list and mapping the result
 * back to a row path. Enumerators get a copy of the item lists when they are made, so later
 * changes to the table do not reach them. Menus note each command they run in the namespace's
 * Invoked list.
 */
#include "tests/support/FakeNamespace.h"

#include <QAction>
#include <cerrno>
#include <QMenu>

namespace {
// The desktop's path is empty, so joining it with "a" gives "a", not "/a".
QString Join(const QString &folder, const QString &name) { return folder.isEmpty() ? name : folder + '/' + name; }
// A top-level row's parent is "", the desktop; "Pictures/a.jpg" gives "Pictures".
QString ParentOf(const QString &path) { return path.contains('/') ? path.section('/', 0, -2) : QString(); }
QString LastPart(const QString &path) { return path.section('/', -1); }

class TFakeEnum : public IEnumIdList {
public:
    explicit TFakeEnum(std::vector<TItemIdList> items) : m_items(std::move(items)) {}
    // Hands out the items in order, then answers S_FALSE on this call and every later one.
    HRESULT Next(TItemIdList &item) override
    {
        if (m_next >= m_items.size()) return S_FALSE;
        item = m_items[m_next++];
        return S_OK;
    }

private:
    std::vector<TItemIdList> m_items;
    size_t m_next = 0;
};

class TFakeMenu : public IContextMenu {
public:
    TFakeMenu(FakeNamespace &ns, QStringList paths) : m_ns(ns), m_paths(std::move(paths)) {}
    // Adds one action per verb while ids in firstId..lastId remain, with the command id as the
    // action's data, and returns how many ids were used: six verbs, firstId 10 and lastId 12 give
    // three actions, 10 to 12, and the result 3.
    HRESULT QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t) override
    {
        int used = 0;
        for (int i = 0; i < m_ns.Verbs.size() && firstId + i <= lastId; ++i, ++used)
            menu->addAction(m_ns.Verbs[i])->setData(firstId + i);
        return HRESULT(used);
    }
    HRESULT GetCommandString(int offset, uint32_t kind, QString &text) override
    {
        if (offset < 0 || offset >= m_ns.Verbs.size() || (kind != GCS_VERB && kind != GCS_HELPTEXT)) return E_INVALIDARG;
        // The help text is the verb plus " the items", such as "copy the items".
        text = kind == GCS_VERB ? m_ns.Verbs[offset] : m_ns.Verbs[offset] + QStringLiteral(" the items");
        return S_OK;
    }
    HRESULT InvokeCommand(int offset) override
    {
        if (offset < 0 || offset >= m_ns.Verbs.size()) return E_INVALIDARG;
        // The paths are the ones resolved when the menu was made, so a later rename does not
        // change them, e.g. "delete Pictures/a.jpg,Pictures/b.jpg".
        m_ns.Invoked << m_ns.Verbs[offset] + ' ' + m_paths.join(',');
        return S_OK;
    }

private:
    FakeNamespace &m_ns;
    QStringList m_paths;
};

class TFakeFolder : public IShellFolder {
public:
    TFakeFolder(FakeNamespace &ns, QString path) : m_ns(ns), m_path(std::move(path)) {}

    HRESULT ParseDisplayName(const QString &name, TItemIdList &list, uint32_t *attributes) override
    {
        // Cleared first so every failure leaves a nil list.
        list = TItemIdList();
        // The desktop also takes the parsing names it gives: "::ROW" or a
        // path below the file-system root.
        QString row = name;
        const QString root = m_ns.FileSystemRoot();
        // Only the desktop takes "::ROW" and paths under the root: with root "/tmp/r",
        // "/tmp/r/Pictures/a.jpg" becomes "Pictures/a.jpg", and "/tmp/r" itself becomes empty.
        if (m_path.isEmpty() && row.startsWith(QLatin1String("::"))) row = row.mid(2);
        else if (m_path.isEmpty() && !root.isEmpty() && name == root) row.clear();
        else if (m_path.isEmpty() && !root.isEmpty() && name.startsWith(root + '/')) row = name.mid(root.size() + 1);
        // An empty name is the desktop itself, and it is invalid in any other folder.
        if (row.isEmpty()) {
            if (!m_path.isEmpty()) return E_INVALIDARG;
            list = TItemIdList::Empty();
            return S_OK;
        }
        const QString full = Join(m_path, row);
        if (!m_ns.Exists(full)) return HResultFromErrno(ENOENT);
        // The item's absolute list minus this folder's own entries: for folder "Pictures" (one
        // entry), "Pictures/a.jpg" (two entries) keeps only "a.jpg".
        list = m_ns.ListOf(full).Skip(m_ns.ListOf(m_path).Count());
        // The caller's mask is narrowed to what the row has.
        if (attributes) *attributes &= Attributes(full);
        return S_OK;
    }
    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIdList> &items) override
    {
        // Counted before the failure check, so a failing enumeration still counts.
        m_ns.CountEnumeration(m_path);
        if (const HRESULT hr = m_ns.EnumFailure(m_path); FAILED(hr)) return hr;
        std::vector<TItemIdList> out;
        for (const QString &child : m_ns.Children(m_path)) {
            const bool folder = m_ns.IsFolder(child);
            // A name starting with a dot is hidden and is skipped without SHCONTF_INCLUDEHIDDEN;
            // after that the folder or non-folder flag decides.
            if (LastPart(child).startsWith('.') && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
            if (flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) out.push_back(Item(child));
        }
        items = std::make_unique<TFakeEnum>(std::move(out));
        return S_OK;
    }
    HRESULT BindToObject(const TItemIdList &relative, PShellFolder &folder) override
    {
        // Reset first so a failure leaves no folder.
        folder.reset();
        QString path;
        if (!Resolve(relative, path) || !m_ns.IsFolder(path)) return E_INVALIDARG;
        folder = std::make_shared<TFakeFolder>(m_ns, path);
        return S_OK;
    }
    // Walks both paths part by part. At each level a folder sorts before a file, then names
    // compare without case, then with case; a path that is a prefix of the other sorts first. A
    // folder "b" therefore comes before a file "A.jpg". The column is ignored.
    HRESULT CompareIDs(int, const TItemIdList &a, const TItemIdList &b) override
    {
        QString pa, pb;
        if (!Resolve(a, pa) || !Resolve(b, pb)) return E_INVALIDARG;
        const QStringList la = pa.split('/', Qt::SkipEmptyParts), lb = pb.split('/', Qt::SkipEmptyParts);
        QString prefix = m_path;
        for (int i = 0; i < std::min(la.size(), lb.size()); ++i) {
            const QString ca = Join(prefix, la[i]);
            const int fa = m_ns.IsFolder(ca) ? 0 : 1, fb = m_ns.IsFolder(Join(prefix, lb[i])) ? 0 : 1;
            if (fa != fb) return OrderResult(fa - fb);
            if (const int c = la[i].compare(lb[i], Qt::CaseInsensitive)) return OrderResult(c);
            if (const int c = la[i].compare(lb[i])) return OrderResult(c);
            prefix = ca;
        }
        return OrderResult(int(la.size()) - int(lb.size()));
    }
    HRESULT GetAttributesOf(const std::vector<TItemIdList> &items, uint32_t &mask) override
    {
        for (const TItemIdList &item : items) {
            QString path;
            // The desktop itself is refused as an item.
            if (!Resolve(item, path) || path.isEmpty()) return E_INVALIDARG;
            const bool subfolders = mask & SFGAO_HASSUBFOLDER;
            mask &= Attributes(path);
            // Called per item after its bits narrowed the mask, and only when the caller asked for
            // SFGAO_HASSUBFOLDER.
            if (subfolders && m_ns.OnSubfolderQuestion) m_ns.OnSubfolderQuestion(path);
        }
        return S_OK;
    }
    HRESULT GetDisplayNameOf(const TItemIdList &relative, uint32_t flags, QString &name) override
    {
        QString path;
        if (!Resolve(relative, path)) return E_INVALIDARG;
        const QString root = m_ns.FileSystemRoot();
        // Parsing names: without a root "::" plus the row path ("::" for the desktop); with a
        // root, the root or a path inside it.
        if (flags & SHGDN_FORPARSING) {
            if (flags & SHGDN_INFOLDER) name = LastPart(path);
            else name = root.isEmpty() ? QStringLiteral("::") + path : (path.isEmpty() ? root : root + '/' + path);
        } else {
            name = path.isEmpty() ? QStringLiteral("Desktop") : LastPart(path);
        }
        return S_OK;
    }
    HRESULT SetNameOf(const TItemIdList &relative, const QString &name, uint32_t, TItemIdList *renamed) override
    {
        QString path;
        // Refuses the desktop, empty names and names with a slash; a sibling that already has the
        // name gives EEXIST.
        if (!Resolve(relative, path) || path.isEmpty() || name.isEmpty() || name.contains('/')) return E_INVALIDARG;
        if (m_ns.Exists(Join(ParentOf(path), name))) return HResultFromErrno(EEXIST);
        m_ns.Rename(path, name);
        // Only the last entry, so the new item is relative to its parent.
        if (renamed) *renamed = m_ns.ListOf(Join(ParentOf(path), name)).Last();
        return S_OK;
    }
    HRESULT GetContextMenu(const std::vector<TItemIdList> &items, std::unique_ptr<IContextMenu> &menu) override
    {
        QStringList paths;
        for (const TItemIdList &item : items) {
            QString path;
            if (!Resolve(item, path)) return E_INVALIDARG;
            paths << path;
        }
        menu = std::make_unique<TFakeMenu>(m_ns, paths);
        return S_OK;
    }
    HRESULT GetIconOf(const TItemIdList &relative, uint32_t, int &index) override
    {
        QString path;
        if (!Resolve(relative, path)) return E_INVALIDARG;
        // Icon index 1 for folders, 2 for anything else.
        index = m_ns.IsFolder(path) ? 1 : 2;
        return S_OK;
    }
    HRESULT GetDetailsOf(const TItemIdList &relative, int column, TShellDetails &details) override
    {
        const QList<FakeNamespace::TColumn> columns = m_ns.Columns(m_path);
        // E_NOTIMPL when no columns were set for this folder; a nil item asks for the heading.
        if (columns.isEmpty()) return E_NOTIMPL;
        if (column < 0 || column >= columns.size()) return E_INVALIDARG;
        QString path;
        if (!relative.IsNil() && !Resolve(relative, path)) return E_INVALIDARG;
        details.Text = relative.IsNil() ? columns[column].Heading : columns[column].Heading + ':' + LastPart(path);
        return S_OK;
    }
    HRESULT GetDefaultColumnState(int column, uint32_t &state) override
    {
        const QList<FakeNamespace::TColumn> columns = m_ns.Columns(m_path);
        if (columns.isEmpty()) return E_NOTIMPL;
        if (column < 0 || column >= columns.size()) return E_INVALIDARG;
        state = SHCOLSTATE_TYPE_STR | (columns[column].OnByDefault ? SHCOLSTATE_ONBYDEFAULT : 0);
        return S_OK;
    }

private:
    TItemIdList Item(const QString &path) const
    {
        return TItemIdList::MakeItem(m_ns.IsFolder(path) ? TItemIdList::kEntryFolder : TItemIdList::kEntryFile,
                                     LastPart(path).toUtf8());
    }
    // Fails when the combined list names no row, or when its entry kinds differ from the table's.
    bool Resolve(const TItemIdList &relative, QString &path) const
    {
        return m_ns.PathOf(m_ns.ListOf(m_path) + relative, path);
    }
    uint32_t Attributes(const QString &path) const
    {
        // Every row can be copied, moved, renamed and deleted; a folder has subfolders when any
        // direct child is a folder.
        uint32_t a = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
        if (m_ns.IsFolder(path)) {
            a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
            for (const QString &c : m_ns.Children(path))
                if (m_ns.IsFolder(c)) a |= SFGAO_HASSUBFOLDER;
        }
        // File-system items exist only with a root, and a virtual row never is one.
        if (!m_ns.FileSystemRoot().isEmpty() && !m_ns.IsVirtual(path)) a |= SFGAO_FILESYSTEM;
        if (LastPart(path).startsWith('.')) a |= SFGAO_HIDDEN | SFGAO_GHOSTED;
        return a;
    }

    FakeNamespace &m_ns;
    QString m_path;
};
}

FakeNamespace::FakeNamespace(const QStringList &rows)
{
    // Rows go in order; each Add also creates any missing parents.
    for (const QString &row : rows) Add(row);
}

// A trailing slash marks a folder. An empty row or one that already exists is ignored, and the
// existing row keeps its folder flag. Missing parents are added first as folders, so a parent
// always comes before its children in table order; the recursion relies on the lock being
// recursive.
void FakeNamespace::Add(const QString &row)
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    const bool folder = row.endsWith('/');
    const QString path = folder ? row.chopped(1) : row;
    if (path.isEmpty() || Exists(path)) return;
    if (!ParentOf(path).isEmpty() && !Exists(ParentOf(path))) Add(ParentOf(path) + '/');
    m_rows.emplace_back(path, folder);
}

void FakeNamespace::Remove(const QString &path)
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    // The slash in the match keeps a sibling such as "Pictures2" when "Pictures" goes.
    std::erase_if(m_rows, [&](const auto &r) { return r.first == path || r.first.startsWith(path + '/'); });
}

// Renames the row and rewrites the paths of everything below it: from "Pictures/Old" to "New"
// turns "Pictures/Old/a.jpg" into "Pictures/New/a.jpg". It does not check for a clash; SetNameOf
// does that.
void FakeNamespace::Rename(const QString &from, const QString &toName)
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    const QString to = Join(ParentOf(from), toName);
    for (auto &r : m_rows) {
        if (r.first == from) r.first = to;
        else if (r.first.startsWith(from + '/')) r.first = to + r.first.mid(from.size());
    }
}

bool FakeNamespace::Exists(const QString &path) const
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    // The empty path, the desktop, always exists and is a folder.
    return path.isEmpty() || std::any_of(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.first == path; });
}

bool FakeNamespace::IsFolder(const QString &path) const
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    return path.isEmpty() ||
           std::any_of(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.first == path && r.second; });
}

QStringList FakeNamespace::Children(const QString &folder) const
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    QStringList out;
    for (const auto &r : m_rows)
        if (ParentOf(r.first) == folder) out << r.first;
    return out;
}

TItemIdList FakeNamespace::ListOf(const QString &path) const
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    // Unknown rows give a nil list; the desktop gives the empty list, which has no entries.
    if (!Exists(path)) return {};
    TItemIdList list = TItemIdList::Empty();
    QString prefix;
    for (const QString &part : path.split('/', Qt::SkipEmptyParts)) {
        prefix = Join(prefix, part);
        // The entry kind comes from each prefix row, so a list carries the folder flags of the
        // whole path.
        list = list + TItemIdList::MakeItem(IsFolder(prefix) ? TItemIdList::kEntryFolder : TItemIdList::kEntryFile,
                                            part.toUtf8());
    }
    return list;
}

bool FakeNamespace::PathOf(const TItemIdList &list, QString &path) const
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    if (list.IsNil()) return false;
    path.clear();
    for (int i = 0; i < list.Count(); ++i) path = Join(path, QString::fromUtf8(list.Name(i)));
    // The rebuilt list must equal the given one, so a file entry naming a folder row fails.
    return Exists(path) && ListOf(path) == list;
}

PShellFolder FakeNamespace::Desktop() { return std::make_shared<TFakeFolder>(*this, QString()); }

HRESULT FakeNamespace::SpecialFolderLocation(int csidl, TItemIdList &list)
{
    list = TItemIdList();
    const auto it = m_specials.find(csidl);
    // The desktop needs no mapping and gets the empty list. Any other id without a mapping, or one
    // whose row was removed, gives E_INVALIDARG with a nil list.
    if (csidl == CSIDL_DESKTOP && it == m_specials.end()) {
        list = TItemIdList::Empty();
        return S_OK;
    }
    if (it == m_specials.end() || !Exists(it->second)) return E_INVALIDARG;
    list = ListOf(it->second);
    return S_OK;
}
