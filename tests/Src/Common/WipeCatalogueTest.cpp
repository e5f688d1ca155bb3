/*
 * Pins the generated wipe catalogue to fixed numbers. Definitions are rows sorted by rising id,
 * each with a kind, a name and parameters. Groups 1 to 43 begin with a random entry and a next
 * entry, followed by fixed wipe ids or references to sub-groups. The groups' member rows are
 * stored back to back in an order that differs from the group numbers, and group 0 takes its
 * entries from the definitions. Unknown ids and indices past the ends fail, and restrictions
 * decide whether a group offers a wipe for a background or not.
 */
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

TEST(WipeCatalogue, CountsAndPositions)
{
    EXPECT_EQ(TWipeDefs::Count(), 212);
    EXPECT_EQ(TWipeGroups::Count(), 45);
    EXPECT_EQ(WipeTables::MemberCount, 427);
    // Group 0 has 214 entries, the 212 definitions after its random and next entries: entry 2 is
    // id 0 and entry 213 is id 1605.
    EXPECT_EQ(TWipeGroups::EntryCount(0), 214);
    EXPECT_EQ(TWipeGroups::EntryCount(44), 6);
    // The member rows follow the groups in the order 0, 13, 12, 1, 2, 3, 5, 4, 6.., 14..
    const std::pair<int, int> first[] = {{0, 0}, {13, 2}, {12, 8}, {1, 38}, {3, 58}, {11, 154}, {14, 189}, {44, 421}};
    for (auto [group, index] : first)
        EXPECT_EQ(TWipeGroups::FirstEntryIndex(group), index) << group;
    EXPECT_EQ(TWipeGroups::GetEntry(0, 2).Value, 0);
    EXPECT_EQ(TWipeGroups::GetEntry(0, 213).Value, 1605);
    EXPECT_EQ(TWipeGroups::GetEntry(35, 5).Value, 1100);
    // Entries 2 and 5 of group 35 are both 1100, so a group may list one id more than once.
    EXPECT_EQ(TWipeGroups::GetEntry(35, 2).Value, 1100);
    EXPECT_EQ(TWipeGroups::GetEntry(0, 211).Value, 1600);
    EXPECT_EQ(TWipeGroups::GetEntry(44, 4).Value, 1605);
    // In group 44, entry 0 already carries an id, 1595.
    EXPECT_EQ(TWipeGroups::GetEntry(44, 0).Value, 1595);
    // Index 209 is id 1600's place in the id-ordered table, two less than its entry 211 in group
    // 0.
    EXPECT_EQ(TWipeDefs::IndexOfId(1600), 209);
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { TWipeDefs::IndexOfId(1); }).left(14), QStringLiteral("Wipe not found"));
    // 212 equals Count, one past the last definition; only the first eight characters of the
    // message are compared.
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { TWipeDefs::GetDef(212); }).left(8), QStringLiteral("99456456"));
    // 6 equals group 44's entry count.
    EXPECT_ANY_THROW(TWipeGroups::GetEntry(44, 6));
    EXPECT_FALSE(TWipeGroups::IsValidEntry(45, 0));
    // An index equal to the group count and a negative entry are both rejected without throwing.
    EXPECT_FALSE(TWipeGroups::IsValidEntry(1, -1));
}

