/*
 * Checks how a wipe id is picked from a group entry and how it is turned into a transition object.
 * Fixed entries give their id, while sub-group and random entries draw from the seeded
 * WipeRandomState. Next entries walk a cursor kept for each group, and invalid group or entry
 * indices fall back to the cut, id 0. Durations scale with the element's size and with slow
 * motion. Each definition is built into its transition class, with parameters taken from P1 to P4
 * and its direction where the class accepts it. Random state, cursors, LastWipeId and SlowMotion
 * are shared, so each test sets what it relies on.
 */
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/TransKitRegistry.h"
#include "platform/ui/Screen.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Calls SelectWipe count times in a row; each call may advance the shared random state or the
// group's next cursor, so the list shows the sequence.
QList<int> Draw(int group, int entry, bool background, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << TWipeUtils::SelectWipe(group, entry, background);
    return ids;
}

// Takes an id and looks up its index, since DurationFor works on table positions; the last two
// arguments are always 800 by 600.
int DurationOf(int id, int w, int h) { return TWipeUtils::DurationFor(TWipeDefs::IndexOfId(id), w, h, 800, 600); }

} // namespace

TEST(WipeSelection, FixedSubGroupAndDamagedEntries)
{
    EXPECT_EQ(TWipeUtils::SelectWipe(0, 2, true), 0);
    // Entry 211 of group 0 is the definition at index 209, id 1600; LastWipeId keeps the id just
    // returned.
    EXPECT_EQ(TWipeUtils::SelectWipe(0, 211, false), 1600);
    EXPECT_EQ(TWipeUtils::LastWipeId, 1600);
    // Seeded so that the draw inside sub-group 13 repeats from run to run.
    WipeRandomState::Set(7);
    const int mosaic = TWipeUtils::SelectWipe(3, 2, false);  // "random in 13": a mosaic
    EXPECT_GE(mosaic, 44);
    EXPECT_LE(mosaic, 47);
    // A group stored as a byte and an entry past the group's end: the plain cut.
    for (auto [group, entry] : {std::pair{45, 0}, {-1, 0}, {1, 10}, {44, -1}, {300, 2}})
        EXPECT_EQ(TWipeUtils::SelectWipe(group, entry, true), 0) << group << " " << entry;
}

