// The output dialog's controls, made in code: the three steps, the tab pages
// and the buttons. Object names are the names the dialog's code, its tests
// and the editor's test script use.
#include "Src/Editor/UI/OutputF_QV.h"

#include "kits/controls/ColorBtn.h"
#include "platform/data/DbControls.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name from a Latin-1 literal and returns the same widget. This lets a control
// be created, named and placed in one expression. These names are the ones the dialog's code and
// tests look up, so renaming one breaks those lookups.
template <class W>
W *OutputNamed(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The label gets a parent here but no layout position. With a buddy, the & shortcut in its text
// moves the keyboard focus to that control.
QLabel *Label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QCheckBox *CheckBox(const char *name, const QString &caption, QWidget *parent)
{
    return OutputNamed(new QCheckBox(caption, parent), name);
}

// A plain text edit, capped at 80 pixels wide. Nothing limits it to digits, so its number is
// checked only when it is read: TOutputForm::EditNumber throws EConvertError on text that is not
// an integer.
QLineEdit *NumberEdit(const char *name, QWidget *parent)
{
    auto *edit = OutputNamed(new QLineEdit(parent), name);
    edit->setMaximumWidth(80);
    return edit;
}

// A page of the tab control: its controls from the top, the rest blank.
QWidget *Page(const char *name)
{
    // The QVBoxLayout made here becomes the page's layout through its parent argument. Finish and
    // the static_casts in the Build...Page methods rely on every page having exactly this layout
    // type.
    auto *page = OutputNamed(new QWidget, name);
    new QVBoxLayout(page);
    return page;
}

// Call this only after the page's last control. The stretch takes the spare height below the
// controls, so any control added after it would be pushed to the bottom of the page.
void Finish(QWidget *page) { static_cast<QVBoxLayout *>(page->layout())->addStretch(); }

}