TEST(WipeCatalogue, EveryDefinitionFamily)
{
    // Id range -> kind, row count, restriction pattern of the family's names.
    struct Family { int from, to, kind, rows; const char *firstName; };
    // The ranges do not overlap, so a definition counts towards one family at most.
    const Family families[] = {
        {0, 0, 0, 1, "No transition (Draw immediately)"},
        {8, 23, 4, 16, "Side blinds from left - size 1"},
        {28, 35, 1, 8, "Centered horizontal blinds - size 1"},
        {38, 41, 2, 4, "Plait - size 1"},
        {44, 47, 3, 4, "Mosaic - size 1"},
        {50, 73, 5, 24, "Flickering edge from left to right - size -3"},
        {100, 103, 5, 4, "Wipe from corner - down and right"},
        {150, 153, 6, 4, "Slide from left to right"},
        {200, 203, 8, 4, "Push in from left"},
        {250, 253, 6, 4, "Slide from left to right, squeeze original"},
        {300, 303, 6, 4, "Widen from Left"},
        {350, 353, 6, 4, "Widen from left, squeeze original"},
        {400, 404, 6, 5, "Shrink original to center;"},
        {450, 451, 5, 2, "Wipe towards center"},
        {500, 504, 6, 5, "Enlarge from center"},
        {550, 957, 7, 52, "Clock"},
        {1000, 1006, 9, 7, "Pixel fade-over/blend"},
        {1050, 1053, 10, 4, "Drip from left"},
        {1100, 1253, 11, 8, "Diagonal from top left corner"},
        {1300, 1357, 12, 18, "Circle from center"},
        {1400, 1553, 13, 25, "Random mosaic"},
        {1595, 1605, 14, 5, "Very Slow Fade-over/Blend"},
    };
    std::set<int> ids;
    int total = 0;
    for (const Family &f : families) {
        int rows = 0;
        // Definitions are read in table order, which the loop below checks is rising id order, so
        // the name checked belongs to the family's lowest id.
        bool firstSeen = false;
        for (int i = 0; i < TWipeDefs::Count(); ++i) {
            const TWipeDef d = TWipeDefs::GetDef(i);
            if (d.Id < f.from || d.Id > f.to)
                continue;
            EXPECT_EQ(int(d.EffectKind), f.kind) << d.Id;
            if (!firstSeen) {
                EXPECT_EQ(d.Name, QString::fromUtf8(f.firstName)) << d.Id;
            }
            firstSeen = true;
            ++rows;
        }
        EXPECT_EQ(rows, f.rows) << f.from;
        total += rows;
    }
    // With disjoint ranges, a total equal to Count means every definition falls in some family:
    // the rows add up as 1 + 16 + 8 + ... + 25 + 5 = 212.
    EXPECT_EQ(total, TWipeDefs::Count());
    for (int i = 0; i < TWipeDefs::Count(); ++i) {
        const TWipeDef d = TWipeDefs::GetDef(i);
        // insert gives false in second for an id already seen.
        EXPECT_TRUE(ids.insert(d.Id).second) << d.Id;
        EXPECT_FALSE(d.Name.isEmpty()) << d.Id;
        EXPECT_EQ(d.Unused, 0);
        if (i > 0) {
            EXPECT_GT(d.Id, TWipeDefs::GetDef(i - 1).Id);
        }
    }
    // A few rows in full, as the catalogue lists them.
    const TWipeDef flicker = TWipeDefs::GetDef(TWipeDefs::IndexOfId(55));
    EXPECT_EQ(flicker.DurationFactor, 97);
    EXPECT_EQ(flicker.SizeReduction, 33);
    EXPECT_EQ(flicker.P1, 200);
    EXPECT_EQ(flicker.P2, -1);
    EXPECT_EQ(flicker.Restriction, wrObjectsOnly);
    EXPECT_EQ(flicker.Note, QStringLiteral("Nice for small objects"));
    const TWipeDef block = TWipeDefs::GetDef(TWipeDefs::IndexOfId(1405));
    EXPECT_EQ(block.Name, QStringLiteral("Paint roll from left to right, bottom strokes"));
    // The arrays are parenthesised so the commas inside the braces do not split the macro's
    // arguments, and the four parameters are compared at once.
    EXPECT_EQ((std::array<int, 4>{block.P1, block.P2, block.P3, block.P4}), (std::array<int, 4>{2, 5, 20, 1}));
    EXPECT_EQ(TWipeDefs::GetDef(TWipeDefs::IndexOfId(403)).Direction, tedUpRight);
    EXPECT_EQ(TWipeDefs::GetDef(TWipeDefs::IndexOfId(8)).Restriction, wrObjectsOnly);
    EXPECT_EQ(TWipeDefs::GetDef(TWipeDefs::IndexOfId(11)).Restriction, wrBackgroundsOnly);
    // The double space is part of the name as the catalogue lists it.
    EXPECT_EQ(TWipeDefs::GetDef(TWipeDefs::IndexOfId(853)).Name, QStringLiteral("Radial to  right from center"));
}

