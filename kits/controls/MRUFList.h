#pragma once
// The recently used files of a program: a list of full file names shown as
// numbered items in a file menu (and, when asked, at the start of a popup
// menu), which tells its owner when one is chosen and keeps itself in the
// user's settings (or in an INI file).
//
// FileMenu is an action of a menu: when it has a submenu of its own, the
// entries follow that submenu's items; otherwise they go into its menu just
// before it. There, optionally, a separator comes first; with UseSubmenu the
// entries go into a submenu captioned SubmenuName; after them a separator and
// the commands that empty the list and drop the names of files that are gone.
// Every item the list makes is a TMRUMenuItem, so that it can take them out
// again; the entries are named MRUItem1, MRUItem2, ... and the submenu
// MRUSubmenu.
//
// With AutoSave each change the user makes to the list (a file opened or
// saved, an entry chosen, the list emptied or cleaned) is kept in its store
// at once: the list survives an end of the program without its windows' end
// (the display gone, a logout).
//
// Names compare exactly: on this system "a.QVP" and "A.QVP" are two files.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class QFont;
class QFontMetrics;
class TMRUFileList;

enum TMRUDisplay { mdFullPath, mdFileNameExt, mdFileNameOnly, mdCustom };
// Kept for the settings' sake: every root key is the one store of the user.
enum TRootKey { rkClassesRoot, rkCurrentUser, rkLocalMachine, rkUsers, rkCurrentConfig, rkDynData };

class TMRUMenuItem : public QAction {
    Q_OBJECT
public:
    // number: the entry's number from 1, 0 for the list's own items
    // (separators, submenu, commands).
    TMRUMenuItem(TMRUFileList &owner, int number, QObject *parent);

    TMRUFileList &Owner() const { return m_owner; }
    int ItemNumber() const { return m_number; }
    // The accelerator prefix and the full name ("&1 /home/u/a.QVP"); the
    // menu shows text(), which MRUDisplay may shorten.
    QString EntryText;

private:
    TMRUFileList &m_owner;
    int m_number;
};

class TMRUFileList : public QObject {
    Q_OBJECT
public:
    explicit TMRUFileList(QObject *owner = nullptr);
    // With AutoSave the list is saved first; its menu items go.
    ~TMRUFileList() override;

    static QString Version() { return QStringLiteral("TMRUFileList v2.66"); }

    // New and re-used names go to the top (else to the end).
    bool AddToTop = true;
    // A chosen entry leaves the list before the owner hears of it.
    bool RemoveOnClick = true;
    QString ClearItemName = QStringLiteral("&Clear MRU List");
    bool ShowClearItem = true;
    QString RemoveObsoleteName = QStringLiteral("&Remove Obsolete");
    bool ShowRemoveObsolete = true;
    // Load when the storage settings change, save at each change and when
    // destroyed.
    bool AutoSave = true;
    // The user's settings store, else the INI file named AutoSaveName.
    bool UseRegistry = true;

