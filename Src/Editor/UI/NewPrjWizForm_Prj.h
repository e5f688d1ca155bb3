#pragma once
// "Create New Project (Wizard)...": a step-by-step dialog shell of five
// steps, paged forwards and backwards, either as tabs or with the current
// step alone in the dialog. It creates and changes nothing: Finish and the
// steps' controls have no behaviour. Making it reads the five explanation
// files from the program folder; a missing one fails the creation with the
// file's name, and the dialog is not shown.
#include "platform/ui/Panel.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TNewProjectWizardFrame;

class TNewPrjWizForm : public QDialog {
    Q_OBJECT
public:
    TNewPrjWizForm();
    ~TNewPrjWizForm() override;

    // The frame of step index 0..4; any other index is a program error.
    TNewProjectWizardFrame *FrameOf(int index);

    QTabWidget *PageControl;
    TPanel *EmbedInPanel;
    QPushButton *PrevButton;
    QPushButton *NextButton;
    QPushButton *CloseButton;
    QPushButton *FinishButton;
    QCheckBox *ShowTabsCheckBox;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void ShowFrame(int index);
    // Puts an embedded frame back into its tab sheet.
    void Unembed();
    void UpdateCaption();
    void UpdateButtons();
    void Step(int delta);

    std::vector<TNewProjectWizardFrame *> m_frames;
    QString m_baseCaption;
    TNewProjectWizardFrame *m_current = nullptr;
    QWidget *m_embeddedFrom = nullptr;
    QString m_stepTitle;
};
