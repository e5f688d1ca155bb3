/*
 * Tests the crop dialog, TCropForm: how its zoom gauge maps to a scale, how the rubber band drives
 * the crop area layer, the corner magnifiers and the lens, single-step undo, the nudge actions and
 * their keys, and above all what OK and Save as Copy write. Test pictures are drawn with
 * ImageMagick's convert and results are checked with identify, compare, exiv2, djpeg and
 * tiff2rgba. CropFixture gives each test its own folder and resets the prompt queue and the static
 * AskSaveAsHook on both sides, because the hook outlives any one form.
 */
#include "EditorForms.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"
#include "kits/metadata/JpegSegments.h"
#include "kits/pictures/PngChunks.h"
#include "tests/support/AnimatedPng.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/FileChanges.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// The question asked when OK or Save as Copy finds a selection that has not been cut yet. Several
// tests compare against it word for word.
const QString kCoverQuestion =
    "It seems the selected area does not exactly overlap the picture. Crop now and proceed current operation?";

// A picture by ImageMagick: four coloured quadrants, so cuts show where they
// came from.
QString Quadrants(const QString &file, int w, int h, int quality = 90)
{
    // Navy fills the whole picture, then yellow covers the top-right quarter and red the
    // bottom-left, leaving navy at top-left and bottom-right. For a 200 by 100 picture, yellow
    // spans x 100 to 199 and y 0 to 49.
    RunProgram("convert", {"-size", QString("%1x%2").arg(w).arg(h), "xc:navy", "-fill", "yellow", "-draw",
                           QString("rectangle %1,0 %2,%3").arg(w / 2).arg(w - 1).arg(h / 2 - 1), "-fill", "red", "-draw",
                           QString("rectangle 0,%1 %2,%3").arg(h / 2).arg(w / 2 - 1).arg(h - 1), "-quality",
                           QString::number(quality), file});
    return file;
}

QByteArray CropFileHash(const QString &file)
{
    // A SHA-256 of the file's bytes, compared before and after an action to show nothing was
    // written.
    return QCryptographicHash::hash(TestEnv::ReadFile(file), QCryptographicHash::Sha256);
}

struct CropFixture : ::testing::Test {
    void SetUp() override
    {
        // Each test writes into a temporary folder of its own.
        dir = TestEnv::MakeTempDir();
        TestEnv::Prompts().Clear();
        // The hook is static on TCropForm, so it is reset before and after every test. Otherwise a
        // hook left by one test would answer the next test's Save as Copy.
        TCropForm::AskSaveAsHook = nullptr;
    }
    void TearDown() override { TCropForm::AskSaveAsHook = nullptr; }
    // Cuts area out of the picture and replaces the file, the warning
    // answered Yes; nothing else may be asked.
    void CutAndReplace(TCropForm &form, const TFloatRect &area)
    {
        // The band moves the crop area with it, so the cut takes exactly this area.
        form.RubberBand()->SetArea(area);
        form.CropButton->click();
        // Prompts are cleared after the cut so the count below covers only what OK asks.
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrYes);
        form.OKButton->click();
        // On failure, the recorded prompt texts are printed to show what was asked instead.
        ASSERT_EQ(form.result(), int(mrOk)) << TestEnv::Prompts().Texts().join('\n').toStdString();
        EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1) << "only the warning";
    }
    // A form on the screen with the file loaded, as the Crop command leaves it.
    std::unique_ptr<TCropForm> Open(const QString &file)
    {
        // The caller owns the form, and it is destroyed when the pointer goes out of scope.
        auto form = std::make_unique<TCropForm>();
        form->LoadFile(file);
        form->show();
        return form;
    }
    QString dir;
};

}

TEST_F(CropFixture, ZoomIsTenToThePositionOverAHundredAndOneToOneIsExact)
{
    auto form = Open(Quadrants(dir + "/a.jpg", 300, 200));
    // Scale is 10 to the power position/100: -100 gives 0.1, -50 gives about 0.316, 100 gives 10,
    // and 37 gives about 2.344.
    const std::pair<int, double> cases[] = {{-100, 0.1}, {-50, std::pow(10.0, -0.5)}, {100, 10}, {37, std::pow(10.0, 0.37)}};
    for (const auto &[position, scale] : cases) {
        form->GaugeBar4->SetPosition(position);
        EXPECT_FLOAT_EQ(form->ImgView->Scale(), float(scale)) << position;
    }
    // One-to-one puts the gauge back at 0, and 10 to the power 0 is exactly 1.
    form->OneToOneButton->click();
    EXPECT_EQ(form->GaugeBar4->Position(), 0);
    EXPECT_EQ(form->ImgView->Scale(), 1.0f);
}

TEST_F(CropFixture, AWidePictureZoomsOutUntilItFitsATallNarrowOneDoesNot)
{
    auto wide = Open(Quadrants(dir + "/wide.bmp", 3000, 60));
    // The view's width is the room the picture must fit into, less the 20-pixel margin checked
    // below.
    const int client = wide->ImgView->width();
    ASSERT_GT(client, 100);
    int ticks = 0;
    // TimerTimer is called directly instead of waiting on the timer, with 300 ticks as a bound in
    // case it never stops.
    while (wide->Timer->isActive() && ticks < 300) {
        wide->TimerTimer();
        ++ticks;
    }
    EXPECT_FALSE(wide->Timer->isActive());
    const int position = wide->GaugeBar4->Position();
    // The chosen scale makes the 3000-pixel width at most client - 20, while position + 1 would be
    // too wide. So the gauge stops at the first position that fits.
    EXPECT_LE(3000 * wide->ImgView->Scale(), client - 20);
    EXPECT_GT(3000 * std::pow(10.0, (position + 1) / 100.0), client - 20) << "one step less would not fit";
    // Each tick moves the gauge down one step, and a final tick stops the timer. Ending at
    // position -50, for example, takes 51 ticks.
    EXPECT_EQ(ticks, 1 - position) << "one step a tick, then the tick that stops";

    auto tall = Open(Quadrants(dir + "/tall.bmp", 60, 3000));
    // A picture 3000 tall but only 60 wide stops on the first tick, with the gauge still at 0.
    tall->TimerTimer();
    EXPECT_FALSE(tall->Timer->isActive());
    EXPECT_EQ(tall->GaugeBar4->Position(), 0);
}

