// Image, frame and menu slides: default objects, conversion from an image
// slide, the menu grid, links across node changes, the checked object tree,
// layout, rendering, copies and pasted pictures.
#include "Src/Common/FrameNodeData_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/Src/Common/FrameObjectsFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FrameSizeCases.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// Each test gets its own hooks, defaults, empty project and temporary folder. Members are built in
// the order they are declared, so the hooks and defaults exist before the project is made, and
// they are destroyed after it.
class FrameNodes : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    // Every node that Add creates is handed to this project, and the tests reach nodes through it
    // by index.
    TPrjDataSaved project;
    // A fresh folder for the files the tests write and read back.
    QString dir = TestEnv::MakeTempDir();

    // Makes a node of the given kind on the project's properties, hands it to the project and
    // returns a raw pointer to it. The pointer is null when the node is not a T. The cast is taken
    // while node still names the object, before the move passes it to the project.
    template <class T = TFrameNodeData> T *Add(int kind)
    {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind, &project.Properties(), &project);
        T *raw = dynamic_cast<T *>(node.get());
        project.AddNode(std::move(node));
        return raw;
    }
    // Null for an object that is not a media object.
    TQVMediaObject *Media(TFrameNodeData *frame, int index)
    {
        return dynamic_cast<TQVMediaObject *>(frame->GetObject(index));
    }
    // A frame with an image object linking to each of the given slides.
    TFrameNodeData *Linking(std::initializer_list<int> slides)
    {
        // Objects 0 and 1 are the background and the border, so the link objects start at index 2.
        // For example, Linking({0}) called on an empty project gives a frame at node 0 whose
        // object 2 links to that same frame.
        TFrameNodeData *frame = Add(10);
        for (int slide : slides)
            static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)))->SetNodeRefIdx(slide);
        return frame;
    }
    // Reads the link of each object from index 2 on, in list order. Every such object must be a
    // media object, because Media gives null otherwise.
    std::vector<int> Links(TFrameNodeData *frame)
    {
        std::vector<int> links;
        for (int i = 2; i < frame->GetObjectCount(); ++i) links.push_back(Media(frame, i)->GetNodeRefIdx());
        return links;
    }
};

}

TEST_F(FrameNodes, NewFrameHasItsBackgroundAndBorder)
{
    // The colour is set on the project's properties before the frame is made, and the new
    // background takes it up.
    project.Properties().ValueByName("BkgColor")->SetColor(TColor(0x123456));
    TFrameNodeData *frame = Add(10);
    ASSERT_EQ(frame->GetObjectCount(), 2);
    auto *background = Media(frame, 0);
    EXPECT_EQ(background->objectName(), "BkgImage");
    EXPECT_EQ(background->GetObjectType(), otImage);
    EXPECT_TRUE(background->GetIsBackground());
    EXPECT_TRUE(background->GetSolid());
    EXPECT_EQ(background->GetBkgColor(), TColor(0x123456));
    // 800 x 600 is the project's default frame, and the border below covers exactly that size.
    EXPECT_EQ(background->GetWidth(), 800);
    EXPECT_EQ(background->GetHeight(), 600);
    TQVObject *border = frame->GetObject(1);
    EXPECT_EQ(border->objectName(), "BkgBorder");
    EXPECT_EQ(border->parentWidget(), background);
    EXPECT_EQ(border->geometry(), QRect(0, 0, 800, 600));
    // Index 2 lies past the two default objects, so GetObject asserts instead of returning null.
    EXPECT_THROW(frame->GetObject(2), EAssertionFailed);

    // The whole slide: the solid background colour everywhere.
    const std::unique_ptr<TBitmap> picture = frame->CreateBitmap();
    ASSERT_EQ(picture->Width(), 800);
    // The mask drops the top byte of the pixel value, so only the colour is compared; the other
    // tests use the same pattern.
    EXPECT_EQ(picture->PixelColor(799, 599) & 0xFFFFFF, 0x123456);
    // With a negative width there is no picture at all: CreateBitmap gives null and does not
    // throw.
    frame->SetFrameWidth(-1);
    EXPECT_EQ(frame->CreateBitmap(), nullptr);
}

TEST_F(FrameNodes, ImageSlideConvertsWithItsCaption)
{
    // Only the path is given. The test never writes a file there, so the conversion needs the name
    // but not the picture.
    const QString picture = dir + "/beach.jpg";
    auto *image = Add<TImageNodeData>(6);
    image->SetMediaFilePath(picture);
    // Text in image slides is on, but with no signature yet the conversion still adds no caption,
    // as the next check shows.
    project.SetShowTextInImageSlides(true);

    // The converted frame is owned by the unique_ptr and is never added to the project.
    std::unique_ptr<TFrameNodeData> plain = TFrameNodeData::CreateFromImageNode(*image, &project.Properties(), &project);
    EXPECT_EQ(plain->GetObjectCount(), 2) << "no signature, no caption";
    EXPECT_TRUE(plain->GetWasImageSlide());
    auto *background = dynamic_cast<TQVImageObject *>(plain->GetObject(0));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetNormPictFileName(), picture);
    EXPECT_EQ(background->GetVertAlign(), 1);
    EXPECT_EQ(background->GetHorzAlign(), 1);
    EXPECT_TRUE(background->GetInheritWipeIdx());

    // With a signature, the conversion gives seven objects instead of two. Of the extra five, only
    // the caption is reached here, through FindAutoCaption.
    image->SetSignature("Beach at dawn");
    std::unique_ptr<TFrameNodeData> captioned =
        TFrameNodeData::CreateFromImageNode(*image, &project.Properties(), &project);
    ASSERT_EQ(captioned->GetObjectCount(), 7);
    TQVTextObject *caption = captioned->FindAutoCaption();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->objectName(), "CaptionText");
    EXPECT_EQ(caption->GetWipeGroupIdx(), 0);
    EXPECT_EQ(caption->GetWipeIdx(), 211);
    EXPECT_EQ(caption->GetText(), "Beach at dawn");
    EXPECT_FALSE(caption->GetTransparent());
    // The caption sits inside the border, as the link objects in the other tests do.
    EXPECT_EQ(caption->parentWidget(), captioned->GetObject(1));
    // The caption lies inside the margins the project gives.
    const int left = project.Properties().ValueByName("AutoTextLeftMargin")->GetInt();
    EXPECT_EQ(caption->GetLeft(), left);
    // An edited caption becomes the signature.
    caption->SetText("Dawn");
    EXPECT_EQ(captioned->GetCaptionSignature(), "Dawn");
    EXPECT_EQ(captioned->GetSignature(), "Dawn");
}

