// Slides that show other slides through links: a link shows its slide's
// picture as the slide draws it, fitted as the object fits a picture; a chain
// of such slides, however deep, draws within the memory of one slide and the
// picture budget.
#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <functional>

namespace {

class LinkedSlides : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    QString dir = TestEnv::MakeTempDir();

    void SetFrame(int width, int height)
    {
        project.Properties().ValueByName("FrameWidth")->SetInt(width);
        project.Properties().ValueByName("FrameHeight")->SetInt(height);
    }
    template <class T = TFrameNodeData> T *Add(int kind)
    {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind, &project.Properties(), &project);
        T *raw = dynamic_cast<T *>(node.get());
        project.AddNode(std::move(node));
        return raw;
    }
    TFrameNodeData *Frame(int k) { return dynamic_cast<TFrameNodeData *>(project.GetNode(k)); }
    TQVMediaObject *Media(TFrameNodeData *frame, int index)
    {
        return dynamic_cast<TQVMediaObject *>(frame->GetObject(index));
    }
    // An image object on frame linking to slide `to`, at (x, y) of w x h.
    TQVMediaObject *Link(TFrameNodeData *frame, int to, int x, int y, int w, int h)
    {
        auto *link = static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)));
        link->SetNodeRefIdx(to);
        link->SetLeft(x);
        link->SetTop(y);
        link->SetWidth(w);
        link->SetHeight(h);
        return link;
    }
    // A complex slide of width x height whose background is a picture of its
    // size (a gradient turned by seed, in a file beside the project).
    TFrameNodeData *PictureSlide(int seed, int width, int height)
    {
        const QString file = dir + QStringLiteral("/picture %1.png").arg(seed);
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb((x * 255 / width + seed * 40) % 256, (y * 255 / height) % 256, (x ^ y) & 0xFF));
        EXPECT_TRUE(picture.save(file));
        TFrameNodeData *frame = Add(10);
        frame->Properties().ValueByName("FrameWidth")->SetInt(width);
        frame->Properties().ValueByName("FrameHeight")->SetInt(height);
        static_cast<TQVImageObject *>(frame->GetObject(0))->SetNormPictFileName(file);
        return frame;
    }
};

bool SamePixels(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.RowBytes())) != 0) return false;
    return true;
}

}

// Every way a link object shows its slide (fitted and centred, in a cell of
// a menu, shrunk and aligned, enlarged, as it is, tiled, on a solid fill,
// blended, with a colour key, a fitted picture too large to make whole)
// draws the very pixels it draws when the object is given the slide's whole
// picture to fit: on a complex slide, on a menu, and on a slide shown by a
// link itself.
TEST_F(LinkedSlides, ALinkShowsItsSlidesWholePictureFitted)
{
    SetFrame(640, 480);
    // The menu lists every slide after it.
    auto *menu = Add<TMenuNodeData>(4);
    menu->SetMenuWidth(600);
    menu->SetXSpacing(8);
    menu->SetYSpacing(8);
    menu->SetRowCount(2);
    PictureSlide(1, 640, 480);
    PictureSlide(2, 300, 500);
    PictureSlide(5, 3000, 2000);
    TFrameNodeData *links = PictureSlide(3, 640, 480);
    struct TShown {
        const char *Name;
        QRect Box;
        std::function<void(TQVMediaObject &)> Set;
    };
    const TShown shown[] = {
        {"fitted and centred", QRect(10, 10, 150, 110),
         [](TQVMediaObject &o) {
             o.SetHorzAlign(1);
             o.SetVertAlign(1);
         }},
        {"shrunk, aligned right and down", QRect(170, 10, 97, 61),
         [](TQVMediaObject &o) {
             o.SetHorzAlign(2);
             o.SetVertAlign(2);
         }},
        {"shrunk or enlarged", QRect(280, 10, 120, 300), [](TQVMediaObject &o) { o.SetEnlargeToFit(true); }},
        {"as it is", QRect(410, 10, 200, 100), [](TQVMediaObject &o) { o.SetShrinkToFit(false); }},
        {"tiled", QRect(10, 130, 250, 120), [](TQVMediaObject &o) { o.SetTile(true); }},
        {"on a solid fill", QRect(10, 260, 250, 100),
         [](TQVMediaObject &o) {
             o.SetSolid(true);
             o.SetBkgColor(TColor(0x3366CC));
             o.SetHorzAlign(1);
         }},
        {"blended", QRect(270, 320, 100, 80), [](TQVMediaObject &o) { o.SetTransparency(40); }},
        {"with a colour key", QRect(380, 320, 100, 80),
         [](TQVMediaObject &o) {
             o.SetTransparent(true);
             o.SetTransparentColor(TColor(0x000000));
         }},
    };
    for (const TShown &s : shown)
        for (const int to : {1, 2}) {
            TQVMediaObject *link = Link(links, to, s.Box.x(), s.Box.y() + to * 7, s.Box.width(), s.Box.height());
            s.Set(*link);
        }
    // Fitted, 2900 x 1933: more than a picture made whole; the slide shows
    // a part of it.
    Link(links, 3, -300, 200, 2900, 1950);
    // A slide showing the slide of links and the menu (which shows it in
    // turn), each through a link.
    TFrameNodeData *outer = PictureSlide(4, 640, 480);
    Link(outer, 4, 20, 20, 300, 220)->SetHorzAlign(1);
    Link(outer, 0, 330, 20, 300, 220)->SetVertAlign(1);
    menu->CreateDefaultObjects();
    menu->RebuildItems();
    for (TFrameNodeData *slide : {links, static_cast<TFrameNodeData *>(menu), outer}) {
        SCOPED_TRACE(slide->GetSignature().toStdString() + " of kind " + std::to_string(slide->GetKind()));
        slide->LayoutObjects();
        const std::unique_ptr<TBitmap> drawn = slide->CreateBitmap();
        ASSERT_TRUE(drawn);
        // Each link given its slide's whole picture to fit, as drawn from
        // inside this slide's draw (a slide that shows this one shows a
        // message there).
        int linked = 0;
        for (int i = 0; i < slide->GetObjectCount(); ++i) {
            auto *link = dynamic_cast<TQVImageObject *>(slide->GetObject(i));
            if (!link || link->GetNodeRefIdx() < 0) continue;
            const TRenderingNodes::Scope drawing(slide);
            std::unique_ptr<TBitmap> whole = project.GetNode(link->GetNodeRefIdx())->CreateBitmap();
            ASSERT_TRUE(whole);
            if (whole->PixelFormat() != pf24bit && whole->PixelFormat() != pf32bit) whole->SetPixelFormat(pf32bit);
            link->SubstituteContent(std::move(whole));
            ++linked;
        }
        EXPECT_GE(linked, 2);
        const std::unique_ptr<TBitmap> expected = slide->RenderBitmap(true, nullptr);
        EXPECT_TRUE(SamePixels(*drawn, *expected));
    }
}

