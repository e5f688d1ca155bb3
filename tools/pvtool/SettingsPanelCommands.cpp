/*
 * Builds a dialog that is never shown, holding a settings panel with one named control of each
 * supported kind. Loaded is called only after every control has its name, items and default, and
 * then the panel restores them from the user settings. After that, the NAME=VALUE arguments are
 * applied and Snapshot stores them.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Pool/quorixSettingsPanel.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

PV_COMMAND("settings-panel", "[NAME=VALUE...]   a settings panel with CheckBox, ComboBox, Edit, Label and RadioGroup "
                             "restored from the user settings; values given are set and stored; prints the values")
{
    QDialog form;
    form.setObjectName("DemoForm");
    auto *panel = new TqxSettingsPanel(&form);
    panel->setObjectName("SavedPanel");
    panel->SetCompanyName("quorix");
    panel->SetProductName("PvTool");
    auto *check = new QCheckBox(panel);
    check->setObjectName("CheckBox");
    auto *combo = new QComboBox(panel);
    combo->setObjectName("ComboBox");
    combo->addItems({"0", "1", "2", "3"});
    auto *edit = new QLineEdit(panel);
    edit->setObjectName("Edit");
    auto *label = new QLabel("160", panel);
    label->setObjectName("Label");
    TqxSettingsPanel::KeepCaption(*label);
    auto *radio = new TRadioGroup(panel);
    radio->setObjectName("RadioGroup");
    radio->SetItems({"a", "b", "c"});
    radio->SetItemIndex(1);
    panel->Loaded();

    for (const QString &a : args) {
        // section splits at the first '=' only, so "Edit=a=b" gives name "Edit" and value "a=b";
        // an argument without '=' gives an empty value.
        const QString name = a.section(u'=', 0, 0), value = a.section(u'=', 1);
        // The box is checked only by the exact value "1"; any other value, including "true",
        // unchecks it.
        if (name == "CheckBox") check->setChecked(value == "1");
        else if (name == "ComboBox") combo->setCurrentIndex(PvTool::IntArg(value));
        else if (name == "Edit") edit->setText(value);
        else if (name == "Label") label->setText(value);
        else if (name == "RadioGroup") radio->SetItemIndex(PvTool::IntArg(value));
        else return 2;
    }
    // Nothing is stored when no values are given, so a bare call only prints what Loaded restored.
    if (!args.isEmpty()) panel->Snapshot();
    out << "CheckBox=" << (check->isChecked() ? 1 : 0) << "\nComboBox=" << combo->currentIndex() << "\nEdit="
        << edit->text() << "\nLabel=" << label->text() << "\nRadioGroup=" << radio->ItemIndex() << "\n";
    return 0;
}
