// The property dialogs of a complex slide's picture and text objects, opened
// by a fake complex-slide editor and driven by the editor's test script.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/ViewObjects/EditImageObjF_QV.h"
#include "Src/Editor/UI/ViewObjects/EditMediaObjF_QV.h"
#include "kits/bitmap32/Bitmap32.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/data/DbControls.h"
#include "Src/Editor/UI/ViewObjects/ImageObjectEditF_Prj.h"
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"
#include "Src/Editor/UI/ViewObjects/ObjectEditHost.h"
#include "Src/Editor/UI/ViewObjects/TextObjectEditF_Prj.h"
#include "tests/Src/Editor/UI/DialogScript.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The settings a dialog writes, as the editor would render them.
QString Describe(TQVObject &object)
{
    // The static cast treats every object passed in as a TQVMediaObject; the string holds the
    // fields that the dialogs' shared panel edits, so two objects with equal strings look alike to
    // these tests.
    auto &m = static_cast<TQVMediaObject &>(object);
    // Booleans print as 0 or 1 and the background colour prints in hex, so a logged line begins
    // "apply V2 H1 solid1 colour..." and the tests can match it by its prefix.
    QString text = QStringLiteral("V%1 H%2 solid%3 colour%4 group%5 entry%6 inherit%7")
                       .arg(m.GetVertAlign())
                       .arg(m.GetHorzAlign())
                       .arg(int(m.GetSolid()))
                       .arg(int(m.GetBkgColor()), 0, 16)
                       .arg(m.GetWipeGroupIdx())
                       .arg(m.GetWipeIdx())
                       .arg(int(m.GetInheritWipeIdx()));
    // Only a text object adds its text, font transparency and font name, size and style, as in "
    // text'Hello' transp0 font.../12/0"; a picture's or a background's string ends at the inherit
    // flag.
    if (auto *t = dynamic_cast<TQVTextObject *>(&object))
        text += QStringLiteral(" text'%1' transp%2 font%3/%4/%5").arg(t->GetText()).arg(t->GetFontTransp())
                    .arg(t->GetFont().Name()).arg(t->GetFont().Size()).arg(int(t->GetFont().Style()));
    return text;
}

// The complex-slide editor's part: it opens the dialogs on its slide and
// shows the slide again when told.
class FakeEditor : public QWidget, public IObjectEditHost {
public:
    // Keeps a reference to the slide, so the node must outlive the editor; the two buttons are
    // what the dialog scripts press by name.
    explicit FakeEditor(TFrameNodeData &node) : node(node)
    {
        setObjectName("FakeEditor");
        auto *column = new QVBoxLayout(this);
        // Each button's name is both its caption and its object name, and "press
        // EditBackgroundButton" in a script refers to that object name.
        const auto button = [&](const char *name, std::function<void()> click) {
            auto *b = new QPushButton(name, this);
            b->setObjectName(name);
            column->addWidget(b);
            // The slot copies click, so the lambda can outlive the constructor's frame; an
            // exception from a dialog is logged to Calls as "failed: ..." instead of leaving the
            // Qt slot, and a test then sees it in the call list.
            connect(b, &QPushButton::clicked, this, [click] {
                try {
                    click();
                } catch (const std::exception &e) {
                    Calls << QStringLiteral("failed: %1").arg(QString::fromUtf8(e.what()));
                }
            });
        };
        // This editor is passed as the host, so the dialog's Preview and Cancel come back through
        // ApplyObjectEdit and ReRender below.
        button("EditBackgroundButton", [this] { EditBackground(this->node, this); });
        // Object must be set by the test before this button is pressed; CreateObjectEditor picks
        // the dialog class from the object's type, which gives the picture or the text dialog in
        // the rules test.
        button("EditObjectButton", [this] {
            std::unique_ptr<TMediaObjectEditForm> dialog = CreateObjectEditor(Object->GetObjectType(), this);
            // Execute gets the object's property list and the object itself, and returns true only
            // for OK.
            const bool ok = dialog->Execute(Object->Props(), *Object);
            Calls << (ok ? "ok" : "cancel");
            // On the object path the fake editor re-renders after a cancel itself, which is why a
            // text Preview then Cancel logs "cancel" followed by a "render" line.
            if (!ok) ReRender(Object);
        });
    }
    // Logs the values as the dialog applies them on Preview or OK.
    void ApplyObjectEdit(TQVObject &object) override { Calls << "apply " + Describe(object); }
    // A null object stands for the whole slide and is described through object 0, the background.
    void ReRender(TQVObject *object) override { Calls << "render " + Describe(object ? *object : *node.GetObject(0)); }

