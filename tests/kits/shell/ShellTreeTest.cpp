// The shell folder tree against a fake namespace (lazy filling, selection,
// debouncing, refresh by difference, keys, menus, renames), its watching on
// the file system, and the view bases' drawing, header and keyboard menus.
#include "kits/shell/USkShConsts.h"
#include "kits/shell/USkShellControls.h"
#include "kits/shell/USkShellUtils.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "tests/support/FakeNamespace.h"
#include "tests/support/HomeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QScopeGuard>
#include <QTest>

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {
// A linked list that records the folders it was told to show.
class FakeList : public QObject, public ISkShellTreeLink {
public:
    QObject *LinkObject() override { return this; }
    void TreeFolderChanged(const TItemIdList &absolute) override
    {
        QString path;
        Ns->PathOf(absolute, path);
        Shown << path;
        Times << Clock.elapsed();
        if (OnShow) OnShow();
    }
    bool HideFoldersWhenLinkedToTree() const override { return false; }
    void FlushPendingChange() override {}
    void SetTreePartner(TSkCustomShellTree *tree) override { Partner = tree; }

    FakeNamespace *Ns = nullptr;
    QStringList Shown;
    QList<qint64> Times;
    QElapsedTimer Clock;
    TSkCustomShellTree *Partner = nullptr;
    std::function<void()> OnShow;
};

// A tree whose menus are answered by the test.
class ScriptedTree : public TSkShellTree {
public:
    using TSkShellTree::TSkShellTree;
    std::function<int(QMenu &)> Choose;
    int Menus = 0;
    QStringList MenuTexts;

protected:
    int TrackPopupMenu(QMenu &menu, QPoint) override
    {
        ++Menus;
        for (QAction *a : menu.actions())
            if (!a->isSeparator()) MenuTexts << a->text();
        return Choose ? Choose(menu) : 0;
    }
};

QStringList Texts(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i) out << node->child(i)->text(0);
    return out;
}

QTreeWidgetItem *Child(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text) return node->child(i);
    return nullptr;
}

// Waits until the tree's subfolder thread has answered for every arrow.
bool ArrowsSettled(TSkCustomShellTree &tree)
{
    return QTest::qWaitFor([&] { return tree.SubfolderQuestions() == 0; }, TestEnv::kHangMs);
}

bool ShowsArrow(QTreeWidgetItem *node) { return node && node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator; }

// Holds the answers of chosen folders (row paths) on the asking thread until
// let go, and counts the questions the user-interface thread asked itself.
// Its state lives as long as the namespace's hook, which outlives the tree;
// it goes in while no question is being answered.
class SubfolderGate {
public:
    explicit SubfolderGate(FakeNamespace &ns) : m_state(std::make_shared<TState>())
    {
        ns.OnSubfolderQuestion = [state = m_state](const QString &path) {
            if (QThread::currentThread() == qApp->thread()) ++state->UiQuestions;
            std::unique_lock<std::mutex> guard(state->Lock);
            if (!state->Held.contains(path)) return;
            ++state->Waiting;
            state->Changed.notify_all();
            // Bounded so that a mistake hangs nothing for good.
            state->Changed.wait_for(guard, std::chrono::milliseconds(TestEnv::kHangMs), [&] { return !state->Held.contains(path); });
            --state->Waiting;
        };
    }
    ~SubfolderGate() { LetGo(); }
    void Hold(const QString &path)
    {
        std::lock_guard<std::mutex> guard(m_state->Lock);
        m_state->Held << path;
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> guard(m_state->Lock);
        m_state->Held.clear();
        m_state->Changed.notify_all();
    }
    // Until an answer is held.
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> guard(m_state->Lock);
        return m_state->Changed.wait_for(guard, std::chrono::milliseconds(TestEnv::kHangMs), [&] { return m_state->Waiting > 0; });
    }
    int UiQuestions() const { return m_state->UiQuestions; }

private:
    struct TState {
        std::atomic<int> UiQuestions{0};
        std::mutex Lock;
        std::condition_variable Changed;
        QStringList Held;
        int Waiting = 0;
    };
    std::shared_ptr<TState> m_state;
};
}

class ShellTreeTest : public ::testing::Test {
protected:
    ShellTreeTest()
        : m_ns({"A/", "A/B/", "A/B/C/", "A/f.jpg", "D/", "E/", "E/only.jpg"}), m_installed(m_ns)
    {
    }
    void SetUp() override
    {
        m_list.Ns = &m_ns;
        m_tree.resize(300, 400);
        m_tree.FillTree();
    }
    void TearDown() override { TestEnv::Prompts().Clear(); }
    QString Current()
    {
        QString path;
        const TItemIdList l = m_tree.CurrentFolder().GetPidl();
        if (l.IsNil()) return QStringLiteral("<desktop>");
        m_ns.PathOf(l, path);
        return path;
    }
    QTreeWidgetItem *Node(const QString &path)
    {
        QTreeWidgetItem *n = m_tree.RootNode();
        for (const QString &part : path.split('/', Qt::SkipEmptyParts)) {
            n->setExpanded(true);
            n = Child(n, part);
        }
        return n;
    }

