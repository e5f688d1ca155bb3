#pragma once
// The groups of the wipe catalogue and their member entries, as the user
// picks wipes: fixed wipes, another group's entry, a random or the next entry.
#include <QString>
#include <cstdint>

enum TWipeEntryKind : uint8_t { weFixed, weSubGroup, weRandom, weNext };

struct TWipeGroupEntry {
    uint8_t GroupId = 0;
    TWipeEntryKind Kind = weFixed;
    uint8_t SubGroup = 14;  // the group a weSubGroup entry refers to
    int32_t Value = 0;      // wipe id (weFixed) or entry index in SubGroup (weSubGroup)
};

namespace WipeTables {
extern const char *const GroupNames[];
extern const int GroupCount;
extern const TWipeGroupEntry Members[];
extern const int MemberCount;
}

class TWipeGroups {
public:
    static int Count();
    static QString GetName(int group);
    // The position of the group's first member row; the member count when it has none.
    static int FirstEntryIndex(int group);
    static int EntryCount(int group);
    // The index must lie below EntryCount(group): an assertion failure otherwise.
    static void GetEntry(int group, int index, TWipeGroupEntry &entry);
    static TWipeGroupEntry GetEntry(int group, int index);
    static int GetNextCursor(int group);
    static void SetNextCursor(int group, int value);
    static bool HasUsableWipe(int group, bool isBackground);
    // A stored group and entry that lie inside the catalogue.
    static bool IsValidEntry(int group, int index);
};
