// Every writer of a user's file names it by its bytes and reaches it where
// the system does: the chosen file changes, and no other one.
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/NativeNames.h"
#include "platform/base/OwnNames.h"
#include "platform/base/Paths.h"
#include "platform/base/WriterTemps.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ExtendedAttributes.h"
#include "tests/support/FolderListing.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TempLookAlikes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <sys/file.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {
using FolderListing::Listing;
using FolderListing::Shown;
Listing ListAll(const QByteArray &folder) { return FolderListing::Of(folder); }

void MakeFile(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData() << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

void MakeLink(const QByteArray &target, const QByteArray &link)
{
    ASSERT_EQ(::symlink(target.constData(), link.constData()), 0) << link.constData();
}

// Folders on a RAM disk where the machine lets the test mount one, the kept
// copies of in-place writes too: the writers sync every file they write, which
// on a real disk would make the tables slow. Plain temp folders elsewhere.
class TFastFolders {
public:
    TFastFolders() : m_volume(16 * 1024 * 1024)
    {
        if (m_volume.Mounted()) m_state.emplace("XDG_STATE_HOME", NativeNames::Encode(m_volume.Path() + "/state"));
    }
    QByteArray Make()
    {
        if (!m_volume.Mounted()) return NativeNames::Encode(TestEnv::MakeTempDir());
        const QByteArray folder = NativeNames::Encode(m_volume.Path()) + "/" + QByteArray::number(++m_made);
        EXPECT_EQ(::mkdir(folder.constData(), 0755), 0);
        return folder;
    }

private:
    ScratchVolume m_volume;
    std::optional<EnvironmentVariable> m_state;
    int m_made = 0;
};

// The ways a user's file is written: each writes the bytes to the path.
struct TWriter {
    const char *Name;
    std::function<void(const QString &path, const QByteArray &bytes)> Write;
};

std::vector<TWriter> Writers(const QByteArray &scratch)
{
    const QString source = NativeNames::Decode(scratch + "/source");
    return {
        {"atomic write", [](const QString &path, const QByteArray &bytes) { AtomicFile::Write(path, bytes); }},
        {"in-place write",
         [](const QString &path, const QByteArray &bytes) { AtomicFile::WriteInPlace(path, bytes); }},
        {"copy",
         [source](const QString &path, const QByteArray &bytes) {
             TestEnv::WriteFile(source, bytes);
             FileSystem::CopyFile(source, path);
         }},
    };
}
}

// A relative link target climbs with ".." from the folder the link really
// lies in: through a linked folder that is another place than the folder as
// the path names it. A chain of links, and a link to a name that is no text,
// lead where the system leads.
TEST(WriterSeam, LinksAreFollowedFromTheLinksRealFolder)
{
    TFastFolders folders;
    const QByteArray dir = folders.Make(), scratch = folders.Make();
    for (const char *folder : {"/real", "/real/deep", "/real/deep/album", "/real/deep/shows", "/shows"})
        ASSERT_EQ(::mkdir((dir + folder).constData(), 0755), 0);
    MakeFile(dir + "/real/deep/shows/photo.jpg", "linked photo");
    MakeFile(dir + "/shows/photo.jpg", "unrelated photo");
    MakeFile(dir + "/real/deep/shows/caf\xE9.jpg", "linked latin-1 photo");
    MakeFile(dir + "/shows/caf\xEF\xBF\xBD.jpg", "unrelated replacement-character photo");
    MakeFile(dir + "/real/deep/shows/caf\xEF\xBF\xBD.jpg", "replacement-character photo beside it");
    MakeLink("real/deep/album", dir + "/album");
    MakeLink("../shows/photo.jpg", dir + "/real/deep/album/link.jpg");
    MakeLink("../shows/caf\xE9.jpg", dir + "/real/deep/album/latin.jpg");
    // album/chain.jpg -> ../album/link.jpg (from real/deep) -> ../shows/photo.jpg
    MakeLink("../album/link.jpg", dir + "/real/deep/album/chain.jpg");
    MakeLink("album/chain.jpg", dir + "/far.jpg");

    const struct {
        const char *Path;
        const char *Changes;
    } cases[] = {
        {"/album/link.jpg", "real/deep/shows/photo.jpg"},
        {"/album/../shows/photo.jpg", "real/deep/shows/photo.jpg"},
        {"/album/latin.jpg", "real/deep/shows/caf\xE9.jpg"},
        {"/album/chain.jpg", "real/deep/shows/photo.jpg"},
        {"/far.jpg", "real/deep/shows/photo.jpg"},
    };
    int round = 0;
    for (const TWriter &writer : Writers(scratch)) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(writer.Name) + " through " + c.Path);
            Listing expected = ListAll(dir);
            const QByteArray bytes = "written " + QByteArray::number(++round);
            writer.Write(NativeNames::Decode(dir + c.Path), bytes);
            expected[c.Changes] = bytes;
            const Listing after = ListAll(dir);
            EXPECT_TRUE(after == expected) << "after:\n" << Shown(after) << "expected:\n" << Shown(expected);
        }
    }
    // The same through the resolved name itself.
    char *real = ::realpath(dir.constData(), nullptr);
    ASSERT_NE(real, nullptr);
    const QByteArray realDir(real);
    ::free(real);
    EXPECT_EQ(NativeNames::Encode(AtomicFile::ResolveLinks(NativeNames::Decode(dir + "/album/latin.jpg"))),
              realDir + "/real/deep/shows/caf\xE9.jpg");
}

