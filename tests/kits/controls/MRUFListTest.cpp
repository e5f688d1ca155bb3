// The recent-files list: its order and maximum, the items it places in a
// file menu and a popup, their prefixes and captions, clicks, the commands,
// and its storage in the user's settings (merged with what another program
// stored meanwhile) or an INI file.
#include "kits/controls/MRUFList.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QProcess>

#include <functional>
#include <memory>
#include <vector>

namespace {
// A File menu: Open, Save, the anchor separator, Exit.
struct FileMenu {
    // A menu like the File menu: Open and Save, the anchor separator, then Exit. The list places
    // its entries and commands after the anchor.
    QMenu menu;
    QAction *anchor;
    // Members are destroyed in reverse order, so the list goes before the menu it fills.
    TMRUFileList list;
    FileMenu()
    {
        menu.addAction("&Open...");
        menu.addAction("&Save");
        anchor = menu.addSeparator();
        anchor->setObjectName("N2");
        menu.addAction("E&xit");
        // With AutoSave off, the list neither loads from nor writes to the settings store, so
        // these menu tests stay apart from the storage tests. Those tests leave it on.
        list.AutoSave = false;
        list.SetFileMenu(anchor);
    }
    void Add(const QStringList &names)
    {
        // Each name goes through AddItem in turn, so under AddToTop the last name given ends up
        // first.
        for (const QString &n : names) list.AddItem(n);
    }
};

// The names the settings store holds under key, in their order.
QStringList StoredNames(const QString &key)
{
    TSettingsStore &store = TSettingsStore::Instance();
    QStringList names;
    // Value names come back in the store's order (F0, F1, ...), so the result checks order as well
    // as content.
    for (const QString &name : store.GetValueNames(key)) names << store.ReadString(key, name);
    return names;
}

// A menu's items as texts, "-" for a separator, "TEXT>" for a submenu.
QStringList Texts(const QMenu &menu)
{
    QStringList texts;
    // A submenu shows as its text with ">" appended, so a test can tell it from a plain entry of
    // the same text.
    for (QAction *a : menu.actions()) texts << (a->isSeparator() ? QString("-") : a->text() + (a->menu() ? ">" : ""));
    return texts;
}

QStringList Entries(const QMenu &menu)
{
    QStringList texts;
    for (QAction *a : menu.actions())
        if (auto *item = qobject_cast<TMRUMenuItem *>(a); item && item->ItemNumber() > 0) texts << a->text();
    return texts;
}
}

// The first case shows the default maximum is five.
TEST(RecentFiles, OrderAndMaximum)
{
    struct Case {
        const char *what;
        bool addToTop;
        QStringList added;
        QStringList expected;
    } cases[] = {
        {"a sixth name drops the oldest", true, {"/a", "/b", "/c", "/d", "/e", "/f"}, {"/f", "/e", "/d", "/c", "/b"}},
        {"a listed name moves to the top", true, {"/a", "/b", "/c", "/a"}, {"/a", "/c", "/b"}},
        {"names differing in case are two", true, {"/p/a.QVP", "/p/A.QVP"}, {"/p/A.QVP", "/p/a.QVP"}},
        {"at the end: the first goes", false, {"/a", "/b", "/c", "/d", "/e", "/f", "/b"}, {"/c", "/d", "/e", "/f", "/b"}},
    };
    // A fresh FileMenu for each case, so no names carry over between cases.
    for (const Case &c : cases) {
        FileMenu f;
        f.list.AddToTop = c.addToTop;
        f.Add(c.added);
        // Trace of the last case: /a to /f with maximum five drops /a when /f arrives (b..f). The
        // listed /b then moves to the end, giving c, d, e, f, b.
        EXPECT_EQ(f.list.Items(), c.expected) << c.what;
    }
    // A lower maximum drops from the far end.
    FileMenu f;
    f.Add({"/a", "/b", "/c", "/d"});
    // The list was d, c, b, a; lowering the maximum keeps the two newest, and the menu loses the
    // other entries.
    f.list.SetMaximum(2);
    EXPECT_EQ(f.list.Items(), QStringList({"/d", "/c"}));
    EXPECT_EQ(Entries(f.menu).size(), 2);
}

