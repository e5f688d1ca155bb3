// A settings dialog built the way the editor builds them: a one-record table,
// a data source and one data-aware control of each kind.
#include "platform/data/DbControls.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Two tables: values holds the single record being edited, and kinds supplies the lookup list.
struct DemoDialog {
    TvrnMemTable values, kinds;
    TDataSource source{&values}, kindSource{&kinds};
    QDialog dialog;
    TDBEdit *title = new TDBEdit(&dialog);
    TDBCheckBox *loop = new TDBCheckBox(&dialog);
    TDBRadioGroup *align = new TDBRadioGroup(&dialog);
    TDBMemo *notes = new TDBMemo(&dialog);
    TDBLookupComboBox *kind = new TDBLookupComboBox(&dialog);
    // A plain editor with no data binding, used only to take focus away from a bound control.
    QLineEdit *other = new QLineEdit(&dialog);

    DemoDialog()
    {
        values.FieldDefs().Add(QStringLiteral("Title"), ftString, 40);
        values.FieldDefs().Add(QStringLiteral("Loop"), ftBoolean);
        values.FieldDefs().Add(QStringLiteral("Align"), ftString, 10);
        values.FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
        values.FieldDefs().Add(QStringLiteral("Kind"), ftInteger);
        values.Open();
        values.Insert();
        values.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Holiday"));
        values.FieldByName(QStringLiteral("Loop"))->SetAsBoolean(false);
        values.FieldByName(QStringLiteral("Align"))->SetAsString(QStringLiteral("left"));
        values.FieldByName(QStringLiteral("Kind"))->SetAsInteger(1);
        // The record is posted before any binding, so the controls open on a stored record in
        // browse state.
        values.Post();

        kinds.FieldDefs().Add(QStringLiteral("Index"), ftInteger);
        kinds.FieldDefs().Add(QStringLiteral("Text"), ftString, 20);
        kinds.Open();
        // Index runs 0..2. The record's Kind of 1 therefore shows "Frame".
        for (int i = 0; i < 3; ++i)
            kinds.AppendRecord({TVariant(i), TVariant(QStringList{"Image", "Frame", "Menu"}[i])});

        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : std::initializer_list<QWidget *>{title, loop, align, notes, kind, other}) layout->addWidget(w);
        title->SetDataSource(&source);
        title->SetDataField(QStringLiteral("Title"));
        loop->SetDataSource(&source);
        loop->SetDataField(QStringLiteral("Loop"));
        align->SetItems({QStringLiteral("Left"), QStringLiteral("Right")});
        // Items are the captions shown; Values are the strings stored. "left" selects item 0.
        align->Values = {QStringLiteral("left"), QStringLiteral("right")};
        align->SetDataSource(&source);
        align->SetDataField(QStringLiteral("Align"));
        notes->SetDataSource(&source);
        notes->SetDataField(QStringLiteral("Notes"));
        // The Kind field is matched against KeyField, and ListField supplies the text shown.
        kind->KeyField = QStringLiteral("Index");
        kind->ListField = QStringLiteral("Text");
        kind->SetListSource(&kindSource);
        kind->SetDataSource(&source);
        kind->SetDataField(QStringLiteral("Kind"));
        dialog.show();
        // Making the dialog the active window lets the setFocus calls in the tests take effect.
        QApplication::setActiveWindow(&dialog);
    }

    QString Value(const char *field) { return values.FieldByName(QString::fromLatin1(field))->AsString(); }
    // Focuses the control, then moves focus to the unbound editor. processEvents delivers the
    // focus-out that writes the control's text into the record.
    void Leave(QWidget *w)
    {
        w->setFocus();
        other->setFocus();
        QApplication::processEvents();
    }
};

