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

// A 1 KB run-length bitmap claiming 32768 x 32768 pixels is refused before
// its 1 GB of pixels is taken, and nothing is written.
TEST(GbmCommands, ConvertRefusesASizeTheDataCannotHold)
{
    const QString dir = TestEnv::MakeTempDir();
    auto le = [](uint32_t v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    const QByteArray info = le(40, 4) + le(32768, 4) + le(32768, 4) + le(1, 2) + le(8, 2) + le(1, 4) + QByteArray(20, '\0');
    const QByteArray palette(1024, '\0');
    const int offBits = 14 + int(info.size()) + int(palette.size());
    const QByteArray data(1000, '\x01');
    const QByteArray bmp = "BM" + le(uint32_t(offBits + data.size()), 4) + le(0, 4) + le(uint32_t(offBits), 4) + info +
                           palette + data;
    const QString in = TestEnv::WriteFile(dir + "/huge.bmp", bmp);
    int code = 0;
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-convert", in, dir + "/out.bmp"}, &code), "error 6: bad bitmap size\n");
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFile::exists(dir + "/out.bmp"));
}
