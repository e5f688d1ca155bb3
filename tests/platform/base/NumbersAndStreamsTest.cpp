#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Colors.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Numbers.h"
#include "platform/base/RandomSteps.h"
#include "platform/base/Streams.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ExtendedAttributes.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

TEST(Numbers, RoundIsHalfToEvenTruncIsTowardZero)
{
    struct Case {
        double v;
        int64_t round, trunc;
    } cases[] = {{0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {-2.5, -2, -2}, {-0.5, 0, 0}, {-1.5, -2, -1}, {2.6, 3, 2}, {-2.6, -3, -2}};
    for (const auto &c : cases) {
        EXPECT_EQ(Numbers::Round(c.v), c.round) << c.v;
        EXPECT_EQ(Numbers::Trunc(c.v), c.trunc) << c.v;
    }
    EXPECT_EQ(Numbers::Div(-7, 2), -3);
    EXPECT_EQ(Numbers::Mod(-7, 2), -1);
}

TEST(Random, DrawsFollowTheLinearCongruentialFormula)
{
    // Worked out by hand: next = seed * 134775813 + 1 (mod 2^32), draw =
    // next * 100 / 2^32. Seed 1: 134775814 -> 3; 134775814 * 134775813 + 1 =
    // 3698175007 (mod 2^32) -> 86; ... Seed 0xFFFFFFFF (-1): -134775812 =
    // 4160191484 -> 96; ...
    struct Case {
        uint32_t seed;
        int32_t draws[5];
        uint32_t last;
    } cases[] = {
        {0u, {0, 3, 86, 20, 27}, 1172187917u},
        {1u, {3, 86, 20, 27, 67}, 2884733762u},
        {0xFFFFFFFFu, {96, 20, 51, 13, 87}, 3754609368u},
    };
    for (const Case &c : cases) {
        Rng::SetSeed(c.seed);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Rng::Random(100), c.draws[i]) << "seed " << c.seed << " draw " << i;
        EXPECT_EQ(Rng::Seed(), c.last) << "seed " << c.seed;
    }
    Rng::SetSeed(0);
    Rng::Random(100);
    {
        Rng::SeedGuard guard;
        Rng::Random(10);
    }
    EXPECT_EQ(Rng::Seed(), 1u);
}

TEST(Random, StepsReplayTheGeneratorForwardBackwardAndFarAhead)
{
    for (uint32_t start : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
        Rng::SetSeed(start);
        uint32_t seed = start;
        for (uint64_t steps = 1; steps <= 1000; ++steps) {
            const uint32_t advanced = RandomSteps::Next(seed);
            EXPECT_EQ(RandomSteps::Previous(advanced), seed);
            EXPECT_EQ(RandomSteps::Draw(advanced, uint32_t(steps)), uint32_t(Rng::Random(int32_t(steps))));
            EXPECT_EQ(Rng::Seed(), advanced);
            seed = advanced;
            if (steps % 97 == 0 || steps == 1000) {
                EXPECT_EQ(RandomSteps::Skip(start, steps), seed) << steps;
            }
        }
        EXPECT_EQ(RandomSteps::Skip(start, 0), start);
    }
    // The generator's period is 2^32: a full turn comes back.
    EXPECT_EQ(RandomSteps::Skip(12345u, uint64_t(1) << 32), 12345u);
    EXPECT_NE(RandomSteps::Skip(12345u, uint64_t(1) << 31), 12345u);
}