TEST_F(CropFixture, OpensWithTheCropAreaOverThePictureOnACheckerboard)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 100, 60));
    // At open, the crop area is selected, the lens is hidden, the picture spans 100 by 60, and the
    // band is bound to the crop area.
    EXPECT_EQ(form->Selection(), form->CropArea());
    EXPECT_FALSE(form->Lens()->Visible());
    EXPECT_EQ(form->PictureRect(), (TFloatRect{0, 0, 100, 60}));
    EXPECT_EQ(form->RubberBand()->Target(), form->CropArea());
    // The corners' magnifiers sit on the crop area's corners.
    const TFloatRect br = form->CornerMagnifier(3)->Area();
    // The centre of magnifier 3's area lies on the crop area's bottom-right corner, (100, 60).
    EXPECT_EQ((br.Left + br.Right) / 2, 100);
    EXPECT_EQ((br.Top + br.Bottom) / 2, 60);
    const QImage shot = form->ImgView->grab().toImage();
    // Pixels (1,1) and (9,1), beside the picture, fall on squares of the two board colours: grey
    // B0B0B0 and white.
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(0xB0, 0xB0, 0xB0));
    EXPECT_EQ(QColor(shot.pixel(9, 1)), QColor(Qt::white));
    // The picture (navy top-left) shows lighter under the crop area.
    const TPictureTransform &t = form->ImgView->Transform();
    // ShiftX and ShiftY place the picture in the view, so 20 pixels in from them lies in the navy
    // top-left quadrant.
    const QColor lighter(shot.pixel(t.ShiftX + 20, t.ShiftY + 20));
    // Navy is (0, 0, 128), and the tolerances match white laid over it at 75 of 255. Red becomes 0
    // + 255*75/255 = 75, and blue becomes 128 + 127*75/255, about 165, each within 4.
    EXPECT_NEAR(lighter.blue(), 128 + 127 * 75 / 255, 4);
    EXPECT_NEAR(lighter.red(), 75, 4);
    // The top-left corner beside the view, enlarged about the corner: the
    // lighter picture to the lower right, the checkerboard to the upper left.
    const QImage corner = form->CornerImages[0]->pixmap().toImage();
    // The magnifier image is 77 by 77. Point (60,60) reaches into the picture under the crop area,
    // and (12,12) lands on the board outside it.
    ASSERT_EQ(corner.size(), QSize(77, 77));
    EXPECT_EQ(QColor(corner.pixel(60, 60)), lighter);
    const QColor board(corner.pixel(12, 12));
    EXPECT_TRUE(board == QColor(0xB0, 0xB0, 0xB0) || board == QColor(Qt::white)) << board.name().toStdString();
}

TEST_F(CropFixture, ASelectionPartlyOutsideIsClippedOnCrop)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 200, 100));
    // The area, 150 to 260 across and 50 to 160 down, runs past the right and bottom edges of the
    // 200 by 100 picture.
    form->RubberBand()->SetArea({150, 50, 260, 160});
    EXPECT_EQ(form->CropArea()->Area(), (TFloatRect{150, 50, 260, 160})) << "the band moves its target";
    form->CropButton->click();
    const TBitmap32 &cut = form->ResultPicture();
    // Clipped to x 150 to 200 and y 50 to 100, the cut is 50 by 50 and lies wholly in the navy
    // bottom-right quadrant.
    ASSERT_EQ(cut.Width(), 50);
    ASSERT_EQ(cut.Height(), 50);
    EXPECT_EQ(cut.GetPixel(0, 0) & 0xFFFFFF, 0x000080u) << "navy: the bottom right quadrant";
    // After the cut, the picture rectangle, the band and the view's bitmap all take the new 50 by
    // 50 size.
    EXPECT_EQ(form->PictureRect(), (TFloatRect{0, 0, 50, 50}));
    EXPECT_EQ(form->RubberBand()->Area(), form->PictureRect());
    EXPECT_EQ(form->ImgView->Bitmap().Width(), 50);
}

TEST_F(CropFixture, CtrlDragResizesSymmetricallyWithHalfSizesOfAtLeastTwo)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 200, 100));
    TRubberbandLayer &band = *form->RubberBand();
    const TFloatRect old{10, 10, 50, 30}; // centre (30, 20)
    struct Case {
        TDragKind kind;
        Qt::KeyboardModifiers shift;
        TFloatRect proposed, expected;
    } cases[] = {
        {dkRight, Qt::ControlModifier, {10, 10, 60, 30}, {0, 10, 60, 30}},
        {dkTopLeft, Qt::ControlModifier, {25, 16, 50, 30}, {25, 16, 35, 24}},
        {dkLeft, Qt::ControlModifier, {29.5f, 10, 50, 30}, {28, 10, 32, 30}},
        {dkBottom, Qt::ControlModifier, {10, 10, 50, 20.5f}, {10, 18, 50, 22}},
        {dkMove, Qt::ControlModifier, {15, 15, 55, 35}, {15, 15, 55, 35}},
        {dkRight, Qt::NoModifier, {10, 10, 60, 30}, {10, 10, 60, 30}},
    };
    // Under Ctrl the centre (30,20) stays fixed. Dragging the right edge to 60 moves the left edge
    // to 2*30-60 = 0. Dragging the top-left to (25,16) gives half sizes of 5 and 4, so the far
    // corner is (35,24). A left edge at 29.5 would give a half width of 0.5, which is raised to 2,
    // giving 28 to 32. A bottom at 20.5 likewise gives 18 to 22. A move, or a drag without Ctrl,
    // keeps the proposed rectangle.
    for (const Case &c : cases) {
        TFloatRect proposed = c.proposed;
        // OnSizing rewrites proposed in place, given the rectangle before the drag, the handle
        // being dragged and the modifiers.
        band.OnSizing(band, old, proposed, c.kind, c.shift);
        EXPECT_EQ(proposed, c.expected) << int(c.kind);
    }
}

