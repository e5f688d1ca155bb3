/*
 * Tests the conversion of a project into a preview show. A project of mixed nodes goes to
 * PreviewShow::Convert with the project file's path and an output folder. Each node's kind,
 * background picture and caption objects are then checked, using ImageMagick's convert and
 * identify to make the input pictures and to inspect the written ones. BackgroundOf takes a
 * converted slide's first object as its background. A second test checks ReplayerReads, which
 * judges from the file name alone whether a picture can stay as it is.
 */
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Editor/UI/PreviewShow_QV.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Returns the picture file of the slide's first object. When the node is not a TFrameNodeData, has
// no objects, or its first object is not a TQVImageObject, it returns a marker text instead, which
// differs from any path so a failed conversion shows plainly in the assertion message.
QString BackgroundOf(TPrjDataSaved &show, int index)
{
    auto *frame = dynamic_cast<TFrameNodeData *>(show.GetNode(index));
    if (!frame || frame->GetObjectCount() == 0) return "(no complex slide)";
    auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(0));
    return image ? image->GetNormPictFileName() : "(no picture)";
}

}

TEST(PreviewShow, EverySlideBecomesOneTheReplayerPlaysWithPicturesItReads)
{
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    QDir().mkpath(dir + "/prj/pics");
    QDir().mkpath(dir + "/show");
    // One picture lies in a subfolder and one beside the project file, so relative names at two
    // depths are resolved against the project's folder.
    RunProgram("convert", {"-size", "40x30", "gradient:red-blue", "-depth", "8", dir + "/prj/pics/a.png"});
    RunProgram("convert", {"-size", "40x30", "xc:green", dir + "/prj/b.jpg"});

    TPrjDataSaved show;
    // The file is set only when a name is given, so the nodes added with an empty name keep no
    // media path; AddNode takes ownership of the node.
    const auto add = [&show](int kind, const QString &file) {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind, &show.Properties(), &show);
        if (!file.isEmpty()) node->SetMediaFilePath(file);
        node->SetShortCut(true);
        show.AddNode(std::move(node));
    };
    add(6, "pics/a.png");   // relative, a format the replayer cannot read
    add(6, "b.jpg");        // relative, read as it is
    show.GetNode(1)->SetSignature("Beach");
    // With this on, slide 1's signature "Beach" is expected to come out as a caption picture, as
    // checked below.
    show.Properties().ValueByName("ShowTextInImageSlides")->SetBool(true);
    add(6, "gone.png");     // missing
    add(4, "");             // a menu
    add(13, "song.mp3");    // a sound stays a sound
    add(10, "");            // already a complex slide
    // Relative media names resolve against this file's folder: "b.jpg" is expected back as
    // dir/prj/b.jpg.
    const QString source = dir + "/prj/show.QVP";

    PreviewShow::Convert(show, source, dir + "/show");

    // Conversion keeps the node count. Every node ends as kind 10 except the kind-13 node, which
    // is left as it was.
    ASSERT_EQ(show.GetNodeCount(), 6);
    const int kinds[] = {10, 10, 10, 10, 13, 10};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(show.GetNode(i)->GetKind(), kinds[i]) << i;

    const QString converted = BackgroundOf(show, 0);
    EXPECT_EQ(QFileInfo(converted).absolutePath(), dir + "/show");
    // The new bitmap is written to the output folder, not beside its source, as the last check
    // also confirms.
    EXPECT_TRUE(converted.endsWith(".BMP")) << converted.toStdString();
    const QString identified = RunProgram("identify", {"-format", "%m %w %h", converted}).trimmed();
    // identify may report the format as BMP or BMP3; either is accepted as long as the 40 by 30
    // size is kept.
    EXPECT_TRUE(identified == "BMP 40 30" || identified == "BMP3 40 30") << identified.toStdString();
    // AE counts differing pixels, so "0" means the bitmap matches the gradient pixel for pixel
    // once alpha is ignored.
    EXPECT_EQ(RunProgram("convert", {dir + "/prj/pics/a.png", converted, "-alpha", "off", "-metric", "AE", "-compare",
                                     "-format", "%[distortion]", "info:"})
                  .trimmed(),
              "0");
    // A file the replayer reads is referenced by its absolute source path, with no copy made.
    EXPECT_EQ(BackgroundOf(show, 1), dir + "/prj/b.jpg");
    // The caption of an image slide, in the default style the replayer cannot
    // draw, becomes a picture of the text as the editor draws it, in its place.
    auto *captioned = static_cast<TFrameNodeData *>(show.GetNode(1));
    // Counts the text objects and keeps the last image object not named BkgImage, which is
    // expected to be the caption picture.
    int texts = 0;
    TQVImageObject *caption = nullptr;
    for (int j = 0; j < captioned->GetObjectCount(); ++j) {
        texts += dynamic_cast<TQVTextObject *>(captioned->GetObject(j)) != nullptr;
        if (captioned->GetObject(j)->objectName() != "BkgImage")
            if (auto *image = dynamic_cast<TQVImageObject *>(captioned->GetObject(j))) caption = image;
    }
    EXPECT_EQ(texts, 0);
    ASSERT_NE(caption, nullptr);
    const QString captionFile = caption->GetNormPictFileName();
    EXPECT_EQ(QFileInfo(captionFile).absolutePath(), dir + "/show");
    // The box of the letters, not the whole caption area: the picture is
    // placed in it as the text was.
    const QStringList size = RunProgram("identify", {"-format", "%w %h", captionFile}).trimmed().split(' ');
    ASSERT_EQ(size.size(), 2);
    EXPECT_GT(size[0].toInt(), 20);
    // The lower bounds show that letters were drawn; the upper bounds show the picture fits inside
    // the object that holds it.
    EXPECT_LE(size[0].toInt(), caption->GetWidth());
    EXPECT_GT(size[1].toInt(), 5);
    EXPECT_LE(size[1].toInt(), caption->GetHeight());
    // %k is identify's count of distinct colours; fewer than two would mean a blank picture.
    EXPECT_GE(RunProgram("identify", {"-format", "%k", captionFile}).trimmed().toInt(), 2) << "no letters drawn";
    EXPECT_EQ(caption->GetWipeIdx(), 211);
    // A missing file is not converted; its absolute path is kept so the replayer can report it.
    EXPECT_EQ(BackgroundOf(show, 2), dir + "/prj/gone.png") << "the replayer names what is missing";
    EXPECT_FALSE(QFile::exists(dir + "/prj/pics/a.BMP"));
}

TEST(PreviewShow, TheReplayerReadsBmpAndJpegOnly)
{
    const struct {
        const char *file;
        bool reads;
    } cases[] = {{"a.bmp", true}, {"a.JPG", true}, {"a.Jpeg", true}, {"a.png", false},
                 {"a.gif", false}, {"a.jpg.tif", false}, {"jpg", false}};
    // Only the last extension counts, in any letter case: "a.jpg.tif" is refused, and so is "jpg",
    // which has no dot.
    for (const auto &c : cases) EXPECT_EQ(PreviewShow::ReplayerReads(c.file), c.reads) << c.file;
}
