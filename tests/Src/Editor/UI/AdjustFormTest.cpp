// The picture adjustment dialog: its operations against the image service's,
// one-level undo, and the files it writes (held against ImageMagick).
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/UI/AdjustF_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/ui/Panel.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/FileChanges.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLayout>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Op = std::function<std::unique_ptr<TInBitmap>(const TGfxMachine &, const TInBitmap &)>;

// Exact equality: the sizes must match, then the buffers are compared bytewise as Width*Height
// TColor32 values, with no row padding taken into account. For example, 60x40 compares 2400
// pixels.
bool SamePixels(const TBitmap32 &a, const TBitmap32 &b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), size_t(a.Width()) * size_t(a.Height()) * sizeof(TColor32)) == 0;
}

// SHA-256 of the file's bytes, taken before and after to show a file on disk was not rewritten.
QByteArray Hash(const QString &file) { return QCryptographicHash::hash(TestEnv::ReadFile(file), QCryptographicHash::Sha256); }

// A picture that is different under every operation: a gradient with a
// bright corner.
QString Photo(const QString &file, int w, int h, int quality = 90)
{
    // ImageMagick's convert draws a navy-to-orange gradient with a white rectangle from 0,0 to
    // w/4,h/5 (15,8 for 60x40). The quality is what the JPEG tests later read back with identify.
    RunProgram("convert", {"-size", QString("%1x%2").arg(w).arg(h), "gradient:navy-orange", "-fill", "white", "-draw",
                           QString("rectangle 0,0 %1,%2").arg(w / 4).arg(h / 5), "-quality", QString::number(quality), file});
    return file;
}

struct AdjustFixture : ::testing::Test {
    // Each test gets a fresh temporary folder, a cleared prompt record and no save-as hook, so
    // answers and hooks from an earlier test do not carry over.
    void SetUp() override
    {
        dir = TestEnv::MakeTempDir();
        TestEnv::Prompts().Clear();
        TAdjustForm::AskSaveAsHook = nullptr;
    }
    // AskSaveAsHook is static on TAdjustForm, so it is also cleared after each test; the Save as
    // Copy test sets lambdas that capture its locals.
    void TearDown() override { TAdjustForm::AskSaveAsHook = nullptr; }
    // Turns the picture a quarter clockwise and replaces the file, the
    // warning answered Yes.
    void TurnAndReplace(TAdjustForm &form)
    {
        form.Button4->click();
        // The answer is queued before the click because the warning is raised inside OK's click
        // handling.
        TestEnv::Prompts().Answer(mrYes);
        form.OKButton->click();
        // ASSERT_EQ here returns only from this helper; the failure is still recorded and the
        // calling test goes on.
        ASSERT_EQ(form.result(), int(mrOk));
    }
    std::unique_ptr<TAdjustForm> Open(const QString &file)
    {
        auto form = std::make_unique<TAdjustForm>();
        // The file is loaded before show; the no-picture test builds a form without LoadFile to
        // reach the other path.
        form->LoadFile(file);
        form->show();
        return form;
    }
    QString dir;
};

} // namespace

