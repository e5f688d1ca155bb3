/*
 * Exercises the file copy helpers and two path queries against real files in fresh temporary
 * folders. CopyFileChecked is at the centre. The tests check that it replaces contents, mode and
 * modification time, and that it raises EOSError or EInOutError on failure while the destination
 * and the folder listing stay as they were. They also check that it writes through symlinks and
 * refuses pipes. CopyFileToFolder, CopyFileConfirmed and CopyFileBetweenDirs are checked for the
 * prompts they queue through TestEnv::Prompts, which the tests prime with Answer before a call and
 * inspect through Requests and Texts afterwards. GetFileSizeByName and IsDriveRoot are checked
 * last against small tables.
 */
#include "Src/Pool/quorixFileUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Lists every entry, hidden ones included, so a leftover temporary file from a copy would appear
// in the comparisons. QDir sorts by name by default, and the expected lists are written in that
// order.
QStringList Entries(const QString &dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

}

// The source is 3 * 1024 * 1024 + 5 'a' bytes plus "end", so its tail runs past a whole-megabyte
// boundary. All of it must arrive, together with mode 0640 and the set modification time.
TEST(CopyFileChecked, ReplacesTheDestinationKeepingModeAndTime)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/src.bin", QByteArray(3 * 1024 * 1024 + 5, 'a') + "end");
    ::chmod(QFile::encodeName(src).constData(), 0640);
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed stamp compared exactly at the end shows that the time is taken from the source, not
    // set to the moment of copying.
    const QDateTime stamp(QDate(2011, 4, 5), QTime(6, 7, 8));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    // The destination already exists with other contents, so this case checks replacement, not
    // creation.
    const QString dst = TestEnv::WriteFile(dir + "/dst.bin", "old contents");

    CopyFileChecked(src, dst);
    EXPECT_EQ(TestEnv::ReadFile(dst), TestEnv::ReadFile(src));
    EXPECT_EQ(QFileInfo(dst).lastModified(), stamp);
    EXPECT_EQ(QFileInfo(dst).permissions(), QFileInfo(src).permissions());
    // Only the two files remain, so nothing temporary is left beside the destination.
    EXPECT_EQ(Entries(dir), QStringList({"dst.bin", "src.bin"}));
}

TEST(CopyFileChecked, FailuresLeaveTheDestinationAsItWas)
{
    // Every failing case must throw EOSError and leave an existing target with its old bytes.
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/src.txt", "new");
    const QString readOnly = TestEnv::WriteFile(dir + "/ro.txt", "keep me");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    const QString existing = TestEnv::WriteFile(dir + "/dst.txt", "keep me too");
    QDir().mkpath(dir + "/folder");

    // The target is mode 0444, so opening it for writing fails before any byte changes.
    EXPECT_THROW(CopyFileChecked(src, readOnly), EOSError);
    EXPECT_EQ(TestEnv::ReadFile(readOnly), "keep me");
    EXPECT_THROW(CopyFileChecked(dir + "/missing.txt", existing), EOSError);
    EXPECT_EQ(TestEnv::ReadFile(existing), "keep me too");
    // A folder as destination and a path below folders that don't exist both fail, and neither may
    // create anything.
    EXPECT_THROW(CopyFileChecked(src, dir + "/folder"), EOSError);
    EXPECT_THROW(CopyFileChecked(src, dir + "/no/such/folder/x.txt"), EOSError);
    // No half-made copy is left behind.
    EXPECT_EQ(Entries(dir), QStringList({"dst.txt", "folder", "ro.txt", "src.txt"}));
}

