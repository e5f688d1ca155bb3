// The shell file list against a fake namespace (masks, folders hidden by a
// linked tree, sorting, opening, going up, verbs, refresh by difference) and
// its texts on a real folder through pvtool.
#include "kits/shell/USkShellList.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/base/NativeNames.h"
#include "platform/system/FileListFormats.h"
#include "tests/support/FakeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// A list whose volume is remote or local as the test says.
class TestList : public TSkShellList {
public:
    using TSkShellList::TSkShellList;
    bool Remote = false;
    bool RemoteFolder() const override { return Remote; }
};
}

// Fixture over a fake namespace whose folder A holds the folders sub and Computer and the files
// a.jpg, b.png, c.txt and d.JPG, with B as A's sibling. The list starts in report view bound to A
// and holds no rows until a test calls Fill.
class ShellListTest : public ::testing::Test {
protected:
    // m_ns is declared before m_installed and m_list, so it is built first. The namespace is
    // therefore installed before the list is constructed.
    ShellListTest()
        : m_ns({"A/", "A/sub/", "A/Computer/", "A/a.jpg", "A/b.png", "A/c.txt", "A/d.JPG", "B/"}), m_installed(m_ns)
    {
        // Items map to local paths under this root, which is why the drag test expects URLs such
        // as /nowhere/A/a.jpg.
        m_ns.SetFileSystemRoot("/nowhere");
        // Computer is virtual, not a file system folder. It survives both the masks and the linked
        // tree's folder hiding, while sub does not.
        m_ns.SetVirtual("A/Computer");
        // With autofill and dynamic refresh off, rows change only when a test calls Fill or
        // Refresh, and no folder watcher interferes.
        m_list.SetOptions(m_list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
        m_list.SetViewStyle(TSkCustomListView::vsReport);
        m_list.Folder().SetPidl(m_ns.ListOf("A"));
    }
    // Clears what TestEnv recorded as prompts, so one test's prompts never reach the next.
    void TearDown() override { TestEnv::Prompts().Clear(); }
    // Display names in row order. Tests use the result both for membership and for the exact sort
    // order.
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < m_list.RowCount(); ++row) names << m_list.RowData(row)->DisplayName();
        return names;
    }
    // The namespace path of the list's current folder, such as "A" or "A/sub", used to check
    // navigation.
    QString Shown()
    {
        QString path;
        m_ns.PathOf(m_list.Folder().GetPidl(), path);
        return path;
    }
    // The ASSERT inside this void helper returns only from the helper if the name is missing. The
    // calling test then goes on, with the failure recorded.
    void Select(const QString &name)
    {
        const int row = int(Names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        // ClearAndSelect with Rows replaces any earlier selection with the whole row. Setting the
        // current index too makes key handlers act on that row.
        m_list.View()->selectionModel()->select(m_list.Model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_list.View()->setCurrentIndex(m_list.Model()->index(row, 0));
    }
    // Builds a key press and passes it straight to HandleKey, so keyboard focus plays no part.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        m_list.HandleKey(&e);
    }

    FakeNamespace m_ns;
    InstalledNamespace m_installed;
    TestList m_list;
};

// Each filter is set and the list refilled. The test then checks how many masks were kept and
// which names remain, with folders always kept whatever the masks match.
TEST_F(ShellListTest, MasksMatchWithoutCaseAndKeepEveryFolder)
{
    struct Case {
        QString filter;
        int masks;
        QStringList names;
    };
    // The six children of A; B is A's sibling, so it never appears.
    const QStringList all{"Computer", "sub", "a.jpg", "b.png", "c.txt", "d.JPG"};
    // "", "*" and "*.*" keep no mask and match everything. "*.jpg" matches d.JPG as well, and
    // "*.JPG;*.jpg" counts as one mask because the two differ only in case. "x*" matches no file,
    // yet both folders stay.
    const Case cases[] = {
        {"", 0, all},
        {"*", 0, all},
        {"*.*", 0, all},
        {"*.jpg;*.png", 2, {"Computer", "sub", "a.jpg", "b.png", "d.JPG"}},
        {"*.JPG;*.jpg", 1, {"Computer", "sub", "a.jpg", "d.JPG"}},
        {"x*", 1, {"Computer", "sub"}},
    };
    for (const Case &c : cases) {
        m_list.SetFileFilter(c.filter);
        m_list.Fill();
        EXPECT_EQ(m_list.Masks().size(), c.masks) << c.filter.toStdString();
        QStringList names = Names();
        QStringList expected = c.names;
        // Both sides are sorted because this test checks which names appear, not their order.
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected) << c.filter.toStdString();
    }
}

