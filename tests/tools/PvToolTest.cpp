#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
QString RunPvTool(const QStringList &args) { return TestEnv::RunTool("pvtool", args); }
}

TEST(PvTool, RandomPrintsTheFormulasDraws)
{
    QString expected;
    uint32_t s = 1;
    for (int i = 0; i < 5; ++i) {
        s = s * 134775813u + 1u;
        expected += QString::number((uint64_t(s) * 100u) >> 32) + "\n";
    }
    EXPECT_EQ(RunPvTool({"random", "1", "100", "5"}), expected);
}

TEST(PvTool, BadNumbersAreRefusedWithTheirText)
{
    const QStringList bad[] = {{"random", "x", "5", "2"},       {"random", "1", "5x", "2"},
                               {"random", "1", "5", "-1"},      {"random", "4294967296", "5", "2"},
                               {"random", "1", "", "2"},        {"random", "1", "1.5", "2"},
                               {"settings-set", "K", "n", "seven", "int"}};
    for (const QStringList &args : bad) {
        int rc = 0;
        QString errors;
        EXPECT_EQ(TestEnv::RunTool("pvtool", args, &rc, &errors), QString()) << args.join(' ').toStdString();
        EXPECT_EQ(rc, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(errors.contains("is not a whole number")) << errors.toStdString();
    }
    // The whole unsigned range of seeds is taken: the largest gives the
    // draws of its signed spelling.
    EXPECT_EQ(RunPvTool({"random", "4294967295", "100", "3"}), RunPvTool({"random", "-1", "100", "3"}));
}

TEST(PvTool, TextDecodePrintsUtf8)
{
    const QString f = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/t.txt", "caf\xe9 \x80");
    EXPECT_EQ(RunPvTool({"text-decode", f}).toUtf8(), QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
}

TEST(PvTool, IniNormalizeWritesWhatUpdateFileWrites)
{
    const QString f = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/p.qvp",
                                         "junk\n[Settings]\nLoop=0\r\n;c\n[]\rFrameWidth=800\n[Div]\nInfo=caf\xe9");
    EXPECT_EQ(RunPvTool({"ini-normalize", f}).toUtf8(), QByteArray("[]\r\nFrameWidth=800\r\n\r\n[Div]\r\nInfo=caf\xc3\xa9\r\n\r\n"
                                                                 "[Settings]\r\nLoop=0\r\n\r\n"));
}
