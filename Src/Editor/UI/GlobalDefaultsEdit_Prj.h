#pragma once
// "Defaults...": the frame size every new project inherits (the global
// defaults, whose own parent holds the built-in 800 x 600). The dialog edits
// a one-record copy; OK stores it into the list (which the command then
// writes to its file), Cancel leaves the list as it was.
//
// A size typed or chosen from the size box turns inheriting off; ticking
// "Use default setting (inherit)" tells what it means (a message that can be
// switched off) and shows the built-in size.
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

class QComboBox;
class TDBCheckBox;
class TDBEdit;

class TGlobalDefaultsEdit : public TqxEditPopup, public IGlobalDefaultsDialog {
    Q_OBJECT
public:
    TGlobalDefaultsEdit();

    // Loads the record from the list's effective values; a second load is an
    // assertion failure.
    void SetDefaults(TPropValueList &defaults) override;

    void done(int result) override;

    TvrnMemTable MemTable; // FrameWidth, FrameHeight, InheritFrameSize
    TDataSource DataSource{&MemTable};
    TDBEdit *FrameWidthDBEdit;
    TDBEdit *FrameHeightDBEdit;
    TDBCheckBox *InheritFrameSizeDBCheckBox;
    QComboBox *DefaultFrameSizeComboBox;

private:
    // The size box shows the record's size: 640 x 480, 800 x 600, 1024 x 768
    // or the empty item for any other.
    void SetCombo();
    void SizeChosen(int index);
    void SizeEdited();
    void InheritClicked();

    TPropValueList *m_defaults = nullptr;
    bool m_loading = false;
    bool m_guard = false;
};