TEST_F(CropFixture, TheSizeDialogSetsTheCropAreasSize)
{
    const EditorForms forms;
    auto form = Open(Quadrants(dir + "/a.bmp", 200, 100));
    ASSERT_TRUE(form->SetRubberbandSizeAction->isEnabled());
    form->RubberBand()->SetArea({10, 20, 60.7f, 50});
    QSize offered;
    QString caption;
    // The size dialog runs modally inside trigger(), so a zero-delay timer queued beforehand
    // answers it from the dialog's event loop. The timer records the caption and the offered size,
    // sets 40 by 30 and closes with OK.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *size = dynamic_cast<IRubberbandSizeDialog *>(modal);
        if (!size) return;
        caption = modal->windowTitle();
        offered = size->DataSetSize();
        size->SetDataSetSize(QSize(40, 30));
        static_cast<QDialog *>(modal)->done(mrOk);
    });
    form->SetRubberbandSizeAction->trigger();
    EXPECT_EQ(caption, "Set Rubberband Size");
    // The area from 10 to 60.7 is 50.7 wide and is offered as 50; its height is 50 - 20 = 30.
    EXPECT_EQ(offered, QSize(50, 30)) << "the width truncated";
    // The new size keeps the top-left corner: 10 + 40 = 50 and 20 + 30 = 50.
    EXPECT_EQ(form->CropArea()->Area(), (TFloatRect{10, 20, 50, 50}));
    EXPECT_EQ(form->RubberBand()->Area(), form->CropArea()->Area());
    // The bottom-right magnifier follows the corner to (50,50).
    const TFloatRect br = form->CornerMagnifier(3)->Area();
    EXPECT_EQ((br.Left + br.Right) / 2, 50);
    EXPECT_EQ((br.Top + br.Bottom) / 2, 50);
}

TEST_F(CropFixture, TwoCutsThenUndoRestoreTheFirstCutAndDisableUndo)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 200, 100));
    EXPECT_FALSE(form->UndoButton->isEnabled());
    // The first cut leaves a 140 by 80 picture (x 10 to 150, y 10 to 90).
    form->RubberBand()->SetArea({10, 10, 150, 90});
    form->CropButton->click();
    EXPECT_TRUE(form->UndoButton->isEnabled());
    form->RubberBand()->SetArea({5, 5, 25, 15});
    form->CropButton->click();
    EXPECT_EQ(form->ResultPicture().Width(), 20);
    // Undo reaches back one cut only. Afterwards the first cut's picture returns, Undo is disabled
    // and no undo picture is kept.
    form->UndoButton->click();
    EXPECT_EQ(form->ResultPicture().Width(), 140);
    EXPECT_EQ(form->ResultPicture().Height(), 80);
    EXPECT_EQ(form->ImgView->Bitmap().Width(), 140);
    EXPECT_FALSE(form->UndoButton->isEnabled());
    EXPECT_EQ(form->UndoPicture(), nullptr);

    // The result display shows the current picture shrunk into its panel.
    QApplication::processEvents();
    EXPECT_TRUE(form->ResultDisplay->isVisible());
    EXPECT_TRUE(form->ResultDisplay->Activated());
    EXPECT_TRUE(form->ResultDisplay->ShrinkToFit());
    // Rendering is forced here so that Rendered() holds an image to measure.
    form->ResultDisplay->UpdateView(true);
    const TBitmap32 *shown = form->ResultDisplay->Rendered();
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->Width(), form->ResultDisplay->viewport()->width());
    EXPECT_LE(shown->Height(), form->ResultDisplay->viewport()->height());
    // Shrunk into the viewport, the image keeps the 140:80 aspect ratio, 1.75, within 0.1.
    EXPECT_NEAR(double(shown->Width()) / shown->Height(), 140.0 / 80.0, 0.1);
}

TEST_F(CropFixture, DeselectingMakesTheNudgesDoNothing)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 100, 60));
    form->MoveLeftAction->trigger();
    form->IncWidthAction->trigger();
    form->MoveDownAction->trigger();
    // Starting from {0,0,100,60}: Move Left gives {-1,0,99,60}, Larger Width gives {-1,0,100,60},
    // and Move Down gives {-1,1,100,61}. Nudges may push the area past the picture.
    EXPECT_EQ(form->CropArea()->Area(), (TFloatRect{-1, 1, 100, 61}));
    EXPECT_EQ(form->RubberBand()->Area(), form->CropArea()->Area());
    // A click on the checkerboard beside the picture selects nothing.
    QTest::mouseClick(form->ImgView, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(form->Selection(), nullptr);
    EXPECT_FALSE(form->RubberBand()->Visible());
    // With nothing selected, these nudges leave the area exactly as it was.
    form->MoveRightAction->trigger();
    form->DecHeightAction->trigger();
    EXPECT_EQ(form->CropArea()->Area(), (TFloatRect{-1, 1, 100, 61}));
}

TEST_F(CropFixture, AHiddenLensTakesNoPresses)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 100, 60));
    // The selection made small in a corner: the middle holds only the lens.
    form->RubberBand()->SetArea({0, 0, 10, 10});
    const TFloatRect lens = form->Lens()->AdjustedArea();
    const QPoint middle(int((lens.Left + lens.Right) / 2), int((lens.Top + lens.Bottom) / 2));
    // LayerAt with LOB_MOUSE_EVENTS asks which layer would take a press at that point. A hidden
    // lens must not take it.
    EXPECT_EQ(form->ImgView->Layers().LayerAt(middle.x(), middle.y(), LOB_MOUSE_EVENTS), nullptr);
    form->ShowMagnifierCheckBox->click();
    EXPECT_EQ(form->ImgView->Layers().LayerAt(middle.x(), middle.y(), LOB_MOUSE_EVENTS), form->RubberBand())
        << "shown and selected: the band over it";
    form->SelectRubberButton->click();
    EXPECT_EQ(form->ImgView->Layers().LayerAt(middle.x(), middle.y(), LOB_MOUSE_EVENTS), form->Lens());
}

