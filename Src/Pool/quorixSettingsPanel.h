#pragma once
// A panel that remembers the values of the controls placed on it (check
// boxes, combo boxes, radio groups, edit fields, and labels whose caption
// holds a value) in the user settings store: Snapshot writes them, Restore
// brings them back. Its form calls Loaded once the form's controls exist, so
// the stored values replace the built-in ones; the first time there are none
// and the built-in values are stored instead.
//
// Stored layout, under K = GetIniLocation() and F = the form's object name:
//   K\F                          Saved = "1" once a snapshot exists
//   K\Settings for F.P           Checked / ItemIndex / Text / Caption
// where P is the panel's name followed by ".name" for every level down to the
// control. Only named controls are kept: a control without a name has no
// place of its own (its key would be its parent's, shared with every other
// nameless one), so it is neither stored nor restored, and a container
// without a name adds no level. Qt's own inner widgets (object names
// "qt_...", such as the page stack of a tab widget) add no level either.
#include "platform/system/SettingsBaseline.h"
#include "platform/ui/Panel.h"

class QLabel;

class TqxSettingsPanel : public TPanel {
    Q_OBJECT
public:
    explicit TqxSettingsPanel(QWidget *parent = nullptr);

    QString CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString &name) { m_companyName = name; }
    QString ProductName() const { return m_productName; }
    void SetProductName(const QString &name) { m_productName = name; }

    // "\Software\" + CompanyName + "\" + ProductName, runs of backslashes
    // collapsed. An empty ProductName is reported as a violated precondition
    // ("no productname").
    QString GetIniLocation() const;
    // The form the panel is placed on (its top-level window), or none while
    // the panel stands alone.
    QWidget *GetOwnerForm() const;

    void Restore();
    // Writes the values that changed since the last Restore or Snapshot (all
    // of them the first time): what another program sharing the settings
    // stored meanwhile stays, unless this one changed that very value.
    void Snapshot();
    // Called by the owning form when its controls are built.
    void Loaded();

    // A label is the caption of another control and is not kept, unless it
    // is marked here as holding a value of its own (a size shown as text).
    static void KeepCaption(QLabel &label);
    // The control and everything inside it are no settings of the panel's
    // (another editor's controls placed there for a while).
    static void LeaveOut(QWidget &control);

private:
    // The form whose name the stored sections carry; a panel on no form is
    // reported as a violated precondition ("owner is not a form") and gives
    // nullptr when the user goes on.
    QWidget *CheckedOwnerForm(const char *location) const;

    QString m_companyName;
    QString m_productName;
    TSettingsBaseline m_stored;
};
