// Files of a few bytes whose headers claim pictures, slides or texts of
// enormous size: the probes that read them as the programs do, each a
// process of its own under a memory and processor-time bound, refuse each
// with a reason or read it within the bound. A process the bound stops (or
// the hang bound) fails the case.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "tests/support/BoundedProbe.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace {

constexpr long kBoundMegabytes = 256;
// Processor seconds, generous for a sanitizer build on a busy machine: only
// a reader that works through the whole claimed size reaches it.
constexpr int kBoundSeconds = 20;

QString Corpus(const char *target, const char *name)
{
    return TestEnv::DataDir() + QStringLiteral("/../../../fuzz/%1/corpus/%2").arg(QLatin1String(target), QLatin1String(name));
}

struct TClaimCase {
    const char *Name;
    QString File;
    QStringList Probe; // the probe and its arguments before the file
    QStringList After; // its arguments after the file
    // A text the probe's output holds: the reason it refused the file, or
    // what it read.
    const char *Expected;
};

void ExpectBounded(const TClaimCase &c)
{
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(QFileInfo::exists(c.File)) << c.File.toStdString();
    const BoundedProbe::TRun run = BoundedProbe::Pvtool(c.Probe + QStringList{c.File} + c.After, kBoundMegabytes, kBoundSeconds);
    EXPECT_LT(run.Status, 128) << "stopped by a signal: " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QLatin1String(c.Expected))) << run.Output.toStdString();
    EXPECT_LT(run.PeakMegabytes, kBoundMegabytes) << run.Output.toStdString();
}

}

// Pictures: GIFs whose image lies far outside a small screen, whose data
// stops before a near-limit image, or whose near-limit screen holds an image
// of one pixel; an icon holding a PNG whose text chunk claims 1.5 GB;
// progressive JPEGs of a few hundred bytes claiming 11000 x 11000, in colour
// and in grey. Each through the image service (as a slide and as a
// thumbnail), the Files tile's thumbnail and the kit's reader.
TEST(HostileClaims, PicturesAreRefusedOrReadWithinBounds)
{
    const QString cache = TestEnv::MakeTempDir();
    const QStringList load{"gfx-load"};
    const QStringList thumbLoad{"--thumb", "160", "120"};
    const QStringList thumb{"thumb"};
    const QStringList tile{"160", "120", "--cache", cache};
    const QString far = Corpus("gif_load", "claims_placed_far.gif");
    const QString noData = Corpus("gif_load", "claims_no_data.gif");
    const QString screen = Corpus("gif_load", "claims_screen.gif");
    const QString icon = Corpus("ico_read", "claims_png_text.ico");
    const QString colour = Corpus("jpeg_load", "claims_progressive.jpg");
    const QString grey = Corpus("jpeg_load", "claims_progressive_grey.jpg");
    const char *tooShort = "The file is too short for its picture (11000 x 11000 pixels";
    const TClaimCase cases[] = {
        // The image is cut off at the screen: one pixel of background.
        {"gif placed far", far, load, {}, "size 1x1"},
        {"gif placed far, thumbnail", far, load, thumbLoad, "size 1x1"},
        {"gif placed far, tile", far, thumb, tile, "result=made"},
        {"gif without data", noData, load, {}, "failure GIF picture: the file is too short for its picture (11585 x 11585 pixels in "},
        {"gif without data, thumbnail", noData, load, thumbLoad, "the file is too short for its picture"},
        {"gif without data, tile", noData, thumb, tile, "result=made"},
        {"gif screen", screen, load, {}, "failure GIF picture: the picture is far larger than its data (11585 x 11585 pixels, of which 134212224 are not coded)."},
        {"gif screen, thumbnail", screen, load, thumbLoad, "is far larger than its data"},
        {"gif screen, tile", screen, thumb, tile, "result=made"},
        {"icon", icon, load, {}, "failure Reader failure. Icon image is not valid"},
        {"icon, thumbnail", icon, load, thumbLoad, "Icon image is not valid"},
        {"icon, tile", icon, thumb, tile, "result=made"},
        {"progressive colour", colour, load, {}, tooShort},
        {"progressive colour, thumbnail", colour, load, thumbLoad, tooShort},
        {"progressive colour, tile", colour, thumb, tile, "result=made"},
        {"progressive colour, kit", colour, {"pic-info"}, {}, tooShort},
        {"progressive grey", grey, load, {}, tooShort},
        {"progressive grey, thumbnail", grey, load, thumbLoad, tooShort},
        {"progressive grey, tile", grey, thumb, tile, "result=made"},
        {"progressive grey, kit", grey, {"pic-info"}, {}, tooShort},
    };
    for (const TClaimCase &c : cases) ExpectBounded(c);
}

