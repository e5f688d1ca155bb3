// The record store: layout, long values, identifiers, the comparer and locales.
#include "kits/controls/vrnCommon.h"
#include "kits/controls/vrnIndexes.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads record 0 only, so it suits tests whose table holds a single posted row; the store numbers
// values from zero, which is why FieldNo() is lowered by one before the lookup.
int SlotSize(TvrnMemTable &t, const QString &field)
{
    // Bytes of the value as stored: in the record, or in its own buffer.
    TField *f = t.FieldByName(field);
    const TvrnRecord *stored = t.Store().RecordAt(0);
    uint32_t len = 0;
    t.Store().ValueBytes(stored, f->FieldNo() - 1, &len);
    return int(len);
}

// Each performance setting decides, when the table opens, whether a string of a given size lives
// inside the record or in its own buffer: Balanced and Small keep 12 inside but move 13 out, Fast
// keeps even 200 inside, and a memo goes out in every case.
TEST(MemTableStore, LongValuesGoOutsideByPerformance)
{
    // outside is what IsOutside(0) must report for field S under that performance and size.
    struct Case {
        TvrnPerformance perf;
        int size;
        bool outside;
    } cases[] = {{mtpfBalanced, 12, false}, {mtpfBalanced, 13, true}, {mtpfFast, 13, false},
                 {mtpfFast, 200, false},   {mtpfSmall, 13, true},    {mtpfSmall, 12, false}};
    // A fresh table per case, because placement is fixed by the layout built in Open and is
    // checked right after it.
    for (const Case &c : cases) {
        TvrnMemTable t;
        t.SetPerformance(c.perf);
        t.FieldDefs().Add(QStringLiteral("S"), ftString, c.size);
        t.FieldDefs().Add(QStringLiteral("M"), ftMemo);
        t.Open();
        EXPECT_EQ(t.Store().IsOutside(0), c.outside) << c.perf << " size " << c.size;
        EXPECT_TRUE(t.Store().IsOutside(1)) << "a memo is always outside";
        t.Append();
        t.FieldByName(QStringLiteral("S"))->SetAsString(QStringLiteral("abcdefghijklmnop"));
        t.Post();
        // Placement must not change the value: the 16-letter text comes back cut to the field
        // size, e.g. "abcdefghijkl" for size 12 and all 16 letters for size 200.
        EXPECT_EQ(t.FieldByName(QStringLiteral("S"))->AsString(), QStringLiteral("abcdefghijklmnop").left(c.size));
    }
}

// Under Small the slot tracks the value, one byte longer than its characters: "abc" takes 4 bytes
// and "longer text" (11 characters) takes 12, so an edit may grow the slot while the field stays
// declared at 100.
TEST(MemTableStore, SmallPerformanceKeepsOnlyTheUsedLength)
{
    TvrnMemTable t;
    t.SetPerformance(mtpfSmall);
    t.FieldDefs().Add(QStringLiteral("Name"), ftString, 100);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abc"));
    t.Post();
    EXPECT_EQ(SlotSize(t, QStringLiteral("Name")), 4);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("abc"));
    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("longer text"));
    t.Post();
    EXPECT_EQ(SlotSize(t, QStringLiteral("Name")), 12);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("longer text"));
}

TEST(MemTableStore, WideLayoutsKeepTheirFullSize)
{
    // 300 bytes x 256 fields: far beyond what a 16-bit size could hold.
    TvrnMemTable t;
    for (int i = 0; i < 256; ++i) t.FieldDefs().Add(QStringLiteral("F%1").arg(i), ftString, 299);
    t.Open();
    EXPECT_GT(t.Store().Layout().TotalSize, 65535);
    t.Append();
    // The last field is filled to its full 299 characters and the first one after it; reading both
    // back after First() checks the far end of a record larger than 65535 bytes as well as its
    // start.
    t.FieldByName(QStringLiteral("F255"))->SetAsString(QString(299, QLatin1Char('z')));
    t.FieldByName(QStringLiteral("F0"))->SetAsString(QStringLiteral("first"));
    t.Post();
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("F255"))->AsString(), QString(299, QLatin1Char('z')));
    EXPECT_EQ(t.FieldByName(QStringLiteral("F0"))->AsString(), QStringLiteral("first"));
}