TEST_F(CropFixture, TheShortcutsReachTheActionsThroughTheView)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 100, 60));
    // The form is made the active window and the view gets focus, so the key presses reach the
    // view and, through it, the actions' shortcuts.
    QApplication::setActiveWindow(form.get());
    form->ImgView->setFocus();
    QTest::keyClick(form->ImgView, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(form->ImgView, Qt::Key_Left, Qt::ShiftModifier);
    // Starting from {0,0,100,60}: Ctrl+Right moves the area one to the right, giving {1,0,101,60},
    // and Shift+Left narrows it by one, giving {1,0,100,60}.
    EXPECT_EQ(form->CropArea()->Area(), (TFloatRect{1, 0, 100, 60}));
    QStringList captions;
    // The entries of the first top-level menu, with separators written as "-", are compared as one
    // joined string.
    for (QAction *a : form->MainMenu1->actions().first()->menu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions.join('|'), "Move Left|Move Right|Move Up|Move Down|-|Smaller Width|Larger Width|Smaller Height|"
                                  "Larger Height|-|Set Rubberband Size...");
}

TEST_F(CropFixture, OkWithTheLensSelectedAsksTheCropQuestionFirst)
{
    const QString file = Quadrants(dir + "/a.jpg", 200, 100);
    const QByteArray before = CropFileHash(file);
    auto form = Open(file);
    // Showing the magnifier also selects the lens and enables its select button.
    form->ShowMagnifierCheckBox->click();
    EXPECT_EQ(form->Selection(), form->Lens());
    EXPECT_TRUE(form->SelectMagnifierButton->isEnabled());
    TestEnv::Prompts().Answer(mrNo);
    form->OKButton->click();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({kCoverQuestion}));
    // Answering No stops OK, so nothing is cut and the picture is still 200 wide.
    EXPECT_EQ(form->ResultPicture().Width(), 200) << "No: nothing cut";
    // Yes cuts to the lens and goes on to the replace warning; No there
    // leaves the file as it was.
    TestEnv::Prompts().Answer(mrYes);
    TestEnv::Prompts().Answer(mrNo);
    form->OKButton->click();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 3);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[2].startsWith("WARNING! This will override the original file."));
    // The cut took the lens's area, which is 64 wide.
    EXPECT_EQ(form->ResultPicture().Width(), 64);
    EXPECT_EQ(CropFileHash(file), before);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CropFixture, SaveAsCopyMatchesImageMagicksCropKeepsTheQualityAndHasNoLogo)
{
    const QString file = Quadrants(dir + "/photo.jpg", 1600, 1200, 83);
    // ImageMagick's own crop of the same 400 by 300 region at offset (100,100) is the reference.
    RunProgram("convert", {file, "-crop", "400x300+100+100", "+repage", dir + "/expected.png"});
    // A logo left in the image service by a publishing run.
    TGfxMachine &gfx = GetGfxMachine();
    // Shared image-service state is set up as a publishing run leaves it: a solid green 50 by 50
    // logo and a stamp routine that draws its picture onto the target. The RMSE check below shows
    // none of this reaches the copy.
    gfx.LogoBitmap = std::make_unique<TInBitmap>();
    gfx.LogoBitmap->SetSize(50, 50);
    gfx.LogoBitmap->ClearWithColor(TColor32(0xFF00FF00));
    TGfxMachine::SetStampRoutine([](TInBitmap &target, const TInBitmap *picture, const TInBitmap *, int, int, int, int, int,
                                    int, int) { picture->DrawTo(target, 0, 0); });

    auto form = Open(file);
    // The JPEG quality of 83 given to convert is read back from the file.
    EXPECT_EQ(form->LoadedJpegQuality(), 83);
    form->RubberBand()->SetArea({100, 100, 500, 400});
    QString offered;
    // The hook answers in place of the file dialog: it records the suggested name and returns the
    // copy's path.
    TCropForm::AskSaveAsHook = [&](const QString &suggested) {
        offered = suggested;
        return dir + "/copy.jpg";
    };
    TestEnv::Prompts().Answer(mrYes); // crop now
    TestEnv::Prompts().Answer(mrOk);  // the F5 hint
    form->SaveAsButton->click();
    // The stamp routine and logo are reset as soon as the save returns, so no later test sees
    // them.
    TGfxMachine::SetStampRoutine(nullptr);
    gfx.LogoBitmap.reset();

    // The suggested name is the original's path without its extension.
    EXPECT_EQ(offered, dir + "/photo");
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList({kCoverQuestion, "After you close the window, press F5 to update the display."}));
    // The copy is 400 by 300 and keeps the loaded quality of 83.
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", dir + "/copy.jpg"}).trimmed(), "400 300 83");
    bool ok = false;
    int exitCode = 0;
    // compare prints the RMSE as an absolute value followed by a normalized one in parentheses,
    // and the text between the parentheses, from 0 to 1, is parsed. The exit code is collected but
    // not checked, because compare exits nonzero whenever the images differ at all.
    const double rmse = RunProgram("compare", {"-metric", "RMSE", dir + "/copy.jpg", dir + "/expected.png", "null:"}, &exitCode)
                            .section('(', 1)
                            .section(')', 0, 0)
                            .toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(rmse, 0.02) << "the same area as ImageMagick's crop, within JPEG's loss, and no logo";
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
}

TEST_F(CropFixture, OkReplacesTheOriginalWithItsQualityAfterTheWarning)
{
    const QString file = Quadrants(dir + "/photo.jpg", 300, 200, 77);
    auto form = Open(file);
    // A 250 by 150 area from the top-left is cut before OK, so OK asks no crop question.
    form->RubberBand()->SetArea({0, 0, 250, 150});
    form->CropButton->click();
    TestEnv::Prompts().Answer(mrYes);
    int opened = 0;
    // The callback counts how many times OnOpened fires during OK.
    form->OnOpened = [&] { ++opened; };
    form->OKButton->click(); // the band covers the picture: only the warning
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
    // The file itself now holds the 250 by 150 cut, at the original quality of 77.
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", file}).trimmed(), "250 150 77");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(form->result(), int(mrOk));
}

TEST_F(CropFixture, OkWithoutACutLeavesTheFileAsItIs)
{
    // Cut and undone again: the picture is the file's, which would only be
    // encoded once more.
    const QString file = CameraJpeg::Make(dir + "/cam.jpg", 320, 240);
    const QByteArray before = CropFileHash(file);
    auto form = Open(file);
    // A cut followed by undo leaves the loaded picture. OK then asks nothing, returns OK and
    // leaves the file unchanged byte for byte.
    form->RubberBand()->SetArea({10, 10, 100, 100});
    form->CropButton->click();
    form->UndoButton->click();
    form->OKButton->click();
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(CropFileHash(file), before);
}

