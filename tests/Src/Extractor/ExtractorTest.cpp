// The stub Extractor: a package unpacked into a private folder and taken
// away again, and the real stub program run as packages built from it: the
// packed "Start" played with the packed show and the package's arguments in
// the unpacked folder, its exit code passed back, signals passed on, and
// damaged or hostile packages refused before anything is written.
#include "Src/Extractor/PackageFormat.h"
#include "Src/Extractor/UnpackedShow.h"
#include "tests/Src/Extractor/PackageBytes.h"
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

std::string Std(const QString &path) { return QFile::encodeName(path).toStdString(); }

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Stub()
{
    const QByteArray stub = TestEnv::ReadFile(PV_EXTRACTOR);
    EXPECT_GT(stub.size(), 1000);
    return stub;
}

// A package beside nothing else in a folder of its own, executable.
QString WritePackage(const QByteArray &bytes, const QString &name = QStringLiteral("show.run"))
{
    const QString path = TestEnv::MakeTempDir() + "/" + name;
    TestEnv::WriteFile(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct Ran {
    int code = -1;
    QString out, err;
};

// The package run with TMPDIR set to tmp.
Ran RunPackage(const QString &package, const QString &tmp, const QStringList &args = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.start(package, args);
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
                                   "exit 7\n";

}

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
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777, QFile::Permissions(0x7700)) << "folder 0700";
        EXPECT_EQ(Entries(folder), QStringList({"AUTOSHOW.QVP", "Start", "empty"}));
        EXPECT_EQ(TestEnv::ReadFile(folder + "/AUTOSHOW.QVP"), QByteArray("[Settings]"));
        EXPECT_EQ(QFileInfo(folder + "/AUTOSHOW.QVP").permissions() & 0x7777, QFile::Permissions(0x6600));
        EXPECT_EQ(QFileInfo(folder + "/Start").permissions() & 0x7777, QFile::Permissions(0x7700));
        EXPECT_EQ(QFileInfo(folder + "/empty").size(), 0);
        // What someone else put there stays, and keeps the folder.
        TestEnv::WriteFile(folder + "/theirs", "x");
        EXPECT_NE(show.Remove(), "");
        EXPECT_EQ(Entries(folder), QStringList{"theirs"});
        QFile::remove(folder + "/theirs");
        QDir().rmdir(folder);
    }
    EXPECT_EQ(Entries(parent), QStringList());

    // Stopped half way (a signal): nothing stays.
    int calls = 0;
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

TEST(Extractor, PlaysThePackedShowWithTheReplayerInItsFolderAndCleansUp)
{
    const QString tmp = TestEnv::MakeTempDir();
    const QString package =
        WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "[Settings]\n"}, {"Start", kReportingStart}, {"Slide001.JPG", "jpeg"}}));
    const Ran r = RunPackage(package, tmp, {"55061ScKyibgi", "two words"});
    EXPECT_EQ(r.code, 7) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    const QStringList lines = r.out.split('\n');
    ASSERT_GE(lines.size(), 8) << r.out.toStdString();
    const QString folder = lines[0];
    EXPECT_EQ(QFileInfo(folder).path(), tmp);
    EXPECT_EQ(lines.mid(1, 3),
              QStringList({"arg=" + folder + "/AUTOSHOW.QVP", "arg=55061ScKyibgi", "arg=two words"}));
    EXPECT_EQ(lines.mid(4, 4), QStringList({"-rw------- AUTOSHOW.QVP", "-rw------- Slide001.JPG",
                                            "-rwx------ Start", "[Settings]"}));
    EXPECT_EQ(Entries(tmp), QStringList()) << "nothing left in TMPDIR";
    EXPECT_EQ(Entries(QFileInfo(package).path()), QStringList{"show.run"});

    // Without TMPDIR: the system's temp folder, and cleaned there too.
    QProcess p;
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

TEST(Extractor, PassesTerminatingSignalsOnAndCleansUp)
{
    const QString tmp = TestEnv::MakeTempDir();
    const QString ready = TestEnv::MakeTempDir() + "/ready";
    const QByteArray start = "#!/bin/sh\ntouch '" + QFile::encodeName(ready) + "'\nexec sleep 60\n";
    const QString package = WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "x"}, {"Start", start}}));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QFile::remove(ready);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp);
        p.setProcessEnvironment(env);
        p.start(package);
        ASSERT_TRUE(p.waitForStarted());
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

TEST(Extractor, RefusesDamagedAndHostilePackagesWritingNothing)
{
    const QByteArray stub = Stub();
    const RawEntry show{"AUTOSHOW.QVP", "[Settings]"};
    const RawEntry start{"Start", "#!/bin/sh\necho started\n"};
    const QByteArray good = Make(stub, {show, start});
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

    // A temp folder on a file system mounted without the right to run
    // programs (a RAM disk in a mount namespace of its own) is named.
    const QString noexec = TestEnv::MakeTempDir();
    const QString script = "mount -t tmpfs -o noexec none \"$1\" || exit 77; TMPDIR=\"$1\" \"$0\"; "
                           "echo \"rc=$?\"; ls -A \"$1\"";
    QProcess mounted;
    mounted.start("unshare", {"-rm", "sh", "-c", script, package, noexec});
    ASSERT_TRUE(mounted.waitForFinished(TestEnv::kHangMs));
    if (mounted.exitStatus() == QProcess::NormalExit && mounted.exitCode() == 0) {
        EXPECT_EQ(QString::fromUtf8(mounted.readAllStandardOutput()), "rc=2\n") << "refused, nothing left";
        const QString err = QString::fromUtf8(mounted.readAllStandardError());
        EXPECT_TRUE(err.contains("Permission denied (the folder \"" + noexec + "/pictavio-show-")) << err.toStdString();
        EXPECT_TRUE(err.contains("mounted without the right to run programs; set TMPDIR to another folder)"))
            << err.toStdString();
    }

    // A temp folder that takes no files.
    const QString closed = TestEnv::MakeTempDir() + "/closed";
    QDir().mkpath(closed);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    r = RunPackage(WritePackage(Make(Stub(), {{"AUTOSHOW.QVP", "x"}, {"Start", "#!/bin/sh\n"}})), closed);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("cannot make a folder in \"" + closed + "\"")) << r.err.toStdString();
    }
    EXPECT_EQ(Entries(closed), QStringList());
}