// One table of names that text would mistake for each other or cut: each
// written through every writer changes that file alone, and a copy kept of
// its earlier bytes names it exactly.
TEST(WriterSeam, EveryNameIsWrittenByItsBytes)
{
    const QList<QByteArray> names = {
        "caf\xE9.jpg",   "caf\xE8.jpg",   "caf\xEF\xBF\xBD.jpg", "a\\b.jpg", "caf%E9.jpg",
        "a+b.jpg",       "line\nfeed.jpg", "carriage\r.jpg",     QByteArray(250, 'l') + "\xE9.jpg",
    };
    ASSERT_EQ(names.last().size(), 255);
    TFastFolders folders;
    const QByteArray dir = folders.Make(), scratch = folders.Make();
    for (const QByteArray &name : names) MakeFile(dir + '/' + name, "old " + name);
    const std::vector<TWriter> writers = Writers(scratch);
    int round = 0;
    for (const bool closed : {false, true}) {
        // A folder that takes no new file has each writer write in place.
        std::optional<ClosedFolder> closing;
        if (closed) {
            closing.emplace(NativeNames::Decode(dir));
            ASSERT_TRUE(closing->RefusesNewFiles());
        }
        for (const TWriter &writer : writers) {
            for (const QByteArray &name : names) {
                SCOPED_TRACE(std::string(writer.Name) + (closed ? " in a closed folder" : "") + " of " +
                             QByteArray(name).replace('\n', "\\n").replace('\r', "\\r").toStdString());
                Listing expected = ListAll(dir);
                const QByteArray bytes = "new " + QByteArray::number(++round);
                writer.Write(NativeNames::Decode(dir + '/' + name), bytes);
                expected[name] = bytes;
                const Listing after = ListAll(dir);
                EXPECT_TRUE(after == expected) << "after:\n" << Shown(after) << "expected:\n" << Shown(expected);
            }
        }
    }
    // A copy whose writer is gone (its lock with it) is found, naming the file.
    for (const QByteArray &name : names) {
        const QString path = NativeNames::Decode(dir + '/' + name);
        QString bytesPath;
        {
            TKeptCopy kept(path, "earlier " + name);
            bytesPath = kept.BytesPath();
        }
        const QList<KeptCopy::TLeftOver> left = KeptCopy::LeftOvers();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(NativeNames::Encode(left[0].Original), dir + '/' + name);
        EXPECT_EQ(TestEnv::ReadFile(left[0].Bytes), "earlier " + name);
        const QByteArray copyFolder = NativeNames::Encode(bytesPath).chopped(int(sizeof("/bytes") - 1));
        ::unlink((copyFolder + "/path").constData());
        ::unlink((copyFolder + "/bytes").constData());
        ASSERT_EQ(::rmdir(copyFolder.constData()), 0);
    }
}

