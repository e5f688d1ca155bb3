// The Files view follows what its folder holds, whatever changes it and
// whenever: one table of the changes users and their tools make (files that
// come, go, are renamed, moved in and out and between subfolders, into a new
// or an empty subfolder; subfolders renamed away and back, deleted and made
// again; a picture written anew at its size within its time step, a time set
// alone, files written slowly, node files), each landing as the search
// enters the folder, while it reads it, or once the view shows it, in a flat
// view and with subfolders, in every order. After each step the tiles, their
// thumbnails and the path list are what a fresh search of the folder gives,
// and Add All adds exactly the folder's pictures.
#include "EditorSession.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "platform/base/NativeNames.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QListWidget>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// Named: the target's files are compiled in batches.
namespace FilesFollow {
namespace {

// ---- the folder, changed as a shell changes it -----------------------------

QByteArray Native(const QString &path) { return NativeNames::Encode(path); }

void Rename(const QString &from, const QString &to) { ASSERT_EQ(::rename(Native(from), Native(to)), 0) << from.toStdString(); }
void Remove(const QString &path) { ASSERT_EQ(::unlink(Native(path)), 0) << path.toStdString(); }
void MakeDir(const QString &path) { ASSERT_EQ(::mkdir(Native(path), 0755), 0) << path.toStdString(); }
void RemoveTree(const QString &path) { ASSERT_TRUE(QDir(path).removeRecursively()) << path.toStdString(); }

// Writes bytes into the file in place (the same file, as an editor saving
// over it does), appended or from its start.
void Put(const QString &path, const QByteArray &bytes, bool append = false)
{
    const int fd = ::open(Native(path), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

qint64 ModifiedAt(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(Native(path), &st), 0) << path.toStdString();
    return qint64(st.st_mtime);
}

// Sets the file's times alone: nothing is opened, as `touch -d` and a sync
// tool do.
void SetTime(const QString &path, qint64 epoch)
{
    const utimbuf times{epoch, epoch};
    ASSERT_EQ(::utime(Native(path), &times), 0) << path.toStdString();
}

const QColor kColours[] = {Qt::red,     Qt::green,      Qt::blue,     Qt::yellow,      Qt::cyan,    Qt::magenta,
                           Qt::darkGray, Qt::white,     QColor(255, 128, 0), QColor(128, 0, 255), Qt::darkGreen,
                           Qt::darkRed};

// Pictures of one size in bytes (bitmaps of 200 x 150, larger than a tile, so
// their thumbnails are reduced and cached), each of its own colour.
QByteArray Picture(int colour)
{
    static std::map<int, QByteArray> made;
    QByteArray &bytes = made[colour];
    if (bytes.isEmpty()) {
        const QString file = TestEnv::MakeTempDir() + QStringLiteral("/p.bmp");
        QImage image(200, 150, QImage::Format_RGB888);
        image.fill(kColours[colour]);
        EXPECT_TRUE(image.save(file, "BMP"));
        bytes = TestEnv::ReadFile(file);
    }
    return bytes;
}

QByteArray NodeFile(const QString &picture)
{
    return (QStringLiteral("[Nodes0]\r\nKind=6\r\nFilePath=") + PropStringEncoding::Encode(picture) +
            QStringLiteral("\r\nShortCut=1\r\n"))
        .toUtf8();
}

// The folder shown (Top) and one beside it (Out):
//   Top/a1..a4.bmp  Top/n1.qvn (a slide of Out/n.bmp)  Top/s1/b1.bmp b2.bmp
//   Top/s1/deep/c1.bmp  Top/s2/d1.bmp  Top/Empty/  Out/x1.bmp x2.bmp n.bmp m.bmp
// Every file of its own time, ten seconds apart.
struct TFolder {
    QString Base, Top, Out;
    int Colour = 0;
    qint64 Time = 1600000000;

    TFolder()
    {
        Base = TestEnv::MakeTempDir();
        Top = Base + QStringLiteral("/Top");
        Out = Base + QStringLiteral("/Out");
        for (const QString &dir : {Top, Out, Top + QStringLiteral("/s1"), Top + QStringLiteral("/s1/deep"),
                                   Top + QStringLiteral("/s2"), Top + QStringLiteral("/Empty")})
            QDir().mkpath(dir);
        for (const char *name : {"a1", "a2", "a3", "a4", "s1/b1", "s1/b2", "s1/deep/c1", "s2/d1"})
            NewPicture(Top + u'/' + QLatin1String(name) + QStringLiteral(".bmp"));
        for (const char *name : {"x1", "x2", "n", "m"}) NewPicture(Out + u'/' + QLatin1String(name) + QStringLiteral(".bmp"));
        Put(Top + QStringLiteral("/n1.qvn"), NodeFile(Out + QStringLiteral("/n.bmp")));
        SetTime(Top + QStringLiteral("/n1.qvn"), Time += 10);
    }
    QString T(const char *name) const { return Top + u'/' + QLatin1String(name); }
    QString O(const char *name) const { return Out + u'/' + QLatin1String(name); }
    // A picture of a colour not used yet, of a time of its own.
    void NewPicture(const QString &path)
    {
        Put(path, Picture(Colour++ % int(std::size(kColours))));
        SetTime(path, Time += 10);
    }
};

// ---- the table ---------------------------------------------------------------

// A change in steps: the first lands at the row's moment, each later one once
// the view has followed the one before.
struct TChangeKind {
    const char *What;
    std::vector<std::function<void(TFolder &)>> Steps;
};

const std::vector<TChangeKind> &Kinds()
{
    static const std::vector<TChangeKind> kinds = {
        {"a picture comes", {[](TFolder &f) { QFile::copy(f.O("x1.bmp"), f.T("new.bmp")); }}},
        {"a picture goes", {[](TFolder &f) { Remove(f.T("a2.bmp")); }}},
        {"a picture is renamed", {[](TFolder &f) { Rename(f.T("a1.bmp"), f.T("z1.bmp")); }}},
        {"a picture is moved in and one out",
         {[](TFolder &f) {
             Rename(f.O("x1.bmp"), f.T("x1.bmp"));
             Rename(f.T("a3.bmp"), f.O("a3.bmp"));
         }}},
        {"pictures move between subfolders",
         {[](TFolder &f) {
             Rename(f.T("s1/b1.bmp"), f.T("s2/b1.bmp"));
             Rename(f.T("a4.bmp"), f.T("s1/deep/a4.bmp"));
         }}},
        {"pictures move into a new subfolder",
         {[](TFolder &f) {
              MakeDir(f.T("Best"));
              Rename(f.T("a1.bmp"), f.T("Best/a1.bmp"));
              Rename(f.T("a2.bmp"), f.T("Best/a2.bmp"));
          },
          [](TFolder &f) { QFile::copy(f.O("x2.bmp"), f.T("a5.bmp")); }}},
        // As a user sorts photos: the folder made, followed, then filled.
        {"pictures move into a new subfolder once it is followed",
         {[](TFolder &f) { MakeDir(f.T("Best")); },
          [](TFolder &f) {
              Rename(f.T("a1.bmp"), f.T("Best/a1.bmp"));
              Rename(f.T("a2.bmp"), f.T("Best/a2.bmp"));
          },
          [](TFolder &f) { QFile::copy(f.O("x2.bmp"), f.T("a5.bmp")); }}},
        {"a picture moves into an empty subfolder", {[](TFolder &f) { Rename(f.T("a1.bmp"), f.T("Empty/a1.bmp")); }}},
        {"a subfolder is renamed away and back",
         {[](TFolder &f) { Rename(f.T("s1"), f.T("s1b")); }, [](TFolder &f) { Rename(f.T("s1b"), f.T("s1")); },
          [](TFolder &f) {
              QFile::copy(f.O("x1.bmp"), f.T("s1/new.bmp"));
              Remove(f.T("s1/b2.bmp"));
          }}},
        {"a subfolder is deleted and made again",
         {[](TFolder &f) { RemoveTree(f.T("s2")); },
          [](TFolder &f) {
              MakeDir(f.T("s2"));
              QFile::copy(f.O("x1.bmp"), f.T("s2/new.bmp"));
          },
          [](TFolder &f) { QFile::copy(f.O("x2.bmp"), f.T("s2/later.bmp")); }}},
        {"a picture is written anew at its size within its time step",
         {[](TFolder &f) {
             const qint64 was = ModifiedAt(f.T("a3.bmp"));
             Put(f.T("a3.bmp"), TestEnv::ReadFile(f.O("x2.bmp")));
             SetTime(f.T("a3.bmp"), was);
         }}},
        {"a picture's time alone is set", {[](TFolder &f) { SetTime(f.T("a1.bmp"), f.Time + 1000); }}},
        {"a picture is written slowly",
         {[](TFolder &f) { Put(f.T("slow.bmp"), TestEnv::ReadFile(f.O("x1.bmp")).left(4000)); },
          [](TFolder &f) { Put(f.T("slow.bmp"), TestEnv::ReadFile(f.O("x1.bmp")).mid(4000), true); }}},
        {"a node file is written slowly",
         {[](TFolder &f) { Put(f.T("slow.qvn"), NodeFile(f.O("m.bmp")).left(8)); },
          [](TFolder &f) { Put(f.T("slow.qvn"), NodeFile(f.O("m.bmp")).mid(8), true); }}},
        {"a node file is written anew", {[](TFolder &f) { Put(f.T("n1.qvn"), NodeFile(f.O("m.bmp"))); }}},
        {"many changes at once",
         {[](TFolder &f) {
              QFile::copy(f.O("x1.bmp"), f.T("new.bmp"));
              Remove(f.T("a2.bmp"));
              Rename(f.T("a1.bmp"), f.T("z1.bmp"));
              Rename(f.T("s1/b1.bmp"), f.T("s2/b1.bmp"));
              MakeDir(f.T("Best"));
              Rename(f.T("a4.bmp"), f.T("Best/a4.bmp"));
              Rename(f.T("s1/deep"), f.T("s1/deeper"));
              const qint64 was = ModifiedAt(f.T("a3.bmp"));
              Put(f.T("a3.bmp"), TestEnv::ReadFile(f.O("x2.bmp")));
              SetTime(f.T("a3.bmp"), was);
              SetTime(f.T("s2/d1.bmp"), f.Time + 1000);
              Put(f.T("slow.qvn"), NodeFile(f.O("m.bmp")).left(8));
          },
          [](TFolder &f) {
              Put(f.T("slow.qvn"), NodeFile(f.O("m.bmp")).mid(8), true);
              Rename(f.T("s1/deeper"), f.T("s1/deep"));
              QFile::copy(f.O("x2.bmp"), f.T("s1/deep/later.bmp"));
          }}},
    };
    return kinds;
}

// When the first step lands.
enum class TMoment { Entering, Reading, Shown };

const char *Name(TMoment moment)
{
    switch (moment) {
    case TMoment::Entering: return "as the search enters the folder";
    case TMoment::Reading: return "while the search reads the folder";
    default: return "once the view shows the folder";
    }
}

const char *const kSortItems[] = {"SortByNoneMenuItem",     "SortByNameMenuItem",        "SortByNumberMenuItem",
                                  "SortByExtMenuItem",      "SortBySizeMenuItem",        "SortByDateCreatedMenuItem",
                                  "SortByDateModifiedMenuItem"};

// ---- one editor for the table's rows ---------------------------------------

struct TFollowSession {
    const EnvironmentVariable CacheAll{"PICTAVIO_THUMBNAIL_CACHE_MS", "0"};
    EditorSession s{EditorSession::FreshProgramDir()};

    TFollowSession()
    {
        s.dm->DocHandler().New();
        s.form->resize(1000, 800);
        EditorSession::Settle();
    }
    ~TFollowSession() { s.View()->Project().SetModified(false); }

    TGfxMachine m_gfx;

    TFilesScan &Scan() { return s.form->Scan(); }
    TFilesView &View() { return *s.form->FilesView(); }

    // Until the scan and every change heard are followed, thumbnails too.
    void Rest()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Scan().Scanning() && !Scan().Following(); }, TestEnv::kHangMs));
    }

    // The view is what a search of the folder finds now: its tiles in the
    // search's order, each with the size and time the search says and the
    // thumbnail of the picture as it is; the path list; Add All adds the
    // slides of exactly those files.
    void ExpectTheFolder(const QString &top, const std::string &where)
    {
        SCOPED_TRACE(where);
        TqxFileFinder finder;
        finder.Path = top;
        finder.Mask = Scan().Finder().Mask;
        finder.Recurse = Scan().Finder().Recurse;
        finder.search(s.form->GetSortKind());
        QStringList rows, tiles, media;
        std::vector<TFoundInfo> infos;
        for (int i = 0; i < finder.GetFoundCount(); ++i) {
            const TFoundInfo &info = finder.GetFound(i);
            rows << info.Path;
            std::unique_ptr<TQVNodeData> node;
            try {
                node = TQVNodeData::CreateFromFile(info.Path, &TDefaultPrjProperties::Instance(), nullptr);
            } catch (const Exception &) {
                continue; // a node file that cannot be read has no tile
            }
            tiles << info.Path;
            media << node->GetMediaFilePath();
            infos.push_back(info);
        }
        // Named inside the folder, a name a line.
        const auto names = [&top](const QStringList &paths) {
            return QStringList(paths).replaceInStrings(top + u'/', QString()).join(u'\n').toStdString();
        };
        QStringList listed;
        for (int i = 0; i < s.form->FileListBox()->count(); ++i) listed << s.form->FileListBox()->item(i)->text();
        EXPECT_EQ(names(listed), names(rows));
        QStringList shown;
        for (int i = 0; i < View().GetTileCount(); ++i) {
            TQVNodeIconView *tile = View().GetTile(i);
            shown << (tile->Node() ? tile->Node()->FileName() : tile->GetFileName());
        }
        ASSERT_EQ(names(shown), names(tiles));
        for (int i = 0; i < View().GetTileCount(); ++i) {
            TQVNodeIconView *tile = View().GetTile(i);
            SCOPED_TRACE(tiles[i].toStdString());
            EXPECT_EQ(tile->Node()->GetMediaFilePath(), media[i]);
            if (!qobject_cast<TImageNodeIconView *>(tile)) continue;
            EXPECT_EQ(tile->FileSize, infos[size_t(i)].Size);
            EXPECT_EQ(tile->FileTime.toString(Qt::ISODate).toStdString(),
                      infos[size_t(i)].LastWriteTime.toString(Qt::ISODate).toStdString());
            ASSERT_TRUE(tile->Thumbnail());
            // What a tile made now shows (a picture written in part shows
            // what stopped it).
            TThumbnailJob job = static_cast<TImageNodeIconView *>(tile)->ThumbnailJob();
            job.CacheFolder.clear();
            const TThumbnailResult fresh = MakeTileThumbnail(m_gfx, job);
            ASSERT_TRUE(fresh.Bitmap);
            const QImage want = fresh.Bitmap->ToImage(), got = tile->Thumbnail()->ToImage();
            ASSERT_EQ(got.size(), want.size());
            const QRgb a = want.pixel(want.width() / 2, want.height() / 2), b = got.pixel(got.width() / 2, got.height() / 2);
            EXPECT_LT(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 30)
                << "the thumbnail is of another picture";
        }
        // Add All takes the tiles.
        TPrjDataSaved &project = s.View()->Project();
        const int before = project.GetNodeCount();
        s.actions->UpdateActions();
        QAction *addAll = s.actions->Action("AddAllThumbsAction");
        ASSERT_TRUE(addAll->isEnabled());
        addAll->trigger();
        QStringList added;
        for (int i = before; i < project.GetNodeCount(); ++i) added << project.GetNode(i)->GetMediaFilePath();
        EXPECT_EQ(names(added), names(media));
        // Undo puts a copy of the project before in its place.
        s.actions->UpdateActions();
        s.actions->Action("UndoAction")->trigger();
        ASSERT_EQ(s.View()->Project().GetNodeCount(), before);
    }

    void Row(const TChangeKind &kind, TMoment moment, bool recurse, int sort)
    {
        SCOPED_TRACE(testing::Message() << kind.What << ", " << Name(moment) << (recurse ? ", with subfolders" : ", flat")
                                        << ", " << kSortItems[sort]);
        TFolder folder;
        QAction *order = s.form->findChild<QAction *>(kSortItems[sort]);
        ASSERT_TRUE(order);
        order->setChecked(true);
        Scan().Finder().Recurse = recurse;
        // The first step lands inside the search, the folder watched or not.
        TqxFileFinder &finder = Scan().Finder();
        struct THooks {
            TqxFileFinder &Finder;
            const decltype(TqxFileFinder::OnEnterFolder) Entering = Finder.OnEnterFolder;
            const decltype(TqxFileFinder::OnFolderRead) Reading = Finder.OnFolderRead;
            ~THooks()
            {
                Finder.OnEnterFolder = Entering;
                Finder.OnFolderRead = Reading;
            }
        } const hooks{finder};
        bool landed = moment == TMoment::Shown;
        const auto land = [&](const QString &at) {
            if (landed || QDir::cleanPath(at) != QDir::cleanPath(folder.Top)) return;
            landed = true;
            kind.Steps.front()(folder);
        };
        if (moment == TMoment::Entering)
            finder.OnEnterFolder = [&](const QString &at) {
                if (hooks.Entering) hooks.Entering(at);
                land(at);
            };
        if (moment == TMoment::Reading)
            finder.OnFolderRead = [&](const QString &at) {
                if (hooks.Reading) hooks.Reading(at);
                land(at);
            };
        s.form->SetFolder(folder.Top);
        ASSERT_NO_FATAL_FAILURE(Rest());
        ASSERT_TRUE(landed);
        if (moment == TMoment::Shown) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheFolder(folder.Top, "before the change"));
            kind.Steps.front()(folder);
            ASSERT_NO_FATAL_FAILURE(Rest());
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTheFolder(folder.Top, "after the first step"));
        for (size_t step = 1; step < kind.Steps.size(); ++step) {
            kind.Steps[step](folder);
            ASSERT_NO_FATAL_FAILURE(Rest());
            ASSERT_NO_FATAL_FAILURE(ExpectTheFolder(folder.Top, "after step " + std::to_string(step + 1)));
        }
    }

    // Every kind of change at the moment, flat and with subfolders, the
    // orders taken in turn.
    void Rows(TMoment moment)
    {
        int sort = int(moment);
        for (const TChangeKind &kind : Kinds())
            for (const bool recurse : {false, true}) {
                Row(kind, moment, recurse, sort);
                sort = (sort + 3) % 7;
            }
    }
};

}
}

using FilesFollow::TFollowSession;
using FilesFollow::TMoment;

TEST(FilesFollow, ChangesAsTheSearchEntersTheFolder)
{
    TFollowSession session;
    session.Rows(TMoment::Entering);
}

TEST(FilesFollow, ChangesWhileTheSearchReadsTheFolder)
{
    TFollowSession session;
    session.Rows(TMoment::Reading);
}

TEST(FilesFollow, ChangesOnceTheViewShowsTheFolder)
{
    TFollowSession session;
    session.Rows(TMoment::Shown);
}
