// The output dialog's "&Go" (validation, the destination's questions, the
// run) and "Test &Result" (starting what the last run made).
#include "Src/Editor/UI/OutputF_QV.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputSafety_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/OutputDestination_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/controls/ColorBtn.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Without the separators at its end; the root stays "/".
QString WithoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    // Example: "/shows/out//" loses both slashes and becomes "/shows/out". The size check leaves
    // "/" as it is.
    return folder;
}
}

// Surrounding blanks are allowed ("  42 " gives 42), but empty text or "42px" throws EConvertError
// with the text as typed. A bad number therefore ends Validate or RunOutput by exception rather
// than by a false return.
int TOutputForm::EditNumber(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
    return value;
}

// The order matters. Post writes the bound edits into the record before Validate reads its fields,
// and the destination is normalised before it is checked. InstPath is set only after validation
// passes, and the folder is created only after that. Any refusal returns early without running.
void TOutputForm::Go()
{
    // Whatever happens, the record is edited again afterwards.
    const ScopeGuard editAgain([this] {
        // The guard outlives the try block, so it also runs after every early return and after the
        // exceptions caught below.
        ApplyRules();
        if (MemTable.Active() && MemTable.State() == dsBrowse) MemTable.Edit();
    });
    try {
        // Post ends the record's edit. The guard puts MemTable back into edit mode once Go is
        // done.
        MemTable.Post();
        DestPathEdit->setText(OutputDestination::CollapseSeparators(DestPathEdit->text()));
        if (!Validate()) return;
        if (m_view) m_view->Project().Properties().ValueByName(QStringLiteral("InstPath"))->SetStr(m_instPath);
        // Trailing slashes are removed only here, after validation. The checks see the text with
        // its slashes, while the folder is created and written without them.
        const QString folder = WithoutTrailingSeparator(DestPathEdit->text());
        if (!PrepareDestination(folder)) return;
        RunOutput(folder);
    } catch (const EAbort &) {
        // The run reported its failure itself.
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
    }
}

// Returns false at the first check that fails, so each press of Go reports at most one problem.
// Questions the user declines also return false. Non-numeric scaling text throws instead of
// returning false.
bool TOutputForm::Validate()
{
    const auto check = [](bool condition, const char *message, QWidget *control) {
        return TQVUtils::CheckInput(condition, QString::fromLatin1(message), control);
    };
    QString dest = DestPathEdit->text();
    // A blank destination is replaced by Blank() and reported. The text is then selected so that
    // typing replaces it, and false makes the user press Go again.
    if (dest.trimmed().isEmpty()) {
        DestPathEdit->setText(OutputDestination::Blank());
        TQVUtils::CheckInput(false,
                             QStringLiteral("The \"%1\" field was left blank. The path has now automatically been "
                                            "filled in.\r\nEdit the path if needed, then press [Go] again.")
                                 .arg(TqxUtils::CleanCaption(DestLabel->text())),
                             DestPathEdit);
        DestPathEdit->selectAll();
        return false;
    }
    // HasDrive is QDir::isAbsolutePath: "out" or "./out" fails, "/out" passes.
    if (!check(OutputDestination::HasDrive(dest), "You must specify a drive in in the destination", DestPathEdit))
        return false;
    if (!check(!OutputDestination::IsOnDisc(dest),
               "You have entered a destination located on a CD-ROM drive.\r\nTo save the results on a CD-ROM drive "
               "you will have to first temporaly save it on your harddrive, then as a seperate step use the CD_ROM "
               "burning software that came with your CD-ROM drive to actually save the files for the slide show on "
               "the CD-ROM",
               DestPathEdit))
        return false;
    // Before the question that may be switched off: the show's own files
    // are never written over.
    if (m_view) {
        const int purpose = PurposeComboBox->currentIndex();
        // Only disk or CD-ROM output with Single-file off is reported as writing separate show
        // files. A non-empty refusal text is shown against the destination edit, and validation
        // stops there.
        const bool showFileWritten = (purpose == opDisk || purpose == opCDROM) && !SingleFileCheckBox->isChecked();
        const QString refusal =
            OutputSafety::Refusal(Paths::Absolute(dest), m_view->Project(), showFileWritten);
        if (!TQVUtils::CheckInput(refusal.isEmpty(), refusal, DestPathEdit)) return false;
    }
    // Asked only when the folder already exists. A missing folder is dealt with later by
    // PrepareDestination.
    if (FileSystem::IsFolder(dest) &&
        !GetPrjMsgViewer().Confirm(QStringLiteral("Warning: The destination folder \"%1\" exists and may hold some of "
                                                  "your files already.\r\nExisting files in the folder will be "
                                                  "overridden, without any further warning. Continue?")
                                       .arg(WithoutTrailingSeparator(dest)),
                                   moDSA))
        return false;
    const TField *altType = MemTable.FieldByName(QStringLiteral("AlternateTextType"));
    // Checked only for HTML output: the field must be set and hold 0 to 4, the range the alternate
    // text group stores.
    if (!check(PurposeComboBox->currentIndex() != opHTML || (!altType->IsNull() && altType->AsInteger() >= 0 &&
                                                             altType->AsInteger() <= 4),
               "Alternate text type must be specified", AlternateTextGroup))
        return false;
    // The percentage is checked against 1 to 9999 even when neither size limit is used.
    const int scale = EditNumber(ScalePctEdit);
    if (!check(scale > 0, "% must be larger than 0", ScalePctEdit)) return false;
    if (!check(scale < 10000, "% must be less than 10000", ScalePctEdit)) return false;
    const bool useMax = UseMaxSizeCheckBox->isChecked(), useMin = UseMinSizeCheckBox->isChecked();
    // Widths, then heights: each within its bounds, the maximum not below
    // the minimum.
    struct Side {
        QLineEdit *max, *min;
        const char *maxLow, *maxHigh, *minLow, *minHigh, *order;
    };
    const Side sides[] = {
        {MaxWidthEdit, MinWidthEdit, "Max. width must be larger than 0", "Max. width must be less than 100000",
         "Min. width must be larger than 0", "Min. width must be less than 100000",
         "Max. width must be greater than or equal to min. width"},
        {MaxHeightEdit, MinHeightEdit, "Max. height must be larger than 0", "Max. height must be less than 100000",
         "Min. height must be larger than 0", "Min. height must be less than 100000",
         "Max. height  must be greater than or equal to min. height"},
    };
    // Example: with both boxes checked, max width 800 and min width 1024, both pass their bounds
    // (1 to 99999) and the order check fails on the max edit. An unchecked box's edits are not
    // read, count as 0, and skip the order check.
    for (const Side &s : sides) {
        const int max = useMax ? EditNumber(s.max) : 0;
        if (useMax && !(check(max > 0, s.maxLow, s.max) && check(max < 100000, s.maxHigh, s.max))) return false;
        const int min = useMin ? EditNumber(s.min) : 0;
        if (useMin && !(check(min > 0, s.minLow, s.min) && check(min < 100000, s.minHigh, s.min))) return false;
        if (useMax && useMin && !check(max >= min, s.order, s.max)) return false;
    }
    return true;
}