// A chain of slides each showing the next through a link, drawn from its
// first slide: twenty-four deep it holds no more than three deep, beside
// what the picture budget lets the draw keep of the slides it drew (so that
// each is drawn once); a chain of thumbnails keeps nearly nothing.
TEST_F(LinkedSlides, AChainOfLinkedSlidesDrawsWithinOneSlide)
{
    constexpr int kW = 1200, kH = 900;
    SetFrame(kW, kH);
    const int64_t frame = PictureLimits::PictureBytes(kW, kH, 32);
    struct TChain {
        const char *Name;
        // Links slide k of a chain of n to the slides after it.
        std::function<void(int k, int n)> Link;
        // What the deep chain may hold beyond the shallow one.
        int64_t Beyond;
    };
    const TChain chains[] = {
        {"thumbnails of the next slide and of the last",
         [&](int k, int n) {
             Link(Frame(k), k + 1, 20, 20, 160, 120);
             Link(Frame(k), n - 1, 200, 20, 160, 120);
         },
         2 * frame},
        {"the next slide at the frame's size", [&](int k, int) { Link(Frame(k), k + 1, 0, 0, kW, kH); },
         PictureLimits::DecodeBudget + 2 * frame},
        {"the next two slides at the frame's size",
         [&](int k, int n) {
             Link(Frame(k), k + 1, 0, 0, kW, kH);
             Link(Frame(k), std::min(k + 2, n - 1), 0, 0, kW, kH);
         },
         PictureLimits::DecodeBudget + 2 * frame},
    };
    for (const TChain &chain : chains) {
        SCOPED_TRACE(chain.Name);
        int64_t held[2] = {0, 0};
        for (const int n : {3, 24}) {
            project.ClearNodes();
            for (int k = 0; k < n; ++k) PictureSlide(k, kW, kH);
            for (int k = 0; k + 1 < n; ++k) chain.Link(k, n);
            for (int k = 0; k < n; ++k) Frame(k)->LayoutObjects();
            std::unique_ptr<TBitmap> drawn;
            held[n > 3] = HeapPeak::Growth([&] { drawn = Frame(0)->CreateBitmap(); });
            ASSERT_TRUE(drawn);
        }
        EXPECT_LE(held[1], held[0] + chain.Beyond) << held[0] << " bytes three deep";
    }
}
