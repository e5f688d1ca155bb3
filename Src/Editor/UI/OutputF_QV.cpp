// The output dialog: its record, loading and saving the project's output
// settings, the resets of each opening, the rules applied to the controls
// and the handlers of the smaller controls. "&Go" and "Test &Result" are
// OutputFRun_QV.cpp.
#include "Src/Editor/UI/OutputF_QV.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Editor/UI/OutputDestination_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "kits/controls/ColorBtn.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/RadioGroup.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

// Starts with no target, as any default-constructed std::function does, until something assigns
// one.
std::function<Desktop::OpenResult(const QString &url)> TOutputForm::OpenPage;

namespace {
// A missing property is reported by the list.
TPropValue &Prop(TPrjView &view, const char *name)
{
    // Each call looks the name up again in the open project's property list and hands back the
    // value it holds, so reads and writes go straight to the project.
    return *view.Project().Properties().ValueByName(QString::fromLatin1(name));
}
}

TOutputForm::TOutputForm()
{
    AppHelp::SetHelpContext(this, HelpContexts::Output);
    // The fields are defined before BuildControls and before the table is first opened (in
    // LoadSettings or showEvent), so the data-aware controls built next can name them;
    // AlternateTextCustom holds up to 255 characters.
    MemTable.FieldDefs().Add(QStringLiteral("AlternateTextCustom"), ftString, 255);
    MemTable.FieldDefs().Add(QStringLiteral("AlternateTextType"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("MinDigits"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("PreventGfxChange"), ftBoolean);
    BuildControls();

    Progress.Options = poCancelButton | poShowImmediately;
    Progress.SeperateSubJobUnits = true;
    PurposeComboBox->setCurrentIndex(0);
    PageControl->setCurrentIndex(pgGraphics);
    // 90 maps to item 3: it is above 70 and not above 90.
    JPEGQualityComboBox->setCurrentIndex(OutputMaps::JpegItemOfQuality(90));

    // A change of purpose or page can hide or show tabs and move the active one, so both rerun the
    // rules.
    connect(PurposeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ApplyRules(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { ApplyRules(); });
    // clicked fires only for the user's own clicks, not for setChecked calls made in code.
    connect(BMPRadioBtn, &QRadioButton::clicked, this, [this] { FormatClicked(false); });
    connect(JPEGRadioBtn, &QRadioButton::clicked, this, [this] { FormatClicked(true); });
    // toggled fires for both a check and an uncheck, so switching between "256" and true colour
    // reruns the rules either way.
    connect(FewColorRadioBtn, &QRadioButton::toggled, this, [this] { ApplyRules(); });
    connect(SingleFileCheckBox, &QCheckBox::clicked, this, [this] { SingleFileClicked(); });
    connect(DefineBmpButton, &QPushButton::clicked, this, [this] { DefinePalette(); });
    connect(BrowseDestButton, &QPushButton::clicked, this, [this] { BrowseDestination(); });
    // textEdited fires only for typing, so the setText calls in showEvent and BrowseDestination do
    // not reach this on their own.
    connect(DestPathEdit, &QLineEdit::textEdited, this, [this] { RememberDestination(); });
    connect(RestoreToDefaultFrameSizeButton, &QPushButton::clicked, this, [this] { RestoreFrameSize(); });
    connect(PrevButton, &QPushButton::clicked, this, [this] { GoToPage(-1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(GoButton, &QPushButton::clicked, this, [this] { Go(); });
    connect(RunOutputtedPrjButton, &QPushButton::clicked, this, [this] { TestResult(); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    // Sets the first layout from the defaults above, purpose 0 and the Graphics page, before any
    // loading.
    ApplyRules();
}

TOutputForm::~TOutputForm() = default;

void TOutputForm::LoadSettings(TPrjView &view)
{
    // Kept as a QPointer so that showEvent and RememberDestination see null once this view is
    // gone.
    m_view = &view;
    m_instPath = Prop(view, "InstPath").GetStr();
    ScalePctEdit->setText(QString::number(Prop(view, "ScalePct").GetInt()));
    UseMaxSizeCheckBox->setChecked(Prop(view, "UseMaxSize").GetBool());
    MaxWidthEdit->setText(QString::number(Prop(view, "MaxWidth").GetInt()));
    MaxHeightEdit->setText(QString::number(Prop(view, "MaxHeight").GetInt()));
    UseMinSizeCheckBox->setChecked(Prop(view, "UseMinSize").GetBool());
    MinWidthEdit->setText(QString::number(Prop(view, "MinWidth").GetInt()));
    MinHeightEdit->setText(QString::number(Prop(view, "MinHeight").GetInt()));
    UseBorderColorCheckBox->setChecked(Prop(view, "UseBorderColor").GetBool());
    BorderColorButton->SetColor(Prop(view, "BorderColor").GetColor());
    NavigatorVisibleCheckBox->setChecked(Prop(view, "NavigatorVisible").GetBool());
    // Clamped to the combo's items, so a stored 9 shows as 5 and -1 as 0.
    NavigatorPositionComboBox->setCurrentIndex(qBound(0, Prop(view, "NavigatorPosition").GetInt(), 5));
    // No control shows this value; it is held here and written back unchanged by SaveSettings.
    m_navigatorNearFrame = Prop(view, "NavigatorNearFrame").GetBool();
    CenterSlidesCheckBox->setChecked(Prop(view, "CenterSlides").GetBool());
    // The record must be open and in edit mode before PropToField writes the alternate texts into
    // it.
    if (!MemTable.Active()) MemTable.Open();
    MemTable.Edit();
    TPropValueList &properties = view.Project().Properties();
    TQVUtils::PropToField(properties, MemTable, QStringLiteral("AlternateTextCustom"));
    TQVUtils::PropToField(properties, MemTable, QStringLiteral("AlternateTextType"));
    // Kept for RestoreFrameSize, which showEvent calls at every opening.
    m_frameWidth = view.Project().GetFrameWidth();
    m_frameHeight = view.Project().GetFrameHeight();
}

void TOutputForm::SaveSettings(TPrjView &view)
{
    // The numbers were read once already when the dialog closed (done).
    Prop(view, "InstPath").SetStr(m_instPath);
    // EditNumber raises on text that is not a number; done has already parsed each of these edits
    // before closing with OK.
    Prop(view, "ScalePct").SetInt(EditNumber(ScalePctEdit));
    Prop(view, "UseMaxSize").SetBool(UseMaxSizeCheckBox->isChecked());
    Prop(view, "MaxWidth").SetInt(EditNumber(MaxWidthEdit));
    Prop(view, "MaxHeight").SetInt(EditNumber(MaxHeightEdit));
    Prop(view, "UseMinSize").SetBool(UseMinSizeCheckBox->isChecked());
    Prop(view, "MinWidth").SetInt(EditNumber(MinWidthEdit));
    Prop(view, "MinHeight").SetInt(EditNumber(MinHeightEdit));
    Prop(view, "UseBorderColor").SetBool(UseBorderColorCheckBox->isChecked());
    Prop(view, "BorderColor").SetColor(BorderColorButton->Color());
    Prop(view, "NavigatorVisible").SetBool(NavigatorVisibleCheckBox->isChecked());
    Prop(view, "NavigatorPosition").SetInt(NavigatorPositionComboBox->currentIndex());
    // Writes back the value LoadSettings read.
    Prop(view, "NavigatorNearFrame").SetBool(m_navigatorNearFrame);
    Prop(view, "CenterSlides").SetBool(CenterSlidesCheckBox->isChecked());
    TPropValueList &properties = view.Project().Properties();
    TQVUtils::FieldToProp(properties, MemTable, QStringLiteral("AlternateTextCustom"));
    TQVUtils::FieldToProp(properties, MemTable, QStringLiteral("AlternateTextType"));
}

void TOutputForm::done(int result)
{
    // On OK, Post commits the record and then each numeric edit is parsed only to see whether it
    // throws; the results are discarded.
    if (result == mrOk) {
        // A number that is none keeps the dialog open for the user to mend.
        try {
            MemTable.Post();
            for (const QLineEdit *edit : {ScalePctEdit, MaxWidthEdit, MaxHeightEdit, MinWidthEdit, MinHeightEdit})
                EditNumber(edit);
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
            // The record was already posted, so it is put back into edit mode so the user can keep
            // editing it while the dialog stays open.
            if (MemTable.Active()) MemTable.Edit();
            return;
        }
    } else if (MemTable.Active()) {
        // Any other result throws away the record's unposted edits.
        MemTable.Cancel();
    }
    QDialog::done(result);
}

void TOutputForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system shows, such as a restore from minimized, keep the state as it was; only a show
    // made in code resets it.
    if (event->spontaneous()) return;
    if (!MemTable.Active()) MemTable.Open();
    MemTable.Edit();
    // MinDigits may range from 1 to 100 and starts each opening at 3.
    static_cast<TIntegerField *>(MemTable.FieldByName(QStringLiteral("MinDigits")))->MinValue = 1;
    static_cast<TIntegerField *>(MemTable.FieldByName(QStringLiteral("MinDigits")))->MaxValue = 100;
    // The dialog's own choices start fresh; the alternate texts stay as
    // loaded from the project, which "&Close" writes back.
    MemTable.FieldByName(QStringLiteral("MinDigits"))->SetAsInteger(3);
    MemTable.FieldByName(QStringLiteral("PreventGfxChange"))->SetAsBoolean(false);
    // With no view, or a view whose project has no file name, the destination edit keeps its
    // previous text.
    const QString project = m_view ? m_view->FileName() : QString();
    if (!project.isEmpty()) {
        const auto chosen = m_chosenDestinations.constFind(project);
        // The folder the user chose earlier for this project file wins; otherwise the suggestion
        // is derived from the project's file name.
        DestPathEdit->setText(chosen != m_chosenDestinations.cend() ? *chosen : OutputDestination::Suggested(project));
    }
    // Replaces the maximum size loaded from the project with the frame size and turns it on.
    RestoreFrameSize();
    ApplyRules();
    GoButton->setFocus();
}

// Takes a snapshot of the controls and the last run into the plain struct that OutputLayout reads.
TOutputChoices TOutputForm::Choices() const
{
    TOutputChoices c;
    c.Purpose = PurposeComboBox->currentIndex();
    c.Jpeg = JPEGRadioBtn->isChecked();
    c.FewColors = FewColorRadioBtn->isChecked();
    c.SingleFile = SingleFileCheckBox->isChecked();
    c.ActivePage = PageControl->currentIndex();
    c.LastRunSucceeded = m_lastRunSucceeded;
    c.LastRunPurpose = m_lastRunPurpose;
    return c;
}

void TOutputForm::ApplyRules()
{
    const TOutputLayout l = OutputLayout(Choices());
    for (int i = 0; i < OutputPageCount; ++i) PageControl->setTabVisible(i, l.PageVisible[i]);
    // When the current tab is not the one the rules pick, switching emits currentChanged, which
    // calls ApplyRules again; that second pass finds them equal and sets the rest.
    if (PageControl->currentIndex() != l.ActivePage) {
        // Its change signal applies the rules again for the new page.
        PageControl->setCurrentIndex(l.ActivePage);
        return;
    }
    PrevButton->setEnabled(l.PrevEnabled);
    NextButton->setEnabled(l.NextEnabled);
    IncludePlayerCheckBox->setEnabled(l.IncludeReplayerEnabled);
    AutorunCheckBox->setEnabled(l.AutorunEnabled);
    // True colour stays enabled even when its group box is disabled for JPEG.
    TrueColorRadioBtn->setEnabled(true);
    MaxColorsGroupBox->setEnabled(l.ColorsGroupEnabled);
    FewColorRadioBtn->setEnabled(l.ColorsGroupEnabled);
    ColorReductionRadioGroup->setEnabled(l.ColorReductionEnabled);
    JPEGQualityGroupBox->setVisible(l.JpegQualityVisible);
    RunOutputtedPrjButton->setVisible(l.TestResultVisible);
    RunOutputtedPrjButton->setEnabled(l.TestResultVisible);
}

void TOutputForm::GoToPage(int step)
{
    // Walks in the step's direction, skipping hidden tabs; with purpose 2, Next from Graphics (0)
    // passes Replayer (1) and CD-ROM (2) and lands on Internet (3); if no visible tab lies that
    // way, nothing changes.
    for (int i = PageControl->currentIndex() + step; i >= 0 && i < OutputPageCount; i += step)
        if (PageControl->isTabVisible(i)) {
            PageControl->setCurrentIndex(i);
            return;
        }
}

void TOutputForm::FormatClicked(bool jpeg)
{
    // JPEG disables the colours group, so true colour is checked first so that "256" cannot stay
    // selected unseen.
    if (jpeg) TrueColorRadioBtn->setChecked(true);
    ApplyRules();
}

void TOutputForm::SingleFileClicked()
{
    // A single-file show is played by the replayer packed with it.
    if (SingleFileCheckBox->isChecked() && !IncludePlayerCheckBox->isChecked()) {
        // Shown only when single-file is turned on while the replayer is off.
        GetPrjMsgViewer().ShowMessage(
            QStringLiteral("In order to use single-file, the replayer must be included. A check will be put into the "
                           "\"Include Replayer\" checkbox, when you click [OK]"),
            moDSA);
        // ApplyRules then disables the replayer box while single-file is on, so it stays checked.
        IncludePlayerCheckBox->setChecked(true);
    }
    ApplyRules();
}

void TOutputForm::DefinePalette()
{
    QString file;
    if (!Prompts::OpenFile(file, QStringLiteral("Bitmap files (*.BMP *.bmp)"), QString(),
                           QStringLiteral("Select a bitmap picture with a valid 256-colour palette")))
        return;
    // Loaded into a new bitmap so that a cancelled, failed or palette-less choice leaves the
    // previous palette in place.
    auto bitmap = std::make_unique<TBitmap>();
    try {
        bitmap->LoadFromFile(file);
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
        return;
    }
    if (bitmap->Palette().IsEmpty()) {
        GetPrjMsgViewer().ShowError(QStringLiteral("No palette in file, please select another."));
        return;
    }
    // Replaces and frees any palette chosen before.
    m_paletteBitmap = std::move(bitmap);
}

void TOutputForm::BrowseDestination()
{
    QString folder;
    // The folder dialog starts from the edit's current text.
    TQVUtils::BrowseForFolder(DestPathEdit->text(), folder);
    // A dialog that could name no folder leaves the edit as it was.
    if (folder.isEmpty()) return;
    DestPathEdit->setText(folder);
    // Needed here because setText does not emit textEdited.
    RememberDestination();
}

void TOutputForm::RememberDestination()
{
    const QString project = m_view ? m_view->FileName() : QString();
    // Keyed by the project's file name, so each project keeps its own destination for as long as
    // the dialog lives; an unnamed project stores nothing.
    if (!project.isEmpty()) m_chosenDestinations.insert(project, DestPathEdit->text());
}

void TOutputForm::RestoreFrameSize()
{
    // With a 640 by 480 frame the edits read "640" and "480" and the maximum-size box is checked.
    MaxWidthEdit->setText(QString::number(m_frameWidth));
    MaxHeightEdit->setText(QString::number(m_frameHeight));
    UseMaxSizeCheckBox->setChecked(true);
}