    TFrameNodeData &node;
    TQVObject *Object = nullptr;
    // Static, so that the tests can read the log after a dialog closes; SetUp clears it.
    static QStringList Calls;
};
QStringList FakeEditor::Calls;

class ObjectDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Calls outlives each test because it is static, so it is emptied before anything runs.
        FakeEditor::Calls.clear();
        // Points the recording hooks at this project, so a test can count ShowModified after a
        // property change.
        hooks.Project = &project;
        // With notifications on, a later property change marks the project and reaches the hooks.
        project.SetNotifyChanges(true);
        // As saved: older versions read every text bold.
        project.SetVersion(3);
        dir = TestEnv::MakeTempDir();
        picture = dir + "/sky.bmp";
        // A 64 x 48 solid blue picture on disk; the View test expects exactly this size back.
        QImage sky(64, 48, QImage::Format_RGB32);
        sky.fill(QColor(30, 90, 200));
        sky.save(picture);
        // After AddNode the project owns the node, and frame stays valid for as long as project
        // lives.
        auto node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
        frame = static_cast<TFrameNodeData *>(node.get());
        project.AddNode(std::move(node));
        // Object 0 of the new slide is taken as its background, and it gets the picture so that
        // View has something to show.
        background = static_cast<TQVImageObject *>(frame->GetObject(0));
        background->SetNormPictFileName(picture);
        text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
        text->SetText("Hello");
        // The picture object gets no file name, which is what the Browse test expects to find
        // after Cancel.
        image = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
        // The setup's own edits must not count, so that a test can assert that Cancel leaves the
        // project unmodified.
        project.SetModified(false);
        editor = std::make_unique<FakeEditor>(*frame);
        editor->show();
    }
    // The editor holds a reference into the project's slide, so it is freed here, explicitly,
    // before the fixture's other members go.
    void TearDown() override { editor.reset(); }

    QStringList Run(const QString &script) { return DialogScript::Run(*editor, script); }

    FreshGlobalDefaults defaults;
    RecordingEditorHooks hooks;
    TPrjDataSaved project;
    QString dir, picture;
    TFrameNodeData *frame = nullptr;
    TQVImageObject *background = nullptr;
    TQVTextObject *text = nullptr;
    TQVImageObject *image = nullptr;
    std::unique_ptr<FakeEditor> editor;
};

QString Value(const QStringList &log, const char *name) { return DialogScript::Value(log, name); }

// Runs look on the object dialog once it shows, then closes it with Cancel.
void WhenOpen(std::function<void(TMediaObjectEditForm &)> look)
{
    // Execute blocks in the dialog's own modal loop, so a heap timer polling every 5 ms is the way
    // to act while the dialog is open; the timer deletes itself once it has run look.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        auto *dialog = qobject_cast<TMediaObjectEditForm *>(QApplication::activeModalWidget());
        // Other modal widgets and a dialog that is not yet visible are skipped, and polling
        // continues.
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        look(*dialog);
        // mrCancel ends the modal loop, so the blocking call that opened the dialog returns to the
        // test.
        dialog->done(mrCancel);
    });
    poll->start();
}

// "VISIBLE ENABLED" of a control, as the script's widgets logs it.
QString State(const QWidget *w) { return QStringLiteral("%1 %2").arg(int(w->isVisible())).arg(int(w->isEnabled())); }

}

