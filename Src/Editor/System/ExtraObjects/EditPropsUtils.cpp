/*
 * Handles the clicks on a settings dialog's Inherit boxes. When a box is ticked, it shows the
 * inherit message, which can be switched off, and writes the parent list's value into the value's
 * field. Both public handlers share one routine; they differ only in whether the value is read and
 * written as a boolean or an integer.
 */
#include "Src/Editor/System/ExtraObjects/EditPropsUtils.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DataSet.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"

QString TEditPropsUtils::InheritMessage(const QString &label)
{
    return QStringLiteral("This will cause the %1 to be inherited from the project's \"Output\" window setting. If you "
                          "then later on, change the inherited value in the Output window, then the slide's value will "
                          "automatically be the same value")
        .arg(QLatin1Char('\'') + label + QLatin1Char('\''));
}

void TEditPropsUtils::InheritCheckBoxClick(bool &guard, TDBCheckBox *valueCheckBox, TPropValueList &list,
                                           TDBCheckBox *inheritCheckBox)
{
    InheritClick(guard, *valueCheckBox, list, *inheritCheckBox, true);
}

void TEditPropsUtils::InheritEditCheckBoxClick(bool &guard, TDBEdit *valueEdit, TPropValueList &list,
                                               TDBCheckBox *inheritCheckBox)
{
    InheritClick(guard, *valueEdit, list, *inheritCheckBox, false);
}

void TEditPropsUtils::InheritClick(bool &guard, TDBControl &valueControl, TPropValueList &list,
                                   TDBCheckBox &inheritCheckBox, bool isBoolean)
{
    if (guard) return;
    guard = true;
    // The guard ends with the click, also when it fails: a guard left set
    // would silence the box for the rest of the dialog.
    const ScopeGuard release([&guard] { guard = false; });
    // A box being unticked only sets and clears the guard, so the value's field keeps what it
    // holds.
    if (!inheritCheckBox.isChecked()) return;
    TDataSet *dataSet = inheritCheckBox.DataSource()->DataSet();
    TField *field = dataSet->FieldByName(valueControl.DataField());
    GetPrjMsgViewer().ShowMessage(InheritMessage(field->DisplayName()), moDSA);
    // The field's name is also the property's name, and the property's parent value is the one it
    // would inherit.
    TPropValue *parent = list.ValueByName(field->FieldName())->GetParentValue();
    // Edit puts the dataset into edit mode before the field changes; nothing here posts the
    // change.
    dataSet->Edit();
    if (isBoolean) field->SetAsBoolean(parent->GetBool());
    else field->SetAsInteger(parent->GetInt());
}
