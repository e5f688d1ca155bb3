/*
 * Implements the crop dialog. LoadFile reads the file through the graphics service into an image
 * view and lays several layers over it: a lighter veil for the crop area, four corner magnifiers
 * that follow the crop area's corners and copy their enlargement into the corner labels, a lens,
 * and a single rubber band that moves and sizes whichever positioned layer is selected. Crop cuts
 * the band's area, clipped to the picture rectangle, into a new picture and keeps the previous one
 * for one Undo; the result panel shows a reduced copy. Both saves go through PictureToolFiles with
 * the file's JPEG quality and the original as read. LoadFile must run before the dialog shows,
 * because the first show starts the zoom-to-fit timer and toggles the lens, and both need the
 * layers.
 */
#include "Src/Editor/UI/CropF_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "platform/graphics/PictureLimits.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/bitmap32/AffineTransform.h"
#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/TestScript.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

// When set, SaveAsButtonClick takes the copy's path from this hook instead of the actions module's
// dialog; an empty answer cancels.
std::function<QString(const QString &)> TCropForm::AskSaveAsHook;

namespace {

// The layer Tag values. The corners run 2 to 5 as top-left, top-right, bottom-left, bottom-right;
// m_corners and CornerImages are indexed by Tag - mkTopLeft, so this order must match both arrays
// and the at[] in PlaceCornerMagnifiers.
enum TMagnifierKind { mkLens = 1, mkTopLeft = 2, mkTopRight = 3, mkBottomLeft = 4, mkBottomRight = 5 };

constexpr TColor32 kCheckerGrey = TColor32(0xFFB0B0B0u);

QPushButton *MakeCropButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

TGaugeBar *Gauge(const QString &name, int min, int max, int position, QWidget *parent)
{
    auto *g = new TGaugeBar(parent);
    g->setObjectName(name);
    g->SetMin(min);
    g->SetMax(max);
    g->SetPosition(position);
    g->SetBackgnd(bgPattern);
    g->SetShowArrows(false);
    g->SetShowHandleGrip(true);
    g->setFixedHeight(16);
    return g;
}

int TruncInt(float v) { return static_cast<int>(Numbers::Trunc(v)); }

}

TCropForm::TCropForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("CropForm"));
    AppHelp::SetHelpContext(this, HelpContexts::Crop);
    BuildControls();
    BuildActions();
    // The first paint stage lays the checkerboard under the picture.
    ImgView->PaintStages()[0].Stage = PST_CUSTOM;
    // Checks in squares of 8 pixels: grey where x / 8 and y / 8 are both even or both odd.
    // Example: (3,3) gives 0 and 0, grey; (8,0) gives 1 and 0, white.
    ImgView->OnPaintStage = [](TCustomImage32 &, TBitmap32 &buffer, int) {
        for (int y = 0; y < buffer.Height(); ++y) {
            TColor32 *row = buffer.GetScanLine(y);
            for (int x = 0; x < buffer.Width(); ++x) row[x] = ((x >> 3) & 1) == ((y >> 3) & 1) ? kCheckerGrey : clWhite32;
        }
    };
    // A press on no layer clears the selection, which detaches and hides the rubber band.
    ImgView->OnMouseDown = [this](TCustomImage32 &, Qt::MouseButton, Qt::KeyboardModifiers, int, int, TCustomLayer *layer) {
        if (!layer) SetSelection(nullptr);
    };
    resize(900, 640);
}

TCropForm::~TCropForm()
{
    // Undo is freed first; clearing the selection then detaches the rubber band while the pointer
    // is still set, and only after that is the pointer dropped.
    m_undo.reset();
    SetSelection(nullptr);
    m_rubberBand = nullptr;
}