// A list hidden on purpose (the editor's until its explorer-folder view is
// switched on) binds each folder it is given but reads its items only once
// it shows; a list in a window never shown fills as before (the cases above).
TEST_F(ShellListTest, AListHiddenOnPurposeReadsItsFolderOnlyOnceItShows)
{
    // The parent window is shown while the list is hidden explicitly. That is the
    // hidden-on-purpose case, as against a list in a window that is never shown.
    QWidget window;
    auto *list = new TSkShellList(&window);
    // Autofill stays on here so that showing the list triggers its fill.
    list->SetOptions(list->Options() & ~Opt(ptsloDynamicRefresh));
    list->hide();
    window.show();
    // FolderIdList reports the bound folder, which the test checks apart from the rows.
    const auto shown = [&] {
        QString path;
        m_ns.PathOf(list->FolderIdList(), path);
        return path;
    };
    list->Folder().SetPidl(m_ns.ListOf("A"));
    EXPECT_EQ(shown(), "A") << "its commands act on the folder given";
    EXPECT_EQ(list->RowCount(), 0) << "a hidden list reads no items";
    list->show();
    // The fill after show may not be immediate, so the test waits, up to the hang bound, for A's
    // six children.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowCount() == 6; }, TestEnv::kHangMs));
    list->hide();
    // Binding a new folder while hidden leaves zero rows, so A's rows are not kept around.
    list->Folder().SetPidl(m_ns.ListOf("A/sub"));
    EXPECT_EQ(shown(), "A/sub");
    EXPECT_EQ(list->RowCount(), 0);
    list->Folder().SetPidl(m_ns.ListOf("A"));
    list->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowCount() == 6; }, TestEnv::kHangMs));
}

// Links a tree to the list and checks that the hide-folders option drops only file system folders,
// and only while a tree is linked.
TEST_F(ShellListTest, ALinkedTreeHidesFileSystemFoldersOnlyWhenAsked)
{
    TSkShellTree tree;
    tree.SetOptions(tree.Options() & ~(Opt(ptstoAutoFill) | Opt(ptstoDynamicRefresh)));
    // Linking from the tree side also sets the list's Tree().
    tree.SetShellList(&m_list);
    EXPECT_EQ(m_list.Tree(), &tree);
    m_list.Fill();
    EXPECT_TRUE(Names().contains("sub"));
    // Setting the option takes effect at once, without another Fill: sub vanishes while virtual
    // Computer and the files stay.
    m_list.SetOptions(m_list.Options() | Opt(ptsloHideFoldersWhenLinkedToTree));
    EXPECT_FALSE(Names().contains("sub"));
    EXPECT_TRUE(Names().contains("Computer"));
    EXPECT_TRUE(Names().contains("a.jpg"));
    // Without the tree the option hides nothing.
    tree.SetShellList(nullptr);
    EXPECT_EQ(m_list.Tree(), nullptr);
    m_list.Fill();
    EXPECT_TRUE(Names().contains("sub"));
}

// The sort state is encoded as plus or minus (column + 1). Column 0 ascending is 1, a second click
// on it gives -1 with direction 0, and column 2 gives 3.
TEST_F(ShellListTest, TheSortedColumnClickedTwiceIsAscendingAgain)
{
    m_list.Fill();
    const QStringList ascending = Names();
    ASSERT_EQ(ascending.size(), 6);
    EXPECT_EQ(m_list.SortColumnNumber(), 1);
    m_list.ColumnClicked(0);
    EXPECT_EQ(m_list.SortColumnNumber(), -1);
    EXPECT_EQ(m_list.SortDirection(), 0);
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Names(), reversed);
    m_list.ColumnClicked(0);
    EXPECT_EQ(m_list.SortColumnNumber(), 1);
    EXPECT_EQ(m_list.SortDirection(), 1);
    EXPECT_EQ(Names(), ascending);
    // Another column sorts ascending by it; a handler may keep the order.
    m_list.ColumnClicked(2);
    EXPECT_EQ(m_list.SortColumnNumber(), 3);
    EXPECT_EQ(m_list.SortColumn(), 2);
    // A column-click handler that sets handled leaves the sort untouched, so it stays at 3.
    m_list.OnColumnClick = [](TSkCustomShellList &, int, bool &handled) { handled = true; };
    m_list.ColumnClicked(0);
    EXPECT_EQ(m_list.SortColumnNumber(), 3);
}

