// The writers of users' files when the disk cannot take what they wrote: the
// system's fsync or close fails (tests/support/failio, loaded into pvtool).
// Each writer must say so, and leave the user's file as it was, with no
// half-written copy beside it.
#include "tests/support/ClosedFolder.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/UserFileWriters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

// The sanitizers' runtime this process runs with, which must come first among
// the libraries a sanitized program loads; empty in a build without them.
QByteArray SanitizerRuntime()
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains("/libasan.so")) return line.mid(at);
    }
    return {};
}

// The loader splits LD_PRELOAD at blanks as well as colons, so a library in a
// checkout under "My Projects" is preloaded by its file name alone, found
// through LD_LIBRARY_PATH, which splits at colons and semicolons only.
struct Preload {
    QByteArray names;
    QByteArray folders;
};

Preload PreloadOf(const QList<QByteArray> &libraries)
{
    Preload preload;
    for (const QByteArray &library : libraries) {
        const qsizetype slash = library.lastIndexOf('/');
        preload.names += (preload.names.isEmpty() ? "" : " ") + library.mid(slash + 1);
        preload.folders += (preload.folders.isEmpty() ? "" : ":") + library.left(slash);
    }
    // An empty entry would stand for the current folder.
    const QByteArray inherited = qgetenv("LD_LIBRARY_PATH");
    if (!inherited.isEmpty()) preload.folders += ':' + inherited;
    return preload;
}

// fnmatch's special characters in a folder's name taken as they are.
QByteArray EveryFileIn(const QString &folder)
{
    QByteArray pattern;
    for (const char c : QFile::encodeName(folder)) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "/*";
}

// The preload of the shim (after the sanitizers' runtime where this build
// has them); the test fails when it cannot be given.
std::optional<Preload> ShimPreload()
{
    const QString shim = QStringLiteral(PV_FAILIO_LIB);
    EXPECT_TRUE(QFile::exists(shim)) << shim.toStdString();
    const QByteArray runtime = SanitizerRuntime();
    QList<QByteArray> libraries{QFile::encodeName(shim)};
    if (!runtime.isEmpty()) libraries.prepend(runtime);
    for (const QByteArray &library : libraries)
        if (library.contains(':') || library.contains(';')) {
            ADD_FAILURE() << "the loader cannot be given " << library.toStdString();
            return std::nullopt;
        }
    return PreloadOf(libraries);
}

// pvtool run with the calls failing on the files matching the pattern.
QString RunFailing(const Preload &preload, const QString &calls, const QByteArray &paths, const QStringList &args,
                   int *rc, QString *errors)
{
    const EnvironmentVariable names("LD_PRELOAD", preload.names);
    const EnvironmentVariable folders("LD_LIBRARY_PATH", preload.folders);
    const EnvironmentVariable failing("PV_FAIL_IO_CALLS", calls.toUtf8());
    const EnvironmentVariable matching("PV_FAIL_IO_PATHS", paths);
    return TestEnv::RunTool("pvtool", args, rc, errors);
}

// fnmatch's special characters in a path taken as they are.
QByteArray Exactly(const QString &path)
{
    QByteArray pattern = EveryFileIn(path);
    pattern.chop(2);
    return pattern;
}

}