namespace {

// Whether another program could take the file's lock now.
bool LockFree(const QString &file)
{
    const int fd = ::open(NativeNames::Encode(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

// A program that reads a file, changes what it read and writes it back holds
// the file's lock throughout: it waits for another holder, and takes the lock
// of the file the name stands for once that holder has replaced it by a new
// one; its own writes under the lock, in place too, do not wait for it.
TEST(WriterSeam, AReadChangeWriteHoldsTheFileItWritesUntilItIsDone)
{
    TFastFolders folders;
    const QString file = NativeNames::Decode(folders.Make() + "/photo.jpg");
    TestEnv::WriteFile(file, "as another program read it");
    // Another program in the middle of its read-change-write holds the file.
    const int other = ::open(NativeNames::Encode(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    auto mine = std::async(std::launch::async, [&] { return std::make_unique<TFileLock>(file); });
    TestEnv::LetPass(300);
    EXPECT_EQ(mine.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "taken while another held the file";
    // The other program writes its file anew, then lets go.
    AtomicFile::Write(file, "as the other program wrote it");
    ::close(other);
    ASSERT_EQ(mine.wait_for(std::chrono::milliseconds(TestEnv::kHangMs)), std::future_status::ready);
    std::unique_ptr<TFileLock> held = mine.get();
    EXPECT_FALSE(LockFree(file)) << "the new file is not held";
    {
        const TFileLock again(file);
        AtomicFile::WriteInPlace(file, "written in place under the lock");
        AtomicFile::Write(file, "written anew under the lock");
    }
    EXPECT_EQ(TestEnv::ReadFile(file), "written anew under the lock");
    held.reset();
    EXPECT_TRUE(LockFree(file));
    // A name that stands for no file yet has nothing to hold.
    const TFileLock none(NativeNames::Decode(folders.Make() + "/new.jpg"));
}

// Two writers in place at once on one file: the second waits for the first,
// so the file is always one writer's whole bytes, never a mix or one cut
// short by the other's truncation.
TEST(WriterSeam, TwoWritersInPlaceNeverMix)
{
    TFastFolders folders;
    const QString file = NativeNames::Decode(folders.Make() + "/photo.jpg");
    const QByteArray old(32 * 1024, 'o');
    TestEnv::WriteFile(file, old);
    {
        // Another writer in the middle of its write holds the file.
        const int other = ::open(NativeNames::Encode(file).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        auto second = std::async(std::launch::async, [&] { AtomicFile::WriteInPlace(file, "second"); });
        TestEnv::LetPass(300);
        EXPECT_EQ(TestEnv::ReadFile(file), old) << "written while another writer held the file";
        ::close(other);
        ASSERT_EQ(second.wait_for(std::chrono::milliseconds(TestEnv::kHangMs)), std::future_status::ready);
        second.get();
        EXPECT_EQ(TestEnv::ReadFile(file), "second");
    }
    const QByteArray longer(48 * 1024, 'a'), shorter(16 * 1024, 'b');
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TestEnv::WriteFile(file, old);
        std::atomic<int> ready = 0;
        std::atomic<bool> failed[2] = {false, false};
        const auto writer = [&](int which) {
            const QByteArray &bytes = which == 0 ? longer : shorter;
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            try {
                AtomicFile::WriteInPlace(file, bytes);
            } catch (const EWriteError &) {
                failed[which] = true;
            }
        };
        std::thread first(writer, 0), second(writer, 1);
        first.join();
        second.join();
        const QByteArray now = TestEnv::ReadFile(file);
        const bool whole = now == longer || now == shorter || ((failed[0] || failed[1]) && now == old);
        EXPECT_TRUE(whole) << now.size() << " bytes, starting " << now.left(1).toStdString() << ", ending "
                           << now.right(1).toStdString();
        if (!whole) break;
    }
}

// The earlier bytes of a write in place are kept in the state folder that
// XDG_STATE_HOME names by its bytes: for each name of the table the write
// succeeds, the copy lies in that folder while it is kept, and no folder of
// another name comes beside it.
TEST(WriterSeam, TheCopyOfAWriteInPlaceIsKeptInTheStateFolderOfItsBytes)
{
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    const QString file = TestEnv::WriteFile(NativeNames::Decode(dir + "/photo.jpg"), "old");
    ASSERT_EQ(::mkdir((dir + "/states").constData(), 0700), 0);
    QStringList made;
    for (const QByteArray &name : TestEnv::HostileNames("")) {
        SCOPED_TRACE(name.toHex().constData());
        const QByteArray state = dir + "/states/" + name;
        const EnvironmentVariable variable("XDG_STATE_HOME", state);
        {
            TKeptCopy kept(file, "earlier");
            EXPECT_TRUE(NativeNames::Encode(kept.BytesPath()).startsWith(state + "/Pictavio/interrupted-writes/"))
                << kept.BytesPath().toStdString();
            EXPECT_EQ(TestEnv::ReadFile(kept.BytesPath()), "earlier");
            kept.Drop();
        }
        const QByteArray bytes = "new " + name;
        EXPECT_NO_THROW(AtomicFile::WriteInPlace(file, bytes));
        EXPECT_EQ(TestEnv::ReadFile(file), bytes);
        made << NativeNames::Decode(name);
        made.sort();
        EXPECT_EQ(TestEnv::Entries(NativeNames::Decode(dir + "/states")), made);
    }
}

namespace {
using TempLookAlikes::DeadProcess;

// Runs the step in a process of its own, which kills it (no destructor, no
// clean-up runs); false when it could not be run or was not killed.
bool InKilledProcess(const std::function<void()> &step)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        step();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs the step in a process of its own, whose first write into any
// folder it is; true when it ended well.
bool InNewProcess(const std::function<void()> &step)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        try {
            step();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

// However much a file of the user's looks like a writer's temp file, a
// writer beside it leaves it alone: only a file with a writer's own mark is
// ever removed.
TEST(WriterSeam, UsersFilesThatLookLikeTempFilesStay)
{
    const Listing lookAlikes = TempLookAlikes::Files({"photo.jpg"});
    TFastFolders folders;
    const QByteArray scratch = folders.Make();
    for (const TWriter &writer : Writers(scratch)) {
        SCOPED_TRACE(writer.Name);
        // A folder of its own, so that the write is this process's first
        // there.
        const QByteArray dir = folders.Make();
        for (const auto &[name, bytes] : lookAlikes) MakeFile(dir + '/' + name, bytes);
        MakeFile(dir + "/photo.jpg", "old photo");
        writer.Write(NativeNames::Decode(dir + "/photo.jpg"), "new photo");
        Listing expected = lookAlikes;
        expected["photo.jpg"] = "new photo";
        const Listing after = ListAll(dir);
        EXPECT_TRUE(after == expected) << Shown(after);
    }
}

// A writer killed on its way leaves nothing: its new file has no name. Where
// it had one (a file system without unnamed files, or a kill in the moment
// before the rename), it carries the writer's mark, and a later process's
// first write into the folder removes it once its writer is gone; it leaves
// a running writer's file, one another machine's writer holds locked, and
// copies of a left-over (a copy is no file a writer made).
TEST(WriterSeam, AKilledWriterLeavesNothingAndOnlyItsOwnLeftOverGoes)
{
    PV_NEED_TOOLS("cp", "getfattr");
    TFastFolders folders;
    const QByteArray dir = folders.Make();
    MakeFile(dir + "/probe", "");
    PV_NEED_MACHINE(ExtendedAttributes::Set(NativeNames::Decode(dir + "/probe"), {{"user.probe", "set"}}));
    ::unlink((dir + "/probe").constData());
    MakeFile(dir + "/photo.jpg", "old photo");
    const std::string photo = (dir + "/photo.jpg").toStdString();
    const auto halfWritten = [&photo](bool named) {
        return [&photo, named] {
            WriterTemps::TNewFile file;
            if ((named ? file.OpenNamed(photo, 0644) : file.Open(photo, 0644)) != 0) ::_exit(1);
            if (::write(file.Fd(), "half of a new photo", 19) != 19) ::_exit(1);
            // Killed while it writes: the file is never dropped.
            ::raise(SIGKILL);
        };
    };
    ASSERT_TRUE(InKilledProcess(halfWritten(false)));
    EXPECT_TRUE(ListAll(dir) == (Listing{{"photo.jpg", "old photo"}})) << Shown(ListAll(dir));

    // A running writer (this process) fills its file first: the next
    // process's sweep must leave it.
    WriterTemps::TNewFile running;
    ASSERT_EQ(running.OpenNamed((dir + "/other.jpg").toStdString(), 0644), 0);
    const auto newEntry = [&dir](const Listing &before) {
        for (const auto &[name, bytes] : ListAll(dir))
            if (!before.count(name)) return name;
        return QByteArray();
    };
    Listing before = ListAll(dir);
    ASSERT_TRUE(InKilledProcess(halfWritten(true)));
    const QByteArray locked = newEntry(before);
    ASSERT_FALSE(locked.isEmpty()) << "the killed writer left no file";
    // Another machine's writer, sharing the folder, holds its file locked.
    const int lock = ::open((dir + '/' + locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    before = ListAll(dir);
    ASSERT_TRUE(InKilledProcess(halfWritten(true)));
    const QByteArray gone = newEntry(before);
    ASSERT_FALSE(gone.isEmpty()) << "the killed writer left no file";
    // The mark as any tool reads it: the temp name and the file's inode.
    struct stat st {};
    ASSERT_EQ(::stat((dir + '/' + gone).constData(), &st), 0);
    int rc = -1;
    const QString mark = RunProgram(
        "getfattr", {"--absolute-names", "--only-values", "-n", WriterTemps::kMark, NativeNames::Decode(dir + '/' + gone)},
        &rc);
    EXPECT_EQ(rc, 0) << mark.toStdString();
    EXPECT_EQ(mark.toStdString(), (gone + '\n' + QByteArray::number(qulonglong(st.st_ino))).toStdString());
    // Copies, attributes and all: one named as another temp file beside it,
    // one of the same name in another folder.
    const QByteArray copied = "photo.jpg.~" + QByteArray::number(qint64(DeadProcess())) + ".Cp1ed0";
    EXPECT_EQ(RunProgram("cp", {"-a", NativeNames::Decode(dir + '/' + gone), NativeNames::Decode(dir + '/' + copied)}, &rc), "");
    const QByteArray other = folders.Make();
    EXPECT_EQ(RunProgram("cp", {"-a", NativeNames::Decode(dir + '/' + gone), NativeNames::Decode(other + '/' + gone)}, &rc), "");
    const Listing lookAlikes = TempLookAlikes::Files({"photo.jpg"});
    for (const auto &[name, bytes] : lookAlikes) MakeFile(dir + '/' + name, bytes);

    Listing expected = ListAll(dir);
    const Listing otherBefore = ListAll(other);
    ASSERT_TRUE(InNewProcess([&] { AtomicFile::Write(NativeNames::Decode(dir + "/photo.jpg"), "new photo"); }));
    ASSERT_TRUE(InNewProcess([&] { AtomicFile::Write(NativeNames::Decode(other + "/photo.jpg"), "new photo"); }));
    expected.erase(gone);
    expected["photo.jpg"] = "new photo";
    EXPECT_TRUE(ListAll(dir) == expected) << "after:\n" << Shown(ListAll(dir)) << "expected:\n" << Shown(expected);
    Listing otherExpected = otherBefore;
    otherExpected["photo.jpg"] = "new photo";
    EXPECT_TRUE(ListAll(other) == otherExpected) << Shown(ListAll(other));
    ::close(lock);

    // The running writer's file takes its place whole, without its mark.
    ASSERT_EQ(::write(running.Fd(), "other", 5), 5);
    ASSERT_EQ(running.Place((dir + "/other.jpg").toStdString()), 0);
    EXPECT_EQ(TestEnv::ReadFile(NativeNames::Decode(dir + "/other.jpg")), "other");
    EXPECT_LT(::getxattr((dir + "/other.jpg").constData(), WriterTemps::kMark, nullptr, 0), 0);
}

// In a folder where the program names the files (a publishing run's
// destination), a link found at a name is replaced by the written file and
// never followed, whatever it leads to: nothing outside the folder changes,
// and the names stored in such a file are read from that folder.
// Anywhere else the same writers write where the link leads.
TEST(WriterSeam, WhereTheProgramNamesTheFilesALinkIsReplacedNeverFollowed)
{
    TFastFolders folders;
    const QByteArray dir = folders.Make(), scratch = folders.Make();
    ASSERT_EQ(::mkdir((dir + "/outside").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/outside/folder").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/dest").constData(), 0755), 0);
    MakeFile(dir + "/outside/photo.jpg", "the user's photo");
    MakeFile(dir + "/outside/caf\xE9.jpg", "the user's latin-1 photo");
    MakeFile(dir + "/outside/folder/inside.jpg", "a photo in a folder");
    MakeLink("photo.jpg", dir + "/outside/hop.jpg");
    const QByteArray outsideAbsolute = dir + "/outside/photo.jpg";
    const struct {
        const char *Name;
        QByteArray Target;
    } links[] = {
        {"up", "../outside/photo.jpg"},
        {"absolute", outsideAbsolute},
        {"no text", "../outside/caf\xE9.jpg"},
        {"chain", "../outside/hop.jpg"},
        {"folder", "../outside/folder"},
        {"to nothing", "../outside/new.jpg"},
    };
    const Listing outside = ListAll(dir + "/outside");
    const TOwnNames own(NativeNames::Decode(dir + "/dest"));
    int round = 0;
    for (const TWriter &writer : Writers(scratch)) {
        for (const auto &link : links) {
            SCOPED_TRACE(std::string(writer.Name) + ", a link " + link.Name);
            const QByteArray name = "Slide" + QByteArray::number(++round) + ".JPG";
            MakeLink(link.Target, dir + "/dest/" + name);
            const QString path = NativeNames::Decode(dir + "/dest/" + name);
            // Names stored in the file are read from where it lands.
            EXPECT_EQ(NativeNames::Encode(Paths::FolderOfFile(path)), dir + "/dest");
            const QByteArray bytes = "slide " + QByteArray::number(round);
            if (QByteArray(writer.Name) == "in-place write") {
                // It overwrites a file that is there, and here none is.
                EXPECT_THROW(writer.Write(path, bytes), EWriteError);
                EXPECT_EQ(ListAll(dir + "/dest")[name], "-> " + link.Target);
                ::unlink((dir + "/dest/" + name).constData());
            } else {
                writer.Write(path, bytes);
                EXPECT_EQ(ListAll(dir + "/dest")[name], bytes);
            }
            const Listing now = ListAll(dir + "/outside");
            EXPECT_TRUE(now == outside) << Shown(now);
        }
    }
    // A folder that takes no new file: a link cannot be replaced, and is
    // still not written through.
    MakeLink("../outside/photo.jpg", dir + "/dest/closed.JPG");
    {
        const ClosedFolder closed(NativeNames::Decode(dir + "/dest"));
        ASSERT_TRUE(closed.RefusesNewFiles());
        for (const TWriter &writer : Writers(scratch)) {
            SCOPED_TRACE(std::string(writer.Name) + " in a closed folder");
            EXPECT_THROW(writer.Write(NativeNames::Decode(dir + "/dest/closed.JPG"), "closed"), Exception);
        }
    }
    EXPECT_TRUE(ListAll(dir + "/outside") == outside) << Shown(ListAll(dir + "/outside"));
}

// A named pipe (or a device) is no file to replace: the write says so and
// the pipe stays, also through a link.
TEST(WriterSeam, ATargetThatIsNoRegularFileIsRefused)
{
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    ASSERT_EQ(::mkfifo((dir + "/pipe").constData(), 0644), 0);
    MakeLink("pipe", dir + "/link");
    for (const char *name : {"/pipe", "/link"}) {
        const QString path = NativeNames::Decode(dir + name);
        try {
            AtomicFile::Write(path, "bytes");
            ADD_FAILURE() << "a pipe replaced through " << name;
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + path + "\". Not a regular file");
        }
        EXPECT_THROW(AtomicFile::WriteInPlace(path, "bytes"), EWriteError);
        EXPECT_THROW(FileSystem::CopyFile(TestEnv::WriteFile(TestEnv::MakeTempDir() + "/s", "s"), path), EOSError);
        const Listing now = ListAll(dir);
        EXPECT_TRUE(now == (Listing{{"link", "-> pipe"}, {"pipe", "(special)"}})) << Shown(now);
    }
}