TEST_F(CropFixture, UndoThenCropKeepsTheWholeRestoredPicture)
{
    auto form = Open(Quadrants(dir + "/photo.bmp", 1600, 1200));
    // The first cut is 800 by 592. The second, from (100,100) to (654,546), is 554 by 446.
    form->RubberBand()->SetArea({400, 300, 1200, 892});
    form->CropButton->click();
    ASSERT_EQ(form->ResultPicture().Width(), 800);
    form->RubberBand()->SetArea({100, 100, 654, 546});
    form->CropButton->click();
    ASSERT_EQ(form->ResultPicture().Width(), 554);
    form->UndoButton->click();
    ASSERT_EQ(form->ResultPicture().Width(), 800);
    // The selection, the corners and the clipping follow the picture back.
    EXPECT_EQ(form->PictureRect(), (TFloatRect{0, 0, 800, 592}));
    EXPECT_EQ(form->RubberBand()->Area(), form->PictureRect());
    const TFloatRect br = form->CornerMagnifier(3)->Area();
    EXPECT_EQ((br.Left + br.Right) / 2, 800);
    // The whole picture selected and cut: all of it stays.
    form->RubberBand()->SetArea({0, 0, 800, 592});
    form->CropButton->click();
    EXPECT_EQ(form->ResultPicture().Width(), 800);
    EXPECT_EQ(form->ResultPicture().Height(), 592);
}

TEST_F(CropFixture, OkOnACameraPhotoKeepsWhatItHeld)
{
    const QString file = CameraJpeg::Make(dir + "/cam.jpg", 1600, 1200, 1, 88);
    const QString original = dir + "/original.jpg";
    // The untouched copy provides both the reference crop and the metadata to compare against.
    QFile::copy(file, original);
    // The reference region, 800 by 592 at offset (400,300), is the same area as the SetArea call
    // below.
    RunProgram("convert", {original, "-crop", "800x592+400+300", "+repage", dir + "/expected.png"});
    auto form = Open(file);
    form->RubberBand()->SetArea({400, 300, 1200, 892});
    form->CropButton->click();
    TestEnv::Prompts().Answer(mrYes);
    form->OKButton->click();
    ASSERT_EQ(form->result(), int(mrOk));

    // These tags are expected to change with the cut: the EXIF thumbnail and the pixel dimensions.
    // Every other tag must match the original.
    const QString but = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension";
    EXPECT_EQ(CameraJpeg::TagsBut(file, but), CameraJpeg::TagsBut(original, but));
    // Requiring at least 20 tags in the original keeps the comparison from passing on two empty
    // lists.
    EXPECT_GE(CameraJpeg::Tags(original).size(), 20);
    // The new width, 800, is written into PixelXDimension.
    EXPECT_TRUE(CameraJpeg::Tags(file).contains("Exif.Photo.PixelXDimension Long 1 800"));
    EXPECT_TRUE(CameraJpeg::Tags(file).filter("Exif.Thumbnail").isEmpty()) << "the old thumbnail went";
    // Exactly one ICC_PROFILE segment remains, so the profile is kept and not duplicated.
    EXPECT_EQ(CameraJpeg::Segments(TestEnv::ReadFile(file)).filter("ICC_PROFILE").size(), 1);
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h %Q", file}).trimmed(), "800 592 88");
    bool ok = false;
    int exitCode = 0;
    const double rmse = RunProgram("compare", {"-metric", "RMSE", file, dir + "/expected.png", "null:"}, &exitCode)
                            .section('(', 1)
                            .section(')', 0, 0)
                            .toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(rmse, 0.02) << "ImageMagick's crop of the original, within JPEG's loss";
    // The decoder reads it whole.
    EXPECT_EQ(RunProgram("djpeg", {"-outfile", dir + "/check.ppm", file}), QString());

    // A copy carries the metadata too.
    TCropForm::AskSaveAsHook = [&](const QString &) { return dir + "/elsewhere/copy.jpg"; };
    QDir().mkpath(dir + "/elsewhere");
    auto again = Open(original);
    // A second form on the untouched original cuts 400 by 300 and saves it into another folder
    // through the hook.
    again->RubberBand()->SetArea({0, 0, 400, 300});
    again->CropButton->click();
    again->SaveAsButton->click();
    EXPECT_EQ(CameraJpeg::TagsBut(dir + "/elsewhere/copy.jpg", but), CameraJpeg::TagsBut(original, but));
}

