/*
 * Tests how node data maps file names and kind codes to node classes, and how nodes are made by
 * kind, by class, from a file or as a clone. They check reading and writing node files, including
 * refusals for damaged or oversized files, which must surface as read errors rather than program
 * errors. They also cover a project's modified-state notifications and the defaults that audio
 * nodes keep apart from other nodes. The NodeDataTest fixture gives each test fresh global
 * defaults and its own temporary directory, where written files are read back byte for byte.
 */
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/NodeKinds_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The built-in default property list, used as the parent list for nodes made without a project;
// tests compare nodes' ParentProps against its address.
TPropValueList *BuiltIn() { return &TDefaultPrjProperties::Instance(); }

class NodeDataTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    // A temporary directory per test; node files are written here and read back.
    const QString dir = TestEnv::MakeTempDir();
};

TEST(NodeKinds, KindFromFileName)
{
    // Extensions match in any case, and only the last one counts: song.mp3.bak is 6. A dot in a
    // directory name is ignored: C:\a.qvn\b is 6. A name with no known extension, such as README,
    // also falls back to 6, the image kind.
    const std::pair<const char *, int> cases[] = {
        {"SHOW.QVN", 0},      {"Menu.QVM", 4},  {"photo.JPEG", 6}, {"song.MP3", 13}, {"C:\\pics\\beach.jpg", 6},
        {"a.bmp", 6},         {"a.GIF", 6},     {"b.png", 6},      {"c.tif", 6},     {"voice.wav", 13},
        {"tune.MID", 13},     {"README", 6},    {"/x/y.qvn", 0},   {"C:\\a.qvn\\b", 6}, {"song.mp3.bak", 6},
    };
    // The name is streamed on failure so the failing case is identified.
    for (const auto &[name, kind] : cases) EXPECT_EQ(TQVNodeData::KindFromFileName(name), kind) << name;
    // Both separators end the directory part, and only the last extension is cut.
    EXPECT_EQ(TQVNodeData::BaseNameOf("C:\\pics\\beach.jpg"), QString("beach"));
    // archive.tar.gz loses only .gz, giving archive.tar.
    EXPECT_EQ(TQVNodeData::BaseNameOf("/a/archive.tar.gz"), QString("archive.tar"));
    // A UNC path whose last part has no extension keeps that part whole.
    EXPECT_EQ(TQVNodeData::BaseNameOf("\\\\host\\share\\noext"), QString("noext"));
}

TEST(NodeKinds, CodesWithoutClassAreProgramErrors)
{
    // Kind 0 has its own message, apart from the message for codes that cannot be converted.
    EXPECT_TRUE(MessageOf<EProgError>([] { TQVNodeData::ClassOfKind(0); }).contains("Message: 464356 - Uninitialised"));
    // Codes in the gaps between known kinds, and ones beyond them, all raise the same program
    // error.
    for (int kind : {1, 2, 3, 7, 11, 12, 14, 20, 255}) {
        EXPECT_TRUE(MessageOf<EProgError>([kind] { TQVNodeData::ClassOfKind(kind); })
                        .contains("Message: 6786586- Can't convert node kind"))
            << kind;
    }
    // ClassOfKind returns a reference to a table entry, and 8, 9 and 13 share the audio entry.
    for (int kind : {13, 8, 9}) {
        const TQVNodeClass &cls = TQVNodeData::ClassOfKind(kind);
        EXPECT_EQ(*cls.Type, typeid(TAudioNode)) << kind;
        EXPECT_EQ(cls.Kind, 13) << kind; // 8 and 9 are written as 13
    }
}

// Menus, template, image and frame slides are made by their own classes, and
// a picture file becomes an image slide.
TEST(NodeKinds, SlideKindsHaveTheirClasses)
{
    // This is a plain TEST, so it makes its own fresh defaults instead of using the fixture's.
    FreshGlobalDefaults fresh;
    const std::pair<int, const std::type_info *> kinds[] = {
        {4, &typeid(TMenuNodeData)}, {5, &typeid(TSlideNodeData)}, {6, &typeid(TImageNodeData)}, {10, &typeid(TFrameNodeData)}};
    for (const auto &[kind, type] : kinds) {
        // There is no project, so the built-in list is the only parent.
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind, BuiltIn(), nullptr);
        EXPECT_EQ(typeid(*node), *type) << kind;
        EXPECT_EQ(node->GetKind(), kind);
    }
    // The path is kept as given, and the signature is its base name: beach from C:\pics\beach.jpg.
    std::unique_ptr<TQVNodeData> photo = TQVNodeData::CreateFromFile("C:\\pics\\beach.jpg", BuiltIn(), nullptr);
    EXPECT_EQ(typeid(*photo), typeid(TImageNodeData));
    EXPECT_EQ(photo->GetMediaFilePath(), QString("C:\\pics\\beach.jpg"));
    EXPECT_EQ(photo->GetSignature(), QString("beach"));
}