void TCropForm::BuildControls()
{
    // The buttons' row: the two saves and Cancel.
    ButtonAlignPanel->setFixedWidth(330);
    OKButton->setText(QStringLiteral("&OK (Replace Original)"));
    OKButton->setGeometry(8, 8, 150, 25);
    // Connections from OKButton to this dialog are dropped, so a click runs only OKButtonClick,
    // which closes the dialog itself and only when it succeeds.
    disconnect(OKButton, nullptr, this, nullptr);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    SaveAsButton = MakeCropButton(QStringLiteral("SaveAsButton"), QStringLiteral("Save as Copy"), ButtonAlignPanel);
    SaveAsButton->setGeometry(163, 8, 85, 25);
    connect(SaveAsButton, &QPushButton::clicked, this, [this] { SaveAsButtonClick(); });
    CancelButton->setGeometry(253, 8, 75, 25);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(MainMenu1);

    auto *row = new QHBoxLayout(EditPanel);
    row->setContentsMargins(0, 0, 0, 0);
    ImgView = new TImgView32(EditPanel);
    ImgView->setObjectName(QStringLiteral("ImgView"));
    ImgView->SetSizeGrip(sgNone);
    ImgView->ScrollBars().SetColor(clBtnShadow);
    ImgView->ScrollBars().SetShowHandleGrip(true);
    ImgView->ScrollBars().SetStyle(rbsDefault);
    ImgView->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(ImgView, 1);

    auto *side = new QWidget(EditPanel);
    side->setFixedWidth(220);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(3);
    row->addWidget(side);

    column->addWidget(new QLabel(QStringLiteral("Scaling"), side));
    auto *zoomRow = new QHBoxLayout;
    // The scale is 10^(position / 100): -100 gives 0.1, 0 gives 1:1, and 100 gives 10.
    GaugeBar4 = Gauge(QStringLiteral("GaugeBar4"), -100, 100, 0, side);
    GaugeBar4->OnChange = [this](TArrowBar &) { GaugeBar4Change(); };
    OneToOneButton = MakeCropButton(QStringLiteral("OneToOneButton"), QStringLiteral("1:1"), side);
    OneToOneButton->setFixedWidth(32);
    connect(OneToOneButton, &QPushButton::clicked, this, [this] { OneToOneButtonClick(); });
    zoomRow->addWidget(GaugeBar4, 1);
    zoomRow->addWidget(OneToOneButton);
    column->addLayout(zoomRow);

    column->addWidget(new QLabel(QStringLiteral("Lense Magnification"), side));
    // The lens factor is 10^(position / 50): 0 gives 1, 25 about 3.16, and 50 gives 10. Magnifiers
    // paint during the view's paint, so a change only needs a repaint.
    MagnMagnification = Gauge(QStringLiteral("MagnMagnification"), 0, 50, 25, side);
    MagnMagnification->SetHandleSize(16);
    MagnMagnification->OnChange = [this](TArrowBar &) { ImgView->Invalidate(); };
    column->addWidget(MagnMagnification);
    ShowMagnifierCheckBox = new QCheckBox(QStringLiteral("Show Floating Magnifier"), side);
    ShowMagnifierCheckBox->setObjectName(QStringLiteral("ShowMagnifierCheckBox"));
    ShowMagnifierCheckBox->setToolTip(QStringLiteral("Select the magnifier, then drag it with the mouse over the "
                                                     "picture (its edges size it)"));
    connect(ShowMagnifierCheckBox, &QCheckBox::clicked, this, [this] { ShowMagnifierCheckBoxClick(); });
    column->addWidget(ShowMagnifierCheckBox);
    SelectMagnifierButton = MakeCropButton(QStringLiteral("SelectMagnifierButton"), QStringLiteral("Select Magnifier"), side);
    // Both select buttons move the one rubber band onto their layer.
    connect(SelectMagnifierButton, &QPushButton::clicked, this, [this] {
        SetSelection(m_lens);
        UpdateButtons();
    });
    SelectRubberButton = MakeCropButton(QStringLiteral("SelectRubberButton"), QStringLiteral("Select Rubberband"), side);
    connect(SelectRubberButton, &QPushButton::clicked, this, [this] {
        SetSelection(m_cropArea);
        UpdateButtons();
    });
    column->addWidget(SelectMagnifierButton);
    column->addWidget(SelectRubberButton);

    column->addWidget(new QLabel(QStringLiteral("Corner Magnifications"), side));
    auto *corners = new QGridLayout;
    const char *names[] = {"TLMagnImage", "TRMagnImage", "BLMagnImage", "BRMagnImage"};
    // The grid cell is row i / 2 and column i % 2: top-left (0,0), top-right (0,1), bottom-left
    // (1,0), bottom-right (1,1), in the order of names and of the mk corner kinds.
    for (int i = 0; i < 4; ++i) {
        auto *box = new QScrollArea(side);
        box->setFixedSize(81, 81);
        box->setAlignment(Qt::AlignCenter);
        auto *image = new QLabel;
        image->setObjectName(QLatin1String(names[i]));
        image->setFixedSize(77, 77);
        image->setAlignment(Qt::AlignCenter);
        box->setWidget(image);
        CornerImages[size_t(i)] = image;
        corners->addWidget(box, i / 2, i % 2);
    }
    column->addLayout(corners);

    auto *cutRow = new QHBoxLayout;
    CropButton = MakeCropButton(QStringLiteral("CropButton"), QStringLiteral("Crop"), side);
    connect(CropButton, &QPushButton::clicked, this, [this] { CropButtonClick(); });
    UndoButton = MakeCropButton(QStringLiteral("UndoButton"), QStringLiteral("&Undo"), side);
    connect(UndoButton, &QPushButton::clicked, this, [this] { UndoButtonClick(); });
    BigViewButton = MakeCropButton(QStringLiteral("BigViewButton"), QStringLiteral("View"), side);
    BigViewButton->setToolTip(QStringLiteral("Show the result full screen"));
    connect(BigViewButton, &QPushButton::clicked, this, [this] {
        if (!ImgView->Bitmap().Empty()) BitmapViewer::View(ImgView->Bitmap());
    });
    cutRow->addWidget(CropButton);
    cutRow->addWidget(UndoButton);
    cutRow->addWidget(BigViewButton);
    column->addLayout(cutRow);

    column->addWidget(new QLabel(QStringLiteral("Result"), side));
    ResultPanel = new TPanel(side);
    ResultPanel->setObjectName(QStringLiteral("ResultPanel"));
    ResultPanel->SetBevelOuter(TPanel::bvLowered);
    ResultPanel->setFixedHeight(110);
    auto *resultLayout = new QVBoxLayout(ResultPanel);
    resultLayout->setContentsMargins(1, 1, 1, 1);
    // Hidden until the dialog shows: a display lays itself out only once
    // activated in its place.
    ResultDisplay = new TNiceImageDisplay(ResultPanel);
    ResultDisplay->setObjectName(QStringLiteral("ResultDisplay"));
    ResultDisplay->hide();
    ResultDisplay->SetQualityEnhancement(true);
    ResultDisplay->SetShrinkToFit(true);
    resultLayout->addWidget(ResultDisplay);
    column->addWidget(ResultPanel);

    Memo1 = new QPlainTextEdit(side);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read-only but enabled: a text longer than its room still scrolls.
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The memo's base colour is set to the window colour, so it reads as text on the form.
    QPalette onForm = Memo1->palette();
    onForm.setColor(QPalette::Base, onForm.color(QPalette::Window));
    Memo1->setPalette(onForm);
    Memo1->setPlainText(QStringLiteral("1. Use the rubberband to drag or \nresize the selection. The selection is \nlighter "
                                       "than the rest.\n1a. (use ctrl to resize symmetrically)\n2. If needed display "
                                       "the movable \nmagnifier lens\n3. When done click [Close] and the \narea covered "
                                       "by the crop selection \nwill be cut out."));
    column->addWidget(Memo1, 1);

    // Every 100 ms tick zooms out one gauge step until the picture fits; showEvent starts it.
    Timer = new QTimer(this);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
}

