#include "Src/Pool/quorixEssentials.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Folders.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Points the program folder somewhere else for one test.
class ProgramDirOverride {
public:
    explicit ProgramDirOverride(const QByteArray &dir) : m_saved(qgetenv("PICTAVIO_PROGRAM_DIR"))
    {
        qputenv("PICTAVIO_PROGRAM_DIR", dir);
    }
    ~ProgramDirOverride() { qputenv("PICTAVIO_PROGRAM_DIR", m_saved); }

private:
    QByteArray m_saved;
};

TEST(Essentials, AppFoldersClimbToTheRootAndStopThere)
{
    ProgramDirOverride dir("/opt/Prog/Bin");
    const TqxEssentials &e = GetQxEssentials();
    const struct {
        int n;
        const char *dir;
        const char *path;
    } cases[] = {
        {0, "/opt/Prog/Bin", "/opt/Prog/Bin/"}, {1, "/opt/Prog", "/opt/Prog/"}, {2, "/opt", "/opt/"},
        {3, "/", "/"},                          {5, "/", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(e.GetAppDirUp(c.n), c.dir);
        EXPECT_EQ(e.GetAppPathUp(c.n), c.path);
    }
    EXPECT_EQ(e.GetAppDir(), "/opt/Prog/Bin");
    EXPECT_EQ(e.GetAppPath(), "/opt/Prog/Bin/");
}

TEST(Essentials, TempDirIsThePrivateFolderWithItsSeparator)
{
    const QString temp = GetQxEssentials().GetTempDir();
    EXPECT_EQ(temp, Folders::TempDir() + "/");
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_FALSE(temp.startsWith("/tmp/") && temp.count(u'/') == 2) << "not the shared /tmp itself";
}

TEST(Essentials, ExpandRelativePath)
{
    const struct {
        const char *base, *path, *expected;
    } cases[] = {
        {"/A/B", "../../X", "/X"},
        {"/A/B", "..\\..\\X", "/X"},
        {"/Prog/Bin", "..\\Shared\\Layouts", "/Prog/Shared/Layouts"},
        {"/A/B", "X", "/A/B/X"},
        {"/A/B", "X\\Y", "/A/B/X/Y"},
        {"/A/B", "", "/A/B/"},
        // A drive: a native absolute path, or a foreign drive or share, stays.
        {"/A/B", "D:\\Y", "D:\\Y"},
        {"/A/B", "\\\\host\\share\\Y", "\\\\host\\share\\Y"},
        {"/A/B", "/srv/layouts", "/srv/layouts"},
        // Climbing past the root stays at the root.
        {"/A", "../../../X", "/X"},
        // Only leading "../" climb; one further in is left to the file system.
        {"/A/B", "X/../Y", "/A/B/X/../Y"},
        // A base with a trailing separator: the first climb only strips it.
        {"/A/B/", "../X", "/A/B/X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(GetQxEssentials().ExpandRelativePath(c.base, c.path), c.expected);
    }
}

TEST(Essentials, TheTwoSingletonsAreDistinctObjects)
{
    EXPECT_NE(static_cast<const void *>(&GetQxEssentials()), static_cast<const void *>(&GetQxUtils()));
    EXPECT_EQ(&GetQxUtils(), &GetQxUtils());
}

}