    FakeNamespace m_ns;
    InstalledNamespace m_installed;
    ScriptedTree m_tree;
    FakeList m_list;
};

TEST_F(ShellTreeTest, NodesFillOnlyWhenOpened)
{
    QTreeWidgetItem *root = m_tree.RootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "Desktop");
    EXPECT_EQ(Texts(root), (QStringList{"A", "D", "E"}));
    EXPECT_EQ(m_ns.Enumerations(""), 1);
    EXPECT_EQ(m_ns.Enumerations("A"), 0);
    QTreeWidgetItem *a = Child(root, "A");
    // Every folder shows an arrow until the subfolder thread has answered.
    EXPECT_TRUE(ShowsArrow(a) && ShowsArrow(Child(root, "D")) && ShowsArrow(Child(root, "E")));
    ASSERT_TRUE(ArrowsSettled(m_tree));
    EXPECT_EQ(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(Child(root, "D")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // A folder with files only has nothing to open.
    EXPECT_EQ(Child(root, "E")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(m_ns.Enumerations("D"), 0) << "an arrow settles without listing the folder into the tree";
    a->setExpanded(true);
    EXPECT_EQ(m_ns.Enumerations("A"), 1);
    EXPECT_EQ(Texts(a), QStringList{"B"});
    EXPECT_EQ(m_ns.Enumerations("A/B"), 0);
    a->setExpanded(false);
    a->setExpanded(true);
    EXPECT_EQ(m_ns.Enumerations("A"), 1);

    // With files included, a folder without subfolders opens too.
    m_tree.SetOptions(m_tree.Options() | Opt(ptstoIncludeNonFolders));
    m_tree.FillTree();
    EXPECT_EQ(m_tree.SubfolderQuestions(), 0) << "with files shown every folder opens: nothing to ask";
    EXPECT_EQ(Child(m_tree.RootNode(), "E")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    Child(m_tree.RootNode(), "E")->setExpanded(true);
    EXPECT_EQ(Texts(Child(m_tree.RootNode(), "E")), QStringList{"only.jpg"});
}

TEST_F(ShellTreeTest, AFolderSlowToAnswerHoldsUpNeitherTheTreeNorTheOthersAnswersStayRight)
{
    // The thread is idle before the gate goes in (it reads the hook).
    ASSERT_TRUE(ArrowsSettled(m_tree));
    SubfolderGate gate(m_ns);
    m_ns.Add("Huge/");
    m_ns.Add("Huge/inner/");
    gate.Hold("Huge");
    m_tree.FillTree();
    ASSERT_TRUE(gate.WaitHeld());
    // The tree goes on while the answer is held: a path is selected through
    // its folders, a folder opens, a refresh runs.
    m_tree.SetSelectedPath("::A/B/C");
    EXPECT_EQ(Current(), "A/B/C");
    Node("A/B")->setExpanded(true);
    EXPECT_EQ(Texts(Node("A/B")), QStringList{"C"});
    m_tree.Refresh();
    EXPECT_EQ(Texts(m_tree.RootNode()), (QStringList{"A", "D", "E", "Huge"}));
    EXPECT_TRUE(ShowsArrow(Node("Huge")));
    gate.LetGo();
    ASSERT_TRUE(ArrowsSettled(m_tree));
    EXPECT_TRUE(ShowsArrow(Node("Huge")));
    EXPECT_FALSE(ShowsArrow(Node("D")));
    EXPECT_FALSE(ShowsArrow(Node("A/B/C")));
    EXPECT_EQ(gate.UiQuestions(), 0) << "the user-interface thread asked for subfolders";
}

TEST_F(ShellTreeTest, AnAnswerForANodeListedOrGoneMeanwhileIsDropped)
{
    // The thread is idle before the gate goes in (it reads the hook).
    ASSERT_TRUE(ArrowsSettled(m_tree));
    SubfolderGate gate(m_ns);
    m_ns.Add("G/");
    m_ns.Add("G/sub/");
    // G's answer ("has subfolders") is found and held; then G loses its
    // subfolder and is opened: listed, nothing in it.
    gate.Hold("G");
    m_tree.FillTree();
    ASSERT_TRUE(gate.WaitHeld());
    m_ns.Remove("G/sub");
    m_tree.Refresh();
    Node("G")->setExpanded(true);
    EXPECT_EQ(Texts(Node("G")), QStringList{});
    EXPECT_FALSE(ShowsArrow(Node("G")));
    gate.LetGo();
    ASSERT_TRUE(ArrowsSettled(m_tree));
    EXPECT_FALSE(ShowsArrow(Node("G"))) << "an old answer brought the arrow back";

    // D is asked again and its answer held; D goes before the answer comes.
    m_ns.Add("D/sub/");
    gate.Hold("D");
    m_tree.Refresh();
    ASSERT_TRUE(gate.WaitHeld());
    m_ns.Remove("D");
    m_tree.Refresh();
    ASSERT_FALSE(Node("D"));
    gate.LetGo();
    ASSERT_TRUE(ArrowsSettled(m_tree));
    EXPECT_EQ(Texts(m_tree.RootNode()), (QStringList{"A", "E", "G"}));
}

TEST_F(ShellTreeTest, PathsSelectTheirNodesAndUnknownOnesTheDesktop)
{
    m_tree.SetSelectedPath("::A/B/C");
    EXPECT_EQ(m_tree.currentItem(), Node("A/B/C"));
    EXPECT_EQ(Current(), "A/B/C");
    EXPECT_EQ(m_ns.Enumerations("A/B/C"), 0) << "the last node is selected, not opened";
    m_tree.GoUp(2);
    EXPECT_EQ(Current(), "A");
    m_tree.SetSelectedPath("/no/such/place");
    EXPECT_EQ(m_tree.currentItem(), m_tree.RootNode());
    EXPECT_EQ(Current(), "<desktop>");
}

TEST_F(ShellTreeTest, APathSetWhileAChangeIsDeliveredOrARefreshRunsIsIgnored)
{
    m_tree.SetShellList(&m_list);
    m_list.OnShow = [&] { m_tree.SetSelectedPath("::D"); };
    m_tree.SetSelectedPath("::A");
    EXPECT_EQ(m_list.Shown, QStringList{"A"});
    EXPECT_EQ(m_tree.currentItem(), Node("A"));
    m_list.OnShow = nullptr;
    m_tree.OnFillStart = [&](TSkCustomShellTree &t) {
        if (t.BusyCount() > 0) t.SetSelectedPath("::E");
    };
    m_tree.OnFillComplete = [&](TSkCustomShellTree &t) { t.SetSelectedPath("::E"); };
    m_tree.OnFillStart = nullptr;
    // Inside the refresh (the busy counter is up while the nodes are compared).
    m_tree.OnInsertItem = [&](TSkCustomShellTree &t, QTreeWidgetItem *) {
        EXPECT_GT(t.BusyCount(), 0);
        t.SetSelectedPath("::E");
    };
    m_tree.OnFillComplete = nullptr;
    m_ns.Add("A/New/");
    m_tree.Refresh();
    EXPECT_EQ(m_tree.currentItem(), Node("A"));
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(m_tree.BusyCount(), 0);
}

TEST_F(ShellTreeTest, QuickKeyboardMovesMakeTheListReadOnlyTheLastFolder)
{
    m_tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree, TestEnv::kHangMs));
    m_tree.setCurrentItem(m_tree.RootNode());
    m_tree.SetShellList(&m_list);
    m_list.Shown.clear();
    m_list.Clock.start();
    // The keys come one after the other without the event loop between
    // them, as quick as a user's can be on any machine: the settle timer
    // restarted by each never fires before the last.
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&m_tree, Qt::Key_Down);
        sinceLast.start();
    }
    EXPECT_TRUE(m_list.Shown.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_list.Shown.isEmpty(); }, TestEnv::kHangMs));
    // A coarse timer may fire up to 5 % early; what matters is that the list
    // waited for the keyboard to rest, not the exact millisecond.
    EXPECT_GE(sinceLast.elapsed(), 450);
    TestEnv::RunPosted();
    EXPECT_EQ(m_list.Shown, QStringList{"E"}) << "Desktop -> A -> D -> E";
    EXPECT_EQ(Current(), "E");
    // A click is delivered at once.
    m_list.Shown.clear();
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, m_tree.visualItemRect(Node("D")).center());
    EXPECT_EQ(m_list.Shown, QStringList{"D"});
}

