/*
 * Checks the shell kit's helpers over a FakeNamespace tree, installed in each test so that the
 * free functions resolve lists through it. The areas covered are absolute comparison, splitting
 * and binding, TSkShellLocator's change notices and stored bytes, unique folder creation and its
 * warning, positional formatting, shortcut texts and the key table, context-menu verbs, and
 * reading symbolic links as shortcuts. Prompts shown by the code under test are answered ahead of
 * time through TestEnv::Prompts, and their texts are read back afterwards.
 */
#include "kits/shell/SkShellKeys.h"
#include "kits/shell/SkShellLocator.h"
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FakeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QtEndian>
#include <unistd.h>

namespace {
FakeNamespace Tree()
{
    // A trailing slash makes an entry a folder; Pictures is also marked as the CSIDL_MYPICTURES
    // folder.
    FakeNamespace ns({"Pictures/", "Pictures/Trips/", "Pictures/a.jpg", "Music/", "notes.txt"});
    ns.SetSpecial(CSIDL_MYPICTURES, "Pictures");
    return ns;
}
}

TEST(ShellKit, AbsoluteListsCompareThroughTheDesktop)
{
    FakeNamespace ns = Tree();
    InstalledNamespace installed(ns);
    const TItemIdList pictures = ns.ListOf("Pictures"), trips = ns.ListOf("Pictures/Trips");
    // Nil against anything but nil gives -1 in either order, and so does the empty list against
    // Pictures. Music sorts before Pictures, a list below a folder sorts after it, and an item the
    // namespace does not know gives kNotComparable.
    const struct {
        TItemIdList A, B;
        int Expected;
    } cases[] = {
        {TItemIdList(), TItemIdList(), 0},
        {TItemIdList::Empty(), TItemIdList::Empty(), 0},
        {TItemIdList(), pictures, -1},
        {pictures, TItemIdList(), -1}, // one of them nil: -1 either way
        {TItemIdList::Empty(), pictures, -1},
        {pictures, TItemIdList::Empty(), -1},
        {pictures, ns.ListOf("Pictures"), 0},
        {ns.ListOf("Music"), pictures, -1},
        {trips, pictures, 1},
        {TItemIdList::MakeItem(TItemIdList::kEntryFolder, "gone"), pictures, kNotComparable},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(CompareAbsoluteIdLists(cases[i].A, cases[i].B), cases[i].Expected) << i;
}

TEST(ShellKit, SplitBindAndNameThroughTheNamespace)
{
    FakeNamespace ns = Tree();
    InstalledNamespace installed(ns);
    PShellFolder parent;
    TItemIdList parentList, item;
    // The split gives the parent folder, the parent's list and the last item; a top-level item's
    // parent list is empty.
    ASSERT_TRUE(SplitIdList(ns.ListOf("Pictures/a.jpg"), parent, parentList, item));
    EXPECT_EQ(parentList, ns.ListOf("Pictures"));
    EXPECT_EQ(DisplayName(parent, item, 0), "a.jpg");
    ASSERT_TRUE(SplitIdList(ns.ListOf("notes.txt"), parent, parentList, item));
    EXPECT_TRUE(parentList.IsEmpty());
    // The desktop splits into itself and names itself.
    ASSERT_TRUE(SplitIdList(TItemIdList(), parent, parentList, item));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(AbsoluteDisplayName(TItemIdList()), "Desktop");
    EXPECT_EQ(BindFolder(ns.ListOf("notes.txt")), nullptr);
    EXPECT_EQ(SpecialFolderOf(ns.ListOf("Pictures")), CSIDL_MYPICTURES);
    EXPECT_EQ(SpecialFolderOf(ns.ListOf("Music")), CSIDL_NONE);
    // Without a file-system root nothing has a path.
    EXPECT_EQ(IdListToPath(ns.ListOf("Pictures")), QString());
    // Once a root is set, a list's path is that root followed by its item names.
    ns.SetFileSystemRoot("/fake");
    EXPECT_EQ(IdListToPath(ns.ListOf("Pictures/a.jpg")), "/fake/Pictures/a.jpg");
    EXPECT_EQ(ShellDisplayNameToPath("/fake/Music"), "/fake/Music");
}

TEST(ShellKit, LocatorNotifiesOnlyWhenItsFolderChanges)
{
    FakeNamespace ns = Tree();
    InstalledNamespace installed(ns);
    int changes = 0;
    TSkShellLocator a, b;
    a.OnChange = [&](TSkShellLocator &) { ++changes; };

    // Assign counts a change only when the folder differs from the current one.
    b.SetPidl(ns.ListOf("Pictures"));
    a.Assign(&b);
    EXPECT_EQ(changes, 1);
    TSkShellLocator same;
    same.SetPidl(ns.ListOf("Pictures"));
    a.Assign(&same); // the same list: nothing
    EXPECT_EQ(changes, 1);

    TSkShellLocator special, other;
    special.SetSpecialFolder(CSIDL_MYPICTURES);
    // A special folder resolves its list through the namespace, and assigning the same one again
    // changes nothing.
    a.Assign(&special);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(a.GetSpecialFolder(), CSIDL_MYPICTURES);
    EXPECT_EQ(a.GetPidl(), ns.ListOf("Pictures"));
    a.Assign(&special);
    EXPECT_EQ(changes, 2);
    other.SetSpecialFolder(CSIDL_PROFILE);
    a.Assign(&other);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(a.GetPidl().IsNil()); // the fake has no home

    TSkShellLocator desktop;
    desktop.OnChange = [&](TSkShellLocator &) { ++changes; };
    // A new locator already stands at the folder of the empty list, so setting it counts as no
    // change.
    desktop.SetPidl(TItemIdList::Empty());
    EXPECT_EQ(changes, 3);
    desktop.SetPidl(ns.ListOf("Music"));
    EXPECT_EQ(changes, 4);
    desktop.SetPidl(TItemIdList::Empty());
    EXPECT_EQ(changes, 5);
    // An unknown path leaves the list nil without a notice.
    desktop.SetPath("no such place");
    EXPECT_TRUE(desktop.GetPidl().IsNil());
    EXPECT_EQ(changes, 5);
    // The "::" path form gives the list but no special folder, even though Pictures is one.
    desktop.SetPath("::Pictures/Trips");
    EXPECT_EQ(desktop.GetPidl(), ns.ListOf("Pictures/Trips"));
    EXPECT_EQ(desktop.GetSpecialFolder(), CSIDL_NONE);
    desktop.Assign(nullptr);
    EXPECT_EQ(changes, 7);
}

TEST(ShellKit, LocatorStoredForms)
{
    FakeNamespace ns = Tree();
    InstalledNamespace installed(ns);
    TSkShellLocator a, b;
    EXPECT_EQ(a.Save(), QByteArray());
    a.SetPidl(ns.ListOf("Pictures/Trips"));
    ASSERT_TRUE(b.Load(a.Save()));
    EXPECT_TRUE(b.SameFolder(a));
    // The list form is a zero byte, then the list size as a little-endian 32-bit number, then the
    // list bytes.
    const QByteArray saved = a.Save();
    EXPECT_EQ(saved[0], '\0');
    EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + 1), quint32(a.GetPidl().Size()));
    EXPECT_EQ(saved.mid(5), a.GetPidl().Bytes());

    a.SetSpecialFolder(CSIDL_MYPICTURES);
    // The special-folder form is shorter, two bytes in all, and loads back to the same folder.
    EXPECT_EQ(a.Save(), QByteArray("\x01\x27", 2));
    ASSERT_TRUE(b.Load(a.Save()));
    EXPECT_EQ(b.GetSpecialFolder(), CSIDL_MYPICTURES);

    // A list form with size 0 loads as the desktop special folder rather than as a list.
    ASSERT_TRUE(b.Load(QByteArray("\x00\x00\x00\x00\x00", 5)));
    EXPECT_EQ(b.Kind(), TSkShellLocator::lkSpecialFolder);
    EXPECT_EQ(b.GetSpecialFolder(), CSIDL_DESKTOP);

    // Stored bytes from outside that are no list leave the locator as it was.
    for (const QByteArray &bad : {QByteArray("\x00\x09\x00\x00\x00\x02\x00", 7), QByteArray("\x00\x04\x00\x00\x00\x09\x00\x00\x00", 9),
                                  QByteArray("\x02\x00", 2), QByteArray("\x01", 1)}) {
        // Each bad form returns false, and the desktop set just before stays.
        EXPECT_FALSE(b.Load(bad)) << bad.toHex().constData();
        EXPECT_EQ(b.GetSpecialFolder(), CSIDL_DESKTOP);
    }
}