// Builds the whole dialog in code and assigns the control pointers that Go, Validate and RunOutput
// read. It must run before any of them.
void TOutputForm::BuildControls()
{
    setObjectName(QStringLiteral("OutputForm"));
    auto *column = new QVBoxLayout(this);

    // Two columns: column 0 holds the "Step n:" labels, column 1 holds the explanations and the
    // controls. Only column 1 stretches.
    auto *steps = new QGridLayout;
    column->addLayout(steps);
    // The item order is the purpose index. Validate and RunOutput compare currentIndex against
    // opDisk, opCDROM and opHTML, so inserting or reordering items changes which output is
    // produced.
    PurposeComboBox = OutputNamed(new QComboBox(this), "PurposeComboBox");
    PurposeComboBox->addItems({QStringLiteral("Normal disk (harddisk/single 1.44 MB disk)"), QStringLiteral("CD-ROM"),
                               QStringLiteral("Internet (as HTML)"),
                               QStringLiteral("Just color reduction/graphic conversion")});
    steps->addWidget(OutputNamed(Label(QStringLiteral("Step &1:"), this, PurposeComboBox), "Step1Label"), 0, 0);
    steps->addWidget(OutputNamed(Label(QStringLiteral("Select the output type you would like."), this), "Step1TextLabel"), 0, 1);
    steps->addWidget(PurposeComboBox, 1, 1);

    // The Step 2 label and DestLabel both have DestPathEdit as their buddy, so either shortcut
    // focuses the destination edit.
    DestPathEdit = OutputNamed(new QLineEdit(this), "DestPathEdit");
    BrowseDestButton = OutputNamed(new QPushButton(QStringLiteral("..."), this), "BrowseDestButton");
    BrowseDestButton->setMaximumWidth(32);
    DestLabel = OutputNamed(Label(QStringLiteral("&Destination"), this, DestPathEdit), "DestLabel");
    steps->addWidget(OutputNamed(Label(QStringLiteral("Step &2:"), this, DestPathEdit), "Step2Label"), 2, 0);
    steps->addWidget(OutputNamed(Label(QStringLiteral("Choose the folder the result is written into."), this),
                           "Step2TextLabel"),
                     2, 1);
    auto *destRow = new QHBoxLayout;
    destRow->addWidget(DestLabel);
    destRow->addWidget(DestPathEdit, 1);
    destRow->addWidget(BrowseDestButton);
    steps->addLayout(destRow, 3, 1);

    // The tab control is added to the outer column with stretch 1, so the pages get all the extra
    // height when the dialog grows.
    PageControl = OutputNamed(new QTabWidget(this), "PageControl");
    steps->addWidget(OutputNamed(Label(QStringLiteral("Step &3:"), this, PageControl), "Step3Label"), 4, 0);
    steps->addWidget(OutputNamed(Label(QStringLiteral("Change specific details if needed."), this), "Step3TextLabel"), 4, 1);
    steps->setColumnStretch(1, 1);
    column->addWidget(PageControl, 1);

    // Pages is indexed by the pg constants, and the captions array and the addTab loop below use
    // the same index. A new page therefore needs its caption at the same position and a matching
    // OutputPageCount.
    Pages[pgGraphics] = BuildGraphicsPage();
    Pages[pgReplayer] = Page("ReplayerTabSheet");
    IncludePlayerCheckBox = CheckBox("IncludePlayerCheckBox", QStringLiteral("Include Replayer"), Pages[pgReplayer]);
    // The replayer is included by default. RunOutput still ignores this box for any purpose other
    // than disk or CD-ROM.
    IncludePlayerCheckBox->setChecked(true);
    // RunOutput reads this box as SingleFile. Validate also uses it to decide whether disk or
    // CD-ROM output writes separate show files.
    SingleFileCheckBox = CheckBox("SingleFileCheckBox", QStringLiteral("Single-file"), Pages[pgReplayer]);
    SingleFileCheckBox->setToolTip(
        QStringLiteral("If checked all files are packed into one exe file. Uses more resources."));
    Pages[pgReplayer]->layout()->addWidget(IncludePlayerCheckBox);
    Pages[pgReplayer]->layout()->addWidget(SingleFileCheckBox);
    Finish(Pages[pgReplayer]);
    Pages[pgCDROM] = Page("CDROMTabSheet");
    AutorunCheckBox = CheckBox("AutorunCheckBox", QStringLiteral("Auto run (start automatically when cd is inserted)."),
                               Pages[pgCDROM]);
    // Autorun is on by default. It only takes effect, and only triggers the note after the run,
    // when the purpose is CD-ROM.
    AutorunCheckBox->setChecked(true);
    Pages[pgCDROM]->layout()->addWidget(AutorunCheckBox);
    Finish(Pages[pgCDROM]);
    Pages[pgInternet] = BuildInternetPage();
    Pages[pgScaling] = BuildScalingPage();
    Pages[pgNavigator] = Page("NavigatorTabSheet");
    NavigatorVisibleCheckBox = CheckBox("NavigatorVisibleCheckBox", QStringLiteral("Display"), Pages[pgNavigator]);
    auto *position = OutputNamed(new QGroupBox(QStringLiteral("Position"), Pages[pgNavigator]), "NavigatorPositionGroupBox");
    // RunOutput passes this box's current index to SetHTMLOptions as the navigator position. The
    // captions' order is therefore the position order, and only their text may change.
    NavigatorPositionComboBox = OutputNamed(new QComboBox(position), "NavigatorPositionComboBox");
    // The captions as the program always had them.
    NavigatorPositionComboBox->addItems({QStringLiteral("Top-left"), QStringLiteral("Top-center"),
                                         QStringLiteral("Top-rigth"), QStringLiteral("Button-left"),
                                         QStringLiteral("Bottom-center"), QStringLiteral("Botton Right")});
    (new QVBoxLayout(position))->addWidget(NavigatorPositionComboBox);
    Pages[pgNavigator]->layout()->addWidget(NavigatorVisibleCheckBox);
    Pages[pgNavigator]->layout()->addWidget(position);
    Finish(Pages[pgNavigator]);
    Pages[pgAdvanced] = BuildAdvancedPage();
    // Installing is not offered; the page stays hidden.
    Pages[pgInstallation] = Page("InstallationTabSheet");
    Finish(Pages[pgInstallation]);
    const QString captions[OutputPageCount] = {QStringLiteral("Grap&hics"), QStringLiteral("Replayer"),
                                               QStringLiteral("CD-ROM"),    QStringLiteral("Internet"),
                                               QStringLiteral("Scaling"),   QStringLiteral("Navigator"),
                                               QStringLiteral("Advanced"),  QStringLiteral("Installation")};
    // Tabs are added in index order, so each tab's index equals its pg constant.
    // setTabVisible(pgInstallation) below relies on this.
    for (int i = 0; i < OutputPageCount; ++i) PageControl->addTab(Pages[i], captions[i]);
    // The tab keeps its slot and index and is only hidden, so the Pages indices stay valid.
    PageControl->setTabVisible(pgInstallation, false);

    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons);
    // The lambda captures this by reference to use it as parent. An empty hint leaves the tooltip
    // unset.
    const auto button = [&](const char *name, const QString &caption, const QString &hint = QString()) {
        auto *b = OutputNamed(new QPushButton(caption, this), name);
        if (!hint.isEmpty()) b->setToolTip(hint);
        return b;
    };
    PrevButton = button("PrevButton", QStringLiteral("<< &Prev"));
    NextButton = button("NextButton", QStringLiteral("&Next >>"));
    GoButton = button("GoButton", QStringLiteral("&Go"), QStringLiteral("Start outputting the result."));
    // Go is the dialog's default button, so Enter starts the output run.
    GoButton->setDefault(true);
    RunOutputtedPrjButton = button("RunOutputtedPrjButton", QStringLiteral("Test &Result"));
    // Starts hidden; this builder never shows it.
    RunOutputtedPrjButton->hide();
    Button1 = button("Button1", QStringLiteral("&Close"), QStringLiteral("Close dialog and save changed project settings."));
    CancelButton = button("CancelButton", QStringLiteral("Cancel"),
                          QStringLiteral("Close dialog without saving changed project settings."));
    for (QPushButton *b : {PrevButton, NextButton}) buttons->addWidget(b);
    buttons->addStretch();
    // An auto-default button becomes the default while it has the focus in a dialog. Clearing it
    // on all four buttons and then restoring it on Go alone keeps Enter on Go when any of these
    // four has the focus.
    for (QPushButton *b : {GoButton, RunOutputtedPrjButton, Button1, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    GoButton->setAutoDefault(true);
    // Starting size in pixels. The layouts still decide the minimum size.
    resize(560, 520);
}

// The controls go into a grid nested inside the page's vertical layout. This way Finish's stretch
// still falls below the whole grid.
QWidget *TOutputForm::BuildGraphicsPage()
{
    QWidget *page = Page("GraphicsTabSheet");
    auto *grid = new QGridLayout;
    static_cast<QVBoxLayout *>(page->layout())->addLayout(grid);
    OutputFormatGroupBox = OutputNamed(new QGroupBox(QStringLiteral("&Output format"), page), "OutputFormatGroupBox");
    BMPRadioBtn = OutputNamed(new QRadioButton(QStringLiteral("BMP"), OutputFormatGroupBox), "BMPRadioBtn");
    JPEGRadioBtn = OutputNamed(new QRadioButton(QStringLiteral("JPEG"), OutputFormatGroupBox), "JPEGRadioBtn");
    // JPEG is the default format. RunOutput reads only JPEGRadioBtn, and BMP is its complement.
    // Radio buttons in one group box are exclusive, so one of the two stays checked.
    JPEGRadioBtn->setChecked(true);
    auto *formats = new QVBoxLayout(OutputFormatGroupBox);
    formats->addWidget(BMPRadioBtn);
    formats->addWidget(JPEGRadioBtn);
    grid->addWidget(OutputFormatGroupBox, 0, 0);

    MaxColorsGroupBox = OutputNamed(new QGroupBox(QStringLiteral("&Max number of colours"), page), "MaxColorsGroupBox");
    FewColorRadioBtn = OutputNamed(new QRadioButton(QStringLiteral("256"), MaxColorsGroupBox), "FewColorRadioBtn");
    TrueColorRadioBtn =
        OutputNamed(new QRadioButton(QStringLiteral("True Colour (16.7 mill.)"), MaxColorsGroupBox), "TrueColorRadioBtn");
    // True colour is the default. RunOutput reads only FewColorRadioBtn (256 colours) and passes
    // it with the format check to OutputMaps::FormatCodes.
    TrueColorRadioBtn->setChecked(true);
    auto *colours = new QVBoxLayout(MaxColorsGroupBox);
    colours->addWidget(FewColorRadioBtn);
    colours->addWidget(TrueColorRadioBtn);
    grid->addWidget(MaxColorsGroupBox, 0, 1);

    ColorReductionRadioGroup = OutputNamed(new TRadioGroup(page), "ColorReductionRadioGroup");
    ColorReductionRadioGroup->SetCaption(QStringLiteral("&Color reduction"));
    ColorReductionRadioGroup->SetItems({QStringLiteral("Find individual palette"),
                                        QStringLiteral("Find super palette"),
                                        QStringLiteral("Use user defined palette")});
    // Starts at item 0, individual palette. RunOutput passes ItemIndex unchanged as PaletteMode,
    // so the item order is the mode code.
    ColorReductionRadioGroup->SetItemIndex(0);
    grid->addWidget(ColorReductionRadioGroup, 1, 0, 1, 2);
    DefineBmpButton = OutputNamed(new QPushButton(QStringLiteral("De&fine"), page), "DefineBmpButton");
    // Placed in column 1, right-aligned, under the colour reduction group that spans both columns.
    grid->addWidget(DefineBmpButton, 2, 1, Qt::AlignRight);

    JPEGQualityGroupBox = OutputNamed(new QGroupBox(QStringLiteral("JPEG quality"), page), "JPEGQualityGroupBox");
    // RunOutput turns the current index into a quality through OutputMaps::JpegQualityOfItem. The
    // five items must keep this order for the index to match.
    JPEGQualityComboBox = OutputNamed(new QComboBox(JPEGQualityGroupBox), "JPEGQualityComboBox");
    // "Best quality " with its blank, as the program always had it.
    JPEGQualityComboBox->addItems({QStringLiteral("Awful (3)"), QStringLiteral("Fair (5)"), QStringLiteral("Good (7)"),
                                   QStringLiteral("High quality (9)"), QStringLiteral("Best quality ")});
    (new QVBoxLayout(JPEGQualityGroupBox))->addWidget(JPEGQualityComboBox);
    grid->addWidget(JPEGQualityGroupBox, 3, 0, 1, 2);
    Finish(page);
    return page;
}

QWidget *TOutputForm::BuildScalingPage()
{
    QWidget *page = Page("ScalingTabSheet");
    auto *grid = new QGridLayout;
    static_cast<QVBoxLayout *>(page->layout())->addLayout(grid);
    UseMaxSizeCheckBox = CheckBox("UseMaxSizeCheckBox", QStringLiteral("Max. picture size"), page);
    // Both size limits start checked. Validate reads and checks only the edits of a checked box,
    // so an unchecked limit's edits may hold anything during validation.
    UseMaxSizeCheckBox->setChecked(true);
    MaxWidthEdit = NumberEdit("MaxWidthEdit", page);
    MaxHeightEdit = NumberEdit("MaxHeightEdit", page);
    RestoreToDefaultFrameSizeButton =
        OutputNamed(new QPushButton(QStringLiteral("<< Restore to default frame size"), page), "RestoreToDefaultFrameSizeButton");
    UseMinSizeCheckBox = CheckBox("UseMinSizeCheckBox", QStringLiteral("Min. picture size"), page);
    UseMinSizeCheckBox->setChecked(true);
    MinWidthEdit = NumberEdit("MinWidthEdit", page);
    MinHeightEdit = NumberEdit("MinHeightEdit", page);
    // "Heigth": the caption as the program always had it.
    grid->addWidget(UseMaxSizeCheckBox, 0, 0);
    grid->addWidget(Label(QStringLiteral("Width"), page, MaxWidthEdit), 0, 1);
    grid->addWidget(MaxWidthEdit, 0, 2);
    grid->addWidget(Label(QStringLiteral("Heigth"), page, MaxHeightEdit), 0, 3);
    grid->addWidget(MaxHeightEdit, 0, 4);
    grid->addWidget(RestoreToDefaultFrameSizeButton, 1, 1, 1, 4, Qt::AlignLeft);
    grid->addWidget(UseMinSizeCheckBox, 2, 0);
    grid->addWidget(Label(QStringLiteral("Width"), page, MinWidthEdit), 2, 1);
    grid->addWidget(MinWidthEdit, 2, 2);
    grid->addWidget(Label(QStringLiteral("Heigth"), page, MinHeightEdit), 2, 3);
    grid->addWidget(MinHeightEdit, 2, 4);
    UseBorderColorCheckBox = CheckBox("UseBorderColorCheckBox", QStringLiteral("Use border colour to fill up"), page);
    BorderColorButton = OutputNamed(new TColorButton(page), "BorderColorButton");
    grid->addWidget(UseBorderColorCheckBox, 3, 0, 1, 2);
    grid->addWidget(BorderColorButton, 3, 2);
    // A percentage. Validate accepts 1 to 9999 and throws on text that is not an integer.
    ScalePctEdit = NumberEdit("ScalePctEdit", page);
    grid->addWidget(Label(QStringLiteral("New size:"), page, ScalePctEdit), 4, 0, Qt::AlignRight);
    grid->addWidget(ScalePctEdit, 4, 1);
    // A static "%" label after the edit, with no buddy.
    grid->addWidget(Label(QStringLiteral("%"), page), 4, 2);
    grid->setColumnStretch(5, 1);
    Finish(page);
    return page;
}

QWidget *TOutputForm::BuildInternetPage()
{
    QWidget *page = Page("InternetTabSheet");
    auto *exit = OutputNamed(new QGroupBox(QStringLiteral("&Exit to page"), page), "ExitGroupBox");
    // Starts as "../index.html". RunOutput passes the edit's text as the HTML visitor's ExitPage.
    ExitEdit = OutputNamed(new QLineEdit(QStringLiteral("../index.html"), exit), "ExitEdit");
    (new QVBoxLayout(exit))->addWidget(ExitEdit);
    page->layout()->addWidget(exit);
    CenterSlidesCheckBox = CheckBox("CenterSlidesCheckBox", QStringLiteral("Center Slides"), page);
    page->layout()->addWidget(CenterSlidesCheckBox);
    // Data-aware: the choice is stored in the AlternateTextType field of DataSource, as the
    // strings "0" to "4" in item order. For HTML output, Validate requires a stored value from 0
    // to 4.
    AlternateTextGroup = OutputNamed(new TDBRadioGroup(page), "AlternateTextGroup");
    AlternateTextGroup->SetItems({QStringLiteral("Use Custom"), QStringLiteral("Use Caption"),
                                  QStringLiteral("Use Description"), QStringLiteral("Use File Name"),
                                  QStringLiteral("Do not use any")});
    AlternateTextGroup->Values = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4")};
    AlternateTextGroup->SetDataSource(&DataSource);
    AlternateTextGroup->SetDataField(QStringLiteral("AlternateTextType"));
    page->layout()->addWidget(AlternateTextGroup);
    // Bound to AlternateTextCustom. RunOutput passes that field, not the edit's text, to
    // SetHTMLOptions.
    AlternativeTextDBEdit = OutputNamed(new TDBEdit(page), "AlternativeTextDBEdit");
    AlternativeTextDBEdit->SetDataSource(&DataSource);
    AlternativeTextDBEdit->SetDataField(QStringLiteral("AlternateTextCustom"));
    page->layout()->addWidget(AlternativeTextDBEdit);
    Finish(page);
    return page;
}

QWidget *TOutputForm::BuildAdvancedPage()
{
    QWidget *page = Page("AdvancedTabSheet");
    auto *digits = new QHBoxLayout;
    DBEdit1 = OutputNamed(new TDBEdit(page), "DBEdit1");
    // At most three digits and no sign, so MinDigits holds 0 to 999 or stays empty. The
    // validator's parent is the edit, which therefore owns it.
    DBEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), DBEdit1));
    DBEdit1->setMaximumWidth(60);
    DBEdit1->SetDataSource(&DataSource);
    DBEdit1->SetDataField(QStringLiteral("MinDigits"));
    digits->addWidget(Label(QStringLiteral("Minimum number of digits in filenames"), page, DBEdit1));
    digits->addWidget(DBEdit1);
    digits->addStretch();
    static_cast<QVBoxLayout *>(page->layout())->addLayout(digits);
    // A plain check box, not bound to DataSource. RunOutput reads its state directly as
    // KeepOriginalNames.
    UnAlteredFileNamesCheckBox =
        CheckBox("UnAlteredFileNamesCheckBox", QStringLiteral("&Keep original file names if possible"), page);
    page->layout()->addWidget(UnAlteredFileNamesCheckBox);
    // Bound to PreventGfxChange. RunOutput reads that field as KeepOriginalFiles, so the value
    // reaches the run only after Go has posted the record.
    PreventGfxChangeCheckBox = OutputNamed(new TDBCheckBox(page), "PreventGfxChangeCheckBox");
    PreventGfxChangeCheckBox->setText(QStringLiteral("Do not alter original jpeg or bmp files."));
    PreventGfxChangeCheckBox->SetDataSource(&DataSource);
    PreventGfxChangeCheckBox->SetDataField(QStringLiteral("PreventGfxChange"));
    page->layout()->addWidget(PreventGfxChangeCheckBox);
    // Menus of every kind of output show the icon texts, so the box stands
    // where every purpose reaches it.
    DisplayIconTextInMenusCheckBox =
        CheckBox("DisplayIconTextInMenusCheckBox", QStringLiteral("Display icon text in menus"), page);
    page->layout()->addWidget(DisplayIconTextInMenusCheckBox);
    Finish(page);
    return page;
}
