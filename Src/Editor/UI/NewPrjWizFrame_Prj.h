#pragma once
// One step of the new-project wizard: a picture at the left, an explanation
// line, the step's controls, and a read-only text below them read from an
// explanation file of the program folder. The steps' controls do nothing:
// the wizard creates no project.
#include "platform/ui/Panel.h"

#include <QFrame>

class QLabel;
class QTextEdit;
struct TRtfDocument;

class TNewProjectWizardFrame : public QFrame {
    Q_OBJECT
public:
    TNewProjectWizardFrame(const QString &explanationFile, QWidget *parent = nullptr);

    // The explanation file's name ("Step2.1.rtf", ...).
    QString ExplanationFile() const { return m_explanationFile; }
    // Reads the explanation file from folder into the text; a missing or
    // unreadable file raises EFOpenError naming it.
    void LoadExplanation(const QString &folder);
    // Shows a read document in the text.
    void ShowExplanation(const TRtfDocument &document);

    TPanel *BorderPanel;
    TPanel *ImagePanel;
    QLabel *Image;
    TPanel *ClientPanel;
    TPanel *ExplanationPanel;
    QLabel *ExplanationLabel;
    TPanel *ContentsPanel;
    TPanel *TextPanel;
    QTextEdit *RichEdit;

private:
    QString m_explanationFile;
};

// Step 1, "Add Files": where the new project's slides come from.
class TNewProjectWizardAddGroupsFrame : public TNewProjectWizardFrame {
    Q_OBJECT
public:
    explicit TNewProjectWizardAddGroupsFrame(QWidget *parent = nullptr);
};

// Step 2, "Welcome to slide": the text of a welcome slide.
class TNewProjectWizardAddFragmentsFrame : public TNewProjectWizardFrame {
    Q_OBJECT
public:
    explicit TNewProjectWizardAddFragmentsFrame(QWidget *parent = nullptr);
};

// Step 3, "Thumbnail Index".
class TNewProjectWizardAddFilesFrame : public TNewProjectWizardFrame {
    Q_OBJECT
public:
    explicit TNewProjectWizardAddFilesFrame(QWidget *parent = nullptr);
};

// Step 4, "Finish": auto advance, zoom, and the way on.
class TNewProjectWizardFinalStepFrame : public TNewProjectWizardFrame {
    Q_OBJECT
public:
    explicit TNewProjectWizardFinalStepFrame(QWidget *parent = nullptr);
};

// Step 5, "Auto Text".
class TNewProjectWizardFrame1 : public TNewProjectWizardFrame {
    Q_OBJECT
public:
    explicit TNewProjectWizardFrame1(QWidget *parent = nullptr);
};
