/*
 * Answers questions about the wipe groups from the generated WipeTables: names, entry counts,
 * entries by position, and whether a group can yield a wipe for a background or an object. A
 * group's rows are found by scanning Members for its GroupId. Group 0 adds one fixed entry per
 * wipe definition after its own rows. The cursor for each group's next-entry choice is kept here
 * for the whole run.
 */
#include "Src/Common/WipeGroups_Prj.h"

#include "Src/Common/WipesDefs_Prj.h"
#include "platform/base/Exceptions.h"

static const char *const kWipeGroupsPrjUnit = "Src\\Common\\WipeGroups_Prj";

#include <array>

namespace {
// Group 0 holds two member rows; its other entries are the definitions.
constexpr int AllGroup = 0;
constexpr int AllGroupRows = 2;

std::array<int, 45> &NextCursors()
{
    // One cursor per group, zero at start and kept for the run; CheckGroup keeps each index below
    // Count().
    static std::array<int, 45> cursors{};
    return cursors;
}

void CheckGroup(int group)
{
    PV_ASSERT_MSG(group >= 0 && group < TWipeGroups::Count(), QStringLiteral("Wipe group not found"),
                  kWipeGroupsPrjUnit, __LINE__);
}
} // namespace

int TWipeGroups::Count() { return WipeTables::GroupCount; }

QString TWipeGroups::GetName(int group)
{
    CheckGroup(group);
    return QString::fromUtf8(WipeTables::GroupNames[group]);
}

int TWipeGroups::FirstEntryIndex(int group)
{
    CheckGroup(group);
    // GetEntry reads a group as the consecutive run of rows that starts at this position.
    for (int i = 0; i < WipeTables::MemberCount; ++i)
        if (WipeTables::Members[i].GroupId == group)
            return i;
    return WipeTables::MemberCount;
}

int TWipeGroups::EntryCount(int group)
{
    CheckGroup(group);
    if (group == AllGroup)
        return AllGroupRows + TWipeDefs::Count();
    int n = 0;
    for (int i = 0; i < WipeTables::MemberCount; ++i)
        n += WipeTables::Members[i].GroupId == group;
    return n;
}

bool TWipeGroups::IsValidEntry(int group, int index)
{
    // The group test comes first, so EntryCount, which asserts on a bad group, is only asked about
    // a real one.
    return group >= 0 && group < Count() && index >= 0 && index < EntryCount(group);
}

void TWipeGroups::GetEntry(int group, int index, TWipeGroupEntry &entry)
{
    // A damaged project can hold any index: nothing outside the group is read.
    PV_ASSERT_MSG(IsValidEntry(group, index), QStringLiteral("Wipe entry not found"), kWipeGroupsPrjUnit, __LINE__);
    // Past its two rows, the all group lists the definitions in catalogue order: index 5 gives a
    // fixed entry for Defs[3].id.
    if (group == AllGroup && index >= AllGroupRows) {
        entry = TWipeGroupEntry{0, weFixed, 14, WipeTables::Defs[index - AllGroupRows].id};
        return;
    }
    entry = WipeTables::Members[FirstEntryIndex(group) + index];
}

TWipeGroupEntry TWipeGroups::GetEntry(int group, int index)
{
    TWipeGroupEntry e;
    GetEntry(group, index, e);
    return e;
}

int TWipeGroups::GetNextCursor(int group)
{
    CheckGroup(group);
    return NextCursors()[group];
}

void TWipeGroups::SetNextCursor(int group, int value)
{
    CheckGroup(group);
    NextCursors()[group] = value;
}

bool TWipeGroups::HasUsableWipe(int group, bool isBackground)
{
    // Only fixed entries and sub-groups can yield a wipe, and random and next entries are passed
    // over. A sub-group entry that names its own group is not searched again.
    const int n = EntryCount(group);
    for (int i = 0; i < n; ++i) {
        const TWipeGroupEntry e = GetEntry(group, i);
        if (e.Kind == weFixed) {
            const TWipeRestriction r = TWipeDefs::GetDef(TWipeDefs::IndexOfId(e.Value)).Restriction;
            if (r == wrAny || (r == wrBackgroundsOnly && isBackground) || (r == wrObjectsOnly && !isBackground))
                return true;
        } else if (e.Kind == weSubGroup && e.SubGroup != group && HasUsableWipe(e.SubGroup, isBackground)) {
            return true;
        }
    }
    return false;
}
