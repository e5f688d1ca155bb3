// The node clipboard: what a copy writes, how a paste reads it back (from the
// editor's own lists, after trailing bytes, from bytes that are no slides),
// and the pvtool probes over it.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FrameSizeCases.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

namespace {

// Three image slides over pictures ImageMagick drew; the second waits 17
// seconds, a setting of its own.
struct ThreeSlides {
    FreshGlobalDefaults defaults;
    ThreeSlides()
    {
        dir = TestEnv::MakeTempDir();
        for (const char *name : {"red", "green", "blue"}) {
            const QString file = dir + "/" + name + ".png";
            RunProgram("convert", {"-size", "40x30", QStringLiteral("xc:%1").arg(name), file});
            std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
            node->SetMediaFilePath(file);
            node->SetSignature(name);
            project.AddNode(std::move(node));
        }
        static_cast<TImageNodeData *>(project.GetNode(1))->SetTimeOutSecs(17);
        project.SaveToFile(dir + "/three.qvp");
        helper = dir + "/Pictavio Clipboard Helper File.qvn";
    }
    QString File(const char *name) const { return dir + "/" + name + ".png"; }

    QString dir, helper;
    TPrjDataSaved project;
};

// An image slide and a complex slide with a picture and a text object, each
// with a transition and a font of its own, in project.
void AddSlidesOfEveryLook(TPrjDataSaved &project, const QString &picture)
{
    std::unique_ptr<TQVNodeData> made = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
    auto *image = static_cast<TImageNodeData *>(made.get());
    image->SetMediaFilePath(picture);
    image->SetSignature("harbour");
    image->SetWipeGroupIdx(1);
    image->SetWipeIdx(7);
    project.AddNode(std::move(made));
    made = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
    auto *frame = static_cast<TFrameNodeData *>(made.get());
    project.AddNode(std::move(made));
    auto *object = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    object->SetNormPictFileName(picture);
    object->SetWipeGroupIdx(1);
    object->SetWipeIdx(5);
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetText("Harbour");
    text->GetFont().SetStyle(fsItalic);
    text->StoreFontProperties();
    for (int i = 0; i < project.GetNodeCount(); ++i) project.GetNode(i)->SetShortCut(true);
}

// The sections of a saved text that hold slides and objects ("Nodes0",
// "Nodes0 Object1", ...), each with its lines.
QMap<QString, QStringList> NodeSections(const QByteArray &text)
{
    TFastMemIniFile ini(QString(), text);
    QMap<QString, QStringList> sections;
    for (const QString &name : NodeClipboard::SectionNames(text)) {
        if (!name.startsWith("Nodes") || name == "Nodes") continue;
        ini.ReadSectionValues(name, sections[name]);
    }
    return sections;
}

// text with its format version V ("" for none) in place of the writer's.
QByteArray WithVersion(QByteArray text, const QByteArray &version)
{
    const QByteArray written = "[Settings]\r\nVersion=3\r\n";
    EXPECT_TRUE(text.contains(written));
    return text.replace(written, version.isEmpty() ? "[Settings]\r\n" : "[Settings]\r\nVersion=" + version + "\r\n");
}

}

TEST(NodeClipboard, ACopyOfTheFirstAndThirdSlideNumbersThemZeroAndOne)
{
    ThreeSlides three;
    const QByteArray text =
        NodeClipboard::WriteNodes({three.project.GetNode(0), three.project.GetNode(2)}, three.helper);
    EXPECT_EQ(TestEnv::ReadFile(three.helper), text);
    QStringList sections = NodeClipboard::SectionNames(text);
    sections.sort();
    // Of the project settings only the format version, no styles: the nodes
    // and their count.
    EXPECT_EQ(sections, QStringList({"Nodes", "Nodes0", "Nodes1", "Settings"}));
    TFastMemIniFile ini(QString(), text);
    QStringList settings;
    ini.ReadSection("Settings", settings);
    EXPECT_EQ(settings, QStringList({"Version"}));
    EXPECT_EQ(ini.ReadInteger("Settings", "Version", 0), 3);
    EXPECT_EQ(ini.ReadInteger("Nodes", "Count", 0), 2);
    // The writer quotes its strings (a path with a blank in two pairs of
    // quotes).
    EXPECT_EQ(ini.ReadString("Nodes0", "Signature", ""), "\"red\"");
    EXPECT_EQ(ini.ReadString("Nodes1", "Signature", ""), "\"blue\"");
    EXPECT_EQ(ini.ReadString("Nodes1", "FilePath", ""), PropStringEncoding::Encode(three.File("blue")));
}

