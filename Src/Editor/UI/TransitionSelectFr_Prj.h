#pragma once
// The transition picker that several settings dialogs embed: a wipe group,
// an entry of that group, and the box that makes the choice the project's.
// The host binds the two combo boxes (WipeGroupIdx, WipeIdx) and the box
// (InheritWipeIdx) to its own record and reacts to them itself; the frame
// holds the two lookup lists. The host calls FillGroups once it is made, and
// fills the entry list (TQVUtils::FillWipeLookup on WipesLookupDataSet)
// whenever the group changes.
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

#include <QFrame>

class TDBCheckBox;
class TDBLookupComboBox;

class TTransitionSelectFrame : public QFrame {
    Q_OBJECT
public:
    explicit TTransitionSelectFrame(QWidget *parent = nullptr);

    // Every wipe group into the group list.
    void FillGroups();

    TvrnMemTable TransitionGroupDataSet; // WipeGroupIdx, WipeGroupIdxText
    TvrnMemTable WipesLookupDataSet;     // WipeIdx, WipeIdxText
    TDataSource TransitionGroupDataSource{&TransitionGroupDataSet};
    TDataSource WipesLookupDataSource{&WipesLookupDataSet};

    TDBLookupComboBox *TransitionGroupDBLookupComboBox;
    TDBLookupComboBox *TransitionDBLookupComboBox;
    TDBCheckBox *InheritTransitionDBCheckBox;
};