TEST_F(AdjustFixture, EachButtonRunsItsOperationOnThePictureShown)
{
    const QString file = Photo(dir + "/a.bmp", 60, 40);
    auto form = Open(file);
    EXPECT_FALSE(form->UndoButton->isEnabled()) << "nothing to undo on opening";
    // A copy is taken before any button is clicked, since each operation replaces the form's
    // picture; every case is compared with this same original.
    const std::unique_ptr<TInBitmap> original = TGfxMachine::ToInBitmapCopy(*form->Picture());
    struct Case {
        QPushButton *button;
        Op expected;
    };
    // Each button is paired with the image-service call it must match. Button4, which
    // TurnAndReplace uses as the clockwise quarter turn, matches Rotate(90), and Rotate matches
    // Rotate(-90).
    const std::vector<Case> cases = {
        {form->Rotate, [](auto &g, auto &b) { return g.Rotate(-90, b); }},
        {form->Button4, [](auto &g, auto &b) { return g.Rotate(90, b); }},
        {form->Flip, [](auto &g, auto &b) { return g.FlipHorizontal(b); }},
        {form->Button3, [](auto &g, auto &b) { return g.FlipVertical(b); }},
        {form->Gray, [](auto &g, auto &b) { return g.ConvertToGray(b); }},
        {form->Negative, [](auto &g, auto &b) { return g.Negative(b); }},
        {form->Sharpen, [](auto &g, auto &b) { return g.Sharpen(b); }},
        {form->Smooth, [](auto &g, auto &b) { return g.Smooth(b); }},
        {form->Button5, [](auto &g, auto &b) { return g.AdjustContrast(false, b); }},
        {form->Button6, [](auto &g, auto &b) { return g.AdjustContrast(true, b); }},
        // The gamma box at its default position applies 1.00.
        {form->Button7, [](auto &g, auto &b) { return g.AdjustGamma(b, 1.0); }},
        {form->Button2, [](auto &g, auto &b) { return g.AdjustBrightness(0, b); }},
    };
    const TGfxMachine &gfx = GetGfxMachine();
    // Undo runs after every case, so each button is tried on the original pixels rather than on
    // the previous case's result.
    for (const Case &c : cases) {
        c.button->click();
        ASSERT_NE(form->Picture(), nullptr);
        // The button's text labels the failure so a mismatch names its operation.
        EXPECT_TRUE(SamePixels(*form->Picture(), *c.expected(gfx, *original))) << c.button->text().toStdString();
        EXPECT_TRUE(form->UndoButton->isEnabled());
        form->UndoButton->click();
        EXPECT_TRUE(SamePixels(*form->Picture(), *original)) << c.button->text().toStdString();
    }
    // The sliders' positions are the arguments.
    form->BrightnessTrackBar->setValue(-40);
    form->Button2->click();
    EXPECT_TRUE(SamePixels(*form->Picture(), *gfx.AdjustBrightness(-40, *original)));
    form->UndoButton->click();
    // Gamma is in hundredths: 250 gives AdjustGamma(2.5), just as the default 100 gives 1.00.
    form->GammaTrackBar->setValue(250);
    form->Button7->click();
    EXPECT_TRUE(SamePixels(*form->Picture(), *gfx.AdjustGamma(*original, 2.5)));
    // This guards against a gamma step that changed nothing, which would let the previous check
    // pass whatever the slider said.
    EXPECT_FALSE(SamePixels(*form->Picture(), *original));
}

TEST_F(AdjustFixture, TheOptionBoxesTakeTurnsInTheControlPanel)
{
    auto form = Open(Photo(dir + "/a.bmp", 30, 20));
    // Brightness runs -100..100, and gamma runs 10..700 from 100, which is 0.10 to 7.00 in the
    // hundredths used above.
    EXPECT_EQ(form->BrightnessTrackBar->minimum(), -100);
    EXPECT_EQ(form->BrightnessTrackBar->maximum(), 100);
    EXPECT_EQ(form->GammaTrackBar->minimum(), 10);
    EXPECT_EQ(form->GammaTrackBar->maximum(), 700);
    EXPECT_EQ(form->GammaTrackBar->value(), 100);
    // The control panel starts empty; clicking an option moves that option's box into it.
    EXPECT_EQ(form->ControlPanel->layout()->count(), 0);
    form->Gamma->click();
    EXPECT_EQ(form->GammaBox->parentWidget(), static_cast<QWidget *>(form->ControlPanel));
    EXPECT_TRUE(form->GammaBox->isVisible());
    // Choosing another option swaps the boxes: the panel still holds one item, and the previous
    // box returns to PageControl hidden.
    form->Brightness->click();
    EXPECT_EQ(form->ControlPanel->layout()->count(), 1);
    EXPECT_EQ(form->BrightnessContrastBox->parentWidget(), static_cast<QWidget *>(form->ControlPanel));
    EXPECT_EQ(form->GammaBox->parentWidget(), static_cast<QWidget *>(form->PageControl));
    EXPECT_FALSE(form->GammaBox->isVisible());
    // Clicking Gamma again brings its box back without growing the layout, so boxes are exchanged,
    // not stacked.
    form->Gamma->click();
    EXPECT_EQ(form->ControlPanel->layout()->count(), 1);
    EXPECT_EQ(form->GammaBox->parentWidget(), static_cast<QWidget *>(form->ControlPanel));
}