// A symlink destination is written through: the link stays a link and its target gets the new
// bytes. This must still work when the target's folder refuses new files, so the copy cannot
// depend on making a new file in that folder.
TEST(CopyFileChecked, ALinkedOrClosedDestinationTakesTheCopyWhereItIs)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/src.txt", "new picture");
    const QString closedDir = TestEnv::MakeTempDir();
    const QString real = TestEnv::WriteFile(closedDir + "/real.txt", "old");
    // The link lives in dir, while its target sits in the separate closedDir.
    ASSERT_TRUE(QFile::link(real, dir + "/link.txt"));

    CopyFileChecked(src, dir + "/link.txt");
    EXPECT_TRUE(QFileInfo(dir + "/link.txt").isSymLink());
    EXPECT_EQ(TestEnv::ReadFile(real), "new picture");

    TestEnv::WriteFile(src, "newer picture");
    {
        // closedDir refuses new files for the life of this block, and the assertion checks that it
        // really does before the copy is tried.
        ClosedFolder closed(closedDir);
        ASSERT_TRUE(closed.RefusesNewFiles());
        CopyFileChecked(src, dir + "/link.txt");
        EXPECT_EQ(TestEnv::ReadFile(real), "newer picture");
        // A brand new file in the closed folder must fail and leave nothing there.
        EXPECT_THROW(CopyFileChecked(src, closedDir + "/other.txt"), EOSError);
    }
    // After the block ends, closedDir holds only the original target, and dir holds just the link
    // and the source.
    EXPECT_EQ(Entries(closedDir), QStringList{"real.txt"});
    EXPECT_EQ(Entries(dir), QStringList({"link.txt", "src.txt"}));
}

TEST(CopyFileChecked, PipesAreRefusedWithoutWaiting)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/src.txt", "bytes");
    const QString pipe = dir + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe as source would never end, a pipe nobody reads would never
    // take the bytes: both fail at once and leave nothing behind.
    EXPECT_THROW(CopyFileChecked(pipe, dir + "/copy.txt"), EOSError);
    // /dev/zero never reaches end of file, so it is refused as a source just like the pipe.
    EXPECT_THROW(CopyFileChecked("/dev/zero", dir + "/copy.txt"), EOSError);
    // A pipe as destination must throw instead of blocking while it waits for a reader.
    EXPECT_THROW(CopyFileChecked(src, pipe), EOSError);
    // Nothing half-made is left behind (the listing leaves the pipe out).
    EXPECT_EQ(Entries(dir), QStringList({"src.txt"}));
}

TEST(CopyFileChecked, FullDiskIsTheFrameworksDiskWriteError)
{
    const QString src = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/src.txt", "some bytes");
    try {
        // /dev/full fails every write for lack of space. That must surface as EInOutError with
        // this exact message and error code 101, not as EOSError.
        CopyFileChecked(src, "/dev/full");
        // Reaching this line means the copy reported success on a device that accepts no bytes.
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.Message(), "The destination location ran out of free space");
        EXPECT_EQ(e.ErrorCode(), 101);
    }
}

TEST(CopyFileToFolder, CopiesUnderItsOwnNameOrReportsAndRaises)
{
    // On success the file is copied into the folder under the source's own name. On failure one
    // error prompt with only an OK button is queued and EOSError is raised.
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/a.jpg", "jpeg");
    QDir().mkpath(dir + "/out");
    // The trailing slash marks out/ as the target folder, so the copy lands at out/a.jpg.
    CopyFileToFolder(src, dir + "/out/");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/out/a.jpg"), "jpeg");
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());

    // The reply is primed before the call, so the error prompt is answered without a user.
    TestEnv::Prompts().Answer(mrOk);
    EXPECT_THROW(CopyFileToFolder(src, dir + "/missing/"), EOSError);
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    // The message puts the source and the folder text as given, trailing slash included, between
    // fixed words and ends it with a period.
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Text, "Unable to copy file: " + src + " to: " + dir + "/missing/.");
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Type, mtError);
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Buttons, Btn(mbOK));
}