TEST_F(FrameNodes, MenuLaysOutThumbnailsOfTheFollowingSlides)
{
    // Node 0 comes before the menu, so it is never listed. The menu is node 1, and the images are
    // nodes 2 to 11.
    Add<TImageNodeData>(6); // before the menu: no thumbnail
    auto *menu = Add<TMenuNodeData>(4);
    for (int i = 0; i < 10; ++i) Add<TImageNodeData>(6);
    // Hiding node 5 leaves nine thumbnails for the ten following slides, so the list below skips
    // 5.
    project.GetNode(5)->Properties().ValueByName("HideInMenu")->SetBool(true);
    menu->RebuildItems();
    ASSERT_EQ(menu->GetObjectCount(), 2 + 9);
    // Both coordinates use the same table, so the grid has three thumbnails to a row and three
    // rows, 193 apart: 173 for the thumbnail plus 20. For example, thumbnail 4 lies at (223, 223).
    const int xs[] = {30, 223, 416};
    std::vector<int> slides;
    for (int t = 0; t < 9; ++t) {
        auto *thumb = dynamic_cast<TQVImageObject *>(menu->GetObject(2 + t));
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->geometry(), QRect(xs[t % 3], xs[t / 3], 173, 173)) << t;
        EXPECT_EQ(thumb->GetWipeGroupIdx(), 44);
        EXPECT_EQ(thumb->GetWipeIdx(), 4);
        EXPECT_EQ(thumb->parentWidget(), menu->GetObject(1));
        slides.push_back(thumb->GetNodeRefIdx());
    }
    // Thumbnails follow slide order, and the hidden slide 5 is the only gap.
    EXPECT_EQ(slides, (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(menu->GetFrameWidth(), 800);
    // The last row ends at 416 + 173 = 589 and the slide grows to 609, 20 below it. The width
    // stays 800, since the rightmost column also ends at 589.
    EXPECT_EQ(menu->GetFrameHeight(), 609);
    EXPECT_EQ(menu->GetObject(0)->GetHeight(), 609);

    // Rebuilding replaces the thumbnails; a row count below 1 counts as 1.
    menu->SetRowCount(0);
    menu->RebuildItems();
    ASSERT_EQ(menu->GetObjectCount(), 11);
    // With one thumbnail to a row, each one takes the whole 560 width. The second thumbnail
    // (object 3) stacks below the first at 30 + 560 + 20 = 610.
    EXPECT_EQ(menu->GetObject(3)->geometry(), QRect(30, 30 + 560 + 20, 560, 560));
    // The last slide's menu has none.
    auto *last = Add<TMenuNodeData>(4);
    last->RebuildItems();
    EXPECT_EQ(last->GetObjectCount(), 2);

    // Counts and spacings from a hostile file: a far-off grid, no overflow
    // (the sanitizer build stops at one), every place within int.
    menu->RebuildItems();
    const int objects = menu->GetObjectCount();
    struct Grid { int rows, xSpacing, ySpacing, left, width; };
    // Each grid mixes the extremes of int in rows, spacings, left edge and width, so sums and
    // products of these would overflow if they were computed in int.
    for (const Grid &g : {Grid{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, Grid{2, INT_MIN, INT_MIN, INT_MIN, INT_MAX},
                          Grid{INT_MAX, INT_MIN, INT_MAX, 0, INT_MIN}, Grid{3, INT_MAX, -1, INT_MAX, 800}}) {
        menu->SetRowCount(g.rows);
        menu->SetXSpacing(g.xSpacing);
        menu->SetYSpacing(g.ySpacing);
        menu->SetMenuLeft(g.left);
        menu->SetMenuWidth(g.width);
        menu->RebuildItems();
        EXPECT_EQ(menu->GetObjectCount(), objects) << g.rows << " " << g.xSpacing;
        // The slide grows for its grid no larger than a slide may be.
        EXPECT_LE(menu->GetFrameWidth(), TImageNodeData::kLargestFrameSide) << g.rows << " " << g.xSpacing;
        EXPECT_LE(menu->GetFrameHeight(), TImageNodeData::kLargestFrameSide) << g.rows << " " << g.xSpacing;
        // The product is taken in 64 bits so that the check itself cannot overflow. For example,
        // 8192 x 8192 is already past INT_MAX.
        EXPECT_LE(int64_t(menu->GetFrameWidth()) * menu->GetFrameHeight(), 4096 * 4096) << g.rows << " " << g.xSpacing;
    }
}

// Every size of the table, as a slide's own size and as the show's frame in
// a project, as a node file's slide, and as the reach of a menu's grid: read
// when a slide may have it, else refused naming the slide, its size and the
// bound; a menu grows to it within both bounds, and the grown menu reads back.
TEST_F(FrameNodes, SlideSizesAreHeldToTheLargestSideAndAreaWhereverTheyAreRead)
{
    // Runs one read and returns the message of the EReadError it throws, or an empty string when
    // it throws none. Any other exception escapes and fails the test.
    const auto refusal = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const EReadError &e) {
            return e.Message();
        }
        return QString();
    };
    for (const FrameSizeCases::TCase &c : FrameSizeCases::kCases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        const QString size = QStringLiteral("FrameWidth=%1\r\nFrameHeight=%2\r\n").arg(c.Width).arg(c.Height);
        // A complex slide with its background, which it cannot be without.
        const QString background = QStringLiteral("ObjectCount=1\r\n[Nodes0 Object0]\r\nType=3\r\nParentIdx=-1\r\n");
        // InheritFrameSize=0 makes the slide read its own FrameWidth and FrameHeight instead of
        // the project's.
        const QString slide = QStringLiteral("[Nodes0]\r\nKind=10\r\nInheritFrameSize=0\r\n") + size + background;
        // The size is read in three places. Here it is the slide's own size, inside a project
        // file.
        const QString ownFile = TestEnv::WriteFile(dir + "/own.qvp", ("[Settings]\r\nVersion=3\r\n[Nodes]\r\nCount=1\r\n" + slide).toUtf8());
        // Here the size is the project's show frame: the single slide carries no size of its own
        // and inherits it.
        const QString frameFile = TestEnv::WriteFile(
            dir + "/frame.qvp", ("[Settings]\r\nVersion=3\r\nInheritFrameSize=0\r\n" + size +
                                 "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\n" + background)
                                    .toUtf8());
        // Here it is the same slide section alone, read as a node file.
        const QString nodeFile = TestEnv::WriteFile(dir + "/n.qvn", slide.toUtf8());
        EXPECT_EQ(refusal([&] { TPrjDataSaved().LoadFromIniFile(ownFile, true); }), FrameSizeCases::ReadMessage(c));
        EXPECT_EQ(refusal([&] { TPrjDataSaved().LoadFromIniFile(frameFile, true); }),
                  FrameSizeCases::ReadMessage(c, "The show's frame"));
        EXPECT_EQ(refusal([&] { TQVNodeData::CreateFromFile(nodeFile, &project.Properties(), &project); }),
                  FrameSizeCases::ReadMessage(c));

        // One thumbnail of 100 x 100 whose corner lies at the case's size.
        TPrjDataSaved shown;
        shown.SetFrameWidth(800);
        shown.SetFrameHeight(600);
        for (const int kind : {4, 6}) shown.AddNode(TQVNodeData::CreateOfKind(kind, &shown.Properties(), &shown));
        auto *menu = static_cast<TMenuNodeData *>(shown.GetNode(0));
        menu->SetRowCount(1);
        menu->SetXSpacing(0);
        menu->SetYSpacing(0);
        // One thumbnail to a row, with no spacing and a width of 100, gives a 100 x 100 thumbnail
        // whose corner lies at the case's size. For example, for 1920 x 1080 it sits at (1820,
        // 980).
        menu->SetMenuWidth(100);
        menu->SetMenuLeft(c.Width - 100);
        menu->SetMenuTop(c.Height - 100);
        menu->RebuildItems();
        EXPECT_EQ(QSize(menu->GetFrameWidth(), menu->GetFrameHeight()), QSize(c.GrownWidth, c.GrownHeight));
        shown.SaveToFile(dir + "/menu.qvp");
        // The grown menu, once saved, loads again with no refusal: growing never passes the bounds
        // that reading enforces.
        EXPECT_EQ(refusal([&] { TPrjDataSaved().LoadFromIniFile(dir + "/menu.qvp", true); }), QString());
    }
}

