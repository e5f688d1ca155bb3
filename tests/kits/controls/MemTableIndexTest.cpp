// Indexes: definitions, sorting, searching and upkeep on every change.
#include "kits/controls/vrnIndexes.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

namespace {

// Three rows go in as a(1), b(1) and c(0), so the descending index on Short gives c, b, a, while
// the size index has a tie between a and b.
TEST(MemTableIndex, DescendingAndEqualKeys)
{
    auto t = MakeCatalogue();
    // The ":D" after a field name makes that field sort descending.
    t->IndexDefs().Add(QStringLiteral("Desc"), QStringLiteral("Short:D"));
    t->IndexDefs().Add(QStringLiteral("BySize"), QStringLiteral("Size"));
    t->Open();
    AppendRow(*t, QStringLiteral("a"), 1);
    AppendRow(*t, QStringLiteral("b"), 1);
    AppendRow(*t, QStringLiteral("c"), 0);
    t->SetIndexName(QStringLiteral("Desc"));
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"c", "b", "a"}));
    // A rebuild orders equal keys by record id when no position is known.
    t->Indexes().FindByName(QStringLiteral("BySize"))->Rebuild();
    t->SetIndexName(QStringLiteral("BySize"));
    // c has size 0 and comes first; a and b share size 1 and follow in record-id order, a before b
    // because it was appended first.
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"c", "a", "b"}));
    // An empty index name goes back to row order, which is the order of appending.
    t->SetIndexName(QString());
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "b", "c"}));
}

TEST(MemTableIndex, FieldOptionsFromNames)
{
    auto t = MakeCatalogue();
    // Options after a colon apply to that field only: Short gets none (0), while Size's "CP" comes
    // out as case-insensitive plus partial key.
    t->IndexDefs().Add(QStringLiteral("Mixed"), QStringLiteral("Short;Size:CP"));
    // Options given for the whole index are applied to each of its fields, so both come out
    // case-insensitive and descending.
    t->IndexDefs().Add(QStringLiteral("CaseAll"), QStringLiteral("Short;DisplayText"), ixCaseInsensitive | ixDescending);
    t->Open();
    const TvrnFieldList &mixed = t->Indexes().FindByName(QStringLiteral("Mixed"))->Fields();
    ASSERT_EQ(mixed.Count(), 2);
    EXPECT_EQ(mixed.OptionsAt(0), 0u);
    EXPECT_EQ(mixed.OptionsAt(1), unsigned(mtcoCaseInsensitive | mtcoPartialKey));
    const TvrnFieldList &all = t->Indexes().FindByName(QStringLiteral("CaseAll"))->Fields();
    EXPECT_EQ(all.OptionsAt(0), unsigned(mtcoCaseInsensitive | mtcoDescending));
    EXPECT_EQ(all.OptionsAt(1), unsigned(mtcoCaseInsensitive | mtcoDescending));

    // Add accepts an index definition with no field names; the error shows only when the table
    // builds its indexes on the next Open.
    t->IndexDefs().Add(QStringLiteral("Bad"), QString());
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->Close(); t->Open(); }),
              QStringLiteral("Missing Name or FieldNames in IndexDef!"));
}

// A memo field is refused as an index field when the table opens, and the message names the field.
TEST(MemTableIndex, BinaryFieldsCannotBeIndexed)
{
    TvrnMemTable t;
    t.FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
    t.IndexDefs().Add(QStringLiteral("ByNotes"), QStringLiteral("Notes"));
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t.Open(); }), QStringLiteral("Can't index on field Notes"));
}

TEST(MemTableIndex, UniqueKeysAreRefused)
{
    // A rebuild over records that already hold a duplicate fails.
    auto u = MakeCatalogue();
    u->Open();
    AppendRow(*u, QStringLiteral("jpg"));
    AppendRow(*u, QStringLiteral("jpg"));
    // The definition is added after the duplicate rows are stored, and AddFromDef does not throw
    // here; the rebuild is what finds the duplicate.
    u->IndexDefs().Add(QStringLiteral("Unique"), QStringLiteral("Short"), ixUnique);
    TvrnIndex *unique = u->Indexes().AddFromDef(u->IndexDefs()[0]);
    EXPECT_EQ(MessageOf<EMemTableDupKey>([&] { unique->Rebuild(); }), QStringLiteral("Duplicate index value. Operation aborted."));
    // Choosing that index fails the same way and leaves the table as it was.
    unique->SetOrdered(false);
    // With the index marked unordered, choosing it forces another rebuild, which throws; the table
    // then stays open, in row order, with both records.
    EXPECT_THROW(u->SetIndexName(QStringLiteral("Unique")), EMemTableDupKey);
    EXPECT_TRUE(u->Active());
    EXPECT_TRUE(u->IndexName().isEmpty());
    EXPECT_EQ(u->RecordCount(), 2);

    // Posting a second equal key fails before anything is stored; editing a
    // record without changing its key is not a duplicate of itself.
    auto v = MakeCatalogue();
    v->IndexDefs().Add(QStringLiteral("Unique"), QStringLiteral("Short"), ixUnique);
    v->Open();
    AppendRow(*v, QStringLiteral("jpg"));
    AppendRow(*v, QStringLiteral("png"));
    EXPECT_EQ(MessageOf<EMemTableDupKey>([&] { AppendRow(*v, QStringLiteral("jpg")); }),
              QStringLiteral("Duplicate index value. Operation aborted."));
    // Cancel drops the refused append; both the dataset's count and the store's count show that
    // nothing was written.
    v->Cancel();
    EXPECT_EQ(v->RecordCount(), 2);
    EXPECT_EQ(v->Store().RecordCount(), 2);
    // Changing only Size keeps the key "png", so Post succeeds and the record is not taken as a
    // duplicate of itself.
    ASSERT_TRUE(v->Locate(QStringLiteral("Short"), TVariant("png"), 0));
    v->Edit();
    v->FieldByName(QStringLiteral("Size"))->SetAsInteger(9);
    v->Post();
    v->Edit();
    // Renaming "png" to "jpg" collides with the other record, so this Post fails and Cancel
    // restores "png".
    v->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("jpg"));
    EXPECT_EQ(MessageOf<EMemTableDupKey>([&] { v->Post(); }), QStringLiteral("Duplicate index value. Operation aborted."));
    v->Cancel();
    EXPECT_EQ(Column(*v, QStringLiteral("Short")), (QStringList{"jpg", "png"}));
}

