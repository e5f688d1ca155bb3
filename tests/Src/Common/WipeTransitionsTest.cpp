// Every catalogue row whose effect is one of the kit's frame-by-frame
// classes builds its transition with the row's parameters, and the
// transition runs to the new picture.
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkMasked.h"
#include "tools/transitionprobe/FrameDriver.h"

#include <gtest/gtest.h>

#include <set>

TEST(WipeTransitions, EveryRowOfTheKitsClassesBuildsAndRuns)
{
    // Only rows whose effect is one of these kinds are checked; every other row is skipped.
    const std::set<int> kinds = {wkFuse, wkBlend, wkCircle, wkDiagonal, wkRadial, wkBlock};
    // One 24 x 16 driver serves every row, the same size passed to CreateTransition.
    TTEFrameDriver driver(24, 16);
    // The expected end frame is 16 lines, each of 24 '#' symbols and a newline.
    const QString whole = (QString(24, QLatin1Char('#')) + QLatin1Char('\n')).repeated(16);
    int built = 0;
    for (int i = 0; i < TWipeDefs::Count(); ++i) {
        const TWipeDef d = TWipeDefs::GetDef(i);
        if (!kinds.count(d.EffectKind)) continue;
        const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateTransition(i, 24, 16);
        // The row index streamed after each assertion names the failing row.
        ASSERT_TRUE(t) << i;
        if (const auto *masked = qobject_cast<const TMaskedTransition *>(t.get())) {
            // Only P1's low 16 bits give the style; P1 = 0x10003 expects 3.
            EXPECT_EQ(masked->Style(), d.P1 & 0xFFFF) << i;
            EXPECT_EQ(masked->SubStyle(), d.P2) << i;
        }
        if (const auto *fuse = qobject_cast<const TFuseTransition *>(t.get())) {
            EXPECT_EQ(fuse->Style(), d.P1 & 0xFFFF) << i;
        }
        if (const auto *block = qobject_cast<const TBlockTransition *>(t.get())) {
            // A P3 or P4 of 0 or less expects a side of 1.
            EXPECT_EQ(block->BlockWidth(), std::max(d.P3, 1)) << i;
            EXPECT_EQ(block->BlockHeight(), std::max(d.P4, 1)) << i;
        }
        const TTEFrameDriver::TRun run = driver.Execute(*t);
        EXPECT_TRUE(run.Prepared) << i;
        EXPECT_EQ(run.Symbols(run.End), whole) << "row " << i << " " << t->metaObject()->className();
        ++built;
    }
    // Fails when no row has these kinds, so the loop cannot pass empty.
    EXPECT_GT(built, 0);
}
