// The project settings dialog's previews: the caption text on the tiled
// sample, the logo's picture and mask, and the logo stamped on the sample.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/Misc_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Pool/quorixBusy.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"

#include <QLayout>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kSampleText = QStringLiteral("Plant a tree!");

// A zooming display filling panel, showing a copy of picture.
TNiceImageDisplay *NewDisplay(QWidget *panel, const QString &name, const TBitmap32 &picture, bool shrink = false)
{
    auto *display = new TNiceImageDisplay(panel);
    display->setObjectName(name);
    display->hide();
    display->SetShrinkToFit(shrink);
    panel->layout()->addWidget(display);
    display->SetImage(picture, true);
    display->Activate();
    return display;
}

const TInBitmap *PictureOf(const TNiceImageDisplay *display) { return display ? display->GetImage() : nullptr; }
}

const TInBitmap *TEditPrjSettings::CaptionPreviewPicture() const { return PictureOf(m_captionDisplay); }
const TInBitmap *TEditPrjSettings::LogoPreviewPicture() const { return PictureOf(m_logoPreviewDisplay); }
const TInBitmap *TEditPrjSettings::LogoImagePicture() const { return PictureOf(m_logoImageDisplay); }
const TInBitmap *TEditPrjSettings::LogoMaskPicture() const { return PictureOf(m_logoMaskDisplay); }

void TEditPrjSettings::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    OKButton->setFocus();
    try {
        MakePreviewBackground();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
    DrawCaptionPreview();
    DrawLogoPreview();
    PageControl->setCurrentIndex(0);
}

void TEditPrjSettings::hideEvent(QHideEvent *event)
{
    m_previewBackground.reset();
    FreeDisplays();
    TqxEditPopup::hideEvent(event);
}

void TEditPrjSettings::FreeDisplays()
{
    for (TNiceImageDisplay **d : {&m_captionDisplay, &m_logoImageDisplay, &m_logoMaskDisplay, &m_logoPreviewDisplay}) {
        delete *d;
        *d = nullptr;
    }
}

void TEditPrjSettings::MakePreviewBackground()
{
    const int w = m_sample->Width();
    const QSize panel = CaptionPreviewPanel->contentsRect().size();
    const int tiles = std::max(1, (panel.width() + w - 1) / w);
    const std::unique_ptr<TBitmap> sample = TGfxMachine::InBitmapToBitmap(*m_sample);
    m_previewBackground =
        GetGfxMachine().TileBitmapToSize(w * tiles, std::max(1, std::min(panel.height(), 160)), false, *sample);
}