TEST(WipeSelection, RandomChoicesRepeatFromTheProjectsSeed)
{
    FreshGlobalDefaults defaults;  // a loaded project takes the global defaults
    const QString dir = TestEnv::MakeTempDir();
    // The fixture is copied into a fresh directory so that loading works on the copy.
    const QString file = TestEnv::WriteFile(dir + "/show.qvp",
                                            TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/audio_show.qvp"));
    // Each run loads the project anew and takes its stored seed, so both runs must draw the same
    // ids.
    QList<int> runs[2];
    for (QList<int> &run : runs) {
        TPrjData project;
        project.LoadFromIniFile(file, true);  // RandSeed=12345
        run = Draw(17, 0, true, 5);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Worked out from the generator: 12345 advances to draws 1, 0, 2, 3, 3, 2, 2
    // of the six entries; entries 0 and 1 (random, next) are drawn past.
    EXPECT_EQ(runs[0], (QList<int>{200, 201, 201, 200, 200}));
    // The state left after the seven advances behind the five ids.
    EXPECT_EQ(WipeRandomState::Get(), 1889648464u);
}

TEST(WipeSelection, AGroupWithoutUsableWipesGivesTheCutWithoutDrawing)
{
    WipeRandomState::Set(99);
    EXPECT_EQ(TWipeUtils::SelectWipe(17, 0, false), 0);  // push: backgrounds only
    EXPECT_EQ(TWipeUtils::SelectWipe(17, 1, false), 0);
    // Still 99: no number was consumed when no wipe could be used.
    EXPECT_EQ(WipeRandomState::Get(), 99u);
}

TEST(WipeSelection, NextTakesTheGroupsEntriesInTurn)
{
    TWipeGroups::SetNextCursor(15, 0);
    // Entries 2 to 5 hold ids 100 to 103, so six calls wrap around once; the cursor ends at 3, the
    // entry of 101, the last id given.
    EXPECT_EQ(Draw(15, 1, true, 6), (QList<int>{100, 101, 102, 103, 100, 101}));
    EXPECT_EQ(TWipeGroups::GetNextCursor(15), 3);
    // Wipes for objects only are passed over for a background.
    TWipeGroups::SetNextCursor(12, 0);
    // Id 8, the group's first fixed entry, is for objects only, so a background starts at 9.
    EXPECT_EQ(Draw(12, 1, true, 3), (QList<int>{9, 10, 11}));
}

TEST(WipeSelection, DurationsFollowTheElementsSize)
{
    // "Flickering edge from right to left": 100 units, 33 % reduction.
    EXPECT_EQ(DurationOf(56, 400, 300), 501);
    // At 800 by 600 the duration is 600; an empty element keeps 402, which is 67 % of it and
    // matches the 33 % reduction.
    EXPECT_EQ(DurationOf(56, 0, 0), 402);
    EXPECT_EQ(DurationOf(56, 800, 600), 600);
    EXPECT_EQ(DurationOf(56, 1600, 1200), 798);
    EXPECT_EQ(DurationOf(1600, 10, 10), 600);  // no reduction
    TWipeUtils::SlowMotion = true;
    // Slow motion triples this wipe's duration: 540 against 180.
    EXPECT_EQ(DurationOf(1605, 800, 600), 540);
    TWipeUtils::SlowMotion = false;
    EXPECT_EQ(DurationOf(1605, 800, 600), 180);
}

TEST(WipeSelection, TheCutIsBuiltForAnElementThatMustAppearAtOnce)
{
    // The screen size is fixed while the transition is built and reset at once, so later tests see
    // the real screen.
    Screen::SetOverride({800, 600, 0});
    // Group 0 entry 2 is the cut, id 0.
    const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateEntryTransition(0, 2, 400, 300, true);
    Screen::SetOverride({});
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->metaObject()->className(), "TFlickerFreeTransition");
    EXPECT_EQ(t->PassSetting(), teOnePass);
    EXPECT_FALSE(t->AbortOnClick());
}

TEST(WipeSelection, EveryDefinitionBuildsItsClassWithItsParameters)
{
    const std::map<int, QString> classOf = {
        {wkFlickerFree, "TFlickerFreeTransition"}, {wkCenteredBlinds, "TCenteredBlindsWipeTransition"},
        {wkPlaitBlinds, "TPlaitBlindsWipeTransition"}, {wkRandomMosaic, "TRandomMosaicTransition"},
        {wkSideBlinds, "TSideBlindsWipeTransition"}, {wkWipe, "TWipeTransition"}, {wkSlide, "TSlideTransition"},
        {wkRadial, "TRadialTransition"}, {wkPush, "TPushTransition"}, {wkFuse, "TFuseTransition"},
        {wkDrip, "TDripTransition"}, {wkDiagonal, "TDiagonalTransition"}, {wkCircle, "TCircleTransition"},
        {wkBlock, "TBlockTransition"}, {wkBlend, "TBlendTransition"},
    };
    const std::set<int> directed = {wkCenteredBlinds, wkPlaitBlinds, wkSideBlinds, wkWipe, wkSlide, wkPush, wkDrip};
    // Reads a Qt property by name as an int.
    auto intOf = [](const TTransitionEffect &t, const char *name) { return t.property(name).toInt(); };
    for (int i = 0; i < TWipeDefs::Count(); ++i) {
        const TWipeDef d = TWipeDefs::GetDef(i);
        SCOPED_TRACE(QStringLiteral("wipe %1 \"%2\"").arg(d.Id).arg(d.Name).toStdString());
        const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateTransition(i, 400, 300);
        ASSERT_TRUE(t);
        const QString name = QString::fromLatin1(t->metaObject()->className());
        EXPECT_EQ(name, classOf.at(d.EffectKind));
        EXPECT_EQ(t->PassSetting(), teOnePass);
        // A direction the class does not take leaves the one it is made with.
        const std::unique_ptr<TTransitionEffect> fresh = FindTransitionClass(name)->Create();
        // A definition's direction is applied only for directed kinds whose AllowedDirections mask
        // has its bit.
        const bool takes = directed.count(d.EffectKind) && (t->AllowedDirections() & DirectionBit(d.Direction));
        EXPECT_EQ(t->Direction(), takes ? d.Direction : fresh->Direction());
        switch (d.EffectKind) {
        case wkCenteredBlinds: case wkPlaitBlinds: case wkSideBlinds: case wkRandomMosaic:
            EXPECT_EQ(intOf(*t, "CellSize"), d.P1);
            break;
        case wkWipe: {
            // Corners and in/out edges have no soft band.
            const bool straight = d.Direction >= tedRight && d.Direction <= tedUp;
            // A negative P1 gives a band of 0.
            EXPECT_EQ(intOf(*t, "BandWidth"), straight ? std::max(0, d.P1) : 0);
            break;
        }
        case wkSlide:
            // Elastic only when the parameter is exactly 1.
            EXPECT_EQ(t->property("ElasticSrc").toBool(), d.P1 == 1);
            EXPECT_EQ(t->property("ElasticDst").toBool(), d.P2 == 1);
            break;
        case wkFuse:
            // Only the low 16 bits of P1 reach Style.
            EXPECT_EQ(intOf(*t, "Style"), d.P1 & 0xFFFF);
            break;
        case wkRadial: case wkDiagonal: case wkCircle:
            EXPECT_EQ(intOf(*t, "Style"), d.P1 & 0xFFFF);
            EXPECT_EQ(intOf(*t, "SubStyle"), d.P2);
            break;
        case wkBlock:
            EXPECT_EQ(intOf(*t, "Style"), d.P1);
            EXPECT_EQ(intOf(*t, "SubStyle"), d.P2);
            EXPECT_EQ(intOf(*t, "BlockWidth"), d.P3);
            EXPECT_EQ(intOf(*t, "BlockHeight"), d.P4);
            break;
        default:
            break;
        }
    }

    // Rows read off the catalogue text, so the table above is not only the
    // generated table checked against itself.
    struct Row {
        int32_t id;
        const char *className;
        std::vector<std::pair<const char *, int>> props;
        TTEEffectDirection direction;
    };
    for (const Row &r : std::vector<Row>{
             {1400, "TBlockTransition", {{"Style", 1}, {"SubStyle", 1}, {"BlockWidth", 20}, {"BlockHeight", 20}}, tedNone},
             {1507, "TBlockTransition", {{"Style", 2}, {"SubStyle", 8}, {"BlockWidth", 50}, {"BlockHeight", 1}}, tedNone},
             {9, "TSideBlindsWipeTransition", {{"CellSize", 16}}, tedRight},
             {46, "TRandomMosaicTransition", {{"CellSize", 8}}, tedNone},
             {55, "TWipeTransition", {{"BandWidth", 200}}, tedRight},
             {350, "TSlideTransition", {{"ElasticSrc", 1}, {"ElasticDst", 1}}, tedRight},
             {600, "TRadialTransition", {{"Style", 2}, {"SubStyle", 1}}, tedNone},
             {1004, "TFuseTransition", {{"Style", 11}}, tedNone},
             {1303, "TCircleTransition", {{"Style", 2}, {"SubStyle", 2}}, tedNone},
             {1101, "TDiagonalTransition", {{"Style", 1}, {"SubStyle", 2}}, tedNone},
         }) {
        const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateTransition(TWipeDefs::IndexOfId(r.id), 400, 300);
        EXPECT_STREQ(t->metaObject()->className(), r.className) << r.id;
        for (auto [prop, value] : r.props) EXPECT_EQ(intOf(*t, prop), value) << r.id << " " << prop;
        // Rows given as tedNone leave the direction unchecked.
        if (r.direction != tedNone) {
            EXPECT_EQ(t->Direction(), r.direction) << r.id;
        }
    }
}