TEST(ShellKit, NewFoldersTakeTheNextFreeName)
{
    const QString dir = TestEnv::MakeTempDir();
    // A trailing slash on the folder is accepted, and the names go on to "New Folder (2)".
    EXPECT_EQ(CreateUniqueFolder(dir), "New Folder");
    EXPECT_EQ(CreateUniqueFolder(dir + "/"), "New Folder (2)");
    for (int n = 3; n <= 50; ++n) QDir(dir).mkdir(QStringLiteral("New Folder (%1)").arg(n));
    // With New Folder and its numbers up to (50) all taken, the name falls back to fldr, then
    // fldr2.
    EXPECT_EQ(CreateUniqueFolder(dir), "fldr");
    EXPECT_EQ(CreateUniqueFolder(dir), "fldr2");
    for (int n = 3; n <= 50; ++n) QDir(dir).mkdir(QStringLiteral("fldr%1").arg(n));
    // OK is queued before the call so that the failure prompt returns at once. The prompt's text
    // holds the first name and the EEXIST message.
    TestEnv::Prompts().Answer(mrOk);
    EXPECT_EQ(CreateUniqueFolder(dir), std::nullopt);
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_EQ(TestEnv::Prompts().Texts()[0], "Unable to create the folder 'New Folder'\n\n" + SysErrorMessage(EEXIST));
}

