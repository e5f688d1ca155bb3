// The stub Extractor: a package unpacked into a private folder and taken
// away again, and the real stub program run as packages built from it: the
// packed "Start" played with the packed show and the package's arguments in
// the unpacked folder, its exit code passed back, signals passed on, and
// damaged or hostile packages refused before anything is written.
#include "Src/Extractor/PackageFormat.h"
#include "Src/Extractor/UnpackedShow.h"
#include "tests/Src/Extractor/PackageBytes.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

#include <unistd.h>

using namespace SingleFilePackage;
using PackageBytes::Make;
using PackageBytes::RawEntry;

namespace {

// Qt's local 8-bit encoding of the path, the form the extractor's std::string interfaces take, so
// names that are not UTF-8 keep their bytes.
std::string Std(const QString &path) { return QFile::encodeName(path).toStdString(); }

QStringList Entries(const QString &dir)
{
    // Hidden and system entries count too, so a leftover dot file, pipe or dangling link shows up.
    // Sorting by name makes whole-list comparisons exact, and a folder that is not there gives an
    // empty list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Stub()
{
    // The built stub program from the path in PV_EXTRACTOR. The size check makes an empty or
    // unread file fail here, rather than later as a damaged package.
    const QByteArray stub = TestEnv::ReadFile(PV_EXTRACTOR);
    EXPECT_GT(stub.size(), 1000);
    return stub;
}

// A package beside nothing else in a folder of its own, executable.
QString WritePackage(const QByteArray &bytes, const QString &name = QStringLiteral("show.run"))
{
    // Each package gets a fresh folder, so after a run the tests can expect exactly "show.run"
    // beside it. The file name also becomes the "show.run:" prefix of the stub's messages.
    const QString path = TestEnv::MakeTempDir() + "/" + name;
    TestEnv::WriteFile(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// code stays -1 when the process did not exit normally, so a crash or kill never matches an
// expected exit code.
struct Ran {
    int code = -1;
    QString out, err;
};

// The package run with TMPDIR set to tmp and the other variables given ("NAME"
// alone removes one), never on a display.
Ran RunPackage(const QString &package, const QString &tmp, const QStringList &args = {}, const QStringList &vars = {})
{
    QProcess p;
    // Starts from this process's environment, so only the named variables differ.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    for (const QString &var : vars) {
        // "NAME=value" is split at its first '=', and section('=', 1) keeps any later '=' in the
        // value. A bare "NAME" removes the variable, which the fallback test needs to take
        // XDG_CACHE_HOME or HOME away.
        if (var.contains('=')) env.insert(var.section('=', 0, 0), var.section('=', 1));
        else env.remove(var);
    }
    p.setProcessEnvironment(env);
    p.start(package, args);
    // A hang past TestEnv::kHangMs fails the test but still returns whatever output arrived by
    // then.
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    Ran r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A replayer that tells where it ran, with what, and what lay beside it.
const QByteArray kReportingStart = "#!/bin/sh\n"
                                   "pwd\n"
                                   "for a in \"$@\"; do echo \"arg=$a\"; done\n"
                                   "ls -l | sed -n 's/^\\(..........\\).* \\([^ ]*\\)$/\\1 \\2/p'\n"
                                   "cat AUTOSHOW.QVP\n"
                                   "echo\n"
                                   "echo \"tmp=$TMPDIR\"\n"
                                   "exit 7\n";

}

// Unpacks straight from memory with UnpackedShow, without running the stub. The test expects a
// folder named pictavio-show-… in the given parent at mode 0700, entries at 0600 and the named
// program at 0700, and the package's entries gone after Remove. A throw from the callback midway
// must leave no folder.
TEST(UnpackedShow, WritesEachEntryNewAndPrivateAndTakesAllAwayAgain)
{
    const QByteArray bytes = Make("stub", {{"AUTOSHOW.QVP", "[Settings]"}, {"Start", "#!/bin/sh"}, {"empty", ""}});
    MemorySource source(bytes.constData(), size_t(bytes.size()));
    const Listing listing = Read(source);
    const QString parent = TestEnv::MakeTempDir();
    QString folder;
    {
        UnpackedShow show(source, listing, Std(parent), "Start", {});
        folder = QString::fromStdString(show.Folder());
        EXPECT_EQ(QFileInfo(folder).path(), parent);
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("pictavio-show-"));
        // In Qt's flags 0x7700 is owner and user read, write and execute with nothing for group or
        // others, that is mode 0700. The 0x7777 mask keeps every permission bit.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777, QFile::Permissions(0x7700)) << "folder 0700";
        EXPECT_EQ(Entries(folder), QStringList({"AUTOSHOW.QVP", "Start", "empty"}));
        EXPECT_EQ(TestEnv::ReadFile(folder + "/AUTOSHOW.QVP"), QByteArray("[Settings]"));
        EXPECT_EQ(QFileInfo(folder + "/AUTOSHOW.QVP").permissions() & 0x7777, QFile::Permissions(0x6600));
        EXPECT_EQ(QFileInfo(folder + "/Start").permissions() & 0x7777, QFile::Permissions(0x7700));
        EXPECT_EQ(QFileInfo(folder + "/empty").size(), 0);
        // What someone else put there stays, and keeps the folder.
        TestEnv::WriteFile(folder + "/theirs", "x");
        // A non-empty result reports that something stayed. Here the foreign file "theirs" keeps
        // the folder, while the three entries written from the package are gone.
        EXPECT_NE(show.Remove(), "");
        EXPECT_EQ(Entries(folder), QStringList{"theirs"});
        QFile::remove(folder + "/theirs");
        // The test clears the leftovers itself, so the check after the scope shows that the
        // destructor adds nothing to the parent.
        QDir().rmdir(folder);
    }
    EXPECT_EQ(Entries(parent), QStringList());

    // Stopped half way (a signal): nothing stays.
    int calls = 0;
    // Two large entries give the unpacking enough work for the callback's fifth call to come
    // midway. The exception that call throws must leave the constructor with the partial folder
    // removed.
    const QByteArray big = Make("stub", {{"a", QByteArray(200000, 'a')}, {"b", QByteArray(200000, 'b')}});
    MemorySource bigSource(big.constData(), size_t(big.size()));
    EXPECT_THROW(UnpackedShow(bigSource, Read(bigSource), Std(parent), "Start",
                              [&calls] {
                                  if (++calls == 5) throw std::runtime_error("stop");
                              }),
                 std::runtime_error);
    EXPECT_EQ(Entries(parent), QStringList());
    // A parent that is not there.
    EXPECT_THROW(UnpackedShow(source, listing, Std(parent + "/none"), "Start", {}), PackageError);
}

// The whole stub runs as a package. The entries land in a folder under TMPDIR, and "Start" runs
// there with the show's file name first and the package's own arguments after. Its exit code 7
// becomes the package's.
TEST(Extractor, PlaysThePackedShowWithTheReplayerInItsFolderAndCleansUp)
{
    const QString tmp = TestEnv::MakeTempDir();
    const QString package =
        WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "[Settings]\n"}, {"Start", kReportingStart}, {"Slide001.JPG", "jpeg"}}));
    // The second argument holds a space and must still arrive as one argument.
    const Ran r = RunPackage(package, tmp, {"55061ScKyibgi", "two words"});
    EXPECT_EQ(r.code, 7) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    const QStringList lines = r.out.split('\n');
    // Expected lines: the folder from pwd, three "arg=" lines, three listing lines, then the
    // show's text. The "tmp=" line comes after the blank line from echo.
    ASSERT_GE(lines.size(), 8) << r.out.toStdString();
    const QString folder = lines[0];
    EXPECT_EQ(QFileInfo(folder).path(), tmp);
    EXPECT_EQ(lines.mid(1, 3),
              QStringList({"arg=AUTOSHOW.QVP", "arg=55061ScKyibgi", "arg=two words"}))
        << "the show by its name in the folder the replayer runs in";
    // The sed keeps only the ten mode characters and the name of each ls -l line. Entries are 0600
    // and "Start" is 0700.
    EXPECT_EQ(lines.mid(4, 4), QStringList({"-rw------- AUTOSHOW.QVP", "-rw------- Slide001.JPG",
                                            "-rwx------ Start", "[Settings]"}));
    // The replayer's TMPDIR is the parent the show was unpacked in, here tmp itself.
    EXPECT_TRUE(lines.contains("tmp=" + tmp)) << "the replayer's temp folder is not the stub's: " << r.out.toStdString();
    EXPECT_EQ(Entries(tmp), QStringList()) << "nothing left in TMPDIR";
    EXPECT_EQ(Entries(QFileInfo(package).path()), QStringList{"show.run"});

    // Without TMPDIR: the system's temp folder, and cleaned there too.
    QProcess p;
    // With TMPDIR unset, the folder printed by pwd must lie in /tmp and be gone once the package
    // exits.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TMPDIR");
    p.setProcessEnvironment(env);
    p.start(package);
    ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    const QString where = QString::fromUtf8(p.readAllStandardOutput()).section('\n', 0, 0);
    EXPECT_EQ(p.exitCode(), 7);
    EXPECT_EQ(QFileInfo(where).path(), "/tmp");
    EXPECT_FALSE(QFileInfo::exists(where));
}

