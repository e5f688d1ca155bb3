// "Edit Settings...": the project's settings dialog opened by its command and
// driven by the editor's test script, its record against the project's list,
// and its caption and logo previews.
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "FrameSizeDialog.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/ui/Panel.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QPushButton>

namespace {


// The global defaults' frame size for one test.
struct GlobalSize {
    // Writes the frame size into the global defaults, which a project inherits when
    // InheritFrameSize is on; the destructor restores both values so later tests see the defaults.
    GlobalSize(int w, int h)
    {
        TPropValueList &g = TGlobalPrjProperties::Instance();
        g.ValueByName("FrameWidth")->SetInt(w);
        g.ValueByName("FrameHeight")->SetInt(h);
    }
    ~GlobalSize()
    {
        TPropValueList &g = TGlobalPrjProperties::Instance();
        // Both names must be reset, or a later test in the same process would still inherit the
        // size set here.
        for (const char *name : {"FrameWidth", "FrameHeight"}) g.ValueByName(name)->ResetToInherited(false);
    }
};

// A project list without a project: its parent is the global defaults.
std::unique_ptr<TPrjDataSaved> Project()
{
    auto p = std::make_unique<TPrjDataSaved>();
    // Cleared so a test can show that Cancel leaves the project unmodified.
    p->SetModified(false);
    return p;
}

// Returns the property by reference so a test can set or read it in one expression.
TPropValue &Prop(TPrjDataSaved &p, const char *name) { return *p.Properties().ValueByName(name); }

// Compares only the low 24 bits, so the alpha byte of either pixel is ignored; it counts red logo
// pixels and white caption pixels.
int CountPixels(const TInBitmap &b, TColor32 colour)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += (b.GetPixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

QString RedLogo(const QString &dir, int size = 40)
{
    // A solid square, so every logo pixel is pure red and a preview's red pixels can be counted
    // exactly against size * size.
    QImage red(size, size, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir + "/logo.png";
    EXPECT_TRUE(red.save(file));
    return file;
}

}

TEST(ProjectSettingsDialog, FrameSizeBoxInheritBoxAndCancel)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    // A global size of 1024x768 and a project size of 800x600, so ticking the inherit box visibly
    // changes the fields.
    const GlobalSize global(1024, 768);
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    Prop(project, "FrameWidth").SetInt(800);
    Prop(project, "FrameHeight").SetInt(600);
    project.SetModified(false);
    s.actions->UpdateActions();
    // Taken before the dialog opens so that Cancel can be shown to add no undo step.
    const QString undoBefore = TUndoHandler::Instance().GetUndoCaption();

    // Queued answer for the message box that ticking the inherit box shows.
    TestEnv::Prompts().Answer(mrOk); // the inherit box's message
    // Each "widgets" step records a snapshot of the dialog's widget values: before editing, after
    // typing 801, after ticking the box, and after picking combo entry 1.
    const QStringList log = DialogScript::Run(*s.form, "action EditPrjSettingsAction\n"
                                                       "widgets\n"
                                                       "set FrameWidthDBEdit 801\n"
                                                       "widgets\n"
                                                       "set InheritFrameSizeDBCheckBox 1\n"
                                                       "widgets\n"
                                                       "set FrameSizeComboBox 1\n"
                                                       "widgets\n"
                                                       "press Cancel\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    // Four "widgets" steps must give four snapshots; on a mismatch the whole script log is
    // printed.
    ASSERT_EQ(shots.size(), 4) << log.join('\n').toStdString();
    EXPECT_EQ(shots[0].value(0).section('\t', 0, 0), "dialog=Edit Project Settings");
    // 800x600 matches a standard entry, shown as its index 2 followed by its label.
    EXPECT_EQ(DialogScript::Value(shots[0], "FrameSizeComboBox"), "2 Medium (800*600)");
    EXPECT_EQ(DialogScript::Value(shots[0], "InheritFrameSizeDBCheckBox"), "0");
    EXPECT_EQ(DialogScript::Value(shots[0], "PageControl"), "0");
    // 801 is no standard size.
    EXPECT_EQ(DialogScript::Value(shots[1], "FrameSizeComboBox"), "0 ");
    EXPECT_EQ(DialogScript::Value(shots[1], "InheritFrameSizeDBCheckBox"), "0");
    // Ticking the box tells what it means and puts the global size in.
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"This will cause the 'frame size' to be inherited from the \"Defaults\" window (\"File\" "
                          "menu). If you later change one of the inherited values in \"global settings for "
                          "projects\", then the project's value will automatically be the same value."});
    // Ticking loads the global 1024x768 into both size fields, and the combo box then finds it as
    // entry 3.
    EXPECT_EQ(DialogScript::Value(shots[2], "FrameWidthDBEdit"), "1024");
    EXPECT_EQ(DialogScript::Value(shots[2], "FrameHeightDBEdit"), "768");
    EXPECT_EQ(DialogScript::Value(shots[2], "InheritFrameSizeDBCheckBox"), "1");
    EXPECT_EQ(DialogScript::Value(shots[2], "FrameSizeComboBox"), "3 Large (1024*768)");
    // A size from the box is an edited size.
    EXPECT_EQ(DialogScript::Value(shots[3], "FrameWidthDBEdit"), "640");
    EXPECT_EQ(DialogScript::Value(shots[3], "InheritFrameSizeDBCheckBox"), "0");