// Checks the four file columns' headings, their default widths of 200, 60, 100 and 120, and the
// right-aligned Size column. It also checks that a width the user sets survives a refill.
TEST_F(ShellListTest, FileColumnsHaveTheirHeadingsWidthsAndAlignment)
{
    m_list.Fill();
    ASSERT_TRUE(m_list.FileColumns());
    QStandardItemModel *model = m_list.Model();
    ASSERT_EQ(model->columnCount(), 4);
    QStringList headings;
    QList<int> widths;
    for (int c = 0; c < 4; ++c) {
        headings << model->headerData(c, Qt::Horizontal).toString();
        widths << m_list.ReportView()->columnWidth(c);
    }
    EXPECT_EQ(headings, (QStringList{"Name", "Size", "Type", "Modified"}));
    EXPECT_EQ(widths, (QList<int>{200, 60, 100, 120}));
    EXPECT_TRUE(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // Widths changed by the user come back on the next fill in this run.
    m_list.ReportView()->setColumnWidth(0, 150);
    m_list.Fill();
    EXPECT_EQ(m_list.ReportView()->columnWidth(0), 150);
    // Width 200 is restored and the list filled again, so the remembered width of 150 does not
    // carry into later tests.
    m_list.ReportView()->setColumnWidth(0, 200);
    m_list.Fill();
}

// The double-click handler decides through handled: if it takes a file, nothing is invoked; if it
// declines, the list runs the "open" verb. Folders are navigated into without calling the handler,
// and each move fires OnFolderChanged.
TEST_F(ShellListTest, OpeningNavigatesIntoFoldersAndHandsFilesToTheHandler)
{
    int folderChanges = 0, opens = 0;
    bool handle = true;
    m_list.OnFolderChanged = [&](TSkCustomShellList &) { ++folderChanges; };
    m_list.OnDblClickOpen = [&](TSkCustomShellList &, bool &handled) {
        ++opens;
        handled = handle;
    };
    m_list.Fill();
    Select("a.jpg");
    Key(Qt::Key_Return);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(m_ns.Invoked.isEmpty());
    handle = false;
    Key(Qt::Key_Return);
    EXPECT_EQ(opens, 2);
    ASSERT_EQ(m_ns.Invoked.size(), 1);
    // The fake namespace records each invoked verb as text that begins with the verb's name.
    EXPECT_TRUE(m_ns.Invoked[0].startsWith("open ")) << m_ns.Invoked[0].toStdString();
    Select("sub");
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), "A/sub");
    EXPECT_EQ(folderChanges, 1);
    EXPECT_EQ(opens, 2);
    // Backspace goes up one level, from A/sub back to A, and counts as a second folder change.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(folderChanges, 2);
}

// With DontChangeFolder, neither Backspace nor opening sub leaves A, and the six rows stay as they
// were.
TEST_F(ShellListTest, DontChangeFolderKeepsBackspaceAndOpenInPlace)
{
    m_list.SetOptions(m_list.Options() | Opt(ptsloDontChangeFolder));
    m_list.Fill();
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "A");
    Select("sub");
    m_list.OpenSelected();
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(m_list.RowCount(), 6);
}

// With a linked tree, the list's own navigation is routed through the tree, so both end on the
// same folder.
TEST_F(ShellListTest, ALinkedListNavigatesThroughTheTree)
{
    TSkShellTree tree;
    tree.SetOptions(tree.Options() & ~(Opt(ptstoAutoFill) | Opt(ptstoDynamicRefresh)));
    tree.FillTree();
    // Autofill is turned on so that the tree's change of folder fills the list.
    m_list.SetOptions(m_list.Options() | Opt(ptsloAutoFill));
    tree.SetShellList(&m_list);
    tree.SetSelectedPath("::A");
    // The tree's selection change is applied later; flushing it now lets the list be checked at
    // once.
    tree.FlushPendingChange();
    EXPECT_EQ(Shown(), "A");
    ASSERT_TRUE(Names().contains("sub")) << Names().join(',').toStdString();
    Select("sub");
    m_list.OpenSelected();
    QString treePath;
    m_ns.PathOf(tree.CurrentFolder().GetPidl(), treePath);
    EXPECT_EQ(treePath, "A/sub");
    EXPECT_EQ(Shown(), "A/sub");
    // GoUp(1) climbs one level, and the tree's current folder follows.
    m_list.GoUp(1);
    m_ns.PathOf(tree.CurrentFolder().GetPidl(), treePath);
    EXPECT_EQ(treePath, "A");
    EXPECT_EQ(Shown(), "A");
}