TEST_F(CropFixture, OkOnAPngKeepsItsTextsExifAndXmp)
{
    // A PNG with texts (plain, compressed, international), a camera's EXIF
    // block (thumbnail and all), an XMP packet and a resolution.
    const QString file = dir + "/harbour.png";
    // A 128 by 96 gradient at 8 bits per sample, with a comment and 300 dots per inch.
    RunProgram("convert", {"-size", "128x96", "gradient:navy-orange", "-depth", "8", "-set", "comment", "A harbour", "-density", "300",
                           "-units", "PixelsPerInch", file});
    QByteArray exif;
    // The EXIF block is taken from a camera JPEG's segments: the APP1 payload after its six-byte
    // "Exif\0\0" header. PNG's eXIf chunk holds the block without that header.
    for (const Metadata::JpegSegment &seg :
         Metadata::ScanJpegSegments(TestEnv::ReadFile(CameraJpeg::Make(dir + "/cam.jpg", 128, 96, 6))).segments)
        if (seg.payload.startsWith(QByteArray("Exif\0\0", 6))) exif = seg.payload.mid(6);
    const QByteArray xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                           "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:ex=\"http://ns.adobe.com/exif/1.0/\" "
                           "tiff:Orientation=\"6\"><ex:PixelXDimension>128</ex:PixelXDimension>"
                           "<ex:PixelYDimension>96</ex:PixelYDimension></rdf:Description></rdf:RDF></x:xmpmeta>"
                           "<?xpacket end=\"w\"?>";
    const QByteArray png = TestEnv::ReadFile(file);
    // The 8-byte PNG signature plus the IHDR chunk (12 bytes of length, type and CRC around 13
    // bytes of data) gives 33, so the new chunks go right after IHDR.
    const qsizetype afterHeader = 8 + 12 + 13;
    // The XMP iTXt header is the 17-character keyword, its terminator, a zero compression flag and
    // method, and two empty terminated fields: 22 bytes. qCompress prefixes a 4-byte length, which
    // is dropped so zTXt holds the bare zlib stream.
    TestEnv::WriteFile(file, png.left(afterHeader) + PngChunkBytes("eXIf", exif) +
                                 PngChunkBytes("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp) +
                                 PngChunkBytes("zTXt", QByteArray("Author\0\0", 8) + qCompress(QByteArray("Jo")).mid(4)) +
                                 PngChunkBytes("iTXt", QByteArray("Title\0\0\0en\0Titel\0", 18) + "Hafen \xc3\xa9") +
                                 png.mid(afterHeader));
    const QString original = dir + "/original.png";
    QFile::copy(file, original);
    // The camera's Make tag must be readable in the PNG before the cut; otherwise the comparisons
    // after it prove nothing.
    ASSERT_TRUE(CameraJpeg::Tags(original).contains("Exif.Image.Make Ascii 9 CamMaker"));
    CutAndReplace(*Open(file), {0, 0, 64, 48});

    const QString sizes = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension|Xmp\\.exif\\.Pixel[XY]Dimension";
    // Every tag not tied to the size is unchanged, and the original holds at least 12 such tags.
    EXPECT_EQ(CameraJpeg::TagsBut(file, sizes), CameraJpeg::TagsBut(original, sizes));
    EXPECT_GE(CameraJpeg::TagsBut(original, sizes).size(), 12);
    const QStringList tags = CameraJpeg::Tags(file);
    for (const char *tag : {"Exif.Photo.PixelXDimension Long 1 64", "Exif.Photo.PixelYDimension Long 1 48",
                            "Xmp.exif.PixelXDimension XmpText 2 64", "Xmp.exif.PixelYDimension XmpText 2 48"})
        EXPECT_TRUE(tags.contains(tag)) << tag << "\n" << tags.join('\n').toStdString();
    // The thumbnail is dropped from the EXIF carried into the PNG.
    EXPECT_TRUE(tags.filter("Exif.Thumbnail").isEmpty());
    const QString structure = RunProgram("exiv2", {"-pS", file});
    // exiv2 -pS lists the chunks. The eXIf chunk, the compressed text and the comment in a 17-byte
    // tEXt chunk must remain, along with two iTXt chunks: the XMP and the title.
    for (const char *chunk : {"eXIf", "zTXt  |", "tEXt  |      17 | comment.A harbour"})
        EXPECT_TRUE(structure.contains(chunk)) << chunk << "\n" << structure.toStdString();
    EXPECT_EQ(structure.count("iTXt"), 2) << structure.toStdString();
    const QString verbose = RunProgram("identify", {"-verbose", file});
    for (const char *line : {"Geometry: 64x48+0+0", "comment: A harbour", "Author: Jo",
                            "Resolution: 118.11x118.11"})  // 300 dots an inch, stored as dots a metre
        EXPECT_TRUE(verbose.contains(line)) << line << "\n" << verbose.toStdString();
}

TEST_F(CropFixture, OkOnATiffKeepsItsDescriptiveTagsInItsByteOrder)
{
    // The excluded tags are those a rewritten TIFF sets for itself: size, sample layout, strip
    // positions and counts, orientation, page number, the XMP packet and the pointers to
    // sub-directories.
    const QString but = "Exif\\.Image\\.(ImageWidth|ImageLength|BitsPerSample|Compression|PhotometricInterpretation|FillOrder|"
                        "StripOffsets|Orientation|SamplesPerPixel|RowsPerStrip|StripByteCounts|PlanarConfiguration|PageNumber|"
                        "XMLPacket|ExifTag|GPSTag) |Exif\\.Photo\\.(Pixel[XY]Dimension|InteroperabilityTag) |Xmp\\.tiff\\.ImageWidth";
    // Each pass builds the file in one byte order and checks that the cut keeps that order.
    for (const char *endian : {"LSB", "MSB"}) {
        SCOPED_TRACE(endian);
        TestEnv::Prompts().Clear();
        const QString file = dir + "/harbour.tif";
        RunProgram("convert", {"-size", "128x96", "gradient:navy-orange", "-depth", "8", "-compress", "none", "-define",
                               QString("tiff:endian=") + QString(endian).toLower(), "-density", "300", "-units", "PixelsPerInch", file});
        // exiv2 adds descriptive EXIF, GPS, XMP, IPTC and interoperability tags to the file.
        RunProgram("exiv2", {"-M", "set Exif.Image.Make CamMaker", "-M", "set Exif.Image.Model Cam 5", "-M",
                             "set Exif.Image.Copyright Jo Photographer", "-M", "set Exif.Image.ImageDescription The harbour",
                             "-M", "set Exif.Image.Artist Jo", "-M", "set Exif.Image.Software Scanner 2",
                             "-M", "set Exif.Image.DateTime 2026:01:02 03:04:05", "-M",
                             "set Exif.Photo.DateTimeOriginal 2026:01:02 03:04:05", "-M", "set Exif.Photo.PixelXDimension 128",
                             "-M", "set Exif.Photo.PixelYDimension 96", "-M", "set Exif.GPSInfo.GPSLatitudeRef N", "-M",
                             "set Exif.GPSInfo.GPSLatitude 51/1 30/1 0/1", "-M", "set Xmp.dc.subject harbour", "-M",
                             "set Xmp.tiff.ImageWidth 128", "-M", "set Iptc.Application2.City Springfield", "-M",
                             "set Exif.Iop.InteroperabilityIndex R98", file});
        const QString original = dir + "/original.tif";
        QFile::remove(original);
        QFile::copy(file, original);
        // A TIFF file starts with "II" when little-endian and "MM" when big-endian.
        const QByteArray order = QString(endian) == "MSB" ? "MM" : "II";
        ASSERT_EQ(TestEnv::ReadFile(original).left(2), order);
        CutAndReplace(*Open(file), {0, 0, 64, 48});

        EXPECT_EQ(CameraJpeg::TagsBut(file, but), CameraJpeg::TagsBut(original, but));
        // At least 15 tags pass the filter in the original, so the comparison is not vacuous.
        EXPECT_GE(CameraJpeg::TagsBut(original, but).size(), 15);
        const QStringList tags = CameraJpeg::Tags(file);
        for (const char *tag : {"Exif.Image.ImageWidth Short 1 64", "Exif.Photo.PixelXDimension Long 1 64",
                                "Exif.Photo.PixelYDimension Long 1 48", "Xmp.tiff.ImageWidth XmpText 2 64"})
            EXPECT_TRUE(tags.contains(tag)) << tag << "\n" << tags.join('\n').toStdString();
        const QString structure = RunProgram("exiv2", {"-pS", file});
        // The rewritten file keeps the byte order it was read in.
        EXPECT_TRUE(structure.contains("STRUCTURE OF TIFF FILE (" + order + ")"))
            << structure.toStdString();
        const QString verbose = RunProgram("identify", {"-verbose", file});
        for (const QString &line : {QString("Geometry: 64x48+0+0"), QString("tiff:make: CamMaker"), QString("tiff:copyright: Jo Photographer"),
                                    QString("comment: The harbour"), QString("exif:PixelXDimension: 64"), QString("Resolution: 300x300"),
                                    QString("tiff:endian: ") + (endian == QString("MSB") ? "msb" : "lsb")})
            EXPECT_TRUE(verbose.contains(line)) << line.toStdString() << "\n" << verbose.toStdString();
        int code = 0;
        // tiff2rgba reads the whole image, and exit code 0 shows libtiff accepts the written file.
        RunProgram("tiff2rgba", {file, dir + "/check.tif"}, &code);
        EXPECT_EQ(code, 0);
    }
}

TEST_F(CropFixture, OkOnWhatTheCutCannotKeepNamesTheLossAndReplacesNothing)
{
    // Builds a maker that runs convert with the given arguments and the target file appended; each
    // lambda holds its own copy of args.
    const auto convert = [](QStringList args) {
        return [args](const QString &file) { RunProgram("convert", QStringList(args) << file); };
    };
    const struct {
        const char *name;
        std::function<void(const QString &)> make;
        const char *loss;
    } cases[] = {
        {"half.png", convert({"-size", "64x48", "xc:rgba(255,0,0,0.5)"}), "holds its transparency, which"},
        {"half.bmp", convert({"-size", "64x48", "xc:rgba(255,0,0,0.5)"}), "holds its transparency, which"},
        {"half-v4.bmp",
         [&](const QString &file) {
             // ImageMagick writes the 124-byte header: its last 16 bytes (the profile's place) cut, it is the 108-byte one.
             RunProgram("convert", {"-size", "64x48", "xc:rgba(255,0,0,0.5)", file});
             // Offset 14 holds the info header's size; 124 confirms the larger header before it is
             // cut down.
             QByteArray bmp = TestEnv::ReadFile(file);
             ASSERT_EQ(uint8_t(bmp[14]), 124);
             bmp.remove(14 + 108, 16);
             const auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) bmp[at + i] = char(v >> (8 * i)); };
             // The BMP file header is patched to match. The file size goes at offset 2, and the
             // pixel data offset at offset 10, read as its low 16 bits, is lowered by the 16
             // removed bytes.
             put32(2, uint32_t(bmp.size()));
             put32(10, uint32_t(uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8) - 16);
             put32(14, 108);
             TestEnv::WriteFile(file, bmp);
         },
         "holds its transparency, which"},
        {"pages.tif", convert({"-size", "64x48", "xc:red", "xc:blue", "-depth", "8"}), "holds its second page, which"},
        {"deep.tif", convert({"-size", "64x48", "gradient:", "-depth", "16"}), "holds its 16 bits per sample, which"},
        {"three.jpg", [](const QString &file) { CameraJpeg::MultiPicture(file, 64, 48, {"red", "green", "blue"}); },
         "holds its 2 other pictures, which"},
        {"late-index.jpg",
         [](const QString &file) {
             // Large application segments before the index: it lies far into the file.
             QByteArray segments;
             // 22 segments of 65000 bytes put about 1.43 MB before the index.
             for (int i = 0; i < 22; ++i) segments += CameraJpeg::Segment(0xE9, QByteArray(65000, char('a' + i)));
             CameraJpeg::MultiPicture(file, 64, 48, {"red", "green", "blue"}, segments);
         },
         "holds its 2 other pictures, which"},
        {"animated.png",
         [&](const QString &file) {
             // Colour type 2 gives a plain RGB PNG, which AnimatedPng::Of turns into an animation.
             RunProgram("convert", {"-size", "64x48", "xc:teal", "-define", "png:color-type=2", file});
             TestEnv::WriteFile(file, AnimatedPng::Of(TestEnv::ReadFile(file)));
         },
         "holds its animation, which"},
        {"motion.jpg",
         [&](const QString &file) {
             RunProgram("convert", {"-size", "64x48", "xc:teal", file});
             TestEnv::WriteFile(file, CameraJpeg::MotionPhoto(TestEnv::ReadFile(file)));
         },
         "holds its video, which"},
        {"grey.jpg",
         [&](const QString &file) {
             RunProgram("convert", {"-size", "64x48", "gradient:", "-colorspace", "Gray", file});
             // An APP2 segment carrying a grey colour profile is added to a greyscale JPEG.
             TestEnv::WriteFile(file, CameraJpeg::WithSegment(TestEnv::ReadFile(file), 0xE2, CameraJpeg::GreyProfilePayload()));
         },
         "holds its colour profile, which"},
    };
    // For each case: make the file, cut the top-left 32 by 24, answer No to the question OK asks,
    // then answer Yes to save a copy.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::Prompts().Clear();
        const QString file = dir + "/" + c.name;
        c.make(file);
        const QByteArray before = CropFileHash(file);
        auto form = Open(file);
        ASSERT_TRUE(form->OKButton->isEnabled());
        form->RubberBand()->SetArea({0, 0, 32, 24});
        form->CropButton->click();
        TestEnv::Prompts().Answer(mrNo);
        form->OKButton->click();
        // Only the loss question is asked; no replace warning follows a No.
        ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
        const QString text = TestEnv::Prompts().Texts().first();
        // The message names the file and what the edited picture would lose, then offers Save as
        // Copy.
        EXPECT_TRUE(text.contains(QString("\"%1\" %2 the edited picture cannot keep").arg(c.name, c.loss))) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Save as Copy instead?")) << text.toStdString();
        // No leaves the original unchanged and the dialog open.
        EXPECT_EQ(CropFileHash(file), before);
        EXPECT_TRUE(form->isVisible());

        // Yes: a copy, and the original as it was.
        const QString copy = dir + "/copies/" + c.name + ".bmp";
        QDir().mkpath(dir + "/copies");
        TCropForm::AskSaveAsHook = [&](const QString &) { return copy; };
        TestEnv::Prompts().Answer(mrYes);
        form->OKButton->click();
        // The copy is 32 by 24, and the original still hashes as before.
        EXPECT_EQ(RunProgram("identify", {"-format", "%w %h", copy}).trimmed(), "32 24");
        EXPECT_EQ(CropFileHash(file), before);
        TCropForm::AskSaveAsHook = nullptr;
    }
    // An opaque PNG or BMP with alpha holds nothing the cut cannot keep: only the warning.
    for (const QString &opaque : {dir + "/opaque.png", dir + "/opaque.bmp"}) {
        SCOPED_TRACE(opaque.toStdString());
        TestEnv::Prompts().Clear();
        // Fully opaque blue with an alpha channel forced on.
        RunProgram("convert", {"-size", "64x48", "xc:rgba(0,0,255,1)", "-alpha", "on", "-define", "png:color-type=6", opaque});
        auto form = Open(opaque);
        form->RubberBand()->SetArea({0, 0, 32, 24});
        form->CropButton->click();
        TestEnv::Prompts().Answer(mrYes);
        form->OKButton->click();
        // The only prompt is the replace warning, and Yes writes the cut into the file itself.
        EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
        EXPECT_EQ(RunProgram("identify", {"-format", "%w %h", opaque}).trimmed(), "32 24");
    }
}

