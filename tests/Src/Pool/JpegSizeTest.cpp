/*
 * Tests the JPEG size reader on hand-built byte streams and on real files. Small helpers assemble
 * segments and frame headers so a table can check which markers yield a size, and that damaged or
 * cut-short headers return false. The table also checks that the width and height outputs are
 * written only on success. Further tests use pictures written by QImageWriter, paths that are not
 * pictures, and the command-line tool's output.
 */
#include "Src/Pool/quorixJpegSize.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <sys/stat.h>

namespace {

QByteArray Segment(uint8_t marker, const QByteArray &payload)
{
    // The big-endian length counts its own two bytes plus the payload, but not the marker. A
    // 6-byte payload gives length 8, written as 0x00 0x08.
    const int len = static_cast<int>(payload.size()) + 2;
    QByteArray s;
    s += char(0xFF);
    s += char(marker);
    s += char(len >> 8);
    s += char(len & 0xFF);
    return s + payload;
}

QByteArray Frame(uint8_t marker, int width, int height)
{
    QByteArray p;
    p += char(8); // sample precision
    // Height comes before width, each as two big-endian bytes. 640x480 is written as 0x01 0xE0 and
    // then 0x02 0x80.
    p += char(height >> 8);
    p += char(height & 0xFF);
    p += char(width >> 8);
    p += char(width & 0xFF);
    p += QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return Segment(marker, p);
}

const QByteArray kSoi("\xFF\xD8", 2);
const QByteArray kApp0 = Segment(0xE0, QByteArray("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
const QByteArray kDqt = Segment(0xDB, QByteArray(65, '\x01'));
// A scan segment followed by three bytes of scan data.
const QByteArray kSos = Segment(0xDA, QByteArray("\x01\x01\x00\x00\x3f\x00", 6)) + QByteArray("\x12\x34\x56", 3);

struct Case {
    const char *name;
    QByteArray bytes;
    bool found;
    uint16_t w, h;
};

}

TEST(JpegSize, HeaderWalkTable)
{
    // .mid(1) drops the frame's own 0xFF, so the bytes before it have to supply the marker start,
    // and .mid(2) also drops the marker. Only 0xC0 and 0xC1 frames give a size. A progressive 0xC2
    // frame, a frame after a scan, or a segment length of 0 or 1 gives false even when a valid
    // frame follows.
    const Case cases[] = {
        {"baseline after APP0 and DQT", kSoi + kApp0 + kDqt + Frame(0xC0, 640, 480) + kSos, true, 640, 480},
        {"extended sequential", kSoi + kApp0 + Frame(0xC1, 65535, 1), true, 65535, 1},
        {"fill bytes before a marker", kSoi + kApp0 + QByteArray("\xFF\xFF\xFF", 3) + Frame(0xC0, 3, 5).mid(1), true, 3, 5},
        {"restart marker treated as a marker start", kSoi + QByteArray("\xFF\xD3", 2) + Frame(0xC0, 7, 9).mid(1), true, 7, 9},
        {"progressive frame", kSoi + kApp0 + kDqt + Frame(0xC2, 640, 480) + kSos, false, 0, 0},
        {"scan before any frame stops the walk", kSoi + kApp0 + kSos + Frame(0xC0, 1, 1), false, 0, 0},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8) + Frame(0xC0, 1, 1), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
        {"only the start marker", kSoi, false, 0, 0},
        {"frame header cut short", kSoi + kApp0 + Frame(0xC0, 640, 480).left(7), false, 0, 0},
        {"segment length cut short", kSoi + QByteArray("\xFF\xE0\x00", 3), false, 0, 0},
        {"segment longer than the file", kSoi + Segment(0xE1, QByteArray(10, 'x')).left(8), false, 0, 0},
        {"zero segment length", kSoi + QByteArray("\xFF\xE0\x00\x00\xFF\xE0\x00\x00", 8), false, 0, 0},
        {"segment length one", kSoi + QByteArray("\xFF\xE0\x00\x01\xFF\xC0", 6) + Frame(0xC0, 2, 2).mid(2), false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s(c.bytes);
        // The outputs start at 11 and 22, so a case that returns false is seen to leave them
        // untouched.
        uint16_t w = 11, h = 22;
        EXPECT_EQ(GetJpegStreamSize(s, w, h), c.found);
        EXPECT_EQ(w, c.found ? c.w : 11);
        EXPECT_EQ(h, c.found ? c.h : 22);
    }
}

TEST(JpegSize, RealFilesFromTheJpegLibrary)
{
    const QString dir = TestEnv::MakeTempDir();
    QImage image(123, 45, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QImageWriter baseline(dir + "/base.jpg", "jpeg");
    ASSERT_TRUE(baseline.write(image)) << baseline.errorString().toStdString();
    QImageWriter progressive(dir + "/prog.jpg", "jpeg");
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(image));

    // 123x45 comes back from a baseline file written by QImageWriter.
    uint16_t w = 1, h = 2;
    EXPECT_TRUE(GetJpegFileSize(dir + "/base.jpg", w, h));
    EXPECT_EQ(w, 123);
    EXPECT_EQ(h, 45);

    w = 1, h = 2;
    // The progressive file returns false and leaves the outputs as they were, like the hand-built
    // progressive case.
    EXPECT_FALSE(GetJpegFileSize(dir + "/prog.jpg", w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
}

TEST(JpegSize, FilesThatAreNoPictures)
{
    const QString dir = TestEnv::MakeTempDir();
    uint16_t w = 1, h = 2;
    // A folder path returns false and a pipe returns false, while a missing file throws
    // EFOpenError. None of them changes w or h.
    EXPECT_FALSE(GetJpegFileSize(dir, w, h));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
    EXPECT_FALSE(GetJpegFileSize(dir + "/pipe", w, h)); // returns instead of waiting for a writer
    EXPECT_THROW(GetJpegFileSize(dir + "/missing.jpg", w, h), EFOpenError);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
}

TEST(JpegSize, PvToolPrintsSizeOrUnknown)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString good = TestEnv::WriteFile(dir + "/a.jpg", kSoi + kApp0 + kDqt + Frame(0xC0, 800, 600) + kSos);
    const QString bad = TestEnv::WriteFile(dir + "/b.jpg", kSoi + QByteArray("\xFF\xE0\x00\x00", 4));
    // jpeg-size prints width then height for a readable header, and "unknown" for one whose first
    // segment has length zero.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"jpeg-size", good}), "800 600\n");
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"jpeg-size", bad}), "unknown\n");
}
