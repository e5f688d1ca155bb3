// The transitions preview: its three modes, the sample slide, Animate with and
// without the small objects, Auto Animate's pace, the choice's controls and
// slow motion; opened from the Tools menu and from the project settings.
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Records the wipe each object's transition chose and plays the plain cut, so
// that the tests run at once.
struct RecordingWipes {
    RecordingWipes() : m_saved(TQVMediaObject::GetEntryTransitionFactory())
    {
        TQVMediaObject::SetEntryTransitionFactory([this](int group, int entry, bool isBackground, int h, int w) {
            Chosen << TWipeUtils::SelectWipe(group, entry, isBackground);
            Objects << QPair<int, int>(group, entry);
            return TWipeUtils::CreateTransition(TWipeDefs::IndexOfId(0), w, h);
        });
    }
    ~RecordingWipes() { TQVMediaObject::SetEntryTransitionFactory(m_saved); }
    // Forgets what the dialog's opening showed.
    void Clear()
    {
        Chosen.clear();
        Objects.clear();
    }
    QList<int32_t> Chosen;
    QList<QPair<int, int>> Objects;

private:
    TQVMediaObject::TEntryTransitionFactory m_saved;
};

// The first group whose entry 0 is a random choice.
int RandomGroup()
{
    for (int g = 0; g < TWipeGroups::Count(); ++g)
        if (TWipeGroups::EntryCount(g) > 1 && TWipeGroups::GetEntry(g, 0).Kind == weRandom) return g;
    return -1;
}

// The first fixed entry of any group: (group, entry, wipe id).
std::tuple<int, int, int32_t> FixedEntry()
{
    for (int g = 0; g < TWipeGroups::Count(); ++g)
        for (int e = 0; e < TWipeGroups::EntryCount(g); ++e)
            if (TWipeGroups::GetEntry(g, e).Kind == weFixed && TWipeGroups::GetEntry(g, e).Value != 0)
                return {g, e, TWipeGroups::GetEntry(g, e).Value};
    return {-1, -1, 0};
}

QString NameOf(int32_t id) { return TWipeDefs::GetDef(TWipeDefs::IndexOfId(id)).Name; }

}

TEST(TransitionsPreview, TheThreeModes)
{
    const QString slide = TestEnv::MakeTempDir() + "/slide.png";
    QImage green(200, 150, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(slide));
    TPrjDataSaved project;
    struct Case {
        int mode;
        bool ok, inherit, smallObjects;
        QString cancel;
    };
    for (const Case &c : {Case{0, false, false, true, "&Close"}, Case{1, true, true, false, "Cancel"},
                          Case{2, true, false, true, "Cancel"}}) {
        SCOPED_TRACE(c.mode);
        TTransitionsPreviewForm form;
        form.SetMode(c.mode, &project.Properties(), slide);
        form.show();
        EXPECT_EQ(form.OKButton->isVisible(), c.ok);
        EXPECT_EQ(form.CancelButton->text(), c.cancel);
        EXPECT_EQ(form.TransitionSelectFrame->InheritTransitionDBCheckBox->isVisible(), c.inherit);
        EXPECT_EQ(form.ShowOnSmallObjectsCheckBox->isVisible(), c.smallObjects);
        EXPECT_FALSE(form.PreviousButton->isVisible());
        EXPECT_FALSE(form.FitSlideCheckBox->isVisible());
        EXPECT_EQ(form.CurrentTransitionLabel->text(), "None yet");
        EXPECT_TRUE(form.CurrentTransitionLabel->font().bold());
        EXPECT_TRUE(form.MediumRadioButton->isChecked());
        // The sample slide: background, border, the small picture and the
        // text, both skipped.
        TFrameNodeData *node = form.SampleNode();
        ASSERT_EQ(node->GetObjectCount(), 4);
        EXPECT_EQ(form.Target(), node->GetObject(0));
        EXPECT_EQ(node->GetObject(2)->geometry(), QRect(10, 17, 160, 120));
        EXPECT_EQ(QPoint(node->GetObject(3)->GetLeft(), node->GetObject(3)->GetTop()), QPoint(75, 177));
        EXPECT_TRUE(node->GetObject(2)->NoShow && node->GetObject(3)->NoShow);
        // Mode 0 and 2 show the program's large sample, mode 1 the slide.
        const TBitmap *content = static_cast<TQVMediaObject *>(node->GetObject(0))->ContentBitmap();
        ASSERT_NE(content, nullptr);
        if (c.mode == 1) {
            EXPECT_EQ(QSize(content->Width(), content->Height()), QSize(200, 150));
            EXPECT_EQ(node->GetFrameWidth(), 200);
        } else {
            EXPECT_EQ(QSize(content->Width(), content->Height()), QSize(320, 320));
            EXPECT_LE(node->GetFrameWidth(), 320);
        }
        form.reject();
    }
}

