// The Repository and Templates tabs, the kind tiles' pictures and previews,
// and the tile commands Add to Repository and Edit Contents.
#include "EditorSession.h"
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/QVObjectTypes_QV.h"
#include "Src/Editor/Components/AudioNodeView_Prj.h"
#include "Src/Editor/Components/FrameNodeView_QV.h"
#include "Src/Editor/Components/MenuNodeView_QV.h"
#include "Src/Editor/Components/SlideNodeView_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "Src/Editor/UI/Templates_Prj.h"
#include "Src/Pool/quorixFileFinder.h"
#include "kits/controls/MidiPlayer_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/system/WaveFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QString Read(const QString &path)
{
    // Reads a file as UTF-8, or returns an empty string when it cannot be opened.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList NodeFiles(const QString &folder)
{
    // Only *.qvn files directly in the folder, sorted by name, so lists compare in a fixed order.
    QStringList names = QDir(folder).entryList({"*.qvn"}, QDir::Files, QDir::Name);
    return names;
}

// An editor with a new project and a picture in a folder of its own.
struct TabsSession {
    // Starts an editor on a fresh program folder, creates a new project and refreshes the UI. It
    // then makes a 40x30 red BMP in a temporary folder of its own, written empty first and then
    // overwritten by QImage::save.
    TabsSession() : s(EditorSession::FreshProgramDir())
    {
        s.dm->DocHandler().New();
        s.form->UpdateUI();
        picture = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/red.bmp", QByteArray());
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(picture, "BMP");
    }
    // Marks the project unmodified before the session is torn down.
    ~TabsSession() { s.View()->Project().SetModified(false); }
    TRepository &repository() { return *s.form->Repository(); }

    EditorSession s;
    QString picture;
};

}

TEST(Repository, NodesAreNumberedFromTheCounterWhichIsNeverReused)
{
    TabsSession t;
    TRepository &repository = t.repository();
    // The tab has not been shown, so the repository has not been loaded yet.
    EXPECT_FALSE(repository.Loaded);
    auto node = TQVNodeData::CreateFromFile(t.picture, &t.s.View()->Project().Properties(), nullptr);
    // Added before the tab was shown: the view is filled first, the tile listed once.
    repository.AddNode(*node);
    EXPECT_TRUE(repository.Loaded);
    ASSERT_EQ(repository.GetTileCount(), 1);
    const QString folder = TRepository::Folder();
    EXPECT_EQ(NodeFiles(folder), QStringList({"0.qvn"}));
    // Counter.dat holds the next number; after one node it reads Count=1.
    EXPECT_TRUE(Read(folder + "/Counter.dat").startsWith(QStringLiteral("[]\r\nCount=1\r\n")));
    EXPECT_EQ(repository.GetTile(0)->GetFileName(), t.picture);

    // Three more nodes take 1, 2 and 3 from the counter.
    for (int i = 0; i < 3; ++i) repository.AddNode(*node);
    ASSERT_EQ(NodeFiles(folder), QStringList({"0.qvn", "1.qvn", "2.qvn", "3.qvn"}));
    // Deleting a tile puts its node file into the trash; the picture stays.
    repository.FocusItem(3, true, Qt::NoModifier, false);
    repository.DeleteSelected(true);
    EXPECT_EQ(NodeFiles(folder), QStringList({"0.qvn", "1.qvn", "2.qvn"}));
    EXPECT_TRUE(QFile::exists(t.picture)) << "the node's picture is the user's";
    // The next node gets 4: the counter has moved past 3, and 3 is not reused.
    repository.AddNode(*node);
    EXPECT_EQ(NodeFiles(folder), QStringList({"0.qvn", "1.qvn", "2.qvn", "4.qvn"}));

    // A second start lists the node files, those in subfolders too, and the
    // files of the Files view's kinds that lie there as plain file tiles.
    QDir(folder).mkpath("old");
    // A node copy in a subfolder, a plain picture beside it and a text file. A new repository
    // finds 0, 1, 2, 4, old/9.qvn and kept.bmp, six tiles, and skips notes.txt.
    QFile::copy(folder + "/0.qvn", folder + "/old/9.qvn");
    QFile::copy(t.picture, folder + "/old/kept.bmp");
    TestEnv::WriteFile(folder + "/notes.txt", "not listed");
    TRepository again;
    again.LoadRepository();
    ASSERT_EQ(again.GetTileCount(), 6);
    QStringList files;
    // Collects each tile's file name so kept.bmp can be found among plain file tiles.
    for (int i = 0; i < again.GetTileCount(); ++i) files << QFileInfo(again.GetTile(i)->Node()->FileName()).fileName();
    EXPECT_TRUE(files.contains("kept.bmp")) << files.join(u'|').toStdString();
}

