#pragma once
// The "Inherit" check boxes of the settings dialogs. A property that can
// inherit has a check box bound to its Inherit field beside the control of
// its value. Ticking the box tells the user what inheriting means (a message
// that can be switched off) and shows the inherited value, the parent list's,
// in the value's field; unticking changes nothing. The dialog stores the
// property as inherited on OK.
//
// guard is the dialog's flag against re-entry: while it is set (the handler's
// own change of a field sets a control off again) a click does nothing.
#include <QString>

class TDBCheckBox;
class TDBControl;
class TDBEdit;
class TPropValueList;

class TEditPropsUtils {
public:
    // For a boolean property shown in a check box.
    static void InheritCheckBoxClick(bool &guard, TDBCheckBox *valueCheckBox, TPropValueList &list,
                                     TDBCheckBox *inheritCheckBox);
    // For an integer property shown in an edit.
    static void InheritEditCheckBoxClick(bool &guard, TDBEdit *valueEdit, TPropValueList &list,
                                         TDBCheckBox *inheritCheckBox);

    // The message shown when an inherit box is ticked, for a field's label.
    static QString InheritMessage(const QString &label);

private:
    static void InheritClick(bool &guard, TDBControl &valueControl, TPropValueList &list,
                             TDBCheckBox &inheritCheckBox, bool isBoolean);
};
