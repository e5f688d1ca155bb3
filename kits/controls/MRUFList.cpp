/*
 * A most-recently-used file list. The names are held in m_items, turned into menu actions in the
 * file menu (directly or in a submenu) and in an optional pop-up menu, and kept in the settings
 * store or an INI file. Each change to the list is also recorded in m_edits. A settings-store save
 * replays those edits over what is stored at that moment, merging with other writers, and adopts
 * the result. The menu is never patched: PopulateMenu throws away every item it made and rebuilds
 * them all from m_items and the options.
 */
#include "kits/controls/MRUFList.h"

#include "Src/Pool/FastIniFile.h"
#include "platform/base/FileSystem.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>

namespace {
// There are 36 characters, so only the first 36 entries get an accelerator prefix.
const QLatin1String kPrefixes("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kEllipsis = QStringLiteral("...");

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

int LastSeparator(const QString &path) { return qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')); }

QString FileNameOf(const QString &path) { return path.mid(LastSeparator(path) + 1); }

// The folder key of the settings store or the INI file's section, with the
// values under it in list order.
QString StoreKey(const QString &name, const QString &key) { return name + u'\\' + key; }
}

// ---- the menu item ----------------------------------------------------------------

TMRUMenuItem::TMRUMenuItem(TMRUFileList &owner, int number, QObject *parent)
    : QAction(parent), m_owner(owner), m_number(number)
{
}

// ---- the list -----------------------------------------------------------------------

TMRUFileList::TMRUFileList(QObject *owner) : QObject(owner) {}

// AutoSave is checked again here, so a list whose last save failed tries once more.
TMRUFileList::~TMRUFileList()
{
    // A settings file that cannot be written is said; the program goes on
    // ending.
    try {
        if (AutoSave) SaveToStorage();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
    RemoveMenuItems();
}

QString TMRUFileList::Prefix(int index)
{
    // Index 0 gives "&1 ", index 10 gives "&A ", and index 36 or more gives an empty prefix.
    if (index < 0 || index >= kPrefixes.size()) return QString();
    return u'&' + QString(kPrefixes[index]) + u' ';
}

// Tries, in this order: the whole path; the first folder, "...", then the later folders with the
// leading middle ones dropped one at a time, then the name; "..." plus separator plus name; the
// name cut from its end with "..."; and finally "..." alone.
QString TMRUFileList::ShortenPath(const QString &path, const QFontMetrics &metrics, int width)
{
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path)) return path;
    const int last = LastSeparator(path);
    const QString name = path.mid(last + 1);
    if (last >= 0) {
        const QChar sep = path[last];
        // The first folder with what leads to it ("/home/", "C:\").
        int start = 0;
        while (start < last && IsSeparator(path[start])) ++start;
        int firstEnd = start;
        while (firstEnd < last && !IsSeparator(path[firstEnd])) ++firstEnd;
        // Example: "/home/user/docs/report.txt" has head "/home/" and middle "user", "docs". It
        // tries "/home/.../docs/report.txt" and then "/home/.../report.txt". A path with only one
        // folder goes straight to the ".../name" form.
        if (firstEnd < last) {
            const QString head = path.left(firstEnd + 1);
            QStringList middle;
            // Splits only on the separator found last; mixed separators stay inside the parts.
            for (const QString &part : path.mid(firstEnd + 1, last - firstEnd - 1).split(sep == u'/' ? u'/' : u'\\'))
                if (!part.isEmpty()) middle << part;
            for (int drop = 1; drop <= middle.size(); ++drop) {
                QString candidate = head + kEllipsis + sep;
                for (const QString &part : middle.mid(drop)) candidate += part + sep;
                candidate += name;
                if (fits(candidate)) return candidate;
            }
        }
        const QString candidate = kEllipsis + sep + name;
        if (fits(candidate)) return candidate;
    }
    // For "report.txt" this tries "report.tx..." down to "r...".
    for (int n = int(name.size()) - 1; n > 0; --n) {
        const QString candidate = name.left(n) + kEllipsis;
        if (fits(candidate)) return candidate;
    }
    return kEllipsis;
}

QFont TMRUFileList::MenuFont() const
{
    QAction *before = nullptr;
    // The font of the menu the items go into, so that measured widths match what is shown.
    if (QMenu *menu = FileMenuContainer(&before)) return menu->font();
    return QApplication::font("QMenu");
}

QString TMRUFileList::DisplayName(const QString &fileName) const
{
    QString caption;
    switch (m_display) {
    case mdFullPath:
        // A width of 0 or less turns shortening off.
        caption = m_maxCaptionWidth > 0 ? ShortenPath(fileName, QFontMetrics(MenuFont()), m_maxCaptionWidth)
                                        : fileName;
        break;
    case mdFileNameExt: caption = FileNameOf(fileName); break;
    case mdFileNameOnly: {
        caption = FileNameOf(fileName);
        // Only the last extension goes: "archive.tar.gz" gives "archive.tar".
        const int dot = int(caption.lastIndexOf(u'.'));
        if (dot >= 0) caption.truncate(dot);
        break;
    }
    case mdCustom:
        caption = fileName;
        if (OnGetDisplayName) OnGetDisplayName(fileName, caption);
        break;
    }
    // A "&" in a name is a letter, not an accelerator mark.
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

void TMRUFileList::Add(QStringList &items, const QString &fileName, bool toTop, int maximum)
{
    // A name already listed is moved, not duplicated. The size does not change then, so no trim is
    // needed.
    const qsizetype at = items.indexOf(fileName);
    if (at >= 0) items.removeAt(at);
    if (toTop) items.prepend(fileName);
    else items.append(fileName);
    // Trimming removes from the end opposite the insertion: with toTop the oldest entries at the
    // back go.
    if (at < 0) Trim(items, toTop, maximum);
}

void TMRUFileList::Trim(QStringList &items, bool fromEnd, int maximum)
{
    // A maximum of 0 empties the list.
    while (items.size() > maximum) {
        if (fromEnd) items.removeLast();
        else items.removeFirst();
    }
}

void TMRUFileList::AddItem(const QString &fileName)
{
    Add(m_items, fileName, AddToTop, m_maximum);
    // Recorded before SaveChange so that the replay in the save includes this add.
    Record(TEdit::Add, fileName);
    PopulateMenu();
    SaveChange();
}

void TMRUFileList::RemoveItem(const QString &fileName)
{
    // Recorded even when the name is not in m_items, so that the replay also removes it from the
    // stored list.
    Record(TEdit::Remove, fileName);
    if (m_items.removeAll(fileName) > 0) PopulateMenu();
    SaveChange();
}

void TMRUFileList::SaveChange()
{
    if (!AutoSave) return;
    // A settings file that cannot be written is said; the list goes on in
    // memory and is tried again at its next change and at its end.
    try {
        SaveToStorage();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TMRUFileList::TrimToMaximum()
{
    Trim(m_items, AddToTop, m_maximum);
    Record(TEdit::Trim);
}

void TMRUFileList::Record(decltype(TEdit::Kind) kind, const QString &name)
{
    // A clear makes every earlier edit pointless for the replay.
    if (kind == TEdit::Clear) m_edits.clear(); // nothing before it counts
    m_edits.push_back(TEdit{kind, name});
}

// Example: stored "a", "b"; an Add of "c" with AddToTop and a maximum of 2 gives "c", "a".
QStringList TMRUFileList::Replayed(QStringList items) const
{
    // The options as they are now stand for those of every edit: they are
    // set once, before the list is used.
    for (const TEdit &edit : m_edits) {
        switch (edit.Kind) {
        case TEdit::Add: Add(items, edit.Name, AddToTop, m_maximum); break;
        case TEdit::Remove: items.removeAll(edit.Name); break;
        case TEdit::Clear: items.clear(); break;
        case TEdit::Trim: Trim(items, AddToTop, m_maximum); break;
        }
    }
    return items;
}

QMenu *TMRUFileList::FileMenuContainer(QAction **before) const
{
    *before = nullptr;
    if (!m_fileMenu) return nullptr;
    // A file-menu action with a non-empty submenu gets the items appended there; otherwise they go
    // into the first menu holding the action, just before it.
    if (QMenu *sub = m_fileMenu->menu(); sub && !sub->actions().isEmpty()) return sub;
    for (QObject *o : m_fileMenu->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(o)) {
            *before = m_fileMenu;
            return menu;
        }
    return nullptr;
}

TMRUMenuItem *TMRUFileList::MakeItem(QMenu *menu, QAction *before, int number, const QString &text)
{
    auto *item = new TMRUMenuItem(*this, number, menu);
    // The text "-" makes a separator.
    if (text == QLatin1String("-")) item->setSeparator(true);
    else item->setText(text);
    menu->insertAction(before, item);
    m_menuItems << item;
    if (OnCreateMRUItem) OnCreateMRUItem(item);
    return item;
}

void TMRUFileList::PopulateMenu()
{
    RemoveMenuItems();
    if (m_items.isEmpty()) return;
    // Entries are numbered from 1. Separators, the submenu item and the command items are numbered
    // 0, which ItemClicked rejects.
    const auto addEntries = [this](QMenu *menu, QAction *before) {
        for (int k = 0; k < m_items.size(); ++k) {
            const QString &name = m_items[k];
            TMRUMenuItem *item = MakeItem(menu, before, k + 1, Prefix(k) + DisplayName(name));
            // Keeps the full name even when the caption is shortened.
            item->EntryText = Prefix(k) + name;
            item->setObjectName(QStringLiteral("MRUItem%1").arg(k + 1));
            connect(item, &QAction::triggered, this, [this, item] { ItemClicked(item); });
        }
    };
    QAction *before = nullptr;
    if (QMenu *place = FileMenuContainer(&before)) {
        if (m_insertSeparator) MakeItem(place, before, 0, QStringLiteral("-"));
        if (m_useSubmenu) {
            TMRUMenuItem *submenuItem = MakeItem(place, before, 0, m_submenuName);
            auto *submenu = new QMenu(m_submenuName, place);
            submenu->setObjectName(QStringLiteral("MRUSubmenu"));
            submenuItem->setMenu(submenu);
            addEntries(submenu, nullptr);
        } else {
            addEntries(place, before);
        }
        if (ShowClearItem || ShowRemoveObsolete) {
            MakeItem(place, before, 0, QStringLiteral("-"));
            if (ShowClearItem) {
                const QString text = ClearItemName.isEmpty() ? QStringLiteral("&Clear MRU List") : ClearItemName;
                connect(MakeItem(place, before, 0, text), &QAction::triggered, this, [this] { Clear(); });
            }
            if (ShowRemoveObsolete) {
                const QString text =
                    RemoveObsoleteName.isEmpty() ? QStringLiteral("&Remove Obsolete") : RemoveObsoleteName;
                connect(MakeItem(place, before, 0, text), &QAction::triggered, this, [this] { RemoveObsolete(); });
            }
        }
    }
    // The pop-up gets the entries only, before its first action, or appended when it has none.
    if (m_popupMenu) addEntries(m_popupMenu, m_popupMenu->actions().value(0));
}

void TMRUFileList::RemoveMenuItems()
{
    // The list is taken out before any callback runs, and QPointer skips items already deleted
    // elsewhere.
    const QList<QPointer<TMRUMenuItem>> items = std::exchange(m_menuItems, {});
    for (const QPointer<TMRUMenuItem> &item : items) {
        if (!item) continue;
        if (OnDestroyMRUItem) OnDestroyMRUItem(item);
        for (QObject *o : item->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(o)) menu->removeAction(item);
        // An item may be the one whose click is being handled: it goes
        // once that is over, and meanwhile no longer answers to its name.
        if (QMenu *submenu = item->menu()) {
            submenu->setObjectName(QString());
            submenu->deleteLater();
        }
        item->setObjectName(QString());
        item->deleteLater();
    }
}

void TMRUFileList::ItemClicked(TMRUMenuItem *item)
{
    const int index = item->ItemNumber() - 1;
    // Rejects the extra items numbered 0, and numbers no longer in range after a change.
    if (index < 0 || index >= m_items.size()) return;
    // Copied before the removal below takes the entry out of m_items.
    const QString fileName = OnMRUItemClick ? m_items[index] : QString();
    if (RemoveOnClick) {
        Record(TEdit::Remove, m_items[index]);
        m_items.removeAt(index);
        PopulateMenu();
        SaveChange();
    }
    // Called after the list, menu and store are updated.
    if (OnMRUItemClick) OnMRUItemClick(fileName);
}

void TMRUFileList::Clear()
{
    RemoveMenuItems();
    m_items.clear();
    Record(TEdit::Clear);
    SaveChange();
}

void TMRUFileList::RemoveObsolete()
{
    bool removed = false;
    // Walks backwards so that removeAt does not shift entries not yet visited.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        bool remove = !FileSystem::IsFile(m_items[i]);
        // The handler may overrule the file test either way.
        if (OnRemoveObsolete) OnRemoveObsolete(m_items[i], remove);
        if (remove) {
            Record(TEdit::Remove, m_items[i]);
            m_items.removeAt(i);
            removed = true;
        }
    }
    if (removed) {
        PopulateMenu();
        SaveChange();
    }
}

void TMRUFileList::LoadFromStorage()
{
    RemoveMenuItems();
    m_items.clear();
    // The list now equals what is stored, so no edit is pending.
    m_edits.clear();
    if (m_autoSaveName.isEmpty() || m_autoSaveKey.isEmpty()) return;
    if (UseRegistry) {
        TSettingsStore &store = TSettingsStore::Instance();
        const QString key = StoreKey(m_autoSaveName, m_autoSaveKey);
        // Entries come in the order the store returns the value names; saves write them as F0, F1
        // and so on.
        for (const QString &name : store.GetValueNames(key)) m_items << store.ReadString(key, name);
    } else {
        TFastMemIniFile ini(m_autoSaveName);
        QStringList lines;
        ini.ReadSectionValues(m_autoSaveKey, lines);
        // Keeps everything after the first "=", including any later "=".
        for (const QString &line : lines) m_items << line.section(u'=', 1);
    }
    PopulateMenu();
}

void TMRUFileList::SaveToStorage()
{
    if (m_autoSaveName.isEmpty() || m_autoSaveKey.isEmpty()) return;
    if (UseRegistry) {
        // With no edit, the stored list is left exactly as other writers made it.
        if (m_edits.empty()) return;
        TSettingsStore &store = TSettingsStore::Instance();
        const QString key = StoreKey(m_autoSaveName, m_autoSaveKey);
        // Read and written under the store's lock: no other program's save
        // falls in between.
        QStringList merged;
        store.Transact([&] {
            QStringList stored;
            for (const QString &name : store.GetValueNames(key)) stored << store.ReadString(key, name);
            merged = Replayed(stored);
            // The store is written only when the merged list differs or the key is missing.
            if (merged == stored && store.KeyExists(key)) return;
            // Deleting the key first drops old F entries beyond the new count.
            store.DeleteKey(key);
            store.CreateKey(key);
            for (int i = 0; i < merged.size(); ++i) store.WriteString(key, QStringLiteral("F%1").arg(i), merged[i]);
        });
        m_edits.clear();
        // The merged list may hold other writers' entries, so it replaces the list in memory.
        if (merged != m_items) {
            m_items = merged;
            PopulateMenu();
        }
        return;
    }
    // The INI file without the list's section, then the section anew.
    TFastMemIniFile old(m_autoSaveName);
    TFastMemIniFile ini(m_autoSaveName, QByteArray());
    QStringList sections;
    old.ReadSections(sections);
    for (const QString &section : sections) {
        // The list's section name is matched without regard to case.
        if (section.compare(m_autoSaveKey, Qt::CaseInsensitive) == 0) continue;
        QStringList keys;
        old.ReadSection(section, keys);
        for (const QString &k : keys) ini.WriteString(section, k, old.ReadString(section, k, QString()));
    }
    for (int i = 0; i < m_items.size(); ++i) ini.WriteString(m_autoSaveKey, QStringLiteral("F%1").arg(i), m_items[i]);
    ini.UpdateFile();
}

void TMRUFileList::Loaded() { LoadWhenAsked(); }

void TMRUFileList::LoadWhenAsked()
{
    if (AutoSave) LoadFromStorage();
}

void TMRUFileList::SetMaximum(int maximum)
{
    // For example 300 becomes 255. Raising the maximum brings back no entries.
    maximum = qBound(0, maximum, 255);
    if (maximum == m_maximum) return;
    const bool lowered = maximum < m_maximum;
    m_maximum = maximum;
    // Only a lower maximum that the list exceeds trims, rebuilds and saves.
    if (lowered && m_items.size() > m_maximum) {
        TrimToMaximum();
        PopulateMenu();
        SaveChange();
    }
}

void TMRUFileList::SetUseSubmenu(bool on)
{
    if (on == m_useSubmenu) return;
    m_useSubmenu = on;
    PopulateMenu();
}

void TMRUFileList::SetInsertSeparator(bool on)
{
    if (on == m_insertSeparator) return;
    m_insertSeparator = on;
    PopulateMenu();
}

void TMRUFileList::SetSubmenuName(const QString &name)
{
    if (name == m_submenuName) return;
    m_submenuName = name;
    if (m_useSubmenu) PopulateMenu();
}

void TMRUFileList::SetMaxCaptionWidth(int width)
{
    if (width == m_maxCaptionWidth) return;
    m_maxCaptionWidth = width;
    PopulateMenu();
}

void TMRUFileList::SetMRUDisplay(TMRUDisplay display)
{
    if (display == m_display) return;
    m_display = display;
    // Loading rebuilds the menu; without it the captions change here.
    if (AutoSave) LoadFromStorage();
    else PopulateMenu();
}

void TMRUFileList::SetFileMenu(QAction *action)
{
    // The old items leave the old menu before the new one is set.
    RemoveMenuItems();
    m_fileMenu = action;
    PopulateMenu();
}

void TMRUFileList::SetPopupMenu(QMenu *menu)
{
    RemoveMenuItems();
    m_popupMenu = menu;
    PopulateMenu();
}

void TMRUFileList::SetAutoSaveRootKey(TRootKey key)
{
    if (key == m_rootKey) return;
    m_rootKey = key;
    // With AutoSave, each storage setting reloads the list from the new place and replaces what is
    // in memory.
    LoadWhenAsked();
}

void TMRUFileList::SetAutoSaveName(const QString &name)
{
    QString value = name;
    // UseRegistry must be set before the name for the leading backslash to be added:
    // "Software\App" becomes "\Software\App".
    if (UseRegistry && !value.startsWith(u'\\')) value.prepend(u'\\');
    if (value == m_autoSaveName) return;
    m_autoSaveName = value;
    LoadWhenAsked();
}

void TMRUFileList::SetAutoSaveKey(const QString &key)
{
    if (key == m_autoSaveKey) return;
    m_autoSaveKey = key;
    LoadWhenAsked();
}