void TEditPrjSettings::DrawCaptionPreview()
{
    if (!m_previewBackground) return;
    const TBusySection busy;
    // A preview that cannot be drawn is reported; the dialog goes on.
    try {
        DrawCaptionPicture();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TEditPrjSettings::DrawCaptionPicture()
{
    try {
        DataSet.UpdateRecord();
    } catch (const std::exception &) {
        // A half-typed number: the preview keeps the record's value.
    }
    const int bw = m_previewBackground->Width(), bh = m_previewBackground->Height();
    std::unique_ptr<TQVObject> made = TQVObject::CreateMediaObjectType(4, nullptr);
    auto &text = static_cast<TQVTextObject &>(*made);
    text.SetBounds(0, 0, bw, bh);
    TFont &font = text.GetFont();
    font.SetName(m_labelFont.Name());
    font.SetHeight(m_labelFont.Height());
    font.SetStyle(m_labelFont.Style());
    font.SetColor(m_labelFont.Color());
    text.StoreFontProperties();
    const auto integer = [this](const char *name) { return Field(name)->AsInteger(); };
    text.SetFontTransp(integer("AutoTextFontTransp"));
    text.SetTVTextEffectOn(Field("AutoTextTVTextEffectOn")->AsBoolean());
    text.SetTVTextBkgColor(TColor(integer("AutoTextTVTextBkgColor")));
    text.SetTVTextBkgTransp(integer("AutoTextTVTextBkgTransp"));
    // The box's margins as far as a preview can show them: the renderer's
    // sizes overflow with the billions a hand-edited file (or the edit) may
    // hold.
    const auto extra = [&](const char *name) { return std::clamp(integer(name), 0, 1000); };
    text.SetTVTextExtraWidth(extra("AutoTextTVTextExtraWidth"));
    text.SetTVTextExtraHeight(extra("AutoTextTVTextExtraHeight"));
    text.SetTransparent(true);
    text.SetVertAutoSize(true);
    text.SetHorzAutoSize(true);
    text.SetText(kSampleText);
    text.SetHorzAlign(0);
    text.SetVertAlign(0);
    text.SetTransparentColor(TColor(0));
    text.SetBkgColor(TColor(0));

    // The content is composed over what lies behind it: the background.
    TBitmap behind(*m_previewBackground);
    behind.SetPixelFormat(pf24bit);
    text.SetPrepareLevel(1, &behind);
    const QSize content = text.GetContentSize();
    const int w = std::max(1, std::min(bw, content.width() * 15 / 10));
    const int h = std::max(1, std::min(bh, content.height() * 15 / 10));
    text.SetBounds(0, 0, w, h);

    TBitmap result(w, h, pf24bit);
    result.Canvas().Draw(0, 0, *m_previewBackground);
    // Prepared over the background and drawn at its content offset.
    text.SetPrepareLevel(2, &result);

    delete m_captionDisplay;
    // Shown whole: a caption wider than the panel (a large font, wide
    // margins) is shrunk into it, not cut off.
    m_captionDisplay = NewDisplay(CaptionPreviewPanel, QStringLiteral("CaptionPreviewDisplay"),
                                  *TGfxMachine::ToInBitmap(static_cast<const TGraphic &>(result)), true);
}

void TEditPrjSettings::BuildLogoDisplays()
{
    const bool custom = Field("UseCustomLogo")->AsBoolean();
    const auto build = [&](TNiceImageDisplay *&display, TPanel *panel, const char *field, const char *name) {
        delete display;
        display = nullptr;
        const QString file = Field(field)->AsString();
        if (!custom || file.isEmpty()) return;
        TGfxMachine &gfx = GetGfxMachine();
        // An unreadable file gives a picture telling why.
        gfx.LoadImage(file);
        // The small panels show the whole picture.
        display = NewDisplay(panel, QString::fromLatin1(name), *gfx.ExtractWorkBitmap(), true);
    };
    build(m_logoImageDisplay, LogoImagePanel, "LogoImageFileName", "LogoImageDisplay");
    build(m_logoMaskDisplay, LogoMaskPanel, "LogoMaskFileName", "LogoMaskDisplay");
    LogoEnabling();
}

void TEditPrjSettings::LogoEnabling()
{
    LogoImageViewButton->setEnabled(m_logoImageDisplay);
    LogoImageClearButton->setEnabled(m_logoImageDisplay);
    LogoMaskViewButton->setEnabled(m_logoMaskDisplay);
    LogoMaskClearButton->setEnabled(m_logoMaskDisplay && Field("UseCustomLogo")->AsBoolean());
}

void TEditPrjSettings::DrawLogoPreview()
{
    if (!m_sample) return;
    const TBusySection busy;
    delete m_logoPreviewDisplay;
    m_logoPreviewDisplay = nullptr;
    if (!m_logoImageDisplay || !isVisible()) return;
    try {
        DrawLogoPicture();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TEditPrjSettings::DrawLogoPicture()
{
    try {
        DataSet.UpdateRecord();
    } catch (const std::exception &) {
        // A half-typed number: the preview keeps the record's value.
    }
    const TInBitmap &logo = *m_logoImageDisplay->GetImage();
    const auto integer = [this](const char *name) { return Field(name)->AsInteger(); };
    // Margins below 0 (a hand-edited project) would make the canvas smaller
    // than the logo; huge ones would overflow its size (a canvas too large is
    // refused by the bitmap and reported).
    const auto margin = [&](const char *name) { return std::clamp(integer(name), 0, 1 << 20); };
    const int top = margin("LogoTopMargin"), bottom = margin("LogoBottomMargin"), left = margin("LogoLeftMargin"),
              right = margin("LogoRightMargin");
    const int w = std::max(left, right) + logo.Width() + logo.Height();
    const int h = std::max(top, bottom) + 2 * logo.Height();
    std::unique_ptr<TInBitmap> canvas = GetGfxMachine().TileInBitmapToSize(w, h, false, *m_sample);
    TQVMisc::StampImage(*canvas, &logo, LogoMaskPicture(),
                        integer("LogoTransp"), integer("LogoPlace"), integer("LogoAlignment"), top, bottom, left, right);
    m_logoPreviewDisplay = NewDisplay(LogoPreviewPanel, QStringLiteral("LogoPreviewDisplay"), *canvas);
}

void TEditPrjSettings::BrowseLogo(const char *field)
{
    QString chosen;
    TQVUtils::BrowseForPicture(Field(field)->AsString(), chosen);
    DataSet.Edit();
    // A cancelled browse hands back the name as it was; the logo counts as
    // the project's own all the same.
    Field(field)->SetAsString(chosen);
    Field("UseCustomLogo")->SetAsBoolean(true);
    BuildLogoDisplays();
    DrawLogoPreview();
}

void TEditPrjSettings::ClearLogo(const char *field)
{
    DataSet.Edit();
    Field(field)->SetAsString(QString());
    Field("UseCustomLogo")->SetAsBoolean(true);
    BuildLogoDisplays();
    DrawLogoPreview();
}

void TEditPrjSettings::EditChanged(void (TEditPrjSettings::*redraw)())
{
    if (Refreshing()) (this->*redraw)();
}

void TEditPrjSettings::ViewPicture(const TInBitmap *picture)
{
    if (picture) BitmapViewer::View(*picture);
}
