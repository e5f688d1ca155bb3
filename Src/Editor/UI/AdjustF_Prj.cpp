/*
 * Implements a dialog that adjusts one picture file. It loads the file through the graphics
 * service, shows the picture in a display that shrinks it to fit the preview panel, and applies
 * operations: turns, mirrors, grey, negative, sharpen, smooth, contrast, brightness and gamma.
 * Each operation replaces the shown picture and keeps the previous one for a single Undo, while
 * m_edit records a 2x2 turn matrix and a changed flag. OK replaces the original file, or simply
 * closes when nothing changed. Save as Copy writes the picture under a name from the hook or from
 * the command set's save dialog. Shown without a file, the dialog takes the focused image tile or
 * cancels.
 */
#include "Src/Editor/UI/AdjustF_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "platform/graphics/PictureLimits.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// When set, this supplies the copy's file name in Button1Click in place of the command set's save
// dialog; an empty answer cancels.
std::function<QString(const QString &)> TAdjustForm::AskSaveAsHook;

namespace {

constexpr const char *kAdjustFPrjUnit = "Src\\Editor\\UI\\AdjustF_Prj";

// The busy cursor for one step, popped also when the step fails.
struct TBusy {
    TBusy() { PushBusyCursor(); }
    ~TBusy() { PopBusyCursor(); }
    // Copying is disabled so that each push of the busy cursor is matched by exactly one pop.
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
};

// autoDefault is off, so focusing one of these buttons does not make it the dialog's default
// button.
QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// A horizontal slider with its range, start position, page step and a tick mark every ticks units,
// drawn below.
QSlider *TrackBar(const QString &name, int min, int max, int position, int page, int ticks, QWidget *parent)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    bar->setValue(position);
    bar->setPageStep(page);
    bar->setTickInterval(ticks);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

} // namespace