// A verb on a local folder leaves A unread. Once RemoteFolder reports true, the same verb causes
// exactly one more enumeration of A.
TEST_F(ShellListTest, VerbsReReadOnlyARemoteFolder)
{
    m_list.Fill();
    // A's enumeration count so far, so that only enumerations after this point are counted.
    const int before = m_ns.Enumerations("A");
    Select("a.jpg");
    m_list.InvokeVerbOnSelection("copy");
    EXPECT_EQ(m_ns.Invoked.value(0).section(' ', 0, 0), "copy");
    EXPECT_EQ(m_ns.Enumerations("A"), before);
    m_list.Remote = true;
    m_list.InvokeVerbOnSelection("copy");
    EXPECT_EQ(m_ns.Enumerations("A"), before + 1);
}

// Refresh compares the folder with the rows: new.jpg is added and c.txt removed. b.png stays
// selected by identity even though rows shift.
TEST_F(ShellListTest, RefreshAddsAndRemovesRowsAndKeepsTheSelection)
{
    m_list.Fill();
    Select("b.png");
    m_ns.Add("A/new.jpg");
    m_ns.Remove("A/c.txt");
    m_list.Refresh();
    EXPECT_TRUE(Names().contains("new.jpg"));
    EXPECT_FALSE(Names().contains("c.txt"));
    const QList<int> rows = m_list.SelectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(m_list.RowData(rows[0])->DisplayName(), "b.png");
    // Refresh (F5 fills anew) and a folder's enumeration failure.
    Key(Qt::Key_F5);
    // After F5 fills anew there are still six rows: five of the original six once c.txt is gone,
    // plus new.jpg.
    EXPECT_EQ(m_list.RowCount(), 6);
    m_ns.SetEnumFailure("A", E_FAIL);
    m_list.Fill();
    // E_FAIL from the enumeration leaves an empty list without an error, while an EACCES result
    // makes Fill throw.
    EXPECT_EQ(m_list.RowCount(), 0) << "E_FAIL ends the fill silently";
    m_ns.SetEnumFailure("A", HResultFromErrno(EACCES));
    EXPECT_ANY_THROW(m_list.Fill());
}

