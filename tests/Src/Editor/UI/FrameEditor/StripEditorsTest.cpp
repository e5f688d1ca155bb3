// The strip's new complex and template slides open their editors, modally,
// on the new node; the tile takes the slide's caption afterwards.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "tests/Src/Editor/UI/EditorSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

// Runs look on the modal window that opens next, then closes it.
template <class Form>
void WhenOpen(const std::function<void(Form &)> &look, bool *seen)
{
    QTimer::singleShot(0, [look, seen] {
        QTest::qWaitFor([] { return qobject_cast<Form *>(QApplication::activeModalWidget()) != nullptr; }, 5000);
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form) return;
        *seen = true;
        look(*form);
        form->done(QDialog::Accepted);
    });
}

} // namespace

TEST(StripEditors, ANewComplexSlideOpensTheEditorAndTheTileFollowsIt)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    WhenOpen<TEditFrameForm>(
        [](TEditFrameForm &form) {
            EXPECT_EQ(form.windowTitle(), "Edit Complex Slide - (Unnamed Complex Slide)");
            form.StartAdding(TEditFrameForm::nkText);
            form.CreateObjectAt(form.Node()->GetObject(1), 10, 20);
            form.Node()->SetSignature(QStringLiteral("Sig"));
        },
        &seen);
    TQVNodeIconView *tile = session.View()->NewNodeOfKind(10);
    ASSERT_TRUE(seen);
    ASSERT_NE(tile, nullptr);
    auto *frame = dynamic_cast<TFrameNodeData *>(tile->Node());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetObjectCount(), 3);
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), nullptr) << "back with the node";
    EXPECT_EQ(tile->Caption(), "Sig");
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, ANewTemplateSlideOpensTheSlideEditorWithTheDefaultLayout)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    WhenOpen<TEditSlideForm>(
        [&session](TEditSlideForm &form) {
            EXPECT_EQ(form.windowTitle(), "Edit Slide");
            EXPECT_EQ(form.parentWidget(), session.form.get());
        },
        &seen);
    TQVNodeIconView *tile = session.View()->NewNodeOfKind(5);
    ASSERT_TRUE(seen);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(dynamic_cast<TFrameNodeData *>(tile->Node())->GetObjectCount(), 6);
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}