TEST_F(ShellTreeTest, RefreshKeepsNodesAddsAndRemovesByDifference)
{
    m_tree.SetSelectedPath("::A/B/C");
    QTreeWidgetItem *a = Node("A"), *d = Node("D");
    m_ns.Add("A/B2/");
    m_ns.Remove("A/B");
    m_ns.Remove("D");
    m_ns.Add("F/");
    m_tree.Refresh();
    EXPECT_EQ(Node("A"), a) << "a node that stays is the same node";
    EXPECT_EQ(Texts(m_tree.RootNode()), (QStringList{"A", "E", "F"}));
    EXPECT_EQ(Texts(a), QStringList{"B2"});
    (void)d;
    // The selection was below a folder that went: it moves to its parent.
    EXPECT_EQ(m_tree.currentItem(), a);
    EXPECT_EQ(Current(), "A");
}

TEST_F(ShellTreeTest, ARefreshAskedDuringAMenuOrALabelEditRunsOnceAfterIt)
{
    m_tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree, TestEnv::kHangMs));
    m_tree.SetSelectedPath("::A");
    const int before = m_ns.Enumerations("");
    m_tree.Choose = [&](QMenu &) {
        EXPECT_TRUE(m_tree.Dragging());
        m_tree.Refresh();
        m_tree.Refresh();
        EXPECT_EQ(m_ns.Enumerations(""), before);
        return 0;
    };
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(&m_tree, &menu);
    EXPECT_EQ(m_tree.Menus, 1);
    EXPECT_EQ(m_ns.Enumerations(""), before + 1);

    ASSERT_TRUE(m_tree.StartEdit(Node("A")));
    m_tree.Refresh();
    EXPECT_TRUE(m_tree.RefreshPending());
    EXPECT_EQ(m_ns.Enumerations(""), before + 1);
    auto *editor = m_tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "A");
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree.Editing(); }, TestEnv::kHangMs));
    EXPECT_EQ(m_ns.Enumerations(""), before + 2);
    EXPECT_TRUE(m_ns.Exists("A"));
}