TEST_F(CropFixture, OkOnAFileChangedSinceItWasReadWritesNothingAndSaysWhy)
{
    // Another program changes the name's file while the dialog shows it:
    // OK writes over nothing, neither the file the name holds now nor the
    // one a link leads to; a copy still holds what was read.
    const QString other = CameraJpeg::Make(dir + "/other.jpg", 320, 240);
    // The other file differs from the loaded one in its Make tag, so the copy below shows which
    // picture it came from.
    RunProgram("exiv2", {"-M", "set Exif.Image.Make OtherMaker", other});
    // Each change from FileChanges::All is applied in turn to a fresh camera JPEG loaded into a
    // new form.
    for (const FileChanges::TChange &c : FileChanges::All()) {
        SCOPED_TRACE(c.What);
        const QString file = CameraJpeg::Make(dir + "/cam.jpg", 320, 240);
        auto form = Open(file);
        form->RubberBand()->SetArea({0, 0, 160, 120});
        form->CropButton->click();
        // ExpectRefused is given the change, the loaded file, the other file and the OK click to
        // run.
        FileChanges::ExpectRefused(c, file, other, [&] { form->OKButton->click(); });
        EXPECT_TRUE(form->isVisible());

        // Save as Copy still writes the picture that was read: the copy keeps the original Make
        // tag, not the other file's, and holds the 160 by 120 cut.
        TCropForm::AskSaveAsHook = [&](const QString &) { return dir + "/copy.jpg"; };
        TestEnv::Prompts().Answer(mrOk);  // the F5 hint
        form->SaveAsButton->click();
        TCropForm::AskSaveAsHook = nullptr;
        EXPECT_TRUE(CameraJpeg::Tags(dir + "/copy.jpg").contains("Exif.Image.Make Ascii 9 CamMaker"));
        EXPECT_EQ(RunProgram("identify", {"-format", "%w %h", dir + "/copy.jpg"}).trimmed(), "160 120");
        // Both files are removed so the next change starts from nothing.
        QFile::remove(file);
        QFile::remove(dir + "/copy.jpg");
    }
}

