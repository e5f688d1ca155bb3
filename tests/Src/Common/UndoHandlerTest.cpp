/*
 * Tests the undo handler through a fixture that stores snapshots told apart by their scale. Stores
 * pile up and DropLast removes the newest, but Undo hands only the newest snapshot to the editor
 * hooks and then leaves nothing to undo. The handler is one process-wide instance, so the fixture
 * clears it when built and again when destroyed. The recording hooks log each RestoreProject call
 * and, when a taker is set, pass the snapshot on to the fixture's restored member.
 */
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"

#include <gtest/gtest.h>

namespace {

class UndoHandlerTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    RecordingEditorHooks hooks;
    // Shared across tests through Instance, which is why it is cleared at both ends.
    TUndoHandler &undo = TUndoHandler::Instance();
    TPrjDataSaved project;
    // What the strip took over at the last undo.
    std::unique_ptr<TPrjDataSaved> restored;

    UndoHandlerTest()
    {
        undo.Clear();
        // Stands in for an open document that takes over the restored snapshot.
        hooks.TakeRestoredProject = [this](std::unique_ptr<TPrjDataSaved> &&p) { restored = std::move(p); };
    }
    ~UndoHandlerTest() override { undo.Clear(); }

    // A snapshot told apart by its scale.
    void Store(int scale, const QString &caption = "&Delete...")
    {
        project.SetScalePct(scale);
        // The third argument is scale / 10 so the hooks' log names the snapshot: Store(30) is
        // logged as RestoreProject 3.
        undo.StoreProjectChange(caption, project, scale / 10);
    }
};

TEST_F(UndoHandlerTest, OnlyTheLastChangeCanBeUndoneAndOnlyOnce)
{
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.GetUndoCaption(), QString());
    Store(10);
    Store(20);
    Store(30);
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_EQ(undo.GetUndoCaption(), QString("'Project -> Delete'"));
    // Changed after storing, so the checks below show that Undo restores the stored scale, 30, and
    // not the live 99.
    project.SetScalePct(99);
    undo.Undo();
    EXPECT_EQ(hooks.Calls(), QStringList{"RestoreProject 3"});
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->GetScalePct(), 30);
    EXPECT_EQ(project.GetScalePct(), 99); // the project itself is not touched
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.GetUndoCaption(), QString());
    // With nothing stored, a further Undo fails an assertion instead of doing nothing.
    EXPECT_THROW(undo.Undo(), EAssertionFailed);
}

TEST_F(UndoHandlerTest, DropLastGoesBackToTheSnapshotBefore)
{
    Store(10, "Cut");
    undo.DropLast();
    EXPECT_FALSE(undo.CanUndo());

    Store(10, "Cut");
    Store(20, "&Paste");
    undo.DropLast();
    EXPECT_EQ(undo.GetUndoCaption(), QString("'Project -> Cut'"));
    undo.Undo();
    EXPECT_EQ(restored->GetScalePct(), 10);

    Store(10);
    Store(20);
    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoHandlerTest, CaptionsAreCleanedCommandCaptions)
{
    // Shortcut ampersands are removed, a doubled one becomes a single ampersand and a trailing
    // ellipsis is dropped; the prefix names the kind of change.
    const struct {
        bool thumbnail;
        const char *text;
        const char *caption;
    } cases[] = {
        {false, "&Delete...", "'Project -> Delete'"},
        {false, "", "'Project ->'"},
        {true, "&Rotate right", "'Thumbnail -> Rotate right'"},
        {true, "Fish && Chips...", "'Thumbnail -> Fish & Chips'"},
    };
    for (const auto &c : cases) {
        if (c.thumbnail) undo.StoreThumbnailChange(c.text, project, 0);
        else undo.StoreProjectChange(c.text, project, 0);
        EXPECT_EQ(undo.GetUndoCaption(), QString(c.caption)) << c.text;
    }
    // StoreState with an empty text gives an empty caption yet still leaves something to undo, so
    // an empty caption does not mean that nothing is stored.
    undo.StoreState("", project, 0);
    EXPECT_EQ(undo.GetUndoCaption(), QString());
    EXPECT_TRUE(undo.CanUndo());
}

TEST_F(UndoHandlerTest, AnUndoneProjectKeepsItsStyles)
{
    TElementStyles preferences;
    project.Styles().SetParentStyles(&preferences);
    auto *headline = new TElementStyle(&project.Styles());
    headline->ElementKind = ekHeadline;
    headline->FontName = "Georgia";
    headline->FontSize = 36;
    project.Styles().SetStyle(ekHeadline, headline);
    project.SetFileName("/shows/show.qvp");
    Store(50);
    // Cleared after storing: the restored project still finds the headline, which shows the
    // snapshot holds styles of its own.
    project.Styles().ClearStyles(); // the change the user regrets
    undo.Undo();
    ASSERT_TRUE(restored);
    TElementStyle *style = restored->Styles().FindStyle(ekHeadline);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->FontName, QString("Georgia"));
    EXPECT_EQ(style->FontSize, 36);
    EXPECT_EQ(restored->Styles().ParentStyles(), &preferences);
    EXPECT_EQ(restored->FileName(), QString("/shows/show.qvp"));
}

TEST_F(UndoHandlerTest, ASnapshotNobodyTakesGoesWithTheHandler)
{
    // Without a taker the call is still logged and the handler still empties.
    hooks.TakeRestoredProject = nullptr; // no document open
    Store(10);
    undo.Undo();
    EXPECT_EQ(hooks.Calls(), QStringList{"RestoreProject 1"});
    EXPECT_FALSE(undo.CanUndo());
}

}
