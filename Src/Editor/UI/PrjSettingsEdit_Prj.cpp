/*
 * Edits a project's settings through a one-record data set whose fields are bound to controls on
 * five tab pages. Execute loads the record from the property list and runs the dialog, and done
 * writes the record back on OK, keeping the dialog open when writing throws. Fields are copied in
 * a fixed order: the frame-size fields, the first run, the caption font kept in m_labelFont, then
 * the second run, and saving mirrors that order. The flags m_loading and m_guard silence the
 * change handlers while the code itself writes fields, and m_closing marks a record that is going
 * away.
 */
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"

#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/FrameSizeBox_QV.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr const char *kPrjSettingsEditPrjUnit = "Src\\Editor\\UI\\PrjSettingsEdit_Prj";

// Loaded and stored in this order; the caption's font lies between the two
// runs and goes through the preview label.
const char *const kFirstRun[] = {"ShowTextInImageSlides", "EnlargeToFit", "ShrinkToFit", "WipeGroupIdx", "WipeIdx",
                                 "Loop", "UseTimeOut", "WaitForNarration", "SplashNote", "TimeOutSecs", "UseClicks",
                                 "IncludeWipeTime"};
const char *const kSecondRun[] = {
    "AutoTextFontTransp", "AutoTextPlace", "AutoTextTopMargin", "AutoTextBottomMargin", "AutoTextAlignment",
    "AutoTextLeftMargin", "AutoTextRightMargin", "AutoTextTVTextEffectOn", "AutoTextTVTextBkgColor",
    "AutoTextTVTextBkgTransp", "AutoTextTVTextExtraWidth", "AutoTextTVTextExtraHeight", "BkgColor", "FrameColor",
    "UseCustomLogo", "LogoImageFileName", "LogoMaskFileName", "LogoPlace", "LogoTopMargin", "LogoBottomMargin",
    "LogoAlignment", "LogoLeftMargin", "LogoRightMargin", "LogoTransp", "RandSeed", "DisablePrint", "DisableSave",
    "PauseMainChanneOn", "FadeOutPreviousDurationSecs", "LowerMainChannelVolumePercent"};

QString Name(const char *name) { return QString::fromLatin1(name); }
}