    // Cancel: the project, its modified state and the undo caption as they were.
    EXPECT_EQ(Prop(project, "FrameWidth").GetInt(), 800);
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), undoBefore);

    // The kept dialog loads afresh; OK stores what was typed.
    const QStringList second = DialogScript::Run(*s.form, "action EditPrjSettingsAction\n"
                                                          "widgets\n"
                                                          "set FrameWidthDBEdit 801\n"
                                                          "press OK\n");
    // The second opening shows 800, not the 801 typed before Cancel, so each opening reloads from
    // the project.
    EXPECT_EQ(DialogScript::Value(DialogScript::Snapshots(second).value(0), "FrameWidthDBEdit"), "800");
    EXPECT_EQ(Prop(project, "FrameWidth").GetInt(), 801);
    EXPECT_TRUE(project.IsModified());
    // OK records one undo step with this caption and marks the project modified.
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), "'Project -> Edit Settings'");
    const QString file = TestEnv::MakeTempDir() + "/saved.QVP";
    project.SaveToFile(file);
    // The saved file holds each value as a name=value line ending in CR LF.
    EXPECT_TRUE(TestEnv::ReadFile(file).contains("FrameWidth=801\r\n"));
}

TEST(ProjectSettingsDialog, AFrameOfNoSizeIsRefusedByName)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    Prop(project, "FrameWidth").SetInt(800);
    project.SetModified(false);
    s.actions->UpdateActions();
    TestEnv::Prompts().Answer(mrOk);
    // OK with a width of 0 is refused and the dialog stays open, so the following "widgets" step
    // still finds it and Cancel closes it.
    const QStringList log = DialogScript::Run(*s.form, "action EditPrjSettingsAction\n"
                                                       "set FrameWidthDBEdit 0\n"
                                                       "press OK\n"
                                                       "widgets\n"
                                                       "press Cancel\n");
    // The refusal names the field's label and its allowed range of 1 to 8192.
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"0 is not a valid value for field 'Width'. The allowed range is 1 to 8192"})
        << log.join('\n').toStdString();
    // The snapshot taken after the refused OK is still of the settings dialog.
    EXPECT_EQ(DialogScript::Snapshots(log).value(0).value(0).section('\t', 0, 0), "dialog=Edit Project Settings");
    EXPECT_EQ(Prop(project, "FrameWidth").GetInt(), 800);
    EXPECT_FALSE(project.IsModified());
    // The sizes at the edges of a slide's: each refused by its reason, the
    // project as it was, or kept.
    ExpectFrameSizesConfirmed(*s.form, "EditPrjSettingsAction", [&] {
        return QSize(Prop(project, "FrameWidth").GetInt(), Prop(project, "FrameHeight").GetInt());
    });
    // Cleared after the helper's tries so the session ends with an unmodified project.
    project.SetModified(false);
}