TEST_F(AdjustFixture, UndoIsOneLevelDeep)
{
    auto form = Open(Photo(dir + "/a.bmp", 60, 40));
    const std::unique_ptr<TInBitmap> original = TGfxMachine::ToInBitmapCopy(*form->Picture());
    form->Rotate->click();
    const std::unique_ptr<TInBitmap> turned = TGfxMachine::ToInBitmapCopy(*form->Picture());
    // A 60x40 picture is 40 wide after Rotate, so one quarter turn was applied.
    EXPECT_EQ(turned->Width(), 40);
    // The second operation replaces the first as the undo step.
    form->Button4->click();
    EXPECT_TRUE(SamePixels(*form->Picture(), *original)) << "-90 then +90: the original pixels";
    // Undo after two operations shows the first result, then disables itself and drops the undo
    // picture, so a second undo is not possible.
    form->UndoButton->click();
    EXPECT_TRUE(SamePixels(*form->Picture(), *turned)) << "Undo shows the first result";
    EXPECT_FALSE(form->UndoButton->isEnabled());
    EXPECT_EQ(form->UndoPicture(), nullptr);
    // The display is shown, laid out and holds its picture shrunk to fit.
    QApplication::processEvents();
    ASSERT_NE(form->Display(), nullptr);
    EXPECT_TRUE(form->Display()->isVisible());
    EXPECT_TRUE(form->Display()->ShrinkToFit());
}

TEST_F(AdjustFixture, OkAsksFirstAndNoKeepsTheFile)
{
    // JPEG at quality 81, so the replaced file's quality can be checked against it.
    const QString file = Photo(dir + "/photo.jpg", 64, 48, 81);
    const QByteArray before = Hash(file);
    auto form = Open(file);
    int opened = 0;
    // Counts OnOpened: it stays 0 after a refused OK and is 1 after the file is replaced.
    form->OnOpened = [&] { ++opened; };
    form->Negative->click();
    // No to the overwrite warning: the unchanged hash, the open dialog and the zero count show
    // nothing was written.
    TestEnv::Prompts().Answer(mrNo);
    form->OKButton->click();
    // QStringList::value returns an empty string when no prompt was recorded, so this check fails
    // instead of reading past the list.
    EXPECT_TRUE(TestEnv::Prompts().Texts().value(0).startsWith("WARNING! This will override the original file."));
    EXPECT_EQ(Hash(file), before);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(opened, 0);

    // Yes replaces the file and closes with mrOk; identify prints width, height and quality, which
    // must stay 64 48 81.
    TestEnv::Prompts().Answer(mrYes);
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", file}).trimmed(), "64 48 81");
    // The negative of the white corner is dark now.
    const QString corner = RunProgram("convert", {file, "-crop", "1x1+2+2", "-format", "%[fx:mean]", "info:"}).trimmed();
    EXPECT_LT(corner.toDouble(), 0.1) << corner.toStdString();
}

