/*
 * Tests for TPrjData, the project container: writing its settings to an ini, loading project files
 * with their settings and nodes, asking the editor for media files it cannot find, refusing
 * damaged node lists with readable messages, keeping node links in step when the list changes
 * order, and reporting modified state to the editor. Each test gets a fixture object holding a
 * FreshGlobalDefaults and a temp dir of its own, and Write puts files in that dir, so names stored
 * bare in a project file resolve beside it. RecordingEditorHooks records each editor call as a
 * string and hands out queued media-file answers in order, as the relocation tests show.
 */
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>

namespace {

// A node with slide links, as frame slides have them.
class TLinkNode : public TQVNodeData {
public:
    using TQVNodeData::TQVNodeData;
    // Indices of other nodes in the project list; -1 means no link.
    std::vector<int> Links;
    // The project calls this when its order changes, and the expectations below show newIndexOf
    // maps a deleted node to -1.
    void RenumberLinks(const std::function<int(int)> &newIndexOf) override
    {
        // A -1 is never passed to newIndexOf, so an empty link stays empty whatever the change.
        for (int &link : Links)
            if (link != -1) link = newIndexOf(link);
    }
};

// Fixture shared by most tests; a new object is made per test, so each test has its own dir and
// defaults.
class PrjDataTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    // Initialised per fixture object, so files of one test never meet another's.
    const QString dir = TestEnv::MakeTempDir();

    // Returns what TestEnv::WriteFile returns, and tests pass it on as the project's file name.
    QString Write(const QString &name, const QByteArray &text) { return TestEnv::WriteFile(dir + "/" + name, text); }
    // Makes a kind 13 node, which the loading test shows to be a TAudioNode, with the project's
    // properties and the project passed in.
    static std::unique_ptr<TQVNodeData> Audio(TPrjData &p) { return TQVNodeData::CreateOfKind(13, &p.Properties(), &p); }
    // Assumes the "Loop" value exists; ValueByName's result is dereferenced without a check.
    static bool Loop(TPrjData &p) { return p.Properties().ValueByName("Loop")->GetBool(); }
};

// The expected text fixes both which settings are written and their order, so adding or reordering
// a setting changes this test.
TEST_F(PrjDataTest, ANewProjectSavesTheSettingsOfANewShow)
{
    TPrjData project;
    project.SetVersion(3); // as the writer does
    // An ini with an empty name, read back through Text() rather than from disk.
    TFastMemIniFile ini{QString()};
    project.Properties().SaveToIni(ini, -1, -1);
    // Settings without a value of their own (RandSeed, logo, audio, IncludeWipeTime, ...) are not written.
    const QByteArray expected = "[Paths]\r\nInstallationDestination=\"c:\\Show\"\r\n\r\n"
                                "[Settings]\r\nVersion=3\r\nLoop=0\r\nUseTimeOut=0\r\nTimeOutSecs=5\r\nUseClicks=1\r\n"
                                "InheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\nScalePct=100\r\n"
                                "NavigatorVisible=1\r\nNavigatorPosition=0\r\nNavigatorNearFrame=0\r\nCenterSlides=1\r\n"
                                "WaitForNarration=1\r\nAlternateTextCustom=\r\nAlternateTextType=1\r\n"
                                "ShowTextInImageSlides=0\r\nShrinkToFit=1\r\nAutoTextFontName=\"\"Courier New\"\"\r\n"
                                "AutoTextFontSize=16\r\nAutoTextFontTypo=1\r\nAutoTextFontColor=16777215\r\n"
                                "AutoTextFontTransp=10\r\nAutoTextTopMargin=10\r\nAutoTextBottomMargin=10\r\n"
                                "AutoTextAlignment=1\r\nAutoTextLeftMargin=30\r\nAutoTextRightMargin=30\r\n"
                                "AutoTextTVTextEffectOn=1\r\nAutoTextTVTextBkgColor=5066061\r\n"
                                "AutoTextTVTextBkgTransp=60\r\nAutoTextTVTextExtraWidth=15\r\nAutoTextTVTextExtraHeight=5\r\n"
                                "\r\n";
    // Sections end with an empty line and lines with CRLF, as the expected text spells out.
    EXPECT_EQ(ini.Text(), expected);
    EXPECT_EQ(project.GetNodeCount(), 0);
    // A new project's properties hang under the global instance.
    EXPECT_EQ(project.Properties().Parent(), &TGlobalPrjProperties::Instance());
}