namespace {

// A show of one complex slide (or a menu, kind 4) on an 800 x 600 frame,
// changed by the caller before it is saved.
QString ComplexSlideShow(const QString &dir, const char *name, const std::function<void(TPrjDataSaved &, TFrameNodeData &)> &change,
                         int kind = 10)
{
    TPrjDataSaved show;
    show.SetFrameWidth(800);
    show.SetFrameHeight(600);
    show.AddNode(TQVNodeData::CreateOfKind(kind, &show.Properties(), &show));
    auto &slide = *static_cast<TFrameNodeData *>(show.GetNode(0));
    if (slide.GetObjectCount() == 0) slide.CreateDefaultObjects();
    change(show, slide);
    const QString file = dir + '/' + name;
    show.SaveToFile(file);
    return file;
}

}

// Shows whose slide or frame says a size no slide may have (26000 x 26000,
// a million pixels wide, 8192 x 8192), refused when they are read; a text object 600000
// pixels wide of 160 words at 512 points and a solid image object of 23000 x
// 23000 on a slide of 800 x 600, drawn as far as the slide shows them.
TEST(HostileClaims, SlidesAreRefusedOrDrawnWithinBounds)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    const auto slideSize = [](int w, int h) {
        return [w, h](TPrjDataSaved &, TFrameNodeData &frame) {
            frame.SetFrameWidth(w);
            frame.SetFrameHeight(h);
        };
    };
    const QString square = ComplexSlideShow(dir, "square.qvp", slideSize(26000, 26000));
    const QString wide = ComplexSlideShow(dir, "wide.qvp", slideSize(1048576, 600));
    const QString frame = ComplexSlideShow(dir, "frame.qvp", [](TPrjDataSaved &show, TFrameNodeData &) {
        show.SetFrameWidth(26000);
        show.SetFrameHeight(26000);
    });
    // Each side within the largest, the whole beyond: half a gigabyte to draw.
    const QString largest = ComplexSlideShow(dir, "largest.qvp", slideSize(8192, 8192));
    const QString largestFrame = ComplexSlideShow(dir, "largest_frame.qvp", [](TPrjDataSaved &show, TFrameNodeData &) {
        show.SetFrameWidth(8192);
        show.SetFrameHeight(8192);
    });
    const QString text = ComplexSlideShow(dir, "text.qvp", [](TPrjDataSaved &, TFrameNodeData &slide) {
        auto *words = static_cast<TQVTextObject *>(slide.AddObject(otText, slide.GetObject(1)));
        words->SetBounds(0, 0, 600000, 300);
        words->StoreBounds();
        words->SetText(QString("word ").repeated(160));
        words->GetFont().SetSize(512);
        words->StoreFontProperties();
    });
    const QString longText = ComplexSlideShow(dir, "long.qvp", [](TPrjDataSaved &, TFrameNodeData &slide) {
        auto *words = static_cast<TQVTextObject *>(slide.AddObject(otText, slide.GetObject(1)));
        words->SetBounds(50, 50, 700, 300);
        words->StoreBounds();
        words->SetText(QString("plain words ").repeated(100000 / 12));
    });
    const QString solid = ComplexSlideShow(dir, "solid.qvp", [](TPrjDataSaved &, TFrameNodeData &slide) {
        auto *image = static_cast<TQVImageObject *>(slide.AddObject(otImage, slide.GetObject(1)));
        image->SetBounds(-100, -50, 23000, 23000);
        image->StoreBounds();
        image->SetSolid(true);
        image->SetBkgColor(TColor(0x00FF00));
    });
    // A menu of two slides whose spacings across and down would make its
    // slide two billion pixels wide and high: cells of no size, which grow
    // the slide no larger than it is.
    const QString menu = ComplexSlideShow(
        dir, "menu.qvp",
        [](TPrjDataSaved &show, TFrameNodeData &slide) {
            for (int i = 0; i < 2; ++i) show.AddNode(TQVNodeData::CreateOfKind(10, &show.Properties(), &show));
            static_cast<TMenuNodeData &>(slide).SetXSpacing(2000000000);
            static_cast<TMenuNodeData &>(slide).SetYSpacing(2000000000);
        },
        4);
    const QStringList render{"prj-render"};
    const QStringList first{"0", dir + "/out.png"};
    const TClaimCase cases[] = {
        {"menu spaced two billion pixels apart", menu, render, {"0", dir + "/menu.png"}, "800x600 -> "},
        {"slide of 26000 x 26000", square, render, first,
         "Slide 1 is 26000 x 26000 pixels; a slide is at most 8192 pixels on a side."},
        {"slide of 1048576 x 600", wide, render, first,
         "Slide 1 is 1048576 x 600 pixels; a slide is at most 8192 pixels on a side."},
        {"frame of 26000 x 26000", frame, render, first,
         "The show's frame is 26000 x 26000 pixels; a slide is at most 8192 pixels on a side."},
        {"slide of 8192 x 8192", largest, render, first,
         "Slide 1 is 8192 x 8192 pixels; a slide is at most 16777216 pixels in all (4096 x 4096, or 8192 x 2048)."},
        {"frame of 8192 x 8192", largestFrame, render, first,
         "The show's frame is 8192 x 8192 pixels; a slide is at most 16777216 pixels in all (4096 x 4096, or 8192 x 2048)."},
        {"text of 600000 pixels at 512 points", text, render, {"0", dir + "/text.png"}, "800x600 -> "},
        {"text of 100 KB in 700 x 300", longText, render, {"0", dir + "/long.png"}, "800x600 -> "},
        {"solid object of 23000 x 23000", solid, render, first, "800x600 -> "},
    };
    for (const TClaimCase &c : cases) ExpectBounded(c);
    // The solid object covers the slide: green where the slide shows it.
    const QImage drawn(dir + "/out.png");
    ASSERT_EQ(drawn.size(), QSize(800, 600));
    for (const QPoint p : {QPoint(0, 0), QPoint(799, 599), QPoint(400, 300)})
        EXPECT_EQ(drawn.pixel(p) & 0xFFFFFF, 0x00FF00u) << p.x() << "," << p.y();
}