TEST(FailedSync, AWriterWhoseFsyncOrCloseFailsSaysSoAndKeepsTheUsersFile)
{
    const std::optional<Preload> shim = ShimPreload();
    ASSERT_TRUE(shim);
    const Preload &preload = *shim;
    for (const UserFileWriters::TWriter &writer : UserFileWriters::All()) {
        for (const QString &call : writer.syncs) {
            SCOPED_TRACE(std::string(writer.name) + ", " + call.toStdString() + " fails");
            const QString dir = TestEnv::MakeTempDir();
            const EnvironmentVariable config("XDG_CONFIG_HOME", QFile::encodeName(dir));
            // Where a write in place keeps the earlier bytes it could not
            // put back on disk.
            const EnvironmentVariable state("XDG_STATE_HOME", QFile::encodeName(TestEnv::MakeTempDir()));
            const auto [file, args] = writer.make(dir);
            const QByteArray before = TestEnv::ReadFile(file);
            ASSERT_FALSE(before.isEmpty());
            std::optional<ClosedFolder> closed;
            if (writer.closed) {
                closed.emplace(dir);
                ASSERT_TRUE(closed->RefusesNewFiles());
            }
            const QStringList beforeEntries = QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            int rc = 0;
            QString errors;
            const QString said = RunFailing(preload, call, EveryFileIn(dir), args, &rc, &errors);
            EXPECT_NE(rc, 0) << "the failed write was not reported: " << said.toStdString() << errors.toStdString();
            EXPECT_TRUE((said + errors).contains(QStringLiteral("Input/output error"))) << said.toStdString() << errors.toStdString();
            EXPECT_EQ(TestEnv::ReadFile(file), before);
            EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), beforeEntries);
            // The same write goes through where the disk takes it.
            TestEnv::RunTool("pvtool", args, &rc, &errors);
            EXPECT_EQ(rc, 0) << errors.toStdString();
            EXPECT_NE(TestEnv::ReadFile(file), before);
        }
    }
}

// A move to another volume copies, then removes the sources: only once the
// copies are on the disk, files and the folders that hold their names. Where
// the disk cannot take them (a failed sync), every source stays and the
// move says why.
TEST(FailedSync, AMoveAcrossVolumesRemovesNoSourceBeforeItsCopiesAreOnDisk)
{
    const std::optional<Preload> shim = ShimPreload();
    ASSERT_TRUE(shim);
    ScratchVolume volume(4 * 1024 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    const QString target = volume.Path();
    const struct {
        const char *what;
        bool folder;       // the item is a folder of files, else one file
        QByteArray failing; // the paths whose sync fails
    } cases[] = {
        {"the copied files", true, EveryFileIn(target + "/album")},
        {"the copied folder", true, Exactly(target + "/album")},
        {"the folder above the copied folder", true, Exactly(target)},
        {"the copied file", false, EveryFileIn(target)},
        {"the folder that takes the copied file", false, Exactly(target)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString sources = TestEnv::MakeTempDir();
        QString item = sources + "/photo.jpg";
        if (c.folder) {
            item = sources + "/album";
            TestEnv::WriteFile(item + "/one.jpg", "the first photo");
            TestEnv::WriteFile(item + "/two.jpg", "the second photo");
            TestEnv::WriteFile(item + "/inner/three.jpg", "the third photo");
        } else {
            TestEnv::WriteFile(item, "the photo");
        }
        const QStringList before = TestEnv::Entries(sources);
        int rc = 0;
        QString errors;
        const QString said = RunFailing(*shim, "fsync", c.failing, {"transfer", "move", target, item}, &rc, &errors);
        EXPECT_EQ(rc, 1) << said.toStdString() << errors.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("failed=") + item) && said.contains("Input/output error"))
            << said.toStdString();
        EXPECT_EQ(TestEnv::Entries(sources), before) << "a source went before its copy was on the disk";
        if (c.folder) {
            EXPECT_EQ(TestEnv::ReadFile(item + "/inner/three.jpg"), "the third photo");
            EXPECT_EQ(TestEnv::Entries(item), QStringList({"inner", "one.jpg", "two.jpg"}));
        }
        // The same move goes through where the disk takes the copies.
        const QString moved = TestEnv::RunTool("pvtool", {"transfer", "move", target, item, "--replace"}, &rc, &errors);
        EXPECT_EQ(rc, 0) << moved.toStdString() << errors.toStdString();
        EXPECT_EQ(TestEnv::Entries(sources), QStringList());
        if (c.folder) EXPECT_EQ(TestEnv::ReadFile(target + "/album/inner/three.jpg"), "the third photo");
        else EXPECT_EQ(TestEnv::ReadFile(target + "/photo.jpg"), "the photo");
        RunProgram("rm", {"-rf", target + "/album", target + "/photo.jpg"});
    }
}
