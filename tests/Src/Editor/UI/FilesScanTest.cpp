// The Files scan in the main window: a new folder while thumbnails are being
// made, a thumbnail cache that cannot be written, tiles of subfolders.
#include "DialogScript.h"
#include "EditorSession.h"

#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>

namespace {

void Convert(const QStringList &args)
{
    int code = -1;
    RunProgram(QStringLiteral("convert"), args, &code);
    ASSERT_EQ(code, 0);
}

// A folder of count copies of a picture of 1600 x 1200 in colour.
QString Folder(int count, const char *colour)
{
    const QString dir = TestEnv::MakeTempDir();
    Convert({QStringLiteral("-size"), QStringLiteral("1600x1200"), QStringLiteral("xc:") + QLatin1String(colour),
             dir + QStringLiteral("/p0.jpg")});
    for (int i = 1; i < count; ++i) QFile::copy(dir + QStringLiteral("/p0.jpg"), dir + QStringLiteral("/p%1.jpg").arg(i));
    return dir;
}

bool WaitForScan()
{
    return QTest::qWaitFor([] { return !MainDM()->Scanning; }, 60000);
}

// The thumbnail's middle is blue (JPEG colours are near, not exact).
bool Blue(TQVNodeIconView *tile)
{
    const QRgb c = tile->Thumbnail()->ToImage().pixel(80, 50);
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

}

TEST(FilesScan, ANewFolderDropsTheThumbnailsOfTheOld)
{
    const QString red = Folder(40, "red"), blue = Folder(6, "blue");
    EditorSession s(EditorSession::FreshProgramDir());
    TFilesScan &scan = s.form->Scan();
    s.form->SetFolder(red);
    // Some red thumbnails have arrived, most are still being made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.TileCount() == 40 && s.form->FilesView()->GetTile(0)->Thumbnail(); },
                                60000));
    s.form->SetFolder(blue);
    ASSERT_TRUE(WaitForScan());
    TFilesView &view = *s.form->FilesView();
    ASSERT_EQ(view.GetTileCount(), 6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(view.GetTile(i)->Thumbnail()) << i;
        EXPECT_TRUE(Blue(view.GetTile(i))) << i;
    }
    // Late red results never reach the blue tiles.
    QTest::qWait(500);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Blue(view.GetTile(i))) << i;
    EXPECT_EQ(s.form->FileListBox()->count(), 6);
}

TEST(FilesScan, ACacheThatCannotBeWrittenIsReportedOncePerScan)
{
    const QString program = EditorSession::FreshProgramDir();
    const QString pictures = Folder(3, "green");
    const EnvironmentVariable cacheAll("PICTAVIO_THUMBNAIL_CACHE_MS", "0");
    EditorSession s(program);
    // The cache folder is a file now: no entry can be written.
    QDir(program + QStringLiteral("/Thumbnails")).removeRecursively();
    TestEnv::WriteFile(program + QStringLiteral("/Thumbnails"), "not a folder");
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    s.form->SetFolder(pictures);
    ASSERT_TRUE(WaitForScan());
    QTest::qWait(50);
    const QStringList texts = TestEnv::Prompts().Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Unable to save image thumbnail into the thumbnail cache")));
    // Every tile has its thumbnail all the same.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.form->FilesView()->GetTile(i)->Thumbnail());
    // The next scan may tell again.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    s.form->FolderTreeChange();
    ASSERT_TRUE(WaitForScan());
    QTest::qWait(50);
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
}

// The test script's "folder" on the folder the tree already shows (a start-up
// folder whose scan finished first) still leaves a scan for "scanned".
TEST(FilesScan, TheScriptsFolderLineOnTheShownFolderLeavesAScanToReport)
{
    const QString pictures = Folder(2, "red");
    EditorSession s(EditorSession::FreshProgramDir());
    s.form->SetFolder(pictures);
    ASSERT_TRUE(WaitForScan());
    const int finished = s.form->Scan().FinishedScans();
    const QStringList log = DialogScript::Run(*s.form, QStringLiteral("folder %1\nscanned\n").arg(pictures));
    ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("scanned 2 tiles in "))) << log[1].toStdString();
    EXPECT_EQ(s.form->Scan().FinishedScans(), finished + 1);
}