TEST(TransitionsPreview, AnimatePlaysTheChoiceAndNamesTheWipe)
{
    RecordingWipes wipes;
    const auto [group, entry, id] = FixedEntry();
    ASSERT_GE(group, 0);
    TTransitionsPreviewForm form;
    form.SetMode(TTransitionsPreviewForm::pmStandalone);
    form.show();
    wipes.Clear();
    form.SetChoice(group, entry, false);
    form.AnimateButton->click();
    ASSERT_EQ(wipes.Objects.size(), 1);
    EXPECT_EQ(wipes.Objects[0], qMakePair(group, entry));
    EXPECT_EQ(form.CurrentTransitionLabel->text(), NameOf(id));
    // Every object came back; the small ones stay skipped.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(form.SampleNode()->GetObject(i)->isVisible()) << i;
    // Choosing a group selects its entry 0 and plays it at once.
    QComboBox *groups = form.TransitionSelectFrame->TransitionGroupDBLookupComboBox;
    const int other = group == 1 ? 2 : 1;
    groups->setCurrentIndex(other);
    emit groups->activated(other);
    EXPECT_EQ(form.Group(), other);
    EXPECT_EQ(form.Entry(), 0);
    ASSERT_EQ(wipes.Objects.size(), 2);
    EXPECT_EQ(wipes.Objects[1], qMakePair(other, 0));
    // The global defaults took nothing of it.
    form.reject();
}

TEST(TransitionsPreview, TheSampleTextIsReadableOnAnyPicture)
{
    RecordingWipes wipes;
    // A black picture of the slide's own (node mode).
    const QString dir = TestEnv::MakeTempDir();
    QImage black(400, 300, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(dir + "/black.png"));
    TPrjDataSaved project;
    TTransitionsPreviewForm form;
    form.SetMode(TTransitionsPreviewForm::pmNode, &project.Properties(), dir + "/black.png");
    form.show();
    // The sample text is one of the small objects: shown on them, it plays.
    form.ShowOnSmallObjectsCheckBox->click();
    auto *text = dynamic_cast<TQVTextObject *>(form.SampleNode()->GetObject(3));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isVisible());
    // Black letters in a white box: the box's corner is white, and the box
    // holds black pixels of the letters.
    const QImage shot = text->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 64;
    EXPECT_GT(dark, 20);
    form.reject();
}

TEST(TransitionsPreview, SmallObjectsShareOneRandomDraw)
{
    RecordingWipes wipes;
    const int group = RandomGroup();
    ASSERT_GE(group, 0);
    TPrjDataSaved project;
    TTransitionsPreviewForm form;
    form.SetMode(TTransitionsPreviewForm::pmProject, &project.Properties());
    form.show();
    wipes.Clear();
    form.SetChoice(group, 0, false);
    // What one draw from this state chooses, and the state after it.
    const uint32_t before = 0x2468ACE1u;
    WipeRandomState::Set(before);
    const int32_t expected = TWipeUtils::SelectWipe(group, 0, false);
    const uint32_t afterOne = WipeRandomState::Get();
    ASSERT_NE(afterOne, before);
    WipeRandomState::Set(before);

    form.ShowOnSmallObjectsCheckBox->click();
    EXPECT_EQ(form.Target(), form.SampleNode()->GetObject(2));
    EXPECT_FALSE(form.SampleNode()->GetObject(2)->NoShow);
    ASSERT_EQ(wipes.Chosen.size(), 2);
    EXPECT_EQ(wipes.Chosen[0], expected);
    EXPECT_EQ(wipes.Chosen[1], expected);
    EXPECT_EQ(WipeRandomState::Get(), afterOne);
    EXPECT_EQ(form.CurrentTransitionLabel->text(), NameOf(expected));
    // Both small objects took the choice into their own lists.
    for (int i : {2, 3}) EXPECT_EQ(form.SampleNode()->GetObject(i)->Props().ValueByName("WipeGroupIdx")->GetInt(), group);

    // Unticked: the background again, the small objects skipped.
    form.ShowOnSmallObjectsCheckBox->click();
    EXPECT_EQ(form.Target(), form.SampleNode()->GetObject(0));
    EXPECT_TRUE(form.SampleNode()->GetObject(3)->NoShow);
    EXPECT_EQ(wipes.Chosen.size(), 3);
    form.reject();
}

TEST(TransitionsPreview, AutoAnimatePaceSlowMotionAndClosing)
{
    RecordingWipes wipes;
    {
        TTransitionsPreviewForm form;
        form.SetMode(TTransitionsPreviewForm::pmStandalone);
        form.show();
        wipes.Clear();
        form.SlowRadioButton->click();
        form.AutoAnimateCheckBox->click();
        EXPECT_FALSE(form.AnimateButton->isEnabled());
        ASSERT_TRUE(form.AutoAnimateTimer->isActive());
        EXPECT_EQ(form.AutoAnimateTimer->interval(), 500);
        EXPECT_TRUE(wipes.Objects.isEmpty());
        // The timer's tick, as it would come: one animation, then the pace
        // counted from its end.
        form.AutoAnimateTick();
        EXPECT_EQ(wipes.Objects.size(), 1);
        EXPECT_TRUE(form.AutoAnimateTimer->isActive());
        EXPECT_EQ(form.AutoAnimateTimer->interval(), 2000);
        form.FastRadioButton->click();
        form.AutoAnimateTick();
        EXPECT_EQ(form.AutoAnimateTimer->interval(), 500);
        // Choosing a group while it animates by itself plays nothing extra.
        QComboBox *groups = form.TransitionSelectFrame->TransitionGroupDBLookupComboBox;
        groups->setCurrentIndex(3);
        emit groups->activated(3);
        EXPECT_EQ(wipes.Objects.size(), 2);
        form.AutoAnimateCheckBox->click();
        EXPECT_FALSE(form.AutoAnimateTimer->isActive());
        EXPECT_TRUE(form.AnimateButton->isEnabled());

        form.SlowMotionCheckBox->click();
        EXPECT_TRUE(TWipeUtils::SlowMotion);
        form.reject();
    }
    // The dialog's end switches slow motion off.
    EXPECT_FALSE(TWipeUtils::SlowMotion);
}

