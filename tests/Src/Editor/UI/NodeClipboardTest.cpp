// The node clipboard: what a copy writes, how a paste reads it back (from the
// editor's own lists, after trailing bytes, from bytes that are no slides),
// and the pvtool probes over it.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFileInfo>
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
    // The writer quotes its strings.
    EXPECT_EQ(ini.ReadString("Nodes0", "Signature", ""), "\"red\"");
    EXPECT_EQ(ini.ReadString("Nodes1", "Signature", ""), "\"blue\"");
    EXPECT_EQ(ini.ReadString("Nodes1", "FilePath", ""), "\"" + three.File("blue") + "\"");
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

    TPrjDataSaved target;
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

TEST(NodeClipboard, BytesAfterTheTextAreCutOffAndBytesOfNoSlidesAreRefused)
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

    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &b : random) b = static_cast<char>(generator.bounded(256));
    for (const QByteArray &bad : {random, QByteArray(), QByteArray("[Nodes]\r\nCount=0\r\n"), QByteArray(64, '\0')}) {
        EXPECT_THROW(NodeClipboard::PastedNodes(bad, three.helper, target), Exception);
        // The helper file is not replaced by bytes that name no slides.
        EXPECT_EQ(TestEnv::ReadFile(three.helper), text);
    }
    EXPECT_EQ(target.GetNodeCount(), 0);
    // A count beyond the sections: the reader's own error.
    const QByteArray broken = "[Nodes]\r\nCount=2\r\n[Nodes0]\r\nFilePath=x.png\r\n";
    const QString error = MessageOf<Exception>([&] { NodeClipboard::PastedNodes(broken, three.helper, target); });
    EXPECT_TRUE(error.contains("Message: Illegal nodekind")) << error.toStdString();
    // A slide made from a node file that is none (here a pipe) is refused.
    const QString pipe = three.dir + "/pipe.qvn";
    RunProgram("mkfifo", {pipe});
    const QByteArray named = "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nShortCut=0\r\nFilePath=\"" + pipe.toUtf8() + "\"\r\n";
    EXPECT_EQ(MessageOf<Exception>([&] { NodeClipboard::PastedNodes(named, three.helper, target); }),
              QStringLiteral("The node file \"%1\" of the pasted slides was not found").arg(pipe));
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