TEST(DataAwareControls, ShowTheRecord)
{
    DemoDialog d;
    EXPECT_EQ(d.title->text(), QStringLiteral("Holiday"));
    EXPECT_FALSE(d.loop->isChecked());
    EXPECT_EQ(d.align->ItemIndex(), 0);
    EXPECT_EQ(d.kind->count(), 3);
    EXPECT_EQ(d.kind->currentText(), QStringLiteral("Frame"));
    d.kinds.SetRecNo(2);
    d.kind->RefreshList();
    // Filling the list walks the kinds table but puts its record number back.
    EXPECT_EQ(d.kinds.RecNo(), 2) << "filling the list leaves the list table where it was";
    EXPECT_EQ(d.kind->count(), 3);
    // A change made in code shows in the control.
    d.values.Edit();
    d.values.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Trip"));
    EXPECT_EQ(d.title->text(), QStringLiteral("Trip"));
    d.values.Cancel();
    // Cancel restores the stored title in the control.
    EXPECT_EQ(d.title->text(), QStringLiteral("Holiday"));
}

TEST(DataAwareControls, EditingThroughEachControl)
{
    DemoDialog d;
    d.title->setFocus();
    QTest::keyClicks(d.title, QStringLiteral("!"));
    EXPECT_EQ(d.values.State(), dsEdit) << "typing enters edit state";
    EXPECT_EQ(d.title->text(), QStringLiteral("Holiday!"));
    EXPECT_EQ(d.Value("Title"), QStringLiteral("Holiday")) << "the record changes when the control is left";
    d.Leave(d.title);
    EXPECT_EQ(d.Value("Title"), QStringLiteral("Holiday!"));

    d.loop->setFocus();
    d.loop->click();
    EXPECT_TRUE(d.loop->isChecked());
    d.Leave(d.loop);
    // A boolean field read as a string gives "True".
    EXPECT_EQ(d.Value("Loop"), QStringLiteral("True"));

    d.align->findChildren<QRadioButton *>().at(1)->click();
    d.Leave(d.align);
    EXPECT_EQ(d.Value("Align"), QStringLiteral("right"));

    d.notes->setFocus();
    QTest::keyClicks(d.notes, QStringLiteral("two lines"));
    QTest::keyClick(d.notes, Qt::Key_Return);
    QTest::keyClicks(d.notes, QStringLiteral("here"));
    d.Leave(d.notes);
    EXPECT_EQ(d.Value("Notes"), QStringLiteral("two lines\nhere"));

    d.kind->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is sent by hand; the field changes at
    // once, without leaving the control.
    emit d.kind->activated(2);
    EXPECT_EQ(d.values.FieldByName(QStringLiteral("Kind"))->AsInteger(), 2);

    d.values.Post();
    // Posting in edit state updates the one record rather than adding another.
    EXPECT_EQ(d.values.RecordCount(), 1);
    EXPECT_EQ(d.Value("Title"), QStringLiteral("Holiday!"));
    EXPECT_EQ(d.Value("Notes"), QStringLiteral("two lines\nhere"));
}

TEST(DataAwareControls, NoEditWithoutAutoEditOrOnReadOnlyFields)
{
    DemoDialog d;
    d.source.AutoEdit = false;
    d.title->setFocus();
    QTest::keyClicks(d.title, QStringLiteral("x"));
    EXPECT_EQ(d.values.State(), dsBrowse);
    // With AutoEdit off, the typing cannot open an edit and is reverted.
    EXPECT_EQ(d.title->text(), QStringLiteral("Holiday")) << "the typing is undone";
    d.source.AutoEdit = true;
    d.values.FieldByName(QStringLiteral("Title"))->SetReadOnly(true);
    // The refresh lets the controls pick up the new read-only flag.
    d.values.Refresh();
    EXPECT_TRUE(d.title->isReadOnly());
    // Only Title is read-only, so the check box can still start an edit.
    d.loop->click();
    EXPECT_EQ(d.values.State(), dsEdit);
    d.values.Cancel();
    EXPECT_FALSE(d.loop->isChecked()) << "cancel shows the stored value again";
}

TEST(DataAwareControls, PostWritesWhatTheFocusedControlHolds)
{
    DemoDialog d;
    d.title->setFocus();
    QTest::keyClicks(d.title, QStringLiteral(" 2"));
    // The post takes the focused control's pending text, even though focus never left it.
    d.values.Post();
    EXPECT_EQ(d.Value("Title"), QStringLiteral("Holiday 2"));
    d.values.Close();
    // Closing the dataset also empties the control's text.
    EXPECT_FALSE(d.title->isEnabled()) << "a closed dataset disables its controls";
    EXPECT_TRUE(d.title->text().isEmpty());
}

} // namespace