// A screen's size made a slide's: as it is when a slide may have it, else
// the largest slide of its proportions.
TEST(LargestFrameLike, KeepsTheProportionsWithinTheSideAndTheArea)
{
    const struct {
        QSize screen, frame;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}}, {{4096, 4096}, {4096, 4096}}, {{8192, 2048}, {8192, 2048}},
        {{7680, 4320}, {5461, 3072}}, {{8192, 8192}, {4096, 4096}}, {{16384, 1024}, {8192, 512}},
        {{0, -5}, {1, 1}},
    };
    for (const auto &c : cases) {
        const QSize frame = TImageNodeData::LargestFrameLike(c.screen);
        EXPECT_LE(int64_t(frame.width()) * frame.height(), 4096 * 4096);
        EXPECT_EQ(frame, c.frame) << c.screen.width() << " x " << c.screen.height();
    }
}

TEST_F(FrameNodes, LinksFollowDeletedNodesAndSurviveSaving)
{
    // The frame is node 0, and four more frames make nodes 1 to 4.
    TFrameNodeData *frame = Add(10);
    for (int i = 0; i < 4; ++i) Add(10);
    for (int slide : {2, 3, 4})
        static_cast<TQVMediaObject *>(frame->AddObject(otImage, frame->GetObject(1)))->SetNodeRefIdx(slide);
    // Deleting node 2 turns the link to it into -1 and moves the links to 3 and 4 down to 2 and 3.
    project.DeleteNode(2);
    EXPECT_EQ(Links(frame), (std::vector<int>{-1, 2, 3}));

    project.SaveToFile(dir + "/links.qvp");
    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(dir + "/links.qvp", true);
    // Five nodes less the deleted one.
    ASSERT_EQ(loaded.GetNodeCount(), 4);
    auto *reloaded = dynamic_cast<TFrameNodeData *>(loaded.GetNode(0));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(Links(reloaded), (std::vector<int>{-1, 2, 3}));
    // Two default objects plus three links. The reload keeps the tree: the border lies under the
    // background, and each link lies under the border.
    ASSERT_EQ(reloaded->GetObjectCount(), 5);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(reloaded->GetObject(i)->GetParentObject(), reloaded->GetObject(i == 1 ? 0 : 1));
}

TEST_F(FrameNodes, ReorderingRenumbersTheLinksThereAreAndMakesNoOthers)
{
    // Linked once the slides are there: each node added renumbers the links.
    TFrameNodeData *linking = Add(10);
    for (int i = 0; i < 3; ++i) Add(10);
    // Nodes 0 to 3 are frames and node 4 is a menu. The links are then added to 2, 3 and, from a
    // text object, 1.
    Add<TMenuNodeData>(4);
    for (int slide : {2, 3})
        static_cast<TQVMediaObject *>(linking->AddObject(otImage, linking->GetObject(1)))->SetNodeRefIdx(slide);
    static_cast<TQVMediaObject *>(linking->AddObject(otText, linking->GetObject(1)))->SetNodeRefIdx(1);
    // The slot of the link value among the media properties, used to ask whether an object stores
    // a link at all.
    const int linkSlot = TQVMediaObject::MediaDescriptors().IndexOfName("NodeRefIdx");
    // Checks that no object other than the linking frame's own links holds a stored link value.
    // Renumbering has to change only the values that are there, never write -1 or 0 into other
    // objects.
    const auto unlinkedHaveNoLinkValue = [&](const char *when) {
        for (int n = 0; n < project.GetNodeCount(); ++n) {
            auto *frame = static_cast<TFrameNodeData *>(project.GetNode(n));
            for (int o = 0; o < frame->GetObjectCount(); ++o) {
                if (frame == linking && o >= 2) continue;
                EXPECT_FALSE(frame->GetObject(o)->Props().IsPresent(linkSlot)) << when << ": node " << n << " object " << o;
            }
        }
    };
    unlinkedHaveNoLinkValue("added");
    // Moving node 0 to position 4 shifts old nodes 1 to 4 down by one, so the links 2, 3, 1 become
    // 1, 2, 0.
    project.MoveNode(0, 4);
    EXPECT_EQ(Links(linking), (std::vector<int>{1, 2, 0}));
    // Reversing five nodes sends each old position k to 4 - k, so the links 1, 2, 0 become 3, 2,
    // 4.
    project.ReorderNodes({4, 3, 2, 1, 0});
    EXPECT_EQ(Links(linking), (std::vector<int>{3, 2, 4}));
    // The link to the deleted node 3 becomes -1, the link to 2 stays, and the link to 4 moves down
    // to 3.
    project.DeleteNode(3);
    EXPECT_EQ(Links(linking), (std::vector<int>{-1, 2, 3}));
    unlinkedHaveNoLinkValue("reordered");
}

