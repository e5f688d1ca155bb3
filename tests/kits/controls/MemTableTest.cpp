// The in-memory table on the dataset framework: states, navigation, editing,
// events, locating, bookmarks and auto-increment values.
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

namespace {

// Each misuse raises EDatabaseError with a fixed text, and an Open refused for lack of fields
// leaves the table inactive.
TEST(MemTable, StateErrors)
{
    auto t = MakeCatalogue();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->RecordCount(); }),
              QStringLiteral("Cannot perform this operation on a closed dataset"));
    t->Open();
    AppendRow(*t, QStringLiteral("jpg"));
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("x")); }),
              QStringLiteral("Dataset is not in edit mode."));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->Post(); }), QStringLiteral("Dataset is not in edit mode."));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->FieldByName(QStringLiteral("Nope")); }),
              QStringLiteral("Field 'Nope' not found"));
    // Read-only on a field does not stop Edit; the refusal comes only when the value is written.
    t->FieldByName(QStringLiteral("Short"))->SetReadOnly(true);
    t->Edit();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("x")); }),
              QStringLiteral("Field Short is read only"));
    // Cancel returns to browse state so that the next check is the read-only dataset refusing Edit
    // itself.
    t->Cancel();
    t->SetReadOnly(true);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->Edit(); }), QStringLiteral("Cannot modify a read-only dataset"));

    TvrnMemTable empty;
    EXPECT_EQ(MessageOf<EMemTableError>([&] { empty.Open(); }), QStringLiteral("There must be at least one field"));
    EXPECT_FALSE(empty.Active());
}

TEST(MemTable, OneRecordTable)
{
    auto t = MakeCatalogue();
    t->Open();
    EXPECT_TRUE(t->IsEmpty());
    // An empty table reports RecNo -1; once a row is posted, numbering starts at 1.
    EXPECT_EQ(t->RecNo(), -1);
    t->Insert();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("jpg"));
    // SetFieldValues and FieldValues reach a field by name, the same as FieldByName.
    t->SetFieldValues(QStringLiteral("DisplayText"), TVariant("JPEG picture"));
    t->Post();
    t->First();
    EXPECT_FALSE(t->IsEmpty());
    EXPECT_EQ(t->FieldValues(QStringLiteral("DisplayText")).AsString(), QStringLiteral("JPEG picture"));
    t->Edit();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("jpeg"));
    t->Post();
    // Editing the only record and posting it again replaces it in place, so the count stays 1.
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("jpeg"));
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->Version(), QStringLiteral("3.08"));
}

TEST(MemTable, InsertBeforeCurrentAppendAtEnd)
{
    auto t = MakeCatalogue();
    t->Open();
    t->Insert();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("first"));
    t->Post();
    t->First();
    // Insert places the new row before the current one, while AppendRow puts "last" at the end.
    t->Insert();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("before"));
    t->Post();
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("before")) << "the new record is current";
    AppendRow(*t, QStringLiteral("last"));
    t->First();
    t->Insert();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("dropped"));
    // The cancelled insert leaves no row, and the cursor returns to the record that was current
    // before Insert.
    t->Cancel();
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("before")) << "cancel goes back";
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"before", "first", "last"}));
    // Deleting from the front until empty; a new record reuses a freed id.
    for (t->First(); !t->IsEmpty();) t->Delete();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Eof() && t->Bof());
    AppendRow(*t, QStringLiteral("again"));
    // The store count includes freed slots: before, first and last took three slots, and "again"
    // reuses one of them, so the count stays 3.
    EXPECT_EQ(t->Store().RecordCount(), 3) << "the record list did not grow";
}

TEST(MemTable, NavigationAndRecNo)
{
    auto t = MakeCatalogue();
    t->Open();
    for (int i = 1; i <= 5; ++i) AppendRow(*t, QStringLiteral("r%1").arg(i), i);
    t->First();
    EXPECT_TRUE(t->Bof());
    // MoveBy returns the steps actually taken. From record 4, MoveBy(10) can take only 1 step to
    // record 5, which also sets Eof. From record 5, MoveBy(-10) returns -4.
    EXPECT_EQ(t->MoveBy(3), 3);
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_EQ(t->MoveBy(10), 1);
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Size"))->AsInteger(), 5) << "the last record stays current at the end";
    // Prior from the Eof position goes to record 4, because record 5 stayed current.
    t->Prior();
    EXPECT_EQ(t->RecNo(), 4);
    t->SetRecNo(2);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("r2"));
    t->Last();
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 5);
    EXPECT_EQ(t->MoveBy(-10), -4);
    EXPECT_TRUE(t->Bof());
}

