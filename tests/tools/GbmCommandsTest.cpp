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
// pixels' memory is taken (1 GB to 2.7 GB here), and nothing is written: a
// 1 KB run-length bitmap claiming 32768 x 32768 pixels, a 154-byte plain
// bitmap claiming 30000 x 30000 at 24 bits, a 118-byte Targa file claiming
// 30000 x 30000 at 24 bits.
TEST(GbmCommands, ConvertRefusesASizeTheDataCannotHold)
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
    const QByteArray tga = QByteArray(2, '\0') + '\x02' + QByteArray(9, '\0') + le(30000, 2) + le(30000, 2) + le(24, 2) +
                           QByteArray(100, '\0');
    const struct {
        const char *name;
        QByteArray file;
        const char *error;
    } cases[] = {
        {"rle.bmp", bmp(32768, 8, 1, QByteArray(1024, '\0'), QByteArray(1000, '\x01')), "error 6: bad bitmap size\n"},
        {"plain.bmp", bmp(30000, 24, 0, QByteArray(), QByteArray(100, '\0')), "error 7: can't read file\n"},
        {"plain.tga", tga, "error 7: can't read file\n"},
    };
    for (const auto &c : cases) {
        const QString in = TestEnv::WriteFile(dir + "/" + c.name, c.file);
        int code = 0;
        EXPECT_EQ(TestEnv::RunTool("pvtool", {"gbm-convert", in, dir + "/out.bmp"}, &code), c.error) << c.name;
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(QFile::exists(dir + "/out.bmp"));
    }
    EXPECT_EQ(cases[1].file.size(), 154);
    EXPECT_EQ(cases[2].file.size(), 118);
}