TEST_F(PrjDataTest, ANewProjectIsNotModifiedAndKeepsTheFrameSizeOfItsBirth)
{
    // Global defaults are written before the project exists, so the constructor sees 1024x768.
    TestEnv::WriteFile(Folders::WritableFile("GlobalDefaults.dat"),
                       "[]\nInheritFrameSize=0\nFrameWidth=1024\nFrameHeight=768\n");
    TPrjData project;
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(project.GetFrameWidth(), 1024);
    EXPECT_EQ(project.GetFrameHeight(), 768);
    EXPECT_FALSE(project.Properties().ValueByName("InheritFrameSize")->GetBool());
    // Changing the global value after construction leaves the project at 1024, so the frame size
    // was taken at birth.
    TGlobalPrjProperties::Instance().ValueByName("FrameWidth")->SetInt(640);
    EXPECT_EQ(project.GetFrameWidth(), 1024);
}

TEST_F(PrjDataTest, AProjectFileWithAudioNodesLoadsWithItsSettings)
{
    // The three media files are written next to the project before loading, so the load finds each
    // without a question.
    RecordingEditorHooks hooks; // no question: everything lies beside the project
    const QString file = Write("show.qvp", TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/audio_show.qvp"));
    Write("intro.mp3", "mp3");
    Write("narration one.wav", "wav");
    Write("logo.bmp", "bmp");
    TPrjData project;
    project.LoadFromIniFile(file, true);

    EXPECT_EQ(project.FileName(), file);
    EXPECT_FALSE(project.IsLoading());
    EXPECT_EQ(project.GetVersion(), 3);
    EXPECT_TRUE(Loop(project));
    EXPECT_TRUE(project.Properties().ValueByName("UseTimeOut")->GetBool());
    EXPECT_EQ(project.Properties().ValueByName("TimeOutSecs")->GetInt(), 7);
    EXPECT_FALSE(project.Properties().ValueByName("UseClicks")->GetBool());
    EXPECT_EQ(project.GetFrameWidth(), 1024);
    EXPECT_EQ(project.GetFrameHeight(), 768);
    EXPECT_EQ(project.GetScalePct(), 90);
    // The value is compared exactly as stored; the test asserts no meaning for it.
    EXPECT_EQ(project.GetBorderColor(), TColor(-2147483643));
    EXPECT_EQ(project.GetAutoTextFontName(), QString("Times New Roman"));
    EXPECT_EQ(project.GetAutoTextFontColor(), clRed);
    EXPECT_EQ(project.GetInstPath(), QString("D:\\My Show"));
    EXPECT_TRUE(project.GetPauseMainChanneOn());
    EXPECT_EQ(project.GetAutoTextTVTextExtraWidth(), 15); // not in the file: the constructor's value
    // The logo is stored by name and comes back as a full path in the project's dir.
    EXPECT_EQ(project.Properties().ValueByName("LogoImageFileName")->GetStr(), dir + "/logo.bmp");
    // Loading sets WipeRandomState from the project's RandSeed, as the seed test checks with its
    // own values.
    EXPECT_EQ(WipeRandomState::Get(), 12345u);

    ASSERT_EQ(project.GetNodeCount(), 2);
    auto *intro = dynamic_cast<TAudioNode *>(project.GetNode(0));
    auto *narration = dynamic_cast<TAudioNode *>(project.GetNode(1)); // kind 9, an audio node
    ASSERT_TRUE(intro && narration);
    EXPECT_EQ(narration->GetKind(), 13);
    EXPECT_EQ(intro->GetProject(), &project);
    EXPECT_EQ(intro->GetMediaFilePath(), dir + "/intro.mp3");
    EXPECT_EQ(narration->GetMediaFilePath(), dir + "/narration one.wav");
    EXPECT_EQ(intro->GetVolume(), 80);
    EXPECT_FALSE(intro->GetShortCut());
    EXPECT_EQ(narration->GetSignature(), QString("My narration"));
    EXPECT_FALSE(narration->GetHideInMenu());
    EXPECT_TRUE(narration->GetSecondChannelSelected());
    EXPECT_FALSE(narration->GetFadeOutPreviousOn());
    // The comparison ignores letter case: INTRO.mp3 matches the loaded intro.mp3.
    EXPECT_TRUE(project.ContainsMediaFile((dir + "/INTRO.mp3")));
    // Once a path is resolved beside the project, a path elsewhere with the same file name does
    // not match it.
    EXPECT_FALSE(project.ContainsMediaFile("C:\\music\\intro.mp3"));
    // Nothing was missing, so the hooks recorded no call at all.
    EXPECT_TRUE(hooks.Calls().isEmpty());
}

TEST_F(PrjDataTest, MissingMediaAreOfferedForRelocation)
{
    // Answers are used in order: empty keeps the stored path, a path replaces it.
    RecordingEditorHooks hooks;
    const QString picked = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/found.wav", "wav");
    // First answer, for gone.mp3: empty.
    hooks.AnswerMediaFile(QString());
    hooks.AnswerMediaFile(picked);
    hooks.AnswerMediaFile(QString());
    const QString file = Write("show.qvp", "[Nodes]\nCount=2\n[Nodes0]\nKind=13\nFilePath=\"C:\\music\\gone.mp3\"\n"
                                           "[Nodes1]\nKind=13\nFilePath=\"C:\\music\\lost.wav\"\n"
                                           "[Settings]\nVersion=3\nLogoMaskFileName=\"C:\\logos\\mask.bmp\"\n");
    TPrjData project;
    project.LoadFromIniFile(file, true);
    // Each question carries the stored path and a place: slides numbered from 1, and the logo mask
    // after every node.
    EXPECT_EQ(hooks.Calls(), (QStringList{"AskForMediaFile C:\\music\\gone.mp3|Slide number 1",
                                          "AskForMediaFile C:\\music\\lost.wav|Slide number 2",
                                          "AskForMediaFile C:\\logos\\mask.bmp|the project's logo mask"}));
    // An empty answer keeps the stored path unchanged, not cleared.
    EXPECT_EQ(project.GetNode(0)->GetMediaFilePath(), QString("C:\\music\\gone.mp3"));
    EXPECT_EQ(project.GetNode(1)->GetMediaFilePath(), picked);
    // The mask, answered empty, also keeps its stored path.
    EXPECT_EQ(project.Properties().ValueByName("LogoMaskFileName")->GetStr(), QString("C:\\logos\\mask.bmp"));
}

// Opening a project changes nothing: a logo stored by its bare name (as the
// writer stores a file beside the project) or by a path of another system
// whose file lies beside the project is only spelled out. A logo the user
// picks anew is a change to save.
TEST_F(PrjDataTest, ALogoBesideTheProjectOpensUnmodifiedOnePickedAnewMarksIt)
{
    Write("logo.bmp", "bmp");
    const QString picked = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/other.bmp", "bmp");
    const struct {
        const char *stored;
        QString opened;
        bool modified;
    } cases[] = {{"logo.bmp", dir + "/logo.bmp", false},
                 {"C:\\logos\\logo.bmp", dir + "/logo.bmp", false},
                 {"/gone/lost.bmp", picked, true}};
    // Each case has its own hooks and project, so marks and answers of one case never reach the
    // next.
    for (const auto &c : cases) {
        RecordingEditorHooks hooks;
        // Only the case whose logo is missing gets an answer; the others must not ask.
        if (c.modified) hooks.AnswerMediaFile(picked);
        const QString file = Write("show.qvp", QByteArray("[Settings]\nVersion=3\nUseCustomLogo=1\nLogoImageFileName=\"") +
                                                   c.stored + "\"\n[Nodes]\nCount=0\n");
        TPrjData project;
        // Only with notification on does the project send Show(Not)Modified to the hooks.
        project.SetNotifyChanges(true); // the project open in the editor
        project.LoadFromIniFile(file, true);
        EXPECT_EQ(project.Properties().ValueByName("LogoImageFileName")->GetStr(), c.opened) << c.stored;
        EXPECT_EQ(project.IsModified(), c.modified) << c.stored;
        // The title bar shows what the last of these calls said.
        const QStringList marks = hooks.Calls().filter(QRegularExpression("^Show(Not)?Modified$"));
        ASSERT_FALSE(marks.isEmpty()) << c.stored;
        // The last mark, not the first, must agree with IsModified, since loading may send both
        // kinds.
        EXPECT_EQ(marks.last() == "ShowModified", c.modified) << c.stored << marks.join(", ").toStdString();
        project.SetNotifyChanges(false);
    }
}

// Nodes with their files in the project's folder, enough for the load to
// list the folder, and after each block of them a node whose file is of
// another kind: each is still found, or found missing and asked for, as a
// check of its own finds it. While the file dialog is open the user changes
// the folder: later nodes, and the next load, see it as it is then.
TEST_F(PrjDataTest, EveryNodeOfALargeFolderFindsItsFileAsACheckOfItsOwnWould)
{
    // 120 ordinary files plus one special per block; each block is 121 nodes.
    constexpr int kFiles = 120;
    for (int i = 0; i < kFiles; ++i) Write(QString("pic %1.mp3").arg(i), "mp3");
    Write("doomed.mp3", "mp3");
    // A directory named like a media file is not taken as one: it is asked for.
    ASSERT_TRUE(QDir(dir).mkdir("sub.mp3"));
    // A link to an existing file is found and kept under the link's own name.
    ASSERT_TRUE(QFile::link(dir + "/pic 0.mp3", dir + "/link.mp3"));
    // A link to nothing is asked for, like a missing file.
    ASSERT_TRUE(QFile::link(dir + "/nowhere.mp3", dir + "/dangling.mp3"));
    // A FIFO named like a media file is asked for too.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.mp3").constData(), 0600), 0);
    const struct {
        const char *stored;
        QString found; // empty: asked for, and kept as stored
    } specials[] = {
        {"link.mp3", dir + "/link.mp3"},   {"PIC 1.MP3", dir + "/pic 1.mp3"}, {"doomed.mp3", dir + "/doomed.mp3"},
        {"missing.mp3", {}},               {"sub.mp3", {}},                   {"dangling.mp3", {}},
        {"pipe.mp3", {}},                  {"late.mp3", dir + "/late.mp3"},   {"doomed.mp3", {}},
    };
    // Count is 9 specials times 121, so 1089 nodes.
    QByteArray text = "[Nodes]\nCount=" + QByteArray::number(std::size(specials) * (kFiles + 1)) + "\n";
    int nodes = 0;
    const auto node = [&text, &nodes](const QString &stored) {
        // Each call appends one node section and bumps nodes, so after a call nodes is that node's
        // 1-based slide number.
        text += "[Nodes" + QByteArray::number(nodes++) + "]\nKind=13\nFilePath=\"\"" + stored.toUtf8() + "\"\"\n";
    };
    QStringList asked;
    // Builds the exact question string, so the expected list can be compared whole.
    const auto ask = [](const char *stored, int slide) {
        return QString("AskForMediaFile %1|Slide number %2").arg(stored).arg(slide);
    };
    for (const auto &special : specials) {
        for (int i = 0; i < kFiles; ++i) node(QString("pic %1.mp3").arg(i));
        node(special.stored);
        // Only specials with no found path expect a question; e.g. missing.mp3 is the fourth
        // special, at slide 4 × 121 = 484.
        if (special.found.isEmpty()) asked << ask(special.stored, nodes);
    }
    const QString file = Write("show.qvp", text);

    RecordingEditorHooks hooks;
    // Runs at the first question (missing.mp3, slide 484) and clears itself, so it acts once:
    // late.mp3 then exists and doomed.mp3 is gone.
    hooks.WhileAskedForMediaFile = [this, &hooks] {
        // Cleared first, so a later question does not write or remove again.
        hooks.WhileAskedForMediaFile = nullptr;
        Write("late.mp3", "mp3");
        ASSERT_TRUE(QFile::remove(dir + "/doomed.mp3"));
    };
    // One empty answer per expected question, so each asked node keeps its stored path.
    for (int i = 0; i < asked.size(); ++i) hooks.AnswerMediaFile(QString());
    TPrjData project;
    project.LoadFromIniFile(file, true);
    EXPECT_EQ(hooks.Calls(), asked);
    ASSERT_EQ(project.GetNodeCount(), nodes);
    for (int i = 0; i < nodes; ++i) {
        // i / 121 picks the block, i % 121 below 120 an ordinary file, and 120 the block's
        // special.
        const auto &special = specials[i / (kFiles + 1)];
        // Ordinary files resolve to full paths; specials found keep the path listed, those asked
        // keep the stored text.
        const QString expected = i % (kFiles + 1) < kFiles ? dir + QString("/pic %1.mp3").arg(i % (kFiles + 1))
                                 : special.found.isEmpty() ? QString(special.stored)
                                                           : special.found;
        ASSERT_EQ(project.GetNode(i)->GetMediaFilePath(), expected) << i;
    }

    // The next load finds the folder as it is now.
    hooks.ClearCalls();
    // One answer more than before: doomed.mp3 is now missing in both of its blocks.
    for (int i = 0; i < asked.size() + 1; ++i) hooks.AnswerMediaFile(QString());
    TPrjData again;
    again.LoadFromIniFile(file, true);
    // The third block's doomed.mp3, at slide 3 × 121 = 363, now comes first, ahead of missing.mp3
    // at 484.
    EXPECT_EQ(hooks.Calls().first(), ask("doomed.mp3", 3 * (kFiles + 1)));
    EXPECT_EQ(hooks.Calls().size(), asked.size() + 1);
    // Index 8 × 121 − 1 = 967 is the eighth block's special, late.mp3, now found at the start of
    // the load.
    EXPECT_EQ(again.GetNode(8 * (kFiles + 1) - 1)->GetMediaFilePath(), dir + "/late.mp3");
}

TEST_F(PrjDataTest, TheFormatVersionDecidesWhetherALoadedProjectIsModified)
{
    const struct {
        const char *settings;
        bool modified;
    } cases[] = {
        {"[Settings]\nVersion=3\nLoop=1\n", false},
        {"[Settings]\nLoop=1\n", true},         // Version stays 0: what loading marked stays
        {"[Settings]\nVersion=2\n", true},
        {"[Settings]\nVersion=3\nFrameWidth=0\n", true}, // inheriting the frame size again is a change
    };
    for (const auto &c : cases) {
        // Each case holds one kind 13 node without a file path, so no question is asked and the
        // node count stays 1.
        const QString file = Write("v.qvp", QByteArray("[Nodes]\nCount=1\n[Nodes0]\nKind=13\n") + c.settings);
        TPrjData project;
        project.LoadFromIniFile(file, true);
        EXPECT_EQ(project.IsModified(), c.modified) << c.settings;
        EXPECT_EQ(project.GetNodeCount(), 1) << c.settings;
    }
}

// Each case writes its text to the same file name and loads it into a fresh project.
TEST_F(PrjDataTest, KeysAreReadAsTheContainerFindsThem)
{
    const struct {
        const char *text;
        bool loop;
    } cases[] = {
        {"[settings]\nLOOP=1\n", true},    // any letter case
        {"[Settings]\nLoop = 1\n", false}, // the key read is 'Loop '
        {"[Settings]\nLoop=yes\n", false}, // not a number: read as 0
        {"[Settings]\nLoop=2\n", true},
    };
    for (const auto &c : cases) {
        TPrjData project;
        project.LoadFromIniFile(Write("k.qvp", c.text), true);
        EXPECT_EQ(Loop(project), c.loop) << c.text;
    }
    TPrjData project;
    // An unquoted value keeps its inner space.
    project.LoadFromIniFile(Write("s.qvp", "[Nodes]\nCount=1\n[Nodes0]\nKind=13\nSignature=My beach\n"), true);
    EXPECT_EQ(project.GetNode(0)->GetSignature(), QString("My beach"));
}

TEST_F(PrjDataTest, FilesWithoutNodesOrWithoutFile)
{
    // A file with no node list, and a file that does not exist, both end with the list empty and
    // FileName set.
    for (const QString &file : {Write("none.qvp", "[Settings]\nVersion=3\nScalePct=50\n"), dir + "/missing.qvp"}) {
        TPrjData project;
        // A node added first shows that loading clears the list rather than appending.
        project.AddNode(Audio(project));
        project.LoadFromIniFile(file, true);
        EXPECT_EQ(project.GetNodeCount(), 0) << file.toStdString();
        EXPECT_EQ(project.FileName(), file);
    }
    // A missing file leaves the constructor's values: scale 100 and version 0.
    TPrjData empty;
    empty.LoadFromIniFile(dir + "/missing.qvp", true);
    EXPECT_EQ(empty.GetScalePct(), 100);
    EXPECT_EQ(empty.GetVersion(), 0);
}

TEST_F(PrjDataTest, ANodeListTheFileDoesNotHoldStopsTheLoadInPlainWords)
{
    // Nodes1 has no Kind, so the load stops at the second slide.
    const QString file = Write("bad.qvp", "[Nodes]\nCount=3\n[Nodes0]\nKind=13\n[Nodes1]\nSignature=x\n[Nodes2]\nKind=13\n");
    TPrjData project;
    // MessageOf runs the load and returns the text of the EReadError it throws.
    EXPECT_EQ(MessageOf<EReadError>([&] { project.LoadFromIniFile(file, true); }),
              "The project file \"bad.qvp\" is damaged: slide 2 of the 3 it names is missing or has no kind (section "
              "[Nodes1]).");
    // The node read before the damaged section stays in the list.
    EXPECT_EQ(project.GetNodeCount(), 1);
    // Loading ends even when the load throws.
    EXPECT_FALSE(project.IsLoading());

    // A count beyond the file's sections (claimed, or the file cut short) is
    // refused before any node is made.
    const struct {
        const char *what;
        QByteArray text;
        const char *reason;
    } claims[] = {
        {"two billion", "[Nodes]\nCount=2000000000\n[Nodes0]\nKind=8\n", "it names 2000000000 slides but holds only 2 sections"},
        {"the largest", "[Nodes]\nCount=2147483647\n[Nodes0]\nKind=8\n", "it names 2147483647 slides but holds only 2 sections"},
        {"cut short", "[Nodes]\nCount=4\n[Nodes0]\nKind=8\n[Nodes1]\nKi", "it names 4 slides but holds only 3 sections"},
        // A count that is no number would read as none, and the next save
        // would drop the slides the file holds.
        {"letters", "[Nodes]\nCount=abc\n[Nodes0]\nKind=8\n",
         "the number of its slides, \"abc\", is not a whole number of 0 or more"},
        {"empty", "[Nodes]\nCount=\n[Nodes0]\nKind=8\n",
         "the number of its slides, \"\", is not a whole number of 0 or more"},
        {"below 0", "[Nodes]\nCount=-1\n[Nodes0]\nKind=8\n",
         "the number of its slides, \"-1\", is not a whole number of 0 or more"},
        {"past the largest", "[Nodes]\nCount=2147483648\n[Nodes0]\nKind=8\n",
         "the number of its slides, \"2147483648\", is not a whole number of 0 or more"},
    };
    for (const auto &c : claims) {
        TPrjData huge;
        // A node present before the load is gone after the refusal, so the list is emptied before
        // the count is checked.
        huge.AddNode(Audio(huge));
        EXPECT_EQ(MessageOf<EReadError>([&] { huge.LoadFromIniFile(Write("huge.qvp", c.text), true); }),
                  QString("The project file \"huge.qvp\" is damaged: ") + c.reason + ".")
            << c.what;
        EXPECT_EQ(huge.GetNodeCount(), 0) << c.what;
        EXPECT_FALSE(huge.IsLoading()) << c.what;
    }
    // Codes without class come from outside too: damage, not the factories'
    // program error.
    TPrjData slides;
    // Kind 7 is refused as damage of the file with an EReadError.
    EXPECT_EQ(MessageOf<EReadError>(
                  [&] { slides.LoadFromIniFile(Write("slide.qvp", "[Nodes]\nCount=1\n[Nodes0]\nKind=7\n"), true); }),
              "The project file \"slide.qvp\" is damaged: slide 1 is of kind 7, which this program does not know.");
    // The unknown kind leaves no node in the list.
    EXPECT_EQ(slides.GetNodeCount(), 0);
    EXPECT_FALSE(slides.IsLoading());
}

TEST_F(PrjDataTest, TheRandomSeedSeedsTheWipeSelection)
{
    TPrjData project;
    TPropValue *seed = project.Properties().ValueByName("RandSeed");
    // Unassigned, the value reads the descriptor's default.
    EXPECT_FALSE(seed->IsAssigned());
    // The default comes from the project descriptors, not from a saved file.
    EXPECT_EQ(seed->GetInt(), TPrjData::ProjectDescriptors().DescrByName("RandSeed")->GetDefaultInt());
    WipeRandomState::Set(1);
    // A file with no RandSeed still seeds the wipe state, with the default value.
    project.LoadFromIniFile(Write("none.qvp", ""), true);
    // The signed seed is reinterpreted as unsigned for the wipe state.
    EXPECT_EQ(WipeRandomState::Get(), static_cast<uint32_t>(seed->GetInt()));
    project.LoadFromIniFile(Write("seed.qvp", "[Settings]\nRandSeed=-2\n"), true);
    // -2 in two's complement is 0xFFFFFFFE.
    EXPECT_EQ(WipeRandomState::Get(), 0xFFFFFFFEu);
}

TEST_F(PrjDataTest, LinksFollowTheirNodesThroughChangesOfOrder)
{
    const struct {
        const char *change;
        std::function<void(TPrjData &)> apply;
        // Delete 2: old 2 becomes -1 and 3, 4 shift to 2, 3. Move 3 to 1: old 1 and 2 shift to 2
        // and 3.
        std::vector<int> links; // of the node that was first, links 0 to 4 before
    } cases[] = {
        {"delete node 2", [](TPrjData &p) { p.DeleteNode(2); }, {0, 1, -1, 2, 3}},
        {"insert at 0",
         [](TPrjData &p) {
             auto node = std::make_unique<TLinkNode>(&p.Properties());
             node->RememberedIndex = 0; // whatever it held before, a new node matches no old index
             p.InsertNode(0, std::move(node));
         },
         {1, 2, 3, 4, 5}},
        {"move 0 to the end", [](TPrjData &p) { p.MoveNode(0, 4); }, {4, 0, 1, 2, 3}},
        {"move 3 to 1", [](TPrjData &p) { p.MoveNode(3, 1); }, {0, 2, 3, 1, 4}},
        {"reverse the order", [](TPrjData &p) { p.ReorderNodes({4, 3, 2, 1, 0}); }, {4, 3, 2, 1, 0}},
        {"a block of two to the front", [](TPrjData &p) { p.ReorderNodes({2, 3, 0, 1, 4}); }, {2, 3, 0, 1, 4}},
        {"insert two at 2",
         [](TPrjData &p) {
             std::vector<std::unique_ptr<TQVNodeData>> nodes;
             for (int i = 0; i < 2; ++i) {
                 nodes.push_back(std::make_unique<TLinkNode>(&p.Properties()));
                 nodes.back()->RememberedIndex = 3; // matches no old index either
             }
             p.InsertNodes(2, std::move(nodes));
         },
         {0, 1, 4, 5, 6}},
        {"replace node 2", [](TPrjData &p) { p.ReplaceNode(2, std::make_unique<TLinkNode>(&p.Properties())); },
         {0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        TPrjData project;
        for (int i = 0; i < 5; ++i) project.AddNode(std::make_unique<TLinkNode>(&project.Properties()));
        // Kept as a pointer, so the links are checked on this object wherever the change has moved
        // it.
        auto *first = static_cast<TLinkNode *>(project.GetNode(0));
        // The trailing -1 must come through every change untouched.
        first->Links = {0, 1, 2, 3, 4, -1};
        c.apply(project);
        std::vector<int> expected = c.links;
        expected.push_back(-1);
        EXPECT_EQ(first->Links, expected) << c.change;
    }
}

TEST_F(PrjDataTest, NodeListMisuse)
{
    TPrjData project, other;
    project.AddNode(Audio(project));
    // Index 2 is past the end of a one-node list, so the insert is refused.
    EXPECT_THROW(project.InsertNode(2, Audio(project)), EAssertionFailed);
    // A node made for another project is refused.
    EXPECT_THROW(project.InsertNode(0, Audio(other)), EAssertionFailed);
    // No limit of its own: the same error as just past the end.
    EXPECT_THROW(project.GetNode(10000), EListError); // no limit of its own: just past the list
    EXPECT_EQ(MessageOf<EListError>([&] { project.GetNode(1); }), QString("List index out of bounds (1)"));
    EXPECT_THROW(project.DeleteNode(-1), EListError);
    // Moving to index 1 in a one-node list is out of range.
    EXPECT_THROW(project.MoveNode(0, 1), EListError);
    // A new order names every node once; a batch with a foreign node puts
    // none of its nodes in.
    EXPECT_THROW(project.ReorderNodes({1}), EAssertionFailed);
    EXPECT_THROW(project.ReorderNodes({}), EAssertionFailed);
    TPrjData pair;
    pair.AddNode(Audio(pair));
    pair.AddNode(Audio(pair));
    TQVNodeData *second = pair.GetNode(1);
    // Index 1 named twice is refused, and the following check shows the order is left as it was.
    EXPECT_THROW(pair.ReorderNodes({1, 1}), EAssertionFailed);
    EXPECT_EQ(pair.GetNode(1), second);
    std::vector<std::unique_ptr<TQVNodeData>> batch;
    batch.push_back(Audio(project));
    batch.push_back(Audio(other));
    // The batch's first node is the project's own, yet the foreign second one keeps both out, as
    // the count below confirms.
    EXPECT_THROW(project.InsertNodes(1, std::move(batch)), EAssertionFailed);
    EXPECT_EQ(project.GetItemIndex(project.GetNode(0)), 0);
    // Built with the project's properties but never added, so the lookup does not find it.
    TAudioNode foreign(&project.Properties());
    // A node not in the list raises EProgError whose message names the method.
    const QString message = MessageOf<EProgError>([&] { project.GetItemIndex(&foreign); });
    EXPECT_TRUE(message.contains("Message: Can't find item")) << message.toStdString();
    EXPECT_TRUE(message.contains("(It happened at TPrjData.GetItemIndex)")) << message.toStdString();
    EXPECT_EQ(project.GetNodeCount(), 1);
}

TEST_F(PrjDataTest, TheOpenProjectTellsTheEditorOfItsState)
{
    RecordingEditorHooks hooks;
    TPrjData project;
    // The first node was added before notification was switched on.
    project.AddNode(Audio(project)); // attached before the project was marked: its list stays quiet
    EXPECT_TRUE(hooks.Calls().isEmpty());
    project.SetNotifyChanges(true);
    project.AddNode(Audio(project));
    // One add with notification on gives one ShowModified.
    EXPECT_EQ(hooks.Calls(), QStringList{"ShowModified"});

    hooks.ClearCalls();
    project.SetModified(false);
    EXPECT_EQ(hooks.Calls(), QStringList(3, "ShowNotModified")); // each node, then the project
    EXPECT_FALSE(project.IsModified());

    hooks.ClearCalls();
    // Node 0 was attached while the project was quiet, so its change sends nothing.
    project.GetNode(0)->SetSignature("quiet");
    EXPECT_TRUE(hooks.Calls().isEmpty());
    EXPECT_TRUE(project.IsModified()); // a modified node makes the project modified
    project.SetModified(false);
    hooks.ClearCalls();
    project.GetNode(1)->SetSignature("heard");
    // Node 1 and the project each report once.
    project.SetScalePct(50);
    EXPECT_EQ(hooks.Calls(), QStringList(2, "ShowModified"));

    project.SetModified(false);
    // Clearing the nodes of an unmodified project leaves it unmodified.
    project.ClearNodes();
    EXPECT_FALSE(project.IsModified());
}

TEST_F(PrjDataTest, TheReplayerMarksNothingAndAsksNothing)
{
    // Scope sets the run mode to Replayer for this test.
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    RecordingEditorHooks hooks;
    const QString file = Write("show.qvp", TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/audio_show.qvp"));
    Write("intro.mp3", "mp3");
    TPrjData project;
    project.LoadFromIniFile(file, true);
    // In this mode paths stay as stored: intro.mp3 beside the project is not used.
    EXPECT_EQ(project.GetNode(0)->GetMediaFilePath(), QString("C:\\music\\intro.mp3")); // as stored
    EXPECT_EQ(project.Properties().ValueByName("LogoImageFileName")->GetStr(), QString("logo.bmp"));
    // The seed is still applied in this mode.
    EXPECT_EQ(WipeRandomState::Get(), 12345u);
    project.SetNotifyChanges(true);
    project.SetTimeOutSecs(9);
    project.AddNode(Audio(project));
    // Even marking a node modified directly leaves the project unmodified in this mode.
    project.GetNode(0)->SetModified(true);
    EXPECT_FALSE(project.IsModified());
    EXPECT_FALSE(hooks.Calls().contains("ShowModified"));
    // The missing intro is not asked for.
    EXPECT_EQ(hooks.CountOf("AskForMediaFile C:\\music\\intro.mp3|Slide number 1"), 0);
}

TEST(PrjMenuItems, TheWalkStopsAtTheNextMenu)
{
    struct Node {
        int kind;
        bool hidden;
    };
    const struct {
        const char *name;
        std::vector<Node> nodes;
        int from;
        int found;
    } cases[] = {
        {"first item", {{4, false}, {6, false}, {10, false}}, 1, 1},
        {"next item", {{4, false}, {6, false}, {10, false}}, 2, 2},
        {"end of list", {{4, false}, {6, false}}, 2, -1},
        {"menu right after menu", {{4, false}, {4, false}, {6, false}}, 1, -1},
        {"hidden, template and audio skipped", {{4, false}, {6, true}, {5, false}, {13, false}, {10, false}}, 1, 4},
        {"next menu ends the list", {{4, false}, {10, true}, {4, false}, {6, false}}, 1, -1},
    };
    for (const auto &c : cases) {
        const auto &nodes = c.nodes;
        // ScanMenuItems takes the start, the node count and kind and hidden callbacks, and returns
        // the found index or -1.
        const int found = TPrjData::ScanMenuItems(
            c.from, static_cast<int>(nodes.size()), [&](int i) { return nodes[i].kind; },
            [&](int i) { return nodes[i].hidden; });
        // A kind 4 node at or after the start ends the walk with -1, as "menu right after menu"
        // and "next menu ends the list" show; in "hidden, template and audio skipped", indexes 1
        // to 3 are passed over and 4 is returned.
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(PrjDataTest, AudioNodesAreNoMenuItems)
{
    TPrjData project;
    project.AddNode(Audio(project));
    project.AddNode(Audio(project));
    // Even with HideInMenu false, the audio node is not found as a menu item.
    project.GetNode(1)->Properties().ValueByName("HideInMenu")->SetBool(false);
    // Both lookups give -1 when the only nodes are audio nodes.
    EXPECT_EQ(project.FirstMenuItemIndex(0), -1);
    EXPECT_EQ(project.NextMenuItemIndex(0, 0), -1);
}

}