TEST(ProjectSettingsDialog, OkWithTheInheritBoxTickedInheritsTheGlobalSize)
{
    const GlobalSize global(1024, 768);
    // No editor session here: the dialog is loaded straight from the properties and closed with
    // done, which stores the record on mrOk.
    auto project = Project();
    Prop(*project, "FrameWidth").SetInt(640);
    Prop(*project, "FrameHeight").SetInt(480);
    TEditPrjSettings dialog;
    dialog.LoadFromProps(project->Properties());
    dialog.show();
    TestEnv::Prompts().Answer(mrOk);
    // The click shows the explanation answered above and loads the global size into the record.
    dialog.InheritFrameSizeDBCheckBox->click();
    dialog.done(mrOk);
    EXPECT_TRUE(Prop(*project, "InheritFrameSize").GetBool());
    // The width is marked inherited and reads through to the global 1024, replacing the 640 set
    // before.
    EXPECT_TRUE(Prop(*project, "FrameWidth").IsInherited());
    EXPECT_EQ(Prop(*project, "FrameWidth").GetInt(), 1024);
    EXPECT_EQ(Prop(*project, "FrameHeight").GetInt(), 768);
    // Every closing closes the record; a second load finds it closed.
    EXPECT_FALSE(dialog.DataSet.Active());
    EXPECT_NO_THROW(dialog.LoadFromProps(project->Properties()));
    dialog.done(mrCancel);
}