TEST_F(FrameNodes, SelfLinkRendersAMessageInsteadOfRecursing)
{
    // The project is empty when the fixture starts, so this frame is node 0 and its link points to
    // itself.
    TFrameNodeData *self = Linking({0});
    auto *link = Media(self, 2);
    // The link is given a 400 x 300 area so that its drawing lands on the slide.
    link->SetWidth(400);
    link->SetHeight(300);
    const std::unique_ptr<TBitmap> picture = self->CreateBitmap();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 800);
    // Two menus showing each other end the same way.
    auto *a = Add<TMenuNodeData>(4);
    auto *b = Add<TMenuNodeData>(4);
    // Each menu links to the other by its node index, which closes a loop of two.
    static_cast<TQVMediaObject *>(a->AddObject(otImage, a->GetObject(1)))->SetNodeRefIdx(project.GetItemIndex(b));
    static_cast<TQVMediaObject *>(b->AddObject(otImage, b->GetObject(1)))->SetNodeRefIdx(project.GetItemIndex(a));
    EXPECT_TRUE(a->CreateBitmap());
}

// Menus link to every slide after them, and those menus to theirs: each slide
// a draw reaches is drawn once in it however many paths lead there, by every
// draw there is (the whole slide released after, as publishing and the
// editor draw it; kept prepared, as the replayer's palette step does; each
// object on its own, as the players and the viewer prepare them; the
// rendering probe). Loops end in a message, the slide's own links show what
// their slides show, and the next draw sees what changed since.
TEST_F(FrameNodes, SlidesReachedThroughChainsOfLinksAreDrawnOncePerDraw)
{
    // Nodes 0 to 12 make thirteen slides, and the leaf is the last one, node 12.
    constexpr int kChain = 12, kLeaf = kChain;
    constexpr TColor kFirst = TColor(0x2040C0), kSecond = TColor(0x30A050);
    // Every slide here is 120 x 90, set on the project before any node is added.
    project.Properties().ValueByName("FrameWidth")->SetInt(120);
    project.Properties().ValueByName("FrameHeight")->SetInt(90);
    const auto frame = [&](int k) { return static_cast<TFrameNodeData *>(project.GetNode(k)); };
    // Adds an image object under slide from's border that links to slide to.
    const auto link = [&](int from, int to) {
        static_cast<TQVMediaObject *>(frame(from)->AddObject(otImage, frame(from)->GetObject(1)))->SetNodeRefIdx(to);
    };
    // Slide 0 is drawn; its last object links to the leaf, the last slide,
    // which links to none and is filled with a colour of its own.
    const auto linkingTwo = [&](bool loops) {
        for (int k = 0; k <= kChain; ++k) Add(10);
        for (int k = 0; k < kChain; ++k) {
            link(k, std::min(k + 1, kLeaf));
            link(k, loops && k == kChain - 1 ? 0 : std::min(k + 2, kLeaf));
        }
        // Appended last, so slide 0's last object links to the leaf, as checked after each case is
        // made.
        link(0, kLeaf);
    };
    struct TCase {
        const char *Name;
        std::function<void()> Make;
    };
    const TCase cases[] = {
        {"menus, each linking to every slide after it",
         [&] {
             // Twelve menus as nodes 0 to 11, then one frame as the leaf. Menu width and spacing
             // are small, so the thumbnails fit on the slide.
             for (int k = 0; k < kChain; ++k) {
                 auto *menu = Add<TMenuNodeData>(4);
                 menu->SetMenuWidth(100);
                 menu->SetMenuLeft(2);
                 menu->SetMenuTop(2);
                 menu->SetXSpacing(2);
                 menu->SetYSpacing(2);
             }
             Add(10);
             // Menus are rebuilt only once all nodes exist, so each menu holds a thumbnail of
             // every slide after it, and menu 0's last thumbnail is the leaf.
             for (int k = 0; k < kChain; ++k) static_cast<TMenuNodeData *>(frame(k))->RebuildItems();
         }},
        {"complex slides, each linking to the next two", [&] { linkingTwo(false); }},
        {"complex slides, each linking to the next two, the last back to the first", [&] { linkingTwo(true); }},
        {"a slide linking to itself, then to the others",
         [&] {
             linkingTwo(false);
             // Slide 0 links to itself and then to the leaf again, so its last object still leads
             // to the leaf.
             link(0, 0);
             link(0, kLeaf);
         }},
    };
    // Says how the count of draws begun is bounded for a draw, or that the draw happens in another
    // process and is not counted.
    enum TCounted { kDraw, kEachObject, kOtherProcess };
    struct TDraw {
        const char *Name;
        // The colour where slide 0's last object shows the leaf.
        std::function<TColor(TFrameNodeData &, QPoint)> Draw;
        TCounted Counted;
    };
    // The colour at a point of a picture, or TColor(-1) when there is no picture or the point lies
    // outside it.
    const auto colourAt = [](const TBitmap *picture, QPoint at) {
        return picture && at.x() < picture->Width() && at.y() < picture->Height()
                   ? TColor(picture->PixelColor(at.x(), at.y()) & 0xFFFFFF)
                   : TColor(-1);
    };
    const TDraw draws[] = {
        {"the whole slide, released after",
         [&](TFrameNodeData &first, QPoint at) { return colourAt(first.CreateBitmap().get(), at); }, kDraw},
        {"the whole slide, kept prepared",
         [&](TFrameNodeData &first, QPoint at) { return colourAt(first.RenderBitmap(false, nullptr).get(), at); },
         kDraw},
        {"each object on its own",
         [&](TFrameNodeData &first, QPoint) {
             // Each object of slide 0 is prepared on its own. The last object's content is then
             // sampled at its centre, not at the slide point.
             for (int i = 0; i < first.GetObjectCount(); ++i) first.GetObject(i)->SetPrepareLevel(1, nullptr);
             const TBitmap *content = Media(&first, first.GetObjectCount() - 1)->ContentBitmap();
             return content ? colourAt(content, QPoint(content->Width() / 2, content->Height() / 2)) : TColor(-1);
         },
         kEachObject},
        // Another process: it ends within the hang bound, or fails.
        {"the rendering probe",
         [&](TFrameNodeData &, QPoint at) {
             // The probe reads the saved file, so the project is saved before each run and its
             // current leaf colour reaches the tool.
             project.SaveToFile(dir + "/chain.qvp");
             TestEnv::RunTool("pvtool", {"prj-render", dir + "/chain.qvp", "0", dir + "/chain.png"});
             const QImage picture(dir + "/chain.png");
             // QImage::valid is false when the file could not be read or the point lies outside
             // it, which then fails the colour check.
             if (!picture.valid(at)) return TColor(-1);
             const QRgb rgb = picture.pixel(at);
             // Red goes into the low byte and blue into the high byte, the layout the TColor
             // values compared here use.
             return TColor(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
         },
         kOtherProcess},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from no nodes, so node indexes begin at 0 again.
        project.ClearNodes();
        c.Make();
        ASSERT_EQ(project.GetNodeCount(), kChain + 1);
        TFrameNodeData &first = *frame(0);
        // The layout runs first, so the view positions used to find the link's centre are placed.
        first.LayoutObjects();
        ASSERT_EQ(Media(&first, first.GetObjectCount() - 1)->GetNodeRefIdx(), kLeaf);
        const TQVObject *toLeaf = first.GetObject(first.GetObjectCount() - 1);
        // The centre of the link to the leaf, in slide coordinates.
        const QPoint at(toLeaf->GetViewLeft() + toLeaf->GetWidth() / 2, toLeaf->GetViewTop() + toLeaf->GetHeight() / 2);
        // Each slide is drawn once in a draw, whether it links to others or
        // not.
        const qint64 once = project.GetNodeCount();
        for (const TDraw &d : draws) {
            SCOPED_TRACE(d.Name);
            // Two colours in turn: a picture of the leaf kept from the first colour would fail the
            // second check.
            for (const TColor colour : {kFirst, kSecond}) {
                Media(frame(kLeaf), 0)->SetBkgColor(colour);
                // Caches are cleared before each draw, so the counter covers only this draw.
                first.ClearCachesFrom(nullptr);
                const qint64 before = TRenderingNodes::DrawsBegun();
                EXPECT_EQ(d.Draw(first, at), colour) << "the link to the leaf shows it as it is now";
                // The tool draws in its own process, where this counter cannot see its draws.
                if (d.Counted == kOtherProcess) continue;
                // For example, in the complex-slide case slide 0 has 2 + 3 = 5 objects, so drawing
                // each object on its own may begin 13 x 5 = 65 draws, while a whole-slide draw may
                // begin 13.
                const qint64 bound = once * (d.Counted == kEachObject ? first.GetObjectCount() : 1);
                EXPECT_LE(TRenderingNodes::DrawsBegun() - before, bound);
            }
        }
        // Leaves nothing cached from the last case before the next one clears the nodes.
        first.ClearCachesFrom(nullptr);
    }
}

TEST_F(FrameNodes, ObjectTreesFromFilesAreChecked)
{
    struct Case {
        const char *what;
        const char *parents; // ParentIdx of objects 1, 2, 3
        const char *fault;
    };
    const Case cases[] = {
        {"a loop", "2 3 1", "lies inside itself"},
        {"its own parent", "0 2 1", "is its own parent"},
        {"a parent beyond the list", "0 9 1", "has no parent among the objects"},
        {"no parent", "0 -1 1", "has no parent among the objects"},
    };
    for (const Case &c : cases) {
        QByteArray text = "[Nodes0]\nKind=10\nObjectCount=4\n[Nodes0 Object0]\nType=3\nWidth=10\nHeight=10\n";
        const QStringList parents = QString(c.parents).split(' ');
        for (int j = 1; j <= 3; ++j)
            text += QString("[Nodes0 Object%1]\nType=0\nWidth=5\nHeight=5\nParentIdx=%2\n").arg(j).arg(parents[j - 1]).toUtf8();
        TFastMemIniFile ini(QString(), text);
        TFrameNodeData *frame = Add(10);
        // MessageOf gives the text of the EReadError, or "no exception" when nothing is thrown.
        const QString error = MessageOf<EReadError>([&] { frame->LoadFromIni(ini, 0, false, -1); });
        EXPECT_TRUE(error.contains("do not form a tree") && error.contains(c.fault)) << c.what << ": " << error.toStdString();
    }
    // An unknown type is refused with EProgError, not as a read error, so it is caught by type
    // separately.
    TFastMemIniFile unknown(QString(), "[Nodes0]\nObjectCount=1\n[Nodes0 Object0]\nType=2\nWidth=1\nHeight=1\n");
    EXPECT_TRUE(MessageOf<EProgError>([&] { Add(10)->LoadFromIni(unknown, 0, false, -1); }).contains("Unknown type"));
}

TEST_F(FrameNodes, NestingDeeperThanAnySlideNeedsIsRefused)
{
    struct Case {
        int flat;  // objects straight inside the root, after it
        int chain; // then objects each inside the one before, the first inside the root
        const char *error; // "" when the slide loads
    };
    const Case cases[] = {
        {0, 100, ""},
        {1, 100, ""},
        {0, 101, "Object 101 of slide 1 lies inside 101 other objects; a slide nests its objects at most 100 deep."},
        {500, 101, "Object 601 of slide 1 lies inside 101 other objects; a slide nests its objects at most 100 deep."},
        {0, 3000, "Object 101 of slide 1 lies inside 101 other objects; a slide nests its objects at most 100 deep."},
    };
    for (const Case &c : cases) {
        // The root, then the flat objects, then the chain.
        const int count = 1 + c.flat + c.chain;
        QByteArray text = QString("[Nodes0]\nKind=10\nObjectCount=%1\n[Nodes0 Object0]\nType=3\nWidth=800\nHeight=600\n")
                              .arg(count)
                              .toUtf8();
        for (int j = 1; j < count; ++j) {
            // Objects up to flat + 1 lie in the root, the last of them being the chain's first.
            // Each later object lies in the one before it.
            const int parent = j <= c.flat + 1 ? 0 : j - 1;
            text += QString("[Nodes0 Object%1]\nType=0\nWidth=5\nHeight=5\nParentIdx=%2\n").arg(j).arg(parent).toUtf8();
        }
        TFastMemIniFile ini(QString(), text);
        TFrameNodeData *frame = Add(10);
        const QString error = MessageOf<EReadError>([&] { frame->LoadFromIni(ini, 0, false, -1); });
        if (*c.error) {
            EXPECT_EQ(error, c.error) << c.flat << " " << c.chain;
            // A refused load leaves the frame with no objects at all, not even its default
            // background and border.
            EXPECT_EQ(frame->GetObjectCount(), 0);
            continue;
        }
        EXPECT_EQ(error, "no exception") << c.flat << " " << c.chain;
        ASSERT_EQ(frame->GetObjectCount(), count);
        int depth = 0;
        // Counts steps from the last object up to the root. For example, for {1, 100} the path
        // 101, 100, ..., 2, 0 takes 100 steps.
        for (QWidget *w = frame->GetObject(count - 1); w != frame->GetObject(0); w = w->parentWidget()) ++depth;
        EXPECT_EQ(depth, c.chain);
    }
}

TEST_F(FrameNodes, LayoutFollowsAnchorChainsAndLeavesLoopsAlone)
{
    TFrameNodeData *frame = Add(10);
    TQVObject *border = frame->GetObject(1);
    TQVObject *a = frame->AddObject(otSimple, border);
    // a comes before b in the list but depends on b, so the layout cannot place objects in list
    // order alone.
    TQVObject *b = frame->AddObject(otSimple, border);
    // a's left follows b's right, b's right follows the border: a chain
    // against the list order.
    b->SetAnchorRight(border, false);
    // true anchors a's left to b's opposite side, its right, which ends at 800.
    a->SetAnchorLeft(b, true);
    frame->LayoutObjects();
    EXPECT_EQ(b->GetRight(), 800);
    EXPECT_EQ(a->GetLeft(), 800);

    TQVObject *c = frame->AddObject(otSimple, border);
    TQVObject *d = frame->AddObject(otSimple, border);
    c->SetBounds(10, 20, 30, 40);
    d->SetBounds(50, 60, 70, 80);
    // Setting the fields directly skips the checks that refuse a loop, so the two tops end up
    // following each other.
    c->AnchorTop = d;
    d->AnchorTop = c;
    frame->LayoutObjects();
    EXPECT_EQ(c->geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(d->geometry(), QRect(50, 60, 70, 80));
}

TEST_F(FrameNodes, LayoutPlacesAsItsPassesDoWithOnlyTheCallsThatPlaceASide)
{
    // Frames of random trees and anchors, chains against the list order and
    // loops among them, each laid out beside a copy that runs every pass in
    // full.
    std::mt19937 random(88);
    // A number from 0 to n - 1, for n above 0.
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 6; ++round) {
        TFrameNodeData *frame = Add(10);
        // The first round is larger and builds the single long chain.
        const int added = round == 0 ? 400 : 150;
        for (int i = 0; i < added; ++i) {
            // The parent is any object but the background, object 0.
            TQVObject *parent = frame->GetObject(1 + below(frame->GetObjectCount() - 1));
            TQVObject *o = frame->AddObject(below(2) ? otSimple : otBorder, parent);
            o->SetBounds(below(500), below(400), below(300), below(200));
            if (auto *border = dynamic_cast<TQVBorderObject *>(o)) border->SetBorderSizes(below(9), below(9), below(9), below(9));
        }
        const int n = frame->GetObjectCount();
        for (int i = 1; i < n; ++i) {
            TQVObject *o = frame->GetObject(i);
            for (int side = 0; side < 4; ++side) {
                // Each side is anchored in two cases out of three.
                if (below(3) == 0) continue;
                // In the first round each object follows the next: one long
                // chain against the list order.
                TQVObject *anchor = round == 0 ? (i + 1 < n ? frame->GetObject(i + 1) : frame->GetObject(1))
                                               : frame->GetObject(below(n));
                // The opposite side is chosen only for anchors other than the object's own parent.
                const bool opposite = anchor != o->parentWidget() && below(2);
                switch (side) {
                // Direct field writes skip the loop checks, so loops occur among the random
                // anchors.
                case 0: o->AnchorLeft = anchor; o->SetAnchorLeftToRightSide(opposite); break;
                case 1: o->AnchorRight = anchor; o->SetAnchorRightToLeftSide(opposite); break;
                case 2: o->AnchorTop = anchor; o->SetAnchorTopToBottomSide(opposite); break;
                default: o->AnchorBottom = anchor; o->SetAnchorBottomToTopSide(opposite); break;
                }
            }
        }
        TFrameNodeData *passes = Add(10);
        passes->CopyFrom(*frame);
        // The copy's background is sized to the frame before LayOut runs every pass in full on it.
        passes->GetObject(0)->SetWidth(passes->GetFrameWidth());
        passes->GetObject(0)->SetHeight(passes->GetFrameHeight());
        LayOut(passes->Objects());

        const qint64 before = TQVObject::SideRulesRun();
        frame->LayoutObjects();
        // At most one side rule per side of each object: 4n.
        EXPECT_LE(TQVObject::SideRulesRun() - before, 4 * n) << "round " << round;
        for (int i = 0; i < n; ++i) {
            TQVObject *ours = frame->GetObject(i);
            TQVObject *theirs = passes->GetObject(i);
            EXPECT_EQ(ours->geometry(), theirs->geometry()) << "round " << round << " object " << i;
            for (TQVObject::TSide side : {TQVObject::sdLeft, TQVObject::sdRight, TQVObject::sdTop, TQVObject::sdBottom})
                EXPECT_EQ(ours->IsSideResolved(side), theirs->IsSideResolved(side)) << "round " << round << " object " << i;
        }
    }
}

TEST_F(FrameNodes, RenderingStopsAtTheStopObject)
{
    TFrameNodeData *frame = Add(10);
    auto *background = Media(frame, 0);
    background->SetBkgColor(TColor(0x0000FF));
    // A 20 x 20 green picture, used as the content of an image object.
    TBitmap green(20, 20, pf24bit);
    green.Canvas().Brush().SetColor(TColor(0x00FF00));
    green.Canvas().FillRect(TRect(0, 0, 20, 20));
    auto *picture = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    picture->SetBounds(100, 100, 20, 20);
    picture->AssignContentBitmap(green);

    const std::unique_ptr<TBitmap> all = frame->RenderBitmap(true, nullptr);
    EXPECT_EQ(all->PixelColor(110, 110) & 0xFFFFFF, 0x00FF00);
    EXPECT_EQ(all->PixelColor(5, 5) & 0xFFFFFF, 0x0000FF);
    // With the picture as the stop object, drawing stops before it, and its place shows the blue
    // background.
    const std::unique_ptr<TBitmap> below = frame->RenderBitmap(true, picture);
    EXPECT_EQ(below->PixelColor(110, 110) & 0xFFFFFF, 0x0000FF);
    // A stop object of no list: nothing is drawn.
    std::unique_ptr<TQVObject> loose = frame->CreateLooseObject(otSimple, nullptr);
    const std::unique_ptr<TBitmap> nothing = frame->RenderBitmap(true, loose.get());
    EXPECT_EQ(nothing->PixelColor(5, 5) & 0xFFFFFF, 0xFFFFFF);
}

// Every object draws from its top left corner rightwards and downwards: one
// that starts right of or below the slide wherever the rendering draws it
// (at its own Left and Top as the slide is composed, there moved by its
// parent's place, at its place on the slide) adds nothing to the slide and
// is not prepared; a long menu's thumbnails beyond its slide held a picture
// each. An object that starts left of or above the slide may still reach
// into it, and one the composition draws inside is drawn there as before.
TEST_F(FrameNodes, ObjectsThatStartBeyondTheSlideAreNotPreparedAndChangeNothingOfIt)
{
    struct TCase {
        const char *name;
        // Names the container the object goes into.
        const char *container; // "": in the border
        QRect bounds;
        TColor colour;
        bool shows;
    };
    const TCase cases[] = {
        {"inside", "", {100, 100, 20, 20}, TColor(0x00FF00), true},
        {"right of it", "", {800, 10, 20, 20}, TColor(0x00FFFF), false},
        {"below it", "", {10, 600, 20, 20}, TColor(0xFF00FF), false},
        {"inside an object below it", "far", {10, 700, 20, 20}, TColor(0xFFFF00), false},
        {"beyond it, composed at its own place inside", "half", {150, 100, 20, 20}, TColor(0x808080), true},
        {"left of and above it", "", {-30, -30, 20, 20}, TColor(0x404040), true},
        {"across its corner", "", {790, 590, 20, 20}, TColor(0xC0C0C0), true},
    };
    // The frame with the cases' objects, or only with those that show.
    const auto make = [&](bool all, std::vector<TQVImageObject *> *objects) {
        TFrameNodeData *frame = Add(10);
        EXPECT_EQ(frame->GetFrameWidth(), 800);
        EXPECT_EQ(frame->GetFrameHeight(), 600);
        Media(frame, 0)->SetBkgColor(TColor(0x0000FF));
        TQVObject *border = frame->GetObject(1);
        const auto container = [&](QRect bounds) {
            TQVObject *object = frame->AddObject(otBorder, border);
            object->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
            return object;
        };
        // far lies wholly below the slide, and half lies across its bottom right corner.
        TQVObject *far = container({300, 650, 400, 400}), *half = container({700, 550, 400, 400});
        for (const TCase &c : cases) {
            if (!all && !c.shows) continue;
            TBitmap content(c.bounds.width(), c.bounds.height(), pf24bit);
            content.Canvas().Brush().SetColor(c.colour);
            content.Canvas().FillRect(TRect(0, 0, c.bounds.width(), c.bounds.height()));
            QWidget *parent = QByteArray(c.container) == "far" ? far : QByteArray(c.container) == "half" ? half : border;
            auto *object = static_cast<TQVImageObject *>(frame->AddObject(otImage, parent));
            object->SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
            object->AssignContentBitmap(content);
            if (objects) objects->push_back(object);
        }
        return frame;
    };
    std::vector<TQVImageObject *> objects;
    TFrameNodeData *frame = make(true, &objects);
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(frame->MayShow(*objects[i]), cases[i].shows) << cases[i].name;
    // The background always may show.
    EXPECT_TRUE(frame->MayShow(*frame->GetObject(0)));

    const std::unique_ptr<TBitmap> rendered = frame->RenderBitmap(false, nullptr);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->PrepareLevel(), cases[i].shows ? 2 : 0) << cases[i].name;
    EXPECT_EQ(rendered->PixelColor(110, 110) & 0xFFFFFF, 0x00FF00);
    // The object across the corner starts inside the slide at 790, 590 and reaches (795, 595).
    EXPECT_EQ(rendered->PixelColor(795, 595) & 0xFFFFFF, 0xC0C0C0);

    // The slide without the objects that do not show is the same, pixel for pixel.
    const std::unique_ptr<TBitmap> without = make(false, nullptr)->RenderBitmap(false, nullptr);
    ASSERT_EQ(without->Width(), rendered->Width());
    ASSERT_EQ(without->Height(), rendered->Height());
    // Row by row over RowBytes, so the two pictures must match in every byte.
    for (int y = 0; y < rendered->Height(); ++y)
        ASSERT_EQ(std::memcmp(without->ScanLine(y), rendered->ScanLine(y), size_t(rendered->RowBytes())), 0) << "row " << y;
}

