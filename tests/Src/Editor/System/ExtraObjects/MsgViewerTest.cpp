/*
 * Exercises the project message viewer through a scripted prompt service: each call queues the
 * answer the next box gets, and the recorded requests show the text, kind, type and buttons asked
 * for. Don't-show-again marks live in the settings store under a key made from the message text,
 * so the fixture wipes that storage first. The No-to-all flag is a global that the viewer sets and
 * the tests clear themselves. The confirm form is driven from a zero-delay timer that runs inside
 * its modal loop, and a helper tool checks that a second process sees the marks.
 */
#include "Src/Editor/System/ExtraObjects/ConfirmF_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/DSAMsg.h"
#include "platform/base/Exceptions.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class MsgViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the whole default storage key drops marks ticked in earlier tests, which would
        // otherwise answer silently and leave no request to inspect.
        TSettingsStore::Instance().DeleteKey(MakeDSAIdent(DSADefaultStorage()));
        // The flag is global, so one test's No-to-all would make every later ConfirmNoToAll return
        // false without asking.
        NoToAllGiven = false;
    }
    void TearDown() override { NoToAllGiven = false; }
    TScriptedPromptService &Prompts() { return TestEnv::Prompts(); }
    // Counts the requests recorded by the scripted service; a call answered from a mark or from
    // the No-to-all flag adds none.
    size_t Boxes() { return Prompts().Requests().size(); }
    const PromptRequest &LastBox() { return Prompts().Requests().back(); }
    TPrjMsgViewer &Viewer() { return GetPrjMsgViewer(); }
};

TEST_F(MsgViewerTest, PlainMessagesGetTheirFullStop)
{
    Prompts().Answer(mrOk);
    Viewer().ShowMessage("The project was saved");
    EXPECT_EQ(LastBox().Kind, PromptKind::Message);
    EXPECT_EQ(LastBox().Text, "The project was saved.");
    EXPECT_EQ(LastBox().Type, mtInformation);
    EXPECT_EQ(LastBox().Buttons, Btn(mbOK));

    Prompts().Answer(mrOk);
    // Errors are shown as given: no full stop is added after the closing parenthesis.
    Viewer().ShowError("Unable to open the file (it is locked)");
    EXPECT_EQ(LastBox().Text, "Unable to open the file (it is locked)");
    EXPECT_EQ(LastBox().Type, mtError);
    EXPECT_EQ(LastBox().Buttons, Btn(mbOK));

    Prompts().Answer(mrOk);
    // A system error gets a full stop, then the exception's own text quoted inside "(System
    // message: ...)".
    Viewer().ShowSystemError("Unable to save the thumbnail", EWriteError("No space left on device"));
    EXPECT_EQ(LastBox().Text, "Unable to save the thumbnail. (System message: \"No space left on device\")");
    EXPECT_EQ(LastBox().Type, mtError);

    Prompts().Answer(mrOk);
    // A text already ending in "!" gets no extra full stop before the system message.
    Viewer().ShowSystemError("Failed!", std::runtime_error("bad"));
    EXPECT_EQ(LastBox().Text, "Failed! (System message: \"bad\")");

    Prompts().Answer(mrYes);
    EXPECT_TRUE(Viewer().Confirm("Overwrite it?"));
    EXPECT_EQ(LastBox().Kind, PromptKind::Message);
    EXPECT_EQ(LastBox().Type, mtConfirmation);
    // Confirm asks with the Yes/No button set and returns true only for mrYes.
    EXPECT_EQ(LastBox().Buttons, mbYesNo);
    Prompts().Answer(mrNo);
    EXPECT_FALSE(Viewer().Confirm("Overwrite it?"));

    Prompts().Answer(mrOk);
    Viewer().ShowMessage("");
    EXPECT_EQ(LastBox().Text, "") << "an empty text gets no lone full stop";

    // Paragraphs each ending in line breaks: the stop goes after the last
    // word where one is missing, never alone on a line below.
    const struct {
        const char *text, *shown;
    } paragraphs[] = {
        {"First part.\r\nSecond part.\r\n\r\n", "First part.\r\nSecond part."},
        {"First part.\r\n\r\nSecond part\r\n\r\n", "First part.\r\n\r\nSecond part."},
        {"A question?\n", "A question?"},
        {"\r\n", ""},
    };
    // Trailing line breaks are dropped before the stop is placed, so "Second part\r\n\r\n" ends as
    // "Second part." and a text of only a break becomes "".
    for (const auto &p : paragraphs) {
        Prompts().Answer(mrOk);
        Viewer().ShowMessage(p.text);
        EXPECT_EQ(LastBox().Text, p.shown) << p.text;
    }
}