// SIGTERM, SIGINT and SIGHUP are sent to the stub while the replayer sleeps. The stub must exit
// normally with 128 plus the signal number (143 for SIGTERM, 15 on Linux) and remove the unpacked
// folder.
TEST(Extractor, PassesTerminatingSignalsOnAndCleansUp)
{
    const QString tmp = TestEnv::MakeTempDir();
    const QString ready = TestEnv::MakeTempDir() + "/ready";
    // The replayer marks that it runs by touching a file outside TMPDIR. exec then replaces the
    // shell with sleep.
    const QByteArray start = "#!/bin/sh\ntouch '" + QFile::encodeName(ready) + "'\nexec sleep 60\n";
    const QString package = WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "x"}, {"Start", start}}));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QFile::remove(ready);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp);
        p.setProcessEnvironment(env);
        p.start(package);
        ASSERT_TRUE(p.waitForStarted(TestEnv::kHangMs));
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(ready) && waited.elapsed() < TestEnv::kHangMs) QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(ready)) << "the replayer did not start";
        EXPECT_EQ(Entries(tmp).size(), 1);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the stub itself was killed by " << signal;
        EXPECT_EQ(p.exitCode(), 128 + signal);
        EXPECT_EQ(Entries(tmp), QStringList()) << "left after signal " << signal;
    }
}

