#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjIniFileSaver_Prj.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "tests/Src/Common/FrameObjectsFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

#include <sys/stat.h>

namespace {

// An audio node of a class the kind table does not know: writing it fails
// (it has no kind), as any node that cannot be written would.
class TUnwritableNode : public TAudioNode {
public:
    using TAudioNode::TAudioNode;
};

class PrjDataSavedTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    RecordingEditorHooks hooks;
    const QString dir = TestEnv::MakeTempDir();

    QString Path(const QString &name) const { return dir + "/" + name; }
    static TAudioNode *AddAudio(TPrjData &project, const QString &media)
    {
        project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
        auto *node = static_cast<TAudioNode *>(project.GetNode(project.GetNodeCount() - 1));
        node->SetMediaFilePath(media);
        node->SetSignature(TQVNodeData::BaseNameOf(media));
        return node;
    }
    static QString Stored(const QString &file, const QString &section, const QString &key)
    {
        TFastMemIniFile ini(file);
        return PropStringEncoding::Decode(ini.ReadString(section, key, QStringLiteral("<missing>")));
    }
    static void AddStyle(TElementStyles &styles, TElementKind kind, const QString &font, int size)
    {
        auto *style = new TElementStyle(&styles);
        style->ElementKind = kind;
        style->FontName = font;
        style->FontSize = size;
        style->FontColor = 255;
        style->FontStyle = fsBold;
        style->WipeIdx = 4;
        styles.SetStyle(kind, style);
    }
    // The files in the test's folder, to see that nothing was left behind.
    QStringList Files() const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
};

// The expected file was checked by hand against the format: the styles, the
// notice, no nodes, the installation folder and the settings of a new show
// in the order of the project's table.
TEST_F(PrjDataSavedTest, ANewProjectSavedAtOnceWritesTheFileOfANewShow)
{
    const QByteArray expected = TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/new_project.qvp");
    const QString file = TestEnv::WriteFile(Path("show.qvp"), "[Junk]\nx=1\n[Settings]\nLoop=1\nRandSeed=5\n");
    TPrjDataSaved project;
    project.SaveToFile(file); // what the file held before is gone
    EXPECT_EQ(TestEnv::ReadFile(file), expected);
    EXPECT_EQ(project.FileName(), file);
    EXPECT_EQ(project.GetVersion(), 3);
    EXPECT_FALSE(project.IsModified());

    project.SaveToFile(file);
    EXPECT_EQ(TestEnv::ReadFile(file), expected);
    EXPECT_EQ(Files(), QStringList{"show.qvp"});
}

TEST_F(PrjDataSavedTest, MediaBesideTheProjectAreStoredByTheirBareName)
{
    QDir(dir).mkpath("Show/sub");
    const QString showDir = Path("Show");
    const struct {
        QString media;
        QString stored;
    } cases[] = {
        {showDir + "/beach.mp3", "beach.mp3"},
        {showDir + "/my song.wav", "my song.wav"},
        {showDir + "/sub/deeper.mp3", showDir + "/sub/deeper.mp3"},
        {Path("show/case.mp3"), Path("show/case.mp3")}, // another folder by its letter case
        {"C:\\Show\\foreign.mp3", "C:\\Show\\foreign.mp3"},
        {"bare.mid", "bare.mid"},
        {"", ""},
    };
    TPrjDataSaved project;
    for (const auto &c : cases) AddAudio(project, c.media);
    project.SaveToFile(showDir + "/show.qvp");
    for (int i = 0; i < project.GetNodeCount(); ++i) {
        const auto &c = cases[i];
        const QString written = Stored(showDir + "/show.qvp", QStringLiteral("Nodes%1").arg(i), "FilePath");
        EXPECT_EQ(written, c.stored.isEmpty() ? QString("<missing>") : c.stored) << c.media.toStdString();
        EXPECT_EQ(project.GetNode(i)->GetMediaFilePath(), c.media); // memory keeps the full path
    }
    EXPECT_FALSE(project.IsModified());
}