TEST_F(AdjustFixture, SaveAsCopyTurnedKeepsTheQualityWithoutTheLogo)
{
    // 640x480 at quality 83; after Button4's quarter turn, each copy must read 480 640 83.
    const QString file = Photo(dir + "/photo.jpg", 640, 480, 83);
    TGfxMachine &gfx = GetGfxMachine();
    // A solid 50x50 logo and a stamp routine that draws its picture at 0,0, so any stamping during
    // Save as Copy would show in the top-left corner checked below.
    gfx.LogoBitmap = std::make_unique<TInBitmap>();
    gfx.LogoBitmap->SetSize(50, 50);
    gfx.LogoBitmap->ClearWithColor(TColor32(0xFF00FF00));
    TGfxMachine::SetStampRoutine([](TInBitmap &target, const TInBitmap *picture, const TInBitmap *, int, int, int, int, int,
                                    int, int) { picture->DrawTo(target, 0, 0); });
    auto form = Open(file);
    form->Button4->click();
    QString offered;
    // The hook receives the suggested name, records it, and returns the path to write.
    TAdjustForm::AskSaveAsHook = [&](const QString &suggested) {
        offered = suggested;
        return dir + "/turned.jpg";
    };
    TestEnv::Prompts().Answer(mrOk);  // the F5 hint: the original's folder
    // The first save lands in the original's folder and raises the F5 hint.
    form->Button1->click();
    const QString other = TestEnv::MakeTempDir();
    // The second save goes to another folder; the single recorded prompt below shows it asked
    // nothing.
    TAdjustForm::AskSaveAsHook = [&](const QString &) { return other + "/elsewhere.jpg"; };
    form->Button1->click();
    // The third save gets an empty path, and it too adds no message.
    TAdjustForm::AskSaveAsHook = [&](const QString &) { return QString(); };
    form->Button1->click();
    // The stamp routine and logo belong to the shared service, so they are reset before the checks
    // and later tests see neither.
    TGfxMachine::SetStampRoutine(nullptr);
    gfx.LogoBitmap.reset();

    // The suggestion is the original's path without its extension.
    EXPECT_EQ(offered, dir + "/photo");
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"After you close the window, press F5 to update the display."});
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", dir + "/turned.jpg"}).trimmed(), "480 640 83");
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", other + "/elsewhere.jpg"}).trimmed(), "480 640 83");
    // Turned clockwise, the white corner lies top right; no green logo top left.
    const auto at = [&](int x, int y) {
        return RunProgram("convert", {dir + "/turned.jpg", "-crop", QString("1x1+%1+%2").arg(x).arg(y), "-format",
                                      "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"})
            .trimmed();
    };
    // Near the top-right of the 480-wide turned file, red is above 240: the white corner has
    // turned clockwise there.
    EXPECT_EQ(at(475, 5).section(u',', 0, 0).toInt() > 240, true) << at(475, 5).toStdString();
    // Top-left green is below 200, so no logo fill was stamped there.
    EXPECT_LT(at(5, 5).section(u',', 1, 1).toInt(), 200) << at(5, 5).toStdString();
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
}

TEST_F(AdjustFixture, OkOnATurnedCameraPhotoKeepsWhatItHeldAndStandsUpright)
{
    // A camera's sideways photo (Orientation 6, "right, top"), shown as
    // stored: the user turns it upright.
    const QString file = CameraJpeg::Make(dir + "/cam.jpg", 640, 480, 6, 86);
    const QString original = dir + "/original.jpg";
    QFile::copy(file, original);
    TurnAndReplace(*Open(file));
    // A regex of the tags allowed to change (thumbnail, pixel dimensions, orientation); every
    // other tag must be carried over unchanged.
    const QString but = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension|Exif\\.Image\\.Orientation";
    EXPECT_EQ(CameraJpeg::TagsBut(file, but), CameraJpeg::TagsBut(original, but));
    // Once the pixels stand upright, orientation reads top, left, the X dimension is 480, and the
    // embedded thumbnail is gone.
    EXPECT_TRUE(CameraJpeg::Tags(file).contains("Exif.Image.Orientation Short 1 top, left"));
    EXPECT_TRUE(CameraJpeg::Tags(file).contains("Exif.Photo.PixelXDimension Long 1 480"));
    EXPECT_TRUE(CameraJpeg::Tags(file).filter("Exif.Thumbnail").isEmpty());
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", file}).trimmed(), "480 640 86");

    // Colours only, or a turn and its way back: it stands as the file did.
    const struct {
        std::vector<QPushButton *TAdjustForm::*> buttons;
        const char *orientation;
    } cases[] = {{{&TAdjustForm::Negative}, "right, top"},
                 {{&TAdjustForm::Rotate, &TAdjustForm::Button4}, "right, top"},
                 {{&TAdjustForm::Flip}, "top, left"}};
    for (const auto &c : cases) {
        const QString copy = dir + "/again.jpg";
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(copy);
        QFile::copy(original, copy);
        auto again = Open(copy);
        // Pointers to members let each case list its buttons; they are clicked on the fresh form
        // in order.
        for (QPushButton *TAdjustForm::*button : c.buttons) (again.get()->*button)->click();
        TestEnv::Prompts().Answer(mrYes);
        again->OKButton->click();
        EXPECT_TRUE(CameraJpeg::Tags(copy).contains(QString("Exif.Image.Orientation Short 1 ") + c.orientation))
            << c.orientation;
    }
}