TEST_F(MsgViewerTest, ASuppressedInformationReturnsWithoutABox)
{
    // The true second argument answers with the check box ticked, which stores a mark for this
    // text.
    Prompts().Answer(mrOk, true);
    Viewer().ShowMessage("The value will be inherited", moDSA);
    EXPECT_EQ(LastBox().Kind, PromptKind::CheckMessage);
    EXPECT_EQ(LastBox().Text, "The value will be inherited.");
    // These calls queue no answer; they return from the stored mark, since the key ignores the
    // added stop, the dashes and the "!".
    Viewer().ShowMessage("The value will be inherited.", moDSA);
    Viewer().ShowMessage("The value -- will be inherited!", moDSA);
    EXPECT_EQ(Boxes(), 1u) << "texts differing only in blanks or punctuation share one mark";
}

TEST_F(MsgViewerTest, RememberedQuestionsAnswerWhatTheUserAnswered)
{
    const struct {
        const char *name;
        int answer;
        bool resetOnNo;
        bool askedAgain;
        bool laterResult; // when not asked again
    } cases[] = {
        {"Yes, ticked", mrYes, false, false, true},
        {"Yes, ticked, reset flag", mrYes, true, false, true},
        {"No, ticked, reset flag: asked again", mrNo, true, true, false},
        // Without the reset flag the mark holds the No: the question stays
        // quiet and keeps answering No.
        {"No, ticked, no reset flag", mrNo, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so SetUp is rerun to drop the previous case's mark, and
        // Clear empties the recorded requests so Boxes() counts this case only.
        SetUp();
        Prompts().Clear();
        const QString text = QString("Delete %1?").arg(c.name);
        Prompts().Answer(c.answer, true);
        // Confirm returns true only for a Yes; the first ask is a check box message whose default
        // button is Yes.
        EXPECT_EQ(Viewer().Confirm(text, moDSA, c.resetOnNo), c.answer == mrYes);
        EXPECT_EQ(LastBox().Kind, PromptKind::CheckMessage);
        EXPECT_EQ(LastBox().Type, mtConfirmation);
        EXPECT_EQ(LastBox().DefaultButton, mbYes);
        // With the reset flag, a ticked No leaves no lasting mark, so the question appears again;
        // here it is answered Yes without a tick, making two boxes.
        if (c.askedAgain) {
            Prompts().Answer(mrYes, false);
            EXPECT_TRUE(Viewer().Confirm(text, moDSA, c.resetOnNo));
            EXPECT_EQ(Boxes(), 2u);
        } else {
            // A ticked Yes, or a ticked No without the reset flag, is replayed from the mark: no
            // second box appears and the stored answer comes back.
            EXPECT_EQ(Viewer().Confirm(text, moDSA, c.resetOnNo), c.laterResult);
            EXPECT_EQ(Boxes(), 1u);
        }
    }
}

TEST_F(MsgViewerTest, TextsAgreeingInTheirFirst150LettersShareAMark)
{
    // Both texts start with the same 150 letters, and the second returns true from the first one's
    // mark, so what follows the 150th letter does not reach the key.
    const QString common(150, u'x');
    Prompts().Answer(mrYes, true);
    EXPECT_TRUE(Viewer().Confirm(common + " first ending", moDSA));
    EXPECT_TRUE(Viewer().Confirm(common + " other ending", moDSA));
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(MsgViewerTest, NoToAllAnswersNoUntilCleared)
{
    Prompts().Answer(mrYes);
    EXPECT_TRUE(Viewer().ConfirmNoToAll("Replace picture 1"));
    const PromptRequest &r = LastBox();
    EXPECT_EQ(r.Text, "Replace picture 1.");
    EXPECT_EQ(r.Caption, "Confirm");
    EXPECT_EQ(r.Buttons, Btn(mbYes) | Btn(mbNo) | Btn(mbNoToAll));
    // Run is set, so the viewer hands the service a routine that shows its own form instead of a
    // stock box.
    EXPECT_TRUE(static_cast<bool>(r.Run)) << "the program shows its own form";
    EXPECT_FALSE(NoToAllGiven);

    Prompts().Answer(mrNo);
    EXPECT_FALSE(Viewer().ConfirmNoToAll("Replace picture 2"));
    EXPECT_FALSE(NoToAllGiven);
    Prompts().Answer(mrNone); // closed without a button
    // A box closed without a button gives false and, like a plain No, leaves the flag clear.
    EXPECT_FALSE(Viewer().ConfirmNoToAll("Replace picture 3"));
    Prompts().Answer(mrNoToAll);
    EXPECT_FALSE(Viewer().ConfirmNoToAll("Replace picture 4"));
    EXPECT_TRUE(NoToAllGiven);
    const size_t asked = Boxes();
    // Once the flag is set, ConfirmNoToAll answers false without a box, and the request count
    // stays where it was.
    EXPECT_FALSE(Viewer().ConfirmNoToAll("Replace picture 5"));
    EXPECT_FALSE(Viewer().ConfirmNoToAll("Replace picture 6"));
    EXPECT_EQ(Boxes(), asked);

    NoToAllGiven = false; // as the editor does when it opens a project
    Prompts().Answer(mrYes);
    EXPECT_TRUE(Viewer().ConfirmNoToAll("Replace picture 7"));
}

TEST_F(MsgViewerTest, NoToAllDoesNotOfferDontShowAgain)
{
    try {
        // ConfirmNoToAll with moDSA breaks an assertion, which is raised here as EAssertionFailed.
        Viewer().ConfirmNoToAll("Replace?", moDSA);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed &e) {
        // The expected text names the unit and the position of that assertion inside it, so moving
        // the assertion changes this string.
        EXPECT_EQ(e.Message(), "Assertion failure (Src\\Editor\\System\\ExtraObjects\\MsgDlg_Prj, line 438)");
    }
}

TEST_F(MsgViewerTest, ConfirmFormLayoutAndResults)
{
    {
        TConfirmForm form;
        EXPECT_EQ(form.windowTitle(), "Confirm");
        // Sizes and positions are checked in pixels: a 273 x 176 form, a wrapped, centred
        // plain-text label, and three 75 x 25 buttons on one row at y 144.
        EXPECT_EQ(form.size(), QSize(273, 176));
        auto *label = form.findChild<QLabel *>("MessageLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), QRect(8, 8, 265, 129));
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        const struct {
            const char *name, *caption;
            int left;
        } buttons[] = {{"YesButton", "&Yes", 8}, {"NoButton", "&No", 88}, {"NoToAllButton", "No to &all", 192}};
        for (const auto &b : buttons) {
            auto *button = form.findChild<QPushButton *>(b.name);
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text(), b.caption);
            EXPECT_EQ(button->geometry(), QRect(b.left, 144, 75, 25));
        }
    }
    const struct {
        const char *button;
        int result;
    } clicks[] = {{"YesButton", mrYes}, {"NoButton", mrNo}, {"NoToAllButton", mrNoToAll}, {nullptr, mrNone}};
    for (const auto &c : clicks) {
        QString shownText;
        bool yesFocused = false;
        // Execute runs a modal loop and returns only when the form closes, so the timer is queued
        // first. It fires inside that loop, reads the shown text and the focus, then clicks the
        // named button or, for the last case, rejects the form.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TConfirmForm *>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no form shown";
                return;
            }
            shownText = form->MessageLabel()->text();
            yesFocused = form->focusWidget() == form->YesButton();
            if (c.button) form->findChild<QPushButton *>(c.button)->click();
            else form->reject();
        });
        // Each button maps to its own result, and closing without a button gives mrNone.
        EXPECT_EQ(TConfirmForm::Execute("Replace the picture?"), c.result) << (c.button ? c.button : "closed");
        EXPECT_EQ(shownText, "Replace the picture?");
        // Yes holds the focus each time the form opens.
        EXPECT_TRUE(yesFocused);
    }
}

