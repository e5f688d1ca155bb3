/*
 * Tests for TChangeHandlerThread, which watches folders for an owner. AddWatch and AddWatches put
 * each folder in the lowest free slot and report that slot. A change that matches a watch's filter
 * reaches the owner's HandleMessage as the message id given to the constructor, with the slot in
 * WParam. Most tests compare ChangeNotification::OpenDescriptors before and after the watcher's
 * scope, so every handle a watch opens must be closed again, including refused ones. The last test
 * runs the pvtool probe in its own process to check the same rules from outside.
 */
#include "kits/shell/ChangeHandlerThread.h"
#include "kits/shell/USkShConsts.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Records the WParam of each SKM_FOLDERCHANGED message, which is the slot that changed, in arrival
// order. It returns false for any other message, so those are not counted.
class TChangeCounter : public QWidget, public IMessageHandler {
public:
    bool HandleMessage(TMessage &m) override
    {
        if (m.Msg != SKM_FOLDERCHANGED) return false;
        Slots.push_back(int(m.WParam));
        return true;
    }
    std::vector<int> Slots;
};

// Delivers until the owner heard of a change (a loaded machine may be slow),
// then a little longer, so a second message would be seen too.
void SettleAfterChange(const TChangeCounter &owner)
{
    // qWaitFor keeps processing events while it polls, so queued messages reach HandleMessage
    // during the wait; it gives up after kHangMs.
    if (!QTest::qWaitFor([&] { return !owner.Slots.empty(); }, TestEnv::kHangMs)) ADD_FAILURE() << "no change was heard of";
    TestEnv::LetPass(200);
}

void Touch(const QString &path)
{
    // O_CREAT makes an empty file if none exists, which is a file-name change in the folder; the
    // descriptor is closed straight away. ASSERT_GE in a void function only returns from Touch, so
    // a failed open shows up later as a missing change.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
}
}

TEST(ChangeHandlerThread, ChangesOfTheFilterReachTheOwnerOncePerChange)
{
    // Counted before the watcher exists, so the check at the end shows the watcher's destructor
    // closed everything it opened.
    const int before = ChangeNotification::OpenDescriptors();
    const QString dir = TestEnv::MakeTempDir();
    QDir(dir).mkdir("files");
    QDir(dir).mkdir("folders");
    TChangeCounter owner;
    {
        TChangeHandlerThread watcher(&owner, SKM_FOLDERCHANGED);
        int files = -1, folders = -1;
        // Slots are given from the lowest free one, so the first watch gets 0 and the second gets
        // 1.
        ASSERT_TRUE(watcher.AddWatch(dir + "/files", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, files));
        ASSERT_TRUE(watcher.AddWatch(dir + "/folders", FILE_NOTIFY_CHANGE_DIR_NAME, folders));
        EXPECT_EQ(files, 0);
        EXPECT_EQ(folders, 1);

        Touch(dir + "/files/new.txt");
        SettleAfterChange(owner);
        EXPECT_EQ(owner.Slots, std::vector<int>{0});

        // A folder watch does not hear of files, only of folders.
        owner.Slots.clear();
        // This folder's filter has only FILE_NOTIFY_CHANGE_DIR_NAME, so a new file must bring no
        // message within 300 ms.
        Touch(dir + "/folders/new.txt");
        TestEnv::LetPass(300);
        EXPECT_TRUE(owner.Slots.empty());
        QDir(dir).mkdir("folders/sub");
        SettleAfterChange(owner);
        EXPECT_EQ(owner.Slots, std::vector<int>{1});

        // A watched folder that goes away ends its watch without a message;
        // its slot is free again.
        owner.Slots.clear();
        // Only the removal of sub is a folder-name change; removing the file is not. The one
        // message for slot 1 shows that.
        QDir(dir).rmdir("folders/sub");
        QFile::remove(dir + "/folders/new.txt");
        SettleAfterChange(owner);
        EXPECT_EQ(owner.Slots, std::vector<int>{1});
        owner.Slots.clear();
        // Removing the watched folder itself ends its watch, and the test expects no message for
        // it.
        ASSERT_TRUE(QDir(dir).rmdir("folders"));
        TestEnv::LetPass(300);
        EXPECT_TRUE(owner.Slots.empty());
        int again = -1;
        // Slot 0 still holds "files", so 1 is the lowest free slot. Getting it back shows the
        // ended watch gave up its slot.
        ASSERT_TRUE(watcher.AddWatch(dir + "/files", FILE_NOTIFY_CHANGE_FILE_NAME, again));
        EXPECT_EQ(again, 1);

        watcher.CloseAllWatches();
        Touch(dir + "/files/later.txt");
        TestEnv::LetPass(300);
        EXPECT_TRUE(owner.Slots.empty());
        // A second CloseAllWatches with no watches open must still return, so closing is
        // acknowledged even when there is nothing to close.
        watcher.CloseAllWatches(); // with nothing to close: still acknowledged
    }
    // The watcher has been destroyed at the closing brace, so every handle it opened must be
    // closed by now.
    EXPECT_EQ(ChangeNotification::OpenDescriptors(), before);
}

