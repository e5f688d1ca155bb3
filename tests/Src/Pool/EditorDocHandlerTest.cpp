/*
 * Tests TqxEditorDocHandler, which runs New, Open, Save, SaveAs and Close through owner callbacks.
 * OnTestDirty decides whether the save question comes up. OnQuerySave and OnQueryOpen get file
 * names through the scripted prompt service. The OnPrj callbacks do the actual work. Answers are
 * queued on the prompt service before the call that consumes them, and the fixture's event log
 * lets tests compare the exact order of callbacks.
 */
#include "Src/Pool/quorixEditorDocHandler.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

// A document owner that records the handler's events in order; the document
// is dirty while `dirty` is set, and saving writes its file.
class DocOwner : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = TestEnv::MakeTempDir();
        // New relies on this callback to install a document. The open sequences below show "new"
        // before "open", so loading also goes through it.
        h.OnPrjNew = [this] {
            events << "new";
            h.SetDocument(std::make_unique<TqxAbstractPrj>());
        };
        h.OnPrjOpen = [this] { events << "open " + QFileInfo(h.Document()->FileName()).fileName(); };
        // Clearing dirty here means a later close asks no question.
        h.OnPrjSave = [this] {
            events << "save " + QFileInfo(h.Document()->FileName()).fileName();
            TestEnv::WriteFile(h.Document()->FileName(), "saved");
            dirty = false;
        };
        h.OnPrjClose = [this] { events << "close"; };
        h.OnTestDirty = [this] { return dirty; };
        h.OnQuerySave = [this](QString &name) {
            events << "ask save";
            return Prompts::SaveFile(name, "Pictavio project (*.QVP)", m_dir, "QVP");
        };
        h.OnQueryOpen = [this](QString &name) {
            events << "ask open";
            return Prompts::OpenFile(name, "Pictavio project (*.QVP)", m_dir);
        };
    }
    TScriptedPromptService &prompts() { return TestEnv::Prompts(); }

    TqxEditorDocHandler h;
    QStringList events;
    bool dirty = false;
    QString m_dir;
};

const QString kSaveQuestion = "Save changes to the current project?";

}

TEST_F(DocOwner, CloseAsksOnlyForUnsavedChangesAndCancelKeepsTheDocument)
{
    h.Close();
    EXPECT_TRUE(events.isEmpty());
    h.New();
    EXPECT_EQ(events, QStringList({"new"}));
    // PrjTypeText gives "project", the word that appears in the save question.
    EXPECT_EQ(h.PrjTypeText(), "project");

    dirty = true;
    prompts().Answer(mrCancel);
    h.Close();
    EXPECT_EQ(prompts().Texts(), QStringList({kSaveQuestion}));
    // The question offers Yes, No and Cancel. Cancel leaves the document open.
    EXPECT_EQ(prompts().Requests().back().Buttons, mbYesNoCancel);
    ASSERT_NE(h.Document(), nullptr);

    prompts().Answer(mrNo);
    h.Close();
    EXPECT_EQ(h.Document(), nullptr);
    // No closes without saving: OnPrjClose runs and the document is gone.
    EXPECT_EQ(events, QStringList({"new", "close"}));
}

TEST_F(DocOwner, YesSavesANamedDocumentAndAsksANameForAnUnnamedOne)
{
    h.New();
    h.Document()->SetFileName(m_dir + "/Named.QVP");
    dirty = true;
    prompts().Answer(mrYes);
    // Yes on a named document saves it under its own name, and CloseQuery allows the close.
    EXPECT_TRUE(h.CloseQuery());
    EXPECT_EQ(events.last(), "save Named.QVP");

    h.New();
    dirty = true;
    prompts().Answer(mrYes);
    prompts().AnswerCancel(); // the save dialog
    // Cancelling the name dialog refuses the close and leaves the document unnamed.
    EXPECT_FALSE(h.CloseQuery());
    EXPECT_TRUE(h.Document()->FileName().isEmpty());
}

TEST_F(DocOwner, SaveOfAnUnnamedDocumentWhoseDialogIsCancelledWritesNothing)
{
    h.New();
    prompts().AnswerCancel();
    h.Save();
    // With the dialog cancelled, only the question event appears and the folder stays empty.
    EXPECT_EQ(events, QStringList({"new", "ask save"}));
    EXPECT_TRUE(h.Document()->FileName().isEmpty());
    EXPECT_TRUE(QDir(m_dir).isEmpty());

    prompts().AnswerFile(m_dir + "/Trip.QVP");
    h.Save();
    EXPECT_EQ(events.last(), "save Trip.QVP");
    EXPECT_EQ(h.Document()->FileName(), m_dir + "/Trip.QVP");
}