TEST_F(ShellTreeTest, RenameGoesThroughTheNamespaceAndNeverReplaces)
{
    m_tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree, TestEnv::kHangMs));
    m_tree.SetSelectedPath("::A/B");
    QStringList renamed;
    m_tree.OnRenamed = [&](TSkCustomShellTree &, const QString &from, const QString &to) { renamed << from + ">" + to; };
    QTest::keyClick(&m_tree, Qt::Key_F2);
    auto *editor = m_tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText("  Z ");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree.Editing(); }, TestEnv::kHangMs));
    EXPECT_TRUE(m_ns.Exists("A/Z"));
    EXPECT_FALSE(m_ns.Exists("A/B"));
    EXPECT_EQ(m_tree.currentItem()->text(0), "Z");
    EXPECT_EQ(Current(), "A/Z");
    EXPECT_EQ(renamed.size(), 1);

    // A name that is taken: refused with a message, the old name stays.
    TestEnv::Prompts().Answer(mrOk);
    m_tree.SetSelectedPath("::D");
    ASSERT_TRUE(m_tree.StartEdit(Node("D")));
    editor = m_tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText("E");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree.Editing(); }, TestEnv::kHangMs));
    EXPECT_TRUE(m_ns.Exists("D"));
    EXPECT_EQ(Node("D")->text(0), "D");
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].startsWith("Cannot rename \"D\" to \"E\""));
    // The root cannot be renamed.
    EXPECT_FALSE(m_tree.StartEdit(m_tree.RootNode()));
}

TEST_F(ShellTreeTest, KeysRunVerbsButNotOnTheRootAndOtherKeysReachTheTreeOnce)
{
    m_tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree, TestEnv::kHangMs));
    m_tree.setCurrentItem(m_tree.RootNode());
    for (const auto &[key, mods] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Delete, {}}, {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}})
        QTest::keyClick(&m_tree, key, mods);
    EXPECT_TRUE(m_ns.Invoked.isEmpty());
    // The desktop root shows no menu.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(&m_tree, &menu);
    EXPECT_EQ(m_tree.Menus, 0);

    // Down is no verb key: the tree moves one node.
    QTest::keyClick(&m_tree, Qt::Key_Down);
    EXPECT_EQ(m_tree.currentItem(), Node("A"));
    QTest::keyClick(&m_tree, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&m_tree, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(&m_tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_ns.Invoked, (QStringList{"copy A", "delete A", "paste A"}));

    // The node's menu: the item's verbs; 1018 edits the label, others run.
    m_tree.Choose = [](QMenu &) { return 1000 + 2; };
    QApplication::sendEvent(&m_tree, &menu);
    EXPECT_EQ(m_tree.MenuTexts, m_ns.Verbs);
    EXPECT_EQ(m_ns.Invoked.last(), "copy A");
}