// Returns true when writing may go ahead. A missing folder is created with its parents after a
// yes, a mount point needs a yes, and any other existing folder passes. shown only adds the slash
// for the messages.
bool TOutputForm::PrepareDestination(const QString &folder)
{
    const QString shown = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!FileSystem::IsFolder(folder)) {
        if (!GetPrjMsgViewer().Confirm(
                QStringLiteral("The destination path %1 does not exist. Create it? No will abort.").arg(shown)))
            return false;
        // A failed creation throws instead of returning false, so it reaches Go's handlers as an
        // error rather than stopping silently.
        if (!FileSystem::MakePath(folder))
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
        return true;
    }
    if (OutputDestination::IsDriveRoot(folder))
        return GetPrjMsgViewer().Confirm(
            QStringLiteral("The destination location \"%1\" is the root of the drive.\r\n\r\nIf would be better to put "
                           "the files in a folder on that drive to prevent the files from being mixed up with all the "
                           "other files that may be in the root of the drive.\r\nContinue anyway?\r\n\r\nIf yes, then "
                           "the files will be copied to this drive.\r\nIf no, then another desitnation can be choosen.")
                .arg(shown));
    return true;
}

// Gathers the control values into one TOutputSetup, hands it to the visitor made for the purpose,
// and runs it. The HTML options are set apart, and only when the visitor is the HTML one.
void TOutputForm::RunOutput(const QString &folder)
{
    const int purpose = PurposeComboBox->currentIndex();
    std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(purpose);
    visitor->Progress = &Progress;
    if (auto *html = dynamic_cast<TPrjVisitorOutputHTML *>(visitor.get())) {
        html->ExitPage = ExitEdit->text();
        html->SetHTMLOptions(NavigatorVisibleCheckBox->isChecked(), NavigatorPositionComboBox->currentIndex(),
                             m_navigatorNearFrame, MemTable.FieldByName(QStringLiteral("AlternateTextType"))->AsInteger(),
                             MemTable.FieldByName(QStringLiteral("AlternateTextCustom"))->AsString(),
                             CenterSlidesCheckBox->isChecked());
    }
    // The replayer applies only to disk and CD-ROM output, so IncludeReplayer is false for HTML
    // and conversion whatever its box says. Autorun applies only to CD-ROM.
    const bool disk = purpose == opDisk || purpose == opCDROM;
    const bool autorun = purpose == opCDROM && AutorunCheckBox->isChecked();
    const auto [format, depth] = OutputMaps::FormatCodes(JPEGRadioBtn->isChecked(), FewColorRadioBtn->isChecked());
    TOutputSetup setup;
    setup.SourceProject = m_view ? &m_view->Project() : nullptr;
    setup.Purpose = static_cast<TOutputPurpose>(purpose);
    setup.Destination = folder;
    setup.IncludeReplayer = IncludePlayerCheckBox->isChecked() && disk;
    setup.WriteAutorun = autorun;
    setup.FileFormat = format;
    setup.ColorDepth = depth;
    setup.PaletteMode = ColorReductionRadioGroup->ItemIndex();
    setup.PaletteBitmap = m_paletteBitmap.get();
    setup.JpegQuality = OutputMaps::JpegQualityOfItem(JPEGQualityComboBox->currentIndex());
    setup.IconTextInMenus = DisplayIconTextInMenusCheckBox->isChecked();
    setup.NoTextInImageSlides = false;
    setup.KeepOriginalNames = UnAlteredFileNamesCheckBox->isChecked();
    setup.SingleFile = SingleFileCheckBox->isChecked();
    // Read from the posted record, so a value typed after Go's Post does not count.
    setup.MinDigits = MemTable.FieldByName(QStringLiteral("MinDigits"))->AsInteger();
    setup.KeepOriginalFiles = MemTable.FieldByName(QStringLiteral("PreventGfxChange"))->AsBoolean();
    setup.Scaling.ScalePct = EditNumber(ScalePctEdit);
    setup.Scaling.UseMaxSize = UseMaxSizeCheckBox->isChecked();
    setup.Scaling.MaxWidth = EditNumber(MaxWidthEdit);
    setup.Scaling.MaxHeight = EditNumber(MaxHeightEdit);
    setup.Scaling.UseMinSize = UseMinSizeCheckBox->isChecked();
    setup.Scaling.MinWidth = EditNumber(MinWidthEdit);
    setup.Scaling.MinHeight = EditNumber(MinHeightEdit);
    setup.Scaling.UseBorderColor = UseBorderColorCheckBox->isChecked();
    setup.Scaling.BorderColor = BorderColorButton->Color();
    visitor->Setup(setup);
    // A run that fails leaves nothing worth testing: the button goes as
    // after a run that returns false.
    m_lastRunSucceeded = false;
    // Recorded before the run, so TestResult starts the result of this run's purpose.
    m_lastRunPurpose = purpose;
    m_lastRunSucceeded = visitor->Run(false);
    // The test program, start page and notice are replaced only after a successful run. After a
    // failed run the older values remain, but the flag is false.
    if (m_lastRunSucceeded) {
        m_testProgram = visitor->TestProgram;
        m_testArguments = visitor->TestArguments;
        m_startPage = TPrjVisitorOutput::HTMLStartPage();
        m_unreadableNotice = visitor->UnreadableNotice();
    }
    // Cancellation is checked whatever Run returned. The autorun note appears only after an
    // uncancelled CD-ROM run with autorun checked.
    if (Progress.Cancelled()) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("Cancelled"));
    } else if (autorun) {
        GetPrjMsgViewer().ShowMessage(
            QStringLiteral("Note: 'auto run' on CD's will only work if you copy the files in the output directory (%1) "
                           "to the root of the CD (root = not in a folder/directory, outermost level). It will not "
                           "work if you copy the folder itself to the CD (thereby placing the files into that folder "
                           "and not in the root).")
                .arg(folder),
            moDSA);
    }
}