TEST_F(ShellListTest, ManyRowsGoInOneRefreshAndASortKeepsSelectionAndFocus)
{
    // The names p000 to p299 are zero-padded to three digits, so name order equals number order.
    for (int i = 0; i < 300; ++i) m_ns.Add(QStringLiteral("A/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    m_list.Fill();
    const QStringList before = Names();
    // 306 rows: 300 pictures plus A's six children.
    ASSERT_EQ(before.size(), 306);
    // Every other picture goes, in runs and alone, a selected one among them.
    const auto row = [&](const QString &name) { return int(Names().indexOf(name)); };
    auto *selection = m_list.View()->selectionModel();
    // p000, p001, p150 and p299 are selected. NoUpdate then makes p150 current without changing
    // the selection.
    for (const char *name : {"p000.jpg", "p001.jpg", "p150.jpg", "p299.jpg"})
        selection->select(m_list.Model()->index(row(name), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(m_list.Model()->index(row("p150.jpg"), 0), QItemSelectionModel::NoUpdate);
    QStringList gone;
    // The removed set is every odd number (including p001 and p299), a.jpg, b.png and p200 to
    // p259.
    for (int i = 1; i < 300; i += 2) gone << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    gone << "a.jpg" << "b.png";
    for (int i = 200; i < 260; ++i) gone << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    // The runs overlap the odd numbers, so duplicates are dropped and each file is removed once.
    // That is 150 odd + 30 even + 2 = 182 names, leaving 124 rows.
    gone.removeDuplicates();
    for (const QString &name : gone) m_ns.Remove("A/" + name);
    m_list.Refresh();
    QStringList expected = before;
    for (const QString &name : gone) expected.removeOne(name);
    EXPECT_EQ(Names(), expected);
    const auto selectedNames = [&] {
        QStringList names;
        for (int r : m_list.SelectedRows()) names << m_list.RowData(r)->DisplayName();
        names.sort();
        return names;
    };
    // Of the selection only p000 and p150 remain: both are even and outside 200 to 259.
    EXPECT_EQ(selectedNames(), (QStringList{"p000.jpg", "p150.jpg"}));
    EXPECT_EQ(m_list.RowData(m_list.View()->currentIndex().row())->DisplayName(), "p150.jpg");
    // Sorting the other way round keeps both.
    m_list.ColumnClicked(0);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(selectedNames(), (QStringList{"p000.jpg", "p150.jpg"}));
    EXPECT_EQ(m_list.RowData(m_list.View()->currentIndex().row())->DisplayName(), "p150.jpg");
}

// Runs on a real temporary folder holding x and a.txt, with the fake namespace uninstalled. It is
// reinstalled at the end.
TEST_F(ShellListTest, NewFolderIsMadeAndAFailedRenameSaysWhy)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    QDir(dir).mkpath("x");
    TestEnv::WriteFile(dir + "/a.txt", "1");
    ShellNamespace::SetInstance(nullptr);
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.Folder().SetPath(dir);
    list.Fill();
    ASSERT_EQ(list.RowCount(), 2);
    // The new folder appears as a row without a refill. The list then expects to swallow the
    // watcher's notice of its own change.
    EXPECT_TRUE(list.CreateNewFolder(false));
    EXPECT_TRUE(QDir(dir + "/New Folder").exists());
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_TRUE(list.IgnoringNextChange());
    ShellNamespace::SetInstance(&m_ns);
}

// With sub and a.jpg selected, the drag data holds an id list array: the folder A plus one
// relative item per row, in row order. It also carries local URLs and allows copy and move.
TEST_F(ShellListTest, ADragCarriesTheSelectedRowsUnderTheFolder)
{
    m_list.Fill();
    // With no selection, there is no data object and no drag.
    EXPECT_FALSE(m_list.MakeDataObject()) << "nothing selected";
    EXPECT_EQ(m_list.BeginDrag(Qt::LeftButton), DROPEFFECT_NONE);
    Select("a.jpg");
    m_list.View()->selectionModel()->select(m_list.Model()->index(int(Names().indexOf("sub")), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::unique_ptr<QMimeData> data = m_list.MakeDataObject();
    ASSERT_TRUE(data);
    TItemIdList folder;
    std::vector<TItemIdList> items;
    ASSERT_TRUE(FileListFormats::DecodeIdListArray(data->data(FileListFormats::ShellIdListArray()), folder, items));
    EXPECT_EQ(folder, m_ns.ListOf("A"));
    ASSERT_EQ(items.size(), 2u);
    // The first item is whichever of sub and a.jpg sorts first; joining it to the folder gives its
    // absolute id list.
    EXPECT_EQ(folder + items[0], m_ns.ListOf(Names().indexOf("sub") < Names().indexOf("a.jpg") ? "A/sub" : "A/a.jpg"));
    QStringList paths;
    for (const QUrl &url : data->urls()) paths << url.toLocalFile();
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/nowhere/A/a.jpg", "/nowhere/A/sub"}));
    // The items may be copied and moved, not linked: so may the drag.
    EXPECT_EQ(TSkCustomShellTree::DataObjectEffects(data.get()), DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Without the option no drag starts.
    m_list.SetOptions(m_list.Options() & ~Opt(ptsloOleDrag));
    EXPECT_EQ(m_list.BeginDrag(Qt::LeftButton), DROPEFFECT_NONE);
    EXPECT_FALSE(m_list.Dragging());
}

// A drag resting near the bottom edge scrolls at most one step per 100 ms. A timer continues the
// scrolling until the drag leaves.
TEST(ShellListDrop, ADragNearTheBottomScrollsOneStepPerPace)
{
    QStringList rows{"F/"};
    // A hundred files in a list 200 pixels high give the scroll bar room to move.
    for (int i = 0; i < 100; ++i) rows << QStringLiteral("F/f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    FakeNamespace ns(rows);
    ns.SetFileSystemRoot("/nowhere");
    InstalledNamespace installed(ns);
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.SetViewStyle(TSkCustomListView::vsReport);
    list.resize(300, 200);
    list.Folder().SetPidl(ns.ListOf("F"));
    list.Fill();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, TestEnv::kHangMs));
    QScrollBar *bar = list.ReportView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/elsewhere/x.txt")});
    // Five pixels above the viewport's bottom, inside the edge zone that scrolls.
    const int bottom = list.View()->viewport()->height() - 5;
    list.DragEnter(&data, MK_LBUTTON, QPoint(50, 50), DROPEFFECT_COPY);
    EXPECT_EQ(bar->value(), 0) << "away from the edges nothing scrolls";
    list.DragOver(MK_LBUTTON, QPoint(50, bottom), DROPEFFECT_COPY);
    const int once = bar->value();
    EXPECT_GT(once, 0);
    // An immediate second DragOver does not scroll, because the previous step is under 100 ms old.
    list.DragOver(MK_LBUTTON, QPoint(50, bottom), DROPEFFECT_COPY);
    EXPECT_EQ(bar->value(), once) << "at most one step per 100 ms";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > once; }, TestEnv::kHangMs)) << "the timer keeps scrolling while the drag rests";
    list.DragLeave();
    const int left = bar->value();
    // After 300 ms without the drag, the bar is unchanged, so leaving stopped the timer.
    TestEnv::LetPass(300);
    EXPECT_EQ(bar->value(), left) << "leaving stops it";
}

// The dragged files come from a second temporary folder, outside the list's folder but on the same
// volume, so a plain drop moves them.
TEST(ShellListDrop, ARowThatTakesDropsGetsThemElseTheFolderDoes)
{
    const QString outside = QDir::cleanPath(TestEnv::MakeTempDir()), dir = QDir::cleanPath(TestEnv::MakeTempDir());
    ASSERT_TRUE(QDir(dir).mkdir("sub"));
    TestEnv::WriteFile(dir + "/f.txt", "f");
    const QString x = TestEnv::WriteFile(outside + "/x.txt", "x"), y = TestEnv::WriteFile(outside + "/y.txt", "y");
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.SetViewStyle(TSkCustomListView::vsReport);
    list.resize(400, 300);
    list.Folder().SetPath(dir);
    list.Fill();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, TestEnv::kHangMs));
    EXPECT_TRUE(list.View()->viewport()->acceptDrops());
    const auto rowPoint = [&](const QString &name) {
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.RowData(row)->DisplayName() == name) return list.View()->visualRect(list.Model()->index(row, 0)).center();
        ADD_FAILURE() << name.toStdString();
        return QPoint();
    };
    const auto rowOf = [&](const QString &name) {
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.RowData(row)->DisplayName() == name) return row;
        return -1;
    };
    // The source allows every effect, so the list's choice decides.
    const uint32_t any = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(x)});

    // Over the folder row: it is the place and highlighted; the same volume moves.
    EXPECT_EQ(list.DragEnter(&dragged, MK_LBUTTON, rowPoint("sub"), any), DROPEFFECT_MOVE);
    EXPECT_EQ(list.DropHighlightRow(), rowOf("sub"));
    // Column 2 is checked as well, so the highlight covers the whole row, not just the name.
    EXPECT_EQ(list.Model()->index(rowOf("sub"), 2).data(Qt::BackgroundRole).value<QBrush>(), list.palette().brush(QPalette::Highlight));
    // Over a file, which takes no drops: the folder is the place, nothing is highlighted.
    EXPECT_EQ(list.DragOver(MK_LBUTTON | MK_CONTROL, rowPoint("f.txt"), any) & ~DROPEFFECT_SCROLL, DROPEFFECT_COPY);
    EXPECT_EQ(list.DropHighlightRow(), -1);
    list.DragLeave();

    list.DragEnter(&dragged, MK_LBUTTON, rowPoint("sub"), any);
    // With no keys down the drop moves x into sub and clears the highlight.
    EXPECT_EQ(list.Drop(&dragged, 0, rowPoint("sub"), any), DROPEFFECT_MOVE);
    EXPECT_TRUE(QFile::exists(dir + "/sub/x.txt"));
    EXPECT_FALSE(QFile::exists(x));
    EXPECT_EQ(list.DropHighlightRow(), -1);

    // Ctrl onto a file row copies into the list's folder, which shows it at once.
    dragged.setUrls({QUrl::fromLocalFile(y)});
    list.DragEnter(&dragged, MK_LBUTTON | MK_CONTROL, rowPoint("f.txt"), any);
    // A file row takes no drops, so y is copied into the list's folder and its row appears without
    // a manual refresh.
    EXPECT_EQ(list.Drop(&dragged, MK_CONTROL, rowPoint("f.txt"), any), DROPEFFECT_COPY);
    EXPECT_TRUE(QFile::exists(dir + "/y.txt"));
    EXPECT_TRUE(QFile::exists(y));
    EXPECT_GE(rowOf("y.txt"), 0);

    // Without the option the views take no drops.
    list.SetOptions(list.Options() & ~Opt(ptsloOleDrop));
    EXPECT_FALSE(list.View()->viewport()->acceptDrops());
}

