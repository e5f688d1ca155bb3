// Printing and saving the slide on the screen: where the picture lands on the
// page, the PDF a print makes (read back through pdftoppm), the printing flag
// on every way out of the command, the bitmap file a save writes (read back
// through ImageMagick), and the popup items a project can hide.
#include "ReplayerFakes.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Replayer/UserInterface/Global_QVV.h"
#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "Src/Replayer/UserInterface/PrintF_Prj.h"
#include "Src/Replayer/UserInterface/PrintSlide_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "Src/Replayer/UserInterface/SlideImage_QVV.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QtEndian>

using Replayer::TMainForm;

namespace {

// ---- the page geometry -----------------------------------------------------------

struct PlaceCase {
    // picture is the slide's size and page the printable area in device pixels. percent is the
    // share from the size dialog, and expected is the rectangle Place must return.
    QSize picture, page;
    int percent;
    QRect expected;
};

TEST(PrintGeometry, ScalesToTheLargestFitThenToTheShareAndCentres)
{
    // Worked case: 1024x768 on a page 4960 wide scales by 4960/1024 to 4960x3720, centred at top
    // (7016-3720)/2 = 1648; at 50% it is 2480x1860 at (1240, 2578). On 7016x4960 the height
    // limits: 1024*4960/768 ≈ 6613 wide, left (7016-6613)/2 ≈ 201. Percents outside 10..100 are
    // held to the nearer end, and an empty size gives an empty rectangle.
    const QSize a4(4960, 7016); // A4 at 600 dpi
    const PlaceCase cases[] = {
        {{1024, 768}, a4, 100, {0, 1648, 4960, 3720}},
        {{1024, 768}, a4, 50, {1240, 2578, 2480, 1860}},
        {{1024, 768}, a4, 10, {2232, 3322, 496, 372}},
        // Larger than the page: shrunk to the same fit.
        {{8192, 6144}, a4, 50, {1240, 2578, 2480, 1860}},
        // A landscape page: the height limits.
        {{1024, 768}, {7016, 4960}, 100, {201, 0, 6613, 4960}},
        {{1024, 768}, {7016, 4960}, 50, {1855, 1240, 3306, 2480}},
        // A tall slide on a portrait page.
        {{600, 1600}, a4, 100, {1164, 0, 2631, 7016}},
        // Sizes outside the dialog's range are held to it.
        {{1024, 768}, a4, 5, {2232, 3322, 496, 372}},
        {{1024, 768}, a4, 250, {0, 1648, 4960, 3720}},
        // Nothing to print on, nothing to print.
        {{1024, 768}, {0, 7016}, 50, {}},
        {{0, 768}, a4, 50, {}},
    };
    // The message names the failing case, since all cases share one loop.
    for (const PlaceCase &c : cases)
        EXPECT_EQ(PrintGeometry::Place(c.picture, c.page, c.percent), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " on " << c.page.width() << "x" << c.page.height()
            << " at " << c.percent << "%";
}

// ---- the size dialog -----------------------------------------------------------

TEST(PrintForm, OffersTenToHundredFromFiftyAndAnswersOkOrCancel)
{
    {
        // The slider runs from 10 to 100, starts at 50 and moves in steps of 1; Ok is the default
        // button.
        TPrintForm form;
        EXPECT_EQ(form.windowTitle(), "Print - Specify Print Size");
        EXPECT_EQ(form.TrackBar1()->minimum(), 10);
        EXPECT_EQ(form.TrackBar1()->maximum(), 100);
        EXPECT_EQ(form.TrackBar1()->value(), 50);
        EXPECT_EQ(form.TrackBar1()->singleStep(), 1);
        QStringList labels;
        for (QLabel *l : form.findChildren<QLabel *>()) labels << l->text();
        labels.sort();
        EXPECT_EQ(labels, QStringList({"10%", "50%", "Full Size"}));
        EXPECT_EQ(form.Button1()->text(), "Ok");
        EXPECT_TRUE(form.Button1()->isDefault());
        EXPECT_EQ(form.Button2()->text(), "Cancel");
    }
    // Driven as a user would: keys on the track bar, then Enter or Escape.
    const auto answerWith = [](QList<int> keys) {
        // AskWithPrintForm blocks in the modal dialog, so the keys are queued on a zero timer. The
        // timer fires inside the dialog's own event loop, where the form is the active modal
        // widget.
        QTimer::singleShot(0, [keys] {
            auto *form = qobject_cast<TPrintForm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            for (int key : keys) QTest::keyClick(form->TrackBar1(), Qt::Key(key));
        });
        return TPrintCommands::AskWithPrintForm(nullptr);
    };
    EXPECT_EQ(answerWith({Qt::Key_Return}), 50);
    // Two PageDowns and one Left take 50 to 29: a page step of 10 and a single step of 1. End and
    // Home reach the limits, and Escape gives no answer.
    EXPECT_EQ(answerWith({Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Return}), 29);
    EXPECT_EQ(answerWith({Qt::Key_End, Qt::Key_Return}), 100);
    EXPECT_EQ(answerWith({Qt::Key_Home, Qt::Key_Return}), 10);
    EXPECT_EQ(answerWith({Qt::Key_PageUp, Qt::Key_Escape}), std::nullopt);
}

// ---- slides on paper and in files ----------------------------------------------------

// A replayer-mode project with complex slides of one colour each.
class SlideFixture : public ::testing::Test {
protected:
    FreshGlobalDefaults defaults;
    RunMode::Scope mode{RunMode::TRunMode::Replayer};
    QString dir = TestEnv::MakeTempDir();

    static TFrameNodeData *AddFrame(TPrjData &project, QSize size, TColor colour)
    {
        // The frame pointer is taken before the move. Moving the unique_ptr leaves the node where
        // it is, now owned by the project, so the pointer stays valid while the project lives. The
        // frame is laid out once its size is set.
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
        auto *frame = dynamic_cast<TFrameNodeData *>(node.get());
        project.AddNode(std::move(node));
        dynamic_cast<TQVMediaObject &>(*frame->GetObject(0)).SetBkgColor(colour);
        frame->SetFrameWidth(size.width());
        frame->SetFrameHeight(size.height());
        frame->LayoutObjects();
        return frame;
    }
};

// The picture pdftoppm makes of the first page at dpi.
QImage Rasterise(const QString &pdf, int dpi)
{
    int rc = -1;
    const QString base = pdf + "-page";
    // With -singlefile pdftoppm renders only the first page and writes base.png with no page
    // number. A failed run leaves a null QImage, which callers check.
    RunProgram("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base}, &rc);
    EXPECT_EQ(rc, 0) << "pdftoppm " << pdf.toStdString();
    return QImage(base + ".png");
}

// The rectangle of pixels that are not white paper.
QRect Inked(const QImage &page)
{
    // Alpha is masked off so that only colour decides. Each non-white pixel is united into box,
    // which stays empty on an all-white page.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

bool RectsNear(const QRect &a, const QRect &b, int slack)
{
    // QRect's right() and bottom() are the last pixels inside, so all four edges are compared,
    // each within slack.
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack &&
           std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

class Printing : public SlideFixture {
protected:
    FakeView view;
    TReplayerController controller{view, nullptr, true};
    QString pdf = dir + "/print.pdf";
    bool printingWhileAsked = false;

    std::unique_ptr<TPrintCommands> Commands(const QImage &picture, std::optional<int> percent)
    {
        // The variable is present only while the commands are constructed and is removed at once,
        // so it cannot reach other tests.
        qputenv("PICTAVIO_PRINT_PDF", pdf.toLocal8Bit());
        auto commands = std::make_unique<TPrintCommands>(controller, nullptr, [picture] { return picture; });
        qunsetenv("PICTAVIO_PRINT_PDF");
        // The whole page is the printable area, so the expected places are
        // measured from the paper's edges.
        commands->Printer().Device().setPageSize(QPageSize(QPageSize::A4));
        commands->Printer().Device().setPageOrientation(QPageLayout::Portrait);
        commands->Printer().Device().setPageMargins(QMarginsF(0, 0, 0, 0));
        // The asker notes whether the controller reports printing at the moment it is asked, then
        // returns percent; nullopt gives no size.
        commands->SetSizeAsker([this, percent](QWidget *) {
            printingWhileAsked = controller.Printing();
            return percent;
        });
        return commands;
    }
};

TEST_F(Printing, PrintsTheSlideCentredAtTheChosenSizeOnThePage)
{
    TPrjDataSaved project;
    TFrameNodeData *frame = AddFrame(project, {400, 300}, TColor(0x2040C0)); // BGR: red C0, green 40, blue 20
    const QImage slide = SlideImage::Render(*frame)->ToImage();
    // A4 at 36 dpi: 297.6 x 420.9 pixels.
    const struct {
        int percent;
        QRect expected;
    } cases[] = {{50, {74, 155, 149, 112}}, {100, {0, 98, 298, 223}}, {20, {119, 188, 60, 45}}};
    for (const auto &c : cases) {
        // The old PDF is removed before each case so the raster comes from this print alone.
        QFile::remove(pdf);
        auto commands = Commands(slide, c.percent);
        commands->Print();
        EXPECT_TRUE(printingWhileAsked);
        EXPECT_FALSE(controller.Printing());
        const QImage page = Rasterise(pdf, 36);
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(page.width(), 298, 1);
        EXPECT_NEAR(page.height(), 421, 1);
        const QRect inked = Inked(page);
        // A slack of 2 pixels allows for rounding at 36 dpi.
        EXPECT_TRUE(RectsNear(inked, c.expected, 2)) << c.percent << "%: inked " << inked.x() << "," << inked.y() << " "
                                                << inked.width() << "x" << inked.height();
        // The middle of the inked area must show the slide's colour within 3 per channel.
        const QRgb middle = page.pixel(inked.center());
        EXPECT_NEAR(qRed(middle), 0xC0, 3);
        EXPECT_NEAR(qGreen(middle), 0x40, 3);
        EXPECT_NEAR(qBlue(middle), 0x20, 3);
    }
}

TEST_F(Printing, TheFlagIsClearedOnCancelAndOnAFailure)
{
    const QImage slide(64, 48, QImage::Format_RGB32);
    // Cancelled: no document.
    Commands(slide, std::nullopt)->Print();
    EXPECT_TRUE(printingWhileAsked);
    EXPECT_FALSE(controller.Printing());
    EXPECT_FALSE(QFile::exists(pdf));

    // The current slide is a sound: no dialog, no document.
    printingWhileAsked = false;
    // A null image makes Print stop before asking for a size.
    Commands(QImage(), 50)->Print();
    EXPECT_FALSE(printingWhileAsked);
    EXPECT_FALSE(controller.Printing());
    EXPECT_FALSE(QFile::exists(pdf));

    // A printer that cannot start: the failure reaches the caller, the flag is clear.
    pdf = dir + "/missing/folder/print.pdf";
    printingWhileAsked = false;
    // The failure comes after the size was asked, and the flag is still clear when the exception
    // leaves Print.
    EXPECT_THROW(Commands(slide, 50)->Print(), EPrinter);
    EXPECT_TRUE(printingWhileAsked);
    EXPECT_FALSE(controller.Printing());

    // Print Setup, confirmed or cancelled, and a failing dialog.
    auto commands = Commands(slide, 50);
    // For both outcomes of the setup dialog, the flag is set while the dialog is open and clear
    // afterwards.
    for (bool confirmed : {true, false}) {
        commands->SetSetupDialog([&](TPrinter &, QWidget *) {
            printingWhileAsked = controller.Printing();
            return confirmed;
        });
        printingWhileAsked = false;
        commands->PrintSetup();
        EXPECT_TRUE(printingWhileAsked);
        EXPECT_FALSE(controller.Printing());
    }
    // A throwing setup dialog still leaves the flag clear.
    commands->SetSetupDialog([](TPrinter &, QWidget *) -> bool { throw EPrinter("Printer selected is not valid"); });
    EXPECT_THROW(commands->PrintSetup(), EPrinter);
    EXPECT_FALSE(controller.Printing());
}

// The fields of a bitmap file's headers.
struct BmpHeader {
    // magic is the first two bytes; width, height and bits per pixel come from the info header.
    QByteArray magic;
    int width = 0, height = 0, bitsPerPixel = 0;
};

BmpHeader ReadBmpHeader(const QByteArray &bytes)
{
    BmpHeader h;
    // Shorter input leaves every field zero and the magic empty.
    if (bytes.size() < 30) return h;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    h.magic = bytes.left(2);
    // The offsets follow the BMP layout: a 14-byte file header, then the info header with width at
    // 18, height at 22 and bit count at 28, all little-endian.
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = qFromLittleEndian<qint32>(p + 22);
    h.bitsPerPixel = qFromLittleEndian<quint16>(p + 28);
    return h;
}

class Saving : public SlideFixture {};

TEST_F(Saving, WritesA24BitBitmapOfTheSlideWhateverTheExtension)
{
    TPrjDataSaved project;
    TFrameNodeData *frame = AddFrame(project, {320, 200}, TColor(0x336699));
    // The name ends in .jpg, yet the content must be a BMP; the prompt offers bmp as its default
    // extension.
    const QString file = dir + "/s.jpg";
    TestEnv::Prompts().AnswerFile(file);
    ASSERT_TRUE(SlideImage::SaveAs(*frame));
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Kind, PromptKind::SaveFile);
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].DefaultExt, "bmp");

    const BmpHeader h = ReadBmpHeader(TestEnv::ReadFile(file));
    EXPECT_EQ(h.magic, "BM");
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.width, 320);
    // abs, because a BMP's height is negative when its rows are stored top down.
    EXPECT_EQ(std::abs(h.height), 200);
    // An outside reader sees the same picture: the slide's colour (BGR 336699) everywhere.
    int rc = -1;
    // The "bmp:" prefix makes ImageMagick read the file as BMP despite the .jpg name. The first
    // and last pixels are sampled.
    const QString seen = RunProgram(
        "convert", {"bmp:" + file, "-format", "%m %w %h %[pixel:p{0,0}] %[pixel:p{319,199}]", "info:"}, &rc);
    EXPECT_EQ(rc, 0);
    // TColor 0x336699 holds red in its low byte: 0x99 = 153 red, 0x66 = 102 green, 0x33 = 51 blue.
    EXPECT_EQ(seen.trimmed().toStdString(), "BMP3 320 200 srgb(153,102,51) srgb(153,102,51)");

    // Cancelled: nothing written, the file keeps what it had.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().AnswerCancel();
    const QByteArray before = TestEnv::ReadFile(file);
    // A fresh 16x16 frame with a cancelled dialog makes SaveAs return false.
    EXPECT_FALSE(SlideImage::SaveAs(*AddFrame(project, {16, 16}, clBlack)));
    EXPECT_EQ(TestEnv::ReadFile(file), before);

    // A folder that does not exist: a write error, and no file appears.
    TestEnv::Prompts().Clear();
    // Write takes the path directly, with no dialog.
    EXPECT_THROW(SlideImage::Write(*frame, dir + "/missing/s.bmp"), EStreamError);
    EXPECT_FALSE(QFile::exists(dir + "/missing/s.bmp"));
}

// ---- the main window's items --------------------------------------------------------

class MainWindowPrinting : public SlideFixture {
protected:
    PlayerLog log;
    QString pdf = dir + "/window.pdf";