TEST(RecentFiles, ItemsGoWhereTheFileMenuSays)
{
    {
        FileMenu f;
        // An empty list adds neither entries nor the separators and commands around them.
        EXPECT_EQ(Texts(f.menu), QStringList({"&Open...", "&Save", "-", "E&xit"})) << "an empty list shows nothing";
        f.Add({"/p/one.QVP", "/p/R&D.QVP"});
        // The newer name comes first. An ampersand in a name is doubled so it is not taken as a
        // mnemonic. A separator follows the entries and another follows the commands.
        EXPECT_EQ(Texts(f.menu), QStringList({"&Open...", "&Save", "-", "&1 /p/R&&D.QVP", "&2 /p/one.QVP", "-",
                                              "&Clear MRU List", "&Remove Obsolete", "-", "E&xit"}));
        f.list.Clear();
        EXPECT_EQ(Texts(f.menu), QStringList({"&Open...", "&Save", "-", "E&xit"}));
    }
    {
        // The editor's settings: a submenu "Reopen", no separator first.
        FileMenu f;
        f.list.SetUseSubmenu(true);
        f.list.SetInsertSeparator(false);
        f.list.SetSubmenuName("Reopen");
        f.list.ClearItemName = "&Clear List";
        f.Add({"/p/one.QVP", "/p/two.QVP"});
        // No separator comes before Reopen. The entries move into the submenu, while the commands
        // stay in the file menu.
        EXPECT_EQ(Texts(f.menu), QStringList({"&Open...", "&Save", "Reopen>", "-", "&Clear List", "&Remove Obsolete",
                                              "-", "E&xit"}));
        // Relies on the submenu taking the anchor's place at index 2.
        QMenu *reopen = f.menu.actions()[2]->menu();
        ASSERT_NE(reopen, nullptr);
        EXPECT_EQ(Texts(*reopen), QStringList({"&1 /p/two.QVP", "&2 /p/one.QVP"}));
        // Named otherwise, the submenu follows.
        f.list.SetSubmenuName("Recent");
        // Renaming updates the existing submenu action rather than adding another.
        EXPECT_EQ(f.menu.actions()[2]->text(), "Recent");
    }
    {
        // An anchor with a submenu of its own: the entries follow its items;
        // a popup gets the entries at its start.
        QMenu file, recent, popup;
        popup.addAction("Run");
        recent.addAction("Pinned");
        // When the anchor carries a submenu, entries go inside it after its own items, behind a
        // separator.
        QAction *anchor = file.addMenu(&recent);
        TMRUFileList list;
        list.AutoSave = false;
        list.ShowClearItem = false;
        // Both commands off, so only entries appear and no command separators.
        list.ShowRemoveObsolete = false;
        list.SetFileMenu(anchor);
        list.SetPopupMenu(&popup);
        list.AddItem("/p/one.QVP");
        EXPECT_EQ(Texts(recent), QStringList({"Pinned", "-", "&1 /p/one.QVP"}));
        // In the popup the entries come first, before its own items, with no separator between.
        EXPECT_EQ(Texts(popup), QStringList({"&1 /p/one.QVP", "Run"}));
    }
}

TEST(RecentFiles, PrefixesAndCaptions)
{
    const struct {
        int index;
        const char *prefix;
    } prefixes[] = {{0, "&1 "}, {8, "&9 "}, {9, "&0 "}, {10, "&A "}, {35, "&Z "}, {36, ""}};
    for (const auto &p : prefixes) EXPECT_EQ(TMRUFileList::Prefix(p.index), p.prefix) << p.index;
    FileMenu f;
    f.list.SetMaximum(40);
    // A maximum of 40 lets all 37 names stay. Adding at the end keeps entries[i] as the (i+1)th
    // name.
    f.list.AddToTop = false;
    for (int i = 1; i <= 37; ++i) f.list.AddItem(QString("/s/%1.QVP").arg(i));
    const QStringList entries = Entries(f.menu);
    ASSERT_EQ(entries.size(), 37);
    EXPECT_EQ(entries[9], "&0 /s/10.QVP");
    EXPECT_EQ(entries[10], "&A /s/11.QVP");
    // The 37th entry, index 36, has no prefix and so no mnemonic.
    EXPECT_EQ(entries[36], "/s/37.QVP");

    const struct {
        TMRUDisplay mode;
        const char *caption;
    } modes[] = {{mdFileNameExt, "&1 trip.2004.QVP"}, {mdFileNameOnly, "&1 trip.2004"}, {mdCustom, "&1 [/p/trip.2004.QVP]"}};
    for (const auto &m : modes) {
        FileMenu g;
        // Set in every mode, but the expectations show it used only in mdCustom.
        g.list.OnGetDisplayName = [](const QString &name, QString &caption) { caption = "[" + name + "]"; };
        g.list.SetMRUDisplay(m.mode);
        g.list.AddItem("/p/trip.2004.QVP");
        EXPECT_EQ(Entries(g.menu), QStringList({m.caption})) << m.mode;
    }
}