// Every case must give code 2, empty stdout and a single stderr line. That line starts with the
// package's file name and contains the reason, and nothing may appear in TMPDIR or beside the
// package.
TEST(Extractor, RefusesDamagedAndHostilePackagesWritingNothing)
{
    const QByteArray stub = Stub();
    const RawEntry show{"AUTOSHOW.QVP", "[Settings]"};
    const RawEntry start{"Start", "#!/bin/sh\necho started\n"};
    const QByteArray good = Make(stub, {show, start});
    // Cutting the last byte shifts the trailer, so the stub size read no longer fits. "S past the
    // end" claims a stub as long as the whole package, and "wrong check" writes 1 in place of the
    // XOR of the lengths.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"truncated by one byte", good.left(good.size() - 1), "the stub size"},
        {"../x", Make(stub, {show, start, {"../x", "x"}}), "\"../x\" is not a plain file name"},
        {"a/b", Make(stub, {show, {"a/b", "x"}, start}), "\"a/b\" is not a plain file name"},
        {".", Make(stub, {{".", "x"}, show, start}), "\".\" is not a plain file name"},
        {"duplicate", Make(stub, {show, start, {"AUTOSHOW.QVP", "again"}}), "\"AUTOSHOW.QVP\" occurs twice"},
        {"L past the end", Make(stub, {show, {"Start", "#!", {}, 100000}}), "runs past the end of the entries"},
        {"S past the end", Make(stub, {show, start}, {}, uint32_t(good.size())), "lies outside the package"},
        {"wrong check", Make(stub, {show, start}, 1), "the check does not match"},
        {"no replayer", Make(stub, {show}), "the package holds no \"Start\""},
        {"no show", Make(stub, {start}), "the package holds no \"AUTOSHOW.QVP\""},
        {"the bare stub", stub, "this show package is damaged"},
    };
    // A new TMPDIR for each case, so a leftover from one case cannot be blamed on another.
    for (const auto &c : cases) {
        const QString tmp = TestEnv::MakeTempDir();
        const QString package = WritePackage(c.bytes);
        const Ran r = RunPackage(package, tmp);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(r.err.startsWith("show.run: this show package is damaged: ")) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << "one line: " << r.err.toStdString();
        EXPECT_EQ(Entries(tmp), QStringList()) << c.what;
        EXPECT_EQ(Entries(QFileInfo(package).path()), QStringList{"show.run"}) << c.what;
    }
}

// Sixty-four zero bytes are neither a program nor a "#!" script, so starting them fails with
// ENOEXEC ("Exec format error"). The stub reports that after the path it tried and exits with code
// 2, and the folder still goes.
TEST(Extractor, AReplayerThatCannotStartIsReportedAndCleanedUp)
{
    const QString tmp = TestEnv::MakeTempDir();
    // Neither a program nor a script.
    const QString package = WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "x"}, {"Start", QByteArray(64, '\0')}}));
    Ran r = RunPackage(package, tmp);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith("show.run: cannot play this show: cannot start \"" + tmp + "/pictavio-show-"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Exec format error")) << r.err.toStdString();
    EXPECT_EQ(Entries(tmp), QStringList());
}

