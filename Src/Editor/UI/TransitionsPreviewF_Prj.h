#pragma once
// "Preview Transitions": tries wipes on a small sample slide before one is
// chosen. The user picks a transition group and entry and presses "&Animate"
// (or lets it animate by itself at a pace), optionally in slow motion or on
// the slide's two small objects, and sees the name of the wipe that played.
//
// Opened in three modes:
//   0  on its own (Tools): the global defaults, the program's large sample
//      picture; no inherit box, only "&Close".
//   1  from a slide's settings: the project's list, the slide's own picture;
//      no "Show on Small Objects".
//   2  from the project's settings: the project's list, the large sample
//      picture; no inherit box.
// In modes 1 and 2 the caller puts its choice into the dialog after
// SetMode (SetChoice) and reads it back after OK.
//
//     TTransitionsPreviewForm preview;
//     preview.setWindowTitle(caption);
//     preview.SetMode(TTransitionsPreviewForm::pmNode, &projectList, slideFile);
//     preview.SetChoice(group, entry, inherit);
//     if (preview.exec() == QDialog::Accepted) { group = preview.Group(); ... }
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class TFrameNodeData;
class TNodeViewControl;
class TPropValueList;
class TQVObject;
class TTransitionSelectFrame;

class TTransitionsPreviewForm : public TqxEditPopup {
    Q_OBJECT
public:
    enum TMode { pmStandalone = 0, pmNode = 1, pmProject = 2 };

    explicit TTransitionsPreviewForm(QWidget *parent = nullptr);
    ~TTransitionsPreviewForm() override;

    // Adjusts the controls to the mode, builds the sample slide on the list
    // (mode 0: the global defaults; the others: props, which must be given)
    // and loads the record from the target's list. Mode 1 shows
    // pictureFile (an unreadable file shows why); another mode is an
    // assertion failure.
    void SetMode(int mode, TPropValueList *props = nullptr, const QString &pictureFile = QString());
    int Mode() const { return m_mode; }

    // The record: the choice being tried.
    void SetChoice(int group, int entry, bool inherit);
    int Group() const;
    int Entry() const;
    bool Inherit() const;

    // Plays the target (or, with "Show on Small Objects", each small
    // object) in with the record's choice; the label names the wipe played.
    void Animate();
    // One tick of "Auto Animate" (the timer's).
    void AutoAnimateTick();

    // The sample slide: background, border, small picture, text.
    TFrameNodeData *SampleNode() const { return m_node.get(); }
    TQVObject *Target() const { return m_target; }

    TvrnMemTable DataSet; // WipeGroupIdx, WipeIdx, InheritWipeIdx
    TDataSource DataSource{&DataSet};
    TTransitionSelectFrame *TransitionSelectFrame;
    QPushButton *AnimateButton;
    QCheckBox *AutoAnimateCheckBox;
    QRadioButton *FastRadioButton;
    QRadioButton *MediumRadioButton;
    QRadioButton *SlowRadioButton;
    QCheckBox *SlowMotionCheckBox;
    QCheckBox *ShowOnSmallObjectsCheckBox;
    QLabel *CurrentTransitionLabel;
    QScrollArea *ScrollBox;
    QPushButton *PreviousButton;
    QCheckBox *FitSlideCheckBox;
    QTimer *AutoAnimateTimer;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildSampleSlide(const QString &pictureFile);
    void LoadRecord();
    void PlayChoice();
    // The record's choice into an object's list.
    void StoreChoice(TQVObject &object);
    void ChoiceClicked();
    void GroupChanged();
    void EntryChanged();
    void InheritClicked();
    void AutoAnimateClicked();
    void SmallObjectsClicked();

    int m_mode = -1;
    TPropValueList *m_props = nullptr;
    std::unique_ptr<TFrameNodeData> m_node;
    TQVObject *m_target = nullptr;
    TNodeViewControl *m_view = nullptr;
    bool m_loading = false;
    bool m_guard = false;
    bool m_shown = false;
};
