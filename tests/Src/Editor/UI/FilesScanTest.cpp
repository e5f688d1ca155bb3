// The Files scan in the main window: a new folder while thumbnails are being
// made, a thumbnail cache that cannot be written, tiles of subfolders, the
// folder shown following its own changes.
#include "DialogScript.h"
#include "EditorSession.h"

#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "kits/shell/USkShellControls.h"
#include "platform/base/NativeNames.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>

#include <cstdio>
#include <unistd.h>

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
    return QTest::qWaitFor([] { return !MainDM()->Scanning; }, TestEnv::kHangMs);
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
                                TestEnv::kHangMs));
    s.form->SetFolder(blue);
    ASSERT_TRUE(WaitForScan());
    TFilesView &view = *s.form->FilesView();
    ASSERT_EQ(view.GetTileCount(), 6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(view.GetTile(i)->Thumbnail()) << i;
        EXPECT_TRUE(Blue(view.GetTile(i))) << i;
    }
    // Late red results never reach the blue tiles.
    TestEnv::LetPass(500);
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
    TestEnv::LetPass(50);
    const QStringList texts = TestEnv::Prompts().Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Unable to save image thumbnail into the thumbnail cache")));
    // Every tile has its thumbnail all the same.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.form->FilesView()->GetTile(i)->Thumbnail());
    // The next scan may tell again.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    s.form->Scan().Rescan();
    ASSERT_TRUE(WaitForScan());
    TestEnv::LetPass(50);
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