// The fields are built before the pages, and the lookups read by the pages' controls are filled
// once all pages exist.
TEditPrjSettings::TEditPrjSettings()
{
    setObjectName(QStringLiteral("EditPrjSettings"));
    AppHelp::SetHelpContext(this, HelpContexts::ProjectSettings);
    setWindowTitle(QStringLiteral("Edit Project Settings"));
    BuildFields();
    auto *column = new QVBoxLayout(EditPanel);
    PageControl = new QTabWidget(EditPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(PageControl);
    BuildSettingsPage();
    BuildReplayerPage();
    BuildSpecialPage();
    BuildAutoTextPage();
    BuildLogoPage();

    TransitionSelectFrame->FillGroups();
    TQVUtils::FillVertAlignLookup(PlacesDataSet);
    TQVUtils::FillHorzAlignLookup(AlignmentsDataSet);
    m_sample = TQVUtils::GetSamplePicture();
    resize(720, 520);
}

TEditPrjSettings::~TEditPrjSettings()
{
    // The record's controls let go of it as the members go: no preview is
    // drawn from what has gone already.
    m_closing = true;
    FreeDisplays();
}

// Property names are used as field names too, so one name serves both sides.
TField *TEditPrjSettings::Field(const char *name) const { return DataSet.FieldByName(Name(name)); }

// The dialog keeps a pointer to the list, so the list must outlive the call. The result is true
// only after OK and a successful save, since done stays open when saving fails.
bool TEditPrjSettings::Execute(TPropValueList &projectProperties)
{
    LoadFromProps(projectProperties);
    return exec() == QDialog::Accepted;
}

void TEditPrjSettings::LoadFromProps(TPropValueList &props)
{
    {
        // For the whole load, controls are detached and both flags are set; the guard undoes all
        // three at the end of the block, even if a copy throws.
        DataSet.DisableControls();
        m_loading = true;
        m_guard = true;
        const ScopeGuard loaded([this] {
            m_loading = false;
            m_guard = false;
            DataSet.EnableControls();
        });
        // The data set must be closed on entry; done closes it, so each load follows a close.
        PV_ASSERT(!DataSet.Active(), kPrjSettingsEditPrjUnit, 419);
        m_props = &props;
        m_closing = false;
        DataSet.Open();
        // One record is appended and filled, then posted and put back into edit mode at the end of
        // the block.
        DataSet.Append();
        const auto copy = [&](const char *name) {
            const QString n = Name(name);
            auto *ranged = dynamic_cast<TIntegerField *>(DataSet.FieldByName(n));
            // Integer fields with a nonzero MaxValue are clamped: for a field limited to 1..60, a
            // stored 500 loads as 60.
            if (ranged && ranged->MaxValue != 0) {
                // A damaged or hand-edited project may hold a value the field
                // refuses; taken as it is, the dialog could never be confirmed.
                const int v = props.ValueByName(n)->GetInt();
                ranged->SetAsInteger(std::clamp<int>(v, int(ranged->MinValue), int(ranged->MaxValue)));
                return;
            }
            TQVUtils::PropToField(props, DataSet, n);
        };
        for (const char *name : {"FrameWidth", "FrameHeight", "InheritFrameSize"}) copy(name);
        for (const char *name : kFirstRun) {
            copy(name);
            // The wipe lookup is filled as soon as the group is loaded and before WipeIdx is
            // copied, so the wipe list matches the group.
            if (qstrcmp(name, "WipeGroupIdx") == 0)
                TQVUtils::FillWipeLookup(Field("WipeGroupIdx")->AsInteger(), TransitionSelectFrame->WipesLookupDataSet);
        }
        m_labelFont.SetName(props.ValueByName(QStringLiteral("AutoTextFontName"))->GetStr());
        m_labelFont.SetSize(props.ValueByName(QStringLiteral("AutoTextFontSize"))->GetInt());
        const int typo = props.ValueByName(QStringLiteral("AutoTextFontTypo"))->GetInt();
        // A style number the program never writes reads as plain.
        m_labelFont.SetStyle(typo >= 0 && typo <= 3 ? FontTypoToFontStyles(typo) : 0);
        m_labelFont.SetColor(props.ValueByName(QStringLiteral("AutoTextFontColor"))->GetColor());
        ShowLabelFont();
        for (const char *name : kSecondRun) copy(name);
        DataSet.Post();
        DataSet.Edit();
        // The size combo is set from the size as loaded.
        SetSizeCombo();
    }
    // Outside the block: the logo previews are built and drawn only after controls are enabled
    // again and the loading flags cleared.
    BuildLogoDisplays();
    DrawLogoPreview();
}

void TEditPrjSettings::SaveToProps()
{
    // The guard keeps the frame-size handlers quiet while the record is posted.
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
    DataSet.UpdateRecord();
    DataSet.Post();
    TPropValueList &props = *m_props;
    // When inheriting, width and height are reset to inherited instead of copied. Otherwise the
    // size is checked first, which may throw before any property has been written.
    if (Field("InheritFrameSize")->AsBoolean()) {
        for (const char *name : {"FrameWidth", "FrameHeight"}) props.ValueByName(Name(name))->ResetToInherited(false);
    } else {
        FrameSizeBox::CheckSize(*Field("FrameWidth"), *Field("FrameHeight"));
        for (const char *name : {"FrameWidth", "FrameHeight"}) TQVUtils::FieldToProp(props, DataSet, Name(name));
    }
    TQVUtils::FieldToProp(props, DataSet, QStringLiteral("InheritFrameSize"));
    for (const char *name : kFirstRun) TQVUtils::FieldToProp(props, DataSet, Name(name));
    props.ValueByName(QStringLiteral("AutoTextFontName"))->SetStr(m_labelFont.Name());
    props.ValueByName(QStringLiteral("AutoTextFontSize"))->SetInt(m_labelFont.Size());
    props.ValueByName(QStringLiteral("AutoTextFontTypo"))->SetInt(FontStylesToFontTypo(m_labelFont.Style()));
    props.ValueByName(QStringLiteral("AutoTextFontColor"))->SetColor(m_labelFont.Color());
    for (const char *name : kSecondRun) TQVUtils::FieldToProp(props, DataSet, Name(name));
}

void TEditPrjSettings::done(int result)
{
    // Only OK with a loaded, open record saves. A throw shows the error and returns without
    // closing, so the user can correct the value.
    if (result == mrOk && m_props && DataSet.Active()) {
        try {
            SaveToProps();
        } catch (const std::exception &e) {
            // A value the record refuses: the user corrects it first.
            TopLevel::ShowException(e);
            return;
        }
    }
    // Both flags are set around Close, so handlers fired while the data set closes do nothing;
    // m_closing stays set afterwards.
    m_closing = true;
    m_loading = true;
    DataSet.Close();
    m_loading = false;
    TqxEditPopup::done(result);
}

// ---- frame size -------------------------------------------------------------

void TEditPrjSettings::SetSizeCombo()
{
    FrameSizeComboBox->setCurrentIndex(
        FrameSizeBox::IndexOf(QSize(Field("FrameWidth")->AsInteger(), Field("FrameHeight")->AsInteger())));
}

void TEditPrjSettings::SizeChosen(int index)
{
    // An index that names no valid size only puts the combo back in step with the record.
    if (const QSize size = FrameSizeBox::SizeOf(index); size.isValid()) {
        DataSet.Edit();
        Field("FrameWidth")->SetAsInteger(size.width());
        Field("FrameHeight")->SetAsInteger(size.height());
        // A chosen size is an edited size.
        SizeEdited();
    }
    SetSizeCombo();
}

void TEditPrjSettings::SizeEdited()
{
    // The inherit box's own change of the size is no edit.
    if (m_loading || m_guard) return;
    // Any edit of width or height turns inheriting off. Errors from moving control values into the
    // record are shown, and the combo still follows the record.
    try {
        DataSet.UpdateRecord();
        Field("InheritFrameSize")->SetAsBoolean(false);
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
    }
    SetSizeCombo();
}

void TEditPrjSettings::InheritFrameSizeClicked()
{
    // Ticking the box shows the notice and then copies width and height from the parent property
    // list; the guard keeps SizeEdited from clearing the box again. Unticking leaves the size as
    // it is.
    if (m_loading || m_guard || !m_props) return;
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
    if (InheritFrameSizeDBCheckBox->isChecked()) {
        GetPrjMsgViewer().ShowMessage(
            QStringLiteral("This will cause the %1 to be inherited from the \"Defaults\" window (\"File\" menu). If you "
                           "later change one of the inherited values in \"global settings for projects\", then the "
                           "project's value will automatically be the same value")
                .arg(QStringLiteral("'frame size'")),
            moDSA);
        DataSet.Edit();
        DataSet.UpdateRecord();
        TPropValueList *defaults = m_props->Parent();
        for (const char *name : {"FrameWidth", "FrameHeight"})
            Field(name)->SetAsInteger(defaults->ValueByName(Name(name))->GetInt());
    }
    SetSizeCombo();
}

// ---- transition, random sequence, font -----------------------------------------

void TEditPrjSettings::GroupChanged()
{
    if (m_loading) return;
    TQVUtils::FillWipeLookup(Field("WipeGroupIdx")->AsInteger(), TransitionSelectFrame->WipesLookupDataSet);
    // WipeIdx passes through -1, so setting 0 is a change even when it already held 0; the new
    // group's first wipe is chosen.
    Field("WipeIdx")->SetAsInteger(-1);
    Field("WipeIdx")->SetAsInteger(0);
}

void TEditPrjSettings::NewRandSeed()
{
    // A fresh seed is drawn, converted to int32_t and written to RandSeed.
    Rng::Randomize();
    DataSet.Edit();
    Field("RandSeed")->SetAsInteger(static_cast<int32_t>(Rng::Seed()));
}

void TEditPrjSettings::PreviewTransitionsClicked()
{
    TTransitionsPreviewForm preview(this);
    preview.setWindowTitle(TqxUtils::CleanCaption(PreviewTransitionsButton->text()));
    preview.SetMode(TTransitionsPreviewForm::pmProject, m_props);
    // The record takes the controls' values before the current choice is read; closing the preview
    // without accepting leaves the fields unchanged.
    DataSet.UpdateRecord();
    preview.SetChoice(Field("WipeGroupIdx")->AsInteger(), Field("WipeIdx")->AsInteger(), false);
    if (preview.exec() != QDialog::Accepted) return;
    DataSet.Edit();
    Field("WipeGroupIdx")->SetAsInteger(preview.Group());
    Field("WipeIdx")->SetAsInteger(preview.Entry());
}

void TEditPrjSettings::ChooseFont()
{
    // A cancelled font dialog changes nothing. The caption preview is redrawn only while
    // Refreshing() is true.
    if (!DialogFonts::Choose(m_labelFont)) return;
    ShowLabelFont();
    if (Refreshing()) DrawCaptionPreview();
}

// The font itself lives only in m_labelFont and reaches the properties only when SaveToProps runs.
void TEditPrjSettings::ShowLabelFont() { DialogFonts::Show(*FontLabel, m_labelFont); }
