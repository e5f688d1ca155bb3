/*
 * Builds the five-step new-project dialog. Each step's frame sits in a tab sheet of a QTabWidget;
 * unless "Show tabs" is checked, the current frame is moved into EmbedInPanel and shown alone. The
 * tab index is the current step in both modes: Prev and Next go through Step, which embeds the new
 * frame, moves the tabs and then updates the buttons and caption. Unembed puts an embedded frame
 * back into its own sheet before another is embedded, and again on close, done and destruction.
 * Construction reads every frame's explanation file from the program folder.
 */
#include "Src/Editor/UI/NewPrjWizForm_Prj.h"

#include "Src/Editor/UI/NewPrjWizFrame_Prj.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Folders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Buttons are not auto-default, so Enter presses only the default button (Finish), not whichever
// button has focus.
QPushButton *WizardButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
}

TNewPrjWizForm::TNewPrjWizForm()
{
    setObjectName(QStringLiteral("NewPrjWizForm"));
    setWindowTitle(QStringLiteral("Create new project"));
    auto *column = new QVBoxLayout(this);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // It starts hidden; UpdateButtons shows either it or EmbedInPanel, depending on the check box.
    PageControl->hide();
    column->addWidget(PageControl, 1);
    // The tab order is this array's order: index 0 is "Add Files" (the AddGroups frame), 2 is
    // "Thumbnail Index" (the AddFiles frame) and 4 is "Auto Text" (Frame1).
    const struct {
        const char *sheet;
        const char *title;
        TNewProjectWizardFrame *frame;
    } steps[] = {{"AddFilesTabSheet", "Add Files", new TNewProjectWizardAddGroupsFrame},
                 {"WelcomeTabSheet", "Welcome to slide", new TNewProjectWizardAddFragmentsFrame},
                 {"ThumbnailIndexTabSheet", "Thumbnail Index", new TNewProjectWizardAddFilesFrame},
                 {"FinishTabSheet", "Finish", new TNewProjectWizardFinalStepFrame},
                 {"AutoTextTabSheet", "Auto Text", new TNewProjectWizardFrame1}};
    for (const auto &step : steps) {
        auto *sheet = new QWidget(PageControl);
        sheet->setObjectName(QString::fromLatin1(step.sheet));
        auto *l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(step.frame);
        PageControl->addTab(sheet, QString::fromLatin1(step.title));
        // m_frames is in tab order, so FrameOf(i) is the frame of tab i.
        m_frames.push_back(step.frame);
    }
    EmbedInPanel = new TPanel(this);
    EmbedInPanel->setObjectName(QStringLiteral("EmbedInPanel"));
    EmbedInPanel->SetBevelOuter(TPanel::bvNone);
    (new QVBoxLayout(EmbedInPanel))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(EmbedInPanel, 1);

    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons);
    ShowTabsCheckBox = new QCheckBox(QStringLiteral("Show tabs"), this);
    ShowTabsCheckBox->setObjectName(QStringLiteral("ShowTabsCheckBox"));
    buttons->addWidget(ShowTabsCheckBox);
    buttons->addStretch();
    PrevButton = WizardButton(this, "PrevButton", QStringLiteral("<< &Prev"));
    NextButton = WizardButton(this, "NextButton", QStringLiteral("&Next >>"));
    FinishButton = WizardButton(this, "FinishButton", QStringLiteral("&Finish"));
    FinishButton->setDefault(true);
    CloseButton = WizardButton(this, "CloseButton", QStringLiteral("&Close"));
    for (QPushButton *b : {PrevButton, NextButton, FinishButton, CloseButton}) buttons->addWidget(b);

    connect(PrevButton, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { Step(1); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    connect(ShowTabsCheckBox, &QCheckBox::clicked, this, [this] {
        // The size is saved before the panels swap visibility, because showing the other container
        // can change the layout's size.
        const QSize keep = size();
        UpdateButtons();
        // The step on show is the page the tabs stand at.
        ShowFrame(PageControl->currentIndex());
        // The dialog keeps its size whichever way the steps are shown.
        layout()->activate();
        // expandedTo keeps the restored size from falling below the new layout's minimum size.
        resize(keep.expandedTo(minimumSize()));
    });

    // Every frame reads its own file up front, so all steps' texts are loaded before the first
    // step is shown.
    for (TNewProjectWizardFrame *frame : m_frames) frame->LoadExplanation(Folders::ProgramDir());
    // The bare title is saved before UpdateCaption runs, so step suffixes replace each other
    // instead of piling up.
    m_baseCaption = windowTitle();
    UpdateButtons();
    // With the check box off, which is its starting state, this moves step 1's frame into
    // EmbedInPanel.
    ShowFrame(0);
    resize(640, 440);
}

// The embedded frame goes back into its sheet before the dialog's children are destroyed.
TNewPrjWizForm::~TNewPrjWizForm() { Unembed(); }

TNewProjectWizardFrame *TNewPrjWizForm::FrameOf(int index)
{
    // Indices outside 0..4 are reported as a program error before the vector is indexed;
    // UpdateButtons disables Prev at 0 and Next at 4, so Step stays in range.
    if (index < 0 || index >= int(m_frames.size()))
        GetQxError().ProgramError(QStringLiteral("Illegal value"), GetQxError().MakeContext(*this, QStringLiteral("565646")));
    return m_frames[size_t(index)];
}

void TNewPrjWizForm::ShowFrame(int index)
{
    TNewProjectWizardFrame *frame = FrameOf(index);
    // The previous frame returns to its own sheet first, so after this call the new frame's parent
    // is its tab sheet.
    Unembed();
    const bool tabs = ShowTabsCheckBox->isChecked();
    QWidget *sheet = frame->parentWidget();
    // The step title is the sheet's tab text; for example, index 1 gives "Welcome to slide".
    if (!tabs) m_stepTitle = PageControl->tabText(PageControl->indexOf(sheet));
    m_current = frame;
    if (!tabs) {
        m_embeddedFrom = sheet;
        // addWidget reparents the frame into the panel. m_embeddedFrom records which sheet it came
        // from so Unembed can return it.
        EmbedInPanel->layout()->addWidget(frame);
        frame->show();
    }
    UpdateCaption();
}

void TNewPrjWizForm::Unembed()
{
    // Nothing is embedded in tab mode, or before the first ShowFrame.
    if (!m_embeddedFrom || !m_current) return;
    m_embeddedFrom->layout()->addWidget(m_current);
    m_embeddedFrom = nullptr;
}

void TNewPrjWizForm::UpdateCaption()
{
    // For example, index 2 with tabs off gives "Create new project - Step #3: Thumbnail Index".
    const int step = PageControl->currentIndex() + 1;
    if (ShowTabsCheckBox->isChecked()) setWindowTitle(QStringLiteral("%1 - Step #%2").arg(m_baseCaption).arg(step));
    else setWindowTitle(QStringLiteral("%1 - Step #%2: %3").arg(m_baseCaption).arg(step).arg(m_stepTitle));
}

void TNewPrjWizForm::UpdateButtons()
{
    const bool tabs = ShowTabsCheckBox->isChecked();
    PageControl->setVisible(tabs);
    EmbedInPanel->setVisible(!tabs);
    PrevButton->setEnabled(PageControl->currentIndex() > 0);
    // With five tabs, Next is enabled only for indices 0 to 3.
    NextButton->setEnabled(PageControl->currentIndex() < PageControl->count() - 1);
    UpdateCaption();
}

void TNewPrjWizForm::Step(int delta)
{
    // The target index is taken from the tabs. setCurrentIndex then emits currentChanged, which
    // runs UpdateButtons and the caption again with the new index.
    const int index = PageControl->currentIndex() + delta;
    ShowFrame(index);
    PageControl->setCurrentIndex(index);
    UpdateButtons();
}

void TNewPrjWizForm::closeEvent(QCloseEvent *event)
{
    // closeEvent and done both unembed, so the frame is back in its sheet however the dialog ends.
    Unembed();
    QDialog::closeEvent(event);
}

void TNewPrjWizForm::done(int result)
{
    Unembed();
    QDialog::done(result);
}
