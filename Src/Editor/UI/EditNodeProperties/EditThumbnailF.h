#pragma once
// The settings dialog of a slide or a sound of the project strip, and the
// base of the dialogs of each kind: caption, description, whether the slide
// shows in index menus, automatic advance (time out) and adding sounds in
// front of the slide.
//
// The dialog edits a one-record copy of the node's values; OK stores them
// into the node's list (a ticked inherit box makes the property the
// project's again), Cancel leaves the list as it was.
//
// Sizes: the groups stand one below the other in the edit panel; a group
// that is hidden takes no room, and the window is as tall as what it shows.
// "&More >>" shows the auto-advance group inside "Flow" and makes the window
// taller by that group's height + 14.
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TqxVisualGroup;

class TEditThumbnailForm : public TqxEditPopup, public INodeSettingsDialog {
    Q_OBJECT
public:
    TEditThumbnailForm();
    ~TEditThumbnailForm() override;

    // ---- set up by the settings command
    void SetNodeIndex(int index) override { m_nodeIndex = index; }
    void SetShowGroupBoxVisible(bool visible) override;
    void SetTiming(bool on) override { m_timing = on; }
    void SetAddAudio(bool on) override { m_addAudio = on; }
    void SetNode(TQVNodeData &node) override { m_node = &node; }
    // Fills the record from the list's effective values (a second load is an
    // assertion failure).
    void LoadFrom(TPropValueList &nodeProperties) override;
    void SetKindText(const QString &text) override { m_kindText = text; }

    // Where the dialogs reach the open project's strip; the editor sets them
    // when it starts (RegisterNodeSettingsForms). InsertAudioHook puts the
    // sounds chosen with "Add Audio..." (in reverse order of their choice)
    // in front of slide index; NodeHook gives the project's node at index.
    static std::function<void(int index, const QStringList &pending)> InsertAudioHook;
    static std::function<TQVNodeData *(int index)> NodeHook;

    bool Expanded() const { return m_expanded; }
    // The sounds "Add Audio..." chose, added on OK.
    const QStringList &PendingAudio() const { return m_audioFiles; }

    // The handlers, as the user's clicks reach them.
    void MoreButtonClick();
    void AddAudioButtonClick();

    void done(int result) override;

    TvrnMemTable MemTable;
    TDataSource DataSource{&MemTable};

    TqxVisualGroup *CaptionGroup;
    TDBEdit *DBEdit1;
    TqxVisualGroup *DescriptionGroup;
    TDBMemo *DBMemo1;
    QGroupBox *ShowGroupBox; // "Flow"
    TDBCheckBox *VisibleInMenuDBCheckBox;
    TDBCheckBox *WaitAtEndCheckBox;
    QGroupBox *TimeOutGroupBox;
    TDBCheckBox *UseTimeOutDBCheckBox;
    TDBCheckBox *InheritUseTimeOutDBCheckBox;
    TDBEdit *TimeOutSecsDBEdit;
    TDBCheckBox *InheritTimeOutSecsDBCheckBox;
    TDBCheckBox *WaitForSoundDBCheckBox;
    TDBCheckBox *InheriteWaitForNarrationDBCheckBox;
    // The kind's own settings; hidden in the plain dialog.
    QGroupBox *SpecificGroupBox;
    QPushButton *MoreButton;
    QPushButton *AddAudioButton;

protected:
    // OK: the record's values into the node's list. Descendants store the
    // base's first, then their own.
    virtual void Store();
    // The kind's own fields into the record; the record is open and editing.
    virtual void LoadSpecific(TPropValueList &list) { (void)list; }
    // Places the groups one below the other and sizes the window to them.
    void Arrange();
    void showEvent(QShowEvent *event) override;

    TPropValueList *m_list = nullptr;
    TQVNodeData *m_node = nullptr;
    int m_nodeIndex = -1;
    bool m_timing = false;
    bool m_addAudio = false;
    bool m_loading = false;
    bool m_guard = false;

private:
    void AddPendingAudio();
    // A value of the auto-advance group was changed by the user: its inherit
    // box goes off.
    void ValueChanged(TDBCheckBox *inheritBox);
    void InheritClicked(TDBCheckBox *inheritBox, QWidget *valueControl);

    QString m_kindText;
    bool m_expanded = false;
    QStringList m_audioFiles;
};
