// Picture slides in the replayer: the picture reader, the main-thread job
// queue, the fitting rules, and the frame player preparing a slide of a real
// project in its worker (pictures made by ImageMagick), stopping cleanly, one
// preparation at a time, and timing out; the full-screen display's menu and
// palette-display rules; the replayer's pointer shapes.
#include "ReplayerFakes.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Replayer/Players/FrameDisplay.h"
#include "Src/Replayer/Players/FrameFit_QVV.h"
#include "Src/Replayer/Players/FramePlayer_QVV.h"
#include "Src/Replayer/Players/LoadGraphic_QVV.h"
#include "Src/Replayer/Players/MainThreadJobs_QVV.h"
#include "Src/Replayer/Players/MergePalettes_QVV.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "Src/Replayer/Players/ReplayerCursors.h"
#include "Src/Replayer/UserInterface/FrameDisplay_QVV.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Screen.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FlatPictures.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <set>
#include <thread>

namespace {

// Runs ImageMagick's convert as "-size WxH xc:colour path", which writes a picture of one solid
// colour in the format the path's extension picks. A non-zero exit is reported as a failure with
// the program's output, but the path is still returned, so the caller goes on and fails where it
// reads the file.
QString MakePicture(const QString &dir, const QString &name, const QString &size, const QString &colour)
{
    const QString path = dir + QLatin1Char('/') + name;
    int rc = 0;
    const QString out = RunProgram(QStringLiteral("convert"),
                                   {QStringLiteral("-size"), size, QStringLiteral("xc:") + colour, path}, &rc);
    EXPECT_EQ(rc, 0) << qPrintable(out);
    return path;
}

// Compares each channel of c with a tolerance of 8 either way, with red taken from the low byte,
// green from the next and blue from the third. The slack absorbs JPEG's lossy rounding: #3060C0
// read back as 0x32, 0x5E, 0xC3 still counts as near.
bool Near(TColor c, int r, int g, int b)
{
    return std::abs(int(c & 0xFF) - r) <= 8 && std::abs(int((c >> 8) & 0xFF) - g) <= 8 && std::abs(int((c >> 16) & 0xFF) - b) <= 8;
}

}

// Extension matching ignores case: ".JPEG", ".jpg" and ".Bmp" all load, while ".png" throws even
// though the file itself is a valid picture.
TEST(LoadGraphic, BmpAndJpegInAnyCaseLoadOtherExtensionsAreRefusedMissingFilesNameThemselves)
{
    const QString dir = TestEnv::MakeTempDir();
    // Each case is a file name, the colour convert paints it with, and the red, green and blue
    // bytes expected back.
    struct Case {
        const char *name;
        const char *colour;
        int r, g, b;
    };
    for (const Case &c : {Case{"photo.JPEG", "#FF0000", 255, 0, 0}, Case{"photo.jpg", "#0000FF", 0, 0, 255},
                          Case{"a.Bmp", "#20C040", 0x20, 0xC0, 0x40}}) {
        const QString file = MakePicture(dir, QString::fromLatin1(c.name), QStringLiteral("40x30"), QString::fromLatin1(c.colour));
        std::unique_ptr<TBitmap> picture = ReplayerPictures::LoadGraphic(file);
        EXPECT_EQ(picture->Width(), 40) << c.name;
        EXPECT_EQ(picture->Height(), 30) << c.name;
        // The centre pixel of the 40 x 30 picture is sampled, and its raw value is printed in hex
        // when it misses.
        EXPECT_TRUE(Near(picture->PixelColor(20, 15), c.r, c.g, c.b)) << c.name << " " << std::hex << picture->PixelColor(20, 15);
    }
    const QString png = MakePicture(dir, QStringLiteral("photo.png"), QStringLiteral("4x4"), QStringLiteral("#FFFFFF"));
    // The refusal names the extension with its dot, so the format check happens before any
    // decoding is tried.
    EXPECT_EQ(MessageOf<Exception>([&] { ReplayerPictures::LoadGraphic(png); }), "Unknown file extension: .png");

    const QString missing = QStringLiteral("/pics/a.jpg");
    // A missing file does not throw: LoadGraphic returns a picture that carries the message.
    std::unique_ptr<TBitmap> placeholder = ReplayerPictures::LoadGraphic(missing);
    const TSize text = placeholder->Canvas().TextExtent(QStringLiteral("File not found. (/pics/a.jpg)"));
    // The placeholder is the message's text extent plus one pixel on each side, so 2 is added to
    // both the width and the height.
    EXPECT_EQ(placeholder->Width(), text.cx + 2);
    EXPECT_EQ(placeholder->Height(), text.cy + 2);
    EXPECT_EQ(placeholder->PixelColor(0, 0), clWhite);
    int dark = 0;
    // Counts pixels whose low (red) byte is under 80. The placeholder's background is white, so
    // only the drawn letters can be this dark.
    for (int y = 0; y < placeholder->Height(); ++y)
        for (int x = 0; x < placeholder->Width(); ++x) dark += (placeholder->PixelColor(x, y) & 0xFF) < 80;
    EXPECT_GT(dark, 20) << "the file name is written on the picture";
}

// Each name of the table finds its own picture (each one another width),
// also where a lossy reading of its name names another file or none.
TEST(LoadGraphic, EveryNameLoadsTheFileOfItsBytes)
{
    // Pictures are made under plain names in "made", because convert is handed QStrings. Their
    // bytes are then copied into "dir" under each table name.
    const QString dir = TestEnv::MakeTempDir(), made = TestEnv::MakeTempDir();
    const QList<QByteArray> names = TestEnv::HostileNames(".jpg");
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each picture is 20 + i pixels wide, so the width read back shows which file was actually
        // opened.
        const QString picture = MakePicture(made, QStringLiteral("p%1.jpg").arg(i), QStringLiteral("%1x8").arg(20 + i),
                                            QStringLiteral("#808080"));
        // The name is decoded from its bytes the same way for writing and for loading, so both
        // sides refer to the same native file.
        TestEnv::WriteFile(dir + u'/' + NativeNames::Decode(names[i]), TestEnv::ReadFile(picture));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The trace shows the name as hex, so a failure identifies the entry without printing its
        // raw bytes.
        SCOPED_TRACE(names[i].toHex().constData());
        std::unique_ptr<TBitmap> picture = ReplayerPictures::LoadGraphic(dir + u'/' + NativeNames::Decode(names[i]));
        EXPECT_EQ(picture->Width(), 20 + i);
        EXPECT_EQ(picture->Height(), 8);
    }
    // Alone in its folder: no other file answers for it.
    const QString alone = TestEnv::MakeTempDir() + u'/' + NativeNames::Decode(names[0]);
    // The only file in a fresh folder, so a width of 20 can only come from this file and not from
    // a neighbour whose name reads alike.
    TestEnv::WriteFile(alone, TestEnv::ReadFile(dir + u'/' + NativeNames::Decode(names[0])));
    EXPECT_EQ(ReplayerPictures::LoadGraphic(alone)->Width(), 20);
}