TEST(RecentFiles, ALongPathIsShortenedToItsWidthAndKeepsItsName)
{
    const QString path = "/home/user/pictures/shows/2004/holiday/trip.QVP";
    const QFontMetrics fm(QApplication::font("QMenu"));
    const auto at = [&](const QString &text) { return fm.horizontalAdvance(text); };
    struct Case {
        int width;
        const char *expected;
    } cases[] = {
        {at(path), "/home/user/pictures/shows/2004/holiday/trip.QVP"},
        {at("/home/.../shows/2004/holiday/trip.QVP"), "/home/.../shows/2004/holiday/trip.QVP"},
        {at("/home/.../holiday/trip.QVP"), "/home/.../holiday/trip.QVP"},
        {at(".../trip.QVP"), ".../trip.QVP"},
        {at("trip.Q..."), "trip.Q..."},
    };
    for (const Case &c : cases) EXPECT_EQ(TMRUFileList::ShortenPath(path, fm, c.width), c.expected) << c.width;

    // In a menu: 200 pixels of the menu's font, the file name whole.
    FileMenu f;
    // Doubling the path makes it far wider than the menu's limit.
    f.list.AddItem(path + "/../" + path);
    // mid(3) strips the "&1 " prefix before measuring.
    const QString caption = Entries(f.menu).value(0).mid(3);
    EXPECT_LE(QFontMetrics(f.menu.font()).horizontalAdvance(caption), 200);
    EXPECT_TRUE(caption.endsWith("/trip.QVP")) << caption.toStdString();
}

