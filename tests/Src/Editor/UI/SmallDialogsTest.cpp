// The small shared dialogs: the rubber-band size prompt driven by the test
// script, the transition picker bound to a host's record, the wipe-group
// window behind its disabled command, the splash picture, and a start with a
// damaged stored thumbnail size.
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/EditRubberbandSizeF_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/SplashF_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/WipeF_Prj.h"
#include "kits/bitmap32/Bitmap32.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/RadioGroup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The crop dialog's part: it fills the prompt, shows it and reads it back.
struct Opener : QWidget {
    // The form is made on the stack for each press and shown modally. 640x480 is set through the
    // interface before exec, which is why the first widget dump shows 640 and 480. The size is
    // read back after exec returns.
    Opener()
    {
        setObjectName("Opener");
        auto *button = new QPushButton("Set Size", this);
        button->setObjectName("SetSizeButton");
        (new QVBoxLayout(this))->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            TEditRubberbandForm form;
            form.setWindowTitle("Set Rubberband Size");
            // As the crop dialog does, through the interface it knows.
            IRubberbandSizeDialog &size = form;
            size.SetDataSetSize(QSize(640, 480));
            result = form.exec();
            width = size.DataSetSize().width();
            height = size.DataSetSize().height();
        });
    }
    // The value -1 stays until a press has run exec to its end.
    int result = -1, width = -1, height = -1;
};

}

TEST(RubberbandPrompt, TakesUpTo100000AndHandsBothValuesBack)
{
    Opener opener;
    opener.show();
    // 100001 is refused by the field: OK shows why and keeps the dialog open.
    TestEnv::Prompts().Answer(mrOk);
    const QStringList log = DialogScript::Run(opener, "press SetSizeButton\n"
                                                      "widgets\n"
                                                      "set WidthDBEdit 100001\n"
                                                      "press OK\n"
                                                      "widgets\n"
                                                      "set WidthDBEdit 100000\n"
                                                      "set HeightDBEdit 77\n"
                                                      "press OK\n");
    EXPECT_EQ(log.value(1).section('\t', 0, 0), "dialog=Set Rubberband Size");
    EXPECT_EQ(DialogScript::Value(log, "WidthDBEdit"), "640");
    EXPECT_EQ(DialogScript::Value(log, "HeightDBEdit"), "480");
    const int second = int(log.indexOf(QRegularExpression("^dialog=.*"), 2));
    ASSERT_GT(second, 1) << "the dialog stayed open after the refused value";
    EXPECT_EQ(DialogScript::Value(log, "WidthDBEdit", second), "100001");
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("100001")) << TestEnv::Prompts().Texts()[0].toStdString();
    EXPECT_EQ(opener.result, mrOk);
    EXPECT_EQ(opener.width, 100000);
    EXPECT_EQ(opener.height, 77);
}

TEST(TransitionPicker, ListsTheGroupsAndTheHostsGroupEntries)
{
    // A host's record as the slide settings hold it.
    TvrnMemTable record;
    // The record holds group 3, entry 2 and inherit off, posted as its only row.
    record.FieldDefs().Add("WipeGroupIdx", ftInteger);
    record.FieldDefs().Add("WipeIdx", ftInteger);
    record.FieldDefs().Add("InheritWipeIdx", ftBoolean);
    record.Open();
    record.Insert();
    record.FieldByName("WipeGroupIdx")->SetAsInteger(3);
    record.FieldByName("WipeIdx")->SetAsInteger(2);
    record.FieldByName("InheritWipeIdx")->SetAsBoolean(false);
    record.Post();
    TDataSource source(&record);

    TTransitionSelectFrame frame;
    for (TDBControl *c : std::initializer_list<TDBControl *>{frame.TransitionGroupDBLookupComboBox,
                                                             frame.TransitionDBLookupComboBox,
                                                             frame.InheritTransitionDBCheckBox})
        c->SetDataSource(&source);
    // The host fills the entries whenever the group changes.
    bool filling = false;
    // The handler reads the group back from the record, so by the time activated fires the combo
    // has already written 13 there (checked below).
    QObject::connect(frame.TransitionGroupDBLookupComboBox, qOverload<int>(&QComboBox::activated), [&] {
        filling = true;
        TQVUtils::FillWipeLookup(record.FieldByName("WipeGroupIdx")->AsInteger(), frame.WipesLookupDataSet);
        filling = false;
    });
    // The entries for the stored group 3 are filled before show, as the host does for the record's
    // current group.
    frame.FillGroups();
    TQVUtils::FillWipeLookup(3, frame.WipesLookupDataSet);
    frame.show();

    QComboBox *groups = frame.TransitionGroupDBLookupComboBox, *wipes = frame.TransitionDBLookupComboBox;
    // The count is 45 items, with "All Transitions" at index 0 and at most 10 visible at a time.
    EXPECT_EQ(groups->count(), 45);
    EXPECT_EQ(groups->maxVisibleItems(), 10);
    EXPECT_EQ(groups->itemText(0), "All Transitions");
    EXPECT_EQ(groups->currentText(), "1.3  Fancy Collection");
    EXPECT_EQ(wipes->currentText(), "--> Select random in group \"2.2  Mosaic\"");
    EXPECT_EQ(frame.InheritTransitionDBCheckBox->text(), "Use the project's setting (inherit)");
    EXPECT_FALSE(frame.InheritTransitionDBCheckBox->isChecked());

    // Choosing the mosaic group lists its six entries.
    groups->setCurrentIndex(13);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would emit it.
    emit groups->activated(13);
    EXPECT_EQ(record.FieldByName("WipeGroupIdx")->AsInteger(), 13);
    // Group 13 lists six entries, the first two being the random and next choices.
    ASSERT_EQ(wipes->count(), 6);
    EXPECT_EQ(wipes->itemText(0), " * Select random");
    EXPECT_EQ(wipes->itemText(1), " * Select next");
}