// Every field of the dialog away from its default goes through the dialog
// unchanged; values out of a field's range are brought into it.
TEST(ProjectSettingsDialog, ConfirmedUnchangedTheSettingsStayTheSame)
{
    // Every value differs from its default, so a field that the round trip drops or resets shows
    // up as a difference.
    const QString dir = TestEnv::MakeTempDir();
    auto project = Project();
    const std::pair<const char *, int> integers[] = {
        {"FrameWidth", 1024}, {"FrameHeight", 768}, {"TimeOutSecs", 9}, {"WipeGroupIdx", 3}, {"WipeIdx", 2},
        {"RandSeed", 12345}, {"FadeOutPreviousDurationSecs", 7}, {"LowerMainChannelVolumePercent", 55},
        {"AutoTextPlace", 2}, {"AutoTextAlignment", 2}, {"AutoTextTopMargin", 11}, {"AutoTextBottomMargin", 12},
        {"AutoTextLeftMargin", 13}, {"AutoTextRightMargin", 14}, {"AutoTextFontSize", 20}, {"AutoTextFontTypo", 3},
        {"AutoTextFontTransp", 25}, {"AutoTextTVTextBkgTransp", 40}, {"AutoTextTVTextExtraWidth", 7},
        {"AutoTextTVTextExtraHeight", 8}, {"LogoPlace", 0}, {"LogoAlignment", 2}, {"LogoTopMargin", 5},
        {"LogoLeftMargin", 6}, {"LogoBottomMargin", 7}, {"LogoRightMargin", 8}, {"LogoTransp", 33}};
    for (const auto &[name, v] : integers) Prop(*project, name).SetInt(v);
    const std::pair<const char *, bool> booleans[] = {
        {"InheritFrameSize", false}, {"UseTimeOut", true}, {"WaitForNarration", false}, {"IncludeWipeTime", true},
        {"UseClicks", false}, {"Loop", true}, {"DisablePrint", true}, {"DisableSave", true}, {"EnlargeToFit", true},
        {"ShrinkToFit", false}, {"PauseMainChanneOn", true}, {"ShowTextInImageSlides", true},
        {"AutoTextTVTextEffectOn", false}, {"UseCustomLogo", false}};
    for (const auto &[name, v] : booleans) Prop(*project, name).SetBool(v);
    Prop(*project, "FrameColor").SetColor(TColor(0x0000FF));
    Prop(*project, "BkgColor").SetColor(TColor(0x102030));
    Prop(*project, "AutoTextFontColor").SetColor(TColor(0x00FF00));
    Prop(*project, "AutoTextTVTextBkgColor").SetColor(TColor(0x123456));
    Prop(*project, "AutoTextFontName").SetStr("Times New Roman");
    Prop(*project, "SplashNote").SetStr("Welcome to the show");
    Prop(*project, "LogoImageFileName").SetStr(dir + "/logo.png");
    Prop(*project, "LogoMaskFileName").SetStr(dir + "/mask.png");
    const QString in = dir + "/in.QVP", out = dir + "/out.QVP";
    project->SaveToFile(in);
    // pvtool sends the file through the dialog and prints "same" when nothing changed; otherwise
    // it prints one tab-separated line per setting with the value read and the value stored.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"prj-settings-roundtrip", in, out}), "same\n");

    // Out of range in the file: the dialog opens and confirms, storing the
    // nearest value it takes.
    QByteArray text = TestEnv::ReadFile(in);
    // Each text to replace must be present first, so a change in how a value is written fails here
    // instead of testing nothing.
    for (const auto &[from, to] :
         {std::pair{"FadeOutPreviousDurationSecs=7", "FadeOutPreviousDurationSecs=75"},
          {"LowerMainChannelVolumePercent=55", "LowerMainChannelVolumePercent=-4"}, {"LogoTransp=33", "LogoTransp=100"},
          {"AutoTextFontTypo=3", "AutoTextFontTypo=9"}}) {
        ASSERT_TRUE(text.contains(from)) << from;
        text.replace(from, to);
    }
    TestEnv::WriteFile(in, text);
    // The stored values are 9 to 0 for AutoTextFontTypo, 75 to 60, 100 to 99, and -4 to 0, each
    // one a value its field accepts.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"prj-settings-roundtrip", in, out}),
              "AutoTextFontTypo\t9\t0\n"
              "FadeOutPreviousDurationSecs\t75\t60\n"
              "LogoTransp\t100\t99\n"
              "LowerMainChannelVolumePercent\t-4\t0\n");
}