// Shows the deployment note, then repeats the notice about unreadable pictures when the last run
// had one. It then starts the result: the start page in a browser for HTML, the data module's test
// command for anything else.
void TOutputForm::TestResult()
{
    GetPrjMsgViewer().ShowMessage(
        QStringLiteral("The files now being used to run the slide show, are all located in the folder you specified as "
                       "destination. \r\nSimply copy these files to deploy the slide show"),
        moDSA);
    // What the show holds in place of pictures it could not read, told
    // again before it is watched.
    if (!m_unreadableNotice.isEmpty()) GetPrjMsgViewer().ShowMessage(m_unreadableNotice);
    if (m_lastRunPurpose == opHTML) {
        // Any result other than Started shows the browser error, including the NotFound reported
        // for a run that recorded no start page.
        const auto told = [](Desktop::OpenResult opened) {
            if (opened != Desktop::OpenResult::Started)
                GetPrjMsgViewer().ShowError(QStringLiteral("Unable to start your internet browser"));
        };
        try {
            // The URL is built, and the page opened, inside the try, so a throw from either is
            // shown as a system error. When OpenPage is set it replaces the desktop call and
            // answers at once.
            const QString url = TPrjVisitorOutputHTML::StartPageUrl(m_startPage);
            // The desktop's verdict may take seconds: the window goes on
            // meanwhile, and the box comes with the verdict.
            if (m_startPage.isEmpty()) told(Desktop::OpenResult::NotFound);
            else if (OpenPage) told(OpenPage(url));
            else Desktop::OpenDocumentThen(url, this, told);
        } catch (const std::exception &e) {
            GetPrjMsgViewer().ShowSystemError(
                QStringLiteral("There was a failure while using your current internet browser to display the slide show"),
                e);
        }
        return;
    }
    // The Run commands use the same launcher: the command is this dialog's.
    if (TMainDM *dm = MainDM()) {
        // Nothing starts when there is no MainDM. Otherwise the program and arguments kept from
        // the last successful run become the data module's test command before it is run.
        dm->SetTestCommand(m_testProgram, m_testArguments);
        dm->RunTestCommand();
    }
}