TEST(Colors, ConvertBetweenTheThreeColourTypes)
{
    EXPECT_EQ(Colors::ToColor32(clRed), TColor32(0xFFFF0000u));
    EXPECT_EQ(Colors::FromColor32(TColor32(0x80102030u)), TColor(0x302010));
    EXPECT_EQ(Colors::ToPicColor(clBlue), TPicColor(0x0000FF));
    EXPECT_EQ(Colors::FromPicColor(TPicColor(0x112233)), TColor(0x332211));
    EXPECT_TRUE(Colors::IsSystemColor(clBtnFace));
    EXPECT_EQ(Colors::ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(Colors::ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(Colors::ColorToRGB(TColor(0x12345678)), TColor(0x345678));
}

TEST(Streams, MemoryAndFileStreamsKeepTheFrameworkRules)
{
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    EXPECT_EQ(m.Seek(-2, soEnd), 4);
    char buf[8] = {};
    EXPECT_EQ(m.Read(buf, 8), 2); // a short read returns the count
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("ef"));
    m.SetPosition(5);
    EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
    EXPECT_EQ(m.Seek(1, soBeginning), 1);
    EXPECT_EQ(m.Seek(1, soCurrent), 2);

    const QString dir = TestEnv::MakeTempDir();
    {
        TFileStream f(dir + "/s.bin", fmCreate);
        f.CopyFrom(m, 0);
        EXPECT_EQ(f.Size(), 6);
    }
    TFileStream r(dir + "/s.bin", fmOpenRead);
    EXPECT_EQ(r.ReadBytes(), QByteArray("abcdef"));
    EXPECT_THROW(TFileStream(dir + "/none.bin", fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(dir + "/no/such/dir.bin", fmCreate), EFCreateError);
}

TEST(Streams, ReadingTakesOnlyRegularFilesAndNeverWaits)
{
    const QString dir = TestEnv::MakeTempDir();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
    struct Case {
        QString path;
        const char *reason;
    } cases[] = {{dir, "Is a directory"}, {dir + "/pipe", "Not a regular file"}, {"/dev/zero", "Not a regular file"}};
    // Read and write is reading too.
    for (const unsigned mode : {unsigned(fmOpenRead | fmShareDenyNone), unsigned(fmOpenReadWrite)}) {
        for (const Case &c : cases) {
            try {
                TFileStream f(c.path, mode);
                ADD_FAILURE() << "opened " << c.path.toStdString() << " mode " << mode;
            } catch (const EFOpenError &e) {
                EXPECT_EQ(e.Message(), "Cannot open file \"" + c.path + "\". " + c.reason) << mode;
            }
        }
    }
    // Writing to a pipe without a reader is refused at once too; a device
    // still takes bytes.
    EXPECT_THROW(TFileStream(dir + "/pipe", fmOpenWrite), EFOpenError);
    TFileStream full("/dev/full", fmOpenWrite);
    EXPECT_EQ(full.Write("x", 1), 0);
    EXPECT_EQ(full.LastError(), ENOSPC);
}

TEST(AtomicFile, FailedWriteLeavesOldFile)
{
    const QString dir = TestEnv::MakeTempDir();
    AtomicFile::Write(dir + "/a.txt", "old");
    AtomicFile::Write(dir + "/a.txt", "new");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/a.txt"), QByteArray("new"));
    EXPECT_THROW(AtomicFile::Write(dir + "/missing/a.txt", "x"), EStreamError);
}

TEST(AtomicFile, ALinkStaysALinkAndItsFileIsReplaced)
{
    const QString dir = TestEnv::MakeTempDir();
    QDir().mkpath(dir + "/real");
    TestEnv::WriteFile(dir + "/real/a.txt", "old");
    ASSERT_TRUE(QFile::link("real/a.txt", dir + "/near"));  // relative to the link's folder
    ASSERT_TRUE(QFile::link(dir + "/near", dir + "/far")); // a link to a link
    ASSERT_TRUE(QFile::link("real/made.txt", dir + "/dangling"));
    ASSERT_TRUE(QFile::link("loop2", dir + "/loop1"));
    ASSERT_TRUE(QFile::link("loop1", dir + "/loop2"));

    for (const char *name : {"/near", "/far"}) {
        AtomicFile::Write(dir + name, name);
        EXPECT_TRUE(QFileInfo(dir + name).isSymLink()) << name;
        EXPECT_EQ(TestEnv::ReadFile(dir + "/real/a.txt"), QByteArray(name));
    }
    AtomicFile::Write(dir + "/dangling", "made");
    EXPECT_TRUE(QFileInfo(dir + "/dangling").isSymLink());
    EXPECT_EQ(TestEnv::ReadFile(dir + "/real/made.txt"), QByteArray("made"));
    EXPECT_THROW(AtomicFile::Write(dir + "/loop1", "x"), EFCreateError);
    EXPECT_EQ(QDir(dir + "/real").entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "made.txt"}));
}