TEST_F(CropFixture, TheInstructionsCanBeReadWhole)
{
    auto form = Open(Quadrants(dir + "/a.bmp", 100, 60));
    QApplication::processEvents();
    EXPECT_TRUE(form->Memo1->isEnabled());
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_TRUE(form->Memo1->toPlainText().endsWith("will be cut out."));
    // Either all of it shows, or the rest scrolls into view.
    QScrollBar *bar = form->Memo1->verticalScrollBar();
    // A scroll bar maximum of 0 means all the text fits. Otherwise, scrolling to the end must
    // bring the last block into view near the viewport's bottom.
    if (bar->maximum() > 0) {
        bar->setValue(bar->maximum());
        EXPECT_TRUE(form->Memo1->cursorForPosition(QPoint(2, form->Memo1->viewport()->height() - 4)).block().text().contains("cut out"));
    }
}

TEST_F(CropFixture, AFileThatFailedToLoadCannotReplaceTheOriginal)
{
    const QString file = TestEnv::WriteFile(dir + "/broken.jpg", "not a picture at all");
    const QByteArray before = CropFileHash(file);
    auto form = Open(file);
    // A file that fails to load leaves OK disabled.
    EXPECT_FALSE(form->OKButton->isEnabled());
    // OKButtonClick is called directly, bypassing the disabled button, and still neither asks nor
    // writes.
    form->OKButtonClick();
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
    EXPECT_EQ(CropFileHash(file), before);
    // A copy of the message picture can still be written.
    TCropForm::AskSaveAsHook = [&](const QString &) { return dir + "/other/message.bmp"; };
    QDir().mkpath(dir + "/other");
    // The picture shown for the failure can be saved as a BMP in another folder, and no F5 hint is
    // shown for it.
    form->SaveAsButtonClick();
    EXPECT_TRUE(QFileInfo::exists(dir + "/other/message.bmp"));
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << "another folder: no F5 hint";
}