// Every kind of object at the largest size a project can claim, a picture of
// 16 x 12 tiled, enlarged to fit, on a solid fill, a text of 2,000 letters at
// 200 points with and without tiling, as the slide's background or on it, in a complex slide and
// a menu: drawn as the replayer and as the editor draw them within the
// bound. A tiled picture shows the tile of its own corner at the slide's.
TEST(HostileClaims, ObjectsOfTheLargestSizeAreDrawnWithinBounds)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    QImage tile(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) tile.setPixel(x, y, qRgb(x * 16, y * 20, 100));
    const QString picture = dir + "/tile.bmp";
    ASSERT_TRUE(tile.save(picture));
    const int side = QWIDGETSIZE_MAX;
    using TSet = std::function<void(TQVMediaObject &)>;
    const TSet tiled = [](TQVMediaObject &o) { o.SetTile(true); };
    const TSet enlarged = [](TQVMediaObject &o) { o.SetEnlargeToFit(true); };
    const TSet solid = [](TQVMediaObject &o) {
        o.SetEnlargeToFit(true);
        o.SetSolid(true);
    };
    // Lines of 200 points: 2,000 letters make a picture of tens of megapixels.
    const QString words = QString("plain words ").repeated(2000 / 12);
    // The picture object on the slide's background, or the background itself.
    const auto pictureOn = [&](int kind, bool background, const TSet &set) {
        return [&, kind, background, set](const QString &name) {
            return ComplexSlideShow(
                dir, qPrintable(name + ".qvp"),
                [&](TPrjDataSaved &, TFrameNodeData &slide) {
                    auto *image = background ? static_cast<TQVImageObject *>(slide.GetObject(0))
                                             : static_cast<TQVImageObject *>(slide.AddObject(otImage, slide.GetObject(1)));
                    image->SetBounds(-100, -50, side, side);
                    image->StoreBounds();
                    image->SetSolid(false);
                    image->SetNormPictFileName(picture);
                    set(*image);
                },
                kind);
        };
    };
    // A text in a box of side x side under a background of side x side.
    const auto textOn = [&](bool tile) {
        return [&, tile](const QString &name) {
            return ComplexSlideShow(dir, qPrintable(name + ".qvp"), [&](TPrjDataSaved &, TFrameNodeData &slide) {
                auto *background = static_cast<TQVMediaObject *>(slide.GetObject(0));
                background->SetBounds(0, 0, side, side);
                background->StoreBounds();
                auto *text = static_cast<TQVTextObject *>(slide.AddObject(otText, slide.GetObject(1)));
                text->SetBounds(-100, -50, side, side);
                text->StoreBounds();
                text->SetVertAutoSize(false);
                text->SetText(words);
                text->GetFont().SetSize(200);
                text->StoreFontProperties();
                text->SetTile(tile);
            });
        };
    };
    // An image slide of the picture, enlarged to the slide as the project asks.
    const auto imageSlide = [&](const QString &name) {
        TPrjDataSaved show;
        show.SetFrameWidth(800);
        show.SetFrameHeight(600);
        show.Properties().ValueByName("EnlargeToFit")->SetBool(true);
        show.AddNode(TQVNodeData::CreateOfKind(6, &show.Properties(), &show));
        show.GetNode(0)->SetMediaFilePath(picture);
        const QString file = dir + '/' + name + ".qvp";
        show.SaveToFile(file);
        return file;
    };
    struct TObjectCase {
        const char *Name;
        std::function<QString(const QString &)> Make;
        bool Tiled; // the slide's corner shows the tile's pixel (100 % 16, 50 % 12)
        bool Editor; // also drawn as the editor draws it (the same model, other text paths)
    };
    const TObjectCase cases[] = {
        {"tiled picture", pictureOn(10, false, tiled), true, false},
        {"enlarged picture", pictureOn(10, false, enlarged), false, false},
        {"enlarged picture on a solid fill", pictureOn(10, false, solid), false, false},
        {"tiled background", pictureOn(10, true, tiled), true, true},
        {"enlarged background", pictureOn(10, true, enlarged), false, false},
        {"tiled background of a menu", pictureOn(4, true, tiled), true, false},
        {"enlarged background of a menu", pictureOn(4, true, enlarged), false, true},
        {"image slide enlarged", imageSlide, false, false},
        {"text", textOn(false), false, true},
        {"tiled text", textOn(true), false, true},
    };
    for (const TObjectCase &c : cases) {
        const QString file = c.Make(QString::fromLatin1(c.Name).replace(' ', '_'));
        for (const bool editor : {false, true}) {
            if (editor && !c.Editor) continue;
            const QString out = dir + "/out.png";
            QFile::remove(out);
            ExpectBounded({c.Name, file, {"prj-render"}, editor ? QStringList{"0", out, "--editor"} : QStringList{"0", out},
                           "800x600 -> "});
            const QImage drawn(out);
            ASSERT_EQ(drawn.size(), QSize(800, 600)) << c.Name;
            if (c.Tiled) {
                EXPECT_EQ(drawn.pixel(0, 0) & 0xFFFFFF, tile.pixel(100 % 16, 50 % 12) & 0xFFFFFF) << c.Name;
            }
        }
    }
}