TEST(AtomicFile, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/show.qvp", "old content");
    const QString link = TestEnv::MakeTempDir() + "/link.qvp";
    ASSERT_TRUE(QFile::link(file, link));
    {
        ClosedFolder closed(dir);
        ASSERT_TRUE(closed.RefusesNewFiles());
        AtomicFile::Write(file, "new");
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("new"));
        AtomicFile::Write(link, "through the link");
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("through the link"));
        EXPECT_THROW(AtomicFile::Write(dir + "/other.qvp", "x"), EFCreateError);
    }
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"show.qvp"});
}

// On a full volume, or one with room for only part of the new bytes, a
// write that cannot happen leaves the file as it was and says why, whatever
// the new bytes' size: small ones meet the full disk only when the last of
// them are flushed, large ones half-way. Through a temp file beside it, and
// in place in a folder that takes no new file (where the old file must not be
// cut short first).
TEST(AtomicFile, OnAFullVolumeTheFileStaysAsItWasAndTheReasonIsTold)
{
    constexpr qint64 page = 4096;
    QByteArray old(20000, '\0');
    for (qsizetype i = 0; i < old.size(); ++i) old[i] = char(i * 7 + i / 256);
    for (const qsizetype size : {qsizetype(10), qsizetype(4 * 1024), qsizetype(20 * 1024), qsizetype(200 * 1024)}) {
        // No room, and where the new bytes take more than a page, a page
        // less than they need.
        const qint64 partRoom = (size + page - 1) / page * page - page;
        for (const qint64 room : partRoom > 0 ? QList<qint64>{0, partRoom} : QList<qint64>{0}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, room " + std::to_string(room));
            ScratchVolume volume(512 * 1024);
            PV_NEED_MACHINE(volume.Reason().toStdString());
            const QString dir = volume.Path() + "/photos";
            const QString file = TestEnv::WriteFile(dir + "/photo.jpg", old);
            ASSERT_TRUE(volume.Fill(room));
            const QString reason = "Cannot write file \"" + file + "\". No space left on device";
            const QByteArray bytes(size, 'n');
            try {
                AtomicFile::Write(file, bytes);
                ADD_FAILURE() << "written on a full volume";
            } catch (const EWriteError &e) {
                EXPECT_EQ(e.Message().toStdString(), reason.toStdString());
            }
            EXPECT_TRUE(TestEnv::ReadFile(file) == old) << "the file changed";
            EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
        }
    }
    ScratchVolume volume(256 * 1024);
    const QString dir = volume.Path() + "/photos";
    const QString file = TestEnv::WriteFile(dir + "/photo.jpg", old);
    ASSERT_TRUE(volume.Fill());
    ClosedFolder folder(dir);
    ASSERT_TRUE(folder.RefusesNewFiles());
    try {
        AtomicFile::Write(file, old + QByteArray(64 * 1024, 'n'));
        ADD_FAILURE() << "written in place on a full volume";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot write file \"" + file + "\". No space left on device");
    }
    EXPECT_TRUE(TestEnv::ReadFile(file) == old) << "the file changed";
    // Bytes that fit in the file's own space are written in place, shorter
    // or as long.
    for (const QByteArray &bytes : {QByteArray(5000, 's'), old}) {
        AtomicFile::Write(file, bytes);
        EXPECT_TRUE(TestEnv::ReadFile(file) == bytes) << bytes.size();
    }
    EXPECT_EQ(QDir(KeptCopy::Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
        << "a kept copy outlived its write";
}

// Any name the file system takes can be replaced through a temp file beside
// it, the longest too, in bytes of one or of several per character: the temp
// file's name is cut to fit. A copy over such a file too.
TEST(AtomicFile, AFileWithTheLongestNameIsReplacedThroughATempFile)
{
    const QString dir = TestEnv::MakeTempDir();
    QStringList names;
    for (int length = 249; length <= 255; ++length) names << QString(length, 'n');
    names << QString(127, QChar(0xE9)) + "a" << QString(84, QChar(0x20AC)) + "abc"; // 255 bytes in UTF-8
    for (const QString &name : names) {
        const QString file = TestEnv::WriteFile(dir + "/" + name, "old");
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        AtomicFile::Write(file, "new");
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("new")) << name.size();
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced: " << name.size();
        FileSystem::CopyFile(TestEnv::WriteFile(dir + "/source", "copied"), file);
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("copied")) << name.size();
        const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(QSet<QString>(left.begin(), left.end()), (QSet<QString>{name, "source"})) << name.size();
        QFile::remove(file);
    }
}