TEST(ShellTreeDrag, DataOfANodeNeverTheRoot)
{
    FakeNamespace ns({"A/", "A/B/"});
    InstalledNamespace installed(ns);
    TSkShellTree tree;
    tree.FillTree();
    EXPECT_FALSE(TSkCustomShellTree::MakeDataObject(tree.RootNode()));
    EXPECT_EQ(tree.BeginDrag(tree.RootNode(), Qt::LeftButton), DROPEFFECT_NONE);
    const auto data = TSkCustomShellTree::MakeDataObject(tree.RootNode()->child(0));
    ASSERT_TRUE(data);
    TItemIdList folder;
    std::vector<TItemIdList> items;
    ASSERT_TRUE(FileListFormats::DecodeIdListArray(data->data(FileListFormats::ShellIdListArray()), folder, items));
    EXPECT_TRUE(folder.IsEmpty());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], ns.ListOf("A"));
    EXPECT_EQ(TSkCustomShellTree::DataObjectEffects(data.get()), DROPEFFECT_COPY | DROPEFFECT_MOVE);

    // The formats of such data and their enumerator.
    const TFormatEtcList formats = TSkCustomShellTree::DataObjectFormats();
    EXPECT_EQ(formats.QueryDataObject({FileListFormats::UriList(), DVASPECT_CONTENT, -1, TYMED_ISTREAM}), DV_E_TYMED);
    EXPECT_EQ(formats.QueryDataObject({FileListFormats::UriList(), DVASPECT_CONTENT, -1, TYMED_HGLOBAL}), S_OK);
    EXPECT_EQ(formats.QueryDataObject({FileListFormats::UriList(), 4, -1, TYMED_HGLOBAL}), DV_E_FORMATETC);
    EXPECT_EQ(formats.QueryDataObject({"text/plain", DVASPECT_CONTENT, -1, TYMED_HGLOBAL}), DV_E_FORMATETC);
    std::unique_ptr<TEnumFormatEtc> e;
    ASSERT_EQ(formats.EnumFormatEtc(DATADIR_GET, e), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    EXPECT_EQ(e->Skip(5), S_FALSE);
    std::vector<TFormatEtc> rest;
    int fetched = -1;
    EXPECT_EQ(e->Next(1, rest, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0) << "skipping past the end leaves the enumerator at the end";
}

TEST(ViewBases, TheFrameworkHandlerSilencesTheKitsDrawing)
{
    FakeNamespace ns({"A/"});
    InstalledNamespace installed(ns);
    TSkShellTree tree;
    tree.resize(200, 200);
    tree.FillTree();
    int kit = 0, framework = 0;
    QList<int> stages;
    tree.OnCustomDrawShEx = [&](TSkCustomShellTree &, TSkCustomDraw &cd, QTreeWidgetItem *, TSkShTreeData *) {
        ++kit;
        stages << cd.Stage();
        if (cd.Stage() == TSkCustomDraw::cdsItemPrePaint) cd.SetFontColor(Qt::red);
    };
    QImage shot = tree.grab().toImage();
    EXPECT_GT(kit, 0);
    EXPECT_TRUE(stages.contains(TSkCustomDraw::cdsPrePaint));
    EXPECT_TRUE(stages.contains(TSkCustomDraw::cdsItemPostPaint));
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) == QColor(Qt::red)) ++red;
    EXPECT_GT(red, 0) << "the handler's colour is drawn";
    kit = 0;
    tree.OnCustomDrawItem = [&](QWidget &, const QModelIndex &, bool &) { ++framework; };
    tree.grab();
    EXPECT_EQ(kit, 0);
    EXPECT_GT(framework, 0);
}

TEST(ViewBases, SortMarkPlacements)
{
    const QRect item(0, 0, 100, 20);
    const struct {
        TSkLvHeaderSortDisplayMode Mode;
        QRect Item;
        Qt::Alignment Align;
        bool Sort, HasMark;
        int BoxLeft, TextLeft, TextRight;
    } cases[] = {
        {ptlvLeftAlign, item, Qt::AlignLeft, true, true, 6, 6 + 15 + 5, 93},
        {ptlvLeftAlign, QRect(0, 0, 15, 20), Qt::AlignLeft, true, false, 0, 6, 8},
        {ptlvRightAlign, item, Qt::AlignLeft, true, true, 93 - 14, 6, 93 - 15 - 4},
        {ptlvRightOfText, item, Qt::AlignRight, true, true, 93 - 14, 6, 93 - 15 - 4},
        {ptlvRightOfText, item, Qt::AlignLeft, true, true, 6 + 30 + 5, 6, 93},
        {ptlvRightAlign, item, Qt::AlignLeft, false, false, 0, 6, 93},
        // Narrower than twice the box: no mark.
        {ptlvRightAlign, QRect(0, 0, 30, 20), Qt::AlignLeft, true, false, 0, 6, 23},
        {ptlvNone, item, Qt::AlignLeft, true, false, 0, 6, 93},
    };
    for (const auto &c : cases) {
        const TSortHeaderLayout l = SortHeaderLayout(c.Mode, c.Item, 30, 14, c.Align, c.Sort);
        EXPECT_EQ(l.HasMark, c.HasMark) << c.Mode << " width " << c.Item.width();
        if (l.HasMark) {
            EXPECT_EQ(l.Box.width(), 15) << "the line height made odd";
            EXPECT_EQ(l.Box.left(), c.BoxLeft) << c.Mode;
        }
        EXPECT_EQ(l.Text.left(), c.TextLeft) << c.Mode;
        EXPECT_EQ(l.Text.right(), c.TextRight) << c.Mode;
    }
}

namespace {
class RecordingList : public TSkCustomListView {
public:
    QPoint Pos{-1, -1};
    QMenu *Menu = nullptr;
    int Shown = 0;

protected:
    void ShowItemMenu(const QModelIndex &, QPoint pos, QMenu *menu, bool) override
    {
        ++Shown;
        Pos = pos;
        Menu = menu;
    }
};
}