TEST(MemTable, LocateAndLookup)
{
    auto t = MakeCatalogue();
    t->Open();
    AppendRow(*t, QStringLiteral("png"), 1);
    AppendRow(*t, QStringLiteral("jpg"), 2);
    AppendRow(*t, QStringLiteral("jpeg"), 3);
    struct Case {
        const char *value;
        TLocateOptions options;
        // size holds the expected Size of the row found. "jp" with a partial key stops at jpg (2),
        // not jpeg (3), because the search starts at First and jpg comes first.
        int size; // 0: not found
    } cases[] = {{"JPG", loCaseInsensitive, 2}, {"JPG", 0, 0},     {"jp", loPartialKey, 2},
                 {"JPE", loPartialKey | loCaseInsensitive, 3}, {"gif", 0, 0}};
    for (const Case &c : cases) {
        t->First();
        const bool found = t->Locate(QStringLiteral("Short"), TVariant(c.value), c.options);
        EXPECT_EQ(found, c.size != 0) << c.value;
        if (found) EXPECT_EQ(t->FieldByName(QStringLiteral("Size"))->AsInteger(), c.size) << c.value;
        else EXPECT_EQ(t->RecNo(), 1) << "a failed locate leaves the cursor";
    }
    // Several fields take a variant array with one value per field, in the order the names are
    // listed.
    EXPECT_TRUE(t->Locate(QStringLiteral("Short;Size"), TVariant(QVector<TVariant>{TVariant("jpeg"), TVariant(3)}), 0));
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->Locate(QStringLiteral("Short;Size"), TVariant("jpeg"), 0); }),
              QStringLiteral("More fields than values"));
    EXPECT_EQ(MessageOf<EMemTableError>([&] {
                  t->Locate(QStringLiteral("Short"), TVariant(QVector<TVariant>{TVariant(QVector<TVariant>{1})}), 0);
              }),
              QStringLiteral("Values variant array has invalid dimension count"));
    t->First();
    // Lookup returns the other field of the matching row without moving the cursor, and a null
    // variant when no row matches.
    EXPECT_EQ(t->Lookup(QStringLiteral("Short"), TVariant("jpg"), QStringLiteral("Size")).AsInteger(), 2);
    EXPECT_EQ(t->RecNo(), 1) << "lookup does not move";
    EXPECT_TRUE(t->Lookup(QStringLiteral("Short"), TVariant("bmp"), QStringLiteral("Size")).IsNull());
}

TEST(MemTable, Bookmarks)
{
    auto t = MakeCatalogue();
    t->Open();
    for (int i = 1; i <= 4; ++i) AppendRow(*t, QStringLiteral("r%1").arg(i), i);
    t->SetRecNo(2);
    const TBookmark second = t->GetBookmark();
    t->SetRecNo(4);
    const TBookmark fourth = t->GetBookmark();
    // Bookmarks compare by position, so row 2's bookmark sorts before row 4's.
    EXPECT_EQ(t->CompareBookmarks(second, fourth), -1);
    EXPECT_EQ(t->CompareBookmarks(fourth, second), 1);
    t->First();
    t->GotoBookmark(second);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Short"))->AsString(), QStringLiteral("r2"));
    // Deletes r2, the row reached through the bookmark.
    t->Delete();
    // The freed record is not read through the old bookmark.
    EXPECT_FALSE(t->BookmarkValid(second));
    AppendRow(*t, QStringLiteral("reuses the slot"));
    EXPECT_FALSE(t->BookmarkValid(second)) << "same slot, new record";
    // A stale bookmark in GotoBookmark raises an error that names the bookmark.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->GotoBookmark(second); }), QStringLiteral("Bookmark -200 not found."));
    EXPECT_TRUE(t->BookmarkValid(fourth));
    t->Close();
    t->Open();
    EXPECT_FALSE(t->BookmarkValid(fourth)) << "reopening draws a new data id";
}

TEST(MemTable, AutoIncrementValues)
{
    TvrnMemTable t;
    t.FieldDefs().Add(QStringLiteral("Id"), ftAutoInc);
    t.FieldDefs().Add(QStringLiteral("Name"), ftString, 10);
    t.SetAutoIncMinValue(5);
    t.Open();
    // Id is set read-only after Open, and the values still arrive, so the table fills the
    // auto-increment column itself, starting at the minimum of 5.
    t.FieldByName(QStringLiteral("Id"))->SetReadOnly(true);
    for (const char *n : {"a", "b"}) {
        t.Append();
        t.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(n));
        t.Post();
    }
    EXPECT_EQ(Column(t, QStringLiteral("Id")), (QStringList{"5", "6"}));
}