// The pictures a show hands the replayer, as its slides read them: a valid
// picture with gigabytes after it (sparse) is read in what its picture
// takes; the largest bitmap and photo the picture budget admits, with the
// 24-bit copy a slide makes of a bitmap of another depth, are read within
// the budget, and one a pixel larger is refused.
TEST(LoadGraphic, PicturesAreReadWithinTheBudgetWhateverTheFilesLength)
{
    const QString dir = TestEnv::MakeTempDir();
    // Mimics what a slide does after reading: any depth other than 24 or 32 bits is converted to a
    // 24-bit copy, and that copy's memory is counted too.
    const auto slide = [](const QString &file) {
        std::unique_ptr<TBitmap> picture = ReplayerPictures::LoadGraphic(file);
        // As the slide's image object keeps it.
        if (picture->PixelFormat() != pf24bit && picture->PixelFormat() != pf32bit) picture->SetPixelFormat(pf24bit);
        return picture;
    };
    int n = 0;
    for (const char *suffix : {"bmp", "jpg"}) {
        SCOPED_TRACE(suffix);
        // A small 31 x 17 picture, either an 8-bit bitmap or a grey JPEG, from the shared
        // flat-picture helpers.
        const QString file = TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(suffix),
                                                QLatin1String(suffix) == "bmp" ? FlatPictures::Bmp(31, 17, 8) : FlatPictures::GreyJpeg(31, 17));
        QFile padded(file);
        // Extends the file to 4600 MiB (4,823,449,600 bytes), far beyond what the picture itself
        // uses.
        ASSERT_TRUE(padded.resize(qint64(4600) << 20));
        std::unique_ptr<TBitmap> picture;
        // The heap may grow by at most 2 MiB (2,097,152 bytes). This only holds if the reader
        // takes just what the picture needs and not the whole file.
        EXPECT_LE(HeapPeak::Growth([&] { picture = slide(file); }), 2 << 20);
        EXPECT_EQ(picture->Width(), 31);
        EXPECT_EQ(picture->Height(), 17);
        // The huge file is removed before the next suffix writes its own.
        ASSERT_TRUE(padded.remove());
    }
    // 8 bits and their 24-bit copy, rows of 32-bit words: 7092 pixels
    // square; a photo as its decoder holds it (24 bits a pixel) with the
    // rows it works on (three row groups of each component, a row group of
    // its output): 8172.
    for (const char *suffix : {"bmp", "jpg"}) {
        SCOPED_TRACE(suffix);
        // For the bitmap, 7092 is a multiple of 4, so its 8-bit rows (7092 bytes) and 24-bit rows
        // (21,276 bytes) need no padding. Together they take 7092 × 28,368 = 201,185,856 bytes.
        const int largest = QLatin1String(suffix) == "bmp" ? 7092 : 8172;
        const auto make = [&](int side) {
            return TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(suffix),
                                      QLatin1String(suffix) == "bmp" ? FlatPictures::Bmp(side, side, 8) : FlatPictures::GreyJpeg(side, side));
        };
        const QString file = make(largest);
        std::unique_ptr<TBitmap> picture;
        // Growth is measured over the read and the 24-bit conversion together, and allowed 2 MiB
        // above the decode budget.
        const int64_t held = HeapPeak::Growth([&] { picture = slide(file); });
        EXPECT_EQ(picture->Width(), largest);
        EXPECT_LE(held, PictureLimits::DecodeBudget + (2 << 20));
        picture.reset();
        // One pixel more on each side must tip the picture over the budget, so the reader refuses
        // it with a message instead of decoding it.
        const QString larger = make(largest + 1);
        EXPECT_TRUE(MessageOf<Exception>([&] { ReplayerPictures::LoadGraphic(larger); }).contains("The picture is too large to read ("))
            << suffix;
    }
}

// The worker makes two calls. The first runs on the main thread and returns true; the second
// throws there, and the exception travels back to the worker.
TEST(MainThreadJobs, WorkersWaitForTheMainThreadGetItsErrorsAndAreReleasedByCancel)
{
    TMainThreadJobs jobs;
    std::thread::id ranOn;
    bool ok = false;
    QString error;
    std::thread worker([&] {
        ok = jobs.Synchronize([&] { ranOn = std::this_thread::get_id(); });
        error = MessageOf<Exception>([&] { jobs.Synchronize([] { throw Exception(QStringLiteral("broken")); }); });
    });
    // Serve is summed until both jobs have run, because the worker may not have queued its second
    // job when Serve is first called.
    int served = 0;
    while (served < 2) served += jobs.Serve();
    worker.join();
    EXPECT_TRUE(ok);
    // The job body runs on the serving thread, not on the worker that queued it.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(error, "broken");

    bool ran = false, result = true;
    std::thread blocked([&] { result = jobs.Synchronize([&] { ran = true; }); });
    while (!jobs.HasPending()) std::this_thread::yield();
    // Cancel wakes the waiting worker with false and does not run its job.
    jobs.Cancel();
    blocked.join();
    EXPECT_FALSE(result);
    // After Cancel, Synchronize refuses at once and does not block, which is why this call can be
    // made on the main thread.
    EXPECT_FALSE(jobs.Synchronize([&] { ran = true; })) << "a cancelled queue takes nothing";
    // Reopen followed by Serve shows that the cancelled job was dropped and not kept for later.
    jobs.Reopen();
    jobs.Serve();
    EXPECT_FALSE(ran);
}