TEST(WipeCatalogue, EveryGroupsEntries)
{
    // Group -> entry count, the first entry after random/next (an id or a
    // sub-group), the last one, and the name.
    struct Group { int group, count; TWipeEntryKind firstKind; int first, last; const char *name; };
    const Group groups[] = {
        {1, 10, weFixed, 9, 46, "1.1  Stylish Collection"},
        {2, 10, weFixed, 45, 1600, "1.2  Discrete Collection"},
        {3, 23, weSubGroup, 13, 39, "1.3  Fancy Collection"},
        {4, 11, weSubGroup, 12, 23, "1.4  Photo Gallery Collection"},
        {5, 7, weSubGroup, 12, 1000, "1.5  Art Gallery Collection"},
        {6, 5, weSubGroup, 37, 39, "1.6  Circle Collection"},
        {7, 14, weSubGroup, 24, 39, "1.7  Circle and Radials Collection"},
        {8, 11, weSubGroup, 24, 32, "1.8  Radials Collection"},
        {9, 19, weSubGroup, 14, 39, "1.9  Wipes Collection"},
        {10, 6, weSubGroup, 40, 43, "1.10 Paint-roll Collection"},
        {11, 35, weSubGroup, 12, 1000, "1.11 Wipe-mania Collection"},
        {12, 30, weFixed, 8, 41, "2.1  Blinds"},
        {13, 6, weFixed, 44, 47, "2.2  Mosaic"},
        {14, 26, weFixed, 50, 73, "2.3  Flickering Edge"},
        {15, 6, weFixed, 100, 103, "2.4  Wipe from Corner"},
        {16, 6, weFixed, 150, 153, "2.5  Slide"},
        {17, 6, weFixed, 200, 203, "2.6  Push"},
        {18, 6, weFixed, 250, 253, "2.7  Slide, Squeeze Original"},
        {19, 6, weFixed, 300, 303, "2.8  Widen"},
        {20, 6, weFixed, 350, 353, "2.9  Widen, Squeeze Original"},
        {21, 7, weFixed, 400, 404, "2.10 Shrink Original"},
        {22, 4, weFixed, 450, 451, "2.11 Wipe Center"},
        {23, 7, weFixed, 500, 504, "2.12 Enlarge"},
        {24, 10, weFixed, 550, 557, "2.13 Clock"},
        {25, 6, weFixed, 600, 603, "2.14 Mill"},
        {26, 4, weFixed, 650, 651, "2.15 Fan"},
        {27, 6, weFixed, 700, 703, "2.16 Radial with Two Lines"},
        {28, 4, weFixed, 750, 751, "2.17 Radial from Center"},
        {29, 10, weFixed, 800, 807, "2.18 Radial"},
        {30, 10, weFixed, 850, 857, "2.19 Dual Radial"},
        {31, 10, weFixed, 900, 907, "2.20 Radial Corner"},
        {32, 10, weFixed, 950, 957, "2.21 Radial Corner2"},
        {33, 8, weFixed, 1001, 1006, "2.21 Pixels"},
        {34, 6, weFixed, 1050, 1053, "2.22 Drip"},
        {35, 6, weFixed, 1100, 1100, "2.23 Diagonal"},
        {36, 6, weFixed, 1250, 1253, "2.24 Dual Diagonal"},
        {37, 12, weFixed, 1300, 1309, "2.25 Circle"},
        {38, 6, weFixed, 1350, 1353, "2.26 Circle from the Edge"},
        {39, 6, weFixed, 1354, 1357, "2.27 Circle to Edge"},
        {40, 10, weFixed, 1401, 1408, "2.28 Paint-roll"},
        {41, 6, weFixed, 1450, 1453, "2.29 Paint-roll, Snake"},
        {42, 10, weFixed, 1500, 1507, "2.30 Big Paint-roll"},
        {43, 6, weFixed, 1550, 1553, "2.31 Big Paint-roll, Snake"},
    };
    // Sub-group entries are compared by the group they name and the others by their value, so the
    // first and last columns of the table mix ids and group numbers.
    auto numberOf = [](const TWipeGroupEntry &e) { return e.Kind == weSubGroup ? int(e.SubGroup) : e.Value; };
    for (const Group &g : groups) {
        SCOPED_TRACE(g.group);
        ASSERT_EQ(TWipeGroups::EntryCount(g.group), g.count);
        EXPECT_EQ(TWipeGroups::GetName(g.group), QString::fromUtf8(g.name));
        // Entries 0 and 1 of every group in the table are random and next, so the real choices
        // start at index 2.
        EXPECT_EQ(TWipeGroups::GetEntry(g.group, 0).Kind, weRandom);
        EXPECT_EQ(TWipeGroups::GetEntry(g.group, 1).Kind, weNext);
        const TWipeGroupEntry first = TWipeGroups::GetEntry(g.group, 2);
        EXPECT_EQ(first.Kind, g.firstKind);
        EXPECT_EQ(numberOf(first), g.first);
        EXPECT_EQ(numberOf(TWipeGroups::GetEntry(g.group, g.count - 1)), g.last);
        for (int i = 2; i < g.count; ++i) {
            const TWipeGroupEntry e = TWipeGroups::GetEntry(g.group, i);
            EXPECT_EQ(e.GroupId, g.group);
            if (e.Kind == weSubGroup) {
                EXPECT_EQ(e.Value, 0);  // always the "random in group" entry
            } else {
                // Every fixed entry in these groups carries SubGroup 14.
                EXPECT_EQ(e.SubGroup, 14);
                // IndexOfId fails an assertion for an unknown id, so the call alone is the check.
                TWipeDefs::IndexOfId(e.Value);  // every fixed wipe exists
            }
        }
    }
    // Group 11 takes every group from 12 to 43 but 34.
    for (int i = 2; i < 33; ++i)
        EXPECT_NE(TWipeGroups::GetEntry(11, i).SubGroup, 34);
    EXPECT_EQ(TWipeGroups::GetName(0), QStringLiteral("All Transitions"));
    EXPECT_EQ(TWipeGroups::GetName(44), QStringLiteral("2.32 Fade-over/Blend"));
    // Group 44's last entry, 5, is id 1000, outside the 1595 to 1605 family that its other checked
    // entries belong to.
    EXPECT_EQ(TWipeGroups::GetEntry(44, 5).Value, 1000);
}

TEST(WipeCatalogue, UsableWipesFollowRestrictions)
{
    // Group 17 holds push wipes, which are usable only when the flag is true; the selection tests
    // pass true for a background.
    EXPECT_TRUE(TWipeGroups::HasUsableWipe(17, true));
    EXPECT_FALSE(TWipeGroups::HasUsableWipe(17, false));
    EXPECT_TRUE(TWipeGroups::HasUsableWipe(0, false));
    EXPECT_TRUE(TWipeGroups::HasUsableWipe(3, false));  // through its sub-groups
    EXPECT_TRUE(TWipeGroups::HasUsableWipe(44, false));
}