TEST(MemTable, EventsAndFieldHooks)
{
    auto t = MakeCatalogue();
    QStringList log;
    // note builds an event handler that adds its name to log, so the log shows both which events
    // fired and their order.
    auto note = [&log](const char *what) { return [&log, what](TDataSet &) { log << QString::fromLatin1(what); }; };
    t->BeforeInsert = note("BeforeInsert");
    t->OnNewRecord = note("OnNewRecord");
    t->AfterInsert = note("AfterInsert");
    t->BeforePost = note("BeforePost");
    t->AfterPost = note("AfterPost");
    t->BeforeEdit = note("BeforeEdit");
    t->BeforeCancel = note("BeforeCancel");
    t->BeforeDelete = note("BeforeDelete");
    t->AfterDelete = note("AfterDelete");
    t->Open();
    TField *size = t->FieldByName(QStringLiteral("Size"));
    size->OnChange = [&log](TField &f) { log << QStringLiteral("change %1").arg(f.AsInteger()); };
    size->OnValidate = [](TField &f) {
        if (f.AsInteger() == 13) throw EDatabaseError(QStringLiteral("unlucky"));
    };
    // Size is given range limits 0 to 100 through TIntegerField; 101 then fails with the range
    // message, and 13 is refused earlier by OnValidate.
    static_cast<TIntegerField *>(size)->MinValue = 0;
    static_cast<TIntegerField *>(size)->MaxValue = 100;
    // The default expression is applied when Append starts the new row, before any field is set.
    t->FieldByName(QStringLiteral("DisplayText"))->SetDefaultExpression(QStringLiteral("new"));

    t->Append();
    EXPECT_EQ(t->FieldByName(QStringLiteral("DisplayText"))->AsString(), QStringLiteral("new"));
    size->SetAsInteger(7);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { size->SetAsInteger(13); }), QStringLiteral("unlucky"));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { size->SetAsInteger(101); }),
              QStringLiteral("101 is not a valid value for field 'Size'. The allowed range is 0 to 100"));
    EXPECT_EQ(size->AsInteger(), 7) << "refused values leave the field";
    t->Post();
    t->Edit();
    t->Cancel();
    t->Delete();
    // Only "change 7" is logged: the refused values 13 and 101 never reach OnChange. Edit, Cancel
    // and Delete each log only the handlers wired above.
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "change 7", "BeforePost", "AfterPost",
                                "BeforeEdit", "BeforeCancel", "BeforeDelete", "AfterDelete"}));

    TField *shortName = t->FieldByName(QStringLiteral("Short"));
    // Required is checked at Post; the refused post leaves the insert open, so Cancel follows.
    shortName->SetRequired(true);
    t->Append();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t->Post(); }), QStringLiteral("Field 'Short' must have a value"));
    t->Cancel();
}

TEST(MemTable, ErrorEventsCanRetryOrAbort)
{
    auto t = MakeCatalogue();
    t->IndexDefs().Add(QStringLiteral("U"), QStringLiteral("Short"), ixUnique);
    t->Open();
    AppendRow(*t, QStringLiteral("a"));
    int calls = 0;
    // The second "a" breaks the unique index U. The handler renames the row to "b" and asks for a
    // retry, so one failed attempt (calls == 1) is followed by a post that succeeds.
    t->OnPostError = [&](TDataSet &ds, EDatabaseError &, TDataAction &action) {
        ++calls;
        ds.FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("b"));
        action = daRetry;
    };
    AppendRow(*t, QStringLiteral("a"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "b"}));
    // With daAbort, Post throws EAbort instead of the index error and leaves the row in insert
    // state for Cancel.
    t->OnPostError = [](TDataSet &, EDatabaseError &, TDataAction &action) { action = daAbort; };
    t->Append();
    t->FieldByName(QStringLiteral("Short"))->SetAsString(QStringLiteral("a"));
    EXPECT_THROW(t->Post(), EAbort);
    t->Cancel();
}