TEST(FrameFit, ScreenFactorsAndTheTwoStepShrink)
{
    // 1024 / 1600 and 768 / 1200 are both 0.64. A picture that already fits the screen gets a
    // factor of 1, so it is never enlarged by this step.
    EXPECT_DOUBLE_EQ(FrameFit::ShrinkFactor({1600, 1200}, {1024, 768}), 0.64);
    EXPECT_DOUBLE_EQ(FrameFit::ShrinkFactor({800, 600}, {1024, 768}), 1);
    EXPECT_DOUBLE_EQ(FrameFit::EnlargeFactor({1600, 1200}, {1024, 768}), 1);
    // For 800 x 700 the ratios are 1024 / 800 = 1.28 and 768 / 700 ≈ 1.097. The smaller one wins,
    // so the picture fits both ways.
    EXPECT_NEAR(FrameFit::EnlargeFactor({800, 700}, {1024, 768}), 768.0 / 700, 1e-12);
    EXPECT_EQ(FrameFit::Scale(1600, 0.64), 1024);
    // 5 × 0.5 = 2.5 rounds to 2 and 7 × 0.5 = 3.5 rounds to 4, so ties go to the even neighbour.
    EXPECT_EQ(FrameFit::Scale(5, 0.5), 2) << "halves to even";
    EXPECT_EQ(FrameFit::Scale(7, 0.5), 4);

    struct Case {
        QSize picture, object;
        bool applies;
        QSize nearest, final;
    };
    // For 3000 x 2000 into 300 x 200, the picked-pixel step reaches 333 x 222 and the filter then
    // makes 300 x 200. For 400 x 300, only the filter runs: 200 / 300 of 400 is 266.7, which
    // rounds to 267. An equal size or an object with a zero side gives no plan.
    for (const Case &c : {Case{{3000, 2000}, {300, 200}, true, {333, 222}, {300, 200}},
                          Case{{400, 300}, {300, 200}, true, {}, {267, 200}},
                          Case{{300, 200}, {300, 200}, false, {}, {}},
                          Case{{3000, 2000}, {0, 200}, false, {}, {}},
                          Case{{3000, 2000}, {0, 0}, false, {}, {}}}) {
        const FrameFit::TShrinkPlan plan = FrameFit::PlanShrink(c.picture, c.object);
        EXPECT_EQ(plan.Applies, c.applies) << c.picture.width() << "x" << c.object.width();
        EXPECT_EQ(plan.Nearest, c.nearest);
        EXPECT_EQ(plan.Final, c.final);
    }
    // 100 x 50 into 300 x 200 can grow by at most min(3, 4) = 3, giving 300 x 150. An equal size
    // or an empty object gives an empty size.
    EXPECT_EQ(FrameFit::PlanEnlarge({100, 50}, {300, 200}), QSize(300, 150));
    EXPECT_TRUE(FrameFit::PlanEnlarge({300, 200}, {300, 200}).isEmpty());
    EXPECT_TRUE(FrameFit::PlanEnlarge({100, 50}, {0, 0}).isEmpty());
}

namespace {

// Stands in for the show's controller: it records trace lines, preloading clears and link clicks,
// and the tests set paused and printing by hand.
struct FrameHost : IPlayerHost {
    TRingList *ring = nullptr;
    QStringList trace;
    QString project;
    int cleared = 0;
    bool paused = false, printing = false;
    QList<std::pair<int, int>> links;
    void Trace(const QString &text) override { trace << text; }
    void ClearPreloading() override { ++cleared; }
    TRingList *Ring() override { return ring; }
    bool AudioOnly() const override { return false; }
    QString ProjectFileName() const override { return project; }
    bool ShowPaused() const override { return paused; }
    bool Printing() const override { return printing; }
    void HyperlinkClick(int from, int to) override { links.append({from, to}); }
};

// Counts Show and Hide calls. Show moves the fake clock forward by showMs, as if the transition
// had taken that long. The fixed 1024 x 768 screen is what fitting measures against.
struct FakeDisplay : IFrameDisplay {
    TFakeClock *clock = nullptr;
    int64_t showMs = 0; // how long the transitions take
    int shown = 0, hidden = 0;
    void Show(TFrameNodeData &) override
    {
        ++shown;
        if (clock) clock->AdvanceMs(showMs);
    }
    void Hide() override { ++hidden; }
    QSize ScreenSize() const override { return {1024, 768}; }
};

class FramePlayerFixture : public ::testing::Test {
protected:
    // Puts the code into replayer mode while the fixture exists.
    RunMode::Scope mode{RunMode::TRunMode::Replayer};
    QString dir = TestEnv::MakeTempDir();
    FrameHost host;
    FakeDisplay display;
    std::unique_ptr<TPrjData> project;
    TRingList ring;

    // Image objects read their pictures through the replayer's reader during these tests; TearDown
    // removes it again.
    void SetUp() override { TQVImageObject::SetPictureReader(&ReplayerPictures::LoadShownGraphic); }
    void TearDown() override
    {
        // The players are built from the project's nodes, so they are cleared before the project
        // is released.
        ring.Clear();
        project.reset();
        TQVImageObject::SetPictureReader({});
        TGlobalPrjProperties::ReleaseInstance();
    }

    // Slides of frame, each a background of picture[i] in an object of box
    // (linking to slide link when it is not -1), with child in an object of
    // 300 x 200 at 10, 10 on it when given.
    void Load(QSize frame, QSize box, const QStringList &pictures, const QString &projectLines = {}, int link = -1,
              const QString &child = {})
    {
        // Builds the project as INI text. Each slide has its own frame size, a 5-second timeout
        // and no wait for narration.
        QString ini = QStringLiteral("[Settings]\nVersion=3\n") + projectLines + QStringLiteral("[Nodes]\nCount=%1\n").arg(pictures.size());
        for (int i = 0; i < pictures.size(); ++i) {
            ini += QStringLiteral("[Nodes%1]\nKind=10\nInheritFrameSize=0\nFrameWidth=%2\nFrameHeight=%3\nInheritUseTimeOut=0\n"
                                  "UseTimeOut=1\nInheritTimeOutSecs=0\nTimeOutSecs=5\nInheritWaitForNarration=0\n"
                                  "WaitForNarration=0\nObjectCount=%4\n")
                       .arg(i)
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(child.isEmpty() ? 1 : 2);
            // Object0 is the picture object of the background; NodeRef carries the link, and -1
            // means no link.
            ini += QStringLiteral("[Nodes%1 Object0]\nType=3\nLeft=0\nTop=0\nWidth=%2\nHeight=%3\nParentIdx=-1\n"
                                  "NormPictPathName=\"%4\"\nIsBackground=1\nNodeRef=%5\n")
                       .arg(i)
                       .arg(box.width())
                       .arg(box.height())
                       .arg(pictures[i])
                       .arg(link);
            // The optional child is parented to object 0, so it moves with the background when the
            // background is centred.
            if (!child.isEmpty())
                ini += QStringLiteral("[Nodes%1 Object1]\nType=3\nLeft=10\nTop=10\nWidth=300\nHeight=200\nParentIdx=0\n"
                                      "NormPictPathName=\"%2\"\n")
                           .arg(i)
                           .arg(child);
        }
        LoadIni(ini);
    }
    void LoadIni(const QString &ini)
    {
        // The project file is written into the fixture's temporary folder, so picture names in the
        // INI resolve against that folder.
        host.project = dir + QStringLiteral("/SHOW.QVP");
        TestEnv::WriteFile(host.project, ini.toUtf8());
        project = std::make_unique<TPrjData>();
        project->LoadFromIniFile(host.project, true);
        host.ring = &ring;
        // One TFramePlayer per node, all sharing this fixture's host and display.
        for (int i = 0; i < project->GetNodeCount(); ++i)
            ring.Add(std::make_unique<TFramePlayer>(host, project->GetNode(i), i, display, nullptr));
    }
    TFramePlayer &Player(int i) { return *static_cast<TFramePlayer *>(ring.Items(i)); }
    TQVMediaObject &Background(int i) { return *static_cast<TQVMediaObject *>(Player(i).GetFrameNode()->GetObject(0)); }
};

}

