/*
 * Checks the percent-to-alpha conversion and its assertion on out-of-range input, the guard that
 * stops a modified notice from sending another while one is going out, and the hook registry. In
 * that registry, each RecordingEditorHooks becomes the current hooks while it lives, the ones made
 * later sit on top, and the null hooks answer once none are left.
 */
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/RecordingEditorHooks.h"

#include <gtest/gtest.h>

TEST(QVUtils, PercentToAlpha)
{
    // 50 gives 128 and 100 gives 256, so full opacity on this scale is 256 rather than 255.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {50, 128}, {99, 253}, {100, 256}};
    for (const auto &[percent, alpha] : cases) EXPECT_EQ(TQVUtils::PercentToAlpha(percent), alpha) << percent;
    for (int bad : {-1, 101}) {
        try {
            TQVUtils::PercentToAlpha(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const EAssertionFailed &e) {
            // The message holds the source path with backslashes followed by a line number, so
            // only its prefix is compared.
            EXPECT_TRUE(e.Message().startsWith("Assertion failure (Src\\Editor\\System\\ExtraObjects\\Utils_QV, line "))
                << e.Message().toStdString();
        }
    }
}

TEST(QVUtils, AModifiedNoticeDoesNotSetOffAnother)
{
    RecordingEditorHooks hooks;
    bool sendingInside = false;
    hooks.OnShowModified = [&] {
        sendingInside = TQVUtils::ModifiedNoticeSending();
        // This nested notice must be dropped, which is why the count below stays at one.
        TQVUtils::NotifyModified(); // the window's handler changes the project again
    };
    TQVUtils::NotifyModified();
    EXPECT_EQ(hooks.CountOf("ShowModified"), 1);
    EXPECT_TRUE(sendingInside);
    EXPECT_FALSE(TQVUtils::ModifiedNoticeSending());

    // Once a notice is over, the next one goes out, also after a failing one.
    hooks.OnShowModified = [] { throw Exception("window gone"); };
    EXPECT_THROW(TQVUtils::NotifyModified(), Exception);
    hooks.OnShowModified = nullptr;
    TQVUtils::NotifyModified();
    // The three are the first notice, the one whose handler threw, and this one; the throw must
    // not leave the guard set.
    EXPECT_EQ(hooks.CountOf("ShowModified"), 3);
}

TEST(EditorHooks, TheNullHooksStandInWhenNoneAreInstalled)
{
    IEditorHooks &null = EditorHooks::Instance();
    // With no RecordingEditorHooks alive, Instance returns the null hooks.
    EXPECT_NE(dynamic_cast<TNullEditorHooks *>(&null), nullptr);
    EXPECT_EQ(null.AskForMediaFile("/x/a.jpg", "Slide"), QString());
    EXPECT_EQ(null.CurrentProject(), nullptr);
    EXPECT_EQ(null.PreferenceStyles(), nullptr);
    EXPECT_EQ(null.ThumbnailSize(), QSize(160, 120));
    // The starting number is not fixed; only the step of one between calls is checked.
    const int first = null.NextPictureNumber();
    EXPECT_EQ(null.NextPictureNumber(), first + 1);
    TQVUtils::NotifyModified(); // nothing to tell, and no failure

    {
        RecordingEditorHooks outer;
        {
            RecordingEditorHooks inner;
            // The hooks made last are current, and when a scope ends the ones current before it
            // come back.
            EXPECT_EQ(&EditorHooks::Instance(), &inner);
            inner.AnswerMediaFile("/new/a.jpg");
            EXPECT_EQ(EditorHooks::Instance().AskForMediaFile("/old/a.jpg", "Slide number 3"), "/new/a.jpg");
            EXPECT_EQ(inner.Calls(), QStringList({"AskForMediaFile /old/a.jpg|Slide number 3"}));
        }
        EXPECT_EQ(&EditorHooks::Instance(), &outer);
    }
    EXPECT_EQ(&EditorHooks::Instance(), &null);
}