TEST(MemTableStore, FreedIdentifiersAreReusedLastInFirstOut)
{
    auto t = MakeCatalogue();
    t->Open();
    for (const char *s : {"a", "b", "c", "d"}) AppendRow(*t, QString::fromLatin1(s));
    // Taken before the deletes: freed slots are reused, but the two new records still draw
    // consecutive unique IDs from this counter, so slot 3 gets uniqueBefore and slot 1 gets
    // uniqueBefore + 1.
    const int uniqueBefore = t->Store().NextUniqueRecordID();
    ASSERT_TRUE(t->Locate(QStringLiteral("Short"), TVariant("b"), 0));
    t->Delete();
    ASSERT_TRUE(t->Locate(QStringLiteral("Short"), TVariant("d"), 0));
    t->Delete();
    AppendRow(*t, QStringLiteral("e"));
    AppendRow(*t, QStringLiteral("f"));
    // The last freed slot (d's, 3) comes back first, then b's (1).
    EXPECT_EQ(t->Store().RecordAt(3)->UniqueRecordID, uniqueBefore);
    EXPECT_EQ(t->Store().RecordAt(1)->UniqueRecordID, uniqueBefore + 1);
    // Cursor order ignores slot numbers: e and f show after a and c even though they sit in the
    // slots of d and b.
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "c", "e", "f"}));
}

TEST(MemTableStore, CounterLimitRefusesBeforeStoring)
{
    auto t = MakeCatalogue();
    t->IndexDefs().Add(QStringLiteral("ByShort"), QStringLiteral("Short"));
    t->Open();
    AppendRow(*t, QStringLiteral("a"));
    // Pushing the counter one past its limit makes the next append fail; the ByShort index makes
    // the test also cover the index side of the refused insert.
    t->Store().SetNextUniqueRecordID(TvrnCommon::UniqueRecordIDLimit + 1);
    EXPECT_EQ(MessageOf<EMemTableFatalError>([&] { AppendRow(*t, QStringLiteral("b")); }),
              QStringLiteral("Bookmark counter is out of range. Please close and reopen table."));
    // The failed post leaves the insert pending, so it is cancelled; the store count of 1 shows no
    // slot was taken for "b".
    t->Cancel();
    EXPECT_EQ(t->Store().RecordCount(), 1) << "nothing half-stored";
    EXPECT_EQ(t->RecordCount(), 1);
    // After reopening, one append gives a record count of 1, so the close dropped row "a" and the
    // counter accepts new records again.
    t->Close();
    t->Open();
    AppendRow(*t, QStringLiteral("c"));
    EXPECT_EQ(t->RecordCount(), 1);
}

TEST(MemTableStore, CompareFieldValuesTable)
{
    TvrnLocale locale;
    struct Case {
        const char *key, *other;
        unsigned options;
        int result;
        bool full;
    } cases[] = {
        {"abc", "abcdef", mtcoPartialKey, 0, false},
        {"abc", "abcdef", 0, -1, true},
        {"abc", "abc", mtcoPartialKey, 0, true},
        {"abd", "abcdef", mtcoPartialKey, 1, false},
        {"ABC", "abc", mtcoCaseInsensitive, 0, true},
        {"ABC", "abc", mtcoIgnoreLocale, -1, true},
        {"ABC", "abc", mtcoIgnoreLocale | mtcoCaseInsensitive, 0, true},
        {"b", "a", mtcoDescending, -1, true},
    };
    // full is false only in the two partial-key rows where "abc" or "abd" is matched against the
    // longer "abcdef". Ignoring the locale, "ABC" sorts before "abc", and Descending turns the 1
    // of "b" over "a" into -1.
    for (const Case &c : cases) {
        bool full = false;
        EXPECT_EQ(CompareFieldValues(c.key, c.other, ftString, c.options, locale, full), c.result)
            << c.key << " " << c.other << " " << c.options;
        EXPECT_EQ(full, c.full) << c.key << " " << c.other;
    }
    // Number types compare by their own signedness: Smallint -5 is below 3, Word 65535 is above 1,
    // and Boolean treats 7 and 1 both as true, so they are equal.
    const int16_t a = -5, b = 3;
    const uint16_t wa = 65535, wb = 1;
    bool full;
    EXPECT_EQ(CompareFieldValues(&a, &b, ftSmallint, 0, locale, full), -1);
    EXPECT_EQ(CompareFieldValues(&wa, &wb, ftWord, 0, locale, full), 1) << "words compare unsigned";
    const uint16_t t1 = 7, t2 = 1;
    EXPECT_EQ(CompareFieldValues(&t1, &t2, ftBoolean, 0, locale, full), 0) << "any non-zero word is true";
}