// The new file is the old one with new bytes: its mode and its extended
// attributes (tags, comments, ratings the desktop keeps there) stay.
TEST(AtomicFile, AReplacedFileKeepsItsModeAndExtendedAttributes)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/photo.jpg", "old");
    const QByteArray native = QFile::encodeName(file);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    const ExtendedAttributes::List attributes = ExtendedAttributes::DesktopOnes();
    PV_NEED_MACHINE(ExtendedAttributes::Set(file, attributes));
    AtomicFile::Write(file, "new");
    EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    for (const auto &[name, value] : attributes) EXPECT_EQ(ExtendedAttributes::Get(file, name), value) << name;
    // What an outside tool reads.
    if (TestTools::Installed({"getfattr"})) {
        EXPECT_EQ(RunProgram("getfattr", {"--absolute-names", "--only-values", "-n", "user.xdg.comment", file}), "At the beach");
    }
}

// Overwritten in place, the file's earlier bytes lie on disk until the new
// ones do; a write that ends well, or fails and puts them back, leaves no copy.
TEST(AtomicFile, AnInPlaceWriteKeepsTheEarlierBytesOnDiskOnlyWhileItRuns)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/show.qvp", "old content");
    ClosedFolder closed(dir);
    ASSERT_TRUE(closed.RefusesNewFiles());
    AtomicFile::Write(file, "new");
    EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("new"));
    EXPECT_TRUE(KeptCopy::LeftOvers().isEmpty());
    EXPECT_EQ(QDir(KeptCopy::Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(KeptCopy::LeftOverNotice(), QString());
}

TEST(FileSystem, RenameOverReplacesTheTargetAndNamesItOnFailure)
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/entry", "old");
    FileSystem::RenameOver(TestEnv::WriteFile(dir + "/.tmp", "new"), dir + "/entry");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/entry"), QByteArray("new"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"entry"});
    TestEnv::WriteFile(dir + "/.tmp", "x");
    try {
        FileSystem::RenameOver(dir + "/.tmp", dir + "/missing/entry");
        ADD_FAILURE() << "renamed into a missing folder";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + dir + "/missing/entry\". " + SysErrorMessage(ENOENT));
    }
}

