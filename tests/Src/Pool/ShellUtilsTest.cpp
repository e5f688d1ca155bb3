#include "Src/Pool/quorixShellUtils.h"
#include "Src/Pool/quorixFileUtils.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

TEST(ShellExecuteFile, StartsAProgramWithItsParametersInTheFolder)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString program = dir + "/maker";
    ASSERT_TRUE(QFile::copy("/usr/bin/touch", program));
    EXPECT_EQ(ShellExecuteFile(program, "\"a b.txt\" c.txt", dir), SE_OK);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir + "/a b.txt") && QFileInfo::exists(dir + "/c.txt"); }, TestEnv::kHangMs));
}

TEST(ShellExecuteFile, MissingFileIsReported)
{
    const QString missing = TestEnv::MakeTempDir() + "/none.jpg";
    EXPECT_EQ(ShellExecuteFile(missing, QString(), QString()), SE_ERR_FNF);
    EXPECT_FALSE(ShellOpenDocument(missing));
}

TEST(ShellDeleteFiles, DeletesWhatTheMaskMatches)
{
    const QString dir = TestEnv::MakeTempDir();
    for (const char *n : {"a.bmp", "B.BMP", "c.jpg"}) TestEnv::WriteFile(dir + "/" + n, "x");
    TestEnv::WriteFile(dir + "/sub/inner.txt", "x");

    EXPECT_TRUE(ShellDeleteFiles(dir + "/*.bmp", false, false, false));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"c.jpg"});
    EXPECT_FALSE(ShellDeleteFiles(dir + "/*.bmp", false, false, false)); // nothing left to match
    EXPECT_TRUE(ShellDeleteFiles(dir + "/sub", false, false, false));
    EXPECT_FALSE(QFileInfo::exists(dir + "/sub"));
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST(ShellDeleteFiles, AsksFirstWhenToldTo)
{
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/a.bmp", "x");
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_FALSE(ShellDeleteFiles(file, false, true, false));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Are you sure you want to permanently delete \"" + file + "\"?"});
    TestEnv::Prompts().Answer(mrYes);
    EXPECT_TRUE(ShellDeleteFiles(file, false, true, false));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(ShellDeleteFiles, AnEmptyOrBlankPathNamesNothing)
{
    // An empty path once expanded to the current folder, which then went
    // whole: run in a folder of the test's own so a regression costs nothing.
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/keep.jpg", "x");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    for (const QString &path : {QString(), QString(" "), QString("\t ")}) {
        EXPECT_FALSE(ShellDeleteFiles(path, false, false, false));
        EXPECT_FALSE(ShellDeleteFiles(path, true, false, false));
        EXPECT_FALSE(RecycleFile(path, false));
        EXPECT_EQ(GetFileSizeByName(path), -1);
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST(RecycleFile, MovesTheFileToTheTrash)
{
    // The trash of the home volume is the one in the data folder; the test's
    // home lies on the same volume as its files.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", TestEnv::MakeTempDir().toLocal8Bit());
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/holiday.jpg", "picture bytes");

    TestEnv::Prompts().Answer(mrYes);
    EXPECT_TRUE(RecycleFile(file, true));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Are you sure you want to move \"" + file + "\" to the trash?"});
    qputenv("HOME", oldHome);

    EXPECT_FALSE(QFileInfo::exists(file));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    EXPECT_EQ(TestEnv::ReadFile(trash + "/files/holiday.jpg"), "picture bytes");
    const QString info = QString::fromUtf8(TestEnv::ReadFile(trash + "/info/holiday.jpg.trashinfo"));
    EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(file, "/"))) << info.toStdString();

    EXPECT_FALSE(RecycleFile(file, false)); // already gone
}

// The file chosen is the file that goes: a "*", "?" or "[" in its name is no
// mask, and a long name goes to the trash (under a shorter name there) and
// comes back with its own from the info file's Path=, as a file manager
// restores it. The trash is the test's own.
TEST(RecycleFile, TakesExactlyTheChosenFileAndItComesBackByItsInfo)
{
    const QString dir = TestEnv::MakeTempDir();
    EnvironmentVariable data("XDG_DATA_HOME", QFile::encodeName(dir + "/data"));
    ASSERT_TRUE(QDir().mkpath(dir + "/data"));
    const QString trash = dir + "/data/Trash";
    const QStringList others = {"a1.jpg", "ab.jpg", "a.jpg", "aa.jpg", "a.b.jpg"};
    const QStringList chosen = {
        "a*.jpg", "a?.jpg", "[a].jpg", "*.*",
        QString(246, 'l') + ".jpg",                   // 250 bytes
        QString(240, 'm') + "-one.jpg",               // two names equal in their first 240 bytes
        QString(240, 'm') + "-two.jpg",
    };
    for (const QString &name : others + chosen) TestEnv::WriteFile(dir + "/work/" + name, name.toUtf8());
    for (const QString &name : chosen) {
        EXPECT_TRUE(RecycleFile(dir + "/work/" + name, false)) << name.size();
        EXPECT_FALSE(QFileInfo::exists(dir + "/work/" + name)) << name.size();
    }
    QStringList left = QDir(dir + "/work").entryList(QDir::Files);
    left.sort();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(left, expected) << "only the chosen files went";

    const QStringList entries = QDir(trash + "/files").entryList(QDir::Files);
    ASSERT_EQ(entries.size(), chosen.size());
    for (const QString &entry : entries) {
        const QString info = QString::fromUtf8(TestEnv::ReadFile(trash + "/info/" + entry + ".trashinfo"));
        const QRegularExpressionMatch m = QRegularExpression("\nPath=([^\n]*)\n").match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        const QString original = QString::fromUtf8(QByteArray::fromPercentEncoding(m.captured(1).toLatin1()));
        ASSERT_FALSE(QFileInfo::exists(original)) << original.toStdString();
        ASSERT_TRUE(QFile::rename(trash + "/files/" + entry, original)) << original.toStdString();
    }
    for (const QString &name : chosen)
        EXPECT_EQ(TestEnv::ReadFile(dir + "/work/" + name), name.toUtf8()) << "back with its name: " << name.size();
}

TEST(OpenUrlInBrowser, ABrowserThatCannotStartIsReported)
{
    // With nothing on the program path no opener can be found.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", TestEnv::MakeTempDir().toLocal8Bit());
    TestEnv::Prompts().Answer(mrOk);
    OpenUrlInBrowser("www.example.org/help");
    // The verdict comes from the thread that asked the desktop.
    const bool told = QTest::qWaitFor([] { return !TestEnv::Prompts().Requests().empty(); }, TestEnv::kHangMs);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(told);
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    EXPECT_TRUE(TestEnv::Prompts().Requests()[0].Text.startsWith(
        "Unable to start your internet browser. \nThe address containing the information is \"www.example.org/help\"."));
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Type, mtInformation);
}