TEST(MemTable, DataTypesRoundTrip)
{
    TvrnMemTable t;
    const TFieldType types[] = {ftSmallint, ftWord, ftLargeint, ftFloat, ftCurrency, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes};
    // Fields are named F plus the type's enum value, so the range error below names F2 for
    // ftSmallint. The byte types get size 4 and the rest size 0.
    for (TFieldType ty : types) t.FieldDefs().Add(QStringLiteral("F%1").arg(int(ty)), ty, (ty == ftBytes || ty == ftVarBytes) ? 4 : 0);
    t.Open();
    t.Append();
    auto f = [&](TFieldType ty) { return t.FieldByName(QStringLiteral("F%1").arg(int(ty))); };
    f(ftSmallint)->SetAsInteger(-32768);
    f(ftWord)->SetAsInteger(65535);
    f(ftLargeint)->SetAsLargeInt(int64_t(1) << 40);
    f(ftFloat)->SetAsFloat(2.5);
    f(ftCurrency)->SetAsFloat(1.25);
    f(ftDate)->SetAsString(QStringLiteral("2024-02-29"));
    f(ftTime)->SetAsString(QStringLiteral("13:45:10"));
    f(ftDateTime)->SetAsString(QStringLiteral("1899-12-29 12:00:00"));
    static_cast<TBytesField *>(f(ftBytes))->SetAsBytes(QByteArray("\x01\x02", 2));
    static_cast<TBytesField *>(f(ftVarBytes))->SetAsBytes(QByteArray("xyz"));
    // The refused 40000 leaves -32768 in place, as the read after Post confirms.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { f(ftSmallint)->SetAsInteger(40000); }),
              QStringLiteral("40000 is not a valid value for field 'F2'. The allowed range is -32768 to 32767"));
    t.Post();
    t.First();
    EXPECT_EQ(f(ftSmallint)->AsInteger(), -32768);
    EXPECT_EQ(f(ftWord)->AsInteger(), 65535);
    EXPECT_EQ(f(ftLargeint)->AsLargeInt(), int64_t(1) << 40);
    EXPECT_EQ(f(ftFloat)->AsFloat(), 2.5);
    EXPECT_EQ(f(ftCurrency)->AsFloat(), 1.25);
    // The date goes in as 2024-02-29 but is read back in day/month/year form without a leading
    // zero.
    EXPECT_EQ(f(ftDate)->AsString(), QStringLiteral("29/2/2024"));
    EXPECT_EQ(f(ftTime)->AsString(), QStringLiteral("13:45:10"));
    // -1.5 puts 1899-12-29 at day -1, so day 0 is 1899-12-30; noon adds half a day away from zero,
    // giving -1.5 rather than -0.5.
    EXPECT_DOUBLE_EQ(f(ftDateTime)->AsDateTime(), -1.5) << "before the day-count epoch, the time counts away from 0";
    // Fixed-size bytes are padded with zeros to 4, while var-bytes keeps its length of 3.
    EXPECT_EQ(static_cast<TBytesField *>(f(ftBytes))->AsBytes(), QByteArray("\x01\x02\x00\x00", 4));
    EXPECT_EQ(static_cast<TBytesField *>(f(ftVarBytes))->AsBytes(), QByteArray("xyz"));
}

TEST(MemTable, BlobStream)
{
    TvrnMemTable t;
    t.FieldDefs().Add(QStringLiteral("Notes"), ftMemo);
    t.Open();
    TField *notes = t.FieldByName(QStringLiteral("Notes"));
    int changes = 0;
    notes->OnChange = [&](TField &) { ++changes; };
    t.Append();
    {
        std::unique_ptr<TStream> s = t.CreateBlobStream(notes, bmWrite);
        s->WriteBytes(QByteArray("abc"));
    }
    EXPECT_EQ(changes, 1);
    t.Post();
    std::unique_ptr<TStream> r = t.CreateBlobStream(notes, bmRead);
    EXPECT_EQ(r->Size(), 3);
    // ReadBytes(-1) here returns the whole stored value of 3 bytes.
    EXPECT_EQ(r->ReadBytes(-1), QByteArray("abc"));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.CreateBlobStream(notes, bmWrite); }),
              QStringLiteral("Dataset is not in edit mode."));
    // Editing replaces the value only when posted; a cancel keeps the old one.
    t.Edit();
    notes->SetAsString(QStringLiteral("changed"));
    t.Cancel();
    EXPECT_EQ(notes->AsString(), QStringLiteral("abc"));
    t.Edit();
    // Clear followed by Post stores a null, not an empty text.
    notes->Clear();
    t.Post();
    EXPECT_TRUE(notes->IsNull());
    // MessageOf is expected to yield "no exception", so opening a read stream in browse state must
    // not throw.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { t.CreateBlobStream(t.FieldByName(QStringLiteral("Notes")), bmRead); }),
              QStringLiteral("no exception"))
        << "reading is allowed in browse state";
}

TEST(MemTable, DisableControlsHoldsNotifications)
{
    auto t = MakeCatalogue();
    TDataSource source(t.get());
    int changes = 0;
    source.OnDataChange = [&](TDataSource &, TField *) { ++changes; };
    t->Open();
    // The count is reset after Open, so only notices sent while controls are disabled, or on
    // re-enabling, are counted.
    changes = 0;
    t->DisableControls();
    for (int i = 0; i < 5; ++i) AppendRow(*t, QStringLiteral("r%1").arg(i));
    t->First();
    EXPECT_EQ(changes, 0);
    t->EnableControls();
    // Five appends and a First while disabled produce no notices, and EnableControls sends exactly
    // one.
    EXPECT_EQ(changes, 1) << "one change notice when the controls come back";
}

} // namespace