// Four folders that refuse in different ways are each given as TMPDIR. The next places tried, in
// order, are XDG_RUNTIME_DIR, then XDG_CACHE_HOME or, when that is unset, HOME's .cache. The first
// that takes the show is used; when none does, one stderr line names each place with its reason.
TEST(Extractor, PlaysFromTheNextTempFolderWhenOneCannotTakeTheShowAndNamesEachWhenNoneCan)
{
    // Each way a temp folder refuses: not there, read-only, full, running
    // no programs (as a "noexec" /tmp does).
    ScratchVolume readOnly(1 << 20), full(1 << 20), noexec(1 << 20);
    PV_NEED_MACHINE(readOnly.Reason().toStdString());
    ASSERT_TRUE(full.Mounted() && noexec.Mounted());
    ASSERT_TRUE(readOnly.MakeReadOnly());
    ASSERT_TRUE(full.Fill());
    ASSERT_TRUE(noexec.MakeNoExec());
    const QString missing = TestEnv::MakeTempDir() + "/missing";
    const struct {
        const char *what;
        QString folder;
        QString reason;
    } refusing[] = {
        {"missing", missing, "cannot make a folder in \"" + missing + "\": No such file or directory"},
        {"read-only", readOnly.Path(), "cannot make a folder in \"" + readOnly.Path() + "\": Read-only file system"},
        {"full", full.Path(), "No space left on device"},
        {"noexec", noexec.Path(),
         "the folder \"" + noexec.Path() + "\" lies on a file system mounted without the right to run programs"},
    };
    // The show is 4096 bytes, so the filled volume refuses it with "No space left on device".
    const QString package = WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", QByteArray(4096, 'x')}, {"Start", kReportingStart}}));
    const auto left = [&] {
        QStringList all;
        for (const auto &r : refusing) all += Entries(r.folder);
        return all;
    };
    for (const auto &r : refusing) {
        // The desktop's runtime folder next, then the user's cache folder
        // (named, or inside HOME).
        const QString runtime = TestEnv::MakeTempDir();
        const QString home = TestEnv::MakeTempDir();
        QDir().mkpath(home + "/.cache");
        // Three escapes for each refusing TMPDIR. First, a working runtime folder. Second, a
        // runtime folder that is the refusing one itself, with XDG_CACHE_HOME removed so
        // HOME/.cache is tried. Third, no runtime folder and XDG_CACHE_HOME naming a working
        // folder.
        const struct {
            QStringList vars;
            QString where;
        } fallbacks[] = {
            {{"XDG_RUNTIME_DIR=" + runtime}, runtime},
            {{"XDG_RUNTIME_DIR=" + r.folder, "XDG_CACHE_HOME", "HOME=" + home}, home + "/.cache"},
            {{"XDG_RUNTIME_DIR", "XDG_CACHE_HOME=" + runtime}, runtime},
        };
        for (const auto &f : fallbacks) {
            // The first output line is the replayer's pwd, and its parent must be the fallback
            // place.
            const Ran ran = RunPackage(package, r.folder, {}, f.vars);
            EXPECT_EQ(ran.code, 7) << r.what << ": " << ran.err.toStdString();
            EXPECT_EQ(QFileInfo(ran.out.section('\n', 0, 0)).path(), f.where) << r.what << " " << f.vars.join(' ').toStdString();
            EXPECT_TRUE(ran.out.split('\n').contains("tmp=" + f.where))
                << r.what << ": the replayer is not handed the place the show went: " << ran.out.toStdString();
            EXPECT_EQ(ran.err, "") << r.what;
            EXPECT_EQ(Entries(f.where), QStringList()) << r.what << ": left behind";
        }
    }
    // Only "filler" may be found across the four refusing folders. Anything else was left by an
    // attempt that failed.
    EXPECT_EQ(left(), QStringList{"filler"}) << "left in the refusing folders";

    // No place takes it: one line names each place with its reason.
    const Ran none = RunPackage(package, missing, {},
                                {"XDG_RUNTIME_DIR=" + readOnly.Path(), "XDG_CACHE_HOME=" + full.Path()});
    // TMPDIR is missing, XDG_RUNTIME_DIR is read-only and XDG_CACHE_HOME is full, so the run must
    // fail with code 2 and empty stdout.
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(none.err.startsWith("show.run: cannot play this show: no temp folder takes it: ")) << none.err.toStdString();
    EXPECT_EQ(none.err.count('\n'), 1) << none.err.toStdString();
    for (const auto &r : refusing) {
        // The noexec volume was not among the places given just above, so its reason is checked on
        // its own below.
        if (r.folder == noexec.Path()) continue;
        EXPECT_TRUE(none.err.contains(r.reason)) << r.what << ": " << none.err.toStdString();
    }
    // Both XDG variables and HOME are removed, so no fallback from them applies. refusing[3] is
    // the noexec row.
    const Ran noPrograms = RunPackage(package, noexec.Path(), {}, {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"});
    EXPECT_EQ(noPrograms.code, 2);
    EXPECT_TRUE(noPrograms.err.contains(refusing[3].reason)) << noPrograms.err.toStdString();
    EXPECT_EQ(left(), QStringList{"filler"}) << "left in the refusing folders";
}