TEST_F(FrameNodes, CopiesKeepTheTreeByIndex)
{
    TFrameNodeData *frame = Add(10);
    TQVObject *border = frame->GetObject(1);
    // Three levels deep: the border, an inner border, and a text anchored to that inner border.
    TQVObject *inner = frame->AddObject(otBorder, border);
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, inner));
    text->SetText("copied");
    text->SetAnchorLeft(inner, false);
    text->SetAnchorBottom(inner, false);

    TFrameNodeData *copy = Add(10);
    copy->CopyFrom(*frame);
    ASSERT_EQ(copy->GetObjectCount(), 4);
    // The copy holds new objects, none of them shared with the original.
    for (int i = 0; i < 4; ++i) EXPECT_NE(copy->GetObject(i), frame->GetObject(i));
    EXPECT_EQ(copy->GetObject(1)->GetParentObject(), copy->GetObject(0));
    EXPECT_EQ(copy->GetObject(2)->GetParentObject(), copy->GetObject(1));
    EXPECT_EQ(copy->GetObject(3)->GetParentObject(), copy->GetObject(2));
    // Anchors point to the copy's object at the same index, not to the original's.
    EXPECT_EQ(copy->GetObject(3)->AnchorLeft, copy->GetObject(2));
    EXPECT_EQ(copy->GetObject(3)->AnchorBottom, copy->GetObject(2));
    EXPECT_EQ(copy->GetObject(3)->AnchorTop, nullptr);
    EXPECT_EQ(static_cast<TQVTextObject *>(copy->GetObject(3))->GetText(), "copied");
    // The original's tree is untouched.
    EXPECT_EQ(frame->GetObject(3)->GetParentObject(), inner);
}

