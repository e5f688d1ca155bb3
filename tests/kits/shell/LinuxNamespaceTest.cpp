/*
 * Runs TLinuxNamespace against a tree built in a temporary folder: a home folder with Desktop,
 * Pictures and Docs inside, a plain /x tree, and a /vol folder that the mount table reports as a
 * volume. The fixture builds the namespace from TLinuxPlaces and a mount-table function, then
 * installs it so that the free shell functions (PathToIdList, BindFolder, DisplayName and the
 * rest) go through it. A test may call Install again with other places or another volume type.
 * Letters and Names turn attributes and enumerations into short strings to compare. Paths are
 * handled as raw bytes so that names that are not UTF-8 can be made and checked.
 */
#include "kits/shell/ShellFolder2ToShellDetailsAdapter.h"
#include "kits/shell/SkPidlList.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/NativeNames.h"
#include "platform/system/LinuxNamespace.h"
#include "platform/system/ShellIcons.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FakeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Bytes(const QString &s) { return NativeNames::Encode(s); }
// mkdir is given the raw bytes so that names that are not UTF-8 work. An ASSERT here ends only
// this helper, not the calling test.
void MakeFolder(const QByteArray &path) { ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.constData(); }
void MakeFile(const QByteArray &path) { TestEnv::WriteFile(NativeNames::Decode(path), "x"); }

QString Letters(const PShellFolder &folder, const TItemIdList &item)
{
    // The six bits asked for go in, and GetAttributesOf leaves set only those that hold for the
    // item. These map to letters in the fixed order F S L H R C, so a plain file gives "SR".
    uint32_t a = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_CANRENAME | SFGAO_HASSUBFOLDER;
    if (FAILED(folder->GetAttributesOf({item}, a))) return QStringLiteral("failed");
    QString s;
    const std::pair<uint32_t, char> letters[] = {{SFGAO_FOLDER, 'F'}, {SFGAO_FILESYSTEM, 'S'}, {SFGAO_LINK, 'L'},
                                                 {SFGAO_HIDDEN, 'H'}, {SFGAO_CANRENAME, 'R'}, {SFGAO_HASSUBFOLDER, 'C'}};
    for (const auto &[bit, letter] : letters)
        if (a & bit) s += QLatin1Char(letter);
    return s;
}

// Enumerates with the given flags, then sorts through a TSkPidlList that compares with the folder
// itself, so the names come out in the folder's own order rather than the enumeration order.
QStringList Names(const PShellFolder &folder, uint32_t flags)
{
    std::unique_ptr<IEnumIdList> items;
    EXPECT_EQ(folder->EnumObjects(flags, items), S_OK);
    TSkPidlList sorted;
    sorted.SetComparer(folder);
    sorted.SetSorted(true);
    // items is null if EnumObjects gave nothing, and the guard ends the loop then.
    for (TItemIdList item; items && items->Next(item) == S_OK;) sorted.Add(item);
    QStringList out;
    for (int i = 0; i < sorted.Count(); ++i) out << DisplayName(folder, sorted.List(i), 0);
    return out;
}
}

class LinuxNamespaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = Bytes(QDir::cleanPath(TestEnv::MakeTempDir()));
        for (const char *f : {"/home", "/home/Desktop", "/home/Pictures", "/home/Docs", "/x", "/x/y", "/vol", "/vol/z"})
            MakeFolder(m_root + f);
        MakeFile(m_root + "/home/Desktop/d.txt");
        TLinuxPlaces places;
        places.Home = m_root + "/home";
        places.Desktop = m_root + "/home/Desktop";
        places.Pictures = m_root + "/home/Pictures";
        places.Documents = m_root + "/home/Docs";
        m_places = places;
        Install(places);
    }
    void Install(const TLinuxPlaces &places, MountTable::TVolumeType stickType = MountTable::TVolumeType::Removable)
    {
        // The old installed wrapper is dropped before m_ns is replaced, so it never outlives the
        // namespace it was built from.
        m_installed.reset();
        MountTable::TVolume root, stick;
        root.MountPath = "/";
        stick.MountPath = m_root + "/vol";
        stick.Label = QStringLiteral("STICK");
        stick.Type = stickType;
        // The mount table is fixed: the root volume and the stick at m_root/vol labelled STICK,
        // both copied into the lambda.
        m_ns = std::make_unique<TLinuxNamespace>(places, [=] { return std::vector<MountTable::TVolume>{root, stick}; });
        m_installed = std::make_unique<InstalledNamespace>(*m_ns);
    }
    TItemIdList Parse(const QByteArray &path)
    {
        TItemIdList list;
        // The result is ignored; a failed parse leaves the list nil, which the callers check.
        PathToIdList(NativeNames::Decode(path), list);
        return list;
    }
    QString Path(const QByteArray &p) const { return NativeNames::Decode(m_root + p); }

    QByteArray m_root;
    TLinuxPlaces m_places;
    std::unique_ptr<TLinuxNamespace> m_ns;
    std::unique_ptr<InstalledNamespace> m_installed;
};