TEST_F(AdjustFixture, OkOnAFileChangedSinceItWasReadWritesNothingAndSaysWhy)
{
    const QString other = CameraJpeg::Make(dir + "/other.jpg", 320, 240);
    // For each kind of change made to the file after it was read, ExpectRefused is given the
    // change, the file, a second camera picture and the OK click; SCOPED_TRACE labels failures
    // with the change.
    for (const FileChanges::TChange &c : FileChanges::All()) {
        SCOPED_TRACE(c.What);
        const QString file = CameraJpeg::Make(dir + "/cam.jpg", 320, 240, 6);
        auto form = Open(file);
        form->Button4->click();
        FileChanges::ExpectRefused(c, file, other, [&] { form->OKButton->click(); });
        EXPECT_TRUE(form->isVisible());
        // The file is removed so the next case makes a fresh one at the same path.
        QFile::remove(file);
    }
}

TEST_F(AdjustFixture, OkOnATurnedPhotoWithItsExifAfterItsProfileAgreesWithItsPixels)
{
    // The photo's EXIF block after a profile of four segments, a second copy
    // of it, its orientation and size in its XMP too; turned upright and
    // replaced, every copy tells the picture as it now stands.
    const QString file = CameraJpeg::WithLateExif(CameraJpeg::Make(dir + "/cam.jpg", 640, 480, 6, 86));
    const QString original = dir + "/original.jpg";
    QFile::copy(file, original);
    TurnAndReplace(*Open(file));
    const QStringList tags = CameraJpeg::Tags(file);
    // EXIF and XMP must both report the upright orientation and the 480x640 size.
    for (const char *tag : {"Exif.Image.Orientation Short 1 top, left", "Exif.Photo.PixelXDimension Long 1 480",
                            "Exif.Photo.PixelYDimension Long 1 640", "Xmp.tiff.Orientation XmpText 1 top, left",
                            "Xmp.exif.PixelXDimension XmpText 3 480", "Xmp.exif.PixelYDimension XmpText 3 640"})
        EXPECT_TRUE(tags.contains(tag)) << tag << "\n" << tags.join('\n').toStdString();
    EXPECT_TRUE(tags.filter("Exif.Thumbnail").isEmpty());
    // The XMP orientation and dimension tags join the allowed changes; all other tags must match
    // the original.
    const QString but = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension|Exif\\.Image\\.Orientation|"
                        "Xmp\\.tiff\\.Orientation|Xmp\\.exif\\.Pixel[XY]Dimension";
    EXPECT_EQ(CameraJpeg::TagsBut(file, but), CameraJpeg::TagsBut(original, but));
    // exiv2 -pS lists the segments: four ICC_PROFILE and two Exif entries show the file's layout
    // was kept.
    const QString structure = RunProgram("exiv2", {"-pS", file});
    EXPECT_EQ(structure.count("ICC_PROFILE"), 4) << structure.toStdString();
    EXPECT_EQ(structure.count("| Exif"), 2) << structure.toStdString();
    // ImageMagick must agree: 480x640 geometry, top-left orientation and quality 86.
    const QString verbose = RunProgram("identify", {"-verbose", file});
    for (const char *line : {"Geometry: 480x640+0+0", "Orientation: TopLeft", "exif:PixelXDimension: 480", "Quality: 86"})
        EXPECT_TRUE(verbose.contains(line)) << line;
}