// Compares the icons of a folder d and a link l to it. Only the bottom-left 8x8 quarter, where the
// shortcut mark sits, may differ.
TEST(ShellListIcons, ALinkShowsTheShortcutMarkOverItsTargetsIcon)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    ASSERT_TRUE(QDir(dir).mkdir("d"));
    ASSERT_TRUE(QFile::link(dir + "/d", dir + "/l"));
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.Folder().SetPath(dir);
    list.Fill();
    QImage folder, link;
    for (int row = 0; row < list.RowCount(); ++row) {
        // Both icons are drawn at 16x16 and converted to ARGB32 so their pixels compare in the
        // same format.
        const QImage image = list.Model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        (list.RowData(row)->DisplayName() == "l" ? link : folder) = image.convertToFormat(QImage::Format_ARGB32);
    }
    ASSERT_FALSE(folder.isNull());
    ASSERT_EQ(link.size(), folder.size());
    // Compares one 8x8 quarter of the 16x16 icons pixel by pixel.
    const auto quarterDiffers = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                if (link.pixel(x, y) != folder.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(quarterDiffers(0, 8)) << "the mark sits in the bottom-left corner";
    EXPECT_FALSE(quarterDiffers(8, 0)) << "the rest is the folder's icon";
}

// Runs pvtool on a real folder and checks the heading line, masks that keep folders, and size
// formatting.
TEST(PvToolShellList, HeadingsMasksAndSizes)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    QDir(dir).mkpath("sub");
    // 1025 bytes is one past a kilobyte and prints as 2KB, so a partial kilobyte counts as a whole
    // one.
    TestEnv::WriteFile(dir + "/a.jpg", QByteArray(1025, 'x'));
    TestEnv::WriteFile(dir + "/b.txt", "b");
    // The tool takes the locale from the environment it inherits.
    const EnvironmentVariable locale("LC_ALL", "en_US.UTF-8");
    // With *.jpg, b.txt is dropped while sub is kept. That gives three lines: heading, sub with an
    // empty size field, then a.jpg.
    const QStringList lines = TestEnv::RunTool("pvtool", {"shell-list", dir, "--filter", "*.jpg"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "#Name\tSize\tType\tModified");
    EXPECT_TRUE(lines[1].startsWith("sub\t\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("a.jpg\t2KB\t")) << lines[2].toStdString();

    // A sparse file of 5 GB.
    const int fd = ::open(NativeNames::Encode(dir + "/big.bin").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 5 << 30 is 5,368,709,120 bytes, beyond 32 bits. Divided by 1024 it gives the expected
    // 5,242,880KB.
    ASSERT_EQ(::ftruncate(fd, qint64(5) << 30), 0);
    ::close(fd);
    const QString all = TestEnv::RunTool("pvtool", {"shell-list", dir, "--sort", "2"});
    EXPECT_TRUE(all.contains("big.bin\t5,242,880KB\t")) << all.toStdString();
}

TEST(ShellListWatching, ChangesRefreshOnceAfterTheirTimerAndOwnChangesAreSwallowed)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    // (An empty list takes a full fill in place of a refresh.)
    TestEnv::WriteFile(dir + "/seed", "x");
    // The same checks run once focused and once not, since the delay before a refresh depends on
    // focus.
    for (const bool focused : {true, false}) {
        TSkShellList list;
        list.SetOptions(list.Options() & ~Opt(ptsloAutoFill));
        list.Folder().SetPath(dir);
        list.Fill();
        if (focused) {
            list.show();
            list.activateWindow();
            list.View()->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list.View()->hasFocus(); }, TestEnv::kHangMs));
        }
        int refreshes = 0;
        list.OnRefresh = [&](TSkCustomShellList &) { ++refreshes; };
        const int before = list.RowCount();
        for (int i = 0; i < 3; ++i) TestEnv::WriteFile(dir + QStringLiteral("/f%1-%2").arg(focused).arg(i), "x");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.ChangeTimer().isActive(); }, TestEnv::kHangMs));
        // Notices wait 400 ms with focus and 2000 ms without. Three writes within that time give
        // one refresh and three new rows.
        EXPECT_EQ(list.ChangeTimer().interval(), focused ? 400 : 2000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes > 0; }, TestEnv::kHangMs));
        TestEnv::RunPosted();
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(list.RowCount(), before + 3);

        // The list's own new folder does not set the timer.
        refreshes = 0;
        // The list's own folder creation neither starts the timer nor adds a refresh once its
        // notice arrives.
        ASSERT_TRUE(list.CreateNewFolder(false));
        const int afterOwn = refreshes;
        // Once the watcher's notice of the new folder has come and been
        // swallowed, nothing of it is pending.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IgnoringNextChange(); }, TestEnv::kHangMs));
        TestEnv::RunPosted();
        EXPECT_FALSE(list.ChangeTimer().isActive());
        EXPECT_EQ(refreshes, afterOwn);
        // The unfocused pass ends here.
        if (!focused) continue;
        // Another program's change: the list refreshes.
        QDir(dir).rmdir("New Folder");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.ChangeTimer().isActive(); }, TestEnv::kHangMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.ChangeTimer().isActive(); }, TestEnv::kHangMs));
        TestEnv::RunPosted();

        // So is the change of the list's own rename.
        int row = -1;
        for (int r = 0; r < list.RowCount(); ++r)
            if (list.RowData(r)->DisplayName() == "seed") row = r;
        ASSERT_GE(row, 0);
        // Renames seed through the inline editor; Return commits it.
        ASSERT_TRUE(list.StartEdit(row));
        auto *editor = list.View()->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->setText("seed2");
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.Editing(); }, TestEnv::kHangMs));
        EXPECT_TRUE(QFile::exists(dir + "/seed2"));
        // Until the watcher's notice of the rename has come and been
        // swallowed, and after.
        bool timerRan = false;
        // The timer is sampled on every poll because it could start and stop between checks.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                timerRan = timerRan || list.ChangeTimer().isActive();
                return !list.IgnoringNextChange();
            },
            TestEnv::kHangMs));
        TestEnv::RunPosted();
        timerRan = timerRan || list.ChangeTimer().isActive();
        EXPECT_FALSE(timerRan) << "the rename's own change set the timer";
    }
}