TEST_F(LinuxNamespaceTest, PathsParseUnderTheirPlaceAndRoundTrip)
{
    MakeFolder(m_root + "/x/y/caf\xc3\xa9");
    MakeFolder(m_root + "/x/y/caf\xe9");
    MakeFile(m_root + "/home/Pictures/a.jpg");
    // Paths outside the places parse as Computer, the root volume, then one entry per component.
    // For an m_root of /tmp/t, the path /tmp/t/x/y has two components in m_root plus x and y, so
    // four entries follow "cv". The Desktop folder parses to the empty list, so its items sit
    // directly under it.
    const struct {
        QByteArray Path;
        QString Kinds; // one letter per item: h home, p pictures, c computer, v volume, e entry
        int Special;
    } cases[] = {
        {m_root + "/x/y", "cv" + QString(m_root.count('/') + 2, 'e'), 50},
        {m_root + "/x/y/caf\xc3\xa9", "cv" + QString(m_root.count('/') + 3, 'e'), 50},
        {m_root + "/x/y/caf\xe9", "cv" + QString(m_root.count('/') + 3, 'e'), 50},
        {m_root + "/home", "h", 40},
        {m_root + "/home/Docs", "he", 5},
        {m_root + "/home/Pictures", "p", 39},
        {m_root + "/home/Pictures/a.jpg", "pe", 50},
        {m_root + "/home/Desktop", "", 0},
        {m_root + "/home/Desktop/d.txt", "e", 50},
        {m_root + "/vol/z", "cve", 50},
        {"/", "cv", 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.constData());
        const TItemIdList list = Parse(c.Path);
        ASSERT_FALSE(list.IsNil());
        QString kinds;
        // The string maps each kind value from 0 to 7 to a letter, so kinds 5 and 6 both read as
        // e.
        for (int i = 0; i < list.Count(); ++i) kinds += QString("?hpcvee?")[list.Kind(i)];
        EXPECT_EQ(kinds, c.Kinds);
        EXPECT_EQ(IdListToPath(list), NativeNames::Decode(c.Path));
        // The list must survive a trip through its bytes and still name the same path.
        EXPECT_EQ(Bytes(IdListToPath(TItemIdList::FromBytes(list.Bytes()))), c.Path);
        EXPECT_EQ(SpecialFolderOf(list), c.Special);
        // The name for parsing parses back to the same list.
        EXPECT_EQ(Parse(Bytes(DisplayName(nullptr, list, 2))), list);
    }
    // The volume's last item holds its mount path.
    EXPECT_EQ(Parse(m_root + "/vol/z").Name(1), m_root + "/vol");
    // The name that is not UTF-8 is shown with a stand-in but kept as it was.
    const TItemIdList odd = Parse(m_root + "/x/y/caf\xe9");
    // The last item keeps the byte that is not UTF-8 unchanged.
    EXPECT_EQ(odd.Name(odd.Count() - 1), "caf\xe9");
    // The display name is three letters plus one character for that byte.
    EXPECT_EQ(AbsoluteDisplayName(odd).size(), 4);
    // Qt cannot remove a name that is not UTF-8: the test does.
    ::rmdir((m_root + "/x/y/caf\xe9").constData());
}

TEST_F(LinuxNamespaceTest, OnlyCleanAbsolutePathsOfExistingPlacesParse)
{
    MakeFile(m_root + "/x/f.txt");
    // A relative path, a trailing slash, a double slash, dot and dot-dot parts, a missing path, a
    // path through a file and the empty path each fail and leave the list nil.
    for (const QByteArray &p : {QByteArray("x/y"), m_root + "/x/", m_root + "/x//y", m_root + "/x/./y", m_root + "/x/../x",
                                m_root + "/missing", m_root + "/x/f.txt/sub", QByteArray()}) {
        TItemIdList list;
        EXPECT_TRUE(FAILED(PathToIdList(NativeNames::Decode(p), list))) << p.constData();
        EXPECT_TRUE(list.IsNil());
    }
}