TEST(NodeClipboard, PastedNodesAreClonedOrMadeAnewByTheirShortCut)
{
    ThreeSlides three;
    TPrjDataSaved target;
    const int defaultTimeOut = TImageNodeData(&target.Properties()).GetTimeOutSecs();
    ASSERT_NE(defaultTimeOut, 17);
    // A strip tile's node carries its settings; a browser tile's node is its
    // file (ShortCut off) and takes the pasting project's defaults.
    const struct {
        bool shortCut;
        int timeOut; // TimeOutSecs of the pasted green slide
    } cases[] = {{true, 17}, {false, defaultTimeOut}};
    for (const auto &c : cases) {
        three.project.GetNode(1)->SetShortCut(c.shortCut);
        const QByteArray text = NodeClipboard::WriteNodes({three.project.GetNode(1)}, three.helper);
        std::vector<std::unique_ptr<TQVNodeData>> nodes = NodeClipboard::PastedNodes(text, three.helper, target);
        ASSERT_EQ(nodes.size(), 1u);
        auto &node = static_cast<TImageNodeData &>(*nodes[0]);
        EXPECT_EQ(node.GetTimeOutSecs(), c.timeOut) << c.shortCut;
        EXPECT_EQ(node.GetMediaFilePath(), three.File("green")) << c.shortCut;
        EXPECT_TRUE(node.GetShortCut()) << c.shortCut;
        EXPECT_EQ(node.GetProject(), &target);
    }
}

TEST(NodeClipboard, PastedSlidesKeepEveryKeyAsCopied)
{
    RecordingEditorHooks hooks;
    ThreeSlides three;
    // A fixed transition of a later group, an inherited one, a random one.
    auto *fixed = static_cast<TImageNodeData *>(three.project.GetNode(0));
    fixed->SetWipeGroupIdx(3);
    fixed->SetWipeIdx(7);
    auto *random = static_cast<TImageNodeData *>(three.project.GetNode(2));
    random->SetWipeGroupIdx(0);
    random->SetWipeIdx(0);
    // A complex slide whose objects have transitions and fonts of their own.
    std::unique_ptr<TQVNodeData> made = TQVNodeData::CreateOfKind(10, &three.project.Properties(), &three.project);
    auto *frame = static_cast<TFrameNodeData *>(made.get());
    three.project.AddNode(std::move(made));
    auto *picture = static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    picture->SetWipeGroupIdx(2);
    picture->SetWipeIdx(5);
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetText("italic");
    text->GetFont().SetStyle(fsItalic);
    text->StoreFontProperties();
    text->SetTVTextBkgTransp(40);
    QList<TQVNodeData *> copied;
    for (int i = 0; i < three.project.GetNodeCount(); ++i) {
        three.project.GetNode(i)->SetShortCut(true);
        copied << three.project.GetNode(i);
    }
    const QByteArray text1 = NodeClipboard::WriteNodes(copied, three.helper);

    // A project of the same folder: the text names the same folder.
    TPrjDataSaved target;
    target.SetFileName(three.dir + "/target.qvp");
    std::vector<std::unique_ptr<TQVNodeData>> pasted = NodeClipboard::PastedNodes(text1, three.helper, target);
    ASSERT_EQ(pasted.size(), 4u);
    EXPECT_EQ(static_cast<TImageNodeData &>(*pasted[0]).GetWipeGroupIdx(), 3);
    EXPECT_EQ(static_cast<TImageNodeData &>(*pasted[0]).GetWipeIdx(), 7);
    EXPECT_TRUE(pasted[1]->Properties().ValueByName("WipeIdx")->IsInherited());
    QList<TQVNodeData *> again;
    for (const auto &node : pasted) again << node.get();
    const QByteArray text2 = NodeClipboard::WriteNodes(again, three.helper);

    // Copying the pasted slides again writes every key as the first copy did.
    TFastMemIniFile first(QString(), text1), second(QString(), text2);
    const QStringList sections = NodeClipboard::SectionNames(text1);
    EXPECT_EQ(NodeClipboard::SectionNames(text2), sections);
    EXPECT_TRUE(sections.contains("Nodes3 Object3")) << sections.join(u'|').toStdString();
    for (const QString &section : sections) {
        QStringList a, b;
        first.ReadSectionValues(section, a);
        second.ReadSectionValues(section, b);
        EXPECT_EQ(b, a) << section.toStdString();
    }
}