TEST(ShellKit, AFolderThatTakesNoNewFolderGivesOneWarning)
{
    const QString dir = TestEnv::MakeTempDir();
    ClosedFolder closed(dir);
    ASSERT_TRUE(closed.RefusesNewFiles());
    TestEnv::Prompts().Answer(mrOk);
    EXPECT_EQ(CreateUniqueFolder(dir), std::nullopt);
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    const PromptRequest &box = TestEnv::Prompts().Requests()[0];
    EXPECT_TRUE(box.Text.startsWith("Unable to create the folder 'New Folder'\n\n")) << box.Text.toStdString();
    // Something follows the blank line: the reason the folder could not be made.
    EXPECT_GT(box.Text.size(), QString("Unable to create the folder 'New Folder'\n\n").size());
    EXPECT_EQ(box.Type, mtWarning);
    EXPECT_EQ(box.Buttons, Btn(mbOK));
}

TEST(ShellKit, PositionalFormatting)
{
    // Each %n puts in the nth string. Inserted text is not scanned again, %% gives one %, an index
    // with no string stays as written, and %12 reads two digits, so it picks the twelfth string
    // rather than %1 followed by 2.
    const struct {
        QString Format;
        QStringList Strings;
        QString Expected;
    } cases[] = {
        {"Unable to create the folder '%2'\n\n%1", {"Denied", "New"}, "Unable to create the folder 'New'\n\nDenied"},
        {"%1 and %2", {"%2", "x"}, "%2 and x"}, // an inserted text is not read again
        {"100%% %1", {"done"}, "100% done"},
        {"%3 %1", {"a"}, "%3 a"},
        {"", {"a"}, ""},
        {"%12", QStringList(12, "z") + QStringList{}, "z"},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatStrPos(c.Format, c.Strings), c.Expected) << c.Format.toStdString();
    // Fifty strings are accepted; fifty-one throw.
    EXPECT_EQ(FormatStrPos("%1", QStringList(50, "s")), "s");
    try {
        FormatStrPos("%1", QStringList(51, "s"));
        ADD_FAILURE() << "51 strings were taken";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "FormatStrPos: Too many substitution strings");
    }
}