TEST(NodeKinds, FactoryMisuseIsAnAssertionFailure)
{
    // Null parent properties fail a precondition, whether the node is asked for by kind or by
    // class.
    EXPECT_THROW(TQVNodeData::CreateOfKind(13, nullptr, nullptr), EAssertionFailed);
    EXPECT_THROW(TQVNodeData::CreateOfClass(TQVNodeData::ClassOfKind(13), nullptr, nullptr), EAssertionFailed);
    // A node of a class the table does not know has no kind, and cannot be cloned.
    TQVNodeData plain(BuiltIn());
    EXPECT_THROW(plain.GetKind(), EAssertionFailed);
    EXPECT_THROW(TQVNodeData::CloneNode(plain, BuiltIn(), nullptr), EAssertionFailed);
    // A missing file fails as an assertion, unlike the damaged files below, which raise read
    // errors.
    EXPECT_THROW(TQVNodeData::CreateFromFile("/no/such/node.qvn", BuiltIn(), nullptr), EAssertionFailed);
}

TEST_F(NodeDataTest, ASoundFileMakesAnAudioNodeOfItsOwn)
{
    // A sound file is taken as the media itself: FileName is the sound's path and the node is not
    // a shortcut.
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile("C:\\music\\Song.MP3", BuiltIn(), nullptr);
    ASSERT_NE(dynamic_cast<TAudioNode *>(node.get()), nullptr);
    EXPECT_EQ(node->GetKind(), 13);
    EXPECT_EQ(node->GetMediaFilePath(), QString("C:\\music\\Song.MP3"));
    EXPECT_EQ(node->FileName(), QString("C:\\music\\Song.MP3"));
    EXPECT_FALSE(node->GetShortCut());
    EXPECT_EQ(node->GetSignature(), QString("Song"));
    // Without a project, the parent properties are the built-in list.
    EXPECT_EQ(node->GetProject(), nullptr);
    EXPECT_EQ(node->ParentProps(), BuiltIn());
    EXPECT_EQ(node->Properties().Parent(), nullptr); // audio lists inherit nothing
    EXPECT_TRUE(node->OutputName.isEmpty());
    EXPECT_TRUE(node->MenuPageLink.isEmpty());
    // A sound has no picture: the node's plain one.
    std::unique_ptr<TBitmap> picture = node->CreateBitmap();
    // The plain node bitmap is 32x32 at 32 bits per pixel.
    EXPECT_EQ(picture->Width(), 32);
    EXPECT_EQ(picture->Height(), 32);
    EXPECT_EQ(picture->BitsPerPixel(), 32);
}

