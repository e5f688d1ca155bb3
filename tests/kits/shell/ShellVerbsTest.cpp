// The commands of the namespace's items on a real folder tree: offsets,
// help texts, cut/copy/paste through the clipboard and delete to the trash.
#include "kits/shell/USkShellUtils.h"
#include "platform/base/NativeNames.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/HomeNamespace.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {
// Reads a file's bytes and decodes them as UTF-8, so the checks below compare file contents as
// text.
QString Read(const QString &path) { return QString::fromUtf8(TestEnv::ReadFile(path)); }
}

// Each test gets a fresh temp tree: x holds a.jpg and b.jpg, and y holds its own a.jpg. A paste
// into y therefore meets one free name (b.jpg) and one taken name (a.jpg).
class ShellVerbsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // cleanPath keeps the expected paths built from m_dir comparable with the paths the
        // namespace hands back.
        m_dir = QDir::cleanPath(TestEnv::MakeTempDir());
        TestEnv::WriteFile(m_dir + "/home/x/a.jpg", "a");
        TestEnv::WriteFile(m_dir + "/home/x/b.jpg", "b");
        TestEnv::WriteFile(m_dir + "/home/y/a.jpg", "other a");
        // XDG_DATA_HOME is saved here and restored in TearDown. While the test runs it points into
        // the temp tree, so the delete test can read Trash/files and Trash/info under m_dir/data.
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", NativeNames::Encode(m_dir + "/data"));
        m_home = std::make_unique<THomeNamespace>(m_dir + "/home");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldData);
        // The clipboard and the prompt log outlive a single test. Both are emptied so that one
        // test's cut, or its leftover answers and texts, cannot leak into the next test.
        QGuiApplication::clipboard()->clear();
        TestEnv::Prompts().Clear();
    }
    // The commands of one item, by path.
    std::unique_ptr<IContextMenu> Menu(const QString &path)
    {
        // Turns the path into an id list, splits it into parent folder and last item, and asks the
        // parent for the menu of that one item. EXPECT is used rather than ASSERT because gtest's
        // ASSERT only works in functions returning void. On a failure the test is marked failed
        // and the pointer returned may be empty.
        PShellFolder parent;
        TItemIdList parentList, item, list;
        EXPECT_EQ(PathToIdList(path, list), S_OK) << path.toStdString();
        EXPECT_TRUE(SplitIdList(list, parent, parentList, item));
        std::unique_ptr<IContextMenu> menu;
        EXPECT_EQ(parent->GetContextMenu({item}, menu), S_OK);
        return menu;
    }
    // Runs a verb by name on a fresh menu built for the path. Menu must succeed here, because its
    // result is dereferenced.
    HRESULT Invoke(const QString &path, const QString &verb) { return InvokeContextCommand(*Menu(path), verb); }

    QString m_dir;
    QByteArray m_oldData;
    std::unique_ptr<THomeNamespace> m_home;
};

TEST_F(ShellVerbsTest, VerbsSitAtTheirOffsetsWithHelpTexts)
{
    // The action data are the first id plus the verb's offset. With first id 1000, open is 1000,
    // cut is 1015 and delete is 1019. The extra 1018 is offset 18, which only appears with
    // CMF_CANRENAME, as the check at 82 shows.
    const auto menu = Menu(m_dir + "/home/x");
    QMenu shown;
    ASSERT_TRUE(SUCCEEDED(menu->QueryContextMenu(&shown, 1000, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME)));
    QStringList ids;
    for (QAction *a : shown.actions())
        if (!a->isSeparator()) ids << QString::number(a->data().toInt());
    EXPECT_EQ(ids, (QStringList{"1000", "1015", "1016", "1017", "1018", "1019"}));
    const std::pair<QString, int> verbs[] = {{"open", 0}, {"cut", 15}, {"copy", 16}, {"paste", 17}, {"delete", 19}};
    for (const auto &[verb, offset] : verbs) {
        // FindVerbCommand answers with the offset from the first id, not the absolute id. Every
        // verb must also give a non-empty help text.
        EXPECT_EQ(FindVerbCommand(*menu, verb), offset) << verb.toStdString();
        QString help;
        EXPECT_EQ(menu->GetCommandString(offset, GCS_HELPTEXT, help), S_OK);
        EXPECT_FALSE(help.isEmpty());
    }
    // Rename only where the caller can edit names; home is no entry to cut,
    // rename or delete; a file takes no paste.
    QMenu plain;
    menu->QueryContextMenu(&plain, 1000, 0x7FFF, CMF_EXPLORE);
    for (QAction *a : plain.actions()) EXPECT_NE(a->data().toInt(), 1018);
    EXPECT_EQ(FindVerbCommand(*Menu(m_dir + "/home"), "delete"), -1);
    EXPECT_EQ(FindVerbCommand(*Menu(m_dir + "/home"), "cut"), -1);
    EXPECT_EQ(FindVerbCommand(*Menu(m_dir + "/home/x/a.jpg"), "paste"), -1);
    // Running delete on home directly is refused with E_INVALIDARG and the folder stays. So the
    // missing menu entry is also enforced by the command itself.
    EXPECT_EQ(Invoke(m_dir + "/home", "delete"), E_INVALIDARG);
    EXPECT_TRUE(QFileInfo::exists(m_dir + "/home/x"));
}