TEST(FilesScan, TheFolderShownIsNotScannedAgainButFollowsItsOwnChanges)
{
    const QString base = TestEnv::MakeTempDir();
    const QString pics = base + QStringLiteral("/pics"), other = base + QStringLiteral("/other");
    QDir().mkpath(other);
    QDir().rename(Folder(6, "red"), pics);
    EditorSession s(EditorSession::FreshProgramDir());
    TFilesScan &scan = s.form->Scan();
    TFilesView &view = *s.form->FilesView();
    s.form->SetFolder(pics);
    ASSERT_TRUE(WaitForScan());
    ASSERT_EQ(view.GetTileCount(), 6);
    ASSERT_GE(scan.WatchedFolders(), 1);
    const int scans = scan.FinishedScans();
    const auto tileOf = [&view](const QString &name) -> TQVNodeIconView * {
        for (int i = 0; i < view.GetTileCount(); ++i)
            if (QFileInfo(view.GetTile(i)->GetFileName()).fileName() == name) return view.GetTile(i);
        return nullptr;
    };
    TQVNodeIconView *kept = tileOf(QStringLiteral("p2.jpg"));
    ASSERT_TRUE(kept);
    view.FocusItem(view.IndexOfTile(kept), true, Qt::NoModifier, false);

    // Sibling folders change and the tree refreshes and reports its folder:
    // the folder shown keeps its tiles, its selection and its thumbnails.
    for (int i = 0; i < 5; ++i) {
        QDir(other).mkdir(QStringLiteral("sub%1").arg(i));
        TestEnv::WriteFile(other + QStringLiteral("/f%1.jpg").arg(i), "x");
        s.form->FolderTree()->Refresh();
        s.form->FolderTreeChange();
        EditorSession::Settle();
    }
    TestEnv::LetPass(2 * TFilesScan::kSettleMs);
    EXPECT_EQ(scan.FinishedScans(), scans);
    EXPECT_FALSE(scan.Scanning());
    EXPECT_EQ(tileOf(QStringLiteral("p2.jpg")), kept);
    EXPECT_TRUE(kept->Selected());
    EXPECT_EQ(view.GetFocusedTile(), kept);
    EXPECT_TRUE(kept->Thumbnail());

    // Its own changes come by difference: a file that comes gets a tile with
    // its thumbnail, a file that goes takes its tile along, a file written
    // anew gets its new thumbnail.
    const int updates = scan.FolderUpdates();
    ASSERT_TRUE(QFile::copy(pics + QStringLiteral("/p0.jpg"), pics + QStringLiteral("/new.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileOf(QStringLiteral("new.jpg")) && tileOf(QStringLiteral("new.jpg"))->Thumbnail(); }, TestEnv::kHangMs));
    EXPECT_EQ(view.GetTileCount(), 7);
    ASSERT_TRUE(QFile::remove(pics + QStringLiteral("/p1.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tileOf(QStringLiteral("p1.jpg")); }, TestEnv::kHangMs));
    EXPECT_EQ(view.GetTileCount(), 6);
    TQVNodeIconView *rewritten = tileOf(QStringLiteral("p3.jpg"));
    ASSERT_TRUE(rewritten && rewritten->Thumbnail() && !Blue(rewritten));
    Convert({QStringLiteral("-size"), QStringLiteral("800x600"), QStringLiteral("xc:blue"), pics + QStringLiteral("/p3.jpg")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileOf(QStringLiteral("p3.jpg")) == rewritten && rewritten->Thumbnail() && Blue(rewritten); }, TestEnv::kHangMs));
    EXPECT_GT(scan.FolderUpdates(), updates);
    EXPECT_EQ(scan.FinishedScans(), scans);
    EXPECT_EQ(tileOf(QStringLiteral("p2.jpg")), kept);
    EXPECT_TRUE(kept->Selected());
    EXPECT_EQ(s.form->FileListBox()->count(), 6);

    // Refresh scans it again all the same.
    s.actions->Action("RefreshAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.FinishedScans() > scans && !scan.Scanning(); }, TestEnv::kHangMs));
    EXPECT_EQ(view.GetTileCount(), 6);
}

// Changes each of one file (made, renamed, deleted, written anew, a name that
// is no text) are followed by looking at those files alone, and the view is
// the folder's. A link among the files can change with no word of its own
// when its target does: from then on a change lists the folder whole.
TEST(FilesScan, ChangesOfSingleFilesAreFollowedByThoseFilesAlone)
{
    const QString pics = Folder(6, "red");
    // Listed without a tile: a node file that cannot be read.
    TestEnv::WriteFile(pics + QStringLiteral("/broken.qvn"), "not a node");
    EditorSession s(EditorSession::FreshProgramDir());
    TFilesScan &scan = s.form->Scan();
    TFilesView &view = *s.form->FilesView();
    s.form->SetFolder(pics);
    ASSERT_TRUE(WaitForScan());
    const int scans = scan.FinishedScans(), whole = scan.WholeListings();
    const auto listed = [&] {
        QStringList rows;
        for (int i = 0; i < s.form->FileListBox()->count(); ++i) rows << s.form->FileListBox()->item(i)->text();
        return rows;
    };
    const auto searched = [&] {
        TqxFileFinder finder;
        finder.Path = pics;
        finder.Mask = scan.Finder().Mask;
        finder.Recurse = false;
        finder.search(s.form->GetSortKind());
        QStringList rows;
        for (int i = 0; i < finder.GetFoundCount(); ++i) rows << finder.GetFoundFile(i);
        return rows;
    };
    const auto tiles = [&] {
        QStringList names;
        for (int i = 0; i < view.GetTileCount(); ++i) names << view.GetTile(i)->GetFileName();
        names.sort();
        return names;
    };
    const auto followsTheFolder = [&] {
        QStringList files = searched();
        if (listed() != files) return false;
        files.removeAll(pics + QStringLiteral("/broken.qvn"));
        files.sort();
        return tiles() == files;
    };
    const QByteArray native = NativeNames::Encode(pics);
    const QString noText = NativeNames::Decode(native + "/\xE9t\xE9.jpg");
    {
        const QByteArray picture = TestEnv::ReadFile(pics + QStringLiteral("/p0.jpg"));
        FILE *out = std::fopen((native + "/\xE9t\xE9.jpg").constData(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(picture.constData(), 1, size_t(picture.size()), out);
        std::fclose(out);
    }
    ASSERT_TRUE(QFile::rename(pics + QStringLiteral("/p1.jpg"), pics + QStringLiteral("/q1.jpg")));
    ASSERT_TRUE(QFile::remove(pics + QStringLiteral("/p2.jpg")));
    TestEnv::WriteFile(pics + QStringLiteral("/broken.qvn"), "still not a node, and longer");
    Convert({QStringLiteral("-size"), QStringLiteral("800x600"), QStringLiteral("xc:blue"), pics + QStringLiteral("/p3.jpg")});
    const auto tileOf = [&view](const QString &path) -> TQVNodeIconView * {
        for (int i = 0; i < view.GetTileCount(); ++i)
            if (view.GetTile(i)->GetFileName() == path) return view.GetTile(i);
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        TQVNodeIconView *rewritten = tileOf(pics + QStringLiteral("/p3.jpg"));
        return followsTheFolder() && rewritten && rewritten->Thumbnail() && Blue(rewritten);
    }, TestEnv::kHangMs)) << listed().join(u' ').toStdString();
    EXPECT_TRUE(tileOf(noText));
    EXPECT_EQ(scan.WholeListings(), whole);
    EXPECT_EQ(scan.FinishedScans(), scans);

    ASSERT_EQ(::symlink("p0.jpg", (native + "/link.jpg").constData()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileOf(pics + QStringLiteral("/link.jpg")); }, TestEnv::kHangMs));
    ASSERT_TRUE(QFile::remove(pics + QStringLiteral("/p0.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tileOf(pics + QStringLiteral("/p0.jpg")); }, TestEnv::kHangMs));
    EXPECT_FALSE(tileOf(pics + QStringLiteral("/link.jpg"))) << "the link's target went";
    EXPECT_TRUE(followsTheFolder()) << listed().join(u' ').toStdString();
    EXPECT_GT(scan.WholeListings(), whole);
    EXPECT_EQ(scan.FinishedScans(), scans);
}

// A picture tool's copy written beside its original: the Files view that
// shows and watches that folder shows the copy by itself, so no hint to
// refresh it; a folder the view does not show still gets the hint.
// Sorted by size, a file written anew moves in the folder's order and takes
// its tile along: files that come after it and after a file that stayed get
// their tiles in their places, and the path list follows the folder's order
// row by row.
TEST(FilesScan, FilesThatComeBesideAFileThatMovedInTheSortOrderGetTheirTiles)
{
    const QString pics = Folder(5, "red");
    const QByteArray picture = TestEnv::ReadFile(pics + QStringLiteral("/p0.jpg"));
    const auto write = [&](const QString &name, int padding) {
        TestEnv::WriteFile(pics + QLatin1Char('/') + name, picture + QByteArray(padding, 'x'));
    };
    for (int i = 0; i < 5; ++i) write(QStringLiteral("p%1.jpg").arg(i), 10 * (i + 1));
    EditorSession s(EditorSession::FreshProgramDir());
    TFilesView &view = *s.form->FilesView();
    s.form->SetFolder(pics);
    ASSERT_TRUE(WaitForScan());
    TFilesScan &scan = s.form->Scan();
    const int scans = scan.FinishedScans();
    s.form->findChild<QAction *>("SortBySizeMenuItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.FinishedScans() > scans && !scan.Scanning(); }, TestEnv::kHangMs));
    const int updates = scan.FolderUpdates();
    ASSERT_EQ(view.GetTileCount(), 5);

    write(QStringLiteral("p0.jpg"), 100);
    write(QStringLiteral("n1.jpg"), 45);
    write(QStringLiteral("n2.jpg"), 200);
    QStringList order;
    for (const char *name : {"p1", "p2", "p3", "n1", "p4", "p0", "n2"})
        order << pics + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".jpg");
    const auto listed = [&] {
        QStringList rows;
        for (int i = 0; i < s.form->FileListBox()->count(); ++i) rows << s.form->FileListBox()->item(i)->text();
        return rows;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == order; }, TestEnv::kHangMs)) << listed().join(u'\n').toStdString();
    ASSERT_EQ(view.GetTileCount(), 7);
    EXPECT_GT(scan.FolderUpdates(), updates) << "followed by difference, not scanned again";
    EXPECT_EQ(scan.FinishedScans(), scans + 1);
    QStringList tiles;
    for (int i = 0; i < view.GetTileCount(); ++i) tiles << view.GetTile(i)->GetFileName();
    EXPECT_EQ(tiles, order) << tiles.join(u' ').toStdString();
}

TEST(FilesScan, ACopyWrittenIntoTheFolderShownNeedsNoHintToRefresh)
{
    const QString shown = Folder(1, "red"), other = Folder(1, "blue");
    EditorSession s(EditorSession::FreshProgramDir());
    s.form->SetFolder(shown);
    ASSERT_TRUE(WaitForScan());
    ASSERT_GE(s.form->Scan().WatchedFolders(), 1);
    TestEnv::Prompts().Clear();
    PictureToolFiles::HintRefreshWhenBeside(shown + QStringLiteral("/copy.jpg"), shown + QStringLiteral("/p0.jpg"));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList());
    TestEnv::Prompts().Answer(mrOk);
    PictureToolFiles::HintRefreshWhenBeside(other + QStringLiteral("/copy.jpg"), other + QStringLiteral("/p0.jpg"));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"After you close the window, press F5 to update the display."});
}

// A folder of many pictures holds the thumbnails of the tiles near the view
// only: those far from it give theirs back and get them again when the view
// comes back, and the commands on every tile do not need them.
TEST(FilesScan, ThumbnailsAreKeptNearTheViewOnlyAndComeBackWithIt)
{
    const QString pics = TestEnv::MakeTempDir();
    Convert({QStringLiteral("-size"), QStringLiteral("200x150"), QStringLiteral("xc:blue"), pics + QStringLiteral("/p000.jpg")});
    for (int i = 1; i < 400; ++i)
        ASSERT_TRUE(QFile::copy(pics + QStringLiteral("/p000.jpg"), pics + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    s.form->resize(800, 600);
    s.form->SetFolder(pics);
    ASSERT_TRUE(WaitForScan());
    TFilesView &view = *s.form->FilesView();
    ASSERT_EQ(view.GetTileCount(), 400);
    const auto near = [&view](int i) { return view.NearView(*view.GetTile(i), 2); };
    const auto inView = [&view](int i) {
        const QRect seen(-view.Content()->pos(), view.viewport()->size());
        return view.GetTile(i)->geometry().intersects(seen);
    };
    const auto viewShowsThumbnails = [&] {
        for (int i = 0; i < view.GetTileCount(); ++i)
            if (inView(i) && !view.GetTile(i)->Thumbnail()) return false;
        return true;
    };
    const auto held = [&] {
        int n = 0;
        for (int i = 0; i < view.GetTileCount(); ++i) {
            if (!view.GetTile(i)->Thumbnail()) continue;
            ++n;
            EXPECT_TRUE(near(i)) << "tile " << i << " far from the view keeps its thumbnail";
        }
        return n;
    };
    int far = 0;
    for (int i = 0; i < view.GetTileCount(); ++i) far += near(i) ? 0 : 1;
    ASSERT_GT(far, 200) << "the folder reaches far beyond the view";
    EXPECT_TRUE(viewShowsThumbnails());
    EXPECT_LE(held(), view.GetTileCount() - far);
    EXPECT_EQ(s.form->Scan().HeldThumbnails(), held());

    // To the end and back: the view shows its thumbnails each time, the
    // tiles it left give theirs back.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor(viewShowsThumbnails, TestEnv::kHangMs));
    EXPECT_FALSE(view.GetTile(0)->Thumbnail());
    EXPECT_TRUE(view.GetTile(399)->Thumbnail());
    held();
    view.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor(viewShowsThumbnails, TestEnv::kHangMs));
    EXPECT_TRUE(Blue(view.GetTile(0)));
    EXPECT_FALSE(view.GetTile(399)->Thumbnail());
    held();

    // Select All, Add All and Delete reach every tile.
    s.form->activateWindow();
    view.setFocus();
    EditorSession::Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.actions->GatherState().BrowserFocused; }, TestEnv::kHangMs));
    const auto run = [&](const char *action) {
        s.actions->UpdateActions();
        ASSERT_TRUE(TActionsDM::IsCommandEnabled(s.actions->Action(action))) << action;
        s.actions->Action(action)->trigger();
    };
    run("SelectAllAction");
    for (int i = 0; i < view.GetTileCount(); ++i) ASSERT_TRUE(view.GetTile(i)->Selected()) << i;
    run("AddAllThumbsAction");
    TPrjDataSaved &project = s.View()->Project();
    ASSERT_EQ(project.GetNodeCount(), 400);
    EXPECT_EQ(project.GetNode(399)->GetMediaFilePath(), pics + QStringLiteral("/p399.jpg"));
    project.SetModified(false);
    view.setFocus();
    run("SelectAllAction");
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrYes);
    run("DelFileAction");
    EXPECT_EQ(view.GetTileCount(), 0);
    EXPECT_EQ(QDir(pics).entryList(QDir::Files).size(), 0) << "every file went to the trash";
}
