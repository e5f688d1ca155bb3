#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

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