TEST(TransitionsPreview, NodeModeChoiceUnticksInheritAndTickingTakesTheProjects)
{
    TPrjDataSaved project;
    project.Properties().ValueByName("WipeGroupIdx")->SetInt(4);
    project.Properties().ValueByName("WipeIdx")->SetInt(1);
    TTransitionsPreviewForm form;
    form.SetMode(TTransitionsPreviewForm::pmNode, &project.Properties(), QString());
    form.SetChoice(2, 3, true);
    form.show();
    TDBCheckBox *inherit = form.TransitionSelectFrame->InheritTransitionDBCheckBox;
    EXPECT_TRUE(inherit->isChecked());
    QComboBox *entries = form.TransitionSelectFrame->TransitionDBLookupComboBox;
    entries->setCurrentIndex(1);
    emit entries->activated(1);
    EXPECT_EQ(form.Entry(), 1);
    EXPECT_FALSE(form.Inherit());
    EXPECT_FALSE(inherit->isChecked());

    TestEnv::Prompts().Answer(mrOk);
    inherit->click();
    EXPECT_EQ(TestEnv::Prompts().Texts().value(0),
              "This will cause the 'Transition' to be inherited from the project's setting. If you then later on, "
              "change the inherited value in \"Edit Projects Settings\" (\"Project\" menu, \"Edit Settings\"), then "
              "the slide's value will automatically be the same value.");
    EXPECT_TRUE(form.Inherit());
    EXPECT_EQ(form.Group(), 4);
    EXPECT_EQ(form.Entry(), 1);
    form.accept();
}

TEST(TransitionsPreview, OpenedFromToolsAndFromTheProjectSettings)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    RecordingWipes wipes;
    const QStringList log = DialogScript::Run(*s.form, "action TransitionSelectAction\n"
                                                       "widgets\n"
                                                       "press &Animate\n"
                                                       "widgets\n"
                                                       "press &Close\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(shots[0].value(0).section('\t', 0, 0), "dialog=Preview Transitions");
    EXPECT_EQ(DialogScript::State(shots[0], "OKButton"), "0 1");
    EXPECT_EQ(DialogScript::Value(shots[0], "CurrentTransitionLabel"), "None yet");
    EXPECT_NE(DialogScript::Value(shots[1], "CurrentTransitionLabel"), "None yet");
    // The opening shows the slide at once; Animate plays the choice.
    ASSERT_EQ(wipes.Objects.size(), 2);
    EXPECT_EQ(wipes.Objects[1], qMakePair(0, 0));

    // From the project settings: the choice goes there and comes back on OK.
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    project.Properties().ValueByName("WipeGroupIdx")->SetInt(2);
    project.Properties().ValueByName("WipeIdx")->SetInt(1);
    project.SetModified(false);
    s.actions->UpdateActions();
    const QStringList second = DialogScript::Run(*s.form, "action EditPrjSettingsAction\n"
                                                          "set PageControl 2\n"
                                                          "press PreviewTransitionsButton\n"
                                                          "widgets\n"
                                                          "set TransitionGroupDBLookupComboBox 5\n"
                                                          "press OK\n"
                                                          "widgets\n"
                                                          "press OK\n");
    const QList<QStringList> more = DialogScript::Snapshots(second);
    ASSERT_EQ(more.size(), 2) << second.join('\n').toStdString();
    EXPECT_EQ(more[0].value(0).section('\t', 0, 0), "dialog=Preview Transitions");
    EXPECT_EQ(DialogScript::State(more[0], "InheritTransitionDBCheckBox"), "0 1");
    EXPECT_TRUE(DialogScript::Value(more[0], "TransitionGroupDBLookupComboBox").startsWith("2 "));
    EXPECT_EQ(more[1].value(0).section('\t', 0, 0), "dialog=Edit Project Settings");
    EXPECT_TRUE(DialogScript::Value(more[1], "TransitionGroupDBLookupComboBox").startsWith("5 "));
    EXPECT_EQ(project.Properties().ValueByName("WipeGroupIdx")->GetInt(), 5);
    EXPECT_EQ(project.Properties().ValueByName("WipeIdx")->GetInt(), 0);
    project.SetModified(false);
}
