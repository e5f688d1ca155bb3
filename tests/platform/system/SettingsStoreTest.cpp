#include "platform/system/SettingsStore.h"

#include "platform/base/NativeNames.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <vector>

namespace {
QString RunTool(const QStringList &args, int *rc = nullptr)
{
    QProcess p;
    p.start(TestEnv::ToolPath("pvtool"), args);
    p.waitForFinished(TestEnv::kHangMs);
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

TEST(SettingsStore, NamesAndKeysThatLookLikeTheFormatReadBackAsWritten)
{
    auto &s = TSettingsStore::Instance();
    const QString odd = kKey + "\\line\nbreak%0A key]";
    s.DeleteKey(kKey);
    const std::pair<QString, QString> values[] = {
        {"[a", "b]"}, {"", "the key's default"}, {"two\nlines", "v1"}, {"cr\rname", "v2"},
        {"a=b", "eq"}, {"=", "only"}, {"back\\slash\\n", "x\\ny"}, {"[x]", "[y]"},
    };
    for (const auto &[name, value] : values) s.WriteString(odd, name, value);
    s.Reset(); // read back from the file
    QStringList names;
    for (const auto &[name, value] : values) {
        EXPECT_EQ(s.ReadString(odd, name, "<missing>"), value) << name.toStdString();
        names << name;
    }
    EXPECT_EQ(s.GetValueNames(odd), names);
    EXPECT_EQ(s.GetKeyNames(kKey), QStringList{"line\nbreak%0A key]"});

    // Every line ends with CR LF, as in every INI-style file of the system.
    const QByteArray file = TestEnv::ReadFile(TSettingsStore::FilePath());
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));
    EXPECT_EQ(file.count('\r'), file.count("\r\n"));
}

TEST(SettingsStore, ParallelProcessesLoseNoWrite)
{
    auto &s = TSettingsStore::Instance();
    s.DeleteKey(kKey);
    constexpr int writers = 24;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < writers; ++i) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(TestEnv::ToolPath("pvtool"),
                              {"settings-set", kKey, QString("Writer%1").arg(i), QString::number(i), "int"});
    }
    for (auto &p : running) {
        EXPECT_TRUE(p->waitForFinished(TestEnv::kHangMs));
        EXPECT_EQ(p->exitCode(), 0);
    }
    for (int i = 0; i < writers; ++i) EXPECT_EQ(s.ReadInteger(kKey, QString("Writer%1").arg(i), -1), i) << i;
}

TEST(SettingsStore, AnUpdateKeepsWhatAnotherProcessWroteMeanwhile)
{
    auto &s = TSettingsStore::Instance();
    s.DeleteKey(kKey);
    s.WriteInteger(kKey, "Gone", 1);
    s.BeginUpdate();
    s.WriteInteger(kKey, "Mine", 1);
    s.WriteInteger(kKey, "Both", 1);
    s.DeleteValue(kKey, "Gone");
    for (const char *name : {"Theirs", "Both", "Gone"}) RunTool({"settings-set", kKey, name, "2", "int"});
    s.EndUpdate();
    s.Reset();
    EXPECT_EQ(s.ReadInteger(kKey, "Mine"), 1);
    EXPECT_EQ(s.ReadInteger(kKey, "Theirs"), 2);
    EXPECT_EQ(s.ReadInteger(kKey, "Both"), 1); // the later change wins
    EXPECT_FALSE(s.ValueExists(kKey, "Gone"));
}

TEST(SettingsStore, AFolderThatTakesNoNewFileStillTakesTheChange)
{
    auto &s = TSettingsStore::Instance();
    s.WriteInteger(kKey, "Before", 1);
    const QString folder = QFileInfo(TSettingsStore::FilePath()).absolutePath();
    QFile::remove(TSettingsStore::FilePath() + ".lock");
    {
        ClosedFolder closed(folder);
        ASSERT_TRUE(closed.RefusesNewFiles());
        s.WriteInteger(kKey, "After", 2); // no lock file and no temp file: written in place
    }
    s.Reset();
    EXPECT_EQ(s.ReadInteger(kKey, "Before"), 1);
    EXPECT_EQ(s.ReadInteger(kKey, "After"), 2);
}

