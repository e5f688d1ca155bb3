// The data-aware track bar and colour button over a one-record table, as the
// settings dialogs bind them: ranges from the field, moves and colour
// choices written at once while editing, read-only bars, and a data source
// that goes away.
#include "kits/controls/CBtnForm.h"
#include "kits/controls/quorixDBAware.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

struct Record {
    TvrnMemTable table;
    std::unique_ptr<TDataSource> source = std::make_unique<TDataSource>(&table);
    QWidget dialog;
    TqxDBTrackBar *bar = new TqxDBTrackBar(&dialog);
    TqxDBColor *color = new TqxDBColor(&dialog);

    explicit Record(int maxValue = 99)
    {
        table.FieldDefs().Add(QStringLiteral("FontTransp"), ftInteger);
        table.FieldDefs().Add(QStringLiteral("BkgColor"), ftInteger);
        table.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
        table.Open();
        static_cast<TIntegerField *>(table.FieldByName(QStringLiteral("FontTransp")))->MaxValue = maxValue;
        table.Insert();
        Set("FontTransp", 40);
        Set("BkgColor", int(Colors::RGB(0, 0, 255)));
        table.Post();
        bar->SetDataSource(source.get());
        bar->SetDataField(QStringLiteral("FontTransp"));
        color->SetDataSource(source.get());
        color->SetDataField(QStringLiteral("BkgColor"));
        bar->setGeometry(0, 0, 200, 30);
        color->move(0, 40);
        dialog.show();
    }
    // Drops the palette down and picks the cell one key away from the current colour.
    void Pick(Qt::Key key)
    {
        color->Click(QPoint(5, 5));
        ASSERT_NE(color->Palette(), nullptr);
        QTest::keyClick(color->Palette(), key);
        QTest::keyClick(color->Palette(), Qt::Key_Return);
        QApplication::processEvents();
    }
    void Set(const char *field, int v) { table.FieldByName(QString::fromLatin1(field))->SetAsInteger(v); }
    int Get(const char *field) { return table.FieldByName(QString::fromLatin1(field))->AsInteger(); }
};

}

TEST(DBTrackBar, TakesTheFieldsRangeAndWritesEveryMoveWhileEditing)
{
    Record r;
    EXPECT_EQ(r.bar->minimum(), 0);
    EXPECT_EQ(r.bar->maximum(), 99);
    EXPECT_EQ(r.bar->value(), 40);
    int changes = 0;
    r.bar->OnChange = [&changes](TqxDBTrackBar &) { ++changes; };
    r.table.Edit();
    for (int v : {41, 75, 99, 0}) {
        r.bar->setValue(v);
        EXPECT_EQ(r.Get("FontTransp"), v);
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(r.table.State(), dsEdit);
    // A change of the field in code moves the bar.
    r.Set("FontTransp", 12);
    EXPECT_EQ(r.bar->value(), 12);
    r.table.Post();
}

TEST(DBTrackBar, AKeyOrAPressInBrowseModeEntersEditing)
{
    Record r;
    ASSERT_EQ(r.table.State(), dsBrowse);
    r.bar->setFocus();
    QTest::keyClick(r.bar, Qt::Key_Right);
    EXPECT_EQ(r.table.State(), dsEdit);
    EXPECT_EQ(r.Get("FontTransp"), 41);
    r.table.Post();
    // A press on the groove right of the handle: edit state first, then the step.
    QTest::mousePress(r.bar, Qt::LeftButton, {}, QPoint(190, 15));
    EXPECT_EQ(r.table.State(), dsEdit);
    EXPECT_GT(r.bar->value(), 41);
    EXPECT_EQ(r.Get("FontTransp"), r.bar->value());
    QTest::mouseRelease(r.bar, Qt::LeftButton, {}, QPoint(190, 15));
    EXPECT_EQ(r.Get("FontTransp"), r.bar->value());
}

TEST(DBTrackBar, ReadOnlyIgnoresPressesAndTakesBackKeyMoves)
{
    Record r;
    r.bar->SetReadOnly(true);
    QTest::mouseClick(r.bar, Qt::LeftButton, {}, QPoint(190, 15));
    EXPECT_EQ(r.bar->value(), 40);
    EXPECT_EQ(r.table.State(), dsBrowse);
    r.bar->setFocus();
    QTest::keyClick(r.bar, Qt::Key_Right);
    EXPECT_EQ(r.bar->value(), 40) << "the bar shows the field's value again";
    EXPECT_EQ(r.Get("FontTransp"), 40);
    EXPECT_EQ(r.table.State(), dsBrowse);
}

TEST(DBTrackBar, WithoutMaxValueTheRangeIsEmptyAndOtherFieldsAreRefused)
{
    Record r(0);
    EXPECT_EQ(r.bar->minimum(), 0);
    EXPECT_EQ(r.bar->maximum(), 0);
    try {
        r.bar->SetDataField(QStringLiteral("Name"));
        ADD_FAILURE() << "a string field was bound";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Invalid class typecast");
    }
}

TEST(DBColor, APickChangesTheFieldAtOnceOnlyWhileEditing)
{
    Record r;
    EXPECT_TRUE(r.color->Flat());
    EXPECT_EQ(r.color->Color(), Colors::RGB(0, 0, 255));
    EXPECT_EQ(r.color->PaletteIndex(), 13);

    // Browse mode: only the button changes.
    ASSERT_NO_FATAL_FAILURE(r.Pick(Qt::Key_Up));
    EXPECT_EQ(r.color->Color(), Colors::RGB(0, 255, 0));
    EXPECT_EQ(r.Get("BkgColor"), int(Colors::RGB(0, 0, 255)));
    EXPECT_EQ(r.table.State(), dsBrowse);

    // Edit mode: the field follows at once.
    r.table.Edit();
    EXPECT_EQ(r.color->Color(), Colors::RGB(0, 0, 255)) << "entering edit mode shows the record again";
    ASSERT_NO_FATAL_FAILURE(r.Pick(Qt::Key_Right));
    EXPECT_EQ(r.color->Color(), Colors::RGB(0, 0, 127));
    EXPECT_EQ(r.Get("BkgColor"), int(Colors::RGB(0, 0, 127)));
    r.table.Post();

    // A field set in code shows; without a field the colour is black.
    r.table.Edit();
    r.Set("BkgColor", int(Colors::RGB(1, 2, 3)));
    EXPECT_EQ(r.color->Color(), Colors::RGB(1, 2, 3));
    r.table.Cancel();
    r.color->SetDataField(QString());
    EXPECT_EQ(r.color->Color(), clBlack);
}

TEST(DBAwareControls, FreeingTheDataSourceLeavesThemWithoutOne)
{
    Record r;
    r.source.reset();
    EXPECT_EQ(r.bar->DataSource(), nullptr);
    EXPECT_EQ(r.color->DataSource(), nullptr);
    // Still usable on their own.
    r.bar->setValue(0);
    r.color->SetColor(clRed);
    EXPECT_EQ(r.Get("BkgColor"), int(Colors::RGB(0, 0, 255)));
}
