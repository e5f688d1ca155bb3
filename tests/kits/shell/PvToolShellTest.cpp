/*
 * Runs pvtool's shell commands in a child process and checks their printed text and exit codes.
 * shell-parse prints a path's list, item kinds, path, special value, names and attribute letters.
 * shell-ls prints tab-separated rows under a "#" heading. shell-newfolder prints the created name,
 * or the prompt it would show.
 */
#include "tests/support/ClosedFolder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(PvToolShell, ParsePrintsTheListOfAPath)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    QDir(dir).mkpath("x/y");
    const QString out = TestEnv::RunTool("pvtool", {"shell-parse", dir + "/x"});
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // The output must have at least seven lines; the checks then look for each line anywhere in
    // it.
    ASSERT_GE(lines.size(), 7) << out.toStdString();
    EXPECT_TRUE(lines.contains("entry x"));
    EXPECT_TRUE(lines.contains("path " + dir + "/x"));
    EXPECT_TRUE(lines.contains("special 50"));
    EXPECT_TRUE(lines.contains("names x|x|" + dir + "/x|x"));
    EXPECT_TRUE(lines.contains("attrs FSRC"));

    const QString home = TestEnv::RunTool("pvtool", {"shell-parse", QDir::cleanPath(QDir::homePath())});
    // Home parses to a single home item, so the output begins with these lines in this order.
    EXPECT_TRUE(home.startsWith("items 1\nhome\npath " + QDir::cleanPath(QDir::homePath()) + "\nspecial 40\nnames Home|"))
        << home.toStdString();

    int code = 0;
    // A path that does not exist prints one error line and exits with 1.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"shell-parse", dir + "/missing"}, &code), "error: cannot parse\n");
    EXPECT_EQ(code, 1);
}

TEST(PvToolShell, ListShowsFoldersFirstAndTheVolumes)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    QDir(dir).mkpath("b");
    TestEnv::WriteFile(dir + "/a.txt", "1234");
    TestEnv::WriteFile(dir + "/.hidden", "");
    QStringList names;
    for (const QString &line : TestEnv::RunTool("pvtool", {"shell-ls", dir, "--files"}).split('\n', Qt::SkipEmptyParts))
        names << line.section('\t', 0, 1);
    EXPECT_EQ(names, (QStringList{"#Name\tSize", "b\t", "a.txt\t1KB"}));
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"shell-ls", dir, "--hidden"}).count('\n'), 2);

    const QStringList computer = TestEnv::RunTool("pvtool", {"shell-ls", "computer"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(computer.size(), 2);
    EXPECT_EQ(computer[0], "#Name\tType\tTotal Size\tFree Space");
    EXPECT_TRUE(computer[1].startsWith("File System (/)\t")) << computer[1].toStdString();
    const QStringList desktop = TestEnv::RunTool("pvtool", {"shell-ls", "desktop"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(desktop.size(), 3);
    EXPECT_TRUE(desktop[1].startsWith("Home\t"));
}

TEST(PvToolShell, NewFolderPrintsTheNameOrTheWarning)
{
    const QString dir = TestEnv::MakeTempDir();
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"shell-newfolder", dir}), "New Folder\n");
    // The second call finds New Folder taken and numbers the name.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"shell-newfolder", dir}), "New Folder (2)\n");
    const QString closedDir = TestEnv::MakeTempDir();
    ClosedFolder closed(closedDir);
    ASSERT_TRUE(closed.RefusesNewFiles());
    int code = 0;
    const QString out = TestEnv::RunTool("pvtool", {"shell-newfolder", closedDir}, &code);
    EXPECT_EQ(code, 1);
    // The prompt is printed on one line, with its line breaks written as \n.
    EXPECT_TRUE(out.startsWith("prompt: Unable to create the folder 'New Folder'\\n\\n")) << out.toStdString();
}