    // The show's window over a saved project of two slides, played to the
    // first slide.
    std::unique_ptr<TMainForm> Play(bool disablePrint, bool disableSave)
    {
        TPrjDataSaved project;
        AddFrame(project, {240, 180}, TColor(0x00FF00));
        AddFrame(project, {240, 180}, TColor(0xFF0000));
        project.Properties().ValueByName("DisablePrint")->SetBool(disablePrint);
        project.Properties().ValueByName("DisableSave")->SetBool(disableSave);
        // The project reaches the window only as this saved file; TearDown clears the name again.
        ReplayerGlobals::ProjectFileName() = dir + "/AUTOSHOW.QVP";
        project.SaveToFile(ReplayerGlobals::ProjectFileName());

        // As in Printing, the PDF path is present only while the window is constructed.
        qputenv("PICTAVIO_PRINT_PDF", pdf.toLocal8Bit());
        auto form = std::make_unique<TMainForm>(
            false,
            [this](IPlayerHost &host, TQVNodeData *node, int index) {
                auto player = std::make_unique<FakePlayer>(host, node, index, log, true);
                return player;
            },
            nullptr);
        qunsetenv("PICTAVIO_PRINT_PDF");
        TMessage load{TMainForm::LoadMessage};
        form->HandleMessage(load);
        // After the load message, five controller ticks carry the show to its first slide; the
        // tests assert phShow.
        for (int i = 0; i < 5; ++i) form->Controller().tick();
        return form;
    }
    // Items are found by object name in the popup menu; a missing name gives null.
    QAction *Item(TMainForm &form, const char *name) { return form.PopupMenu()->findChild<QAction *>(name); }