TEST_F(LinuxNamespaceTest, CraftedListsLeadNowhere)
{
    const TItemIdList computer = TItemIdList::MakeItem(TItemIdList::kComputer, {});
    const TItemIdList home = TItemIdList::MakeItem(TItemIdList::kHome, {});
    // Each list is built by hand rather than parsed: dot names, an empty name, a volume that is
    // not in the mount table or whose path holds dot-dot, Computer under Home, and kind 99. None
    // of them may give a path, a folder or a parse name.
    const TItemIdList crafted[] = {
        home + TItemIdList::MakeItem(TItemIdList::kEntryFolder, ".."),
        home + TItemIdList::MakeItem(TItemIdList::kEntryFolder, "../.."),
        home + TItemIdList::MakeItem(TItemIdList::kEntryFolder, "."),
        home + TItemIdList::MakeItem(TItemIdList::kEntryFolder, ""),
        computer + TItemIdList::MakeItem(TItemIdList::kVolume, "etc"),
        computer + TItemIdList::MakeItem(TItemIdList::kVolume, m_root + "/vol/.."),
        home + computer,
        TItemIdList::MakeItem(99, "x"),
    };
    for (const TItemIdList &l : crafted) {
        SCOPED_TRACE(l.Bytes().toHex().constData());
        EXPECT_EQ(IdListToPath(l), QString());
        EXPECT_EQ(BindFolder(l), nullptr);
        EXPECT_EQ(DisplayName(nullptr, l, 2), QString());
    }
}

TEST_F(LinuxNamespaceTest, TheDesktopHoldsThePlacesThenItsFolder)
{
    const PShellFolder desktop = BindFolder(TItemIdList::Empty());
    // The places come first (Docs is not among them), followed by the Desktop folder's own file.
    EXPECT_EQ(Names(desktop, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
              (QStringList{"Home", "Pictures", "Computer", "d.txt"}));
    EXPECT_EQ(DisplayName(desktop, TItemIdList::Empty(), 0), "Desktop");
    EXPECT_EQ(Names(BindFolder(Parse(m_root + "/home")), SHCONTF_FOLDERS), (QStringList{"Desktop", "Docs", "Pictures"}));

    TItemIdList computer;
    ASSERT_EQ(ShellNamespace::Instance().SpecialFolderLocation(CSIDL_DRIVES, computer), S_OK);
    // A volume shows as its label followed by its mount path in brackets.
    const QString stick = QStringLiteral("STICK (%1)").arg(Path("/vol"));
    EXPECT_EQ(Names(BindFolder(computer), SHCONTF_FOLDERS), (QStringList{"File System (/)", stick}));
    EXPECT_EQ(IdListToPath(computer), QString());
    // Computer has no file path, so its parse name is a "::" name that parses back to the same
    // list.
    EXPECT_EQ(DisplayName(nullptr, computer, 2), "::Computer");
    EXPECT_EQ(Parse("::Computer"), computer);
    TItemIdList none;
    // SENDTO has no place here, so it fails and gives no path, while PROFILE maps to Home.
    EXPECT_TRUE(FAILED(ShellNamespace::Instance().SpecialFolderLocation(CSIDL_SENDTO, none)));
    EXPECT_EQ(SpecialFolderPath(CSIDL_SENDTO), QString());
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROFILE), Path("/home"));
}