TEST(RecentFiles, AChosenEntryIsReportedAndLeavesTheList)
{
    FileMenu f;
    f.Add({"/p/a.QVP", "/p/b.QVP", "/p/c.QVP"});
    QStringList clicked;
    f.list.OnMRUItemClick = [&](const QString &name) {
        clicked << name;
        // The chosen name is removed before the handler runs. Re-adding it here puts it back on
        // top.
        EXPECT_EQ(f.list.Items().size(), 2) << "taken out before the owner hears";
        f.list.AddItem(name); // the owner opens it again
    };
    QList<QAction *> entries;
    for (QAction *a : f.menu.actions())
        if (auto *item = qobject_cast<TMRUMenuItem *>(a); item && item->ItemNumber() == 3) entries << a;
    ASSERT_EQ(entries.size(), 1);
    entries[0]->trigger();
    EXPECT_EQ(clicked, QStringList({"/p/a.QVP"}));
    // Trace: c, b, a; clicking a leaves c, b; the handler's AddItem gives a, c, b.
    EXPECT_EQ(f.list.Items(), QStringList({"/p/a.QVP", "/p/c.QVP", "/p/b.QVP"}));
    EXPECT_EQ(Entries(f.menu), QStringList({"&1 /p/a.QVP", "&2 /p/c.QVP", "&3 /p/b.QVP"}));
    // Runs pending deferred deletions while the menu and list still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Kept when asked so.
    f.list.RemoveOnClick = false;
    f.list.OnMRUItemClick = [&](const QString &name) { clicked << name; };
    for (QAction *a : f.menu.actions())
        if (auto *item = qobject_cast<TMRUMenuItem *>(a); item && item->ItemNumber() == 2) a->trigger();
    EXPECT_EQ(clicked.last(), "/p/c.QVP");
    EXPECT_EQ(f.list.Items().size(), 3);

    // The owner takes a name out once it knows its file is gone; the menu
    // follows, and a name not listed changes nothing.
    f.list.RemoveItem("/p/c.QVP");
    // Removing a name that is not listed leaves the list and the menu alone.
    f.list.RemoveItem("/p/none.QVP");
    EXPECT_EQ(f.list.Items(), QStringList({"/p/a.QVP", "/p/b.QVP"}));
    EXPECT_EQ(Entries(f.menu), QStringList({"&1 /p/a.QVP", "&2 /p/b.QVP"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RecentFiles, TheCommandsClearAndDropTheGone)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString kept = TestEnv::WriteFile(dir + "/kept.QVP", "x");
    FileMenu f;
    // The directory itself counts as obsolete as well, like the two files never written.
    f.Add({dir + "/gone.QVP", kept, dir + "/gone2.QVP", dir});
    const auto command = [&](const QString &text) {
        for (QAction *a : f.menu.actions())
            if (a->text() == text) return a;
        // The cast gives both returns the type QAction*, so the lambda's return type deduces.
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(command("&Remove Obsolete"), nullptr);
    command("&Remove Obsolete")->trigger();
    EXPECT_EQ(f.list.Items(), QStringList({kept})) << "missing files and folders go";
    // The owner may keep a name.
    f.Add({dir + "/gone.QVP"});
    // After the add the list is gone.QVP, kept. Vetoing every removal keeps both.
    f.list.OnRemoveObsolete = [](const QString &, bool &remove) { remove = false; };
    f.list.RemoveObsolete();
    EXPECT_EQ(f.list.Items().size(), 2);
    command("&Clear MRU List")->trigger();
    EXPECT_TRUE(f.list.Items().isEmpty());
    EXPECT_EQ(Texts(f.menu), QStringList({"&Open...", "&Save", "-", "E&xit"}));
}

TEST(RecentFiles, TheListIsKeptInTheSettingsOrAnIniFile)
{
    TSettingsStore &store = TSettingsStore::Instance();
    {
        TMRUFileList list;
        // A leading backslash is added when missing; a name that already has one, as below, is
        // used as given.
        list.SetAutoSaveName("Software\\Pictavio"); // the backslash is added
        EXPECT_EQ(list.AutoSaveName(), "\\Software\\Pictavio");
        list.SetAutoSaveKey("MRU Items");
        for (const char *n : {"/p/1.QVP", "/p/2.QVP", "/p/3.QVP"}) list.AddItem(n);
    } // saved as it goes
    // One value per name, F0 the newest.
    EXPECT_EQ(store.GetValueNames("Software\\Pictavio\\MRU Items"), QStringList({"F0", "F1", "F2"}));
    EXPECT_EQ(store.ReadString("Software\\Pictavio\\MRU Items", "F0"), "/p/3.QVP");
    {
        TMRUFileList list;
        // The maximum is set before loading, yet all three stored names load.
        list.SetMaximum(2); // loading does not cut
        list.SetAutoSaveName("\\Software\\Pictavio");
        EXPECT_EQ(list.Items(), QStringList({"/p/3.QVP", "/p/2.QVP", "/p/1.QVP"}));
        // Clearing also empties the stored key.
        list.Clear();
    }
    EXPECT_TRUE(store.GetValueNames("Software\\Pictavio\\MRU Items").isEmpty());

    // The INI file keeps its other sections.
    const QString ini = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/recent.ini",
                                           "[Other]\r\nA=1\r\n[MRU Items]\r\nF0=/old.QVP\r\nF1=/older.QVP\r\n");
    {
        TMRUFileList list;
        // With the registry off, the autosave name is an INI file path.
        list.UseRegistry = false;
        list.SetAutoSaveName(ini);
        EXPECT_EQ(list.Items(), QStringList({"/old.QVP", "/older.QVP"}));
        list.AddItem("/x=y.QVP");
    }
    TFastMemIniFile read(ini);
    EXPECT_EQ(read.ReadString("Other", "A", ""), "1");
    QStringList lines;
    read.ReadSectionValues("MRU Items", lines);
    // The new name, "=" and all, is F0; the older names are renumbered after it, and section Other
    // is untouched.
    EXPECT_EQ(lines, QStringList({"F0=/x=y.QVP", "F1=/old.QVP", "F2=/older.QVP"}));
    // The end of loading from a form loads it (with AutoSave on).
    TMRUFileList again;
    again.UseRegistry = false;
    again.AutoSave = false;
    again.SetAutoSaveName(ini);
    // AutoSave off, so setting the name loaded nothing.
    EXPECT_TRUE(again.Items().isEmpty());
    again.AutoSave = true;
    // Loaded() loads the list once AutoSave is on.
    again.Loaded();
    EXPECT_EQ(again.Items().value(0), "/x=y.QVP");
}

TEST(RecentFiles, EveryChangeIsInTheStoreAtOnce)
{
    // A program may end without its list's end (its display gone, a logout):
    // each change the user makes is in the settings when it is made.
    TSettingsStore &store = TSettingsStore::Instance();
    const QString key = "Software\\Pictavio\\MRU Items";
    // Start from an empty key so stored() shows only this test's names.
    store.DeleteKey(key);
    const auto stored = [&] { return StoredNames(key); };
    const QString dir = TestEnv::MakeTempDir();
    const QString a = TestEnv::WriteFile(dir + "/a.QVP", "x"), b = TestEnv::WriteFile(dir + "/b.QVP", "x");
    const QString gone = dir + "/gone.QVP";
    QMenu menu;
    TMRUFileList list;
    // AutoSave is left at its default, on, so each change below is checked against the store right
    // after it is made.
    list.SetAutoSaveName("\\Software\\Pictavio");
    list.SetFileMenu(menu.addSeparator());
    const auto entry = [&](int number) {
        for (QAction *action : menu.actions())
            if (auto *item = qobject_cast<TMRUMenuItem *>(action); item && item->ItemNumber() == number) return action;
        return static_cast<QAction *>(nullptr);
    };
    const struct {
        const char *change;
        std::function<void()> make;
        QStringList after;
    } changes[] = {
        {"a file opened", [&] { list.AddItem(a); }, {a}},
        {"two more", [&] { list.AddItem(gone), list.AddItem(b); }, {b, gone, a}},
        {"one taken out", [&] { list.RemoveItem(b); }, {gone, a}},
        {"an entry chosen", [&] { entry(2)->trigger(); }, {gone}},
        {"again", [&] { list.AddItem(a), list.AddItem(b); }, {b, a, gone}},
        {"a lower maximum", [&] { list.SetMaximum(2); }, {b, a}},
        {"the gone dropped", [&] { list.AddItem(gone), list.RemoveObsolete(); }, {b}},
        {"the list emptied", [&] { list.Clear(); }, {}},
    };
    for (const auto &c : changes) {
        c.make();
        EXPECT_EQ(list.Items(), c.after) << c.change;
        EXPECT_EQ(stored(), c.after) << c.change;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store.DeleteKey(key);
}

TEST(RecentFiles, TwoProgramsOnOneSettingsFileKeepEachOthersNames)
{
    // Both lists are read before either changes, as by two editors running
    // at once; each saves what it did to the list stored by then.
    TSettingsStore &store = TSettingsStore::Instance();
    const QString key = "Software\\Pictavio\\MRU Items";
    store.DeleteKey(key);
    const auto stored = [&] { return StoredNames(key); };
    const auto make = [] {
        auto list = std::make_unique<TMRUFileList>();
        list->SetAutoSaveName("\\Software\\Pictavio");
        return list;
    };
    {
        // The seed stores kept, gone, old (newest first) and is destroyed before the two lists
        // load it.
        auto seed = make();
        for (const char *n : {"/p/old.QVP", "/p/gone.QVP", "/p/kept.QVP"}) seed->AddItem(n);
    }
    auto first = make();
    auto second = make();
    first->AddItem("/p/first.QVP"); // saved at once
    EXPECT_EQ(stored(), QStringList({"/p/first.QVP", "/p/kept.QVP", "/p/gone.QVP", "/p/old.QVP"}));
    second->AddItem("/p/second.QVP");
    second->RemoveItem("/p/gone.QVP");
    // The second list merged the first's name, already stored, with its own changes rather than
    // writing its own loaded list back.
    EXPECT_EQ(stored(), QStringList({"/p/second.QVP", "/p/first.QVP", "/p/kept.QVP", "/p/old.QVP"}));
    first->SaveToStorage(); // nothing more to do
    second.reset();
    EXPECT_EQ(stored(), QStringList({"/p/second.QVP", "/p/first.QVP", "/p/kept.QVP", "/p/old.QVP"}));
    // The list saved is the merged one; a list left as it was loaded writes
    // nothing over a later change of the other's.
    EXPECT_EQ(first->Items(), QStringList({"/p/first.QVP", "/p/kept.QVP", "/p/gone.QVP", "/p/old.QVP"}));
    // Loaded after the first clears nothing yet; it then stays untouched.
    auto idle = make();
    first->Clear();
    first.reset();
    EXPECT_TRUE(stored().isEmpty());
    idle.reset();
    // Destroying an unchanged list must not restore the names it loaded.
    EXPECT_TRUE(stored().isEmpty()) << "a list nobody changed wrote its old names back";
    store.DeleteKey(key);
}

TEST(RecentFiles, ProgramsSavingAtOnceLoseNoName)
{
    // Each run of the probe reads the list, adds its name and saves: the
    // saves read and write under one lock, so none writes over another's.
    constexpr int programs = 16;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < programs; ++i) {
        running.push_back(std::make_unique<QProcess>());
        // A maximum of 50 keeps the maximum from dropping any of the 16 names.
        running.back()->start(TestEnv::ToolPath("pvtool"), {"mru", "--max", "50", QString("/p/%1.QVP").arg(i)});
    }
    for (auto &p : running) {
        EXPECT_TRUE(p->waitForFinished(TestEnv::kHangMs));
        EXPECT_EQ(p->exitCode(), 0);
    }
    TSettingsStore &store = TSettingsStore::Instance();
    const QString key = "Software\\Pictavio\\MRU Items";
    QStringList names;
    for (const QString &name : store.GetValueNames(key)) names << store.ReadString(key, name);
    // Both sides are sorted because the processes finish in no fixed order.
    names.sort();
    QStringList expected;
    for (int i = 0; i < programs; ++i) expected << QString("/p/%1.QVP").arg(i);
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST(RecentFiles, AGoneMenuIsForgotten)
{
    TMRUFileList list;
    list.AutoSave = false;
    {
        QMenu file;
        list.SetFileMenu(file.addSeparator());
        list.AddItem("/p/a.QVP");
        EXPECT_EQ(Entries(file).size(), 1);
    }
    // The list notices its menu's destruction and drops the pointer.
    EXPECT_EQ(list.FileMenu(), nullptr);
    // With no menu left, AddItem still keeps the name in the list.
    list.AddItem("/p/b.QVP"); // no menu to fill: nothing happens
    EXPECT_EQ(list.Items().size(), 2);
}

TEST(RecentFiles, TheProbeKeepsTheEditorsList)
{
    TestEnv::RunTool("pvtool", {"mru", "/p/one.QVP", "/p/two.QVP"});
    // The second run finds the first's two, two then one. Adding three and then one gives one,
    // three, two; the ext mode shows names without their directories.
    const QString out = TestEnv::RunTool("pvtool", {"mru", "--mode", "ext", "/p/three.QVP", "/p/one.QVP"});
    EXPECT_EQ(out, "&1 one.QVP\n&2 three.QVP\n&3 two.QVP\n");
    TSettingsStore::Instance().Reset();
    // The settings file on disk holds the key as an INI section.
    const QString text = QString::fromUtf8(TestEnv::ReadFile(TSettingsStore::FilePath()));
    EXPECT_TRUE(text.contains("[Software\\Pictavio\\MRU Items]")) << text.toStdString();
    EXPECT_EQ(TSettingsStore::Instance().ReadString("Software\\Pictavio\\MRU Items", "F0"), "/p/one.QVP");
}