TEST_F(AdjustFixture, OkOnATransparentPictureNamesTheLossAndReplacesNothing)
{
    const QString file = dir + "/half.png";
    // A 40x30 PNG filled with half-transparent red.
    RunProgram("convert", {"-size", "40x30", "xc:rgba(255,0,0,0.5)", file});
    const QByteArray before = Hash(file);
    auto form = Open(file);
    form->Negative->click();
    // No to the offer of Save as Copy: the file stays byte-identical and the dialog stays open.
    TestEnv::Prompts().Answer(mrNo);
    form->OKButton->click();
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"\"half.png\" holds its transparency, which the edited picture cannot keep: replacing the "
                          "original would lose it.\n\nSave as Copy instead?"});
    EXPECT_EQ(Hash(file), before);
    EXPECT_TRUE(form->isVisible());
    // Nothing changed: OK closes and writes nothing.
    form->UndoButton->click();
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_EQ(Hash(file), before);
}

TEST_F(AdjustFixture, ThePreviewFillsItsPanelAfterAResize)
{
    auto form = Open(Photo(dir + "/a.bmp", 1600, 1200));
    const auto fills = [&] {
        // Rendering is waited for, up to kHangMs, rather than assumed after one pass of events.
        if (!QTest::qWaitFor([&] { return form->Display() && form->Display()->Rendered(); }, TestEnv::kHangMs)) return false;
        const TBitmap32 *shown = form->Display()->Rendered();
        const QSize room = form->Display()->viewport()->size();
        // Shrunk to fit: as wide or as high as the room, within a pixel.
        return std::abs(shown->Width() - room.width()) <= 1 || std::abs(shown->Height() - room.height()) <= 1;
    };
    QApplication::processEvents();
    EXPECT_TRUE(fills());
    // Width before resizing: the larger window must render wider than this, and the smaller one
    // narrower.
    const int before = form->Display()->Rendered()->Width();
    form->resize(1100, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Display()->Rendered() && form->Display()->Rendered()->Width() > before; }, TestEnv::kHangMs));
    EXPECT_TRUE(fills());
    form->resize(600, 450);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Display()->Rendered() && form->Display()->Rendered()->Width() < before; }, TestEnv::kHangMs));
    EXPECT_TRUE(fills());
}

TEST_F(AdjustFixture, AFileThatFailedToLoadCannotReplaceTheOriginal)
{
    // A .jpg that holds text and cannot be decoded.
    const QString file = TestEnv::WriteFile(dir + "/broken.jpg", "not a picture");
    auto form = Open(file);
    // OK is disabled, and a click on it must leave the bytes as they were.
    EXPECT_FALSE(form->OKButton->isEnabled());
    form->OKButton->click();
    EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("not a picture"));
}

TEST_F(AdjustFixture, WithoutAFocusedPictureItSaysSoAndCloses)
{
    // Without LoadFile, showing the form raises one message, answered Ok, and the form closes
    // itself with mrCancel.
    TAdjustForm form;
    TestEnv::Prompts().Answer(mrOk);
    form.show();
    // QTRY polls until the form hides, because it closes after show has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), TestEnv::kHangMs);
    EXPECT_EQ(form.result(), int(mrCancel));
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
}

TEST(AdjustForm, IsRegisteredWithTheFormFactory)
{
    TFormFactory factory;
    RegisterEditorForms(factory);
    // RegisterEditorForms must make the name resolve; dynamic_cast checks that the created form is
    // a TAdjustForm.
    EXPECT_NE(dynamic_cast<TAdjustForm *>(factory.CreateFormByName("TAdjustForm").get()), nullptr);
}