// The watcher has no owner here, since only slot handling and refusals are checked.
TEST(ChangeHandlerThread, WatchesThatCannotBeMadeAreRefused)
{
    const int before = ChangeNotification::OpenDescriptors();
    const QString dir = TestEnv::MakeTempDir();
    {
        TChangeHandlerThread watcher(nullptr, SKM_FOLDERCHANGED);
        int slot = 77;
        // An empty path and a missing folder are refused, and slot keeps its earlier value 77,
        // because it is written only on success.
        EXPECT_FALSE(watcher.AddWatch(QString(), FILE_NOTIFY_CHANGE_FILE_NAME, slot));
        EXPECT_FALSE(watcher.AddWatch(dir + "/missing", FILE_NOTIFY_CHANGE_FILE_NAME, slot));
        EXPECT_EQ(slot, 77);
        for (int i = 0; i < TChangeHandlerThread::kSlots; ++i) {
            QDir(dir).mkdir(QString::number(i));
            ASSERT_TRUE(watcher.AddWatch(dir + '/' + QString::number(i), FILE_NOTIFY_CHANGE_FILE_NAME, slot));
            EXPECT_EQ(slot, i);
        }
        QDir(dir).mkdir("64th");
        const int full = ChangeNotification::OpenDescriptors();
        // Every slot is full, so this watch is refused. The descriptor count stays at full, so the
        // handle opened for it has been closed again.
        EXPECT_FALSE(watcher.AddWatch(dir + "/64th", FILE_NOTIFY_CHANGE_FILE_NAME, slot));
        EXPECT_EQ(ChangeNotification::OpenDescriptors(), full); // the refused handle was closed
    }
    EXPECT_EQ(ChangeNotification::OpenDescriptors(), before);
}

// AddWatches returns one entry per path, in path order, with -1 for each refused path. Free slots
// are handed out in that same order.
TEST(ChangeHandlerThread, ManyFoldersInOneCommandTakeTheFreeSlotsInTheirOrder)
{
    const int before = ChangeNotification::OpenDescriptors();
    const QString dir = TestEnv::MakeTempDir();
    TChangeCounter owner;
    {
        TChangeHandlerThread watcher(&owner, SKM_FOLDERCHANGED);
        int first = -1;
        QDir(dir).mkdir("first");
        ASSERT_TRUE(watcher.AddWatch(dir + "/first", FILE_NOTIFY_CHANGE_FILE_NAME, first));
        // A missing folder and an empty path among them; more folders than
        // free slots.
        QStringList paths{dir + "/missing", QString()};
        for (int i = 0; i < TChangeHandlerThread::kSlots; ++i) {
            QDir(dir).mkdir(QString::number(i));
            paths << dir + '/' + QString::number(i);
        }
        const std::vector<int> taken = watcher.AddWatches(paths, FILE_NOTIFY_CHANGE_FILE_NAME);
        ASSERT_EQ(taken.size(), size_t(paths.size()));
        EXPECT_EQ(taken[0], -1);
        EXPECT_EQ(taken[1], -1);
        // Paths 0 and 1 are the missing folder and the empty path. Folder i is at index i + 2 and
        // gets slot i + 1 because "first" holds slot 0. With kSlots folders and only kSlots - 1
        // free slots, the last folder is refused.
        for (int i = 0; i < TChangeHandlerThread::kSlots - 1; ++i) EXPECT_EQ(taken[size_t(i + 2)], i + 1) << i;
        EXPECT_EQ(taken.back(), -1) << "no slot was left";
        // Each watches its own folder.
        Touch(dir + "/5/new.txt");
        SettleAfterChange(owner);
        EXPECT_EQ(owner.Slots, std::vector<int>{6});
    }
    EXPECT_EQ(ChangeNotification::OpenDescriptors(), before);
}

TEST(ChangeHandlerThread, AHandleHandedOverButNotTakenIsClosed)
{
    const int before = ChangeNotification::OpenDescriptors();
    const QString dir = TestEnv::MakeTempDir();
    {
        // With a 50 ms acknowledge timeout, AddWatch gives up and returns false without writing
        // slot.
        TChangeHandlerThread watcher(nullptr, SKM_FOLDERCHANGED, true);
        watcher.SetAcknowledgeTimeout(50);
        int slot = 5;
        EXPECT_FALSE(watcher.AddWatch(dir, FILE_NOTIFY_CHANGE_FILE_NAME, slot));
        EXPECT_EQ(slot, 5); // no acknowledgement: unwritten
        // The handle opened for the refused watch is still counted while the watcher lives; the
        // check after the scope shows the destructor closes it.
        EXPECT_GT(ChangeNotification::OpenDescriptors(), before);
    }
    EXPECT_EQ(ChangeNotification::OpenDescriptors(), before);
}

TEST(ChangeHandlerThread, TheProbeWatchesAndLeaksNothing)
{
    const QString dir = TestEnv::MakeTempDir();
    // The watched root plus 63 subfolders makes 64 paths for the probe.
    QStringList args{"shell-watch", "2500", dir};
    for (int i = 0; i < 63; ++i) {
        QDir(dir).mkdir(QString::number(i));
        args << dir + '/' + QString::number(i);
    }
    QProcess probe;
    probe.start(TestEnv::ToolPath("pvtool"), args);
    // Touch runs only after the probe prints "watching", so the new file can't be made before the
    // watches exist.
    const QByteArray watching = TestEnv::ReadOutputUntil(probe, "watching");
    Touch(dir + "/new.txt");
    ASSERT_TRUE(probe.waitForFinished(TestEnv::kHangMs));
    const QString out = QString::fromUtf8(watching + probe.readAllStandardOutput());
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 64 + 3) << out.toStdString();
    EXPECT_EQ(lines[0], "slot 0 " + dir);
    EXPECT_EQ(lines[63], "refused " + dir + "/62");
    EXPECT_EQ(lines[64], "watching");
    EXPECT_EQ(lines[65], "change 0");
    EXPECT_EQ(lines[66], "leaked 0");
}
