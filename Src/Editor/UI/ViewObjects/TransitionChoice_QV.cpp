/*
 * Connects the transition frame's two lookup lists and its inherit box to the owner's record. Load
 * fills the group, entry and inherit fields from the property list. A change of group refills the
 * entry list and selects its first entry. Choosing from either list by hand clears inherit.
 * Ticking inherit copies the parent list's group and entry into the record. m_loading is the
 * owner's flag, read live, so events raised while the owner fills its record change nothing.
 */
#include "Src/Editor/UI/ViewObjects/TransitionChoice_QV.h"

#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"

#include <algorithm>

namespace {
// These names serve both as the property names in the list and as the field names in the record.
const QString kGroup = QStringLiteral("WipeGroupIdx");
const QString kEntry = QStringLiteral("WipeIdx");
const QString kInherit = QStringLiteral("InheritWipeIdx");

// Keeps group and entry inside the known lists; with no groups, the range 0..0 gives 0. With 5
// groups, group 9 becomes 4.
int ClampGroup(int group) { return std::clamp(group, 0, std::max(0, TWipeGroups::Count() - 1)); }
int ClampEntry(int group, int entry) { return std::clamp(entry, 0, std::max(0, TWipeGroups::EntryCount(group) - 1)); }
}

TTransitionChoice::TTransitionChoice(TTransitionSelectFrame &frame, TvrnMemTable &record, TDataSource &source,
                                     const bool &loading, const QString &inheritCaption)
    : m_frame(frame), m_record(record), m_loading(loading)
{
    frame.TransitionGroupDBLookupComboBox->SetDataSource(&source);
    frame.TransitionDBLookupComboBox->SetDataSource(&source);
    frame.InheritTransitionDBCheckBox->SetDataSource(&source);
    frame.InheritTransitionDBCheckBox->setText(inheritCaption);
    frame.FillGroups();
    // After the lists' own handling, which has put the choice into the record.
    for (QComboBox *list : {static_cast<QComboBox *>(frame.TransitionGroupDBLookupComboBox),
                            static_cast<QComboBox *>(frame.TransitionDBLookupComboBox)})
        QObject::connect(list, qOverload<int>(&QComboBox::activated), list, [this] { ListClicked(); });
    QObject::connect(frame.InheritTransitionDBCheckBox, &QCheckBox::clicked, frame.InheritTransitionDBCheckBox,
                     [this] { InheritClicked(); });
}

void TTransitionChoice::AddFields(TvrnMemTable &record)
{
    // The three fields that Load, SetChoice and the frame's controls read and write.
    record.FieldDefs().Add(kGroup, ftInteger);
    record.FieldDefs().Add(kEntry, ftInteger);
    record.FieldDefs().Add(kInherit, ftBoolean);
}

QString TTransitionChoice::InheritMessage()
{
    return QStringLiteral("This will cause the %1 to be inherited from the project's setting. If you then later on, "
                          "change the inherited value in \"Edit Projects Settings\" (\"Project\" menu, \"Edit "
                          "Settings\"), then the slide's value will automatically be the same value")
        .arg(QStringLiteral("'Transition'"));
}

void TTransitionChoice::Load(TPropValueList &list)
{
    m_list = &list;
    // Also while the record is filled: the entry list must be the group's
    // before the entry is shown.
    m_record.FieldByName(kGroup)->OnChange = [this](TField &group) { GroupChanged(group); };
    // The group is written first: its OnChange refills the entry list and sets entry 0, and only
    // then does the clamped entry overwrite it.
    SetChoice(list.ValueByName(kGroup)->GetInt(), list.ValueByName(kEntry)->GetInt());
    TQVUtils::PropToField(list, m_record, kInherit);
}

void TTransitionChoice::SetChoice(int group, int entry)
{
    group = ClampGroup(group);
    m_record.FieldByName(kGroup)->SetAsInteger(group);
    m_record.FieldByName(kEntry)->SetAsInteger(ClampEntry(group, entry));
}

void TTransitionChoice::GroupChanged(TField &group)
{
    TField *entry = m_record.FieldByName(kEntry);
    // Cleared before the lookup is refilled, so no old entry is matched against the new list.
    entry->Clear();
    // Clamped as in SetChoice, so that a bad group number still fills a valid list.
    TQVUtils::FillWipeLookup(ClampGroup(group.AsInteger()), m_frame.WipesLookupDataSet);
    // Through "none" to the first entry, so that the list shows the new
    // choice even when the entry number stays the same.
    entry->SetAsInteger(-1);
    entry->SetAsInteger(0);
}

void TTransitionChoice::ListClicked()
{
    // Clicks during loading are not user choices and leave inherit alone.
    if (m_loading) return;
    m_record.Edit();
    // Picking a transition by hand stops it from following the inherited value.
    m_record.FieldByName(kInherit)->SetAsBoolean(false);
}

void TTransitionChoice::InheritClicked()
{
    // m_guard stops the record writes below from re-entering through the check box; m_list is null
    // until Load.
    if (m_loading || m_guard || !m_list) return;
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
    const bool ticked = m_frame.InheritTransitionDBCheckBox->isChecked();
    m_record.Edit();
    m_record.FieldByName(kInherit)->SetAsBoolean(ticked);
    // Unticking only records false and keeps the current choice.
    if (!ticked) return;
    GetPrjMsgViewer().ShowMessage(InheritMessage(), moDSA);
    // Ticking shows the parent's group and entry, clamped, so the lists display the inherited
    // transition.
    SetChoice(m_list->ValueByName(kGroup)->GetParentValue()->GetInt(),
              m_list->ValueByName(kEntry)->GetParentValue()->GetInt());
}
