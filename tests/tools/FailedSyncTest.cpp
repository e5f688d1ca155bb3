// The writers of users' files when the disk cannot take what they wrote: the
// system's fsync or close fails (tests/support/failio, loaded into pvtool).
// Each writer must say so, and leave the user's file as it was, with no
// half-written copy beside it.
#include "tests/support/ClosedFolder.h"
#include "tests/support/RequireTools.h"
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
