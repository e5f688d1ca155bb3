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
                const EnvironmentVariable preload("LD_PRELOAD", (runtime.isEmpty() ? QByteArray() : runtime + ':') + QFile::encodeName(shim));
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