TEST_F(ObjectDialogs, PreviewThenCancelOrTheCloseBoxBringsTheOldValuesBack)
{
    // Taken once, before the loop: both rounds compare against it, so the first round must leave
    // the background exactly as it was.
    const QString before = Describe(*background);
    for (const char *close : {"press Cancel", "dismiss"}) {
        SCOPED_TRACE(close);
        FakeEditor::Calls.clear();
        // Place 2 and Alignment 1 show up as V2 H1 in the line that Preview applies.
        Run(QStringLiteral("press EditBackgroundButton\n"
                           "set PlaceDBLookupComboBox 2\n"
                           "set AlignmentDBLookupComboBox 1\n"
                           "press Preview\n"
                           "%1\n")
                .arg(close));
        // Exactly two calls: Preview applies, then closing without OK renders the old values; the
        // close box behaves exactly like Cancel.
        ASSERT_EQ(FakeEditor::Calls.size(), 2) << FakeEditor::Calls.join('\n').toStdString();
        EXPECT_TRUE(FakeEditor::Calls[0].startsWith("apply V2 H1 ")) << FakeEditor::Calls[0].toStdString();
        EXPECT_EQ(FakeEditor::Calls[1].toStdString(), ("render " + before).toStdString());
        EXPECT_EQ(Describe(*background), before);
    }
    // Neither the Preview nor the two closes marked the project.
    EXPECT_FALSE(project.IsModified());
}

TEST_F(ObjectDialogs, OkKeepsTheValuesAndLaterChangesStillMarkTheProject)
{
    const QStringList log = Run("press EditBackgroundButton\n"
                                "set PlaceDBLookupComboBox 1\n"
                                "press Preview\n"
                                "press OK\n");
    // Preview and OK each apply once, with no render, so the second apply carries the kept V1.
    ASSERT_EQ(FakeEditor::Calls.size(), 2) << FakeEditor::Calls.join('\n').toStdString();
    EXPECT_TRUE(FakeEditor::Calls[1].startsWith("apply V1 ")) << FakeEditor::Calls[1].toStdString();
    EXPECT_EQ(background->GetVertAlign(), 1);
    // Resets the flag and the hook log so that the count below comes only from SetHorzAlign: a
    // change made after the dialog has closed must still notify exactly once.
    project.SetModified(false);
    hooks.ClearCalls();
    background->SetHorzAlign(2);
    EXPECT_TRUE(background->Props().IsModified());
    EXPECT_EQ(hooks.CountOf("ShowModified"), 1) << hooks.Calls().join(',').toStdString();
}