// A file named as a node file but larger than one can be (a slide's lines,
// then the holes of a sparse file) makes no tile, in the Repository or the
// Files view, and is not read whole; the others do.
TEST(Repository, ANodeFileLargerThanOneCanBeMakesNoTile)
{
    TabsSession t;
    auto node = TQVNodeData::CreateFromFile(t.picture, &t.s.View()->Project().Properties(), nullptr);
    t.repository().AddNode(*node);
    const QString folder = TRepository::Folder();
    QFile huge(folder + "/huge.qvn");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // It starts with a valid node file's bytes, and resize then extends it to one byte past 64 MiB
    // (67108865 bytes) without writing the rest.
    huge.write(TestEnv::ReadFile(folder + "/0.qvn"));
    ASSERT_TRUE(huge.resize((qint64(64) << 20) + 1));
    huge.close();
    TRepository again;
    again.LoadRepository();
    // Only 0.qvn makes a tile; the oversized file is skipped.
    ASSERT_EQ(again.GetTileCount(), 1);
    EXPECT_EQ(again.GetTile(0)->Node()->FileName(), folder + "/0.qvn");
    TFoundInfo info;
    info.Path = huge.fileName();
    // The Files view refuses the same file by throwing EReadError.
    EXPECT_THROW(TFilesView::CreateTileForFile(info), EReadError);
}

TEST(Repository, TheTabFillsOnceAndAddToRepositoryTakesTheStripsSelection)
{
    TabsSession t;
    TPrjView &view = *t.s.View();
    view.InsertFile(t.picture, 0, true);
    view.InsertFile(t.picture, 1, true);
    view.ListView()->setFocus();
    // Focus goes to slide 0 with true, then to slide 1 with false; the two node files written
    // below show both slides were taken.
    view.ListView()->FocusItem(0, true, Qt::NoModifier, false);
    view.ListView()->FocusItem(1, false, Qt::NoModifier, false);
    // Settle runs pending events before the actions are recomputed.
    EditorSession::Settle();
    t.s.actions->UpdateActions();
    QAction *add = t.s.actions->Action("AddToRepositoryAction");
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    EXPECT_EQ(NodeFiles(TRepository::Folder()), QStringList({"0.qvn", "1.qvn"}));

    // Index 2 is the tab whose showing fills the repository with the two node files.
    t.s.form->BrowsersPageControl()->setCurrentIndex(2);
    EXPECT_EQ(t.repository().GetTileCount(), 2);
    t.s.form->BrowsersPageControl()->setCurrentIndex(0);
    // Leaving the tab and returning does not reload it, so there are still two tiles, not four.
    t.s.form->BrowsersPageControl()->setCurrentIndex(2);
    EXPECT_EQ(t.repository().GetTileCount(), 2) << "filled once";
    // Used marks a tile whose picture the project shows.
    EXPECT_TRUE(t.repository().GetTile(0)->Used) << "the project shows that picture";
}