    int Maximum() const { return m_maximum; }
    // A lower maximum drops entries from the far end.
    void SetMaximum(int maximum);
    bool UseSubmenu() const { return m_useSubmenu; }
    void SetUseSubmenu(bool on);
    bool InsertSeparator() const { return m_insertSeparator; }
    void SetInsertSeparator(bool on);
    QString SubmenuName() const { return m_submenuName; }
    void SetSubmenuName(const QString &name);
    // Pixels a shortened full path may take in the menu's font.
    int MaxCaptionWidth() const { return m_maxCaptionWidth; }
    void SetMaxCaptionWidth(int width);
    TMRUDisplay MRUDisplay() const { return m_display; }
    void SetMRUDisplay(TMRUDisplay display);
    QAction *FileMenu() const { return m_fileMenu; }
    void SetFileMenu(QAction *action);
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu);
    TRootKey AutoSaveRootKey() const { return m_rootKey; }
    void SetAutoSaveRootKey(TRootKey key);
    // The settings key ("\Software\My Application"; with UseRegistry a
    // leading backslash is added) or the INI file's name.
    QString AutoSaveName() const { return m_autoSaveName; }
    void SetAutoSaveName(const QString &name);
    // The key below AutoSaveName (the INI file's section).
    QString AutoSaveKey() const { return m_autoSaveKey; }
    void SetAutoSaveKey(const QString &key);

    // The full names, in list order.
    const QStringList &Items() const { return m_items; }

    // A chosen entry's file name (empty unless this is assigned).
    std::function<void(const QString &fileName)> OnMRUItemClick;
    // Whether RemoveObsolete drops a name; remove is true when the file is gone.
    std::function<void(const QString &fileName, bool &remove)> OnRemoveObsolete;
    // The caption of an entry in mdCustom; caption holds the name on entry.
    std::function<void(const QString &fileName, QString &caption)> OnGetDisplayName;
    std::function<void(TMRUMenuItem *item)> OnCreateMRUItem, OnDestroyMRUItem;

    // Adds a name, or moves a listed one to the top (end); keeps Maximum.
    void AddItem(const QString &fileName);
    // Takes a listed name out (exactly as listed); the menu follows.
    void RemoveItem(const QString &fileName);
    // Makes the menu items again.
    void PopulateMenu();
    // Takes this list's items out of the file menu's place and the popup.
    void RemoveMenuItems();
    // Empties the list and its menu.
    void Clear();
    // Drops the names of files that are gone (or that OnRemoveObsolete marks).
    void RemoveObsolete();
    void LoadFromStorage();
    // In the user's settings, what was done to the list since it was loaded
    // is done again to the list stored by then, so that the names another
    // program added meanwhile stay (a list left as loaded writes nothing);
    // the list becomes the one written. An INI file takes the list as it is.
    void SaveToStorage();
    // Stands for the end of loading the owner from its form: with AutoSave
    // the list loads.
    void Loaded();

    // An entry's caption under MRUDisplay: the name itself, shortened to
    // MaxCaptionWidth pixels of the menu's font, without folder, or without
    // folder and extension ("&" doubled so it shows as typed).
    QString DisplayName(const QString &fileName) const;
    // The accelerator prefix of entry index (from 0): "&1 " .. "&9 ", "&0 ",
    // "&A " .. "&Z ", then none.
    static QString Prefix(int index);
    // Fits a path into width pixels of metrics: the first folder and the file
    // name kept, the folders after the first replaced from the left by
    // "...", then ".../NAME", then the name cut at its end.
    static QString ShortenPath(const QString &path, const QFontMetrics &metrics, int width);

private:
    void ItemClicked(TMRUMenuItem *item);
    TMRUMenuItem *MakeItem(QMenu *menu, QAction *before, int number, const QString &text);
    // The menu the file menu's items go into, and the item they go before
    // (none: at its end).
    QMenu *FileMenuContainer(QAction **before) const;
    QFont MenuFont() const;
    void LoadWhenAsked();
    void TrimToMaximum();
    // One thing done to the list since it was loaded.
    struct TEdit {
        enum { Add, Remove, Clear, Trim } Kind;
        QString Name;
    };
    void Record(decltype(TEdit::Kind) kind, const QString &name = QString());
    // With AutoSave, the list as changed now into its store.
    void SaveChange();
    // The edits since loading done again to items.
    QStringList Replayed(QStringList items) const;
    // AddItem's and TrimToMaximum's rules on any list.
    static void Add(QStringList &items, const QString &fileName, bool toTop, int maximum);
    static void Trim(QStringList &items, bool fromEnd, int maximum);

    QStringList m_items;
    std::vector<TEdit> m_edits;
    int m_maximum = 5;
    bool m_useSubmenu = false;
    bool m_insertSeparator = true;
    QString m_submenuName = QStringLiteral("Reopen");
    int m_maxCaptionWidth = 200;
    TMRUDisplay m_display = mdFullPath;
    QPointer<QAction> m_fileMenu;
    QPointer<QMenu> m_popupMenu;
    TRootKey m_rootKey = rkCurrentUser;
    QString m_autoSaveName = QStringLiteral("\\Software\\My Application");
    QString m_autoSaveKey = QStringLiteral("MRU Items");
    QList<QPointer<TMRUMenuItem>> m_menuItems;
};