TEST_F(FramePlayerFixture, PreparesInTheWorkerShrinkingABigPictureIntoItsObjectAndCentringTheBackground)
{
    MakePicture(dir, QStringLiteral("big.jpg"), QStringLiteral("3000x2000"), QStringLiteral("#3060C0"));
    MakePicture(dir, QStringLiteral("small.bmp"), QStringLiteral("400x300"), QStringLiteral("#FFFF00"));
    Load({1024, 768}, {400, 300}, {QStringLiteral("small.bmp")}, {}, -1, QStringLiteral("big.jpg"));
    // Prepare returns while a worker thread still does the work, so Preparing is already set and
    // the thread exists.
    Player(0).Prepare();
    EXPECT_TRUE(Player(0).Preparing);
    EXPECT_TRUE(Player(0).HasPrepareThread());
    Player(0).WaitUntilReady();
    ASSERT_TRUE(Player(0).Prepared);
    EXPECT_FALSE(Player(0).Preparing);
    // ClearPreloading is called once for each preparation that completes.
    EXPECT_EQ(host.cleared, 1);
    auto &child = *static_cast<TQVMediaObject *>(Player(0).GetFrameNode()->GetObject(1));
    TBitmap *content = child.ContentBitmap();
    ASSERT_NE(content, nullptr);
    // 3000 x 2000 fitted into the child's 300 x 200 box keeps its shape exactly, by the two-step
    // plan.
    EXPECT_EQ(QSize(content->Width(), content->Height()), QSize(300, 200));
    EXPECT_TRUE(Near(content->PixelColor(150, 100), 0x30, 0x60, 0xC0));
    // The smaller background is centred on a black frame-sized picture, and
    // what lies on it moves along.
    TBitmap *prepared = Background(0).PreparedBitmap();
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(QSize(prepared->Width(), prepared->Height()), QSize(1024, 768));
    // (1024 − 400) / 2 = 312 and (768 − 300) / 2 = 234, so pixel (311, 233) is still black and
    // (312, 234) is the first yellow one.
    EXPECT_EQ(prepared->PixelColor(311, 233), clBlack);
    EXPECT_TRUE(Near(prepared->PixelColor(312, 234), 255, 255, 0));
    // The child at (10, 10) shifts by the same (312, 234) and lands at (322, 244).
    EXPECT_EQ(QRect(child.GetLeft(), child.GetTop(), child.GetWidth(), child.GetHeight()), QRect(322, 244, 300, 200));

    // Cleanup drops the prepared state and brings every object back to prepare level 0.
    Player(0).Cleanup();
    EXPECT_FALSE(Player(0).Prepared);
    EXPECT_EQ(Background(0).PrepareLevel(), 0);
    EXPECT_EQ(child.PrepareLevel(), 0);
}

// A big bitmap shrunk into its object (both steps: picked pixels, then
// filtered) is stretched from the slide's own 24-bit copy of it: the slide
// holds the picture as read and that copy, never a 32-bit copy beside them.
TEST_F(FramePlayerFixture, ABigPictureIsShrunkWithoutACopyOfItWhole)
{
    constexpr int side = 3000;
    TestEnv::WriteFile(dir + "/big.bmp", FlatPictures::Bmp(side, side, 8));
    MakePicture(dir, QStringLiteral("small.bmp"), QStringLiteral("400x300"), QStringLiteral("#FFFF00"));
    // The child is a 3000 x 3000 8-bit bitmap in a 300 x 200 box. Keeping it square gives 200 x
    // 200.
    Load({1024, 768}, {400, 300}, {QStringLiteral("small.bmp")}, {}, -1, QStringLiteral("big.bmp"));
    const int64_t held = HeapPeak::Growth([&] {
        Player(0).Prepare();
        Player(0).WaitUntilReady();
    });
    ASSERT_TRUE(Player(0).Prepared);
    auto &child = *static_cast<TQVMediaObject *>(Player(0).GetFrameNode()->GetObject(1));
    ASSERT_NE(child.ContentBitmap(), nullptr);
    EXPECT_EQ(QSize(child.ContentBitmap()->Width(), child.ContentBitmap()->Height()), QSize(200, 200));
    EXPECT_EQ(child.ContentBitmap()->PixelColor(100, 100), clBlack);
    // The picture at 8 bits and at 24, and what is made of the frame.
    const int64_t picture = int64_t(side) * side * (1 + 3);
    EXPECT_LE(held, picture + (8 << 20));
    Player(0).Cleanup();
}

