#pragma once
// The commands of the probe that write a file of the user's, each with what
// it writes: the tests of what a writer does beside and to the user's file
// run them all.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace UserFileWriters {

struct TWriter {
    const char *name;
    // Makes the user's file in the folder (the test's configuration folder
    // too) and returns the path of the file the command writes, then the
    // command's arguments.
    std::function<std::pair<QString, QStringList>(const QString &)> make;
    // The system's calls whose failure the writer reports: those with which
    // it makes sure the bytes are on the disk. None for a cache, which makes
    // a damaged entry again.
    QStringList syncs = {"fsync", "close"};
    // Its folder takes no new file: the file is written in place.
    bool closed = false;
};

inline QImage Picture(Qt::GlobalColor colour)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

inline std::vector<TWriter> All()
{
    return {
        {"settings-set",
         [](const QString &dir) {
             // The store's file and its lock file, as a first write leaves them.
             TestEnv::RunTool("pvtool", {"settings-set", "Pictavio", "Name", "old"});
             return std::pair{dir + "/quorix/settings.ini", QStringList{"settings-set", "Pictavio", "Name", "new"}};
         }},
        {"iptc",
         [](const QString &dir) {
             const QString file = dir + "/photo.jpg";
             EXPECT_TRUE(Picture(Qt::red).save(file, "JPEG"));
             return std::pair{file, QStringList{"iptc", file, "ImageCaption=A caption"}};
         }},
        {"exif-comment",
         [](const QString &dir) {
             const QString file = dir + "/photo.jpg";
             EXPECT_TRUE(Picture(Qt::yellow).save(file, "JPEG"));
             int rc = -1;
             const QString said = RunProgram("exiv2", {"-M", "set Exif.Photo.UserComment charset=Ascii an old comment", file}, &rc);
             EXPECT_EQ(rc, 0) << said.toStdString();
             return std::pair{file, QStringList{"exif-comment", file, "a new one"}};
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
             const QString in = TestEnv::MakeTempDir() + "/in.bmp";
             EXPECT_TRUE(Picture(Qt::blue).save(in, "BMP"));
             const QString file = TestEnv::WriteFile(dir + "/out.bmp", "old picture");
             return std::pair{file, QStringList{"gfx-save", in, file}};
         }},
        // The in-place writer: the bytes reach the disk before its kept copy
        // of the old ones goes (its close comes after that).
        {"iptc in place",
         [](const QString &dir) {
             const QString file = dir + "/photo.jpg";
             EXPECT_TRUE(Picture(Qt::green).save(file, "JPEG"));
             return std::pair{file, QStringList{"iptc", file, "ImageCaption=A caption"}};
         },
         {"fsync"},
         true},
        // The checked copy of every copying writer (publishing, the
        // wallpaper's history) syncs its data.
        {"copy-file",
         [](const QString &dir) {
             const QString in = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/in.wav", "the new sound");
             const QString file = TestEnv::WriteFile(dir + "/sound.wav", "the old sound");
             return std::pair{file, QStringList{"copy-file", in, file}};
         },
         {"fdatasync", "close"}},
        {"thumbnail cache",
         [](const QString &dir) {
             const QString in = TestEnv::MakeTempDir() + "/photo.bmp";
             EXPECT_TRUE(Picture(Qt::magenta).save(in, "BMP"));
             return std::pair{dir, QStringList{"thumb", in, "32", "32", "--cache", dir}};
         },
         {}},
    };
}

}