TEST_F(FrameNodes, PastedPicturesGetFilesOfTheirOwn)
{
    TBitmap picture(6, 4, pf24bit);
    picture.Canvas().Brush().SetColor(TColor(0x00FF00));
    picture.Canvas().FillRect(TRect(0, 0, 6, 4));
    auto *first = Add<TImageNodeData>(6);
    auto *second = Add<TImageNodeData>(6);
    first->SetPicture(picture);
    second->SetPicture(picture);
    const QString a = first->GetMediaFilePath();
    const QString b = second->GetMediaFilePath();
    // Two slides pasted from the same picture still get separate files.
    EXPECT_NE(a, b);
    EXPECT_TRUE(first->GetInMemory());
    EXPECT_EQ(first->GetSignature(), "Pasted from clipboard");
    EXPECT_FALSE(first->GetShortCut());
    // A folder of this process inside the private temp folder.
    EXPECT_TRUE(a.contains(QString("/PictavioInMemoryPictures/%1/").arg(QCoreApplication::applicationPid()))) << a.toStdString();
    auto *copy = Add<TImageNodeData>(6);
    // The copy gets a third file with the same bytes, and it shows as the original did.
    copy->CopyFrom(*first);
    const QString c = copy->GetMediaFilePath();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(TestEnv::ReadFile(c), TestEnv::ReadFile(a));
    const std::unique_ptr<TBitmap> shown = copy->CreateBitmap();
    EXPECT_EQ(shown->Width(), 6);
    EXPECT_EQ(shown->PixelColor(3, 2) & 0xFFFFFF, 0x00FF00);
    // An empty picture cannot be pasted: SetPicture asserts.
    EXPECT_THROW(first->SetPicture(TBitmap()), EAssertionFailed);
}