TEST_F(FramePlayerFixture, ASlidePreparedAgainAfterAnUnloadLooksAsTheFirstTime)
{
    // Unloading (Cleanup) and preparing again, twice: the frame, every
    // object's place and the background's centred picture stay as the first
    // preparation made them.
    struct Case {
        const char *what;
        QSize frame, picture;
        bool imageSlide;
        QString projectLines;
        bool child;
    };
    for (const Case &c : {Case{"a small background with a child", {1024, 768}, {800, 600}, false, {}, true},
                          Case{"an image slide shrunk to the screen", {2048, 1366}, {2048, 1366}, true,
                               QStringLiteral("ShrinkToFit=1\nEnlargeToFit=0\n"), false},
                          Case{"an image slide enlarged to the screen", {512, 300}, {512, 300}, true,
                               QStringLiteral("ShrinkToFit=0\nEnlargeToFit=1\n"), false}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty ring and a new project.
        ring.Clear();
        project.reset();
        const QString size = QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height());
        MakePicture(dir, QStringLiteral("bg.bmp"), size, QStringLiteral("#C03020"));
        MakePicture(dir, QStringLiteral("child.bmp"), QStringLiteral("300x200"), QStringLiteral("#20C040"));
        Load(c.frame, c.picture, {QStringLiteral("bg.bmp")}, c.projectLines, -1, c.child ? QStringLiteral("child.bmp") : QString());
        // Marks the node as an image slide, the case in which the ShrinkToFit and EnlargeToFit
        // settings apply to the whole frame.
        Player(0).GetFrameNode()->SetWasImageSlide(c.imageSlide);

        struct Look {
            QSize frame;
            QList<QRect> objects;
            QImage background;
        };
        QList<Look> looks;
        // Three rounds: prepare; Cleanup then prepare; Cleanup then prepare again.
        for (int round = 0; round < 3; ++round) {
            if (round > 0) Player(0).Cleanup();
            Player(0).Prepare();
            Player(0).WaitUntilReady();
            ASSERT_TRUE(Player(0).Prepared) << round;
            TFrameNodeData *frame = Player(0).GetFrameNode();
            Look look;
            look.frame = QSize(frame->GetFrameWidth(), frame->GetFrameHeight());
            for (int i = 0; i < frame->GetObjectCount(); ++i) {
                const TQVObject *o = frame->GetObject(i);
                look.objects << QRect(o->GetLeft(), o->GetTop(), o->GetWidth(), o->GetHeight());
            }
            ASSERT_NE(Background(0).PreparedBitmap(), nullptr);
            look.background = Background(0).PreparedBitmap()->ToImage();
            looks << look;
        }
        // The first preparation: a screen-sized frame, the picture centred
        // on black.
        const Look &first = looks[0];
        // Every case ends on a 1024 x 768 frame. 800 x 600 is centred at (112, 84). 2048 x 1366
        // shrinks by min(0.5, 0.562) to 1024 x 683. 512 x 300 grows by min(2, 2.56) to 1024 x 600.
        // The centre pixel is the picture in all three.
        EXPECT_EQ(first.frame, QSize(1024, 768));
        EXPECT_EQ(first.background.size(), QSize(1024, 768));
        EXPECT_EQ(first.background.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(first.background.pixelColor(512, 384), QColor(0xC0, 0x30, 0x20));
        if (c.child) {
            // The child at (10, 10) plus the offset (112, 84) gives (122, 94).
            EXPECT_EQ(first.objects[1], QRect(122, 94, 300, 200));
        }
        for (int round = 1; round < 3; ++round) {
            EXPECT_EQ(looks[round].frame, first.frame) << round;
            EXPECT_EQ(looks[round].objects, first.objects) << round;
            // The images are compared pixel for pixel. An offset applied a second time on a later
            // preparation would show up here.
            EXPECT_TRUE(looks[round].background == first.background) << "the picture moved in preparation " << round + 1;
        }
    }
}

TEST_F(FramePlayerFixture, BrokenAndMissingPicturesBecomePlaceholdersAndThePreparationAlwaysEnds)
{
    // 22 bytes of text under a .jpg name, so the extension is accepted but decoding fails.
    TestEnv::WriteFile(dir + QStringLiteral("/broken.jpg"), QByteArray("this is no JPEG at all", 22));
    Load({640, 480}, {640, 480}, {QStringLiteral("broken.jpg"), QStringLiteral("gone.jpg")});
    for (int i = 0; i < 2; ++i) {
        Player(i).Prepare();
        Player(i).WaitUntilReady();
        ASSERT_TRUE(Player(i).Prepared) << i;
        ASSERT_NE(Background(i).ContentBitmap(), nullptr);
        // Both the broken file and the missing one become placeholders with a white corner, and
        // both preparations still complete.
        EXPECT_EQ(Background(i).ContentBitmap()->PixelColor(0, 0), clWhite) << i;
    }
    // Only the broken picture is traced. The missing one becomes a placeholder without a trace
    // line.
    ASSERT_EQ(host.trace.size(), 1) << qPrintable(host.trace.join('\n'));
    EXPECT_TRUE(host.trace[0].startsWith("Slide # 0, object 0: ")) << qPrintable(host.trace[0]);
    // Both preparations complete, so ClearPreloading is called twice.
    EXPECT_EQ(host.cleared, 2);
}

TEST_F(FramePlayerFixture, StoppingDuringAPreparationJoinsTheWorkerBeforeThePlayerGoes)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    Load({640, 480}, {640, 480}, {QStringLiteral("a.bmp"), QStringLiteral("a.bmp")});
    // The worker blocks on its first main-thread step, which nobody serves.
    Player(0).Prepare();
    while (!TMainThreadJobs::Instance().HasPending()) std::this_thread::yield();
    // Cleanup has to release the waiting worker and join it before returning, which leaves no
    // thread and no Prepared or Preparing state.
    Player(0).Cleanup();
    EXPECT_FALSE(Player(0).HasPrepareThread());
    EXPECT_FALSE(Player(0).Prepared);
    EXPECT_FALSE(Player(0).Preparing);
    // The interrupted preparation never completed, so ClearPreloading was not called.
    EXPECT_EQ(host.cleared, 0);
    // The release must not leave the shared queue cancelled, or the next Prepare would get nothing
    // served.
    EXPECT_FALSE(TMainThreadJobs::Instance().Cancelled()) << "the queue serves the next preparation";
    // And a player freed while its worker waits.
    Player(1).Prepare();
    while (!TMainThreadJobs::Instance().HasPending()) std::this_thread::yield();
    // Destroying the players while player 1's worker waits has to withdraw its pending job as
    // well.
    ring.Clear();
    EXPECT_FALSE(TMainThreadJobs::Instance().HasPending());
}

TEST_F(FramePlayerFixture, APreparationStartsOnlyAfterTheOneUnderWayHasEnded)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    Load({640, 480}, {640, 480}, {QStringLiteral("a.bmp"), QStringLiteral("a.bmp")});
    Player(0).Prepare();
    while (!TMainThreadJobs::Instance().HasPending()) std::this_thread::yield();
    Player(1).Prepare(); // serves the first one's steps until it has ended
    EXPECT_TRUE(Player(0).Prepared);
    // By the time the second Prepare returns, the first worker has been joined.
    EXPECT_FALSE(Player(0).HasPrepareThread());
    EXPECT_TRUE(Player(1).Preparing);
    Player(1).WaitUntilReady();
    EXPECT_TRUE(Player(1).Prepared);
    EXPECT_EQ(host.cleared, 2);
}

TEST_F(FramePlayerFixture, TimesOutAfterTimeOutSecsCountedFromTheEndOrTheStartOfTheTransitions)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    // The override sends ReplayerClock to the fake clock, so time moves only when the test or Show
    // moves it.
    TFakeClock clock;
    ClockOverride over(clock);
    display.clock = &clock;
    display.showMs = 700;
    for (bool include : {false, true}) {
        SCOPED_TRACE(include ? "wipe time included" : "wipe time excluded");
        ring.Clear();
        project.reset();
        Load({640, 480}, {640, 480}, {QStringLiteral("a.bmp")},
             include ? QStringLiteral("IncludeWipeTime=1\n") : QStringLiteral("IncludeWipeTime=0\n"));
        Player(0).Prepare();
        Player(0).WaitUntilReady();
        // With the wipe excluded, the 5 seconds start after Show's 700 ms; with it included, they
        // start before Run.
        const int64_t start = ReplayerClock::NowMs() + (include ? 0 : 700);
        Player(0).Run();
        // display.shown is not reset between the two rounds, so it reads 1 after the first round
        // and 2 after the second.
        EXPECT_EQ(display.shown, 1 + int(include));
        struct Step {
            int64_t at;
            bool paused, printing, finished;
        };
        // 4999 ms is not finished and 5000 ms is, as TimeOutSecs=5 gives. Pausing or printing
        // holds the slide at 5000 ms; by 9000 ms with neither, it is finished.
        for (const Step &s : {Step{4999, false, false, false}, Step{5000, false, false, true}, Step{5000, true, false, false},
                              Step{5000, false, true, false}, Step{9000, false, false, true}}) {
            // Moves the clock to start + at. The steps go forward in time, and the repeated 5000
            // ms steps advance it by 0.
            clock.AdvanceMs(start + s.at - ReplayerClock::NowMs());
            host.paused = s.paused;
            host.printing = s.printing;
            EXPECT_EQ(Player(0).IsFinished(), s.finished) << s.at << " paused " << s.paused << " printing " << s.printing;
        }
        host.paused = host.printing = false;
    }
}

