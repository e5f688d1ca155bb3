/*
 * Tests the don't-show-again messages. MakeDSAIdent reduces a storage path or message text to its
 * letters and digits, at most 150 of them. DSASetShowState and DSAShouldShow keep an integer
 * DontShow value under a settings key built from the storage and the text. DSAMessageDlg and
 * DSAMessageDlgEx show a box with a checkbox through the scripted prompt service. They skip the
 * box when a mark is set and store the answer given when it is ticked.
 */
#include "Src/Pool/DSAMsg.h"
#include "platform/base/Exceptions.h"
#include "platform/system/SettingsStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class DSAMsgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting both storages used here keeps marks left by earlier tests or runs from
        // suppressing boxes.
        TSettingsStore::Instance().DeleteKey(MakeDSAIdent(DSADefaultStorage()));
        TSettingsStore::Instance().DeleteKey("SoftwarequorixTest");
    }
    TSettingsStore &Store() { return TSettingsStore::Instance(); }
    // The key for a text in the default storage is the storage's ident, a backslash, then the
    // text's ident.
    QString Key(const QString &text) { return "SoftwarePictavioDSADialogs\\" + MakeDSAIdent(text); }
    const PromptRequest &LastBox() { return TestEnv::Prompts().Requests().back(); }
};

TEST_F(DSAMsgTest, MakeDSAIdentKeepsLettersAndDigitsUpTo150)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"Hello, world!", "Helloworld"},
        {"Software\\Pictavio\\DSADialogs", "SoftwarePictavioDSADialogs"},
        {QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e 12_3"), "Gre123"},
        {" a b ", "ab"},
        {"!!! ...", ""},
        {QString(200, u'a'), QString(150, u'a')},
        {QString(149, u'a') + " -b- c", QString(149, u'a') + "b"},
    };
    // The cap applies after filtering: in the last case, 149 letters plus "b" reach 150, so "c" is
    // dropped.
    for (const auto &c : cases) EXPECT_EQ(MakeDSAIdent(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(MakeDSAIdent(DSADefaultStorage()), "SoftwarePictavioDSADialogs");
}

TEST_F(DSAMsgTest, BlankIdentifiersRaiseTheirTexts)
{
    const auto text = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString("no exception");
    };
    // An empty storage means the default one. The error still names the storage specifier when
    // only the text, "...", reduces to nothing.
    EXPECT_EQ(text([] { DSAShouldShow("", "..."); }), "DSAIdentsGetState storage specifier blank");
    EXPECT_EQ(text([] { DSAShouldShow("\\\\", "Text"); }), "DSAIdentsGetState storage specifier blank");
    EXPECT_EQ(text([] { DSASetShowState("", "?", false); }), "DSAIdentsSetState storage specifier blank");
    EXPECT_EQ(text([] { DSAResetDontShow(" "); }), "DSAIdentsSetState storage specifier blank");
    // Showing a blank message fails before any box comes up.
    EXPECT_EQ(text([] { DSAMessageDlg("...", mtInformation, Btn(mbOK), 0, mrOk); }),
              "DSAIdentsGetState storage specifier blank");
}

TEST_F(DSAMsgTest, MarksLiveInTheSettingsStoreAsIntegers)
{
    EXPECT_TRUE(DSAShouldShow("", "Picture saved"));
    DSASetShowState("", "Picture saved", false);
    EXPECT_FALSE(DSAShouldShow("", "Picture saved"));
    EXPECT_EQ(Store().ReadString(Key("Picture saved"), "DontShow"), "1");
    EXPECT_TRUE(Store().ValueIsInteger(Key("Picture saved"), "DontShow"));
    // The trailing "!" drops out of the ident, so this resets the same mark.
    DSAResetDontShow("Picture saved!");
    EXPECT_TRUE(DSAShouldShow("", "Picture saved"));
    // Resetting writes 0 rather than deleting the value.
    EXPECT_EQ(Store().ReadInteger(Key("Picture saved"), "DontShow", -1), 0);

    // A value of another type counts as "show".
    Store().WriteString(Key("Other"), "DontShow", "1");
    // A string "1" is not an integer value, so it does not count as a mark.
    EXPECT_TRUE(DSAShouldShow("", "Other"));

    // A storage of its own becomes one key name of its own.
    DSASetShowState("Software\\quorix\\Test", "Text", false);
    // Marks under another storage leave the default storage's state alone.
    EXPECT_EQ(Store().ReadInteger("SoftwarequorixTest\\Text", "DontShow", -1), 1);
    EXPECT_TRUE(DSAShouldShow("", "Text"));
    EXPECT_FALSE(DSAShouldShow("Software\\quorix\\Test", "Text"));
}