TEST(WipesWindow, RegisteredWithItsControlsWhileItsCommandStaysOff)
{
    const QString programDir = EditorSession::FreshProgramDir();
    EditorSession s(programDir);
    EditorForms forms;
    // The form is created from its class name, and the titles and labels are compared in
    // findChildren order.
    std::unique_ptr<QWidget> form = FormFactory().CreateFormByName("TWipesForm");
    ASSERT_TRUE(form && dynamic_cast<TWipesForm *>(form.get()));
    QStringList titles;
    for (QGroupBox *g : form->findChildren<QGroupBox *>()) titles << g->title();
    EXPECT_EQ(titles, QStringList({"Wipe Groups", "Group Contents", "Selected/New Wipe"}));
    QStringList labels;
    for (QLabel *l : form->findChildren<QLabel *>()) labels << l->text();
    EXPECT_EQ(labels, QStringList({"Frame Count", "Frames Per Second", "Wipe Algorithm", "Random Weight"}));

    // The script logs the action as disabled rather than running it, and the action is hidden as
    // well.
    const QStringList log = DialogScript::Run(*s.form, "action WipesAction\n");
    EXPECT_EQ(log, QStringList{"action WipesAction disabled"});
    EXPECT_FALSE(s.actions->Action("WipesAction")->isVisible());
}

TEST(SplashPicture, TheTransitionsSampleIsWhatTheSplashShows)
{
    auto *splash = new TSplashScreen;
    const QPixmap shown = splash->findChild<QLabel *>("SplashImage")->pixmap();
    const std::unique_ptr<TBitmap32> bitmap = TQVUtils::GetSplashBitmap();
    const QImage sample = bitmap->ImageView();
    // Both images are converted to RGB32 so that only pixels are compared, not formats.
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32), sample.convertToFormat(QImage::Format_RGB32));
    delete splash;
}

TEST(PreferencesSize, ADamagedStoredSizeStartsTheEditorWithTheStandardSize)
{
    // The inner session stores 80x60 and ends at the closing brace, so the settings are written
    // before they are damaged.
    const QString programDir = EditorSession::FreshProgramDir();
    {
        EditorSession s(programDir);
        GetOptionsForm().ShowThumbnailSize(80, 60);
    }
    // Someone's editor damaged the settings file.
    TSettingsStore &store = TSettingsStore::Instance();
    const QString key = "Software\\quorix\\Pictavio";
    int damaged = 0;
    for (const QString &sub : store.GetKeyNames(key))
        if (sub.endsWith(".ThumbnailWidthLabel") || sub.endsWith(".ThumbnailHeightLabel")) {
            EXPECT_EQ(store.ReadString(key + "\\" + sub, "Caption"), sub.endsWith("WidthLabel") ? "80" : "60");
            // The post-increment writes "8O" to the first key found and "-5" to the second;
            // neither is a usable size.
            store.WriteString(key + "\\" + sub, "Caption", damaged++ ? "-5" : "8O");
        }
    ASSERT_EQ(damaged, 2);
    // The new session falls back to 160x120 and radio item 1, and the main form still opens.
    EditorSession s(programDir);
    TOptionsForm &prefs = GetOptionsForm();
    EXPECT_EQ(prefs.GetThumbnailSize(), QSize(160, 120));
    EXPECT_EQ(prefs.findChild<QLabel *>("ThumbnailWidthLabel")->text(), "160");
    EXPECT_EQ(prefs.findChild<QLabel *>("ThumbnailHeightLabel")->text(), "120");
    EXPECT_EQ(prefs.findChild<TRadioGroup *>("ThumbnailSizeRadioGroup")->ItemIndex(), 1);
    EXPECT_TRUE(s.form->isVisible());
}