TEST_F(FramePlayerFixture, LinkedObjectsJumpAndLinksOutsideTheShowAreLeftToTheController)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    // Both slides' backgrounds link to node 1.
    Load({640, 480}, {640, 480}, {QStringLiteral("a.bmp"), QStringLiteral("a.bmp")}, {}, 1);
    Player(0).Prepare();
    Player(0).WaitUntilReady();
    Player(0).Run();
    // Run is what gives a linked object its click handler and the hand pointer.
    ASSERT_TRUE(Background(0).OnClick);
    EXPECT_EQ(Background(0).cursor().pixmap().toImage(), ReplayerCursors::Hand().pixmap().toImage());
    Background(0).OnClick(&Background(0));
    // The click is passed to the host as a pair: from slide 0 to node 1.
    EXPECT_EQ(host.links, (QList<std::pair<int, int>>{{0, 1}}));
    Player(0).Finish();
    // Finish hides the display once.
    EXPECT_EQ(display.hidden, 1);
}

TEST(ReplayerCursors, TheBlankPointerShowsNothingAndTheOthersAreDistinctAndPointWithTheirHotSpot)
{
    EXPECT_EQ(ReplayerCursors::Blank().shape(), Qt::BitmapCursor);
    const QImage blank = ReplayerCursors::Blank().pixmap().toImage();
    ASSERT_FALSE(blank.isNull());
    int shown = 0;
    // Counts pixels with any alpha at all; the blank pointer must have none.
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) shown += qAlpha(blank.pixel(x, y)) != 0;
    EXPECT_EQ(shown, 0);

    struct Case {
        const char *name;
        QCursor cursor;
        bool points; // the hot spot is the tip it points with
    };
    // The list starts with the blank image, so none of the other pointers may look like it.
    QList<QImage> seen{blank};
    for (const Case &c : {Case{"forward", ReplayerCursors::Forward(), true}, Case{"hand", ReplayerCursors::Hand(), true},
                          Case{"pause", ReplayerCursors::Pause(), false}}) {
        const QImage image = c.cursor.pixmap().toImage();
        ASSERT_FALSE(image.isNull()) << c.name;
        // The hot spot lies on the tip's outline or right beside it.
        bool nearHotSpot = !c.points;
        // Looks for a pixel with alpha above 128 in the 5 x 5 square around the hot spot, counting
        // only points inside the image.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint at = c.cursor.hotSpot() + QPoint(dx, dy);
                nearHotSpot = nearHotSpot || (image.rect().contains(at) && qAlpha(image.pixel(at)) > 128);
            }
        EXPECT_TRUE(nearHotSpot) << c.name;
        EXPECT_FALSE(seen.contains(image)) << c.name << " looks like another one";
        seen << image;
    }
}

TEST(MergePalettes, FreeEntriesTakeTheSlidesColoursFixedOnesStay)
{
    TPalette display = ReplayerPalettes::DisplayPalette();
    ASSERT_EQ(display.Count(), 256);
    TPalette slide;
    slide.Resize(256);
    // 0x010203 × (i % 80) never carries between bytes, because 79 × 3 = 237 fits in one. The
    // colours repeat every 80 entries.
    for (int i = 0; i < 256; ++i) slide.SetColor(i, TColor(0x010203 * (i % 80)));
    const TPalette merged = ReplayerPalettes::MergePalettes(display, slide);
    ASSERT_EQ(merged.Count(), 256);
    // The checked end entries (0, 9, 246 and 255) keep the system palette's colours whatever the
    // slide holds.
    for (int i : {0, 9, 246, 255}) EXPECT_EQ(merged.Color(i), TPalette::System().Color(i)) << i;
    // A free entry takes the slide's colour at the same index.
    for (int i : {10, 100, 245}) EXPECT_EQ(merged.Color(i), slide.Color(i)) << i;
    // Every merged entry has zero flags.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(merged[i].Flags, 0) << i;
    // A short slide palette leaves the rest of the free entries black.
    TPalette few;
    few.Resize(20);
    for (int i = 0; i < 20; ++i) few.SetColor(i, clWhite);
    const TPalette partly = ReplayerPalettes::MergePalettes(display, few);
    // Entry 12 takes few[12]. Entry 30 lies beyond the 20 colours few holds, so it is black.
    EXPECT_EQ(partly.Color(12), clWhite);
    EXPECT_EQ(partly.Color(30), clBlack);
}

TEST_F(FramePlayerFixture, OnA256ColourDisplayEveryPictureUsesTheSlidesOnePalette)
{
    // Red rises across the picture and green down it, with blue fixed at 128: far more colours
    // than 256.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) picture.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 239, 128));
    ASSERT_TRUE(picture.save(dir + QStringLiteral("/ramp.bmp")));
    // The 8-bit depth is set only while preparing, and cleared before the checks so other code
    // sees the real screen.
    Screen::Override depth;
    depth.BitsPerPixel = 8;
    Screen::SetOverride(depth);
    Load({320, 240}, {320, 240}, {QStringLiteral("ramp.bmp")});
    Player(0).Prepare();
    Player(0).WaitUntilReady();
    Screen::SetOverride({});
    ASSERT_TRUE(Player(0).Prepared);
    TBitmap *prepared = Background(0).PreparedBitmap();
    ASSERT_NE(prepared, nullptr);
    ASSERT_EQ(prepared->BitsPerPixel(), 8);
    const TPalette &palette = prepared->Palette();
    for (int i : {0, 9, 246, 255}) EXPECT_EQ(palette.Color(i), TPalette::System().Color(i)) << i;
    std::set<TColor> used;
    // Samples every third pixel, a grid of 107 x 80 points.
    for (int y = 0; y < 240; y += 3)
        for (int x = 0; x < 320; x += 3) used.insert(prepared->PixelColor(x, y));
    EXPECT_GT(used.size(), 20u) << "the free entries hold the picture's colours";
    EXPECT_LE(used.size(), 256u);
}

