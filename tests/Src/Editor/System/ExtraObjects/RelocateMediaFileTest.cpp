#include "Src/Editor/System/ExtraObjects/MediaFileChecks.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A project's folder, and a second folder elsewhere.
class RelocateMediaFileTest : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    const QString projectDir = TestEnv::MakeTempDir();
    const QString elsewhere = TestEnv::MakeTempDir();

    static QString Make(const QString &path) { return TestEnv::WriteFile(path, "media"); }
    bool Relocate(QString &path, const QString &description = "Slide number 1")
    {
        return TQVUtils::RelocateMediaFile(path, QStringList{projectDir}, description);
    }
};

TEST_F(RelocateMediaFileTest, NothingToDoWithoutProjectPathOrWhenTheFileIsThere)
{
    QString path = Make(elsewhere + "/here.jpg");
    EXPECT_FALSE(Relocate(path));
    EXPECT_EQ(path, elsewhere + "/here.jpg");

    QString empty;
    EXPECT_FALSE(Relocate(empty));

    Make(projectDir + "/gone.jpg");
    QString noProject = elsewhere + "/gone.jpg";
    EXPECT_FALSE(TQVUtils::RelocateMediaFile(noProject, std::nullopt, "Slide"));
    EXPECT_EQ(noProject, elsewhere + "/gone.jpg");
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

TEST_F(RelocateMediaFileTest, AFileBesideTheProjectIsTakenSilently)
{
    Make(projectDir + "/beach.jpg");
    Make(projectDir + "/Song.MP3");
    const struct {
        const char *stored;
        const char *found;
    } cases[] = {
        {"C:\\pics\\beach.jpg", "/beach.jpg"},          // a path of the original platform: its file name
        {"\\\\server\\share\\beach.jpg", "/beach.jpg"}, // a network path too
        {"/no/such/folder/beach.jpg", "/beach.jpg"},    // a native path that moved
        {"beach.jpg", "/beach.jpg"},                    // stored by bare name beside the project
        {"D:\\music\\song.mp3", "/Song.MP3"},           // in any letter case
    };
    for (const auto &c : cases) {
        QString path = c.stored;
        EXPECT_TRUE(Relocate(path)) << c.stored;
        EXPECT_EQ(path, projectDir + c.found) << c.stored;
    }
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

// Of several folders (a pasted text's: the folder it was copied from, then the
// pasting project's), a relative path is taken in the first that holds it and
// a name found in the first that has it.
TEST_F(RelocateMediaFileTest, FoldersAreSearchedInTheirOrder)
{
    const QString first = TestEnv::MakeTempDir(), second = TestEnv::MakeTempDir();
    Make(second + "/sub/both.jpg");
    Make(first + "/both.jpg");
    Make(second + "/both.jpg");
    Make(second + "/second.jpg");
    const struct {
        const char *stored;
        QString found;
    } cases[] = {{"both.jpg", first + "/both.jpg"},
                 {"sub/both.jpg", second + "/sub/both.jpg"},
                 {"second.jpg", second + "/second.jpg"},
                 {"C:\\pics\\both.jpg", first + "/both.jpg"},
                 {"/gone/second.jpg", second + "/second.jpg"}};
    for (const auto &c : cases) {
        QString path = c.stored;
        EXPECT_TRUE(TQVUtils::RelocateMediaFile(path, QStringList{first, second}, "Object 1")) << c.stored;
        EXPECT_EQ(path, c.found) << c.stored;
    }
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

TEST_F(RelocateMediaFileTest, TheUserIsAskedAndThePickedFolderIsSearchedNext)
{
    const QString picked = Make(elsewhere + "/new name.jpg");
    Make(elsewhere + "/second.jpg");
    hooks.AnswerMediaFile(picked);
    QString path = "C:\\pics\\first.jpg";
    EXPECT_TRUE(Relocate(path, "Slide number 3"));
    EXPECT_EQ(path, picked);
    EXPECT_EQ(hooks.Calls(), QStringList{"AskForMediaFile C:\\pics\\first.jpg|Slide number 3"});

    // The folder picked last is searched without asking...
    hooks.ClearCalls();
    QString second = "C:\\pics\\second.jpg";
    EXPECT_TRUE(Relocate(second));
    EXPECT_EQ(second, elsewhere + "/second.jpg");
    EXPECT_TRUE(hooks.Calls().isEmpty());

    // ... but after the project's folder.
    Make(projectDir + "/second.jpg");
    second = "C:\\pics\\second.jpg";
    EXPECT_TRUE(Relocate(second));
    EXPECT_EQ(second, projectDir + "/second.jpg");
}

TEST_F(RelocateMediaFileTest, NoCancelAndPickedNamesThatAreNoFileKeepThePath)
{
    for (const QString &answer : {QString(), elsewhere + "/not there.jpg", elsewhere}) {
        hooks.AnswerMediaFile(answer);
        QString path = "C:\\pics\\lost.jpg";
        EXPECT_FALSE(Relocate(path)) << answer.toStdString();
        EXPECT_EQ(path, QString("C:\\pics\\lost.jpg"));
    }
    EXPECT_EQ(hooks.CountOf("AskForMediaFile C:\\pics\\lost.jpg|Slide number 1"), 3);
}

TEST_F(RelocateMediaFileTest, AFolderOfTheFilesNameIsNoFile)
{
    ASSERT_TRUE(QDir().mkpath(projectDir + "/photo.jpg"));
    hooks.AnswerMediaFile(QString());
    QString path = "C:\\pics\\photo.jpg";
    EXPECT_FALSE(Relocate(path));
    QString parent = "C:\\pics\\..";
    hooks.AnswerMediaFile(QString());
    EXPECT_FALSE(Relocate(parent));
    EXPECT_EQ(parent, QString("C:\\pics\\.."));
}

TEST_F(RelocateMediaFileTest, TheReplayerLooksForNothing)
{
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    Make(projectDir + "/beach.jpg");
    QString path = "C:\\pics\\beach.jpg";
    EXPECT_FALSE(Relocate(path));
    EXPECT_EQ(path, QString("C:\\pics\\beach.jpg"));
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

// A load asks about hundreds of files of one folder; whichever way it
// answers (one by one or from the folder's listing), the answers are those of
// asking the file system each time, for every kind of entry.
TEST_F(RelocateMediaFileTest, ALoadsAnswersAreThoseOfAskingEachTime)
{
    const QString dir = elsewhere;
    QStringList paths;
    for (int i = 0; i < 300; ++i) paths << Make(dir + QString("/photo %1.jpg").arg(i));
    ASSERT_TRUE(QFile::link(dir + "/photo 1.jpg", dir + "/link.jpg"));
    ASSERT_TRUE(QFile::link(dir + "/gone.jpg", dir + "/dangling.jpg"));
    ASSERT_TRUE(QDir().mkpath(dir + "/folder.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.jpg").constData(), 0600), 0);
    paths << dir + "/link.jpg" << dir + "/dangling.jpg" << dir + "/folder.jpg" << dir + "/pipe.jpg"
          << dir + "/missing.jpg" << dir + "/PHOTO 2.jpg" << dir + "/photo 3.jpg/x" << QString();
    for (int expected : {0, int(paths.size())}) {
        const MediaFileChecks::Scope scope;
        MediaFileChecks &checks = *MediaFileChecks::Current();
        checks.Expect(expected);
        for (const QString &path : paths)
            EXPECT_EQ(checks.IsFile(path), !path.isEmpty() && QFileInfo(path).isFile())
                << path.toStdString() << " expecting " << expected;
    }
}

// Expecting many questions, a folder that every question so far has been
// about is listed at once; what another program removes during the load is
// then seen later, as for any listed folder. Expecting none, the same
// questions go to the file system one by one until the folder is worth
// listing.
TEST_F(RelocateMediaFileTest, AFolderEveryQuestionIsAboutIsListedWhenManyAreExpected)
{
    QStringList paths;
    for (int i = 0; i < 300; ++i) paths << Make(elsewhere + QString("/photo %1.jpg").arg(i));
    for (const bool expectMany : {true, false}) {
        const MediaFileChecks::Scope scope;
        MediaFileChecks &checks = *MediaFileChecks::Current();
        checks.Expect(expectMany ? 300 : 0);
        EXPECT_TRUE(checks.IsFile(paths[0]));
        EXPECT_TRUE(checks.IsFile(paths[1]));
        ASSERT_TRUE(QFile::remove(paths[100]));
        EXPECT_EQ(checks.IsFile(paths[100]), expectMany) << (expectMany ? "many expected" : "none expected");
        Make(paths[100]);
    }
}

}