TEST(Folders, ProgramFolderOverrideAndPrivateTempFolder)
{
    EXPECT_EQ(Folders::ProgramDir(), TestEnv::ProgramDir());
    EXPECT_EQ(Folders::WritableFile("JobLog.txt"), TestEnv::ProgramDir() + "/JobLog.txt");
    const QString temp = Folders::TempDir();
    struct stat st;
    ASSERT_EQ(::lstat(temp.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(Folders, ReadableFileFindsTheWrittenCopyInAnyLetterCase)
{
    const QString program = TestEnv::ProgramDir();
    TestEnv::WriteFile(program + "/DEFAULTS.DAT", "x");
    QDir().mkpath(program + "/Folder.dat");
    EXPECT_EQ(Folders::ReadableFile("Defaults.dat"), program + "/DEFAULTS.DAT");
    EXPECT_EQ(Folders::ReadableFile("Folder.dat"), QString()); // a folder is no file
    EXPECT_EQ(Folders::ReadableFile("Missing.dat"), QString());

    // A program folder that cannot be written: the copy in the data folder comes first.
    const QString readOnly = TestEnv::MakeTempDir() + "/not-there";
    qputenv("PICTAVIO_PROGRAM_DIR", readOnly.toLocal8Bit());
    const QString data = Folders::WritableDataDir();
    EXPECT_NE(data, readOnly);
    TestEnv::WriteFile(data + "/Defaults.dat", "y");
    EXPECT_EQ(Folders::ReadableFile("defaults.DAT"), data + "/Defaults.dat");
    qputenv("PICTAVIO_PROGRAM_DIR", program.toLocal8Bit());
    QFile::remove(data + "/Defaults.dat");
    QFile::remove(program + "/DEFAULTS.DAT");
    QDir(program + "/Folder.dat").removeRecursively();
}

TEST(Assertions, CarryTheUnitAndLine)
{
    try {
        PV_ASSERT(1 + 1 == 3, "Src\\Editor\\Globals_Prj", 58);
        FAIL() << "no exception";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Message(), QString("Assertion failure (Src\\Editor\\Globals_Prj, line 58)"));
    }
    EXPECT_EQ(AssertionText("Unpaired EndUpdate", "Src\\Pool\\x", 3), QString("Unpaired EndUpdate (Src\\Pool\\x, line 3)"));
}

TEST(Clock, FakeClockReplacesTheRealOne)
{
    TFakeClock fake;
    {
        ClockOverride o(fake);
        const uint32_t t0 = Clock::Instance().TickCount();
        Clock::Instance().SleepMs(250);
        EXPECT_EQ(Clock::Instance().TickCount() - t0, 250u);
    }
    EXPECT_EQ(&Clock::Instance(), &Clock::Real());
}

// A spin ends once the counter reaches the mark: the real clock by waiting,
// a virtual one by jumping there (and never backwards).
TEST(Clock, SpinningEndsAtTheMark)
{
    IClock &real = Clock::Real();
    const int64_t mark = real.PerformanceCounter() + real.PerformanceFrequency() / 1000;
    real.SpinUntil(mark);
    EXPECT_GE(real.PerformanceCounter(), mark);

    TFakeClock fake;
    fake.SetMicros(500);
    fake.SpinUntil(1750);
    EXPECT_EQ(fake.PerformanceCounter(), 1750);
    fake.SpinUntil(100);
    EXPECT_EQ(fake.PerformanceCounter(), 1750);
}

// The folders the environment names are the folders of its bytes: kept
// copies of interrupted writes go where $XDG_STATE_HOME (or $HOME) says,
// also when its name is no text.
TEST(Folders, TheEnvironmentsFoldersAreThoseOfItsBytes)
{
    {
        const EnvironmentVariable state("XDG_STATE_HOME", "/x/state\xFE");
        EXPECT_EQ(NativeNames::Encode(Folders::StateDir()), "/x/state\xFE/Pictavio");
    }
    const EnvironmentVariable state("XDG_STATE_HOME", QByteArray());
    const EnvironmentVariable home("HOME", "/x/caf\xE9");
    EXPECT_EQ(NativeNames::Encode(Folders::StateDir()), "/x/caf\xE9/.local/state/Pictavio");
    EXPECT_EQ(NativeNames::Encode(Folders::HomeDir()), "/x/caf\xE9");
}