TAdjustForm::TAdjustForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("AdjustForm"));
    AppHelp::SetHelpContext(this, HelpContexts::Adjust);
    setWindowTitle(QStringLiteral("Adjust Picture"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(720, 520);

    ButtonAlignPanel->setFixedWidth(330);
    OKButton->setText(QStringLiteral("&OK (Replace Original)"));
    OKButton->setGeometry(8, 8, 150, 25);
    // The base class's handlers on OK are removed, so OK runs only OKButtonClick and closes only
    // when that allows it.
    disconnect(OKButton, nullptr, this, nullptr);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    Button1 = Button(QStringLiteral("Button1"), QStringLiteral("Save as Copy"), ButtonAlignPanel);
    Button1->setGeometry(163, 8, 85, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    CancelButton->setGeometry(253, 8, 75, 25);

    auto *row = new QHBoxLayout(EditPanel);
    row->setContentsMargins(0, 0, 0, 0);
    PreviewPanel = new TPanel(EditPanel);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    PreviewPanel->SetBevelOuter(TPanel::bvLowered);
    PreviewPanel->SetBorderWidth(7);
    new QVBoxLayout(PreviewPanel);
    PreviewPanel->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(PreviewPanel, 1);

    auto *side = new QWidget(EditPanel);
    side->setFixedWidth(200);
    auto *column = new QVBoxLayout(side);
    auto *grid = new QGridLayout;
    using Op = std::function<std::unique_ptr<TInBitmap>(const TInBitmap &)>;
    const TGfxMachine &gfx = GetGfxMachine();
    auto place = [grid](QPushButton *b, int r, int c) { grid->addWidget(b, r, c); };
    // The turns and mirrors as matrices, so that a turn undone by another
    // leaves the picture standing as the file's.
    place(Rotate = OperationButton(QStringLiteral("Rotate"), QStringLiteral("Rotate -90°"),
                                   Op([&gfx](const TInBitmap &b) { return gfx.Rotate(-90, b); }), {0, 1, -1, 0}), 0, 0);
    // Each turn's matrix is multiplied into m_edit.Turn by Operate. The operations from Gray on
    // pass no matrix of their own.
    place(Button4 = OperationButton(QStringLiteral("Button4"), QStringLiteral("Rotate 90°"),
                                    Op([&gfx](const TInBitmap &b) { return gfx.Rotate(90, b); }), {0, -1, 1, 0}), 0, 1);
    place(Flip = OperationButton(QStringLiteral("Flip"), QStringLiteral("Flip X"),
                                 Op([&gfx](const TInBitmap &b) { return gfx.FlipHorizontal(b); }), {-1, 0, 0, 1}), 1, 0);
    place(Button3 = OperationButton(QStringLiteral("Button3"), QStringLiteral("Flip Y"),
                                    Op([&gfx](const TInBitmap &b) { return gfx.FlipVertical(b); }), {1, 0, 0, -1}), 1, 1);
    place(Gray = OperationButton(QStringLiteral("Gray"), QStringLiteral("Grey"),
                                 Op([&gfx](const TInBitmap &b) { return gfx.ConvertToGray(b); })), 2, 0);
    place(Negative = OperationButton(QStringLiteral("Negative"), QStringLiteral("Negative"),
                                     Op([&gfx](const TInBitmap &b) { return gfx.Negative(b); })), 2, 1);
    place(Sharpen = OperationButton(QStringLiteral("Sharpen"), QStringLiteral("Sharpen"),
                                    Op([&gfx](const TInBitmap &b) { return gfx.Sharpen(b); })), 3, 0);
    place(Smooth = OperationButton(QStringLiteral("Smooth"), QStringLiteral("Smooth"),
                                   Op([&gfx](const TInBitmap &b) { return gfx.Smooth(b); })), 3, 1);
    place(Button5 = OperationButton(QStringLiteral("Button5"), QStringLiteral("Contrast -"),
                                    Op([&gfx](const TInBitmap &b) { return gfx.AdjustContrast(false, b); })), 4, 0);
    place(Button6 = OperationButton(QStringLiteral("Button6"), QStringLiteral("Contrast +"),
                                    Op([&gfx](const TInBitmap &b) { return gfx.AdjustContrast(true, b); })), 4, 1);
    // Brightness and Gamma do not change the picture themselves; they bring their option box into
    // the control panel.
    Brightness = Button(QStringLiteral("Brightness"), QStringLiteral("Brightness"), side);
    Gamma = Button(QStringLiteral("Gamma"), QStringLiteral("Gamma"), side);
    place(Brightness, 5, 0);
    place(Gamma, 5, 1);
    column->addLayout(grid);

    auto *viewRow = new QHBoxLayout;
    BigViewButton = Button(QStringLiteral("BigViewButton"), QStringLiteral("View"), side);
    BigViewButton->setToolTip(QStringLiteral("Show the picture full screen"));
    connect(BigViewButton, &QPushButton::clicked, this, [this] {
        if (const TInBitmap *picture = Picture()) BitmapViewer::View(*picture);
    });
    UndoButton = Button(QStringLiteral("UndoButton"), QStringLiteral("&Undo"), side);
    UndoButton->setEnabled(false);
    connect(UndoButton, &QPushButton::clicked, this, [this] { UndoButtonClick(); });
    viewRow->addWidget(BigViewButton);
    viewRow->addWidget(UndoButton);
    column->addLayout(viewRow);

    ControlPanel = new TPanel(side);
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    ControlPanel->SetBevelOuter(TPanel::bvNone);
    new QVBoxLayout(ControlPanel);
    ControlPanel->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ControlPanel);
    column->addStretch();
    row->addWidget(side);

    // The option boxes wait on a hidden page control while not shown.
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->hide();
    BrightnessContrastBox = new TqxFlexGroupBox(PageControl);
    BrightnessContrastBox->setObjectName(QStringLiteral("BrightnessContrastBox"));
    BrightnessContrastBox->SetBorder(false);
    auto *brightness = new QVBoxLayout(BrightnessContrastBox);
    auto *brightnessLabel = new QLabel(QStringLiteral("&Brightness Adjustment"), BrightnessContrastBox);
    brightness->addWidget(brightnessLabel);
    // Brightness runs from -100 to 100 and starts at 0, with a page step of 20 and a tick every
    // 10.
    BrightnessTrackBar = TrackBar(QStringLiteral("BrightnessTrackBar"), -100, 100, 0, 20, 10, BrightnessContrastBox);
    // The label's mnemonic leads to its track bar (and is drawn as one).
    brightnessLabel->setBuddy(BrightnessTrackBar);
    brightness->addWidget(BrightnessTrackBar);
    Button2 = Button(QStringLiteral("Button2"), QStringLiteral("&Apply Brightness"), BrightnessContrastBox);
    brightness->addWidget(Button2);
    connect(Button2, &QPushButton::clicked, this, [this, &gfx] {
        // The slider is read when the Apply button is clicked, so a slider at 35 adjusts the
        // brightness by 35.
        const int amount = BrightnessTrackBar->value();
        Operate([&gfx, amount](const TInBitmap &b) { return gfx.AdjustBrightness(amount, b); });
    });
    GammaBox = new TqxFlexGroupBox(PageControl);
    GammaBox->setObjectName(QStringLiteral("GammaBox"));
    GammaBox->SetBorder(false);
    auto *gamma = new QVBoxLayout(GammaBox);
    auto *gammaLabel = new QLabel(QStringLiteral("&Gamma Adjustment"), GammaBox);
    gamma->addWidget(gammaLabel);
    // The slider holds gamma times 100: the range 10 to 700 is gamma 0.1 to 7.0, and the start of
    // 100 is 1.0.
    GammaTrackBar = TrackBar(QStringLiteral("GammaTrackBar"), 10, 700, 100, 10, 35, GammaBox);
    gammaLabel->setBuddy(GammaTrackBar);
    gamma->addWidget(GammaTrackBar);
    Button7 = Button(QStringLiteral("Button7"), QStringLiteral("&Apply Gamma"), GammaBox);
    gamma->addWidget(Button7);
    connect(Button7, &QPushButton::clicked, this, [this, &gfx] {
        // For example, a slider at 150 applies a gamma of 1.5.
        const double value = GammaTrackBar->value() / 100.0;
        Operate([&gfx, value](const TInBitmap &b) { return gfx.AdjustGamma(b, value); });
    });
    PageControl->addWidget(BrightnessContrastBox);
    PageControl->addWidget(GammaBox);
    connect(Brightness, &QPushButton::clicked, this, [this] { ShowOptionBox(BrightnessContrastBox); });
    connect(Gamma, &QPushButton::clicked, this, [this] { ShowOptionBox(GammaBox); });
}

TAdjustForm::~TAdjustForm() = default;

// The operation is moved into the click handler together with the button's turn matrix, and each
// click runs Operate with both.
QPushButton *TAdjustForm::OperationButton(const QString &name, const QString &caption, TOperation operation,
                                          std::array<int, 4> turn)
{
    QPushButton *button = Button(name, caption, this);
    connect(button, &QPushButton::clicked, this,
            [this, operation = std::move(operation), turn] { Operate(operation, turn); });
    return button;
}

// The control panel holds at most one option box. Clicking the button of the box already shown
// does nothing. Otherwise the shown box goes back to the hidden page control before the new box
// moves in, which the assert checks.
void TAdjustForm::ShowOptionBox(TqxFlexGroupBox *box)
{
    QLayout *panel = ControlPanel->layout();
    if (panel->count() > 0) {
        auto *shown = qobject_cast<TqxFlexGroupBox *>(panel->itemAt(0)->widget());
        if (shown == box) return;
        panel->removeWidget(shown);
        PageControl->addWidget(shown);
    }
    PageControl->removeWidget(box);
    box->setParent(ControlPanel);
    panel->addWidget(box);
    box->show();
    PV_ASSERT(panel->count() == 1, kAdjustFPrjUnit, 0);
}

void TAdjustForm::LoadFile(const QString &path)
{
    // m_loaded is set first, so showEvent will not also try to open the focused tile.
    m_loaded = true;
    m_fileName = path;
    m_original = PictureToolFiles::ReadOriginal(path);
    TGfxMachine &gfx = GetGfxMachine();
    {
        // Adjusting works on every pixel: the photo is held whole.
        const PictureLimits::TWholePicture whole;
        gfx.LoadImage(path);
    }
    // The service's message picture must never replace the original.
    m_loadFailed = gfx.SourceFileName.isEmpty();
    // The source's JPEG quality is kept, so saving can reuse it.
    m_jpegQuality = PictureToolFiles::LoadedJpegQuality(gfx, path);
    // A failed load disables OK; the service's picture is still shown.
    OKButton->setEnabled(!m_loadFailed);
    // The service's picture is shown, not copied: a photo is held once.
    ShowPicture(gfx.ExtractWorkBitmap());
    // The work bitmap is reset once the picture has been taken out of the service.
    gfx.ResetWorkBitmap();
}

// Null until a picture is shown, and also while Operate holds the picture taken out of the
// display.
const TInBitmap *TAdjustForm::Picture() const { return m_display ? m_display->GetImage() : nullptr; }

// The 32-bit bitmap is copied into a new TInBitmap, which then owns the pixels.
void TAdjustForm::ShowPicture(const TBitmap32 &picture)
{
    auto copy = std::make_unique<TInBitmap>();
    copy->Assign(&picture);
    ShowPicture(std::move(copy));
}

// A new display is built for each picture, so it fits the panel's current size. It stays hidden
// until the dialog is visible, and Undo is enabled only while a previous picture is kept.
void TAdjustForm::ShowPicture(std::unique_ptr<TInBitmap> picture)
{
    delete m_display;
    m_display = new TNiceImageDisplay;
    m_display->setObjectName(QStringLiteral("PictureDisplay"));
    m_display->hide();
    m_display->SetShrinkToFit(true);
    PreviewPanel->layout()->addWidget(m_display);
    m_display->SetImage(std::move(picture), true);
    if (isVisible()) {
        m_display->show();
        m_display->Activate();
    }
    UndoButton->setEnabled(m_undo != nullptr);
}

void TAdjustForm::Operate(const TOperation &operation, std::array<int, 4> turn)
{
    // Without a picture there is nothing to operate on.
    if (!Picture()) return;
    TBusy busy;
    // The picture shown becomes the one kept for Undo, handed over, not
    // copied: a photo is held twice at most, before and after.
    m_undo.reset();
    std::unique_ptr<TInBitmap> before = m_display->TakeImage();
    std::unique_ptr<TInBitmap> after;
    // If the operation throws, the earlier picture is shown again; the previous undo step has
    // already been dropped.
    try {
        after = operation(*before);
    } catch (...) {
        // A failure leaves the picture shown.
        ShowPicture(std::move(before));
        throw;
    }
    m_undo = std::move(before);
    // The edit state from before this operation is saved with the old picture, so Undo restores
    // the matrix and the changed flag as well.
    m_undoEdit = m_edit;
    ShowPicture(std::move(after));
    const int *t = m_edit.Turn;
    // The new matrix is turn × Turn. For example, Rotate 90 gives {0,-1,1,0}, and a following
    // Rotate -90 {0,1,-1,0} gives {0·0+1·1, 0·(-1)+1·0, -1·0+0·1, -1·(-1)+0·0} = {1,0,0,1}, the
    // identity.
    const int product[4] = {turn[0] * t[0] + turn[1] * t[2], turn[0] * t[1] + turn[1] * t[3],
                            turn[2] * t[0] + turn[3] * t[2], turn[2] * t[1] + turn[3] * t[3]};
    std::copy(std::begin(product), std::end(product), m_edit.Turn);
    m_edit.Changed = true;
}

// Undo has one level: after the picture is taken back, m_undo is null, and ShowPicture disables
// the Undo button.
void TAdjustForm::UndoButtonClick()
{
    if (!m_undo) return;
    TBusy busy;
    std::unique_ptr<TInBitmap> undo = std::move(m_undo);
    m_edit = m_undoEdit;
    ShowPicture(std::move(undo));
}

bool TAdjustForm::SavePicture(const QString &path)
{
    // Saving passes along the original file's data and whether the picture ends up turned.
    return PictureToolFiles::SavePicture(*Picture(), path, m_jpegQuality, m_original, m_edit.Turned());
}

void TAdjustForm::OKButtonClick()
{
    if (m_loadFailed || !Picture()) return;
    // Nothing changed: the file stays as it is, encoded once.
    if (!m_edit.Changed) {
        done(mrOk);
        return;
    }
    // ConfirmReplacement may offer Save as Copy through the callback. When it answers false, or
    // the save fails, the dialog stays open.
    if (!PictureToolFiles::ConfirmReplacement(m_original, [this] { Button1Click(); })) return;
    if (!SavePicture(m_fileName)) return;
    // OnOpened lets the tile the picture came from react to the new file.
    if (OnOpened) OnOpened();
    done(mrOk);
}

void TAdjustForm::Button1Click()
{
    if (!Picture()) return;
    // The suggested name is the file's name without its extension. An empty answer, including when
    // neither the hook nor the command set exists, saves nothing. The dialog stays open after a
    // copy.
    const QString name = PictureToolFiles::WithoutExtension(m_fileName);
    const QString path = AskSaveAsHook ? AskSaveAsHook(name) : ActionsDM() ? ActionsDM()->AskSaveAsFileName(name) : QString();
    if (path.isEmpty()) return;
    if (!PictureToolFiles::SaveCopy(*Picture(), path, m_jpegQuality, m_original, m_edit.Turned())) return;
    PictureToolFiles::HintRefreshWhenBeside(path, m_fileName);
}

void TAdjustForm::resizeEvent(QResizeEvent *event)
{
    TqxEditPopup::resizeEvent(event);
    // Once the layout has given the panel its new size, and once for a run
    // of resizes (a drag of the window's edge sends many).
    if (m_relayoutPending) return;
    // The flag is cleared inside the deferred call, so a resize after the relayout schedules
    // another one.
    m_relayoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutPending = false;
        RelayoutPreview();
    });
}