TEST_F(FramePlayerFixture, TheMenuOpensOnlyOverAShownSlideAndAPaletteDisplayTakesAFinishedSlideAway)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    Load({320, 240}, {320, 240}, {QStringLiteral("a.bmp")});
    Player(0).Prepare();
    Player(0).WaitUntilReady();
    // A real shown window, so the view's visibility can be checked.
    QWidget window;
    window.resize(1024, 768);
    window.show();
    // The display is given a callback that does nothing.
    TFrameDisplay screen(&window, [](const QString &) {});
    for (const int bits : {32, 8}) {
        Screen::Override depth;
        depth.BitsPerPixel = bits;
        Screen::SetOverride(depth);
        // With no slide shown, the context menu is blocked.
        EXPECT_EQ(screen.Box()->contextMenuPolicy(), Qt::PreventContextMenu) << bits;
        screen.Show(*Player(0).GetFrameNode());
        EXPECT_EQ(screen.Box()->contextMenuPolicy(), Qt::DefaultContextMenu) << bits;
        EXPECT_TRUE(screen.View()->isVisible()) << bits;
        screen.Hide();
        EXPECT_EQ(screen.Box()->contextMenuPolicy(), Qt::PreventContextMenu) << bits;
        // On an 8-bit screen, Hide also hides the view; at 32 bits the view stays visible.
        EXPECT_EQ(screen.View()->isVisible(), bits != 8) << bits;
    }
    Screen::SetOverride({});
}

TEST_F(FramePlayerFixture, ATextTheReplayerCannotDrawShowsWhyAndTheRestOfTheSlideStays)
{
    MakePicture(dir, QStringLiteral("a.bmp"), QStringLiteral("64x48"), QStringLiteral("#FF0000"));
    // Object1 asks for a text transparency of 50, which the replayer cannot draw. Object2 is plain
    // text.
    LoadIni(QStringLiteral("[Settings]\nVersion=3\n[Nodes]\nCount=1\n"
                           "[Nodes0]\nKind=10\nInheritFrameSize=0\nFrameWidth=640\nFrameHeight=480\nObjectCount=3\n"
                           "[Nodes0 Object0]\nType=3\nLeft=0\nTop=0\nWidth=640\nHeight=480\nParentIdx=-1\n"
                           "NormPictPathName=\"a.bmp\"\nIsBackground=1\n"
                           "[Nodes0 Object1]\nType=4\nLeft=10\nTop=10\nWidth=300\nHeight=60\nParentIdx=0\n"
                           "Text=\"faded\"\nFontTransp=50\n"
                           "[Nodes0 Object2]\nType=4\nLeft=10\nTop=100\nWidth=300\nHeight=60\nParentIdx=0\n"
                           "Text=\"plain\"\n"));
    Player(0).Prepare();
    Player(0).WaitUntilReady();
    ASSERT_TRUE(Player(0).Prepared);
    // Exactly one trace line, naming the failing object.
    EXPECT_EQ(host.trace, QStringList{"Slide # 0, object 1: Unable to render effect"});
    TFrameNodeData *frame = Player(0).GetFrameNode();
    auto *faded = static_cast<TQVMediaObject *>(frame->GetObject(1));
    ASSERT_NE(faded->ContentBitmap(), nullptr);
    // The failed text's content is a placeholder sized to the message plus a 1-pixel border.
    const TSize text = faded->ContentBitmap()->Canvas().TextExtent(QStringLiteral("Unable to render effect"));
    EXPECT_EQ(faded->ContentBitmap()->Width(), text.cx + 2);
    // The failed object and the plain text are both prepared, so the failure stays limited to one
    // object.
    EXPECT_NE(faded->PreparedBitmap(), nullptr);
    EXPECT_NE(static_cast<TQVMediaObject *>(frame->GetObject(2))->PreparedBitmap(), nullptr);
}