// A text the slide's edges cut shows, where the slide shows it, the pixels
// the same text shows lying wholly on a larger slide: plain and with a box
// and margins, left-aligned and centred.
TEST(HostileClaims, TextsCutByTheirSlideShowTheSamePixels)
{
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir();
    for (const bool boxed : {false, true})
        for (const int align : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (boxed ? "boxed" : "plain") << " align " << align);
            const auto show = [&](const char *name, int width, int height, QPoint at) {
                TPrjDataSaved saved;
                saved.SetFrameWidth(width);
                saved.SetFrameHeight(height);
                saved.AddNode(TQVNodeData::CreateOfKind(10, &saved.Properties(), &saved));
                auto *slide = static_cast<TFrameNodeData *>(saved.GetNode(0));
                auto *words = static_cast<TQVTextObject *>(slide->AddObject(otText, slide->GetObject(1)));
                words->SetBounds(at.x(), at.y(), 700, 300);
                words->StoreBounds();
                words->SetText("Cut at the edges of the slide, in several lines of words that wrap");
                words->SetHorzAlign(align);
                words->GetFont().SetSize(40);
                words->StoreFontProperties();
                if (boxed) {
                    words->SetTVTextEffectOn(true);
                    words->SetTVTextExtraWidth(12);
                    words->SetTVTextExtraHeight(6);
                    words->SetTVTextBkgTransp(40);
                }
                const QString file = dir + '/' + name + ".qvp";
                saved.SaveToFile(file);
                const QString out = dir + '/' + name + ".png";
                TestEnv::RunTool("pvtool", {"prj-render", file, "0", out, "--editor"});
                return QImage(out).convertToFormat(QImage::Format_RGB32);
            };
            const QImage cut = show("cut", 400, 150, QPoint(-150, -40));
            const QImage whole = show("whole", 1000, 500, QPoint(50, 60));
            ASSERT_EQ(cut.size(), QSize(400, 150));
            EXPECT_EQ(cut, whole.copy(200, 100, 400, 150));
        }
}