TEST(MemTableStore, LocaleIdentifiers)
{
    TvrnMemTable t;
    // The identifiers pack as in a Windows locale ID: the default 1024 is sublanguage 1 shifted
    // left by 10 with language 0. Sort ID 1 adds 1 shifted left by 16, giving 65536 + 1024 =
    // 66560, and 0x0407 splits into language 7 and sublanguage 1.
    EXPECT_EQ(t.LocaleID(), 1024);
    EXPECT_EQ(t.LanguageID(), 0);
    EXPECT_EQ(t.SubLanguageID(), 1);
    EXPECT_EQ(t.SortID(), 0);
    t.SetSortID(1);
    EXPECT_EQ(t.LocaleID(), 66560);
    t.SetLocaleID(0x0407);
    EXPECT_EQ(t.LanguageID(), 7);
    EXPECT_EQ(t.SubLanguageID(), 1);

    // German collation puts "ä" between "a" and "b"; byte order would not.
    TvrnLocale de;
    de.SetLocaleID(0x0407);
    EXPECT_EQ(de.Compare(QStringLiteral("ä"), QStringLiteral("b"), false), -1);
    EXPECT_EQ(de.Compare(QStringLiteral("Äpfel"), QStringLiteral("äpfel"), true), 0);

    // Setting an unknown ID is accepted; the error comes on the first Compare, with the ID written
    // in decimal (0x7777 = 30583).
    TvrnLocale bad;
    bad.SetLocaleID(0x7777);
    EXPECT_EQ(MessageOf<EMemTableInvalidLocale>([&] { bad.Compare(QStringLiteral("a"), QStringLiteral("b"), false); }),
              QStringLiteral("Invalid locale. 30583"));
}

TEST(MemTableStore, NullsSortFirstAndCanBeSkipped)
{
    auto t = MakeCatalogue();
    t->IndexDefs().Add(QStringLiteral("BySize"), QStringLiteral("Size"));
    t->Open();
    // The middle row is posted without Size, so its Size is null, yet the BySize index lists it
    // first, ahead of 1 and 2.
    AppendRow(*t, QStringLiteral("two"), 2);
    t->Append();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("none"));
    t->Post();
    AppendRow(*t, QStringLiteral("one"), 1);
    t->SetIndexName(QStringLiteral("BySize"));
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"none", "one", "two"}));

    TvrnFieldList list;
    ParseFieldList(t.get(), t.get(), list, QStringLiteral("Size:N;Short"));
    TvrnCommon &s = t->Store();
    // Slots follow posting order, so slot 1 is the row without Size and slot 2 is "one".
    const TvrnRecord *none = s.RecordAt(1), *one = s.RecordAt(2);
    EXPECT_EQ(s.CompareRecordKeys(list, 1, none, one, false, false, 0), 0) << "a null key field is skipped";
    TvrnFieldList plain;
    ParseFieldList(t.get(), t.get(), plain, QStringLiteral("Size"));
    // With Size alone the null row sorts below 1 in either argument order, matching the index
    // order checked above.
    EXPECT_EQ(s.CompareRecordKeys(plain, 0, none, one, false, false, 0), -1);
    EXPECT_EQ(s.CompareRecordKeys(plain, 0, one, none, false, false, 0), 1);
}

} // namespace