// A published show whose objects are the largest a project can hold, on a
// slide of 800 x 600: a picture of 16 x 12 tiled, enlarged to fit or on a
// solid fill, as the background or on it, and a text of 2,000 letters at 200
// points, tiled or not, in a box of that size under a background of that size. Each is prepared as
// far as the slide shows it: no picture of the slide is larger than the
// slide, nothing failed, and a tiled background shows at the slide's corner
// the tile its own centred place gives.
TEST_F(FramePlayerFixture, ObjectsFarLargerThanTheSlideArePreparedAsFarAsItShowsThem)
{
    QImage tile(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) tile.setPixel(x, y, qRgb(x * 16, y * 20, 100));
    ASSERT_TRUE(tile.save(dir + QStringLiteral("/tile.bmp")));
    // QWIDGETSIZE_MAX is Qt's largest widget size, 16,777,215.
    const int side = QWIDGETSIZE_MAX;
    // Lines of 200 points: a text of 2,000 letters is a picture of tens of
    // megapixels.
    const QString words = QString(QStringLiteral("plain words ")).repeated(2000 / 12);
    // Object 0 sits at (0, 0) and every other object at (−100, −100), all of them side x side.
    const auto object = [side](int index, const QString &lines) {
        return QStringLiteral("[Nodes0 Object%1]\nLeft=%2\nTop=%2\nWidth=%3\nHeight=%3\n").arg(index).arg(index == 0 ? 0 : -100).arg(side) +
               lines;
    };
    const QString background = QStringLiteral("Type=3\nParentIdx=-1\nIsBackground=1\nNormPictPathName=\"tile.bmp\"\n");
    const QString picture = QStringLiteral("Type=3\nParentIdx=0\nNormPictPathName=\"tile.bmp\"\n");
    const QString text = QStringLiteral("Type=4\nParentIdx=0\nVertAutoSize=0\nShrinkToFit=0\nFont.Size=200\nText=\"%1\"\n").arg(words);
    struct TCase {
        const char *Name;
        QString Objects;
        int Count;
        bool TiledBackground;
    };
    const TCase cases[] = {
        {"tiled background", object(0, background + "Tile=1\n"), 1, true},
        {"enlarged background", object(0, background + "EnlargeToFit=1\n"), 1, false},
        {"solid background", object(0, background + "Solid=1\nEnlargeToFit=1\n"), 1, false},
        {"tiled picture", object(0, background) + object(1, picture + "Tile=1\n"), 2, false},
        {"enlarged picture", object(0, background) + object(1, picture + "EnlargeToFit=1\n"), 2, false},
        {"enlarged and tiled picture", object(0, background) + object(1, picture + "EnlargeToFit=1\nTile=1\n"), 2, false},
        {"text", object(0, background) + object(1, text), 2, false},
        {"tiled text", object(0, background) + object(1, text + "Tile=1\n"), 2, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ring.Clear();
        host.trace.clear();
        LoadIni(QStringLiteral("[Settings]\nVersion=3\n[Nodes]\nCount=1\n"
                               "[Nodes0]\nKind=10\nInheritFrameSize=0\nFrameWidth=800\nFrameHeight=600\nObjectCount=%1\n")
                    .arg(c.Count) +
                c.Objects);
        Player(0).Prepare();
        Player(0).WaitUntilReady();
        ASSERT_TRUE(Player(0).Prepared);
        EXPECT_TRUE(host.trace.isEmpty()) << host.trace.join('\n').toStdString();
        TFrameNodeData *frame = Player(0).GetFrameNode();
        for (int i = 0; i < frame->GetObjectCount(); ++i) {
            auto *media = static_cast<TQVMediaObject *>(frame->GetObject(i));
            for (const TBitmap *made : {media->ContentBitmap(), media->PreparedBitmap()}) {
                ASSERT_NE(made, nullptr);
                // No content or prepared bitmap may exceed 800 × 600 = 480,000 pixels. The product
                // is taken in 64 bits so the check itself cannot overflow.
                EXPECT_LE(qint64(made->Width()) * made->Height(), 800 * 600) << "object " << i;
            }
        }
        if (c.TiledBackground) {
            // The background lies centred on the slide, its tiles from its own corner.
            const int d = (800 - side) / 2;
            // 8,388,207 mod 16 = 15 and 8,388,307 mod 12 = 7, so the slide's corner shows tile
            // pixel (15, 7). Adding the tile size before the last % keeps the result non-negative
            // when the first remainder is negative.
            const int x = int(((0 - qint64(d)) % 16 + 16) % 16), y = int(((0 - qint64((600 - side) / 2)) % 12 + 12) % 12);
            // The top byte is masked off so that only the colour is compared.
            EXPECT_EQ(TColor(Background(0).PreparedBitmap()->PixelColor(0, 0) & 0xFFFFFF),
                      Colors::RGB(qRed(tile.pixel(x, y)), qGreen(tile.pixel(x, y)), qBlue(tile.pixel(x, y))));
        }
        // Each case unloads its slide before the ring is cleared for the next one.
        Player(0).Cleanup();
    }
}

// A menu of many thumbnails runs far beyond its slide, which is at most a
// few screens high: what lies beyond never shows, and is neither read,
// fitted nor prepared; every link shares one hand pointer.
TEST_F(FramePlayerFixture, ObjectsBeyondTheSlideAreNeitherReadNorPreparedAndLinksShareOnePointer)
{
    MakePicture(dir, QStringLiteral("thumb.jpg"), QStringLiteral("40x30"), QStringLiteral("#C03030"));
    // Four thumbnails of 50 x 50 a row, 60 apart, inside the border at
    // (10, 10) of a slide of 200 x 200: the rows at the tops 0 to 180 show,
    // those from 240 on lie beyond the slide's bottom edge.
    constexpr int kRows = 12;
    // Object0 is a solid background. Object1 is a 180 x 180 object at (10, 10) that holds all the
    // thumbnails.
    QString ini = QStringLiteral("[Settings]\nVersion=3\n[Nodes]\nCount=2\n"
                                 "[Nodes0]\nKind=10\nInheritFrameSize=0\nFrameWidth=200\nFrameHeight=200\nObjectCount=%1\n"
                                 "[Nodes0 Object0]\nType=3\nWidth=200\nHeight=200\nSolid=1\nIsBackground=1\n"
                                 "[Nodes0 Object1]\nType=1\nLeft=10\nTop=10\nWidth=180\nHeight=180\nParentIdx=0\n")
                      .arg(2 + kRows * 4);
    struct TThumb {
        int Left, Top;
        bool Shows;
    };
    std::vector<TThumb> thumbs;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 4; ++column) {
            const int left = 60 * column, top = 60 * row;
            // At its place on the slide (10 more each way), and also at its
            // own Left and Top, where the slide's composition draws it.
            thumbs.push_back({left, top, left < 200 && top < 200});
        }
    for (size_t t = 0; t < thumbs.size(); ++t)
        ini += QStringLiteral("[Nodes0 Object%1]\nType=3\nLeft=%2\nTop=%3\nWidth=50\nHeight=50\nParentIdx=1\nNodeRef=1\n"
                              "NormPictPathName=\"thumb.jpg\"\n")
                   .arg(t + 2)
                   .arg(thumbs[t].Left)
                   .arg(thumbs[t].Top);
    // The link target is a second slide with just a solid background.
    ini += QStringLiteral("[Nodes1]\nKind=10\nInheritFrameSize=0\nFrameWidth=200\nFrameHeight=200\nObjectCount=1\n"
                          "[Nodes1 Object0]\nType=3\nWidth=200\nHeight=200\nSolid=1\nIsBackground=1\n");
    LoadIni(ini);
    Player(0).Prepare();
    Player(0).WaitUntilReady();
    ASSERT_TRUE(Player(0).Prepared);
    EXPECT_TRUE(host.trace.isEmpty()) << host.trace.join('\n').toStdString();
    TFrameNodeData *frame = Player(0).GetFrameNode();
    int shown = 0;
    for (size_t t = 0; t < thumbs.size(); ++t) {
        auto &thumb = *static_cast<TQVMediaObject *>(frame->GetObject(int(t) + 2));
        SCOPED_TRACE(QStringLiteral("thumbnail at %1, %2").arg(thumbs[t].Left).arg(thumbs[t].Top).toStdString());
        EXPECT_EQ(frame->MayShow(thumb), thumbs[t].Shows);
        if (thumbs[t].Shows) {
            ++shown;
            // A thumbnail that can show reaches prepare level 2, with the thumbnail's colour at
            // its centre (25, 25).
            EXPECT_EQ(thumb.PrepareLevel(), 2);
            ASSERT_NE(thumb.PreparedBitmap(), nullptr);
            EXPECT_TRUE(Near(thumb.PreparedBitmap()->PixelColor(25, 25), 0xC0, 0x30, 0x30));
        } else {
            // A thumbnail that cannot show keeps level 0 and has neither a content nor a prepared
            // bitmap, so its file was never read.
            EXPECT_EQ(thumb.PrepareLevel(), 0);
            EXPECT_EQ(thumb.ContentBitmap(), nullptr);
            EXPECT_EQ(thumb.PreparedBitmap(), nullptr);
        }
    }
    EXPECT_EQ(shown, 16);
    Player(0).Run();
    std::set<qint64> pointers;
    for (size_t t = 0; t < thumbs.size(); ++t) {
        auto &thumb = *static_cast<TQVMediaObject *>(frame->GetObject(int(t) + 2));
        ASSERT_TRUE(thumb.OnClick);
        // The same pixmap cache key on every thumbnail means all of them share one pointer image.
        pointers.insert(thumb.cursor().pixmap().cacheKey());
    }
    EXPECT_EQ(pointers.size(), 1u);
    EXPECT_EQ(static_cast<TQVMediaObject *>(frame->GetObject(2))->cursor().pixmap().toImage(),
              ReplayerCursors::Hand().pixmap().toImage());
    Player(0).Cleanup();
    // Cleanup brings even a thumbnail that was shown back to level 0.
    EXPECT_EQ(static_cast<TQVMediaObject *>(frame->GetObject(2))->PrepareLevel(), 0);
}
