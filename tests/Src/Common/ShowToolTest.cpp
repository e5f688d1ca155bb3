// A show with every node kind, written by the model, through the probes:
// it reads back and saves byte for byte, and each slide renders as the
// replayer shows it, checked pixel by pixel on solid colours.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

namespace {

constexpr QRgb kBluePixel = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;

// Slides on a 200 x 150 frame with a blue background colour:
//   0 image slide: a red 40 x 30 picture
//   1 complex slide: a green 40 x 30 picture at (10, 10) and a text
//   2 menu: thumbnails of the visible slides after it (slide 4 only)
//   3 audio node (hidden in menus)
//   4 template slide: a yellow picture filling the frame
QString WriteShow(const QString &dir)
{
    RunProgram("convert", {"-size", "40x30", "xc:red", dir + "/red.bmp"});
    RunProgram("convert", {"-size", "40x30", "xc:lime", dir + "/green.bmp"});
    RunProgram("convert", {"-size", "20x15", "xc:yellow", dir + "/yellow.bmp"});
    TPrjDataSaved show;
    show.SetFrameWidth(200);
    show.SetFrameHeight(150);
    show.Properties().ValueByName("BkgColor")->SetColor(TColor(0xFF0000));
    auto add = [&](int kind) {
        show.AddNode(TQVNodeData::CreateOfKind(kind, &show.Properties(), &show));
        return show.GetNode(show.GetNodeCount() - 1);
    };
    add(6)->SetMediaFilePath(dir + "/red.bmp");
    auto *frame = static_cast<TFrameNodeData *>(add(10));
    auto *green = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    green->SetBounds(10, 10, 40, 30);
    green->StoreBounds();
    green->SetNormPictFileName(dir + "/green.bmp");
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetBounds(60, 100, 130, 40);
    text->StoreBounds();
    text->SetText("Every kind\r\nof slide");
    add(4);
    add(13)->SetMediaFilePath(dir + "/tune.mp3");
    auto *slide = static_cast<TFrameNodeData *>(add(5));
    auto *yellow = static_cast<TQVImageObject *>(slide->AddObject(otImage, slide->GetObject(1)));
    yellow->SetAnchorLeft(slide->GetObject(1), false);
    yellow->SetAnchorRight(slide->GetObject(1), false);
    yellow->SetAnchorTop(slide->GetObject(1), false);
    yellow->SetAnchorBottom(slide->GetObject(1), false);
    yellow->SetEnlargeToFit(true);
    yellow->SetNormPictFileName(dir + "/yellow.bmp");
    // Laid out as the complex-slide editor leaves a slide it saves.
    slide->LayoutObjects();
    const QString file = dir + "/show.qvp";
    show.SaveToFile(file);
    return file;
}

QImage Render(const QString &show, int node, const QString &out)
{
    TestEnv::RunTool("pvtool", {"prj-render", show, QString::number(node), out});
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

}

TEST(ShowTool, EveryNodeKindRoundTripsAndRenders)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const QString show = WriteShow(dir);
    const QByteArray written = TestEnv::ReadFile(show);
    for (const char *kind : {"Kind=6", "Kind=10", "Kind=4", "Kind=13", "Kind=5", "ObjectCount=4", "[Nodes1 Object3]"})
        EXPECT_TRUE(written.contains(kind)) << kind;
    EXPECT_TRUE(written.contains("NormPictPathName=\"green.bmp\"")) << "pictures beside the show by name";

    TestEnv::RunTool("pvtool", {"prj-roundtrip", show, dir + "/again.qvp"});
    EXPECT_EQ(TestEnv::ReadFile(dir + "/again.qvp"), written);

    // The image slide: its picture centred on the background colour.
    const QImage image = Render(show, 0, dir + "/0.png");
    ASSERT_EQ(image.size(), QSize(200, 150));
    EXPECT_EQ(image.pixel(0, 0), kBluePixel);
    EXPECT_EQ(image.pixel(80, 60), kRed);
    EXPECT_EQ(image.pixel(119, 89), kRed);
    EXPECT_EQ(image.pixel(120, 90), kBluePixel);
    EXPECT_EQ(image.pixel(79, 59), kBluePixel);

