#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {
QString RunTool(const QStringList &args, int *rc = nullptr)
{
    QProcess p;
    p.start(TestEnv::ToolPath("pvtool"), args);
    p.waitForFinished(60000);
    if (rc) *rc = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
const QString kKey = "Software\\quorix\\Pictavio\\Test";
}

TEST(SettingsStore, KeepsTypedValuesInWriteOrder)
{
    auto &s = TSettingsStore::Instance();
    s.DeleteKey("Software\\quorix\\Pictavio");
    s.WriteString(kKey, "Zeta", "line one\nline\\two");
    s.WriteInteger(kKey, "Alpha", -5);
    s.WriteString(kKey, "a=b", "eq");
    EXPECT_EQ(s.GetValueNames(kKey), (QStringList{"Zeta", "Alpha", "a=b"}));
    s.Reset(); // read back from the file
    EXPECT_EQ(s.ReadString(kKey, "zeta"), QString("line one\nline\\two"));
    EXPECT_EQ(s.ReadInteger(kKey, "ALPHA"), -5);
    EXPECT_EQ(s.ReadString(kKey, "a=b"), QString("eq"));
    EXPECT_EQ(s.ReadInteger(kKey, "Zeta", 7), 7); // not a number: the default
    EXPECT_EQ(s.ReadInteger(kKey, "Missing", 9), 9);
    EXPECT_TRUE(s.DeleteValue(kKey, "Alpha"));
    EXPECT_FALSE(s.ValueExists(kKey, "Alpha"));
}

TEST(SettingsStore, DeletingAKeyTakesItsSubKeys)
{
    auto &s = TSettingsStore::Instance();
    s.WriteInteger(kKey + "\\Sub\\Deeper", "x", 1);
    s.WriteInteger(kKey + "\\Other", "y", 2);
    EXPECT_TRUE(s.KeyExists(kKey + "\\Sub"));
    EXPECT_EQ(s.GetKeyNames(kKey), (QStringList{"Sub", "Other"}));
    EXPECT_TRUE(s.DeleteKey(kKey + "\\Sub"));
    EXPECT_FALSE(s.KeyExists(kKey + "\\Sub\\Deeper"));
    EXPECT_TRUE(s.KeyExists(kKey + "\\Other"));
    EXPECT_FALSE(s.DeleteKey(kKey + "\\Sub"));
}

TEST(SettingsStore, PersistsAcrossProcesses)
{
    auto &s = TSettingsStore::Instance();
    s.WriteString(kKey, "FromTest", "hello");
    int rc = -1;
    EXPECT_EQ(RunTool({"settings-get", kKey, "FromTest"}, &rc), QString("hello"));
    EXPECT_EQ(rc, 0);
    RunTool({"settings-set", kKey, "FromTool", "17", "int"}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(s.ReadInteger(kKey, "FromTool"), 17); // seen without a reset: the file changed
    EXPECT_EQ(s.ReadString(kKey, "FromTest"), QString("hello"));
}

TEST(SettingsStore, BatchedChangesAreWrittenAtTheEnd)
{
    auto &s = TSettingsStore::Instance();
    s.BeginUpdate();
    s.WriteInteger(kKey, "Batched", 3);
    EXPECT_EQ(RunTool({"settings-get", kKey, "Batched"}), QString("(missing)"));
    s.EndUpdate();
    EXPECT_EQ(RunTool({"settings-get", kKey, "Batched"}), QString("3"));
}