TEST_F(ObjectDialogs, TheRulesOfTheBackgroundOfAPictureAndOfAText)
{
    // Reference index 3 makes the picture's label read "References thumbnail #3.".
    image->SetNodeRefIdx(3);
    // Both objects start without Solid Box, so the click in the look ticks it on.
    text->SetSolid(false);
    image->SetSolid(false);
    struct Row {
        const char *what;
        TQVObject *object;
        const char *caption, *transparentText, *autosize, *transparent, *solid, *transpColour, *colour, *ref;
    };
    // Each expected state is "visible enabled": the background's autosize "0 0" is hidden and
    // disabled, its reference "0 1" is hidden but enabled, and the text row has "-" because a text
    // dialog has no transparent-colour control.
    const Row rows[] = {
        {"background", background, "Edit Background", "Use Transparent Color", "0 0", "0 0", "1 0", "0 0", "1 1", "0 1"},
        {"picture", image, "Edit Image Object", "Use Transparent Color", "1 1", "1 1", "1 1", "1 1", "1 0", "1 1"},
        {"text", text, "Edit Text Object", "Transparent Text Background", "1 1", "1 1", "1 1", "-", "1 1", "0 1"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        QStringList seen;
        // look runs inside the dialog's modal loop, before the open call further down returns, so
        // it must be armed first.
        WhenOpen([&](TMediaObjectEditForm &d) {
            const TEditMediaObjForm &m = *d.MediaPanel;
            seen << d.windowTitle() << m.TransparentDBCheckBox->text() << State(m.AutoSizeVerticalDBCheckBox)
                 << State(m.TransparentDBCheckBox) << State(m.SolidBkgDBCheckBox);
            // Only a picture dialog is a TImageObjectEditForm with an ImagePanel.
            auto *picture = dynamic_cast<TImageObjectEditForm *>(&d);
            seen << (picture ? State(picture->ImagePanel->TranspDBColor) : QStringLiteral("-"))
                 << State(m.BackgroundColorDBColor) << State(m.RefLabel) << m.RefLabel->text();
            // The two autosize boxes always share one state, and the transparent-colour label
            // follows its colour control.
            EXPECT_EQ(State(m.AutoSizeHorzDBCheckBox), State(m.AutoSizeVerticalDBCheckBox));
            if (picture) {
                EXPECT_EQ(State(picture->ImagePanel->TranspColorLabel), State(picture->ImagePanel->TranspDBColor));
            }
            // The background colour follows "Solid Box" for a picture only.
            if (r.object != background) {
                // Solid was set false above, so this click turns it on; the state read next is the
                // colour control after that change.
                m.SolidBkgDBCheckBox->click();
                seen << State(m.BackgroundColorDBColor);
            }
        });
        editor->Object = r.object;
        // The background goes through EditBackground directly rather than through the button's
        // try/catch, so an exception here fails the test.
        if (r.object == background)
            EditBackground(*frame, editor.get());
        else
            editor->findChild<QPushButton *>("EditObjectButton")->click();
        // Every row records nine entries; picture and text add a tenth after the Solid Box click.
        ASSERT_GE(seen.size(), 9);
        EXPECT_EQ(seen[0], r.caption);
        EXPECT_EQ(seen[1], r.transparentText);
        EXPECT_EQ(seen[2], r.autosize);
        EXPECT_EQ(seen[3], r.transparent);
        EXPECT_EQ(seen[4], r.solid);
        EXPECT_EQ(seen[5], r.transpColour);
        EXPECT_EQ(seen[6], r.colour);
        EXPECT_EQ(seen[7], r.ref);
        if (r.object == image) {
            EXPECT_EQ(seen[8], "References thumbnail #3.");
            EXPECT_EQ(seen.value(9), "1 1") << "ticking Solid Box enables the colour";
        }
        if (r.object == text) {
            EXPECT_EQ(seen.value(9), "1 1") << "a text's colour stays enabled";
        }
    }
}

TEST_F(ObjectDialogs, AnotherGroupChoosesItsFirstEntryAndTheInheritBoxShowsTheSlides)
{
    // The slide's own transition is group 2, entry 1; the text's is 1 and 3 and does not inherit,
    // so the dialog first shows the object's values.
    frame->Properties().ValueByName("WipeGroupIdx")->SetInt(2);
    frame->Properties().ValueByName("WipeIdx")->SetInt(1);
    text->SetWipeGroupIdx(1);
    text->SetWipeIdx(3);
    text->SetInheritWipeIdx(false);
    editor->Object = text;
    // One OK answer is queued for the message that ticking the inherit box brings.
    TestEnv::Prompts().Answer(mrOk); // the inherit box's message
    const QStringList log = Run("press EditObjectButton\n"
                                "widgets\n"
                                "set InheritTransitionDBCheckBox 1\n"
                                "widgets\n"
                                "set TransitionGroupDBLookupComboBox 4\n"
                                "widgets\n"
                                "press OK\n");
    // One snapshot per "widgets" line: on opening, after the inherit box, and after the group
    // change.
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 3) << log.join('\n').toStdString();
    // A lookup combo reads "index text"; entry 3 of group 1 reads "3 " followed by
    // WipeEntryText(1, 3).
    const auto entry = [](int group, int e) { return QStringLiteral("%1 %2").arg(e).arg(TQVUtils::WipeEntryText(group, e)); };
    EXPECT_EQ(Value(shots[0], "TransitionDBLookupComboBox"), entry(1, 3));
    EXPECT_EQ(Value(shots[0], "InheritTransitionDBCheckBox"), "0");
    // Ticking inherit switches the combos to the slide's group 2 and entry 1.
    EXPECT_EQ(Value(shots[1], "TransitionGroupDBLookupComboBox"), QStringLiteral("2 %1").arg(TWipeGroups::GetName(2)));
    EXPECT_EQ(Value(shots[1], "TransitionDBLookupComboBox"), entry(2, 1));
    EXPECT_EQ(Value(shots[1], "InheritTransitionDBCheckBox"), "1");
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"This will cause the 'Transition' to be inherited from the project's setting. If you then later "
                          "on, change the inherited value in \"Edit Projects Settings\" (\"Project\" menu, \"Edit "
                          "Settings\"), then the slide's value will automatically be the same value."});
    // Choosing group 4 selects its entry 0 and unticks inherit, and OK writes 4, 0 and false.
    EXPECT_EQ(Value(shots[2], "TransitionGroupDBLookupComboBox"), QStringLiteral("4 %1").arg(TWipeGroups::GetName(4)));
    EXPECT_EQ(Value(shots[2], "TransitionDBLookupComboBox"), entry(4, 0));
    EXPECT_EQ(Value(shots[2], "InheritTransitionDBCheckBox"), "0");
    EXPECT_EQ(text->GetWipeGroupIdx(), 4);
    EXPECT_EQ(text->GetWipeIdx(), 0);
    EXPECT_FALSE(text->GetInheritWipeIdx());
}