TEST(ViewBases, ShiftF10InAnEmptyListOpensItsMenuAtTheTopLeft)
{
    RecordingList list;
    QMenu own;
    list.PopupMenu = &own;
    list.SetViewStyle(TSkCustomListView::vsReport);
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, TestEnv::kHangMs));
    QTest::keyClick(list.View(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(list.Shown, 1);
    EXPECT_EQ(list.Pos, QPoint(0, 0));
    EXPECT_EQ(list.Menu, &own);
    // With a selected item, the event offers the item and the menu opens at its icon.
    list.Model()->appendRow(new QStandardItem(QStringLiteral("item")));
    list.View()->setCurrentIndex(list.Model()->index(0, 0));
    QMenu *offered = nullptr;
    list.OnItemContextMenu = [&](TSkCustomListView &, const QModelIndex &, QPoint, QMenu *&menu) { offered = menu; menu = nullptr; };
    QTest::keyClick(list.View(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(offered, &own);
    EXPECT_EQ(list.Menu, nullptr);
    EXPECT_NE(list.Pos, QPoint(0, 0));
}

namespace {
// Folders with siblings, open branches beside the selection and below it.
class ShellTreeSiblingsTest : public ::testing::Test {
protected:
    ShellTreeSiblingsTest()
        : m_ns({"P/", "P/a/", "P/a/x/", "P/b/", "P/b/y/", "P/b/y/deep/", "P/c/", "P/c/z/"}), m_installed(m_ns)
    {
    }
    void SetUp() override
    {
        m_list.Ns = &m_ns;
        m_tree.resize(300, 400);
        m_tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree, TestEnv::kHangMs));
        m_tree.FillTree();
        m_tree.SetShellList(&m_list);
        m_tree.SetSelectedPath("::P/b/y");
        for (const char *open : {"P/a", "P/b/y", "P/c"}) Node(open)->setExpanded(true);
        m_selected = Node("P/b/y");
        m_list.Shown.clear();
    }
    void TearDown() override { TestEnv::Prompts().Clear(); }
    QTreeWidgetItem *Node(const QString &path)
    {
        QTreeWidgetItem *n = m_tree.RootNode();
        for (const QString &part : path.split('/', Qt::SkipEmptyParts)) n = Child(n, part);
        return n;
    }
    void ExpectOpenAndSelected(const QStringList &open)
    {
        for (const QString &path : open) {
            ASSERT_TRUE(Node(path)) << path.toStdString();
            EXPECT_TRUE(Node(path)->isExpanded()) << path.toStdString();
        }
        EXPECT_EQ(m_tree.currentItem(), m_selected);
        EXPECT_TRUE(m_selected->isSelected());
        QString path;
        m_ns.PathOf(m_tree.CurrentFolder().GetPidl(), path);
        EXPECT_EQ(path, "P/b/y");
        // Nothing waits to be delivered either: the list stays where it is.
        m_tree.FlushPendingChange();
        EXPECT_TRUE(m_list.Shown.isEmpty()) << m_list.Shown.join(',').toStdString();
    }
    void Rename(const QString &path, const QString &name)
    {
        ASSERT_TRUE(m_tree.StartEdit(Node(path)));
        auto *editor = m_tree.viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree.Editing(); }, TestEnv::kHangMs));
    }

    FakeNamespace m_ns;
    InstalledNamespace m_installed;
    ScriptedTree m_tree;
    FakeList m_list;
    QTreeWidgetItem *m_selected = nullptr;
};
}

TEST_F(ShellTreeSiblingsTest, ARenameSortsInPlaceKeepingOpenBranchesAndTheSelection)
{
    // "a" goes after its siblings, past the open branch holding the selection.
    Rename("P/a", "zz");
    EXPECT_EQ(Texts(Node("P")), (QStringList{"b", "c", "zz"}));
    ExpectOpenAndSelected({"P", "P/b", "P/b/y", "P/c", "P/zz"});
    EXPECT_EQ(Texts(Node("P/zz")), QStringList{"x"});
    // An open sibling moves ahead of the selection's branch.
    Rename("P/c", "0c");
    EXPECT_EQ(Texts(Node("P")), (QStringList{"0c", "b", "zz"}));
    ExpectOpenAndSelected({"P", "P/0c", "P/b", "P/b/y", "P/zz"});
}

TEST_F(ShellTreeSiblingsTest, ARefreshAfterChangesKeepsOpenBranchesAndTheSelection)
{
    m_ns.Add("P/aa/");
    m_ns.Add("P/b/0y/");
    m_ns.Add("P/0/");
    m_ns.Remove("P/c/z");
    m_tree.Refresh();
    EXPECT_EQ(Texts(Node("P")), (QStringList{"0", "a", "aa", "b", "c"}));
    EXPECT_EQ(Texts(Node("P/b")), (QStringList{"0y", "y"}));
    ExpectOpenAndSelected({"P", "P/a", "P/b", "P/b/y"});
}