TEST_F(ShellVerbsTest, DeleteAsksOnceAndMovesToTheTrash)
{
    // When answered No, delete returns S_FALSE and nothing moves. When answered Yes, the folder
    // goes with its contents to Trash/files and gets a .trashinfo record. Two requests over the
    // two calls mean one prompt per call.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_EQ(Invoke(m_dir + "/home/x", "delete"), S_FALSE);
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Are you sure you want to move \"x\" to the trash?"});
    EXPECT_EQ(Read(m_dir + "/home/x/a.jpg"), "a");

    TestEnv::Prompts().Answer(mrYes);
    EXPECT_EQ(Invoke(m_dir + "/home/x", "delete"), S_OK);
    EXPECT_FALSE(QFileInfo::exists(m_dir + "/home/x"));
    EXPECT_EQ(Read(m_dir + "/data/Trash/files/x/a.jpg"), "a");
    EXPECT_TRUE(QFileInfo::exists(m_dir + "/data/Trash/info/x.trashinfo"));
    EXPECT_EQ(TestEnv::Prompts().Requests().size(), 2u);
}

TEST_F(ShellVerbsTest, ADeleteTheTrashRefusesNamesTheItemAndWhy)
{
    // ClosedFolder makes x refuse new files, so moving a.jpg to the trash fails after the Yes. The
    // second queued answer, Ok, closes the report, which names the full path and the refusal text.
    ClosedFolder closed(m_dir + "/home/x");
    ASSERT_TRUE(closed.RefusesNewFiles());
    TestEnv::Prompts().Answer(mrYes);
    TestEnv::Prompts().Answer(mrOk);
    EXPECT_TRUE(FAILED(Invoke(m_dir + "/home/x/a.jpg", "delete")));
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList({"Are you sure you want to move \"a.jpg\" to the trash?",
                           "These items could not be moved to the trash and were left where they are:\n\n" + m_dir +
                               "/home/x/a.jpg: " + closed.Refusal()}));
    EXPECT_EQ(Read(m_dir + "/home/x/a.jpg"), "a");
}

TEST_F(ShellVerbsTest, CutPastesOnceCopyAsksBeforeReplacing)
{
    // Cut places three things on the clipboard: the file list, a move drop effect, and an id-list
    // array whose folder is x.
    ASSERT_EQ(Invoke(m_dir + "/home/x/b.jpg", "cut"), S_OK);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(FileListFormats::ClipboardFiles(*data), QStringList{m_dir + "/home/x/b.jpg"});
    EXPECT_EQ(FileListFormats::ClipboardDropEffect(*data), DROPEFFECT_MOVE);
    TItemIdList folder;
    std::vector<TItemIdList> items;
    EXPECT_TRUE(FileListFormats::DecodeIdListArray(data->data(FileListFormats::ShellIdListArray()), folder, items));
    EXPECT_EQ(IdListToPath(folder), m_dir + "/home/x");

    // A paste after a cut moves the file. Afterwards the clipboard holds no file list, or no data
    // at all, so a cut is pasted only once.
    EXPECT_EQ(Invoke(m_dir + "/home/y", "paste"), S_OK);
    EXPECT_EQ(Read(m_dir + "/home/y/b.jpg"), "b");
    EXPECT_FALSE(QFileInfo::exists(m_dir + "/home/x/b.jpg"));
    const QMimeData *after = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!after || FileListFormats::ClipboardFiles(*after).isEmpty());

    // A copy onto a name that is taken, answered No, leaves both files.
    ASSERT_EQ(Invoke(m_dir + "/home/x/a.jpg", "copy"), S_OK);
    EXPECT_EQ(FileListFormats::ClipboardDropEffect(*QGuiApplication::clipboard()->mimeData()), DROPEFFECT_COPY);
    TestEnv::Prompts().Answer(mrNo);
    // This paste's result is not checked. The No answer leaves both a.jpg files unchanged, and the
    // prompt offers Yes, Yes to all, No and Cancel.
    Invoke(m_dir + "/home/y", "paste");
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"This folder already contains an item named \"a.jpg\".\n\nDo you want to replace it?"});
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Buttons, Btn(mbYes) | Btn(mbYesToAll) | Btn(mbNo) | Btn(mbCancel));
    EXPECT_EQ(Read(m_dir + "/home/y/a.jpg"), "other a");
    EXPECT_EQ(Read(m_dir + "/home/x/a.jpg"), "a");
    // A copy may be pasted again: Yes replaces.
    TestEnv::Prompts().Answer(mrYes);
    EXPECT_EQ(Invoke(m_dir + "/home/y", "paste"), S_OK);
    EXPECT_EQ(Read(m_dir + "/home/y/a.jpg"), "a");
}

TEST_F(ShellVerbsTest, FoldersGiveDropTargetsFilesNone)
{
    // The lambda is called immediately, so home is bound from the id list it builds.
    PShellFolder home = BindFolder([&] {
        TItemIdList l;
        PathToIdList(m_dir + "/home", l);
        return l;
    }());
    ASSERT_TRUE(home);
    TItemIdList x, file;
    // ParseDisplayName resolves names relative to home, including "x/a.jpg" two levels down.
    ASSERT_EQ(home->ParseDisplayName("x", x, nullptr), S_OK);
    ASSERT_EQ(home->ParseDisplayName("x/a.jpg", file, nullptr), S_OK);
    std::unique_ptr<IDropTarget> target;
    EXPECT_EQ(home->GetDropTarget(x, target), S_OK);
    EXPECT_TRUE(target);
    // A file gives no drop target, and the out pointer ends up empty. The empty id list stands for
    // home itself and does give a target.
    EXPECT_TRUE(FAILED(home->GetDropTarget(file, target)));
    EXPECT_FALSE(target);
    EXPECT_EQ(home->GetDropTarget(TItemIdList::Empty(), target), S_OK);
}