TEST_F(PrjDataSavedTest, AProjectSavedAndLoadedSavesToTheSameBytes)
{
    for (const char *media : {"intro.mp3", "narration.wav"}) TestEnv::WriteFile(Path(media), "sound");
    const QString elsewhere = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/theme.mid", "midi");
    TElementStyles preferences;
    hooks.Styles = &preferences;

    TPrjDataSaved project;
    EXPECT_EQ(project.Styles().ParentStyles(), &preferences);
    project.SetLoop(true);
    project.SetScalePct(75);
    project.SetInstPath("D:\\My Show");
    project.SetAutoTextFontName("Arial Black");
    project.SetFrameWidth(1024);
    project.Properties().ValueByName("RandSeed")->SetInt(4711);
    AddAudio(project, Path("intro.mp3"))->Properties().ValueByName("Volume")->SetInt(60);
    AddAudio(project, elsewhere)->SetSecondChannelSelected(true);
    AddAudio(project, Path("narration.wav"))->SetShortCut(false);
    AddStyle(project.Styles(), ekFooter, "Arial", 12);
    AddStyle(project.Styles(), ekHeadline, "Times New Roman", 48);
    const QString first = Path("first.qvp");
    project.SaveToFile(first);

    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(first, true);
    EXPECT_FALSE(loaded.IsModified());
    ASSERT_EQ(loaded.GetNodeCount(), 3);
    EXPECT_EQ(loaded.GetNode(0)->GetMediaFilePath(), Path("intro.mp3"));
    EXPECT_EQ(loaded.GetNode(1)->GetMediaFilePath(), elsewhere);
    EXPECT_EQ(loaded.GetScalePct(), 75);
    ASSERT_EQ(loaded.Styles().OwnStyles().size(), 2u);
    EXPECT_EQ(loaded.Styles().FindStyle(ekHeadline)->FontSize, 48);
    EXPECT_EQ(loaded.Styles().FindStyle(ekFooter)->FontName, QString("Arial"));
    const QString second = Path("second.qvp");
    loaded.SaveToFile(second);
    EXPECT_EQ(TestEnv::ReadFile(second), TestEnv::ReadFile(first));
    EXPECT_EQ(Stored(first, ".styles", "Count"), QString("2"));
    EXPECT_EQ(Stored(first, "Nodes0", "FilePath"), QString("intro.mp3"));
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

// File names may hold line breaks of every kind: each reads back as it is,
// beside the project and elsewhere, and is found without asking; a text of
// several lines keeps the form older files have.
TEST_F(PrjDataSavedTest, NamesHoldingLineBreaksReadBackExactly)
{
    const QString elsewhere = TestEnv::MakeTempDir() + "/other\nfolder";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString names[] = {"new\nline.mp3", "new\rline.mp3", "new\r\nline.mp3", "end.mp3\n",
                             "end.mp3\r\n", "\nstart.mp3", "two\n\nbreaks\r.mp3"};
    TPrjDataSaved project;
    QStringList media;
    for (const QString &name : names)
        for (const QString &folder : {dir, elsewhere}) {
            media << TestEnv::WriteFile(folder + "/" + name, "sound");
            AddAudio(project, media.last());
        }
    const QString text = "line one\r\nline two";
    project.GetNode(0)->Properties().ValueByName("Description")->SetStr(text);
    const QString first = Path("show.qvp");
    project.SaveToFile(first);
    EXPECT_EQ(TFastMemIniFile(first).ReadString("Nodes0", "Description", ""), "\"line one\",\"line two\"");

    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(first, true);
    ASSERT_EQ(loaded.GetNodeCount(), media.size());
    for (int i = 0; i < media.size(); ++i)
        EXPECT_EQ(loaded.GetNode(i)->GetMediaFilePath(), media[i]) << media[i].toStdString();
    EXPECT_EQ(loaded.GetNode(0)->GetDescription(), text);
    EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();
    const QString second = Path("again.qvp");
    loaded.SaveToFile(second);
    EXPECT_EQ(TestEnv::ReadFile(second), TestEnv::ReadFile(first));
}

// A project opened through a link in another folder (a chain of links, one
// whose ".." climbs from the folder it really lies in, one to a folder whose
// name is no text) finds the files stored by bare name beside the project
// file the links lead to, asks for none, and saved through the link keeps
// storing them by bare name.
TEST_F(PrjDataSavedTest, AProjectOpenedThroughALinkFindsTheFilesBesideTheProjectFile)
{
    const QByteArray root = NativeNames::Encode(dir);
    const QByteArray realRoot = TestEnv::RealPath(root);
    for (const char *folder : {"/caf\xE9", "/links", "/deep", "/deep/inner"})
        ASSERT_EQ(::mkdir((root + folder).constData(), 0755), 0);
    const QByteArray show = root + "/caf\xE9";
    const QList<QByteArray> media = {"beach.mp3", "caf\xE9.mp3"};
    {
        TPrjDataSaved project;
        for (const QByteArray &name : media) {
            AddAudio(project, TestEnv::WriteFile(NativeNames::Decode(show + '/' + name), "sound " + name));
            // The same names beside the links hold other files.
            TestEnv::WriteFile(NativeNames::Decode(root + "/links/" + name), "decoy");
        }
        project.SaveToFile(NativeNames::Decode(show + "/show.QVP"));
    }
    TestEnv::MakeLinks(root, {
                                 {"/links/show.QVP", "../caf\xE9/show.QVP"},
                                 {"/chain.QVP", "links/show.QVP"},
                                 {"/album", "deep/inner"},
                                 // From deep/inner, where it lies: two folders up is the root.
                                 {"/deep/inner/up.QVP", "../../caf\xE9/show.QVP"},
                             });
    const struct {
        const char *Opened;
        QByteArray Folder;
    } cases[] = {
        {"/caf\xE9/show.QVP", show},
        {"/links/show.QVP", realRoot + "/caf\xE9"},
        {"/chain.QVP", realRoot + "/caf\xE9"},
        {"/album/up.QVP", realRoot + "/caf\xE9"},
    };
    const QByteArray saved = TestEnv::ReadFile(NativeNames::Decode(show + "/show.QVP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Opened);
        hooks.ClearCalls();
        const QString opened = NativeNames::Decode(root + c.Opened);
        TPrjDataSaved loaded;
        loaded.LoadFromIniFile(opened, true);
        ASSERT_EQ(loaded.GetNodeCount(), media.size());
        for (int i = 0; i < media.size(); ++i) {
            EXPECT_EQ(NativeNames::Encode(loaded.GetNode(i)->GetMediaFilePath()), c.Folder + '/' + media[i]);
            EXPECT_EQ(NativeNames::Encode(TQVNodeData::LocalPath(NativeNames::Decode(media[i]), &loaded)),
                      c.Folder + '/' + media[i]);
        }
        EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();
        EXPECT_FALSE(loaded.IsModified());
        // Saved through the link: the file it leads to, the names bare.
        loaded.SaveToFile(opened);
        EXPECT_EQ(TestEnv::ReadFile(NativeNames::Decode(show + "/show.QVP")), saved);
    }
    struct stat st {};
    ASSERT_EQ(::lstat((root + "/links/show.QVP").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

// Both places a project reached through a link keeps its files are real: a
// project moved to a store with a link left in the folder of its pictures,
// and a project linked into a folder of pictures of its own. The files are
// found beside the file the link leads to or beside the link, each where it
// is, without a question and without the project marked changed; saved
// through the link, they are found again, through the link and by the
// file's own name. A project opened by its own name finds its files as ever.
TEST_F(PrjDataSavedTest, AProjectOpenedThroughALinkFindsItsFilesBesideTheLinkOrTheFileItLeadsTo)
{
    const QByteArray root = TestEnv::RealPath(NativeNames::Encode(dir));
    const QList<QByteArray> media = {"beach.mp3", "caf\xE9.mp3"};
    const struct {
        const char *what;
        const char *opened;
        const char *folders[2]; // where each file lies
    } cases[] = {
        {"its own name", "/store/show.QVP", {"/store", "/store"}},
        {"a link, the files beside the file it leads to", "/photos/show.QVP", {"/store", "/store"}},
        {"a link, the files beside the link", "/photos/show.QVP", {"/photos", "/photos"}},
        {"a link, a file in each place", "/photos/show.QVP", {"/photos", "/store"}},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray base = root + "/" + QByteArray::number(++round);
        for (const char *folder : {"", "/store", "/photos"}) ASSERT_EQ(::mkdir((base + folder).constData(), 0755), 0);
        {
            // Written where the pictures lay when it was saved: bare names.
            TPrjDataSaved project;
            for (int i = 0; i < media.size(); ++i)
                AddAudio(project, TestEnv::WriteFile(NativeNames::Decode(base + "/store/" + media[i]), "sound"));
            project.SaveToFile(NativeNames::Decode(base + "/store/show.QVP"));
        }
        for (int i = 0; i < media.size(); ++i) {
            if (QByteArray(c.folders[i]) == "/store") continue;
            ASSERT_EQ(::rename((base + "/store/" + media[i]).constData(), (base + c.folders[i] + '/' + media[i]).constData()), 0);
        }
        TestEnv::MakeLinks(base, {{"/photos/show.QVP", "../store/show.QVP"}});
        const QString opened = NativeNames::Decode(base + c.opened);
        // Loads the project by the name and checks where its files were
        // found; a bare name is looked for as the load looked for it.
        const auto check = [&](const QString &open, bool bareNames) {
            SCOPED_TRACE(open.toStdString());
            hooks.ClearCalls();
            auto loaded = std::make_unique<TPrjDataSaved>();
            loaded->LoadFromIniFile(open, true);
            EXPECT_EQ(loaded->GetNodeCount(), media.size());
            for (int i = 0; i < media.size() && i < loaded->GetNodeCount(); ++i) {
                const QByteArray where = base + c.folders[i] + '/' + media[i];
                EXPECT_EQ(NativeNames::Encode(loaded->GetNode(i)->GetMediaFilePath()), where);
                if (bareNames) {
                    EXPECT_EQ(NativeNames::Encode(TQVNodeData::LocalPath(NativeNames::Decode(media[i]), loaded.get())),
                              where);
                }
            }
            EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();
            EXPECT_FALSE(loaded->IsModified());
            return loaded;
        };
        check(opened, true)->SaveToFile(opened);
        check(opened, false);
        check(NativeNames::Decode(base + "/store/show.QVP"), false);
    }
}

TEST_F(PrjDataSavedTest, AProjectOfMoreThanTenThousandNodesSavesAndLoads)
{
    const QString media = TestEnv::WriteFile(Path("a.mp3"), "sound");
    TPrjDataSaved project;
    for (int i = 0; i < 10001; ++i) AddAudio(project, media);
    project.GetNode(10000)->Properties().ValueByName("Volume")->SetInt(37);
    const QString file = Path("big.qvp");
    project.SaveToFile(file);

    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(file, false);
    ASSERT_EQ(loaded.GetNodeCount(), 10001);
    EXPECT_EQ(loaded.GetNode(10000)->Properties().ValueByName("Volume")->GetInt(), 37);
    EXPECT_EQ(loaded.GetNode(10000)->GetMediaFilePath(), media);
    EXPECT_THROW(loaded.GetNode(10001), EListError);
}

// A show holds each slide in memory in a small multiple of the bytes its file
// gives the slide. The slides are complex slides as a published show has
// them: a picture in the background and a border over it.
TEST_F(PrjDataSavedTest, ALoadedShowHoldsASmallMultipleOfItsFile)
{
    constexpr int kSlides = 2000;
    QStringList pictures;
    for (int i = 0; i < 10; ++i) pictures << TestEnv::WriteFile(Path(QStringLiteral("picture %1.jpg").arg(i)), "picture");
    const QString file = Path("slides.qvp");
    {
        TPrjDataSaved project;
        std::vector<std::unique_ptr<TQVNodeData>> nodes;
        for (int i = 0; i < kSlides; ++i) {
            nodes.push_back(TQVNodeData::CreateOfKind(10, &project.Properties(), &project));
            auto *frame = static_cast<TFrameNodeData *>(nodes.back().get());
            static_cast<TQVImageObject *>(frame->GetObject(0))->SetNormPictFileName(pictures[i % 10]);
            frame->SetSignature(QStringLiteral("Slide %1").arg(i));
        }
        project.InsertNodes(0, std::move(nodes));
        project.SaveToFile(file);
    }

    TPrjDataSaved loaded;
    const double before = double(HeapBytesInUse());
    loaded.LoadFromIniFile(file, false);
    const double held = double(HeapBytesInUse()) - before;
    ASSERT_EQ(loaded.GetNodeCount(), kSlides);
    const double perFileByte = held / double(QFileInfo(file).size());
    // About 9 (15 to 16 before the values, the lists and the objects were
    // packed), of which the two widgets of the toolkit each slide's objects
    // are take about 3.
    EXPECT_LT(perFileByte, 11.0) << qPrintable(QStringLiteral("%1 bytes held per byte of the file").arg(perFileByte));
}

TEST_F(PrjDataSavedTest, ASaveThatFailsOnANodeLeavesThePreviousFileAsItWas)
{
    for (const char *media : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) TestEnv::WriteFile(Path(media), "sound");
    TPrjDataSaved project;
    AddAudio(project, Path("a.mp3"));
    AddAudio(project, Path("b.mp3"));
    AddAudio(project, Path("d.mp3"));
    const QString file = Path("show.qvp");
    project.SaveToFile(file);
    const QByteArray saved = TestEnv::ReadFile(file);

    project.SetScalePct(50);
    auto bad = std::make_unique<TUnwritableNode>(&project.Properties());
    bad->SetMediaFilePath(Path("c.mp3"));
    TQVNodeData *third = bad.get();
    project.InsertNode(2, std::move(bad));
    EXPECT_THROW(project.SaveToFile(file), EAssertionFailed);
    EXPECT_EQ(TestEnv::ReadFile(file), saved);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(third->GetMediaFilePath(), Path("c.mp3")); // not left on its bare name
    EXPECT_EQ(project.GetNode(1)->GetMediaFilePath(), Path("b.mp3"));

    // Saved under a new name, nothing is made at all, and the project keeps
    // the name of the file that still holds it.
    EXPECT_THROW(project.SaveToFile(Path("new.qvp")), EAssertionFailed);
    EXPECT_EQ(Files(), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "show.qvp"}));
    EXPECT_EQ(project.FileName(), file);
}

TEST_F(PrjDataSavedTest, AFileThatCannotBeWrittenKeepsTheProjectModified)
{
    TPrjDataSaved project;
    EXPECT_THROW(project.SaveToFile(Path("missing folder/show.qvp")), EFCreateError);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.FileName(), QString()); // still unnamed
    QDir(dir).mkdir("taken.qvp"); // a folder where the file should go
    EXPECT_THROW(project.SaveToFile(Path("taken.qvp")), Exception);
    EXPECT_TRUE(project.IsModified());
    EXPECT_TRUE(QFileInfo(Path("taken.qvp")).isDir());
}

TEST_F(PrjDataSavedTest, NodesAloneAreWrittenAsTheyAre)
{
    // The clipboard helper file: the nodes and their count, no project. A
    // path is stored as every text is (in two pairs of quotes where the temp
    // folder holds a blank).
    TPrjDataSaved project;
    AddAudio(project, Path("beside.wav"));
    AddAudio(project, "C:\\sounds\\bell.wav")->SetShortCut(false);
    TPrjIniFileSaver writer(Path("clip.qvn"));
    writer.OpenFile();
    writer.SaveNode(*project.GetNode(0), 0);
    writer.SaveNode(*project.GetNode(1), 1);
    writer.WriteNodeCount(2);
    writer.CloseFile();
    EXPECT_EQ(TestEnv::ReadFile(Path("clip.qvn")),
              "[Nodes]\r\nCount=2\r\n\r\n"
              "[Nodes0]\r\nKind=13\r\nFilePath=" + PropStringEncoding::Encode(Path("beside.wav")).toUtf8() +
                  "\r\nSignature=\"beside\"\r\n\r\n"
              "[Nodes1]\r\nKind=13\r\nShortCut=0\r\nFilePath=\"C:\\sounds\\bell.wav\"\r\nSignature=\"bell\"\r\n\r\n");
    EXPECT_EQ(writer.GetNodeSectionName(-1), QString("Nodes0"));
    EXPECT_EQ(writer.GetNodeSectionName(12), QString("Nodes12"));

    // A node file is not replaced by a node that cannot be written.
    const QString nodeFile = Path("bell.qvn");
    project.GetNode(1)->SaveToShortCutFile(nodeFile);
    const QByteArray good = TestEnv::ReadFile(nodeFile);
    TUnwritableNode bad(&project.Properties());
    EXPECT_THROW(bad.SaveToShortCutFile(nodeFile), EAssertionFailed);
    EXPECT_EQ(TestEnv::ReadFile(nodeFile), good);
    // Nor by a caller that closes the file in its clean-up after a node failed.
    TPrjIniFileSaver closing(nodeFile);
    closing.OpenFile();
    closing.SaveNode(*project.GetNode(0), 0);
    EXPECT_THROW(closing.SaveNode(bad, 1), EAssertionFailed);
    closing.CloseFile();
    EXPECT_EQ(TestEnv::ReadFile(nodeFile), good);
    EXPECT_THROW(TPrjIniFileSaver(Path("x.qvn")).WriteNodeCount(1), EAssertionFailed); // not opened
}

// Image slides join the kind table in their own change; an audio node holding
// its picture in memory goes through the image visit here.
class TImageVisitWriter : public TPrjIniFileSaver {
public:
    using TPrjIniFileSaver::TPrjIniFileSaver;
    void VisitAudioNode(TQVNodeData &node) override { VisitImageNode(node); }
};

TEST_F(PrjDataSavedTest, PicturesHeldInMemoryAreSavedBesideTheProject)
{
    const QString notice = "The project contains in-memory pictures (pictures that belongs to the project and have "
                           "not yet been saved). \r\nThese pictures are saved as individual files together with the "
                           "project file and named \"Slide1.bmp\" etc.";
    const QString temp = TestEnv::MakeTempDir();
    const struct {
        const char *name;
        QByteArray existing; // Picture2.bmp before the save ('' none)
        int answer;          // to the question whether to replace it
        bool sourceMissing;
        QByteArray target;   // Picture2.bmp after the save
        bool savedBeside;
    } cases[] = {
        {"new picture", "", mrNone, false, "pixels", true},
        {"replaced on Yes", "old", mrYes, false, "pixels", true},
        {"kept on No", "old", mrNo, false, "old", true},
        {"copy fails", "", mrNone, true, "", false},
    };
    for (const auto &c : cases) {
        const QString caseDir = TestEnv::MakeTempDir();
        const QString target = caseDir + "/Picture2.bmp";
        if (!c.existing.isEmpty()) TestEnv::WriteFile(target, c.existing);
        const QString source = temp + "/" + c.name + ".bmp";
        if (!c.sourceMissing) TestEnv::WriteFile(source, "pixels");
        TPrjDataSaved project;
        AddAudio(project, Path("first.wav"));
        TQVNodeData *node = AddAudio(project, source);
        node->SetShortCut(false);
        node->SetInMemory(true);
        TestEnv::Prompts().Answer(mrOk);
        if (c.answer != mrNone) TestEnv::Prompts().Answer(c.answer);
        if (c.sourceMissing) TestEnv::Prompts().Answer(mrOk);
        hooks.ClearCalls();

        TImageVisitWriter writer(caseDir + "/show.qvp", &project);
        writer.Execute(false);
        QStringList texts = TestEnv::Prompts().Texts();
        EXPECT_EQ(texts.takeFirst(), notice) << c.name;
        if (c.answer != mrNone) {
            EXPECT_EQ(texts.takeFirst(), QString("Picture \"%1\" allready exists.  Override? (if no, then the "
                                                 "thumbnail will point to the file that was not overridden)")
                                             .arg(target))
                << c.name;
        }
        if (c.sourceMissing) {
            EXPECT_EQ(texts.takeFirst(), QString("Unable to save file \"%1\".").arg(target)) << c.name;
        }
        EXPECT_TRUE(texts.isEmpty()) << c.name;
        TestEnv::Prompts().Clear();

        const QString written = Stored(caseDir + "/show.qvp", "Nodes1", "FilePath");
        if (c.savedBeside) {
            EXPECT_EQ(TestEnv::ReadFile(target), c.target) << c.name;
            EXPECT_EQ(node->GetMediaFilePath(), target) << c.name;
            EXPECT_FALSE(node->GetInMemory()) << c.name;
            EXPECT_TRUE(node->GetShortCut()) << c.name;
            EXPECT_EQ(written, QString("Picture2.bmp")) << c.name;
            EXPECT_EQ(hooks.CountOf("RepaintTile 1"), 1) << c.name;
        } else {
            // Still in memory: the next save tries again.
            EXPECT_FALSE(QFileInfo::exists(target)) << c.name;
            EXPECT_EQ(node->GetMediaFilePath(), source) << c.name;
            EXPECT_TRUE(node->GetInMemory()) << c.name;
            EXPECT_EQ(written, source) << c.name;
            EXPECT_EQ(hooks.CountOf("RepaintTile 1"), 0) << c.name;
        }
    }
}

TEST_F(PrjDataSavedTest, APictureInMemoryWithoutProjectStaysWhereItIs)
{
    const QString source = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/Picture0.bmp", "pixels");
    TPrjDataSaved project;
    TQVNodeData *node = AddAudio(project, source);
    node->SetInMemory(true);
    TImageVisitWriter writer(Path("node.qvn"));
    writer.OpenFile();
    writer.SaveNode(*node, 0);
    writer.CloseFile();
    EXPECT_EQ(Stored(Path("node.qvn"), "Nodes0", "FilePath"), source);
    EXPECT_TRUE(node->GetInMemory());
    EXPECT_EQ(Files(), QStringList{"node.qvn"});
}

// Frame slides join the kind table in their own change; here an audio node
// carries the objects of a stand-in frame through the writer's frame step.
class TFrameObjectsWriter : public TPrjIniFileSaver {
public:
    using TPrjIniFileSaver::TPrjIniFileSaver;
    TQVNodeData *Frame = nullptr;
    void VisitAudioNode(TQVNodeData &node) override
    {
        TPrjIniFileSaver::VisitAudioNode(node);
        WriteFrameObjects(*Frame);
    }
};

TEST_F(PrjDataSavedTest, FrameObjectsFollowTheirNodesKeys)
{
    TestFrameNode frame;
    TQVObject *root = frame.Add(otSimple);
    frame.Add(otBorder, root);
    TPrjDataSaved project;
    AddAudio(project, "C:\\x.wav");
    AddAudio(project, "C:\\y.wav");
    TFrameObjectsWriter writer(Path("show.qvp"), &project);
    writer.Frame = &frame;
    writer.Execute(false);
    TFastMemIniFile ini(Path("show.qvp"));
    QStringList keys;
    ini.ReadSection("Nodes1", keys);
    EXPECT_EQ(keys, (QStringList{"Kind", "FilePath", "Signature", "ObjectCount"}));
    EXPECT_EQ(ini.ReadString("Nodes1", "ObjectCount", ""), QString("2"));
    EXPECT_EQ(ini.ReadString("Nodes1 Object0", "Type", ""), QString("0"));
    EXPECT_EQ(ini.ReadString("Nodes1 Object1", "Type", ""), QString("1"));
    EXPECT_EQ(ini.ReadString("Nodes1 Object1", "ParentIdx", ""), QString("0"));

    // A node without objects cannot go through the frame step.
    TAudioNode audio(&project.Properties());
    writer.Frame = &audio;
    EXPECT_THROW(writer.Execute(false), EAssertionFailed);
}

TEST_F(PrjDataSavedTest, ACopyHoldsTheWholeProjectAndItsStyles)
{
    TElementStyles preferences;
    TPrjDataSaved source;
    source.Styles().SetParentStyles(&preferences);
    source.SetScalePct(80);
    source.SetFileName(Path("show.qvp"));
    AddAudio(source, Path("a.wav"))->SetSecondChannelSelected(true);
    AddAudio(source, "C:\\b.mp3");
    AddAudio(source, Path("c.mid"))->SetShortCut(false);
    AddStyle(source.Styles(), ekMainText, "Courier New", 22);
    source.SetModified(false);

    TPrjDataSaved copy;
    copy.Assign(source);
    EXPECT_EQ(copy.FileName(), source.FileName());
    EXPECT_EQ(copy.GetScalePct(), 80);
    EXPECT_EQ(copy.Properties().Parent(), source.Properties().Parent());
    EXPECT_TRUE(copy.IsModified()); // the insertions marked it
    EXPECT_FALSE(copy.IsLoading());
    ASSERT_EQ(copy.GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i) {
        TQVNodeData *node = copy.GetNode(i);
        EXPECT_NE(node, source.GetNode(i));
        EXPECT_EQ(typeid(*node), typeid(*source.GetNode(i)));
        EXPECT_EQ(node->GetProject(), &copy);
        EXPECT_EQ(node->ParentProps(), &copy.Properties());
        EXPECT_EQ(node->GetMediaFilePath(), source.GetNode(i)->GetMediaFilePath());
        EXPECT_EQ(node->GetShortCut(), source.GetNode(i)->GetShortCut());
    }
    EXPECT_TRUE(static_cast<TAudioNode *>(copy.GetNode(0))->GetSecondChannelSelected());

    ASSERT_EQ(copy.Styles().OwnStyles().size(), 1u);
    TElementStyle *style = copy.Styles().FindStyle(ekMainText);
    EXPECT_NE(style, source.Styles().FindStyle(ekMainText));
    EXPECT_EQ(style->FontName, QString("Courier New"));
    EXPECT_EQ(style->FontSize, 22);
    EXPECT_EQ(copy.Styles().ParentStyles(), &preferences);
    style->FontSize = 9;
    EXPECT_EQ(source.Styles().FindStyle(ekMainText)->FontSize, 22);

    // Copied again, the copy gives up what it had.
    TPrjDataSaved empty;
    copy.Assign(empty);
    EXPECT_EQ(copy.GetNodeCount(), 0);
    EXPECT_TRUE(copy.Styles().OwnStyles().empty());
    copy.Assign(copy);
    EXPECT_EQ(copy.GetNodeCount(), 0);

    TPrjData plain;
    EXPECT_EQ(MessageOf<EConvertError>([&] { copy.Assign(plain); }), QString("Cannot assign a TPrjData to a TPrjDataSaved"));
}

TEST_F(PrjDataSavedTest, MusicAndKindsAmongTheNodes)
{
    TPrjDataSaved project;
    EXPECT_FALSE(project.HasNodeOfKind(13));
    EXPECT_FALSE(project.HasMusicBefore(5));
    AddAudio(project, "C:\\tune.MID");
    AddAudio(project, "C:\\voice.wav");
    EXPECT_TRUE(project.HasNodeOfKind(13));
    EXPECT_FALSE(project.HasNodeOfKind(6));
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {10, true}, {-1, false}};
    for (const auto &[count, music] : cases) EXPECT_EQ(project.HasMusicBefore(count), music) << count;

    TPrjDataSaved speech;
    for (const char *media : {"/a/voice.wav", "/a/song.MP3.bak", "/a/notes.midi.txt", "", "/a/song.midi", "/a/b.Mp3"})
        AddAudio(speech, media);
    EXPECT_FALSE(speech.HasMusicBefore(4));
    EXPECT_TRUE(speech.HasMusicBefore(5));
}

TEST_F(PrjDataSavedTest, LoadingReadsTheStylesAfterTheProject)
{
    TElementStyles preferences;
    hooks.Styles = &preferences;
    const QString file = TestEnv::WriteFile(
        Path("show.qvp"), "[.styles]\nCount=1\n[.styles.ElemStyle0]\nElementKind=3\nFont.Name=Arial\nFont.Size=9\n"
                          "[Settings]\nVersion=3\nScalePct=60\n");
    TPrjDataSaved project;
    project.LoadFromIniFile(file, true);
    EXPECT_EQ(project.GetScalePct(), 60);
    ASSERT_NE(project.Styles().FindStyle(ekFooter), nullptr);
    EXPECT_EQ(project.Styles().FindStyle(ekFooter)->FontSize, 9);
    EXPECT_EQ(project.Styles().ParentStyles(), &preferences);

    const QString bad = TestEnv::WriteFile(Path("bad.qvp"), "[Nodes]\nCount=1\n[Nodes0]\nSignature=x\n");
    EXPECT_EQ(MessageOf<EReadError>([&] { project.LoadFromIniFile(bad, true); }),
              "The project file \"bad.qvp\" is damaged: slide 1 of the 1 it names is missing or has no kind (section "
              "[Nodes0]).");
}

TEST_F(PrjDataSavedTest, SavingTheOpenProjectShowsItNotModified)
{
    TPrjDataSaved project;
    project.SetNotifyChanges(true);
    AddAudio(project, Path("a.wav"));
    hooks.ClearCalls();
    project.SaveToFile(Path("show.qvp"));
    EXPECT_EQ(hooks.Calls().last(), QString("ShowNotModified"));
    EXPECT_FALSE(project.IsModified());
}

}