TEST(Templates, ASlideAMenuAndAComplexSlideWithTheirKindIcons)
{
    TabsSession t;
    TTemplates &templates = *t.s.form->Templates();
    // Three templates in order: slide, menu and complex slide, each shown by its kind icon without
    // a thumbnail.
    ASSERT_EQ(templates.GetTileCount(), 3);
    EXPECT_NE(qobject_cast<TSlideNodeIconView *>(templates.GetTile(0)), nullptr);
    EXPECT_NE(qobject_cast<TMenuNodeIconView *>(templates.GetTile(1)), nullptr);
    EXPECT_NE(qobject_cast<TFrameNodeIconView *>(templates.GetTile(2)), nullptr);
    const int icons[] = {4, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(templates.GetTile(i)->KindIconIndex(), icons[i]);
        EXPECT_EQ(templates.GetTile(i)->Thumbnail(), nullptr) << "the kind icon shows";
        EXPECT_EQ(templates.GetTile(i)->Hint, QStringLiteral("Drag to project window to add a slide."));
    }
}

TEST(KindTiles, AComplexSlideShowsItsRealPictureUnlessItLinksToASlide)
{
    TabsSession t;
    TPrjDataSaved &project = t.s.View()->Project();
    // Real pictures in thumbnails are turned on through the options form's checkbox.
    GetOptionsForm().findChild<QCheckBox *>("RealGfxInThumbnailsCheckBox")->setChecked(true);
    // Builds a complex slide with a red background; with linking set, it also adds an image object
    // referring to node index 0.
    const auto complex = [&project](bool linking) {
        auto node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
        auto *frame = static_cast<TFrameNodeData *>(node.get());
        static_cast<TQVMediaObject *>(frame->GetObject(0))->SetBkgColor(clRed);
        if (linking)
            static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)))->SetNodeRefIdx(0);
        return node;
    };
    TQVNodeIconView *plain = t.s.View()->InsertNode(0, complex(false), true);
    TQVNodeIconView *linking = t.s.View()->InsertNode(1, complex(true), true);
    ASSERT_NE(plain->Thumbnail(), nullptr);
    const TBitmap &picture = *plain->Thumbnail();
    // The thumbnail's centre is the background red; the top byte is masked off before comparing.
    EXPECT_EQ(picture.PixelColor(picture.Width() / 2, picture.Height() / 2) & 0xFFFFFF, TColor(clRed) & 0xFFFFFF);
    EXPECT_EQ(linking->Thumbnail(), nullptr) << "a slide that links keeps its kind icon";
    // grab paints the tile, showing that this thumbnail is what gets drawn.
    const QImage shown = plain->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    GetOptionsForm().findChild<QCheckBox *>("RealGfxInThumbnailsCheckBox")->setChecked(false);
    // With the option off, a new complex slide gets no thumbnail.
    EXPECT_EQ(t.s.View()->InsertNode(2, complex(false), true)->Thumbnail(), nullptr);
}