TEST(NodeClipboard, BytesAfterTheTextAreCutOffAndBytesOfNoSlidesAreRefusedWithTheReason)
{
    ThreeSlides three;
    const QByteArray text = NodeClipboard::WriteNodes({three.project.GetNode(0), three.project.GetNode(2)}, three.helper);
    EXPECT_EQ(NodeClipboard::TextPart(text + QByteArray(100, '\0')), text);
    TPrjDataSaved target;
    const auto nodes = NodeClipboard::PastedNodes(text + QByteArray(100, '\0'), three.helper, target);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->GetSignature(), "blue");
    // Only the text went into the helper file.
    EXPECT_EQ(TestEnv::ReadFile(three.helper), text);

    // Bad input, each refused with the reason, as bad input and not as a fault
    // of the program.
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &b : random) b = static_cast<char>(generator.bounded(256));
    const QByteArray image = "Kind=6\r\nFilePath=\"" + three.File("red").toUtf8() + "\"\r\n";
    const QByteArray frame = "[Nodes0]\r\nKind=10\r\nObjectCount=%1\r\n[Nodes0 Object0]\r\nType=%2\r\nParentIdx=-1\r\n";
    const struct {
        QByteArray text;
        const char *reason;
    } junk[] = {
        {random, "it names no slides"},
        {QByteArray(), "it names no slides"},
        {QByteArray(64, '\0'), "it names no slides"},
        {"[Nodes]\r\nCount=0\r\n", "it names no slides"},
        {"[Nodes]\r\nCount=-5\r\n[Nodes0]\r\n" + image, "it names no slides"},
        {"[Nodes]\r\nCount=1000000000\r\n[Nodes0]\r\n" + image, "slide 2 of the 1000000000 it names is missing"},
        {"[Nodes]\r\nCount=2\r\n[Nodes0]\r\nFilePath=x.png\r\n", "slide 1 has no kind"},
        {"[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=999\r\n", "slide 1 is of kind 999, which this program does not know"},
        {"[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=x\r\n", "slide 1 has no kind"},
        {"[Nodes]\r\nCount=1\r\n" + QByteArray(frame).replace("%1", "1000000000").replace("%2", "3"),
         "object 2 of the 1000000000 that slide 1 names is missing"},
        {"[Nodes]\r\nCount=1\r\n" + QByteArray(frame).replace("%1", "1").replace("%2", "77"),
         "object 1 of slide 1 is of type 77, which this program does not know"},
        // What the reader itself refuses.
        {"[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\nObjectCount=2\r\n[Nodes0 Object0]\r\nType=0\r\n"
         "ParentIdx=1\r\n[Nodes0 Object1]\r\nType=0\r\nParentIdx=0\r\n",
         "The objects of slide 1 do not form a tree"},
    };
    for (const auto &j : junk) {
        SCOPED_TRACE(j.reason);
        try {
            NodeClipboard::PastedNodes(j.text, three.helper, target);
            ADD_FAILURE() << "pasted";
        } catch (const EReadError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The clipboard holds no slides that can be pasted: ") + j.reason))
                << e.Message().toStdString();
        }
        // The helper file is not replaced by bytes that name no slides.
        if (QByteArray(j.reason) != "The objects of slide 1 do not form a tree") {
            EXPECT_EQ(TestEnv::ReadFile(three.helper), text);
        }
    }
    EXPECT_EQ(target.GetNodeCount(), 0);
    // A slide made from a node file that is none (here a pipe) is refused.
    const QString pipe = three.dir + "/pipe.qvn";
    RunProgram("mkfifo", {pipe});
    const QByteArray named = "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nShortCut=0\r\nFilePath=\"" + pipe.toUtf8() + "\"\r\n";
    EXPECT_EQ(MessageOf<Exception>([&] { NodeClipboard::PastedNodes(named, three.helper, target); }),
              QStringLiteral("The node file \"%1\" of the pasted slides was not found").arg(pipe));
    EXPECT_EQ(target.GetNodeCount(), 0);
    // A node file larger than any slide can make (here a slide's lines, then
    // holes of a sparse file up to a byte beyond 64 MB and up to 1.5 GB) is
    // refused without being read whole.
    for (const qint64 size : {(qint64(64) << 20) + 1, qint64(1536) << 20}) {
        const QString huge = three.dir + QStringLiteral("/huge%1.qvn").arg(size);
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Nodes0]\r\nKind=6\r\nFilePath=\"" + three.File("red").toUtf8() + "\"\r\n");
        ASSERT_TRUE(file.resize(size));
        file.close();
        const QByteArray pasted =
            "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nShortCut=0\r\nFilePath=\"" + huge.toUtf8() + "\"\r\n";
        EXPECT_EQ(MessageOf<Exception>([&] { NodeClipboard::PastedNodes(pasted, three.helper, target); }),
                  QStringLiteral("The node file \"%1\" of the pasted slides is too large to be one (more than 64 MB)")
                      .arg(huge));
    }
    EXPECT_EQ(target.GetNodeCount(), 0);
}