void TCropForm::BuildActions()
{
    QMenu *menu = MainMenu1->addMenu(QStringLiteral("Selection"));
    // Each action is added to the menu and to the dialog itself, so its shortcut works even when
    // the menu is not open.
    auto make = [&](QAction *&action, const char *name, const QString &caption, const QKeySequence &key,
                    std::function<void()> run) {
        action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The dialog's own keys, whichever of its controls has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, std::move(run));
        menu->addAction(action);
        addAction(action);
    };
    // Ctrl with an arrow key moves the selection by one picture pixel; Shift with an arrow key
    // changes its width or height by one.
    make(MoveLeftAction, "MoveLeftAction", QStringLiteral("Move Left"), QKeySequence(Qt::CTRL | Qt::Key_Left),
         [this] { Nudge(-1, 0, 0, 0); });
    make(MoveRightAction, "MoveRightAction", QStringLiteral("Move Right"), QKeySequence(Qt::CTRL | Qt::Key_Right),
         [this] { Nudge(1, 0, 0, 0); });
    make(MoveUpAction, "MoveUpAction", QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
         [this] { Nudge(0, -1, 0, 0); });
    make(MoveDownAction, "MoveDownAction", QStringLiteral("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
         [this] { Nudge(0, 1, 0, 0); });
    menu->addSeparator();
    make(DecWidthAction, "DecWidthAction", QStringLiteral("Smaller Width"), QKeySequence(Qt::SHIFT | Qt::Key_Left),
         [this] { Nudge(0, 0, -1, 0); });
    make(IncWidthAction, "IncWidthAction", QStringLiteral("Larger Width"), QKeySequence(Qt::SHIFT | Qt::Key_Right),
         [this] { Nudge(0, 0, 1, 0); });
    make(DecHeightAction, "DecHeightAction", QStringLiteral("Smaller Height"), QKeySequence(Qt::SHIFT | Qt::Key_Up),
         [this] { Nudge(0, 0, 0, -1); });
    make(IncHeightAction, "IncHeightAction", QStringLiteral("Larger Height"), QKeySequence(Qt::SHIFT | Qt::Key_Down),
         [this] { Nudge(0, 0, 0, 1); });
    menu->addSeparator();
    make(SetRubberbandSizeAction, "SetRubberbandSizeAction", QStringLiteral("Set Rubberband Size..."), QKeySequence(),
         [this] { SetRubberbandSizeActionExecute(); });
    // The command is enabled only when the factory can build the size dialog.
    SetRubberbandSizeAction->setEnabled(FormFactory().IsRegistered(QStringLiteral("TEditRubberbandForm")));
}

// --- loading and the picture ---

void TCropForm::LoadFile(const QString &path)
{
    m_fileName = path;
    // The original is read before the picture; both saves are given it.
    m_original = PictureToolFiles::ReadOriginal(path);
    TGfxMachine &gfx = GetGfxMachine();
    {
        // Cropping works on every pixel: the photo is held whole.
        const PictureLimits::TWholePicture whole;
        // The braces end the whole-picture object's lifetime as soon as LoadImage returns.
        gfx.LoadImage(path);
    }
    // A file the service could not read is its message picture now: it must
    // never replace the original.
    m_loadFailed = gfx.SourceFileName.isEmpty();
    // The service forgets the quality once another bitmap is assigned, and
    // what it knows of a JPEG is its decoder's default: the saves use the
    // quality the file's own tables were made with.
    m_jpegQuality = PictureToolFiles::LoadedJpegQuality(gfx, path);
    SetPicture(gfx.ExtractWorkBitmap());
    // The work bitmap is taken out of the service and the service is reset, so the view holds the
    // only copy of the pixels.
    gfx.ResetWorkBitmap();
    OKButton->setEnabled(!m_loadFailed);
    const TBitmap32 &picture = ImgView->Bitmap();

    TLayerCollection &layers = ImgView->Layers();
    // The crop area starts as the whole picture, veiled with white at 75.
    m_cropArea = layers.Add<TBitmapLayer>();
    // Lighter than the rest of the picture.
    MakeVeil(*m_cropArea, clWhite32, 75);
    m_cropArea->SetFollowsPicture(true);
    m_cropArea->SetArea({0, 0, float(picture.Width()), float(picture.Height())});
    m_cropArea->OnMouseDown = [this](TCustomLayer &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        SetSelection(m_cropArea);
    };
    // The first SetSelection creates the rubber band; its area then gives m_pictureRect, the
    // rectangle that cuts are clipped to and that CheckSelectionCoversPicture compares against.
    SetSelection(m_cropArea);
    m_pictureRect = m_rubberBand->Area();

    // Each CreateMagnifier selects its new layer, so after these calls the lens is selected;
    // showEvent's check-and-uncheck puts the selection back on the crop area.
    for (int kind = mkTopLeft; kind <= mkBottomRight; ++kind) m_corners[size_t(kind - mkTopLeft)] = CreateMagnifier(kind);
    m_lens = CreateMagnifier(mkLens);
    // The corners start at the crop area's corners, all of them sized like the first corner.
    PlaceCornerMagnifiers(m_cropArea->Area());
}

void TCropForm::SetPicture(std::unique_ptr<TInBitmap> picture)
{
    TBitmap32 &view = ImgView->Bitmap();
    // A null picture leaves the view empty at 0 x 0.
    const int w = picture ? picture->Width() : 0, h = picture ? picture->Height() : 0;
    // The view takes over the pixels; no copy is made.
    view.AdoptPixels(w, h, picture ? picture->ReleasePixels() : nullptr);
    // The result panel is a hundred pixels high: a copy of a size it shows
    // well, not of the photo.
    constexpr int kPreview = 1024;
    auto preview = std::make_unique<TInBitmap>();
    if (!view.Empty()) {
        // A picture up to 1024 in both directions keeps its size, for example 800 x 600; a larger
        // one is fitted into 1024 x 1024 by FitSizeKeepAspect.
        const QSize size = w <= kPreview && h <= kPreview ? QSize(w, h) : FitSizeKeepAspect(kPreview, kPreview, w, h);
        preview->SetSize(size.width(), size.height());
        StretchTransfer(preview.get(), preview->GetBoundsRect(), preview->GetBoundsRect(), &view, view.GetBoundsRect(),
                        sfLinear, dmOpaque);
    }
    ResultDisplay->SetImage(std::move(preview), true);
    // Once the display is shown, it is hidden, laid out again and shown to pick up the new image;
    // before the first show it stays hidden and showEvent shows it.
    if (ResultDisplay->isVisible()) {
        ResultDisplay->hide();
        ResultDisplay->UpdateView(true);
        ResultDisplay->show();
    }
}

const TBitmap32 &TCropForm::ResultPicture() const { return ImgView->Bitmap(); }

void TCropForm::UpdateButtons()
{
    SelectMagnifierButton->setEnabled(ShowMagnifierCheckBox->isChecked());
    UndoButton->setEnabled(m_undo != nullptr);
    // View is enabled only when a bitmap viewer is installed.
    BigViewButton->setEnabled(BitmapViewer::Installed());
}

QPoint TCropForm::ViewportCentreInPicture()
{
    const QRect v = ImgView->ViewportRect();
    // The viewport's centre in picture coordinates, where new magnifiers are placed.
    return ImgView->ScreenToPicture(QPoint(v.width() / 2, v.height() / 2));
}

// --- layers ---

TPositionedLayer *TCropForm::CreateMagnifier(int kind)
{
    auto *layer = ImgView->Layers().Add<TPositionedLayer>();
    const QPoint c = ViewportCentreInPicture();
    layer->SetFollowsPicture(true);
    // A 64 x 64 square centred on that point.
    layer->SetArea({float(c.x() - 32), float(c.y() - 32), float(c.x() + 32), float(c.y() + 32)});
    layer->Tag = kind;
    layer->OnMouseDown = [this, layer](TCustomLayer &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { SetSelection(layer); };
    layer->OnPaint = [this](TCustomLayer &l, TBitmap32 &buffer) { PaintMagnifier(l, buffer); };
    // Corners take no mouse presses; only the lens can be grabbed in the view.
    if (kind != mkLens) layer->SetMouseEvents(false);
    SetSelection(layer);
    return layer;
}

void TCropForm::PlaceCornerMagnifiers(const TFloatRect &r)
{
    // Every corner takes the size of the first. Example: a crop area of (0,0,400,300) and a 64 x
    // 64 model put the top-left corner at (-32,-32,32,32) and the bottom-right at
    // (368,268,432,332).
    const TFloatRect model = m_corners[0]->Area();
    const float w = model.Right - model.Left, h = model.Bottom - model.Top;
    const TFloatPoint at[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    for (int i = 0; i < 4; ++i)
        m_corners[size_t(i)]->SetArea({at[i].X - w / 2, at[i].Y - h / 2, at[i].X + w / 2, at[i].Y + h / 2});
}

void TCropForm::PaintMagnifier(TCustomLayer &layer, TBitmap32 &buffer)
{
    auto &magnifier = static_cast<TPositionedLayer &>(layer);
    const double m = std::pow(10.0, MagnMagnification->Position() / 50.0);
    const TFloatRect d = magnifier.AdjustedArea();
    TRect r = RoundFloatRect(d, rrRound);
    const int w = r.Width(), h = r.Height();
    // A zero-sized layer or an empty buffer paints nothing.
    if (w <= 0 || h <= 0 || buffer.Empty()) return;
    const float w2 = w / 2.0f, h2 = h / 2.0f;

    // The buffer around the layer, enlarged by m about the layer's centre.
    TAffineTransformation t;
    t.SetSrcRect({d.Left - h2, d.Top - w2, d.Right + h2, d.Bottom + w2});
    // The transform moves the layer to the origin, puts its centre at the origin, scales by m and
    // moves back; at m = 1 the steps cancel and the buffer is copied unchanged.
    t.Translate(float(-r.Left), float(-r.Top));
    t.Translate(-w2, -h2);
    t.Scale(float(m), float(m));
    t.Translate(w2, h2);
    TBitmap32 enlarged;
    enlarged.SetSize(w, h);
    TransformBitmap(enlarged, buffer, t);
    enlarged.ResetAlpha();
    enlarged.SetDrawMode(dmBlend);

    // The layer's rectangle is clamped into the buffer, so a corner hanging over the picture's
    // edge still saves and restores what lies inside.
    const TRect kept(std::clamp(r.Left, 0, buffer.Width() - 1), std::clamp(r.Top, 0, buffer.Height() - 1),
                     std::clamp(r.Right, 0, buffer.Width() - 1), std::clamp(r.Bottom, 0, buffer.Height() - 1));
    TBitmap32 saved;
    if (!kept.IsEmpty()) {
        saved.SetSize(kept.Width(), kept.Height());
        BlockTransfer(&saved, 0, 0, saved.GetBoundsRect(), &buffer, kept, dmOpaque);
    }
    enlarged.DrawTo(buffer, r.Left, r.Top);

    if (magnifier.Tag != mkLens) {
        QLabel *image = CornerImages[size_t(magnifier.Tag - mkTopLeft)];
        if (!kept.IsEmpty() && image->width() > 0 && image->height() > 0) {
            TBitmap32 corner;
            corner.SetSize(image->width(), image->height());
            StretchTransfer(&corner, corner.GetBoundsRect(), corner.GetBoundsRect(), &buffer, kept, sfNearest, dmOpaque);
            // The QImage only wraps corner's pixels; copy() gives the pixmap its own data before
            // corner goes out of scope.
            const QImage shown(reinterpret_cast<const uchar *>(corner.Bits()), corner.Width(), corner.Height(),
                               corner.Width() * 4, QImage::Format_RGB32);
            image->setPixmap(QPixmap::fromImage(shown.copy()));
        }
        // Corner magnifiers show only beside the view.
        if (!kept.IsEmpty()) BlockTransfer(&buffer, kept.Left, kept.Top, buffer.GetBoundsRect(), &saved, saved.GetBoundsRect(), dmOpaque);
        return;
    }
    // The lens is framed by five raised rings, each one pixel further in, with contrast falling
    // from 35 to 3.
    for (int contrast : {35, 27, 19, 11, 3}) {
        buffer.RaiseRect(r.Left, r.Top, r.Right, r.Bottom, contrast);
        r = r.Inflate(-1, -1);
    }
}

void TCropForm::SetSelection(TPositionedLayer *layer)
{
    // Selecting the layer already selected does nothing, so the band is not rebuilt.
    if (layer == m_selection) return;
    // The old target is released and the options drop LOB_VISIBLE and LOB_MOUSE_EVENTS.
    if (m_rubberBand) {
        m_rubberBand->SetTarget(nullptr);
        m_rubberBand->SetOptions(LOB_NO_UPDATE);
        ImgView->Invalidate();
    }
    m_selection = layer;
    // With no layer, the band stays detached.
    if (!layer) return;
    if (m_rubberBand) {
        // The existing band is brought above any layers added since, such as the magnifiers.
        m_rubberBand->BringToFront();
    } else {
        m_rubberBand = ImgView->Layers().Add<TRubberbandLayer>();
        m_rubberBand->MinimumWidth = 1;
        m_rubberBand->MinimumHeight = 1;
    }
    m_rubberBand->SetTarget(layer);
    m_rubberBand->SetOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS | LOB_NO_UPDATE);
    // The sizing handler is set again on each selection.
    m_rubberBand->OnSizing = [this](TRubberbandLayer &, const TFloatRect &oldArea, TFloatRect &newArea, TDragKind kind,
                                    Qt::KeyboardModifiers shift) { RubberBandResizing(oldArea, newArea, kind, shift); };
    ImgView->Invalidate();
}

void TCropForm::RubberBandResizing(const TFloatRect &oldArea, TFloatRect &newArea, int dragKind, Qt::KeyboardModifiers shift)
{
    // The corners follow the crop area live, on moves as well as on resizes.
    if (m_selection == m_cropArea) PlaceCornerMagnifiers(newArea);
    if (!(shift & Qt::ControlModifier) || dragKind == dkMove) return;
    // Symmetric about the old centre; the dragged edges set the half-sizes.
    const float cx = (oldArea.Left + oldArea.Right) / 2, cy = (oldArea.Top + oldArea.Bottom) / 2;
    // Example: old (100,100,300,200) gives centre (200,150); dragging the right edge to 350 gives
    // hw 150 and leaves hh at 50, so the new area is (50,100,350,200). Half-sizes below 2 become
    // 2, so the area is at least 4 x 4.
    float hw = (oldArea.Right - oldArea.Left) / 2, hh = (oldArea.Bottom - oldArea.Top) / 2;
    if (dragKind == dkLeft || dragKind == dkTopLeft || dragKind == dkBottomLeft) hw = cx - newArea.Left;
    if (dragKind == dkRight || dragKind == dkTopRight || dragKind == dkBottomRight) hw = newArea.Right - cx;
    if (dragKind == dkTop || dragKind == dkTopLeft || dragKind == dkTopRight) hh = cy - newArea.Top;
    if (dragKind == dkBottom || dragKind == dkBottomLeft || dragKind == dkBottomRight) hh = newArea.Bottom - cy;
    hw = std::max(hw, 2.0f);
    hh = std::max(hh, 2.0f);
    newArea = {cx - hw, cy - hh, cx + hw, cy + hh};
}

void TCropForm::Nudge(int dx, int dy, int dw, int dh)
{
    // With nothing selected, or no band yet, the keys do nothing.
    if (!m_selection || !m_rubberBand) return;
    const TFloatRect a = m_selection->Area();
    const float left = a.Left + dx, top = a.Top + dy;
    // dw and dh change the size while the top-left corner stays where it is; the layer and the
    // band are both set so they stay matched.
    const TFloatRect r{left, top, left + (a.Right - a.Left) + dw, top + (a.Bottom - a.Top) + dh};
    m_selection->SetArea(r);
    m_rubberBand->SetArea(r);
}

// --- zoom ---

void TCropForm::GaugeBar4Change()
{
    ImgView->SetScale(float(std::pow(10.0, GaugeBar4->Position() / 100.0)));
    ImgView->update();
}

void TCropForm::OneToOneButtonClick()
{
    GaugeBar4->SetPosition(0);
    GaugeBar4Change();
}

void TCropForm::TimerTimer()
{
    const int position = GaugeBar4->Position();
    // Only the width is tested. Example: a 4000-pixel-wide picture in an 800-pixel-wide view needs
    // a scale of at most 780 / 4000 = 0.195; position -70 gives 798, so zooming continues, and -71
    // gives about 779.9, so it stops after 71 ticks.
    if (ImgView->Bitmap().Width() * ImgView->Scale() > ImgView->width() - 20 && position > GaugeBar4->Min()) {
        GaugeBar4->SetPosition(position - 1);
        GaugeBar4Change();
    } else {
        // Fitting, or as small as the gauge goes.
        Timer->stop();
        // The settling flag set in showEvent is cleared once fitting ends.
        setProperty(TTestScript::kSettlingProperty, false);
    }
    ImgView->update();
}

// --- the lens ---

void TCropForm::ShowMagnifierCheckBoxClick()
{
    const bool show = ShowMagnifierCheckBox->isChecked();
    // When hiding, the band is moved back onto the crop area first.
    if (!show) SetSelection(m_cropArea);
    if (m_lens) {
        m_lens->SetVisible(show);
        // A hidden lens takes no presses either: one there would select it
        // and move the band onto something the user cannot see.
        m_lens->SetMouseEvents(show);
    }
    if (show) SetSelection(m_lens);
    UpdateButtons();
}

// --- cutting ---

bool TCropForm::CheckSelectionCoversPicture()
{
    // A band exactly on the picture needs no question. Otherwise a yes crops first and lets the
    // caller proceed, since the crop leaves the band on the whole new picture; a no stops the
    // caller.
    if (m_rubberBand && m_rubberBand->Area() == m_pictureRect) return true;
    if (!GetPrjMsgViewer().Confirm(QStringLiteral("It seems the selected area does not exactly overlap the picture. "
                                                  "Crop now and proceed current operation?")))
        return false;
    CropButtonClick();
    return true;
}

void TCropForm::CropButtonClick()
{
    if (!m_rubberBand || ImgView->Bitmap().Empty()) return;
    const TFloatRect band = m_rubberBand->Area();
    const int x0 = TruncInt(band.Left), y0 = TruncInt(band.Top);
    // Example: band (10.6,20.2,110.9,70.5) over a picture rect of (0,0,100,60) gives x0 10, y0 20,
    // w0 100 and h0 50; clipping gives x 10, y 20, right 100 and bottom 60, so the cut is 90 x 40.
    const int w0 = TruncInt(band.Right) - x0, h0 = TruncInt(band.Bottom) - y0;
    const int x = std::max(x0, TruncInt(m_pictureRect.Left)), y = std::max(y0, TruncInt(m_pictureRect.Top));
    const int right = std::min(x0 + w0, TruncInt(m_pictureRect.Right));
    const int bottom = std::min(y0 + h0, TruncInt(m_pictureRect.Bottom));
    const int w = right - x, h = bottom - y;
    // A selection wholly beside the picture keeps nothing: no cut.
    if (w <= 0 || h <= 0) return;

    // The picture as it stood is kept for Undo, moved from the view, not
    // copied: a photo is held twice at most, before and after the cut.
    TBitmap32 &view = ImgView->Bitmap();
    const int vw = view.Width(), vh = view.Height();
    m_undo = std::make_unique<TInBitmap>();
    // The view is empty until SetPicture below. There is one level of undo: a second crop replaces
    // the picture kept for the first.
    m_undo->AdoptPixels(vw, vh, view.ReleasePixels());
    // The changed flag is saved with the picture, so Undo also restores whether anything had been
    // cut.
    m_undoChanged = m_changed;
    m_changed = true;

    auto cut = std::make_unique<TInBitmap>();
    cut->SetSize(w, h);
    // The cut is copied from the old picture, which is now in m_undo.
    BlockTransfer(cut.get(), 0, 0, cut->GetBoundsRect(), m_undo.get(), TRect(x, y, x + w, y + h), dmOpaque);
    SetPicture(std::move(cut));
    UpdateButtons();
    // After the cut, the band and m_pictureRect cover the new whole picture.
    SelectWholePicture();
}

void TCropForm::SelectWholePicture()
{
    const TBitmap32 &picture = ImgView->Bitmap();
    m_cropArea->SetArea({0, 0, float(picture.Width()), float(picture.Height())});
    if (m_rubberBand) m_rubberBand->SetArea(m_cropArea->Area());
    // The rectangle a later cut is clipped to: the picture as it now stands.
    m_pictureRect = m_cropArea->Area();
    PlaceCornerMagnifiers(m_pictureRect);
}

void TCropForm::UndoButtonClick()
{
    if (!m_undo) return;
    // m_undo is left null, so UpdateButtons disables Undo; there is no redo.
    SetPicture(std::move(m_undo));
    m_changed = m_undoChanged;
    SelectWholePicture();
    UpdateButtons();
}

void TCropForm::SetRubberbandSizeActionExecute()
{
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TEditRubberbandForm"));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    auto *size = dynamic_cast<IRubberbandSizeDialog *>(form.get());
    if (!dialog || !size || !m_cropArea) return;
    // The dialog title is the action's text without '&' and "...".
    dialog->setWindowTitle(SetRubberbandSizeAction->text().remove(u'&').remove(QStringLiteral("...")).trimmed());
    const TFloatRect a = m_cropArea->Area();
    // The current crop area size goes in as whole pixels; the size entered is applied with the
    // top-left corner kept and no clipping here, since a cut clips later.
    size->SetDataSetSize(QSize(TruncInt(a.Right - a.Left), TruncInt(a.Bottom - a.Top)));
    if (dialog->exec() != QDialog::Accepted) return;
    const QSize entered = size->DataSetSize();
    m_cropArea->SetArea({a.Left, a.Top, a.Left + entered.width(), a.Top + entered.height()});
    if (m_rubberBand) m_rubberBand->SetArea(m_cropArea->Area());
    PlaceCornerMagnifiers(m_cropArea->Area());
}

// --- saving ---

bool TCropForm::SaveResult(const QString &path)
{
    return PictureToolFiles::SavePicture(ResultPicture(), path, m_jpegQuality, m_original, false);
}

void TCropForm::OKButtonClick()
{
    // A picture that failed to load is never written over the file.
    if (m_loadFailed) return;
    // If the user declines the confirmation, the dialog stays open.
    if (!CheckSelectionCoversPicture()) return;
    // Nothing cut: the file stays as it is, encoded once.
    if (!m_changed) {
        done(mrOk);
        return;
    }
    // If ConfirmReplacement refuses, or the save fails, the dialog stays open and OnOpened does
    // not fire.
    if (!PictureToolFiles::ConfirmReplacement(m_original, [this] { SaveAsButtonClick(); })) return;
    if (!SaveResult(m_fileName)) return;
    // Fires only after the file was actually replaced.
    if (OnOpened) OnOpened();
    done(mrOk);
}

void TCropForm::SaveAsButtonClick()
{
    if (!CheckSelectionCoversPicture()) return;
    // The suggested name is the file's name without its extension.
    const QString name = PictureToolFiles::WithoutExtension(m_fileName);
    // The hook is tried first, then the actions module's dialog; with neither, the path is empty
    // and the save is cancelled.
    const QString path = AskSaveAsHook ? AskSaveAsHook(name) : ActionsDM() ? ActionsDM()->AskSaveAsFileName(name) : QString();
    if (path.isEmpty()) return;
    if (!PictureToolFiles::SaveCopy(ResultPicture(), path, m_jpegQuality, m_original, false)) return;
    PictureToolFiles::HintRefreshWhenBeside(path, m_fileName);
}

void TCropForm::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // Only the first show does this setup.
    if (m_shown) return;
    m_shown = true;
    UpdateButtons();
    Timer->start();
    // The dialog counts as settling until TimerTimer finishes fitting.
    setProperty(TTestScript::kSettlingProperty, true);
    // Checked and unchecked again: the lens ends hidden, the crop area selected.
    ShowMagnifierCheckBox->setChecked(true);
    ShowMagnifierCheckBoxClick();
    ShowMagnifierCheckBox->setChecked(false);
    ShowMagnifierCheckBoxClick();
    ImgView->setFocus();
    ResultDisplay->show();
    // The result display is shown and activated only now, when it is in its place in the panel.
    ResultDisplay->Activate();
}
