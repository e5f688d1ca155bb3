/*
 * Builds the layout shared by every wizard step, plus its five variants. The base frame lays out a
 * bordered row: a picture panel on the left, and a column holding a bold explanation label, an
 * empty ContentsPanel whose vertical layout the subclasses fill with their controls, and a
 * stretching read-only text. Each subclass fixes its explanation file's name, but the file is read
 * only when LoadExplanation is given a folder. ShowExplanation turns the read document's
 * paragraphs and bold or italic runs into formatted text.
 */
#include "Src/Editor/UI/NewPrjWizFrame_Prj.h"

#include "Src/Editor/System/ExtraObjects/RtfText_QV.h"
#include "Src/Editor/System/ExtraObjects/SamplePictures_QV.h"
#include "platform/base/Paths.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A panel without a bevel, so only the border width shows around the steps.
TPanel *MakePanel(QWidget *parent, const char *name)
{
    auto *p = new TPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->SetBevelOuter(TPanel::bvNone);
    return p;
}

// Only QAbstractButton types take the caption as their text; other widgets ignore it, which is why
// the group box's title is set separately.
template <class W>
W *WizardNamed(QWidget *parent, const char *name, const QString &caption = QString())
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W>) w->setText(caption);
    return w;
}

}

TNewProjectWizardFrame::TNewProjectWizardFrame(const QString &explanationFile, QWidget *parent)
    : QFrame(parent), m_explanationFile(explanationFile)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    BorderPanel = MakePanel(this, "BorderPanel");
    // A 6-pixel border insets the picture and the client column from the frame's edge.
    BorderPanel->SetBorderWidth(6);
    outer->addWidget(BorderPanel);
    auto *row = new QHBoxLayout(BorderPanel);
    row->setContentsMargins(0, 0, 0, 0);

    ImagePanel = MakePanel(BorderPanel, "ImagePanel");
    auto *imageColumn = new QVBoxLayout(ImagePanel);
    Image = new QLabel(ImagePanel);
    Image->setObjectName(QStringLiteral("Image"));
    // Every step shows the same sample landscape picture.
    Image->setPixmap(QPixmap::fromImage(SamplePictures::Landscape()));
    imageColumn->addWidget(Image);
    // The stretch keeps the picture at the top of its panel.
    imageColumn->addStretch();
    row->addWidget(ImagePanel);

    ClientPanel = MakePanel(BorderPanel, "ClientPanel");
    auto *column = new QVBoxLayout(ClientPanel);
    ExplanationPanel = MakePanel(ClientPanel, "ExplanationPanel");
    ExplanationLabel = new QLabel(ExplanationPanel);
    ExplanationLabel->setObjectName(QStringLiteral("ExplanationLabel"));
    ExplanationLabel->setWordWrap(true);
    QFont bold = ExplanationLabel->font();
    bold.setBold(true);
    ExplanationLabel->setFont(bold);
    (new QVBoxLayout(ExplanationPanel))->addWidget(ExplanationLabel);
    column->addWidget(ExplanationPanel);
    ContentsPanel = MakePanel(ClientPanel, "ContentsPanel");
    // The layout made here is the one subclasses fetch with ContentsPanel->layout(); the
    // static_casts to QVBoxLayout depend on it being vertical.
    new QVBoxLayout(ContentsPanel);
    column->addWidget(ContentsPanel);
    TextPanel = MakePanel(ClientPanel, "TextPanel");
    RichEdit = new QTextEdit(TextPanel);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    (new QVBoxLayout(TextPanel))->addWidget(RichEdit);
    // Stretch factor 1 gives the explanation text all the height the other panels leave.
    column->addWidget(TextPanel, 1);
    row->addWidget(ClientPanel, 1);
}

void TNewProjectWizardFrame::LoadExplanation(const QString &folder)
{
    // When the file is not found, the plain joined path is still read.
    QString path = Paths::FindFixedName(folder, m_explanationFile);
    if (path.isEmpty()) path = Paths::Join(folder, m_explanationFile); // named in the failure
    ShowExplanation(RtfText::ReadFile(path));
}

void TNewProjectWizardFrame::ShowExplanation(const TRtfDocument &document)
{
    // Clearing first makes a second load replace the text instead of adding to it.
    RichEdit->clear();
    QTextCursor cursor(RichEdit->document());
    bool first = true;
    for (const TRtfParagraph &paragraph : document.Paragraphs) {
        // A block break goes only between paragraphs, so three paragraphs give three blocks with
        // no empty trailing one.
        if (!first) cursor.insertBlock();
        first = false;
        for (const TRtfRun &run : paragraph.Runs) {
            // A fresh format for each run, with the weight set either way, keeps one run's bold or
            // italic from carrying into the next.
            QTextCharFormat format;
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.Italic);
            cursor.insertText(run.Text, format);
        }
    }
    // The cursor moves back to the start so the text is shown from its top.
    RichEdit->moveCursor(QTextCursor::Start);
}