// Every size of the table as a pasted slide's own and as the slide of a node
// file the clipboard names: pasted with that size when a slide may have it,
// else refused naming the slide, its size and the bound.
TEST(NodeClipboard, SlideSizesArePastedWithinTheLargestSideAndArea)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const QString helper = dir + "/helper.qvn";
    TPrjDataSaved target;
    for (const FrameSizeCases::TCase &c : FrameSizeCases::kCases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        const QByteArray slide = QStringLiteral("[Nodes0]\r\nKind=6\r\nInheritFrameSize=0\r\nFrameWidth=%1\r\nFrameHeight=%2\r\n")
                                     .arg(c.Width)
                                     .arg(c.Height)
                                     .toUtf8();
        const QString nodeFile = TestEnv::WriteFile(dir + "/slide.qvn", slide);
        const QByteArray texts[] = {
            "[Settings]\r\nVersion=3\r\n[Nodes]\r\nCount=1\r\n" + slide + "ShortCut=1\r\n",
            "[Settings]\r\nVersion=3\r\n[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nShortCut=0\r\nFilePath=\"" +
                nodeFile.toUtf8() + "\"\r\n",
        };
        for (const QByteArray &text : texts) {
            try {
                const auto nodes = NodeClipboard::PastedNodes(text, helper, target);
                ASSERT_EQ(nodes.size(), 1u);
                auto *image = dynamic_cast<TImageNodeData *>(nodes[0].get());
                ASSERT_TRUE(image);
                EXPECT_EQ(FrameSizeCases::ReadMessage(c), QString()) << "pasted";
                EXPECT_EQ(QSize(image->GetFrameWidth(), image->GetFrameHeight()), QSize(c.Width, c.Height));
            } catch (const EReadError &e) {
                EXPECT_NE(FrameSizeCases::ReadMessage(c), QString()) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().endsWith(FrameSizeCases::ReadMessage(c))) << e.Message().toStdString();
            }
        }
    }
    EXPECT_EQ(target.GetNodeCount(), 0);
}

TEST(NodeClipboard, APastedFontSizeIsHeldToWhatTheFontDialogOffers)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString helper = TestEnv::MakeTempDir() + "/Pictavio Clipboard Helper File.qvn";
    struct Case {
        const char *stored;
        int size;
    };
    for (const Case &c : {Case{"30", 30}, Case{"512", 512}, Case{"2000", 512}, Case{"2147483647", 512},
                          Case{"-2000", -512}, Case{"-2147483648", -512}}) {
        const QByteArray text = "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\nShortCut=1\r\nObjectCount=2\r\n"
                                "[Nodes0 Object0]\r\nType=3\r\nWidth=800\r\nHeight=600\r\nIsBackground=1\r\n"
                                "[Nodes0 Object1]\r\nType=4\r\nParentIdx=0\r\nWidth=400\r\nHeight=100\r\nText=Hi\r\n"
                                "Font.Size=" + QByteArray(c.stored) + "\r\n[Settings]\r\nVersion=3\r\n";
        TPrjDataSaved target;
        const auto nodes = NodeClipboard::PastedNodes(text, helper, target);
        ASSERT_EQ(nodes.size(), 1u);
        auto *frame = dynamic_cast<TFrameNodeData *>(nodes[0].get());
        ASSERT_TRUE(frame && frame->GetObjectCount() == 2) << c.stored;
        auto *pasted = dynamic_cast<TQVTextObject *>(frame->GetObject(1));
        ASSERT_TRUE(pasted) << c.stored;
        EXPECT_EQ(pasted->GetFont().Size(), c.size) << c.stored;
        EXPECT_EQ(pasted->Props().ValueByName("FontSize")->GetInt(), c.size) << c.stored;
    }
}