    void TearDown() override { ReplayerGlobals::ProjectFileName().clear(); }
};

TEST_F(MainWindowPrinting, TheProjectHidesPrintAndSaveItems)
{
    const struct {
        bool disablePrint, disableSave;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        auto form = Play(c.disablePrint, c.disableSave);
        ASSERT_EQ(form->Controller().Phase(), phShow);
        EXPECT_EQ(Item(*form, "PrintSetup1")->isVisible(), !c.disablePrint);
        EXPECT_EQ(Item(*form, "PrintMenuItem")->isVisible(), !c.disablePrint);
        EXPECT_EQ(Item(*form, "SaveSlideImageAsMenuItem")->isVisible(), !c.disableSave);
        EXPECT_TRUE(Item(*form, "ExitMenuItem")->isVisible());
    }
}

TEST_F(MainWindowPrinting, PrintAndSaveTakeTheSlideOnTheScreen)
{
    auto form = Play(false, false);
    // Moving to the second slide, blue since 0xFF0000 is read as BGR, shows that print and save
    // take the slide on the screen, not the first.
    form->Controller().ForwardCommand();
    for (int i = 0; i < 5; ++i) form->Controller().tick();
    ASSERT_EQ(form->Controller().Ring()->CurrentIndex, 1);

    // Zero margins make the printable area the whole page, and a fixed 100% replaces the dialog.
    form->PrintCommands().Printer().Device().setPageMargins(QMarginsF(0, 0, 0, 0));
    form->PrintCommands().SetSizeAsker([](QWidget *) { return 100; });
    Item(*form, "PrintMenuItem")->trigger();
    EXPECT_FALSE(form->Controller().Printing());
    // Rendered at 24 dpi, the full-size picture is centred vertically on the page.
    const QImage page = Rasterise(pdf, 24);
    ASSERT_FALSE(page.isNull());
    const QRect inked = Inked(page);
    EXPECT_NEAR(inked.width(), page.width(), 2) << "the full size fills the page's width";
    EXPECT_NEAR(inked.center().y(), page.height() / 2, 2);
    const QRgb middle = page.pixel(inked.center());
    EXPECT_TRUE(qRed(middle) < 4 && qGreen(middle) < 4 && qBlue(middle) > 250) << "the second slide's blue";

    const QString file = dir + "/second.bmp";
    // Saving through the menu writes the frame's 240x180 size into the header.
    TestEnv::Prompts().AnswerFile(file);
    Item(*form, "SaveSlideImageAsMenuItem")->trigger();
    const BmpHeader h = ReadBmpHeader(TestEnv::ReadFile(file));
    EXPECT_EQ(h.magic, "BM");
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(QSize(h.width, std::abs(h.height)), QSize(240, 180));
}

}