TEST_F(ShellTreeSiblingsTest, F2OpensTheNameSelectedSoTypingReplacesIt)
{
    m_tree.setFocus();
    QTest::keyClick(&m_tree, Qt::Key_F2);
    auto *editor = m_tree.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "y");
    EXPECT_EQ(editor->selectedText(), "y");
    // A change of the node while the box is open (its icons made) keeps it so.
    m_selected->setIcon(0, m_tree.style()->standardIcon(QStyle::SP_DirIcon));
    m_selected->setToolTip(0, "changed");
    EXPECT_EQ(editor->selectedText(), "y");
    QTest::keyClick(editor, Qt::Key_Z);
    EXPECT_EQ(editor->text(), "z");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree.Editing(); }, TestEnv::kHangMs));
    EXPECT_TRUE(m_ns.Exists("P/b/z"));
    EXPECT_FALSE(m_ns.Exists("P/b/yz"));
    EXPECT_FALSE(m_selected->flags() & Qt::ItemIsEditable) << "editable only while its box is open";

    // A read-only tree renames nothing, from the key or otherwise.
    m_tree.ReadOnly = true;
    QTest::keyClick(&m_tree, Qt::Key_F2);
    EXPECT_FALSE(m_tree.Editing());
    EXPECT_FALSE(m_tree.viewport()->findChild<QLineEdit *>());
    EXPECT_FALSE(m_tree.StartEdit(Node("P/a")));
}

TEST_F(ShellTreeSiblingsTest, AChangeNoticeAfterAFailedRenameOrDuringAKeyboardMoveIsNotLost)
{
    const auto notice = [&] { Messages::SendMessage(&m_tree, SKM_FOLDERCHANGED, 0, 0); };
    // A rename the namespace refuses changes nothing: the next notice counts.
    TestEnv::Prompts().Answer(mrOk);
    Rename("P/a", "b");
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    m_ns.Add("P/new1/");
    notice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Node("P/new1") != nullptr; }, TestEnv::kHangMs)) << "the notice was swallowed";

    // A notice while a keyboard move waits to be delivered.
    m_tree.setFocus();
    QTest::keyClick(&m_tree, Qt::Key_Down);
    m_ns.Add("P/new2/");
    notice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Node("P/new2") != nullptr; }, TestEnv::kHangMs)) << "the notice was lost";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_list.Shown.isEmpty(); }, TestEnv::kHangMs));
    EXPECT_EQ(m_list.Shown, QStringList{"P/b/y/deep"});
}

// ---- watching the file system ----

namespace {
// A tree that counts the change notices its watcher sends it.
class CountingTree : public TSkShellTree {
public:
    using TSkShellTree::TSkShellTree;
    int Notices = 0;
    bool HandleMessage(TMessage &message) override
    {
        if (message.Msg == SKM_FOLDERCHANGED) ++Notices;
        return TSkShellTree::HandleMessage(message);
    }
};
}

class ShellTreeWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = QDir::cleanPath(TestEnv::MakeTempDir()) + "/home";
        QDir().mkpath(m_home);
        m_ns = std::make_unique<THomeNamespace>(m_home);
    }
    void TearDown() override
    {
        m_tree.reset();
        m_ns.reset();
    }
    // A tree of the home folder, filled, its selection on the folder.
    void Show(const QString &selected)
    {
        m_tree = std::make_unique<CountingTree>();
        m_tree->resize(300, 400);
        TSkShellLocator base;
        base.SetPath(m_home);
        m_tree->SetBaseFolder(base);
        ASSERT_TRUE(m_tree->RootNode());
        m_tree->SetSelectedPath(selected);
        ASSERT_EQ(m_tree->GetSelectedPath(), selected);
    }
    // Once the watches for what the tree shows now are taken.
    bool WatchesChosen()
    {
        return QTest::qWaitFor([&] { return !m_tree->WatchesDue(); }, TestEnv::kHangMs);
    }
    QTreeWidgetItem *Node(const QString &below)
    {
        QTreeWidgetItem *n = m_tree->RootNode();
        for (const QString &part : below.split('/', Qt::SkipEmptyParts)) n = Child(n, part);
        return n;
    }

    QString m_home;
    std::unique_ptr<THomeNamespace> m_ns;
    std::unique_ptr<CountingTree> m_tree;
};

TEST_F(ShellTreeWatchTest, AnotherProgramsNewFoldersShowInTheSelectedFolderAndBesideItAmongManySiblings)
{
    // More empty folders than there are watches, all before the selected one.
    for (int i = 0; i < 70; ++i) QDir().mkpath(m_home + QStringLiteral("/e%1").arg(i, 2, 10, QLatin1Char('0')));
    QDir().mkpath(m_home + "/sel");
    Show(m_home + "/sel");
    ASSERT_TRUE(WatchesChosen());
    // The selected folder and the path to it first, then the folders shown
    // beside it, those without subfolders too, as many as there are watches.
    const QStringList watched = m_tree->WatchedFolders();
    EXPECT_EQ(watched.size(), TSkShellViewHelper::kMaxWatches);
    EXPECT_EQ(watched.mid(0, 3), (QStringList{m_home + "/sel", m_home, m_home + "/e00"}));
    ASSERT_TRUE(ArrowsSettled(*m_tree));
    ASSERT_FALSE(ShowsArrow(Node("e00")));

    // A folder beside the selected one gains its first subfolder: its arrow
    // comes without a refresh asked for.
    int rc = -1;
    RunProgram("mkdir", {m_home + "/e00/first"}, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsArrow(Node("e00")); }, TestEnv::kHangMs)) << "no arrow for the first subfolder";
    // A folder made in the selected folder shows in it; the selection stays.
    rc = -1;
    RunProgram("mkdir", {m_home + "/sel/new"}, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Node("sel/new") != nullptr; }, TestEnv::kHangMs)) << "the new folder never showed";
    EXPECT_EQ(m_tree->GetSelectedPath(), m_home + "/sel");
}