TEST(ShellKit, KeyTextsAndTheKeyTable)
{
    // Ctrl or ^ adds 0x4000, Shift adds 0x2000 and Alt adds 0x8000 to the key code. #n gives code
    // n, and text that names no key gives 0.
    const struct {
        const char *Text;
        int ShortCut;
    } texts[] = {{"Ctrl+A", 0x4000 | 65}, {"Del", 46},      {"shift+del", 0x2000 | 46}, {"^X", 0x4000 | 88},
                 {"Alt+F5", 0x8000 | 116}, {"F24", 135},     {"#186", 186},              {"Ctrl+", 0},
                 {"Nothing", 0},           {"", 0},          {"PgDn", 34},               {"Shift+Ctrl+Alt+Esc", 0xE000 | 27}};
    for (const auto &t : texts) EXPECT_EQ(SkShellKeys::TextToShortCut(t.Text), t.ShortCut) << t.Text;

    SkShellKeys::Reset();
    // Builds a key press and asks which command it triggers; skkCount is the answer when no
    // command matches.
    const auto key = [](int qtKey, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return SkShellKeys::KeyOf(QKeyEvent(QEvent::KeyPress, qtKey, m));
    };
    EXPECT_EQ(key(Qt::Key_Delete), skkDelete);
    // Shift+Delete still deletes, but Shift+F5 and plain C trigger nothing.
    EXPECT_EQ(key(Qt::Key_Delete, Qt::ShiftModifier), skkDelete);
    EXPECT_EQ(key(Qt::Key_F5), skkRefresh);
    EXPECT_EQ(key(Qt::Key_F5, Qt::ShiftModifier), skkCount);
    EXPECT_EQ(key(Qt::Key_C, Qt::ControlModifier), skkCopy);
    EXPECT_EQ(key(Qt::Key_C), skkCount);
    EXPECT_EQ(key(Qt::Key_F2), skkRename);

    // A translation that names no key switches the key off.
    SkShConsts::SetTranslationHook([](int id, const QString &text) {
        return id == SkShConsts::sSkKeyDelete ? QStringLiteral("Entf") : text;
    });
    SkShellKeys::Reset();
    EXPECT_EQ(SkShellKeys::ShortCut(skkDelete), 0);
    EXPECT_EQ(key(Qt::Key_Delete), skkCount);
    SkShConsts::SetTranslationHook(nullptr);
    SkShellKeys::Reset();
    // Hint joins the caption and the hint text with a bar.
    EXPECT_EQ(SkShConsts::Hint(SkShConsts::sSkCreateFolder, SkShConsts::sSkCreateFolderHint),
              "Create Folder|Creates a new, empty folder.");
}

TEST(ShellKit, VerbsRunByOffsetOrName)
{
    FakeNamespace ns = Tree();
    InstalledNamespace installed(ns);
    const PShellFolder pictures = BindFolder(ns.ListOf("Pictures"));
    QMenu menu;
    // Command ids start at 1000, so each action's data is 1000 plus its offset.
    std::unique_ptr<IContextMenu> commands =
        BuildContextMenu(pictures, {ns.ListOf("Pictures/a.jpg").Last()}, &menu, 1000, 0x7FFF, CMF_NORMAL);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(menu.actions().size(), ns.Verbs.size());
    EXPECT_EQ(menu.actions()[2]->data().toInt(), 1002);
    // Verbs match without regard to case.
    EXPECT_EQ(FindVerbCommand(*commands, "DELETE"), 5);
    EXPECT_EQ(InvokeContextCommand(*commands, "copy"), S_OK);

    // An item without the verb runs nothing, not the command at offset 0.
    ns.Verbs = QStringList{"open", "copy"};
    // The command object reads the namespace's verbs when asked, so the shorter list takes effect
    // at once. The only command run is the earlier copy.
    EXPECT_EQ(FindVerbCommand(*commands, "delete"), -1);
    EXPECT_EQ(InvokeContextCommand(*commands, "delete"), E_INVALIDARG);
    EXPECT_EQ(ns.Invoked, QStringList{"copy Pictures/a.jpg"});
    EXPECT_THROW(BuildContextMenu(nullptr, {}, &menu, 1000, 0x7FFF, CMF_NORMAL), EOSError);
}

TEST(ShellKit, ShortcutsAreSymbolicLinks)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    QDir(dir).mkdir("target");
    ASSERT_EQ(::symlink("target", QFile::encodeName(dir + "/link")), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dir + "/broken")), 0);
    TLinkData data;
    data.NoUserInterface = true;
    // A relative link target is resolved against the link's folder, and NoUserInterface, set by
    // the caller, stays set.
    EXPECT_EQ(ReadShortcut(dir + "/link", data, false), S_OK);
    EXPECT_EQ(data.Path, dir + "/target");
    EXPECT_TRUE(data.TargetIsFolder);
    EXPECT_EQ(data.ValidMask, 63u);
    EXPECT_TRUE(data.NoUserInterface);
    // A broken link gives ENOENT and clears the path; a folder that is not a link gives EINVAL.
    EXPECT_EQ(ReadShortcut(dir + "/broken", data, false), HResultFromErrno(ENOENT));
    EXPECT_EQ(data.Path, QString());
    EXPECT_EQ(ReadShortcut(dir + "/target", data, false), HResultFromErrno(EINVAL));
}