TEST(ProjectSettingsDialog, LogoBrowseClearAndPreview)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString logo = RedLogo(dir);
    auto project = Project();
    Prop(*project, "LogoImageFileName").SetStr(logo);
    // With UseCustomLogo off the logo is not loaded, even though a file name is set.
    Prop(*project, "UseCustomLogo").SetBool(false);
    Prop(*project, "LogoPlace").SetInt(0);
    Prop(*project, "LogoAlignment").SetInt(0);
    Prop(*project, "LogoTransp").SetInt(0);
    for (const char *m : {"LogoTopMargin", "LogoBottomMargin", "LogoLeftMargin", "LogoRightMargin"})
        Prop(*project, m).SetInt(200);
    TEditPrjSettings dialog;
    dialog.LoadFromProps(project->Properties());
    dialog.show();
    // Not the project's own logo: nothing shown.
    EXPECT_EQ(dialog.LogoImagePicture(), nullptr);
    EXPECT_EQ(dialog.LogoPreviewPicture(), nullptr);
    EXPECT_FALSE(dialog.LogoImageViewButton->isEnabled());
    EXPECT_FALSE(dialog.LogoImageClearButton->isEnabled());

    // A cancelled browse keeps the name and makes the logo the project's own.
    TestEnv::Prompts().AnswerCancel();
    // The browse's file prompt is cancelled: the name stays, but UseCustomLogo becomes true, which
    // loads the 40-pixel picture.
    dialog.LogoImageBrowseButton->click();
    EXPECT_EQ(dialog.DataSet.FieldByName("LogoImageFileName")->AsString(), logo);
    EXPECT_TRUE(dialog.DataSet.FieldByName("UseCustomLogo")->AsBoolean());
    ASSERT_NE(dialog.LogoImagePicture(), nullptr);
    EXPECT_EQ(dialog.LogoImagePicture()->Width(), 40);
    EXPECT_EQ(dialog.LogoMaskPicture(), nullptr);
    EXPECT_TRUE(dialog.LogoImageClearButton->isEnabled());
    EXPECT_FALSE(dialog.LogoMaskViewButton->isEnabled());
    // Margins of 200 on every side: the logo still lies wholly in the preview.
    const TInBitmap *preview = dialog.LogoPreviewPicture();
    ASSERT_NE(preview, nullptr);
    // For a 40-pixel logo with 200-pixel margins, the preview is 280 by 280.
    EXPECT_EQ(preview->Width(), 200 + 40 + 40);
    EXPECT_EQ(preview->Height(), 200 + 80);
    // All 1600 red pixels present means no part of the logo is clipped.
    EXPECT_EQ(CountPixels(*preview, Colors::Color32(255, 0, 0)), 40 * 40);
    // Right-aligned between a left margin typed as 10 and the right margin
    // of 200: the logo ends 200 pixels before the right edge.
    dialog.LogoLeftMarginDBEdit->setText("10");
    // setText and setCurrentIndex emit neither textEdited nor activated, so the signals are
    // emitted by hand, as user input would emit them.
    emit dialog.LogoLeftMarginDBEdit->textEdited("10");
    dialog.LogoAlignmentDBLookupComboBox->setCurrentIndex(2);
    emit dialog.LogoAlignmentDBLookupComboBox->activated(2);
    preview = dialog.LogoPreviewPicture();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(CountPixels(*preview, Colors::Color32(255, 0, 0)), 40 * 40);
    // The pixel just inside the 200-pixel right margin is red, while the pixel on the margin and
    // the one 41 further left are not, so the 40-pixel-wide logo ends exactly at the margin.
    EXPECT_EQ(preview->GetPixel(preview->Width() - 200 - 1, 200) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(preview->GetPixel(preview->Width() - 200, 200) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(preview->GetPixel(preview->Width() - 200 - 41, 200) & 0xFFFFFF, 0xFF0000u);

    // Clear: no name, no picture, no preview.
    dialog.LogoImageClearButton->click();
    // Clear empties the name and drops both the picture and the preview.
    EXPECT_EQ(dialog.DataSet.FieldByName("LogoImageFileName")->AsString(), "");
    EXPECT_EQ(dialog.LogoImagePicture(), nullptr);
    EXPECT_EQ(dialog.LogoPreviewPicture(), nullptr);
    dialog.done(mrOk);
    EXPECT_EQ(Prop(*project, "LogoImageFileName").GetStr(), "");
    // The UseCustomLogo set by the cancelled browse survives Clear and is stored on OK.
    EXPECT_TRUE(Prop(*project, "UseCustomLogo").GetBool());
}

TEST(ProjectSettingsDialog, AnUnreadableLogoShowsWhyAndTheDialogGoesOn)
{
    const QString dir = TestEnv::MakeTempDir();
    // A file with a PNG signature followed by junk, and a file that does not exist. For each, a
    // picture of nonzero width and a preview are still made, and the dialog closes normally.
    TestEnv::WriteFile(dir + "/broken.png", QByteArray("\x89PNG\r\n\x1a\n not a picture"));
    for (const QString &file : {dir + "/broken.png", dir + "/missing.jpg"}) {
        auto project = Project();
        Prop(*project, "LogoImageFileName").SetStr(file);
        Prop(*project, "LogoMaskFileName").SetStr(file);
        TEditPrjSettings dialog;
        dialog.LoadFromProps(project->Properties());
        dialog.show();
        ASSERT_NE(dialog.LogoImagePicture(), nullptr) << file.toStdString();
        EXPECT_GT(dialog.LogoImagePicture()->Width(), 0);
        EXPECT_NE(dialog.LogoPreviewPicture(), nullptr);
        dialog.done(mrCancel);
    }
}

TEST(ProjectSettingsDialog, CaptionPreviewRandomSeedAndTransitionGroup)
{
    auto project = Project();
    Prop(*project, "RandSeed").SetInt(12345);
    // Full opacity and the TV text effect off, so the caption's white letters are drawn plainly
    // and can be counted.
    Prop(*project, "AutoTextFontTransp").SetInt(0);
    Prop(*project, "AutoTextTVTextEffectOn").SetBool(false);
    Prop(*project, "WipeGroupIdx").SetInt(3);
    Prop(*project, "WipeIdx").SetInt(2);
    TEditPrjSettings dialog;
    dialog.LoadFromProps(project->Properties());
    dialog.show();
    const TInBitmap *caption = dialog.CaptionPreviewPicture();
    ASSERT_NE(caption, nullptr);
    EXPECT_GT(caption->Height(), 16);
    EXPECT_LE(caption->Height(), 160);
    // The default caption font is white: opaque letters leave white pixels,
    // see-through ones none.
    const int opaqueWhite = CountPixels(*caption, Colors::Color32(255, 255, 255));
    EXPECT_GT(opaqueWhite, 20);
    // Moving the track bar writes 99 into the field and redraws the preview, which then keeps
    // under a quarter of its white pixels.
    dialog.AutoTextFontTranspDBTrackBar->setValue(99);
    ASSERT_NE(dialog.CaptionPreviewPicture(), nullptr);
    EXPECT_EQ(dialog.DataSet.FieldByName("AutoTextFontTransp")->AsInteger(), 99);
    EXPECT_LT(CountPixels(*dialog.CaptionPreviewPicture(), Colors::Color32(255, 255, 255)), opaqueWhite / 4);

    // Only the dialog's field changes; Cancel leaves the project's seed at 12345, as checked at
    // the end.
    dialog.NewRandSeedButton->click();
    EXPECT_NE(dialog.DataSet.FieldByName("RandSeed")->AsInteger(), 12345);

    // Another group: its first entry.
    QComboBox *groups = dialog.TransitionSelectFrame->TransitionGroupDBLookupComboBox;
    // Choosing group 5 resets WipeIdx to 0, the group's first entry; Cancel leaves the project's
    // group at 3.
    groups->setCurrentIndex(5);
    emit groups->activated(5);
    EXPECT_EQ(dialog.DataSet.FieldByName("WipeGroupIdx")->AsInteger(), 5);
    EXPECT_EQ(dialog.DataSet.FieldByName("WipeIdx")->AsInteger(), 0);
    dialog.done(mrCancel);
    EXPECT_EQ(Prop(*project, "RandSeed").GetInt(), 12345);
    EXPECT_EQ(Prop(*project, "WipeGroupIdx").GetInt(), 3);
}

TEST(ProjectSettingsDialog, TheCaptionPreviewShowsWholeInItsPanelAndItsFontReadable)
{
    auto project = Project();
    // A caption wider than the preview panel: a large bold font.
    Prop(*project, "AutoTextFontSize").SetInt(48);
    Prop(*project, "AutoTextFontTypo").SetInt(1);
    TEditPrjSettings dialog;
    dialog.LoadFromProps(project->Properties());
    dialog.show();
    const TInBitmap *caption = dialog.CaptionPreviewPicture();
    ASSERT_NE(caption, nullptr);
    auto *display = dialog.CaptionPreviewPanel->findChild<TNiceImageDisplay *>("CaptionPreviewDisplay");
    ASSERT_NE(display, nullptr);
    // Its page, "Auto Texting", shows it.
    dialog.PageControl->setCurrentIndex(3);
    ASSERT_TRUE(QTest::qWaitFor([display] { return display->isVisible() && display->Rendered() != nullptr; }, TestEnv::kHangMs));
    ASSERT_GT(caption->Width(), display->width()) << "the case needs a caption wider than the panel";
    // The whole picture is drawn inside the display: no part cut off.
    const TNiceDisplayLayout &layout = display->Layout();
    // The source rectangle covers the caption's whole width and the destination lies within the
    // display, so the picture is shrunk to fit, not cut.
    EXPECT_LE(layout.SrcLeft, 0);
    EXPECT_GE(layout.SrcRight, caption->Width());
    EXPECT_GE(layout.DestLeft, 0);
    EXPECT_LE(layout.DestRight, display->width());
    EXPECT_LE(layout.DestBottom, display->height());
    // The default font is white: its preview stands on black.
    EXPECT_EQ(dialog.FontLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dialog.FontLabel->palette().color(QPalette::Window), QColor(Qt::black));
    dialog.done(mrCancel);
}

TEST(ProjectSettingsDialog, ViewButtonsShowThePictureInThePreviewWindow)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    Prop(project, "LogoImageFileName").SetStr(RedLogo(TestEnv::MakeTempDir()));
    Prop(project, "UseCustomLogo").SetBool(true);
    project.SetModified(false);
    s.actions->UpdateActions();
    // No viewer exists before the script, so the one found afterwards was made by the View button.
    ASSERT_EQ(ViewControllerForm(), nullptr);
    // Page 4 is chosen first so that the logo's View button can be pressed.
    DialogScript::Run(*s.form, "action EditPrjSettingsAction\n"
                               "set PageControl 4\n"
                               "press LogoImageViewButton\n"
                               // The preview above the dialog, once it has
                               // settled, has the input until Escape closes it.
                               "quiet 100\n"
                               "key Escape\n"
                               "press Cancel\n");
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->ShowsBitmap);
    // Freed here because the viewer outlives the dialog and the session.
    FreeViewControllerForm();
}