TEST_F(ShellTreeWatchTest, FilesChangingInAnOpenFolderSendNoNotice)
{
    QDir().mkpath(m_home + "/a/sub");
    QDir().mkpath(m_home + "/b/sub");
    Show(m_home + "/a");
    Node("a")->setExpanded(true);
    Node("b")->setExpanded(true);
    ASSERT_TRUE(WatchesChosen());
    ASSERT_TRUE(m_tree->WatchedFolders().contains(m_home + "/a"));
    ASSERT_TRUE(m_tree->WatchedFolders().contains(m_home + "/b"));
    // Files made, replaced by a rename and removed in the open, selected folder.
    TestEnv::WriteFile(m_home + "/a/new.txt", "x");
    TestEnv::WriteFile(m_home + "/a/.part", "y");
    ASSERT_EQ(std::rename(QFile::encodeName(m_home + "/a/.part").constData(), QFile::encodeName(m_home + "/a/new.txt").constData()), 0);
    ASSERT_TRUE(QFile::remove(m_home + "/a/new.txt"));
    // Two folder changes in another watched folder, each waited for: the
    // watcher reads its events in order, so what the files caused came first.
    QDir().mkdir(m_home + "/b/s1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tree->Notices >= 1; }, TestEnv::kHangMs));
    QDir().rmdir(m_home + "/b/s1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_tree->Notices >= 2; }, TestEnv::kHangMs));
    EXPECT_EQ(m_tree->Notices, 2) << "a file change reached the tree";
    // A folder made in the selected folder does reach it.
    QDir().mkdir(m_home + "/a/sub2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Node("a/sub2") != nullptr; }, TestEnv::kHangMs));
}

TEST_F(ShellTreeWatchTest, ArrowsSettleOnTheDiskAndFollowAnotherProgramsChanges)
{
    // Beside the selected folder: folders with and without subfolders, one
    // with many files and no subfolder, a hidden one, a link to a folder, one
    // the user may not read.
    for (const char *dir : {"sel", "full/sub", "empty", ".hidden/sub", "locked/sub", "many"}) QDir().mkpath(m_home + '/' + dir);
    for (int i = 0; i < 300; ++i) TestEnv::WriteFile(m_home + QStringLiteral("/many/f%1.txt").arg(i), "x");
    ASSERT_TRUE(QFile::link(m_home + "/full", m_home + "/link"));
    ASSERT_TRUE(QFile::setPermissions(m_home + "/locked", QFileDevice::Permissions()));
    const auto unlock = qScopeGuard([&] { QFile::setPermissions(m_home + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    // Whether this user reads the folder anyway (as the superuser does).
    const bool lockedReadable = QDir(m_home + "/locked").entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains("sub");
    Show(m_home + "/sel");
    for (const char *name : {"full", "empty", ".hidden", "locked", "many", "link"}) EXPECT_TRUE(ShowsArrow(Node(name))) << name;
    ASSERT_TRUE(ArrowsSettled(*m_tree));
    const auto expect = [&](const QStringList &with, const QStringList &without) {
        for (const QString &name : with) EXPECT_TRUE(ShowsArrow(Node(name))) << name.toStdString();
        for (const QString &name : without) EXPECT_FALSE(ShowsArrow(Node(name))) << name.toStdString();
    };
    expect({"full", ".hidden", "link"}, {"empty", "many", "sel"});
    EXPECT_EQ(ShowsArrow(Node("locked")), lockedReadable);

    // Another program adds and removes subfolders while the tree shows them;
    // a refresh (a notice, F5) settles the arrows again.
    QDir().mkdir(m_home + "/empty/new");
    ASSERT_TRUE(QDir(m_home + "/full/sub").removeRecursively());
    m_tree->Refresh();
    ASSERT_TRUE(ArrowsSettled(*m_tree));
    expect({"empty", ".hidden"}, {"full", "link", "many"});
    // Opening still lists the children.
    Node("empty")->setExpanded(true);
    EXPECT_EQ(Texts(Node("empty")), QStringList{"new"});
    EXPECT_EQ(m_tree->GetSelectedPath(), m_home + "/sel");
}