TEST_F(NodeDataTest, ANodeFileIsReadWithItsKindAndWrittenWithTheCurrentOne)
{
    const QString file = TestEnv::DataDir() + "/fixtures/bell.qvn";
    // A .qvn file is read as a node of the kind it names, here the audio class.
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(file, BuiltIn(), nullptr);
    auto *audio = dynamic_cast<TAudioNode *>(node.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(node->GetShortCut()); // a node file carries its own settings
    EXPECT_EQ(node->FileName(), file);
    // The media path and the other values come from the file's keys, not from its own name.
    EXPECT_EQ(node->GetMediaFilePath(), QString("C:\\sounds\\bell.wav"));
    EXPECT_EQ(node->GetSignature(), QString("bell"));
    EXPECT_EQ(node->GetDescription(), QString("rings twice"));
    EXPECT_EQ(audio->GetVolume(), 40);

    const QString copy = dir + "/copy.qvn";
    node->OutputName = "slide1"; // kept for the output, never saved
    // SaveToShortCutFile writes one [Nodes0] section for this single node.
    node->SaveToShortCutFile(copy);
    // The bytes use CRLF line ends and a blank line closes the section. Only values the node holds
    // are written, Volume=40 among them because it was read from the file, and OutputName is
    // absent.
    EXPECT_EQ(TestEnv::ReadFile(copy), QByteArray("[Nodes0]\r\nKind=13\r\nFilePath=\"C:\\sounds\\bell.wav\"\r\n"
                                                  "Signature=\"bell\"\r\nDescription=\"\"rings twice\"\"\r\n"
                                                  "Volume=40\r\n\r\n"));
}

TEST_F(NodeDataTest, TheKindOfANodeFileIsItsLowByte)
{
    // Each kind text is paired with the refusal it should cause. 269 is 256 + 13, so its low byte
    // gives 13. 8 maps to the audio class and so reports 13. 256 has low byte 0, which names no
    // slide, so it is refused like 20.
    const struct {
        const char *kind;
        const char *error; // nullptr: an audio node
    } cases[] = {
        {"13", nullptr},
        {"269", nullptr}, // 0x10D
        {"8", nullptr},
        // Kinds no slide has are a damaged file from outside, not a program error.
        {"20", "is damaged: it names no kind of slide."},
        {"256", "is damaged: it names no kind of slide."},
    };
    // Every case rewrites the same file name, so only the current case's text is read.
    for (const auto &c : cases) {
        const QString file = TestEnv::WriteFile(dir + "/n.qvn", QByteArray("[Nodes0]\nKind=") + c.kind + "\n");
        if (!c.error) {
            EXPECT_EQ(TQVNodeData::CreateFromFile(file, BuiltIn(), nullptr)->GetKind(), 13) << c.kind;
            continue;
        }
        // The refusal is an EReadError, not the EProgError that ClassOfKind raises for the same
        // codes.
        EXPECT_TRUE(MessageOf<EReadError>([&] { TQVNodeData::CreateFromFile(file, BuiltIn(), nullptr); }).contains(c.error))
            << c.kind;
    }
}

// A node file comes from outside: one that names no kind of slide we make is
// refused in the user's words, not with the program's fatal error.
TEST_F(NodeDataTest, ANodeFileWithoutAKindWeMakeIsRefusedInPlainWords)
{
    // A missing Kind, a negative or non-numeric one, an empty file and a file with extra bytes
    // ahead of its header all get one message.
    const QByteArray texts[] = {"[Nodes0]\nSignature=x\n", "[Nodes0]\nKind=-1\n", "[Nodes0]\nKind=audio\n", "",
                                QByteArray("\xff\xfe\x00[Nodes0]", 11)};
    for (const QByteArray &text : texts) {
        // The trace is hex so that cases with unprintable bytes can be identified.
        SCOPED_TRACE(text.toHex().toStdString());
        const QString file = TestEnv::WriteFile(dir + "/bad.qvn", text);
        const QString message = MessageOf<EReadError>([&] { TQVNodeData::CreateFromFile(file, BuiltIn(), nullptr); });
        // The whole message is compared, with the file's path in quotes.
        EXPECT_EQ(message, QStringLiteral("The node file \"%1\" is damaged: it names no kind of slide.").arg(file));
    }
}

// A node file is read only as far as one can go, by every maker of a node
// from a file (the editor's commands, the Files and Repository tiles, the
// clipboard) and by the probe: a larger file (a slide's lines, then the holes
// of a sparse file) is refused without being read whole, and a claimed count
// of objects is walked only as far as the file holds them.
TEST_F(NodeDataTest, ANodeFileIsReadNoFurtherThanOneCanGo)
{
    // A minimal readable audio node, written at the start of every sparse file.
    const QByteArray slide = "[Nodes0]\r\nKind=13\r\nFilePath=\"/m/bell.wav\"\r\n";
    // Writes the slide, then resizes the file to size, so the length grows without data being
    // written.
    const auto sparse = [&](const QString &name, qint64 size) {
        QFile file(dir + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(slide);
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    };
    // 64 << 20 is 67108864 bytes, which is exactly the limit and is read; one byte more is
    // refused. The objects case claims 2000000000 objects but holds only Nodes0 Object0. Counting
    // from 1, the absent Object1 is object 2.
    const struct {
        QString file;
        const char *refusal; // nullptr: read
    } cases[] = {
        {sparse("most.qvn", qint64(64) << 20), nullptr},
        {sparse("beyond.qvn", (qint64(64) << 20) + 1), "is too large to be one (more than 64 MB)."},
        {sparse("huge.qvn", qint64(1536) << 20), "is too large to be one (more than 64 MB)."},
        {TestEnv::WriteFile(dir + "/objects.qvn", "[Nodes0]\r\nKind=10\r\nObjectCount=2000000000\r\n"
                                                  "[Nodes0 Object0]\r\nType=3\r\nParentIdx=-1\r\n"),
         "is damaged: object 2 of the 2000000000 that its slide names is missing."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (!c.refusal) {
            EXPECT_EQ(TQVNodeData::CreateFromFile(c.file, BuiltIn(), nullptr)->GetMediaFilePath(), "/m/bell.wav");
            continue;
        }
        int rc = 0;
        QString errors;
        // The same file, given to the command-line tool's node-dump, must fail with exit code 1.
        TestEnv::RunTool("pvtool", {"node-dump", c.file}, &rc, &errors);
        // Caught as the base Exception, so the check holds whichever subclass each refusal uses.
        const QString message = MessageOf<Exception>([&] { TQVNodeData::CreateFromFile(c.file, BuiltIn(), nullptr); });
        EXPECT_TRUE(message.contains(c.refusal)) << message.toStdString();
        EXPECT_EQ(rc, 1);
        // The tool must print the same refusal on its error output.
        EXPECT_TRUE(errors.contains(c.refusal)) << errors.toStdString();
        // Only the size refusal is compared word for word, with its path and the limit.
        if (QByteArray(c.refusal).startsWith("is too large")) {
            EXPECT_EQ(message, QStringLiteral("The node file \"%1\" %2").arg(c.file, c.refusal));
        }
    }
}

TEST_F(NodeDataTest, ACloneHasTheClassAndValuesButItsOwnKindAndParent)
{
    TAudioNode source(BuiltIn());
    source.SetMediaFilePath("/m/a.wav");
    source.SetSignature("a");
    // Kind 9 is set on the source so the test can check that the clone does not copy it.
    source.SetKind(9);
    source.SetSecondChannelSelected(true);
    TPrjData project;
    // Clones into the project, with the project's properties as the parent list.
    std::unique_ptr<TQVNodeData> clone = TQVNodeData::CloneNode(source, &project.Properties(), &project);
    auto *audio = dynamic_cast<TAudioNode *>(clone.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(clone->GetProject(), &project);
    EXPECT_EQ(clone->ParentProps(), &project.Properties());
    EXPECT_EQ(clone->GetMediaFilePath(), QString("/m/a.wav"));
    EXPECT_EQ(clone->GetSignature(), QString("a"));
    EXPECT_TRUE(audio->GetSecondChannelSelected());
    // The clone's Kind value is left unassigned, so it reports its class's own kind.
    EXPECT_FALSE(clone->Properties().ValueByName("Kind")->IsAssigned());
    EXPECT_EQ(project.GetNodeCount(), 0); // attached, not inserted
}

TEST_F(NodeDataTest, TheOpenProjectHearsOfItsNodesModifiedState)
{
    RecordingEditorHooks hooks;
    TPrjData project;
    TAudioNode loose(BuiltIn());
    // A node outside any project changes its modified state without calling the editor hooks.
    loose.SetModified(true);
    loose.SetModified(false);
    EXPECT_TRUE(hooks.Calls().isEmpty());

    // Notifications start only after SetNotifyChanges(true). The calls made while adding the node
    // are cleared next, so only the node's own calls are counted.
    project.SetNotifyChanges(true);
    project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
    hooks.ClearCalls();
    TQVNodeData *node = project.GetNode(0);
    node->SetModified(false); // not modified, and yet the editor is told
    EXPECT_EQ(hooks.Calls(), QStringList{"ShowNotModified"});
    // The property change goes through the node's property list, which sends ShowModified.
    node->SetSignature("changed"); // its list tells the editor
    EXPECT_EQ(hooks.CountOf("ShowModified"), 1);
    EXPECT_TRUE(node->IsModified());
    node->SetModified(false);
    EXPECT_FALSE(node->IsModified());
    // This is the second ShowModified; the first came from the signature change.
    node->SetModified(true);
    EXPECT_TRUE(node->IsModified());
    EXPECT_EQ(hooks.CountOf("ShowModified"), 2);
}

TEST_F(NodeDataTest, AudioNodesHaveTheirOwnDefaults)
{
    TAudioNode audio(BuiltIn());
    // The audio defaults are volume 100, fade-out of the previous sound on, and hidden in menus.
    EXPECT_EQ(audio.GetVolume(), 100);
    EXPECT_FALSE(audio.GetSecondChannelSelected());
    EXPECT_TRUE(audio.GetFadeOutPreviousOn());
    EXPECT_TRUE(audio.GetHideInMenu());
    // Nodes of other kinds keep the node default.
    TQVNodeData plain(BuiltIn());
    EXPECT_FALSE(plain.GetHideInMenu());
    // The shared descriptor still defaults to false, so the audio default belongs to the audio
    // class alone.
    EXPECT_FALSE(TQVNodeData::NodeDescriptors().DescrByName("HideInMenu")->GetDefaultBool());

    // None of them is written until changed.
    const QString file = dir + "/audio.qvn";
    audio.SaveToShortCutFile(file);
    // Default values are not written, leaving only Kind and the line that closes the section.
    EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("[Nodes0]\r\nKind=13\r\n\r\n"));
    audio.SetSecondChannelSelected(true);
    // Set straight on the property list, which is what the file writer reads.
    audio.Properties().ValueByName("Volume")->SetInt(55);
    audio.Properties().ValueByName("HideInMenu")->SetBool(false);
    audio.SaveToShortCutFile(file);
    // The keys come out as HideInMenu, Volume, SecondChannelSelected, even though
    // SecondChannelSelected was set first.
    EXPECT_EQ(TestEnv::ReadFile(file),
              QByteArray("[Nodes0]\r\nKind=13\r\nHideInMenu=0\r\nVolume=55\r\nSecondChannelSelected=1\r\n\r\n"));
}

}