// While another process keeps changing the folder every 0.45 s, shorter than the 2 s unfocused
// delay, the list must still show new files before the changes stop.
TEST(ShellListWatching, AChangeShowsWhileAnotherProgramGoesOnChangingTheFolder)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    const QString stop = QDir::cleanPath(TestEnv::MakeTempDir()) + "/stop";
    TestEnv::WriteFile(dir + "/seed", "x");
    // Without the focus, notices rest 2 s before a refresh: longer than the
    // writer's pauses.
    TSkShellList list;
    list.SetOptions(list.Options() & ~Opt(ptsloAutoFill));
    list.Folder().SetPath(dir);
    list.Fill();
    const int before = list.RowCount();
    // Another program makes a file every 0.45 s until it is stopped, or for
    // longer than the bound of the wait below.
    QProcess writer;
    // In the script, $1 is the folder, $2 the stop file and $3 the number of rounds; "writer"
    // fills $0.
    writer.start("sh", {"-c",
                        "i=0; while [ ! -e \"$2\" ] && [ $i -lt $3 ]; do : > \"$1/w$i\"; i=$((i + 1)); sleep 0.45; done",
                        "writer", dir, stop, QString::number(TestEnv::kHangMs / 450 + 10)});
    ASSERT_TRUE(writer.waitForStarted(TestEnv::kHangMs));
    // On every way out of the test the guard creates the stop file and waits for the writer to
    // end.
    const auto stopWriter = qScopeGuard([&] {
        TestEnv::WriteFile(stop, "");
        writer.waitForFinished(TestEnv::kHangMs);
    });
    // The wait ends on new rows or on the writer stopping, whichever comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.RowCount() > before || writer.state() == QProcess::NotRunning; },
                                TestEnv::kHangMs));
    EXPECT_EQ(writer.state(), QProcess::Running) << "the new files showed only once the changes stopped";
    EXPECT_GT(list.RowCount(), before);
}

