/*
 * Checks that MakeBusy and UndoBusy nest. Each MakeBusy shows the wait cursor, adds one level to
 * BusyDepth and adds one entry to the Cursors stack. Each UndoBusy removes one level. An eleventh
 * level raises a precondition prompt and saves nothing.
 */
#include "Src/Pool/quorixBusy.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Cursors.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {
// Reads the shape of the override cursor now on screen, and treats no override as the arrow so
// tests can compare shapes directly.
Qt::CursorShape Shown()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}
}

TEST(Busy, NestedSectionsRestoreTheCursorStepByStep)
{
    // Pushing a cross first gives the unwinding a known shape to land on, different from the arrow
    // that stands for no override.
    Cursors::Push(Qt::CrossCursor); // what the screen showed before
    for (int i = 0; i < 3; ++i) MakeBusy();
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    EXPECT_EQ(BusyDepth(), 3);
    for (int i = 0; i < 3; ++i) UndoBusy();
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    UndoBusy(); // nothing saved: nothing changes
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    // The extra UndoBusy left the test's own entry in place, so the stack still holds exactly that
    // one.
    EXPECT_EQ(Cursors::Depth(), 1);
    Cursors::Pop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Busy, AnEleventhSectionIsReportedAndSavesNothing)
{
    for (int i = 0; i < 10; ++i) MakeBusy();
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());

    // The answer is queued before the eleventh call because its precondition prompt consumes it.
    // Yes lets MakeBusy return without pushing anything.
    TestEnv::Prompts().Answer(mrYes);
    MakeBusy();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("Precondition violated."));
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("(It happened at MakeBusy)"));
    EXPECT_EQ(BusyDepth(), 10);
    EXPECT_EQ(Cursors::Depth(), 10);
    // The eleventh section's own UndoBusy restores nothing of the ten.
    UndoBusy();
    EXPECT_EQ(BusyDepth(), 10);

    // Answering No turns the violated precondition into an Exception, and the depth still stays at
    // ten.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_THROW(MakeBusy(), Exception);
    EXPECT_EQ(BusyDepth(), 10);

    // Ten undos return the depth to zero and clear the override completely.
    for (int i = 0; i < 10; ++i) UndoBusy();
    EXPECT_EQ(BusyDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