TEST_F(FrameNodes, ImageSlidesReadOlderFilesAndFollowTheirParent)
{
    struct Case {
        int version;
        const char *stored;
        int group, entry;
    };
    // In version 2 the stored WipeGroupIdx=7 is not used; group and entry come from WipeIdx alone.
    // For example, 5 reads as group 1, entry 7. Version 3 reads both values as stored.
    for (const Case &c : {Case{2, "5", 1, 7}, Case{2, "-1", 1, 0}, Case{2, "0", 0, 2}, Case{3, "5", 7, 5}}) {
        project.SetVersion(c.version);
        TFastMemIniFile ini(QString(), QString("[Nodes0]\nKind=6\nInheritWipeIdx=0\nWipeGroupIdx=7\nWipeIdx=%1\n"
                                               "FrameWidth=0\nFrameHeight=-1\n")
                                           .arg(c.stored)
                                           .toUtf8());
        auto *image = Add<TImageNodeData>(6);
        image->LoadFromIni(ini, 0, true, -1);
        EXPECT_EQ(image->GetWipeGroupIdx(), c.group) << c.version << " " << c.stored;
        EXPECT_EQ(image->GetWipeIdx(), c.entry) << c.version << " " << c.stored;
        // A frame side of 0 or -1 reads the project's.
        EXPECT_EQ(image->GetFrameWidth(), project.GetFrameWidth());
        EXPECT_EQ(image->GetFrameHeight(), project.GetFrameHeight());
    }
    // A new image slide follows the project's width until it is given one of its own. It then
    // keeps 640 when the project changes to 800.
    auto *own = Add<TImageNodeData>(6);
    project.SetFrameWidth(1024);
    EXPECT_EQ(own->GetFrameWidth(), 1024);
    own->SetFrameWidth(640);
    project.SetFrameWidth(800);
    EXPECT_EQ(own->GetFrameWidth(), 640);

    // A slide on the built-in defaults holds their values itself.
    TImageNodeData alone(&TDefaultPrjProperties::Instance());
    EXPECT_EQ(alone.GetFrameWidth(), 800);
    EXPECT_EQ(alone.GetFrameHeight(), 600);
    EXPECT_FALSE(alone.GetUseTimeOut());
    EXPECT_TRUE(alone.GetWaitForNarration());
    EXPECT_FALSE(alone.Properties().ValueByName("InheritFrameSize")->GetBool());
}