TEST_F(DSAMsgTest, TheBoxOffersTheCheckBoxAndATickSuppressesItWithTheGivenAnswer)
{
    auto &prompts = TestEnv::Prompts();
    // The scripted answer is No with the checkbox ticked.
    prompts.Answer(mrNo, true);
    EXPECT_EQ(DSAMessageDlg("Delete the file?", mtConfirmation, mbYesNo, 0, mrYes), mrNo);
    const PromptRequest &r = LastBox();
    EXPECT_EQ(r.Kind, PromptKind::CheckMessage);
    EXPECT_EQ(r.Text, "Delete the file?");
    EXPECT_EQ(r.Type, mtConfirmation);
    EXPECT_EQ(r.Buttons, mbYesNo);
    // The given default answer mrYes appears as the box's default button.
    EXPECT_EQ(r.DefaultButton, mbYes);
    EXPECT_EQ(r.CheckText, "&Don't show this message again");
    EXPECT_FALSE(r.Checked);

    // Suppressed: no box, and the answer the user gave, not the default.
    EXPECT_EQ(DSAMessageDlg("Delete the file?", mtConfirmation, mbYesNo, 0, mrYes), mrNo);
    // The second call finds the mark and returns the stored No without opening a box.
    EXPECT_EQ(prompts.Requests().size(), 1u);
}

TEST_F(DSAMsgTest, AnUntickedBoxClearsAnEarlierMarkAndAMarkWithoutAnswerGivesTheDefault)
{
    auto &prompts = TestEnv::Prompts();
    DSASetShowState("", "Hint", false);
    // A marked message returns the default answer passed in, with no box.
    EXPECT_EQ(DSAMessageDlgEx("Hint", mtInformation, Btn(mbOK), 0, "", "", mrOk), mrOk);
    EXPECT_TRUE(prompts.Requests().empty());

    DSASetShowState("", "Hint", true);
    // Setting the state to shown lets the box appear again, and an unticked box then writes 0.
    prompts.Answer(mrOk, false);
    EXPECT_EQ(DSAMessageDlgEx("Hint", mtInformation, Btn(mbOK), 0, "", "", mrOk), mrOk);
    EXPECT_TRUE(DSAShouldShow("", "Hint"));
    EXPECT_EQ(Store().ReadInteger(Key("Hint"), "DontShow", -1), 0);

    // An identifier of its own stands for the text.
    prompts.Answer(mrOk, true);
    // The mark is stored under the given identifier, not under the text.
    DSAMessageDlgEx("Some long text", mtInformation, Btn(mbOK), 0, "", "HintId", mrOk);
    EXPECT_FALSE(DSAShouldShow("", "HintId"));
    EXPECT_TRUE(DSAShouldShow("", "Some long text"));
}

TEST_F(DSAMsgTest, ASettingsFileThatCannotBeWrittenDoesNotStopTheMessage)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // A folder below a plain file can never be made.
    const QString blocker = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/file", "x");
    // Pointing the config folder below a plain file makes every settings write fail. Reset makes
    // the store use the new location.
    qputenv("XDG_CONFIG_HOME", (blocker + "/config").toLocal8Bit());
    Store().Reset();
    TestEnv::Prompts().Answer(mrOk, true);
    EXPECT_EQ(DSAMessageDlg("Hint", mtInformation, Btn(mbOK), 0, mrOk), mrOk);
    // The message still returns its answer, and storing a mark raises nothing.
    EXPECT_NO_THROW(DSASetShowState("", "Hint", false));
    qputenv("XDG_CONFIG_HOME", saved);
    Store().Reset();
}

}