TEST_F(DocOwner, SaveAsOntoAnExistingFileAsksBeforeReplacingIt)
{
    const QString existing = TestEnv::WriteFile(m_dir + "/Old.QVP", "keep me");
    h.New();
    h.Document()->SetFileName(m_dir + "/Mine.QVP");
    // Two answers are queued: the chosen file for the dialog, then Cancel for the replace
    // question.
    prompts().AnswerFile(existing);
    prompts().AnswerCancel();
    EXPECT_FALSE(h.SaveAs());
    EXPECT_EQ(prompts().Texts().last(), "The file \"" + existing + "\" already exists. Do you want to replace it?");
    EXPECT_EQ(TestEnv::ReadFile(existing), "keep me");
    EXPECT_EQ(h.Document()->FileName(), m_dir + "/Mine.QVP");

    prompts().AnswerFile(existing);
    // Ok confirms the replacement, so the save overwrites the old file and the document takes its
    // name.
    prompts().Answer(mrOk);
    EXPECT_TRUE(h.SaveAs());
    EXPECT_EQ(TestEnv::ReadFile(existing), "saved");
    EXPECT_EQ(h.Document()->FileName(), existing);
}

TEST_F(DocOwner, OpeningClosesTheOldDocumentFirstAndAMissingFileChangesNothing)
{
    const QString file = TestEnv::WriteFile(m_dir + "/Trip.QVP", "[Project]\n");
    h.New();
    TqxAbstractPrj *current = h.Document();
    prompts().Answer(mrOk);
    // A missing file brings up a single message, and no callback runs.
    h.OpenFile(m_dir + "/Gone.QVP");
    ASSERT_EQ(prompts().Texts().size(), 1);
    EXPECT_TRUE(prompts().Texts()[0].startsWith("The file " + m_dir + "/Gone.QVP does not exist."));
    EXPECT_EQ(h.Document(), current);

    // Unsaved changes answered No: freed without saving, then the file loads.
    dirty = true;
    prompts().Answer(mrNo);
    prompts().AnswerFile(file);
    h.Open();
    // The name is asked first. The dirty document is then closed after No, and a fresh one is made
    // and loaded.
    EXPECT_EQ(events, QStringList({"new", "ask open", "close", "new", "open Trip.QVP"}));
    EXPECT_EQ(h.Document()->FileName(), file);

    // A cancelled dialog keeps the current document.
    dirty = false;
    // Cancelling the open dialog closes nothing.
    prompts().AnswerCancel();
    h.Open();
    EXPECT_EQ(h.Document()->FileName(), file);
}

TEST_F(DocOwner, AFileThatFailsToLoadLeavesTheDocumentThatWasOpen)
{
    const QString bad = TestEnv::WriteFile(m_dir + "/Bad.QVP", "damaged");
    h.OnPrjOpen = [this] {
        events << "open " + QFileInfo(h.Document()->FileName()).fileName();
        if (h.Document()->FileName().endsWith("Bad.QVP")) throw Exception("damaged file");
    };
    h.OnPrjRestore = [this] { events << "restore"; };
    int freed = 0;
    h.BeforeDocumentFreed = [&freed] { ++freed; };

    // Without a document: the half-loaded one goes and none is open.
    EXPECT_THROW(h.OpenFile(bad), Exception);
    EXPECT_EQ(h.Document(), nullptr);
    EXPECT_EQ(events, QStringList({"new", "open Bad.QVP", "close"}));
    EXPECT_EQ(freed, 1);

    // With a modified one: the same document comes back, still modified,
    // under its own name.
    events.clear();
    h.New();
    h.Document()->SetFileName(m_dir + "/Mine.QVP");
    TqxAbstractPrj *mine = h.Document();
    dirty = true;
    prompts().Answer(mrNo);
    prompts().AnswerFile(bad);
    EXPECT_THROW(h.Open(), Exception);
    EXPECT_EQ(h.Document(), mine);
    EXPECT_EQ(h.Document()->FileName(), m_dir + "/Mine.QVP");
    EXPECT_TRUE(dirty);
    // The modified document was set aside, not freed. After the failed load, OnPrjRestore runs and
    // the same object comes back, even though its close event was logged.
    EXPECT_EQ(events, QStringList({"new", "ask open", "close", "new", "open Bad.QVP", "restore"}));
    EXPECT_EQ(freed, 3);
    // A failed load never writes to the file it read.
    EXPECT_EQ(TestEnv::ReadFile(bad), "damaged");

    // A file that loads frees the document set aside.
    const QString good = TestEnv::WriteFile(m_dir + "/Good.QVP", "fine");
    dirty = false;
    // QPointer turns null when its object is deleted, so this shows a successful load frees the
    // document that was open before.
    QPointer<TqxAbstractPrj> previous = h.Document();
    h.OpenFile(good);
    EXPECT_TRUE(previous.isNull());
    EXPECT_EQ(h.Document()->FileName(), good);
}

TEST_F(DocOwner, UnassignedEventsAnswerNo)
{
    // With no callbacks assigned, nothing counts as dirty and no name can be asked. CloseQuery
    // allows the close, SaveAs fails, Open does nothing, and Close still drops the document.
    TqxEditorDocHandler bare;
    bare.SetDocument(std::make_unique<TqxAbstractPrj>());
    EXPECT_TRUE(bare.CloseQuery());
    EXPECT_FALSE(bare.SaveAs());
    bare.Open();
    bare.Close();
    EXPECT_EQ(bare.Document(), nullptr);
    EXPECT_TRUE(prompts().Requests().empty());
}
