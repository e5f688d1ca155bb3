#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(GbmCommands, ConvertAndInspect)
{
    const QString dir = TestEnv::MakeTempDir();
    // A 2 x 1 true-colour Targa file; through PCX it keeps its 24 bits and comes back byte for byte.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    tga += QByteArray("\x01\x02\x03\x04\x05\x06", 6);
    const QString in = TestEnv::WriteFile(dir + "/in.tga", tga);
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-info", in}), "Targa 2x1 24 bpp\n");
    TestEnv::RunTool("pvtool", {"gbm-convert", in, dir + "/out.pcx"});
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-info", dir + "/out.pcx"}), "PCX 2x1 24 bpp\n");
    TestEnv::RunTool("pvtool", {"gbm-convert", dir + "/out.pcx", dir + "/back.tga"});
    EXPECT_EQ(TestEnv::ReadFile(dir + "/back.tga"), tga);

    int code = 0;
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-convert", in, dir + "/out.tga", "", "16,24"}, &code),
              "error 3: bad option(s)\n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-info", TestEnv::WriteFile(dir + "/x.jpg", "x")}, &code),
              "error 4: not found\n");
    EXPECT_EQ(code, 1);
}

// Headers claiming sizes their files cannot hold are refused before the
// pixels' memory is taken (up to 4 GB here), by every command, with the
// picture budget's reason, and nothing is written: a 1 KB run-length bitmap
// claiming 32768 x 32768 pixels, one claiming 11585 x 11585 in 1000 bytes, a
// 154-byte plain bitmap and a 118-byte Targa file claiming 11585 x 11585 at
// 24 bits, a run-length Targa file and a PCX file claiming 11585 x 11585 in
// 100 bytes.
TEST(GbmCommands, EveryCommandRefusesASizeTheDataCannotHoldWithItsReason)
{
    const QString dir = TestEnv::MakeTempDir();
    auto le = [](uint32_t v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    auto bmp = [&](uint32_t side, int bits, int compression, const QByteArray &palette, const QByteArray &data) {
        const QByteArray info =
            le(40, 4) + le(side, 4) + le(side, 4) + le(1, 2) + le(bits, 2) + le(compression, 4) + QByteArray(20, '\0');
        const int offBits = 14 + int(info.size()) + int(palette.size());
        return "BM" + le(uint32_t(offBits + data.size()), 4) + le(0, 4) + le(uint32_t(offBits), 4) + info + palette +
               data;
    };
    auto tga = [&](int type, int side) {
        return QByteArray(2, '\0') + char(type) + QByteArray(9, '\0') + le(side, 2) + le(side, 2) + le(24, 2) +
               QByteArray(100, '\0');
    };
    QByteArray pcx(128, '\0');
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx.replace(8, 4, le(11584, 2) + le(11584, 2));
    pcx[65] = 1;
    pcx.replace(66, 2, le(11586, 2));
    pcx += QByteArray(100, '\x01');
    const struct {
        const char *name;
        QByteArray file;
        const char *error;
    } cases[] = {
        {"rle.bmp", bmp(32768, 8, 1, QByteArray(1024, '\0'), QByteArray(1000, '\x01')),
         "error 6: The picture is too large (32768 x 32768 pixels; at most 160 million).\n"},
        {"sparse.bmp", bmp(11585, 8, 1, QByteArray(1024, '\0'), QByteArray(1000, '\x01')),
         "error 6: The picture is far larger than its data (11585 x 11585 pixels, of which 134084225 are not coded).\n"},
        {"plain.bmp", bmp(11585, 24, 0, QByteArray(), QByteArray(100, '\0')),
         "error 7: The file is too short for its picture (11585 x 11585 pixels in 100 bytes).\n"},
        {"plain.tga", tga(2, 11585), "error 7: The file is too short for its picture (11585 x 11585 pixels in 100 bytes).\n"},
        {"rle.tga", tga(10, 11585), "error 6: The file is too short for its picture (11585 x 11585 pixels in 100 bytes).\n"},
        {"rle.pcx", pcx, "error 6: The file is too short for its picture (11585 x 11585 pixels in 100 bytes).\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = TestEnv::WriteFile(dir + "/" + c.name, c.file);
        for (const QStringList &command : {QStringList{"gbm-info", in}, QStringList{"gbm-convert", in, dir + "/out.bmp"}}) {
            SCOPED_TRACE(command.front().toStdString());
            int code = 0;
            EXPECT_EQ(TestEnv::RunTool("pvtool", command, &code), QString::fromUtf8(c.error));
            EXPECT_EQ(code, 1);
            EXPECT_FALSE(QFile::exists(dir + "/out.bmp"));
        }
    }
    EXPECT_EQ(cases[2].file.size(), 154);
    EXPECT_EQ(cases[3].file.size(), 118);
}