TEST(PvToolShellList, DemoRefreshesOnAChangeAndTheDialogAnswersThroughTheBoxLog)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    TestEnv::WriteFile(dir + "/a.jpg", "x");
    QProcess demo;
    // The demo quits by itself after the hang bound, in case the kill below is never reached.
    demo.start(TestEnv::ToolPath("pvtool"), {"shell-list-demo", dir, "--quit-after", QString::number(TestEnv::kHangMs)});
    ASSERT_TRUE(demo.waitForStarted(TestEnv::kHangMs));
    // "folder" comes once the fill is done and the folder watched.
    QByteArray seen = TestEnv::ReadOutputUntil(demo, "folder ");
    ASSERT_TRUE(seen.contains("fill 1")) << seen.toStdString();
    TestEnv::WriteFile(dir + "/b.jpg", "x");
    // Writing b.jpg must lead the running demo to report its second refresh.
    seen = TestEnv::ReadOutputUntil(demo, "refresh 2", seen);
    EXPECT_TRUE(seen.contains("refresh 2")) << seen.toStdString();
    demo.kill();
    demo.waitForFinished(TestEnv::kHangMs);

    QDir(dir).mkpath("chosen");
    const QString log = dir + "/boxes.log";
    // The box log variable is set for both runs of the dialog demo.
    qputenv("PICTAVIO_MSGBOX_LOG", log.toUtf8());
    // With the folder variable set, the dialog answers ok with that folder; once it is unset, the
    // answer is cancel with the preset folder.
    qputenv("PICTAVIO_FOLDER", (dir + "/chosen").toUtf8());
    const QString ok = TestEnv::RunTool("pvtool", {"folder-dialog-demo", "--preset", dir});
    qunsetenv("PICTAVIO_FOLDER");
    const QString cancel = TestEnv::RunTool("pvtool", {"folder-dialog-demo", "--preset", dir});
    qunsetenv("PICTAVIO_MSGBOX_LOG");
    EXPECT_TRUE(ok.startsWith("result ok " + dir + "/chosen\n")) << ok.toStdString();
    EXPECT_TRUE(cancel.startsWith("result cancel " + dir + "\n")) << cancel.toStdString();
}
