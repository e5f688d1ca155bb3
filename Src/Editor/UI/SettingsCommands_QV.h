#pragma once
// The settings commands of the editor: the project's settings, a slide's
// settings, the defaults for new projects, the output dialog and the
// preferences.
//
// The dialogs behind the first four are opened by class name through the
// form factory, so a command needs no link to its dialog's unit. A dialog
// joins by deriving from QDialog and from the interface below that its
// command talks to, and by registering under its class name; while no class
// of that name is registered, its command stays disabled with its hint.
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

class QDialog;
class QWidget;
class TActionsDM;
class TPrjView;
class TMainForm;
class TPropValueList;
class TQVNodeData;

// "TEditPrjSettings": the project's own settings. Made on first use and kept.
class IProjectSettingsDialog {
public:
    virtual ~IProjectSettingsDialog() = default;
    // Loads the list afresh, shows the dialog modally and, on OK, stores the
    // values into the list; true on OK.
    virtual bool Execute(TPropValueList &projectProperties) = 0;
};

// The settings dialog of a slide or sound ("TEditMenuThumbnailForm",
// "TEditImageThumbnailForm", "TAudioEditSettingsForm"). The command sets it
// up in this order, then shows it modally: on OK the dialog has stored its
// values into the node's list.
class INodeSettingsDialog {
public:
    virtual ~INodeSettingsDialog() = default;
    // Index of the node in the project strip (-1 for a node of no project).
    virtual void SetNodeIndex(int index) = 0;
    // The "Flow" group (auto advance): only for a node of a project.
    virtual void SetShowGroupBoxVisible(bool visible) = 0;
    // "&More >>" (the auto-advance settings) and "Add Audio..." shown.
    virtual void SetTiming(bool on) = 0;
    virtual void SetAddAudio(bool on) = 0;
    // The menu dialog edits the menu node itself as well (its background).
    virtual void SetNode(TQVNodeData &node) = 0;
    virtual void LoadFrom(TPropValueList &nodeProperties) = 0;
    // The kind named in the caption: "Edit " + text + " Settings".
    virtual void SetKindText(const QString &text) = 0;
};

// "TGlobalDefaultsEdit": the user's defaults for new projects.
class IGlobalDefaultsDialog {
public:
    virtual ~IGlobalDefaultsDialog() = default;
    virtual void SetDefaults(TPropValueList &defaults) = 0;
};

// "TOutputForm": publishing. Made on first use, kept until the editor
// ends; the project's output values go into its controls before it shows
// and back after OK.
class IOutputDialog {
public:
    virtual ~IOutputDialog() = default;
    virtual void LoadSettings(TPrjView &view) = 0;
    virtual void SaveSettings(TPrjView &view) = 0;
};

// Which dialog a node's settings open and how.
struct TNodeSettingsChoice {
    QString FormName;  // empty: no dialog for this kind (a program error)
    QString KindText;
    bool Timing = false;
    bool AddAudio = false;
};

class TSettingsCommands {
public:
    TSettingsCommands(TActionsDM &actions, TMainForm &form);
    ~TSettingsCommands();
    TSettingsCommands(const TSettingsCommands &) = delete;
    TSettingsCommands &operator=(const TSettingsCommands &) = delete;

    static const QString ProjectSettingsForm, GlobalDefaultsForm, OutputForm;

    // The dialog of a node kind; the kind text of a sound follows the
    // extension of its file (lower case, with the dot). A sound of another
    // type fails an assertion.
    static TNodeSettingsChoice NodeSettingsChoice(int kind, const QString &mediaExtension);

    // Whether the command's dialog is registered (the node settings: the
    // dialog of the focused node's kind, or a kind that has none, which the
    // command reports).
    bool CanEditPrjSettings() const;
    bool CanEditNodeSettings() const;
    bool CanEditGlobalDefaults() const;
    bool CanOutput() const;

    void EditPrjSettings();
    // The focused slide's settings.
    void EditThumbnailProperties();
    // The settings of node at index of the strip (-1 for a node file's node
    // while no project is open).
    void EditNodeSettings(TQVNodeData &node, int index);
    void EditGlobalDefaults();
    void OutputPrj();
    void Preferences();

    // The default item of the Thumbnail menu follows "Fullscreen preview default.".
    void ApplyFullscreenDefault();

private:
    TActionsDM &m_actions;
    TMainForm &m_form;
    std::unique_ptr<QWidget> m_prjSettings;
    std::unique_ptr<QWidget> m_output;
};