TEST_F(ObjectDialogs, TheTextFontAndTransparencyAndValuesOutsideTheirRanges)
{
    // Both values are out of range; the dialog shows them as 99 and as 2 "Bottom", and OK writes
    // those back.
    text->Props().ValueByName("FontTransp")->SetInt(150);
    text->Props().ValueByName("VertAlign")->SetInt(7);
    editor->Object = text;
    TFontSpec font;
    font.Name = "Times New Roman";
    font.Size = 20;
    font.Bold = font.Italic = true;
    font.Color = TColor(0x0000FF);
    // The font prompt answers this font when SetFontButton is pressed.
    TestEnv::Prompts().AnswerFont(font);
    const QStringList log = Run("press EditObjectButton\n"
                                "widgets\n"
                                "set TextDBMemo Good evening\n"
                                "press SetFontButton\n"
                                "press OK\n");
    EXPECT_EQ(Value(log, "FontTranspDBTrackBar"), "99");
    EXPECT_EQ(Value(log, "PlaceDBLookupComboBox"), "2 Bottom");
    // Only "ok": there was no Preview, so nothing was applied or rendered.
    ASSERT_EQ(FakeEditor::Calls, QStringList{"ok"});
    TPropValueList &p = text->Props();
    // FontTypo is expected to be 3 for the bold and italic font given above, matching the style
    // check below.
    EXPECT_EQ(p.ValueByName("FontTypo")->GetInt(), 3);
    EXPECT_EQ(p.ValueByName("FontName")->GetStr(), "Times New Roman");
    EXPECT_EQ(p.ValueByName("FontSize")->GetInt(), 20);
    EXPECT_EQ(p.ValueByName("FontColor")->GetColor(), TColor(0x0000FF));
    EXPECT_EQ(text->GetFont().Style(), TFontStyles(fsBold | fsItalic)) << "the object's working font follows";
    EXPECT_EQ(text->GetText(), "Good evening");
    EXPECT_EQ(text->GetFontTransp(), 99);
    EXPECT_EQ(text->GetVertAlign(), 2);
}