// Runs pvtool as a separate process and returns what it printed.
QString RunPvTool(const QStringList &args) { return TestEnv::RunTool("pvtool", args); }

TEST_F(MsgViewerTest, ASecondProcessSeesTheMarkAndAsksNothing)
{
    const QString text = "Start the show now";
    Prompts().Answer(mrYes, true);
    // The mark ticked here is written to the settings store, where the tool process finds it and
    // prints Yes without asking.
    EXPECT_TRUE(Viewer().Confirm(text, moDSA));
    EXPECT_EQ(RunPvTool({"msg-confirm", text}), "Yes\n");
    // A question without a mark is asked there (and answered No).
    EXPECT_EQ(RunPvTool({"msg-confirm", "Another question"}), "asked: Another question.\nNo\n");
}

TEST_F(MsgViewerTest, PvToolPrintsTheKeyOfAText)
{
    // The key holds the storage path followed by the text with its blanks and punctuation removed.
    EXPECT_EQ(RunPvTool({"dsa-ident", "Don't show: the picture, 2!"}),
              "SoftwarePictavioDSADialogs\\Dontshowthepicture2\n");
    int exitCode = 0;
    QString errors;
    // "..." loses every letter, leaving a blank key part; the tool then exits with code 1 and
    // names the blank storage specifier on its error output.
    TestEnv::RunTool("pvtool", {"dsa-ident", "..."}, &exitCode, &errors);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(errors.contains("DSAIdentsGetState storage specifier blank")) << errors.toStdString();
}

}