// A text of the format version V is read as a project file of version V is:
// the image slide's and the objects' old transition numbers are converted
// alike, the text's font and box of the older versions too. A text without a
// version is one of the oldest format, as a project file without one is.
TEST(NodeClipboard, ATextOfAVersionIsPastedAsAProjectOfThatVersionLoads)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const QString picture = dir + "/pictures/harbour.png";
    ASSERT_TRUE(QDir().mkpath(dir + "/pictures"));
    RunProgram("convert", {"-size", "40x30", "xc:navy", picture});
    const QString helper = TestEnv::MakeTempDir() + "/Pictavio Clipboard Helper File.qvn";
    TPrjDataSaved source;
    AddSlidesOfEveryLook(source, picture);
    source.SaveToFile(dir + "/source.qvp");
    const QByteArray projectText = TestEnv::ReadFile(dir + "/source.qvp");
    const QByteArray clipText = NodeClipboard::WriteNodes({source.GetNode(0), source.GetNode(1)}, helper);

    const struct {
        QByteArray version;
        int imageWipe, objectWipe; // entries of group 1 the old numbers 7 and 5 become
        bool italic;               // older texts are bold whatever their style says
        bool clearBox;             // version 1 knew no box transparency
    } cases[] = {{"", 9, 7, false, true}, {"1", 9, 7, false, true}, {"2", 9, 7, false, false}, {"3", 7, 5, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE("version \"" + c.version.toStdString() + "\"");
        const QString file = TestEnv::WriteFile(dir + "/v" + c.version + ".qvp", WithVersion(projectText, c.version));
        TPrjDataSaved loaded;
        loaded.LoadFromIniFile(file, true);
        loaded.SaveToFile(dir + "/loaded.qvp");

        TPrjDataSaved target;
        std::vector<std::unique_ptr<TQVNodeData>> nodes =
            NodeClipboard::PastedNodes(WithVersion(clipText, c.version), helper, target);
        ASSERT_EQ(nodes.size(), 2u);
        for (auto &node : nodes) target.AddNode(std::move(node));
        auto &image = static_cast<TImageNodeData &>(*target.GetNode(0));
        EXPECT_EQ(image.GetWipeGroupIdx(), 1);
        EXPECT_EQ(image.GetWipeIdx(), c.imageWipe);
        auto &frame = static_cast<TFrameNodeData &>(*target.GetNode(1));
        auto &object = static_cast<TQVImageObject &>(*frame.GetObject(2));
        EXPECT_EQ(object.GetWipeGroupIdx(), 1);
        EXPECT_EQ(object.GetWipeIdx(), c.objectWipe);
        auto &text = static_cast<TQVTextObject &>(*frame.GetObject(3));
        EXPECT_EQ((text.GetFont().Style() & fsItalic) != 0, c.italic);
        EXPECT_EQ(text.GetTVTextBkgTransp() == 255, c.clearBox);

        // Key for key, the slides are those the project of that version loads.
        target.SaveToFile(dir + "/pasted.qvp");
        const QMap<QString, QStringList> pasted = NodeSections(TestEnv::ReadFile(dir + "/pasted.qvp"));
        EXPECT_EQ(pasted.size(), 6);
        EXPECT_EQ(pasted, NodeSections(TestEnv::ReadFile(dir + "/loaded.qvp")));
    }
    EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();
}