TEST_F(FrameNodes, LinkedTextElementsOfTemplateSlides)
{
    auto *slide = Add(5);
    EXPECT_EQ(slide->GetKind(), 5);
    // The headline is made under the border and styled from the template, but it is not added to
    // the node's list.
    TQVTextObject *headline = CreateLinkedObject(*slide, slide->GetObject(1), ekHeadline);
    EXPECT_EQ(headline->GetHeight(), 65);
    EXPECT_EQ(headline->GetTop(), 25);
    EXPECT_EQ(headline->GetFont().Name(), "Arial");
    EXPECT_EQ(headline->GetFont().Size(), 30);
    EXPECT_TRUE(headline->InheritsAnyStyle());
    EXPECT_EQ(headline->parentWidget(), slide->GetObject(1));
    EXPECT_EQ(slide->GetObjectCount(), 2) << "not in the node's list";
    EXPECT_EQ(CreateLinkedObject(*slide, slide->GetObject(1), ekFooter)->GetTop(), 270);
    // Element 4 is not one CreateLinkedObject knows, so it throws EProgError with a code in its
    // message.
    EXPECT_TRUE(MessageOf<EProgError>([&] { CreateLinkedObject(*slide, slide->GetObject(1), 4); }).contains("A64781"));
}

TEST_F(FrameNodes, PreparedOnceForAViewUntilReleased)
{
    TFrameNodeData *frame = Add(10);
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    text->SetText("prepared");
    QWidget view;
    // Attaching places the background in the view and sets the view as the global root view
    // control.
    frame->AttachToView(&view);
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), &view);
    EXPECT_EQ(TQVObject::RootViewControl(), &view);

    // Preparing with no canvas asserts.
    EXPECT_THROW(frame->PrepareRender(nullptr, 2), EAssertionFailed);
    TBitmap canvas(800, 600, pf24bit);
    // Preparing to level 2 prepares every object and hides it.
    frame->PrepareRender(&canvas, 2);
    EXPECT_TRUE(frame->RenderPrepared());
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        EXPECT_EQ(frame->GetObject(i)->PrepareLevel(), 2) << i;
        EXPECT_FALSE(frame->GetObject(i)->GetVisible()) << i;
    }
    ASSERT_TRUE(text->PreparedBitmap());
    const TBitmap *first = text->PreparedBitmap();
    // Once prepared, a second call at the same level leaves each picture as it is.
    frame->PrepareRender(&canvas, 2);
    EXPECT_EQ(text->PreparedBitmap(), first) << "a second call prepares nothing again";
    // Releasing takes every object back to level 0.
    frame->ReleaseRender();
    EXPECT_FALSE(frame->RenderPrepared());
    for (int i = 0; i < frame->GetObjectCount(); ++i) EXPECT_EQ(frame->GetObject(i)->PrepareLevel(), 0) << i;

    frame->AttachToView(nullptr);
    // The root view control is reset by hand, so the next test does not see this view.
    TQVObject::SetRootViewControl(nullptr);
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), nullptr);
    // With no objects left, there is no background to attach, so attaching asserts.
    frame->Objects().Clear();
    EXPECT_THROW(frame->AttachToView(&view), EAssertionFailed);
}