// Values no dialog writes, from a hand-edited project: the previews that
// cannot be drawn are reported and the dialog goes on.
TEST(ProjectSettingsDialog, HugeValuesFromTheFileAreReported)
{
    const QString logo = RedLogo(TestEnv::MakeTempDir());
    auto project = Project();
    Prop(*project, "LogoImageFileName").SetStr(logo);
    // Values of two billion, far beyond any range the dialog accepts, are loaded unchanged from
    // the properties.
    for (const char *m : {"LogoLeftMargin", "LogoTopMargin"}) Prop(*project, m).SetInt(2000000000);
    Prop(*project, "AutoTextTVTextExtraWidth").SetInt(2000000000);
    TEditPrjSettings dialog;
    dialog.LoadFromProps(project->Properties());
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    // show builds the previews. The logo canvas cannot be allocated, which gives the one message
    // answered above, while the logo picture and the caption preview are still made.
    dialog.show();
    // The logo's canvas is too large to make.
    EXPECT_EQ(dialog.LogoPreviewPicture(), nullptr);
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("allocate")) << TestEnv::Prompts().Texts()[0].toStdString();
    EXPECT_NE(dialog.LogoImagePicture(), nullptr);
    EXPECT_NE(dialog.CaptionPreviewPicture(), nullptr);
    // OK stores the huge values back unchanged, as the last two checks show.
    dialog.done(mrOk);
    EXPECT_EQ(Prop(*project, "LogoLeftMargin").GetInt(), 2000000000);
    EXPECT_EQ(Prop(*project, "AutoTextTVTextExtraWidth").GetInt(), 2000000000);
}