// A picture beside the project is stored by its bare name; the text says
// which project it came from, and a paste finds the picture there, or else
// beside the project it goes into, without asking.
TEST(NodeClipboard, RelativeNamesAreFoundBesideTheProjectCopiedFromThenBesideTheTarget)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString from = TestEnv::MakeTempDir(), to = TestEnv::MakeTempDir();
    const QString helper = TestEnv::MakeTempDir() + "/Pictavio Clipboard Helper File.qvn";
    RunProgram("convert", {"-size", "40x30", "xc:navy", from + "/harbour.png"});
    TPrjDataSaved source;
    AddSlidesOfEveryLook(source, from + "/harbour.png");
    source.SaveToFile(from + "/source.qvp");
    const QByteArray text = NodeClipboard::WriteNodes({source.GetNode(0), source.GetNode(1)}, helper);
    TFastMemIniFile ini(QString(), text);
    EXPECT_EQ(ini.ReadString("Nodes1 Object2", "NormPictPathName", ""), "\"harbour.png\"");

    // A target of its own folder, and one never saved.
    TPrjDataSaved target, unsaved;
    target.SetFileName(to + "/target.qvp");
    const auto pictures = [&](TPrjDataSaved &into, const QByteArray &bytes) {
        std::vector<std::unique_ptr<TQVNodeData>> nodes = NodeClipboard::PastedNodes(bytes, helper, into);
        EXPECT_EQ(nodes.size(), 2u);
        if (nodes.size() != 2u) return QStringList();
        auto &frame = static_cast<TFrameNodeData &>(*nodes[1]);
        return QStringList{nodes[0]->GetMediaFilePath(), static_cast<TQVImageObject &>(*frame.GetObject(2)).GetNormPictFileName()};
    };
    EXPECT_EQ(pictures(target, text), QStringList({from + "/harbour.png", from + "/harbour.png"}));
    EXPECT_EQ(pictures(unsaved, text), QStringList({from + "/harbour.png", from + "/harbour.png"}));
    // Gone from there, it is taken beside the target.
    ASSERT_TRUE(QFile::rename(from + "/harbour.png", to + "/harbour.png"));
    EXPECT_EQ(pictures(target, text), QStringList({to + "/harbour.png", to + "/harbour.png"}));
    // A text that names no folder (an older editor's, or one written by hand)
    // with relative names: beside the target too.
    QByteArray older = text;
    older.replace(from.toUtf8() + "/harbour.png", "harbour.png");
    const qsizetype folderLine = older.indexOf("ProjectFolder=");
    ASSERT_GE(folderLine, 0);
    older.remove(folderLine, older.indexOf('\n', folderLine) - folderLine + 1);
    EXPECT_EQ(pictures(target, older), QStringList({to + "/harbour.png", to + "/harbour.png"}));
    EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();

    // Found nowhere: the user is asked, as a project load asks.
    ASSERT_TRUE(QFile::remove(to + "/harbour.png"));
    hooks.AnswerMediaFile(QString());
    hooks.AnswerMediaFile(QString());
    pictures(target, text);
    EXPECT_EQ(hooks.Calls().filter("AskForMediaFile").size(), 2) << hooks.Calls().join('\n').toStdString();
}

// Names holding line breaks of every kind, the copied project's folder
// among them, are pasted as they are and found without asking; a text of
// several lines keeps its lines.
TEST(NodeClipboard, NamesHoldingLineBreaksArePastedAsTheyAre)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString from = TestEnv::MakeTempDir() + "/copied\nfrom\r", to = TestEnv::MakeTempDir();
    const QString elsewhere = TestEnv::MakeTempDir();
    ASSERT_TRUE(QDir().mkpath(from));
    const QString helper = TestEnv::MakeTempDir() + "/Pictavio Clipboard Helper File.qvn";
    TPrjDataSaved source;
    QStringList media;
    for (const char *name : {"new\nline.mp3", "new\rline.mp3", "new\r\nline.mp3", "end.mp3\n", "end.mp3\r\n"})
        for (const QString &folder : {from, elsewhere}) {
            media << TestEnv::WriteFile(folder + "/" + name, "sound");
            source.AddNode(TQVNodeData::CreateOfKind(13, &source.Properties(), &source));
            source.GetNode(source.GetNodeCount() - 1)->SetMediaFilePath(media.last());
        }
    const QString lines = "line one\r\nline two\r\n";
    source.GetNode(0)->Properties().ValueByName("Description")->SetStr(lines);
    source.SaveToFile(from + "/source.qvp");
    QList<TQVNodeData *> copied;
    for (int i = 0; i < source.GetNodeCount(); ++i) copied << source.GetNode(i);
    const QByteArray text = NodeClipboard::WriteNodes(copied, helper);

    TPrjDataSaved target;
    target.SetFileName(to + "/target.qvp");
    std::vector<std::unique_ptr<TQVNodeData>> nodes = NodeClipboard::PastedNodes(text, helper, target);
    ASSERT_EQ(nodes.size(), size_t(media.size()));
    for (int i = 0; i < media.size(); ++i)
        EXPECT_EQ(nodes[size_t(i)]->GetMediaFilePath(), media[i]) << media[i].toStdString();
    EXPECT_EQ(nodes[0]->GetDescription(), lines);
    EXPECT_TRUE(hooks.Calls().filter("AskForMediaFile").isEmpty()) << hooks.Calls().join('\n').toStdString();
}