// A setting written on a full volume, small as the settings file is: the
// probe fails with the reason and the settings keep every byte.
TEST(SettingsStore, ASettingThatDoesNotFitLeavesTheSettingsAsTheyWere)
{
    ScratchVolume volume(256 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    const EnvironmentVariable config("XDG_CONFIG_HOME", QFile::encodeName(volume.Path() + "/config"));
    TestEnv::RunTool("pvtool", {"settings-set", "K", "n", "7", "int"});
    const QString file = volume.Path() + "/config/quorix/settings.ini";
    const QByteArray before = TestEnv::ReadFile(file);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(volume.Fill());
    int rc = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"settings-set", "K", "m", "a value that needs room"}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    // (Qt may say things of its own first.)
    EXPECT_TRUE(errors.endsWith("error: Cannot write file \"" + file + "\". No space left on device\n")) << errors.toStdString();
    EXPECT_TRUE(TestEnv::ReadFile(file) == before) << "the settings changed";
}

// The settings in a configuration folder named by each name of the table,
// beside folders of the other names: each setting lands in the folder
// named, and no other settings file changes.
TEST(SettingsStore, EveryFolderNameHoldsItsOwnSettings)
{
    const QString dir = TestEnv::MakeTempDir();
    const QList<QByteArray> names = TestEnv::HostileNames("");
    const auto file = [&](qsizetype i) { return dir + u'/' + NativeNames::Decode(names[i]) + "/quorix/settings.ini"; };
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toHex().toStdString());
        QList<QByteArray> before;
        for (qsizetype k = 0; k < names.size(); ++k) before << TestEnv::ReadFile(file(k));
        auto &s = TSettingsStore::Instance();
        {
            const EnvironmentVariable config("XDG_CONFIG_HOME", NativeNames::Encode(dir) + '/' + names[i]);
            s.Reset();
            s.WriteInteger(kKey, "Folder", int(i));
            // A second write reads the first back: read from another file,
            // it would drop it.
            s.WriteInteger(kKey, "Second", int(i));
            s.Reset();
            EXPECT_EQ(s.ReadInteger(kKey, "Folder", -1), i);
            EXPECT_EQ(s.ReadInteger(kKey, "Second", -1), i);
        }
        s.Reset();
        for (qsizetype k = 0; k < names.size(); ++k)
            if (k != i) {
                EXPECT_EQ(TestEnv::ReadFile(file(k)), before[k]) << names[k].toHex().constData();
            }
        EXPECT_TRUE(TestEnv::ReadFile(file(i)).contains("Folder=dword:" + QByteArray::number(i)));
        EXPECT_EQ(TestEnv::Entries(dir).size(), i + 1) << "a folder came beside the one named";
    }
}

// A file name of each name of the table (a recent project) as a value, as a
// value's name and in a key path reads back as its own bytes from the file,
// written by this process or by another one; texts that only look like the
// escapes of a lone byte read back as they were written.
TEST(SettingsStore, FileNamesOfAnyBytesReadBackAsTheirOwnBytes)
{
    auto &s = TSettingsStore::Instance();
    for (const QByteArray &name : TestEnv::HostileNames(".QVP")) {
        SCOPED_TRACE(name.toHex().constData());
        const QString path = NativeNames::Decode("/shows/" + name);
        const QString key = kKey + u'\\' + NativeNames::Decode(name);
        s.WriteString(kKey, QStringLiteral("F0"), path);
        s.WriteString(kKey, NativeNames::Decode(name), QStringLiteral("named"));
        s.WriteString(key, QStringLiteral("In"), QStringLiteral("keyed"));
        TestEnv::RunToolBytes(QStringLiteral("pvtool"), {"settings-set", NativeNames::Encode(kKey), "F1", "/other/" + name});
        s.Reset();
        EXPECT_EQ(NativeNames::Encode(s.ReadString(kKey, QStringLiteral("F0"))), "/shows/" + name);
        EXPECT_EQ(NativeNames::Encode(s.ReadString(kKey, QStringLiteral("F1"))), "/other/" + name);
        EXPECT_EQ(s.ReadString(kKey, NativeNames::Decode(name)), QStringLiteral("named"));
        EXPECT_EQ(s.ReadString(key, QStringLiteral("In")), QStringLiteral("keyed"));
        EXPECT_TRUE(s.GetValueNames(kKey).contains(NativeNames::Decode(name)));
        s.DeleteKey(key);
        s.DeleteValue(kKey, NativeNames::Decode(name));
    }
    const QStringList lookAlikes = {"\\xE9", "a\\x41b", "\\x", "\\xZZ", "\\\\xE9", "%E9", "\\u00E9", "caf\\", "x\\xe9y"};
    for (const QString &text : lookAlikes) {
        s.WriteString(kKey + u'\\' + text, text, text);
        s.Reset();
        EXPECT_EQ(s.ReadString(kKey + u'\\' + text, text), text) << text.toStdString();
    }
}