TEST_F(LinuxNamespaceTest, WithoutADesktopFolderTheDesktopIsVirtual)
{
    TLinuxPlaces places;
    places.Home = m_root + "/home";
    Install(places);
    // With no Desktop place, the desktop lists only Home and Computer, has no path and is named
    // "::Desktop". A nil list binds it too.
    const PShellFolder desktop = BindFolder(TItemIdList());
    EXPECT_EQ(Names(desktop, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (QStringList{"Home", "Computer"}));
    EXPECT_EQ(IdListToPath(TItemIdList::Empty()), QString());
    EXPECT_EQ(DisplayName(desktop, TItemIdList::Empty(), 2), "::Desktop");
    EXPECT_TRUE(Parse("::Desktop").IsEmpty());
    // The home folder's Desktop is now a plain folder of home.
    EXPECT_EQ(Parse(m_root + "/home/Desktop").Count(), 2);
    // The desktop's details object labels column 1 of the Computer item "System Folder".
    const PShellDetails details = DetailsObjectFor(desktop);
    ASSERT_NE(details, nullptr);
    TShellDetails d;
    EXPECT_EQ(details->GetDetailsOf(TItemIdList::MakeItem(TItemIdList::kComputer, {}), 1, d), S_OK);
    EXPECT_EQ(d.Text, "System Folder");
}

TEST_F(LinuxNamespaceTest, FoldersComeFirstThenNamesWithoutCase)
{
    for (const char *f : {"/x/sort", "/x/sort/Zed", "/x/sort/cat"}) MakeFolder(m_root + f);
    for (const char *f : {"/x/sort/b.txt", "/x/sort/B.txt", "/x/sort/a", "/x/sort/.hidden"}) MakeFile(m_root + f);
    const PShellFolder folder = BindFolder(Parse(m_root + "/x/sort"));
    // Folders come before files and names sort without case, with B.txt kept before b.txt. .hidden
    // shows only with SHCONTF_INCLUDEHIDDEN, and NONFOLDERS alone drops the folders.
    EXPECT_EQ(Names(folder, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (QStringList{"cat", "Zed", "a", "B.txt", "b.txt"}));
    EXPECT_EQ(Names(folder, SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN), (QStringList{".hidden", "a", "B.txt", "b.txt"}));
    const TItemIdList b = Parse(m_root + "/x/sort/b.txt"), B = Parse(m_root + "/x/sort/B.txt");
    // Only identical names are equal; lists below a folder come after it.
    EXPECT_NE(CompareAbsoluteIdLists(b, B), 0);
    EXPECT_EQ(CompareAbsoluteIdLists(b, Parse(m_root + "/x/sort/b.txt")), 0);
    EXPECT_LT(CompareAbsoluteIdLists(Parse(m_root + "/x/sort"), b), 0);
    EXPECT_GT(CompareAbsoluteIdLists(b, Parse(m_root + "/x/sort")), 0);
    EXPECT_LT(CompareAbsoluteIdLists(Parse(m_root + "/home"), Parse(m_root + "/x")), 0); // Home before Computer
}

TEST_F(LinuxNamespaceTest, AttributesOfEntries)
{
    for (const char *f : {"/x/full", "/x/full/sub", "/x/empty", "/x/.dot", "/x/closed", "/x/closed/in"}) MakeFolder(m_root + f);
    MakeFile(m_root + "/x/file.txt");
    ASSERT_EQ(::symlink((m_root + "/x/full").constData(), (m_root + "/x/tofolder").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", (m_root + "/x/dangling").constData()), 0);
    const PShellFolder x = BindFolder(Parse(m_root + "/x"));
    // The items are made by hand, so each kind must match what is on disk: file.txt and the
    // dangling link are files, the rest are folders.
    const auto item = [](const char *name) {
        return TItemIdList::MakeItem(name == QByteArray("file.txt") || name == QByteArray("dangling") ? TItemIdList::kEntryFile
                                                                                                        : TItemIdList::kEntryFolder,
                                     name);
    };
    // C appears only where a subfolder exists: in full, and in tofolder through its target. The
    // link to a folder counts as a folder and the dangling link does not. .dot is the hidden one.
    const struct {
        const char *Name;
        const char *Letters;
    } cases[] = {{"full", "FSRC"},     {"empty", "FSR"},     {".dot", "FSHR"},
                 {"file.txt", "SR"},   {"tofolder", "FSLRC"}, {"dangling", "SLR"}};
    for (const auto &c : cases) EXPECT_EQ(Letters(x, item(c.Name)), c.Letters) << c.Name;
    // A name with nothing on disk fails rather than giving empty attributes.
    EXPECT_EQ(Letters(x, item("gone")), "failed");

    // On a remote volume subfolders are assumed, not looked for.
    MakeFolder(m_root + "/vol/bare");
    const TItemIdList bare = TItemIdList::MakeItem(TItemIdList::kEntryFolder, "bare");
    EXPECT_EQ(Letters(BindFolder(Parse(m_root + "/vol")), bare), "FSR");
    // Reinstalling with the stick as Remote turns on C for the empty folder bare.
    Install(m_places, MountTable::TVolumeType::Remote);
    EXPECT_EQ(Letters(BindFolder(Parse(m_root + "/vol")), bare), "FSRC");

    const PShellFolder closed = BindFolder(Parse(m_root + "/x/closed"));
    // While its folder refuses new files, the item loses R. It has no C because it holds no
    // subfolder.
    ClosedFolder lock(Path("/x/closed"));
    ASSERT_TRUE(lock.RefusesNewFiles());
    EXPECT_EQ(Letters(closed, item("in")), "FS");
}

TEST_F(LinuxNamespaceTest, RenamingNeverReplacesAnItem)
{
    MakeFile(m_root + "/x/one");
    MakeFile(m_root + "/x/two");
    const PShellFolder x = BindFolder(Parse(m_root + "/x"));
    const TItemIdList one = TItemIdList::MakeItem(TItemIdList::kEntryFile, "one");
    TItemIdList renamed;
    // A target name that already exists is refused with the EEXIST result, and the out list stays
    // nil.
    EXPECT_EQ(x->SetNameOf(one, "two", SHGDN_INFOLDER, &renamed), HResultFromErrno(EEXIST));
    EXPECT_TRUE(renamed.IsNil());
    // A slash, dot-dot or an empty name fails as well.
    for (const char *bad : {"a/b", "..", ""}) EXPECT_TRUE(FAILED(x->SetNameOf(one, bad, 0, &renamed))) << bad;
    EXPECT_EQ(x->SetNameOf(one, QString::fromUtf8("thr\xc3\xa9\x65"), 0, &renamed), S_OK);
    // On success the out list is the new single item, of the same file kind, and the file two is
    // left untouched.
    EXPECT_EQ(renamed, TItemIdList::MakeItem(TItemIdList::kEntryFile, "thr\xc3\xa9\x65"));
    EXPECT_EQ(TestEnv::ReadFile(Path("/x/two")), "x");
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(m_root + "/x/thr\xc3\xa9\x65")));
}

TEST_F(LinuxNamespaceTest, ComputerHasDetailColumnsOnFoldersHaveNone)
{
    TItemIdList computer;
    ShellNamespace::Instance().SpecialFolderLocation(CSIDL_DRIVES, computer);
    const PShellFolder folder = BindFolder(computer);
    const PShellDetails details = DetailsObjectFor(folder);
    ASSERT_NE(details, nullptr);
    QStringList headings;
    // The headings come from asking for a nil item's columns until the call fails.
    for (TShellDetails d; SUCCEEDED(details->GetDetailsOf(TItemIdList(), int(headings.size()), d));) headings << d.Text;
    EXPECT_EQ(headings, (QStringList{"Name", "Type", "Total Size", "Free Space"}));
    TShellDetails fs;
    // The folder's own GetDetailsOf answers column 4 of a nil item with "File System".
    EXPECT_EQ(folder->GetDetailsOf(TItemIdList(), 4, fs), S_OK);
    EXPECT_EQ(fs.Text, "File System");
    const TItemIdList stick = TItemIdList::MakeItem(TItemIdList::kVolume, m_root + "/vol");
    TShellDetails type, total;
    EXPECT_EQ(details->GetDetailsOf(stick, 1, type), S_OK);
    // The type is Removable because the fixture installs the stick with the default type.
    EXPECT_EQ(type.Text, "Removable Disk");
    EXPECT_EQ(details->GetDetailsOf(stick, 2, total), S_OK);
    EXPECT_FALSE(total.Text.isEmpty());
    EXPECT_EQ(details->ColumnClick(0), E_NOTIMPL);
    EXPECT_EQ(DetailsObjectFor(BindFolder(Parse(m_root + "/x"))), nullptr);
}

TEST_F(LinuxNamespaceTest, DetailTextsAndIconsOfFiles)
{
    const QString dir = Path("/x");
    TestEnv::WriteFile(dir + "/small.txt", QByteArray(1, 'a'));
    TestEnv::WriteFile(dir + "/exact.txt", QByteArray(2048, 'a'));
    TestEnv::WriteFile(dir + "/more.txt", QByteArray(2049, 'a'));
    TestEnv::WriteFile(dir + "/photo.jpg", QByteArray(10, 'a'));
    TestEnv::WriteFile(dir + "/empty.txt", QByteArray());
    // Sizes round up to whole KB: 1 byte gives 1KB, 2048 gives 2KB, 2049 gives 3KB and an empty
    // file gives 0KB. The folder y has no size.
    const struct {
        const char *Name;
        const char *Size;
    } sizes[] = {{"small.txt", "1KB"}, {"exact.txt", "2KB"}, {"more.txt", "3KB"}, {"empty.txt", "0KB"}, {"y", ""}};
    for (const auto &s : sizes) {
        const TFileDetailTexts t = FileDetailTexts(dir + '/' + s.Name, true);
        EXPECT_EQ(t.Size, s.Size) << s.Name;
        EXPECT_FALSE(t.Date.isEmpty()) << s.Name;
        EXPECT_FALSE(t.Type.isEmpty()) << s.Name;
    }
    EXPECT_NE(FileDetailTexts(dir + "/photo.jpg", true).Type, FileDetailTexts(dir + "/small.txt", true).Type);
    // With false as the second argument, the type reads "System Folder" whatever the file is.
    EXPECT_EQ(FileDetailTexts(dir + "/small.txt", false).Type, "System Folder");
    // The root of a volume has no size or date.
    const TFileDetailTexts root = FileDetailTexts("/", true);
    EXPECT_TRUE(root.Size.isEmpty() && root.Date.isEmpty());

    // Icons: the same kind of file, the same icon; none for what cannot be there.
    const int jpeg = IconIndex(Parse(m_root + "/x/photo.jpg"), SHGFI_SMALLICON);
    EXPECT_GT(jpeg, 0);
    TestEnv::WriteFile(dir + "/other.jpg", QByteArray(10, 'b'));
    EXPECT_EQ(IconIndex(Parse(m_root + "/x/other.jpg"), SHGFI_SMALLICON), jpeg);
    EXPECT_NE(IconIndex(Parse(m_root + "/x/y"), SHGFI_SMALLICON), jpeg);
    EXPECT_GT(IconIndex(TItemIdList::Empty(), 0), 0);
    EXPECT_EQ(IconIndex(TItemIdList::MakeItem(TItemIdList::kEntryFile, "a/b"), 0), 0);
    EXPECT_FALSE(ShellIcons::Icon(jpeg).isNull());
}

TEST_F(LinuxNamespaceTest, ColumnsOrderBySizeTypeAndDate)
{
    MakeFolder(m_root + "/x/cols");
    MakeFolder(m_root + "/x/cols/folder");
    const struct {
        const char *Name;
        int Size;
        qint64 Time;
    } files[] = {{"a.txt", 300, 3000}, {"b.jpg", 100, 1000}, {"c.png", 200, 2000}};
    for (const auto &f : files) {
        const QString path = Path("/x/cols/") + f.Name;
        TestEnv::WriteFile(path, QByteArray(f.Size, 'x'));
        // Access and modification times are both set to the given second, so by date the files
        // order b, c, a.
        const struct timespec times[2] = {{f.Time, 0}, {f.Time, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    const PShellFolder folder = BindFolder(Parse(m_root + "/x/cols"));
    // Sorts the enumerated items with CompareIDs on one column; ShortResult takes the signed order
    // out of the returned code.
    const auto sorted = [&](int column) {
        std::unique_ptr<IEnumIdList> items;
        folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items);
        std::vector<TItemIdList> all;
        for (TItemIdList item; items->Next(item) == S_OK;) all.push_back(item);
        std::sort(all.begin(), all.end(), [&](const TItemIdList &a, const TItemIdList &b) {
            return ShortResult(folder->CompareIDs(column, a, b)) < 0;
        });
        QStringList names;
        for (const TItemIdList &i : all) names << DisplayName(folder, i, 0);
        return names;
    };
    // The folder leads every column. Sizes of 100, 200 and 300 and times of 1000, 2000 and 3000
    // give the same file order b, c, a for columns 1 and 3.
    EXPECT_EQ(sorted(0), (QStringList{"folder", "a.txt", "b.jpg", "c.png"}));
    EXPECT_EQ(sorted(1), (QStringList{"folder", "b.jpg", "c.png", "a.txt"}));
    EXPECT_EQ(sorted(3), (QStringList{"folder", "b.jpg", "c.png", "a.txt"}));
    const QStringList byType = sorted(2);
    EXPECT_EQ(byType[0], "folder");
    QStringList types;
    // Column 2 is checked through the type texts, which must ascend without case.
    for (const QString &n : byType.mid(1)) types << FileDetailTexts(Path("/x/cols/") + n, true).Type;
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end(),
                               [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }))
        << types.join(',').toStdString();
}