// Writing slides of every kind to the clipboard leaves them as they were: a
// project opened and saved is still unmodified.
TEST(NodeClipboard, ACopyChangesNothingOfTheSlidesCopied)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const QString helper = TestEnv::MakeTempDir() + "/Pictavio Clipboard Helper File.qvn";
    RunProgram("convert", {"-size", "40x30", "xc:navy", dir + "/harbour.png"});
    {
        TPrjDataSaved made;
        AddSlidesOfEveryLook(made, dir + "/harbour.png");
        for (int kind : {4, 5, 13}) made.AddNode(TQVNodeData::CreateOfKind(kind, &made.Properties(), &made));
        made.SaveToFile(dir + "/show.qvp");
    }
    TPrjDataSaved project;
    project.LoadFromIniFile(dir + "/show.qvp", true);
    project.SaveToFile(dir + "/saved.qvp");
    ASSERT_FALSE(project.IsModified());
    for (int i = 0; i < project.GetNodeCount(); ++i) {
        NodeClipboard::WriteNodes({project.GetNode(i)}, helper);
        EXPECT_FALSE(project.GetNode(i)->IsModified()) << "kind " << project.GetNode(i)->GetKind();
    }
    EXPECT_FALSE(project.IsModified());
    // And the project saves as it did.
    project.SaveToFile(dir + "/again.qvp");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/again.qvp"), TestEnv::ReadFile(dir + "/saved.qvp"));
}

TEST(NodeClipboard, ProbesCopyAndPasteAsTheCommandsDo)
{
    ThreeSlides three;
    auto *red = static_cast<TImageNodeData *>(three.project.GetNode(0));
    red->SetWipeGroupIdx(3);
    red->SetWipeIdx(7);
    three.project.SaveToFile(three.dir + "/three.qvp");
    const QString text = TestEnv::RunTool("pvtool", {"nodes-clip", three.dir + "/three.qvp", "0,2"});
    QStringList sections = NodeClipboard::SectionNames(text.toUtf8());
    sections.sort();
    EXPECT_EQ(sections, QStringList({"Nodes", "Nodes0", "Nodes1", "Settings"}));
    const QString clip = TestEnv::WriteFile(three.dir + "/clip.bin", text.toUtf8() + QByteArray(100, '\0'));
    const QString out = three.dir + "/out.qvp";
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"nodes-paste", three.dir + "/three.qvp", clip, "1", out}),
              QStringLiteral("1 6 1 %1\n2 6 1 %2\n").arg(three.File("red"), three.File("blue")));
    TPrjDataSaved pasted;
    pasted.LoadFromIniFile(out, true);
    ASSERT_EQ(pasted.GetNodeCount(), 5);
    EXPECT_EQ(pasted.GetNode(3)->GetSignature(), "green");
    // The pasted red slide kept its transition.
    auto &pastedRed = static_cast<TImageNodeData &>(*pasted.GetNode(1));
    EXPECT_EQ(pastedRed.GetSignature(), "red");
    EXPECT_EQ(pastedRed.GetWipeGroupIdx(), 3);
    EXPECT_EQ(pastedRed.GetWipeIdx(), 7);

    const QString random = TestEnv::WriteFile(three.dir + "/random.bin", QByteArray("\x01\x7f[\xff=\x02", 6));
    int exitCode = 0;
    QString errors;
    const QString printed =
        TestEnv::RunTool("pvtool", {"nodes-paste", three.dir + "/three.qvp", random, "0", three.dir + "/no.qvp"},
                         &exitCode, &errors);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(errors.contains("The clipboard holds no slides that can be pasted")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(three.dir + "/no.qvp"));
}
