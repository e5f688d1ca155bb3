// Every writer of a user's file names it by its bytes and reaches it where
// the system does: the chosen file changes, and no other one.
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/NativeNames.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ScratchVolume.h"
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Every entry under a folder, by its bytes: a file's bytes, a link's target.
using Listing = std::map<QByteArray, QByteArray>;

void ListInto(const QByteArray &folder, const QByteArray &shown, Listing &listing)
{
    DIR *dir = ::opendir(folder.constData());
    ASSERT_NE(dir, nullptr) << folder.constData();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        if (S_ISLNK(st.st_mode)) {
            QByteArray target(4096, '\0');
            target.truncate(::readlink(path.constData(), target.data(), size_t(target.size())));
            listing[shown + name] = "-> " + target;
        } else if (S_ISDIR(st.st_mode)) {
            ListInto(path, shown + name + '/', listing);
        } else if (S_ISREG(st.st_mode)) {
            QFile file;
            ASSERT_TRUE(file.open(::open(path.constData(), O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly,
                                  QFileDevice::AutoCloseHandle));
            listing[shown + name] = file.readAll();
        } else {
            listing[shown + name] = "(special)";
        }
    }
    ::closedir(dir);
}

Listing ListAll(const QByteArray &folder)
{
    Listing listing;
    ListInto(folder, {}, listing);
    return listing;
}

std::string Shown(const Listing &listing)
{
    std::string text;
    for (const auto &[name, bytes] : listing)
        text += QByteArray(name).replace('\n', "\\n").replace('\r', "\\r").toStdString() + " = " +
                bytes.left(40).toStdString() + "\n";
    return text;
}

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

// A writer killed on its way leaves its temp file beside the user's file;
// a process's first write to that folder removes it once its writer is gone, and
// leaves alone a running writer's temp file, one another machine's writer
// holds locked, and any file that only looks like one.
TEST(WriterSeam, TempFilesOfDeadWritersGoWithAProcessFirstWriteThere)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const QByteArray dead = QByteArray::number(qint64(child)), alive = QByteArray::number(qint64(::getpid()));

    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    MakeFile(dir + "/photo.jpg", "old photo");
    MakeFile(dir + "/other.jpg", "old other");
    MakeFile(dir + "/photo.jpg.~" + dead + ".aB3dEf", "half of a new photo");
    MakeFile(dir + "/other.jpg.~" + dead + ".x9Y8z7", "half of a copy");
    const Listing kept = {
        {"photo.jpg.~" + alive + ".qwErty", "a running writer's"},
        {"photo.jpg.~" + dead + ".LoCked", "another machine's writer's"},
        {"photo.jpg.~" + dead + "x.abcdef", "the user's"},
        {"photo.jpg." + dead + ".abcdef", "the user's"},
        {"photo.jpg.~" + dead + ".abcde", "the user's"},
    };
    for (const auto &[name, bytes] : kept) MakeFile(dir + '/' + name, bytes);
    const int locked = ::open((dir + "/photo.jpg.~" + dead + ".LoCked").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    AtomicFile::Write(NativeNames::Decode(dir + "/photo.jpg"), "new photo");
    Listing expected = kept;
    expected["photo.jpg"] = "new photo";
    expected["other.jpg"] = "old other";
    EXPECT_TRUE(ListAll(dir) == expected) << Shown(ListAll(dir));
    ::close(locked);

    // A folder is listed once per process: one left after its first write
    // stays while this process writes there ...
    MakeFile(dir + "/other.jpg.~" + dead + ".x9Y8z7", "half of a copy");
    const QString source = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/source", "copied");
    FileSystem::CopyFile(source, NativeNames::Decode(dir + "/other.jpg"));
    expected["other.jpg"] = "copied";
    expected["other.jpg.~" + dead + ".x9Y8z7"] = "half of a copy";
    EXPECT_TRUE(ListAll(dir) == expected) << Shown(ListAll(dir));

    // ... and goes with the next process's first write, a copy as well.
    const pid_t next = ::fork();
    ASSERT_GE(next, 0);
    if (next == 0) {
        try {
            FileSystem::CopyFile(source, NativeNames::Decode(dir + "/other.jpg"));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expected.erase("other.jpg.~" + dead + ".x9Y8z7");
    expected.erase("photo.jpg.~" + dead + ".LoCked");
    EXPECT_TRUE(ListAll(dir) == expected) << Shown(ListAll(dir));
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