TEST(CopyFileConfirmed, AsksBeforeOverwriting)
{
    // The fourth argument turns on the overwrite question for an existing destination. Answering
    // No keeps the old bytes, and Yes copies.
    const QString dir = TestEnv::MakeTempDir();
    const QString src = TestEnv::WriteFile(dir + "/src.txt", "new");
    const QString dst = TestEnv::WriteFile(dir + "/dst.txt", "old");
    const QString question = "The file " + dst + " exist. Overwrite it?";

    TestEnv::Prompts().Answer(mrNo);
    CopyFileConfirmed(src, dst, true, true);
    EXPECT_EQ(TestEnv::ReadFile(dst), "old");
    ASSERT_EQ(TestEnv::Prompts().Texts(), QStringList{question});
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Type, mtConfirmation);
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Buttons, mbYesNo);

    TestEnv::Prompts().Answer(mrYes);
    CopyFileConfirmed(src, dst, true, true);
    EXPECT_EQ(TestEnv::ReadFile(dst), "new");

    // Without the question flag, or without a destination, nothing is asked.
    TestEnv::Prompts().Clear();
    // fresh.txt doesn't exist, so there is nothing to ask even with the question flag set.
    CopyFileConfirmed(src, dir + "/fresh.txt", true, true);
    TestEnv::WriteFile(dst, "old");
    // With the fourth argument false, dst is overwritten without a prompt, so Requests stays empty
    // over both calls.
    CopyFileConfirmed(src, dst, true, false);
    EXPECT_EQ(TestEnv::ReadFile(dst), "new");
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST(CopyFileConfirmed, FullDiskRaisesOrAsksWhetherToContinue)
{
    // The third argument decides what a full disk does. true raises EInOutError at once. false
    // asks Yes/No in an error prompt, where Yes swallows the failure and No raises it.
    const QString src = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/src.txt", "bytes");
    EXPECT_THROW(CopyFileConfirmed(src, "/dev/full", true, false), EInOutError);
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());

    TestEnv::Prompts().Answer(mrYes);
    EXPECT_NO_THROW(CopyFileConfirmed(src, "/dev/full", false, false));
    // The prompt text is the disk-full message followed by " . Continue?".
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"The destination location ran out of free space . Continue?"});
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Type, mtError);
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Buttons, mbYesNo);

    TestEnv::Prompts().Answer(mrNo);
    EXPECT_THROW(CopyFileConfirmed(src, "/dev/full", false, false), EInOutError);

    // Other failures are not questions: they always go on to the caller.
    TestEnv::Prompts().Clear();
    // A missing source gives EOSError, which is raised without a prompt even with the third
    // argument false.
    EXPECT_THROW(CopyFileConfirmed(src + ".missing", src + ".copy", false, false), EOSError);
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST(CopyFileBetweenDirs, RelativeFoldersAreInsideTheProgramFolder)
{
    // The file is seeded in the Elements subfolder of the program folder, which is the source
    // folder named in the third argument.
    TestEnv::WriteFile(Folders::ProgramDir() + "/Elements/Start", "replayer");
    const QString out = TestEnv::MakeTempDir();
    // An absolute destination is used as given, and the doubled trailing slash still puts the copy
    // at out/Start.
    CopyFileBetweenDirs("Start", out + "//", "Elements", false, true);
    EXPECT_EQ(TestEnv::ReadFile(out + "/Start"), "replayer");

    QDir().mkpath(Folders::ProgramDir() + "/Published");
    // A relative destination such as "Published" is resolved under Folders::ProgramDir(), just
    // like the relative source folder.
    CopyFileBetweenDirs("Start", "Published", "Elements", false, true);
    EXPECT_EQ(TestEnv::ReadFile(Folders::ProgramDir() + "/Published/Start"), "replayer");
}

TEST(FileHelpers, SizeByName)
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/b.bmp", "12345");
    TestEnv::WriteFile(dir + "/a.bmp", "123");
    QDir().mkpath(dir + "/sub");
    EXPECT_EQ(GetFileSizeByName(dir + "/b.bmp"), 5);
    // A wildcard gives the size of a matching file: *.bmp and *.* both give 3, the size of a.bmp,
    // not b.bmp's 5. A folder gives 0, and a name or pattern with no match gives -1.
    EXPECT_EQ(GetFileSizeByName(dir + "/*.bmp"), 3);
    EXPECT_EQ(GetFileSizeByName(dir + "/*.*"), 3);
    EXPECT_EQ(GetFileSizeByName(dir + "/sub"), 0);
    EXPECT_EQ(GetFileSizeByName(dir + "/none.bmp"), -1);
    EXPECT_EQ(GetFileSizeByName(dir + "/*.gif"), -1);
}

TEST(FileHelpers, DriveRoot)
{
    const QString dir = TestEnv::MakeTempDir();
    const std::pair<QString, bool> cases[] = {
        {"C:\\a.txt", true},       {"C:\\x\\a.txt", false}, {"c:/a.txt", true},
        {"/a.txt", true},          {dir + "/a.txt", false}, {"/proc/cpuinfo", true},
        {dir + "/no/such/a.txt", false},
    };
    // Each row prints its path on failure, so the failing row is easy to identify.
    for (const auto &[path, root] : cases) EXPECT_EQ(IsDriveRoot(path), root) << path.toStdString();
}