void TAdjustForm::RelayoutPreview()
{
    // Nothing is laid out while no picture is shown or the dialog is hidden.
    const TInBitmap *shown = Picture();
    if (!shown || !isVisible()) return;
    TBusy busy;
    // A display shown anew fits the picture into the panel as it is now:
    // the picture moves to it, not copied.
    ShowPicture(m_display->TakeImage());
}

bool TAdjustForm::OpenFocusedTile()
{
    TActionsDM *actions = ActionsDM();
    // Only an image node opens; any other focused node, or no command set, fails.
    auto *node = actions ? dynamic_cast<TImageNodeData *>(actions->FocusedNode()) : nullptr;
    if (!node) return false;
    LoadFile(node->GetMediaFilePath());
    // The browser tile is watched through a QPointer, so if the tile is destroyed before OK,
    // OnOpened does nothing. It stays null when the node came from the strip.
    const QPointer<TQVNodeIconView> tile = MainForm() ? FolderCommands::FocusedBrowserTile(*MainForm()) : nullptr;
    OnOpened = [tile] {
        if (tile) tile->DoOpened();
    };
    return true;
}

void TAdjustForm::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // On the first show without a loaded file, the dialog tries the focused tile. If that fails,
    // it tells the user and cancels once the show has finished. m_loaded is set so that a later
    // show does not repeat this.
    if (!m_loaded && !OpenFocusedTile()) {
        m_loaded = true;
        GetPrjMsgViewer().ShowMessage(QStringLiteral("Select the thumbnail of a picture to adjust, then try again."));
        QTimer::singleShot(0, this, [this] { done(mrCancel); });
        return;
    }
    // A display built while the dialog was hidden is shown and activated now.
    if (m_display && !m_display->isVisible()) {
        m_display->show();
        m_display->Activate();
    }
}