// Every change keeps a sorted index in order; searched on both sides of the
// size where searching switches from scanning to halving.
TEST(MemTableIndex, UpkeepMatchesASortedModel)
{
    for (int size : {20, 21, 200}) {
        auto t = MakeCatalogue();
        t->IndexDefs().Add(QStringLiteral("BySize"), QStringLiteral("Size"));
        t->Open();
        t->SetIndexName(QStringLiteral("BySize"));
        // Seeding with the size makes each run repeat the same keys, so a failure can be
        // reproduced.
        QRandomGenerator rng{uint32_t(size)};
        std::vector<int> model;
        for (int i = 0; i < size; ++i) {
            // Keys come from 0 to 49, so equal keys are common; the model is compared as a sorted
            // list, so it does not matter which of several equal records Locate picked.
            const int v = int(rng.bounded(50));
            AppendRow(*t, QStringLiteral("r%1").arg(i), v);
            model.push_back(v);
        }
        // Edit a third of them to new keys, delete a quarter.
        for (int i = 0; i < size / 3; ++i) {
            // The key is drawn from the model, so Locate must find a record holding it.
            const int from = model[size_t(rng.bounded(int(model.size())))];
            ASSERT_TRUE(t->Locate(QStringLiteral("Size"), TVariant(from), 0)) << from;
            const int to = int(rng.bounded(50));
            t->Edit();
            t->FieldByName(QStringLiteral("Size"))->SetAsInteger(to);
            t->Post();
            *std::find(model.begin(), model.end(), from) = to;
        }
        for (int i = 0; i < size / 4; ++i) {
            const int v = model[size_t(rng.bounded(int(model.size())))];
            ASSERT_TRUE(t->Locate(QStringLiteral("Size"), TVariant(v), 0));
            EXPECT_EQ(t->FieldByName(QStringLiteral("Size"))->AsInteger(), v);
            t->Delete();
            model.erase(std::find(model.begin(), model.end(), v));
        }
        std::sort(model.begin(), model.end());
        std::vector<int> seen;
        for (t->First(); !t->Eof(); t->Next()) seen.push_back(t->FieldByName(QStringLiteral("Size"))->AsInteger());
        EXPECT_EQ(seen, model) << "size " << size;
        // 99 lies outside the 0 to 49 range of keys, so it must never be found.
        EXPECT_FALSE(t->Locate(QStringLiteral("Size"), TVariant(99), 0));
    }
}

TEST(MemTableIndex, IndexesSwitchedOffCatchUp)
{
    auto t = MakeCatalogue();
    t->IndexDefs().Add(QStringLiteral("BySize"), QStringLiteral("Size"));
    t->Open();
    // While indexes are off, the appends of c(3) and a(1) are not entered into BySize.
    t->EnableIndexes = false;
    AppendRow(*t, QStringLiteral("c"), 3);
    AppendRow(*t, QStringLiteral("a"), 1);
    t->EnableIndexes = true;
    AppendRow(*t, QStringLiteral("b"), 2);
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"c", "a", "b"}));
    // The index missed two records while off: one later change must not pass it as complete.
    t->SetIndexName(QStringLiteral("BySize"));
    // The full order a(1), b(2), c(3) proves that selecting the index rebuilt it instead of
    // trusting its state after the later append of b.
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "b", "c"}));
}

TEST(MemTableIndex, SwitchingIndexKeepsTheCurrentRecord)
{
    auto t = MakeCatalogue();
    t->IndexDefs().Add(QStringLiteral("Desc"), QStringLiteral("Short:D"));
    t->Open();
    // Row order is b, d, a, c, so "a" is the third record before any index is chosen.
    for (const char *s : {"b", "d", "a", "c"}) AppendRow(*t, QString::fromLatin1(s));
    ASSERT_TRUE(t->Locate(QStringLiteral("Short"), TVariant("a"), 0));
    // The field string matches Desc's fields, so that index is picked without naming it.
    t->SetIndexFieldNames(QStringLiteral("Short:D"));
    EXPECT_EQ(t->IndexName(), QStringLiteral("Desc"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("a"));
    // Descending order is d, c, b, a, so "a" is now record 4: the cursor follows the record, not
    // its old row number 3.
    EXPECT_EQ(t->RecNo(), 4);
    t->SetIndexName(QStringLiteral("NoSuchIndex"));
    EXPECT_EQ(t->IndexName(), QStringLiteral("Desc")) << "an unknown name changes nothing";
}

} // namespace
