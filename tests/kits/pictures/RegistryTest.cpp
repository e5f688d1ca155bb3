// The kit's format registry and how it stands to the framework's picture
// class.
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Stand-ins for format classes: they read nothing.
#define PV_TEST_FORMAT(Name, Base)                                                                       \
    class Name : public Base {                                                                           \
        PV_GRAPHIC_CLASS                                                                                 \
    };                                                                                                   \
    const TGraphicClass &Name::StaticClass()                                                             \
    {                                                                                                    \
        static const TGraphicClass c = MakeGraphicClass<Name>(#Name, &Base::StaticClass());              \
        return c;                                                                                        \
    }

// Each class gets its record from a function-local static, built on the first StaticClass call.
// The record is named after the class, with its base's record as parent.
PV_TEST_FORMAT(TTiffStandIn, TDibGraphic)
PV_TEST_FORMAT(TJpegStandIn, TDibGraphic)
PV_TEST_FORMAT(TPcxStandIn, TDibGraphic)
PV_TEST_FORMAT(TOtherPcxStandIn, TDibGraphic)
PV_TEST_FORMAT(TFrameworkJpeg, TBitmap)

class Registry : public ::testing::Test {
protected:
    // Whether the kit was running is kept so TearDown can put it back that way.
    void SetUp() override
    {
        m_wasStarted = PictureKit::Started();
        PictureKit::Start();
        ClearGraphicFormats(); // the stand-ins alone in the kit's list
        // The order counts: GraphicFormats gives TIF at 0, JPEG at 3 and PCX at 4, as a later test
        // checks.
        RegisterGraphicFormat<TTiffStandIn>("TIF", "TIFF file");
        RegisterGraphicFormat<TTiffStandIn>("TIFF", "TIFF file");
        RegisterGraphicFormat<TJpegStandIn>("JPG", "JPEG");
        RegisterGraphicFormat<TJpegStandIn>("JPEG", "JPEG");
        RegisterGraphicFormat<TPcxStandIn>("PCX", "ZSoft PC Paintbrush");
    }
    // The kit as the test found it, with its own formats.
    void TearDown() override
    {
        // Stopping drops the registrations made here. Starting again fills the list with the kit's
        // own formats only.
        PictureKit::Stop();
        if (m_wasStarted) PictureKit::Start();
    }
    bool m_wasStarted = false;
};

}

TEST_F(Registry, ExtensionsAreLookedUpWithoutRegardToCase)
{
    // Case is ignored for extensions, and a bare extension with or without its dot is found too.
    EXPECT_EQ(GetGraphicClass("Photo.Jpg"), &TJpegStandIn::StaticClass());
    EXPECT_EQ(GetGraphicClass("jpg"), &TJpegStandIn::StaticClass());
    EXPECT_EQ(GetGraphicClass("JPG"), &TJpegStandIn::StaticClass());
    EXPECT_EQ(GetGraphicClass(".jpeg"), &TJpegStandIn::StaticClass());
    EXPECT_EQ(GetGraphicClass("/home/me/scan.tif"), &TTiffStandIn::StaticClass());
    EXPECT_EQ(GetGraphicClass("scan.TIFF"), &TTiffStandIn::StaticClass());
    // bmp and ico are not in the cleared list, so the kit finds no class for them.
    EXPECT_EQ(GetGraphicClass("pic.bmp"), nullptr);
    EXPECT_EQ(GetGraphicClass("pic.ico"), nullptr);
    // Only the last part of the path is looked at: readme has no extension, and the folder's .jpg
    // does not count.
    EXPECT_EQ(GetGraphicClass("archive.jpg/readme"), nullptr);
    // An empty name finds nothing, with no exception.
    EXPECT_EQ(GetGraphicClass(""), nullptr);
}

// A name without an extension is taken by its file name, by the kit and the
// framework alike: the folders before it never name a format.
TEST_F(Registry, NameWithoutExtensionIsLookedUpByItsFileName)
{
    const struct {
        const char *Name;
        const TGraphicClass *Class;
    } cases[] = {
        {"/home/me/jpg", &TJpegStandIn::StaticClass()},
        {"pictures/PCX", &TPcxStandIn::StaticClass()},
        {"/home/jpg/readme", nullptr},
        {"/srv/tif", &TTiffStandIn::StaticClass()},
    };
    // Every case must give the same class in the kit's list and in the framework's.
    for (const auto &c : cases) {
        EXPECT_EQ(GetGraphicClass(c.Name), c.Class) << c.Name;
        EXPECT_EQ(TPicture::GraphicClassFor(c.Name), c.Class) << c.Name;
    }
}

TEST_F(Registry, CreateGraphicMakesTheClassOrNamesTheExtension)
{
    // The class for the extension makes a new, empty picture, whose ClassName is the name given to
    // MakeGraphicClass.
    std::unique_ptr<TDibGraphic> g = CreateGraphic("a.tiff");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ClassName(), "TTiffStandIn");
    EXPECT_TRUE(g->Empty());
    const struct {
        const char *Name;
        const char *Message;
    } table[] = {
        {"pic.bmp", "Graphic files of .bmp format are not supported or not registered"},
        {"C:\\pics\\PIC.Gif", "Graphic files of .Gif format are not supported or not registered"},
        {"noextension", "Graphic files of  format are not supported or not registered"},
    };
    // The message keeps the extension as written, dot and case included. With no extension it is
    // empty, so the message has two spaces in a row.
    for (const auto &row : table) {
        try {
            CreateGraphic(row.Name);
            ADD_FAILURE() << row.Name;
        } catch (const EZizarereError &e) {
            EXPECT_EQ(e.Message(), row.Message);
        }
    }
}

