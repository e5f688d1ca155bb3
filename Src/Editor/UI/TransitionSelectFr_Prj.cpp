/*
 * Builds the frame for choosing a transition: a group combo box and a transition combo box, each
 * looking up its items in its own data set, and an inherit check box. The field definitions are
 * added to both data sets before the combos are bound to them. FillGroups fills the group data set
 * with the wipe groups.
 */
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"

#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "platform/data/DbControls.h"

#include <QGridLayout>
#include <QLabel>

TTransitionSelectFrame::TTransitionSelectFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TransitionSelectFrame"));
    TransitionGroupDataSet.FieldDefs().Add(QStringLiteral("WipeGroupIdx"), ftInteger);
    TransitionGroupDataSet.FieldDefs().Add(QStringLiteral("WipeGroupIdxText"), ftString, 100);
    WipesLookupDataSet.FieldDefs().Add(QStringLiteral("WipeIdx"), ftInteger);
    WipesLookupDataSet.FieldDefs().Add(QStringLiteral("WipeIdxText"), ftString, 100);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each combo shows the ListField text of its list and keeps the KeyField value. It is bound to
    // the data field of the same name as the key, so, for example, the group combo writes
    // WipeGroupIdx.
    const auto lookup = [this, grid](const char *name, const QString &caption, TDataSource &list, const char *key,
                                     const char *text, int row) {
        auto *combo = new TDBLookupComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setMaxVisibleItems(10);
        combo->KeyField = QString::fromLatin1(key);
        combo->ListField = QString::fromLatin1(text);
        combo->SetListSource(&list);
        combo->SetDataField(QString::fromLatin1(key));
        auto *label = new QLabel(caption, this);
        // The buddy lets the label's mnemonic, such as Alt+G for "Transition &Group", move the
        // focus to its combo.
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        return combo;
    };
    TransitionGroupDBLookupComboBox = lookup("TransitionGroupDBLookupComboBox", QStringLiteral("Transition &Group"),
                                             TransitionGroupDataSource, "WipeGroupIdx", "WipeGroupIdxText", 0);
    TransitionDBLookupComboBox = lookup("TransitionDBLookupComboBox", QStringLiteral("&Transition"),
                                        WipesLookupDataSource, "WipeIdx", "WipeIdxText", 1);
    InheritTransitionDBCheckBox = new TDBCheckBox(this);
    InheritTransitionDBCheckBox->setObjectName(QStringLiteral("InheritTransitionDBCheckBox"));
    InheritTransitionDBCheckBox->setText(QStringLiteral("Use the project's setting (inherit)"));
    InheritTransitionDBCheckBox->SetDataField(QStringLiteral("InheritWipeIdx"));
    // The check box sits in row 2 under the combos, in column 1, which alone stretches, so it
    // lines up with the combos.
    grid->addWidget(InheritTransitionDBCheckBox, 2, 1);
    grid->setColumnStretch(1, 1);
}

void TTransitionSelectFrame::FillGroups() { TQVUtils::FillWipeGroupLookup(TransitionGroupDataSet); }
