// The writers of users' files when the disk cannot take what they wrote: the
// system's fsync or close fails (tests/support/failio, loaded into pvtool).
// Each writer must say so, and leave the user's file as it was, with no
// half-written copy beside it.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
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

struct Writer {
    const char *name;
    // Makes the user's file in the folder and returns the path of the file
    // the command writes, then the command's arguments.
    std::function<std::pair<QString, QStringList>(const QString &)> make;
};

}

TEST(FailedSync, AWriterWhoseFsyncOrCloseFailsSaysSoAndKeepsTheUsersFile)
{
    const QString shim = QStringLiteral(PV_FAILIO_LIB);
    ASSERT_TRUE(QFile::exists(shim)) << shim.toStdString();
    const QByteArray runtime = SanitizerRuntime();
    QList<QByteArray> libraries{QFile::encodeName(shim)};
    if (!runtime.isEmpty()) libraries.prepend(runtime);
    for (const QByteArray &library : libraries)
        ASSERT_FALSE(library.contains(':') || library.contains(';')) << "the loader cannot be given " << library.toStdString();
    const Preload preload = PreloadOf(libraries);
    const Writer writers[] = {
        {"settings-set",
         [](const QString &dir) {
             // The store's file and its lock file, as a first write leaves them.
             TestEnv::RunTool("pvtool", {"settings-set", "Pictavio", "Name", "old"});
             return std::pair{dir + "/quorix/settings.ini", QStringList{"settings-set", "Pictavio", "Name", "new"}};
         }},
        {"iptc",
         [](const QString &dir) {
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             const QString file = dir + "/photo.jpg";
             EXPECT_TRUE(picture.save(file, "JPEG"));
             return std::pair{file, QStringList{"iptc", file, "ImageCaption=A caption"}};
         }},
        {"prj-roundtrip",
         [](const QString &dir) {
             const QString in = TestEnv::MakeTempDir() + "/in.qvp";
             TestEnv::RunTool("pvtool", {"prj-new", in});
             const QString file = TestEnv::WriteFile(dir + "/show.qvp", "[Project]\r\nName=old\r\n");
             return std::pair{file, QStringList{"prj-roundtrip", in, file}};
         }},
        {"gfx-save",
         [](const QString &dir) {
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::blue);
             const QString in = TestEnv::MakeTempDir() + "/in.bmp";
             EXPECT_TRUE(picture.save(in, "BMP"));
             const QString file = TestEnv::WriteFile(dir + "/out.bmp", "old picture");
             return std::pair{file, QStringList{"gfx-save", in, file}};
         }},
    };
    for (const Writer &writer : writers) {
        for (const char *call : {"fsync", "close"}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + call + " fails");
            const QString dir = TestEnv::MakeTempDir();
            const EnvironmentVariable config("XDG_CONFIG_HOME", QFile::encodeName(dir));
            const auto [file, args] = writer.make(dir);
            const QByteArray before = TestEnv::ReadFile(file);
            ASSERT_FALSE(before.isEmpty());
            const QStringList beforeEntries = QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            int rc = 0;
            QString errors;
            QString said;
            {
                const EnvironmentVariable names("LD_PRELOAD", preload.names);
                const EnvironmentVariable folders("LD_LIBRARY_PATH", preload.folders);
                const EnvironmentVariable calls("PV_FAIL_IO_CALLS", call);
                const EnvironmentVariable paths("PV_FAIL_IO_PATHS", EveryFileIn(dir));
                said = TestEnv::RunTool("pvtool", args, &rc, &errors);
            }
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