TNewProjectWizardAddGroupsFrame::TNewProjectWizardAddGroupsFrame(QWidget *parent)
    : TNewProjectWizardFrame(QStringLiteral("Step2.1.rtf"), parent)
{
    setObjectName(QStringLiteral("NewProjectWizardAddGroupsFrame"));
    ExplanationLabel->setText(QStringLiteral("This wizard will help you create and setup a new project"));
    QLayout *l = ContentsPanel->layout();
    // The three radio buttons share a parent, so they are mutually exclusive; none is checked at
    // first.
    l->addWidget(WizardNamed<QRadioButton>(ContentsPanel, "SelectedFilesRadioButton", QStringLiteral("Selected Files")));
    l->addWidget(WizardNamed<QRadioButton>(ContentsPanel, "CurrentListRadioButton", QStringLiteral("Current List")));
    l->addWidget(WizardNamed<QRadioButton>(ContentsPanel, "EmptyRadioButton", QStringLiteral("Empty")));
}

TNewProjectWizardAddFragmentsFrame::TNewProjectWizardAddFragmentsFrame(QWidget *parent)
    : TNewProjectWizardFrame(QStringLiteral("Step2.2.rtf"), parent)
{
    setObjectName(QStringLiteral("NewProjectWizardAddFragmentsFrame"));
    ContentsPanel->layout()->addWidget(WizardNamed<QPlainTextEdit>(ContentsPanel, "Memo1"));
}

TNewProjectWizardAddFilesFrame::TNewProjectWizardAddFilesFrame(QWidget *parent)
    : TNewProjectWizardFrame(QStringLiteral("Step2.3.rtf"), parent)
{
    setObjectName(QStringLiteral("NewProjectWizardAddFilesFrame"));
}

TNewProjectWizardFinalStepFrame::TNewProjectWizardFinalStepFrame(QWidget *parent)
    : TNewProjectWizardFrame(QStringLiteral("Step2.5.rtf"), parent)
{
    setObjectName(QStringLiteral("NewProjectWizardFinalStepFrame"));
    ExplanationLabel->setText(QStringLiteral("Additional Features"));
    QLayout *l = ContentsPanel->layout();
    l->addWidget(WizardNamed<QCheckBox>(ContentsPanel, "AutoAdvanceCheckBox", QStringLiteral("Auto advance to next slide")));
    auto *seconds = new QHBoxLayout;
    seconds->addWidget(new QLabel(QStringLiteral("Seconds between"), ContentsPanel));
    seconds->addWidget(WizardNamed<QLineEdit>(ContentsPanel, "SecondsEdit"));
    // The cast holds because ContentsPanel's layout is the QVBoxLayout made in the base
    // constructor.
    static_cast<QVBoxLayout *>(l)->addLayout(seconds);
    auto *zooms = WizardNamed<QGroupBox>(ContentsPanel, "ZoomsGroupBox");
    zooms->setTitle(QStringLiteral("Zooms"));
    auto *z = new QVBoxLayout(zooms);
    auto *fit = WizardNamed<QRadioButton>(zooms, "FitToScreenRadioButton", QStringLiteral("Fit to screen"));
    // "Fit to screen" starts checked; it and Panorama are exclusive within the group box.
    fit->setChecked(true);
    z->addWidget(fit);
    z->addWidget(WizardNamed<QRadioButton>(zooms, "PanoramaRadioButton", QStringLiteral("Panorama")));
    l->addWidget(zooms);
    auto *buttons = new QHBoxLayout;
    // Nothing in this file connects these two buttons.
    buttons->addWidget(WizardNamed<QPushButton>(ContentsPanel, "FrameFinishButton", QStringLiteral("&Finish")));
    buttons->addWidget(WizardNamed<QPushButton>(ContentsPanel, "PublishWizardButton", QStringLiteral("Go to Publish Wizard")));
    static_cast<QVBoxLayout *>(l)->addLayout(buttons);
}

TNewProjectWizardFrame1::TNewProjectWizardFrame1(QWidget *parent)
    : TNewProjectWizardFrame(QStringLiteral("Step2.4.rtf"), parent)
{
    setObjectName(QStringLiteral("NewProjectWizardFrame1"));
}