    const QImage frame = Render(show, 1, dir + "/1.png");
    ASSERT_EQ(frame.size(), QSize(200, 150));
    EXPECT_EQ(frame.pixel(10, 10), kGreen);
    EXPECT_EQ(frame.pixel(49, 39), kGreen);
    EXPECT_EQ(frame.pixel(50, 40), kBluePixel);
    int lettering = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 60; x < 190; ++x) lettering += frame.pixel(x, y) == 0xFFFFFFFF;
    EXPECT_GT(lettering, 50) << "white letters of the text";

    // The menu: one 173-pixel cell at (30, 30) showing slide 4 (yellow,
    // 173 x 130 centred in the cell); the frame grows to hold it.
    const QImage menu = Render(show, 2, dir + "/2.png");
    ASSERT_EQ(menu.size(), QSize(223, 223));
    EXPECT_EQ(menu.pixel(5, 5), kBluePixel);
    EXPECT_EQ(menu.pixel(30 + 86, 30 + 86), kYellow);
    EXPECT_EQ(menu.pixel(30 + 86, 30 + 10), kBluePixel) << "above the thumbnail's picture";

    const QImage slide = Render(show, 4, dir + "/4.png");
    ASSERT_EQ(slide.size(), QSize(200, 150));
    EXPECT_EQ(slide.pixel(0, 0), kYellow);
    EXPECT_EQ(slide.pixel(199, 149), kYellow);

    int rc = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"prj-render", show, "3", dir + "/3.png"}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(errors.contains("shows no picture")) << errors.toStdString();

    // One object composed over what lies behind it, cut to its place.
    const QString object = dir + "/obj.png";
    TestEnv::RunTool("pvtool", {"obj-render", show, "1", "2", object});
    const QImage cut = QImage(object).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(cut.size(), QSize(40, 30));
    EXPECT_EQ(cut.pixel(0, 0), kGreen);
    EXPECT_EQ(cut.pixel(39, 29), kGreen);
}

TEST(ShowTool, ATextOnlyTheEditorDrawsLeavesTheSlideInTheShow)
{
    // A text with see-through letters takes the editor's full text path; the
    // replayer cannot draw it and shows the error's text in its place, with
    // the rest of the slide as it is.
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    RunProgram("convert", {"-size", "40x30", "xc:lime", dir + "/green.bmp"});
    TPrjDataSaved show;
    show.SetFrameWidth(200);
    show.SetFrameHeight(150);
    show.Properties().ValueByName("BkgColor")->SetColor(TColor(0xFF0000));
    show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
    auto *frame = static_cast<TFrameNodeData *>(show.GetNode(0));
    auto *green = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    green->SetBounds(10, 10, 40, 30);
    green->StoreBounds();
    green->SetNormPictFileName(dir + "/green.bmp");
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetBounds(20, 60, 170, 80);
    text->StoreBounds();
    text->SetText("Faded");
    text->SetFontTransp(50);
    const QString file = dir + "/show.qvp";
    show.SaveToFile(file);

    auto inBox = [](const QImage &image, const std::function<bool(QRgb)> &test) {
        int n = 0;
        for (int y = 60; y < 140; ++y)
            for (int x = 20; x < 190; ++x) n += test(image.pixel(x, y));
        return n;
    };
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "show");
        const QString out = dir + (editor ? "/editor.png" : "/show.png");
        QStringList args{"prj-render", file, "0", out};
        if (editor) args << "--editor";
        int rc = -1;
        QString errors;
        TestEnv::RunTool("pvtool", args, &rc, &errors);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(errors.contains("Slide # 0, object 3: Unable to render effect\n"), !editor) << errors.toStdString();
        EXPECT_EQ(errors.count("Slide #"), editor ? 0 : 1);
        const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(200, 150));
        EXPECT_EQ(image.pixel(10, 10), kGreen);
        EXPECT_EQ(image.pixel(5, 5), kBluePixel);
        const int black = inBox(image, [](QRgb c) { return c == 0xFF000000; });
        const int lettering = inBox(image, [](QRgb c) { return c != kBluePixel && c != 0xFF000000 && c != 0xFFFFFFFF; });
        if (editor) {
            EXPECT_EQ(black, 0);
            EXPECT_GT(lettering, 50) << "half see-through white letters on blue";
        } else {
            EXPECT_GT(black, 20) << "the message in black";
        }
    }
    // The object alone, as the show has it.
    int rc = -1;
    QString errors;
    TestEnv::RunTool("pvtool", {"obj-render", file, "0", "3", dir + "/object.png"}, &rc, &errors);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(errors.contains("Unable to render effect")) << errors.toStdString();
}