TEST_F(ObjectDialogs, TextPreviewThenCancelGivesTheOldFontBack)
{
    editor->Object = text;
    // Old text and font are captured before the dialog changes them.
    const QString before = Describe(*text);
    TFontSpec font;
    font.Name = "Courier New";
    font.Size = 12;
    TestEnv::Prompts().AnswerFont(font);
    Run("press EditObjectButton\n"
        "set TextDBMemo Changed\n"
        "press SetFontButton\n"
        "press Preview\n"
        "press Cancel\n");
    // Preview applies the new text and font, Execute returns false, and the fake editor renders
    // the restored object.
    ASSERT_EQ(FakeEditor::Calls.size(), 3) << FakeEditor::Calls.join('\n').toStdString();
    EXPECT_TRUE(FakeEditor::Calls[0].contains("text'Changed'")) << FakeEditor::Calls[0].toStdString();
    EXPECT_TRUE(FakeEditor::Calls[0].contains("fontCourier New/12")) << FakeEditor::Calls[0].toStdString();
    EXPECT_EQ(FakeEditor::Calls[1], "cancel");
    EXPECT_EQ(FakeEditor::Calls[2].toStdString(), ("render " + before).toStdString());
}

TEST_F(ObjectDialogs, ANodeWithoutBackgroundObjectWarns)
{
    // With no object flagged as background, EditBackground warns and aborts before any dialog
    // opens.
    background->SetIsBackground(false);
    TestEnv::Prompts().Answer(mrYes); // go on: the command ends quietly
    // Called directly, so the EAbort reaches the test instead of the button's log.
    EXPECT_THROW(EditBackground(*frame, editor.get()), EAbort);
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("No background object.")) << TestEnv::Prompts().Texts()[0].toStdString();
    // No dialog opened, so nothing was applied or rendered.
    EXPECT_TRUE(FakeEditor::Calls.isEmpty());
}

TEST_F(ObjectDialogs, BrowseShowsThePictureAndOnlyOkOrPreviewWritesIt)
{
    const QString other = dir + "/sea.bmp";
    QImage sea(32, 32, QImage::Format_RGB32);
    sea.fill(Qt::darkGreen);
    sea.save(other);
    editor->Object = image;
    for (const char *close : {"press Cancel", "press OK"}) {
        SCOPED_TRACE(close);
        // Queued in each round, because each Browse uses one answer.
        TestEnv::Prompts().AnswerFile(other);
        const QStringList log = Run(QStringLiteral("press EditObjectButton\n"
                                                   "widgets\n"
                                                   "press BrowseButton\n"
                                                   "widgets\n"
                                                   "%1\n")
                                        .arg(close));
        const QList<QStringList> shots = DialogScript::Snapshots(log);
        ASSERT_EQ(shots.size(), 2);
        // The picture object still has no file at the start of both rounds, because the Cancel
        // round does not write one.
        EXPECT_EQ(DialogScript::State(shots[0], "ViewButton"), "1 0") << "no file yet";
        EXPECT_EQ(DialogScript::State(shots[1], "ViewButton"), "1 1");
        EXPECT_EQ(DialogScript::State(shots[1], "ImageDisplay"), "1 1");
        // Browse shows the new picture in either case, but only OK stores its name; Cancel leaves
        // it empty.
        EXPECT_EQ(image->GetNormPictFileName(), QString(close) == "press OK" ? other : QString());
    }
}

TEST_F(ObjectDialogs, TheViewButtonShowsThePictureFullScreen)
{
    QSize shown;
    // The static hook stands in for the full-screen viewer and records the size it is given; it is
    // cleared afterwards so that it does not reach other tests.
    TEditImageObjForm::ViewBitmapHook = [&shown](const TBitmap32 &picture) {
        shown = QSize(picture.Width(), picture.Height());
    };
    Run("press EditBackgroundButton\n"
        "press ViewButton\n"
        "press Cancel\n");
    TEditImageObjForm::ViewBitmapHook = nullptr;
    // 64 x 48 is the sky.bmp that SetUp wrote.
    EXPECT_EQ(shown, QSize(64, 48));
}