TEST_F(Registry, FirstRegistrationWinsInTheKitNewestInTheFramework)
{
    // Registered with a leading dot for an extension PCX already has: the kit keeps TPcxStandIn,
    // while the framework answers with the newest class.
    RegisterGraphicFormat<TOtherPcxStandIn>(".pcx", "another");
    EXPECT_EQ(GetGraphicClass("a.pcx"), &TPcxStandIn::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor("a.pcx"), &TOtherPcxStandIn::StaticClass());
}

TEST_F(Registry, FrameworkClassRegisteredLaterTakesItsExtensionsThere)
{
    // The framework's own JPEG class registers after the kit.
    TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TFrameworkJpeg::StaticClass());
    TPicture::RegisterFileFormat("jpg", "JPEG Image File", TFrameworkJpeg::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor("x.jpg"), &TFrameworkJpeg::StaticClass());
    EXPECT_EQ(GetGraphicClass("x.jpg"), &TJpegStandIn::StaticClass());
    // Every other extension resolves to the kit's class in both lists.
    EXPECT_EQ(TPicture::GraphicClassFor("x.pcx"), &TPcxStandIn::StaticClass());
    EXPECT_EQ(TPicture::GraphicClassFor("x.tif"), &TTiffStandIn::StaticClass());
    // Unregistered so that no later test finds it in the framework.
    TPicture::UnregisterGraphicClass(TFrameworkJpeg::StaticClass());
}

TEST_F(Registry, RegistrationsKeepTheirOrderAndDescriptions)
{
    // The five registrations of SetUp, nothing more, in the order they were made.
    const std::vector<TKitFormat> formats = GraphicFormats();
    ASSERT_EQ(formats.size(), 5u);
    EXPECT_EQ(formats[0].Extension, "TIF");
    EXPECT_EQ(formats[3].Extension, "JPEG");
    EXPECT_EQ(formats[4].Description, "ZSoft PC Paintbrush");
    EXPECT_EQ(formats[4].Class, &TPcxStandIn::StaticClass());
}

TEST(PictureKit, StartTakesTheClipboardBitmapAndStopGivesEverythingBack)
{
    const bool wasStarted = PictureKit::Started();
    // A second Start is allowed and leaves the kit started.
    PictureKit::Start();
    PictureKit::Start();
    EXPECT_TRUE(PictureKit::Started());
    // Registered while the kit runs, so that Stop can be shown to take it out of the framework.
    RegisterGraphicFormat<TPcxStandIn>("PCX", "ZSoft PC Paintbrush");
    TPicture p;
    // With the kit started, a clipboard bitmap becomes a TDibGraphic.
    p.LoadFromClipboardFormat(CF_BITMAP, QImage(2, 2, QImage::Format_RGB32), nullptr);
    EXPECT_NE(dynamic_cast<TDibGraphic *>(p.Graphic()), nullptr);

    // After Stop the clipboard bitmap is no longer a TDibGraphic, and pcx is gone from the
    // framework.
    PictureKit::Stop();
    EXPECT_FALSE(PictureKit::Started());
    p.LoadFromClipboardFormat(CF_BITMAP, QImage(2, 2, QImage::Format_RGB32), nullptr);
    EXPECT_EQ(dynamic_cast<TDibGraphic *>(p.Graphic()), nullptr);
    EXPECT_EQ(TPicture::GraphicClassFor("a.pcx"), nullptr);
    // The kit's list starts again from the kit's own registrations.
    for (const TKitFormat &f : GraphicFormats()) EXPECT_NE(f.Class, &TPcxStandIn::StaticClass());
    // Stopped first so that Start, when the kit was running before, rebuilds its own list.
    PictureKit::Stop();
    if (wasStarted) PictureKit::Start();
}

// A thumbnail worker and the user-interface thread may each be the first to
// look a format up: the one that starts the kit must not let the other find a
// list that is still being filled.
TEST(PictureKit, ThreadsStartingTheKitTogetherAllFindEveryFormat)
{
    const bool wasStarted = PictureKit::Started();
    constexpr int kThreads = 4;
    // Rounds are repeated because threads meet in a half-filled list only now and then.
    for (int round = 0; round < 200; ++round) {
        // Each round starts from a stopped kit, so the first lookup in some thread has to start
        // it.
        PictureKit::Stop();
        std::atomic<int> ready{0}, missing{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                // Each thread counts itself and waits until all have arrived, so that their
                // lookups begin together.
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                // The last formats registered, so a half-filled list misses them.
                if (!GetGraphicClass("holiday.png") || !GetGraphicClass("scan.tga")) ++missing;
            });
        for (std::thread &t : threads) t.join();
        // The assertion ends the test at the first round in which any thread missed a format.
        ASSERT_EQ(missing.load(), 0) << "round " << round;
    }
    // Left started or stopped as the test found it.
    if (wasStarted) PictureKit::Start();
    else PictureKit::Stop();
}