TEST(KindTiles, AComplexSlideKeepsItsPictureAtTileSizeAndPaintsAsTheWholeRender)
{
    TabsSession t;
    TPrjDataSaved &project = t.s.View()->Project();
    // A 2000x1500 frame, whose 4:3 ratio the kept thumbnail must preserve.
    project.SetFrameWidth(2000);
    project.SetFrameHeight(1500);
    GetOptionsForm().findChild<QCheckBox *>("RealGfxInThumbnailsCheckBox")->setChecked(true);
    // A yellow slide with a red picture on it.
    const QString red = TestEnv::MakeTempDir() + "/red.bmp";
    QImage image(600, 450, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(red, "BMP"));
    const auto complex = [&] {
        auto node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
        auto *frame = static_cast<TFrameNodeData *>(node.get());
        static_cast<TQVMediaObject *>(frame->GetObject(0))->SetBkgColor(clYellow);
        auto *picture = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
        picture->SetNormPictFileName(red);
        // The red picture sits at 500,400 and is 600x450 on the yellow frame.
        picture->SetBounds(500, 400, 600, 450);
        return node;
    };
    struct TCase {
        QSize Tile;
    };
    // Two tile sizes, 80x60 and 320x240; in both, the kept picture stays within 320x240.
    const TCase cases[] = {{{80, 60}}, {{320, 240}}};
    int index = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tile.width());
        t.s.form->SetThumbnailSize(c.Tile.width(), c.Tile.height());
        TQVNodeIconView *tile = t.s.View()->InsertNode(index++, complex(), true);
        ASSERT_EQ(tile->size(), c.Tile);
        ASSERT_NE(tile->Thumbnail(), nullptr);
        const QSize kept(tile->Thumbnail()->Width(), tile->Thumbnail()->Height());
        EXPECT_LE(kept.width(), 320);
        EXPECT_LE(kept.height(), 240);
        // Width times 1500 over height must come within one height step of 2000; for example,
        // 320x240 gives exactly 2000.
        EXPECT_NEAR(kept.width() * 1500.0 / kept.height(), 2000.0, 2000.0 / kept.height()) << "proportions kept";

        // Painted as the whole render stretched into the same picture rectangle.
        const QImage shown = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The thumbnail is replaced with the full render and the tile is grabbed again; both must
        // paint into the same rectangle.
        tile->SetThumbnailCopy(*static_cast<TFrameNodeData *>(tile->Node())->RenderBitmap(true, nullptr));
        const QImage whole = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        // Only where the whole render changes colour (the picture's edges, a
        // tile's frame) may the two fall a pixel or two apart.
        const auto nearAnEdge = [&whole](int x, int y) {
            // Checks a 5x5 neighbourhood clamped to the image for any other colour.
            for (int v = std::max(0, y - 2); v <= std::min(whole.height() - 1, y + 2); ++v)
                for (int u = std::max(0, x - 2); u <= std::min(whole.width() - 1, x + 2); ++u)
                    if (whole.pixel(u, v) != whole.pixel(x, y)) return true;
            return false;
        };
        int apart = 0, object = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                // A difference above 12 in any channel counts as a mismatch unless it lies near an
                // edge.
                if (d > 12 && !nearAnEdge(x, y)) ++apart;
                if (b == qRgb(255, 0, 0)) ++object;
            }
        // More than a fortieth of the tile must be pure red: at 80x60 that is over 120 pixels, so
        // the picture is not lost.
        EXPECT_GT(object, c.Tile.width() * c.Tile.height() / 40) << "the picture shows";
        EXPECT_EQ(apart, 0);
    }
    GetOptionsForm().findChild<QCheckBox *>("RealGfxInThumbnailsCheckBox")->setChecked(false);
}

TEST(KindTiles, ASoundPlaysAtItsVolumeAndAMenuPreviewsNothing)
{
    // The audio sink is chosen through the environment before the session is built.
    qputenv("PICTAVIO_AUDIO_SINK", "fakesink sync=true");
    TabsSession t;
    const QString wav = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/voice.wav", WaveFile::Tone(3.0, 440));
    TQVNodeIconView *sound = t.s.View()->InsertFile(wav, 0, true);
    // Volume 40 set on the node must reach the media player.
    dynamic_cast<TAudioNode &>(*sound->Node()).Properties().ValueByName("Volume")->SetInt(40);
    ASSERT_NE(qobject_cast<TAudioNodeIconView *>(sound), nullptr);
    sound->Preview();
    ASSERT_NE(t.s.dm->MediaPlayer(), nullptr);
    EXPECT_EQ(t.s.dm->MediaPlayer()->GetMode(), mpPlaying);
    EXPECT_EQ(t.s.dm->MediaPlayer()->Volume(), 40);
    EXPECT_EQ(t.s.dm->MediaPlayer()->FileName, wav);

    TQVNodeIconView *menu = t.s.View()->InsertNode(
        1, TQVNodeData::CreateOfKind(4, &t.s.View()->Project().Properties(), &t.s.View()->Project()), true);
    // The menu's preview leaves the sound's playback as it was.
    menu->Preview();
    EXPECT_EQ(t.s.dm->MediaPlayer()->GetMode(), mpPlaying) << "the menu's preview changes nothing";
    // Playback is stopped so it does not run past the test.
    t.s.dm->StopMedia();
}
