// Attaching, copying, merging, stream formats, persistent files, change
// resolving and transactions.
#include "kits/controls/vrnDeltaHandler.h"
#include "kits/controls/vrnStreamFormat.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Builds an open table whose Id is an auto-increment counter starting at 0 and whose Name is "n0",
// "n1" and so on; Numbered(3) holds n0, n1 and n2. The caller owns the table through the returned
// pointer, and a count of 0 gives an open, empty table.
std::unique_ptr<TvrnMemTable> Numbered(int count)
{
    auto t = std::make_unique<TvrnMemTable>();
    t->FieldDefs().Add(QStringLiteral("Id"), ftAutoInc);
    t->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    t->Open();
    // Each Append and Post pair sets only Name, leaving Id to the counter.
    for (int i = 0; i < count; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("n%1").arg(i));
        t->Post();
    }
    return t;
}

// A line-per-record text format: enough to hold the persistent file.
class LinesFormat : public TvrnCustomStreamFormat {
protected:
    // Writes each record's Name followed by a newline, walking from First to Eof, so records n0
    // and n1 give "n0\nn1\n" before any compression.
    void SaveStep1(TvrnCustomMemTable &t) override
    {
        for (t.First(); !t.Eof(); t.Next()) WorkStream()->WriteBytes(t.FieldByName(QStringLiteral("Name"))->AsString().toUtf8() + '\n');
    }
    // Fields in loaded data are matched to the table's fields by name alone.
    TField *MatchField(TvrnCustomMemTable &t, const QString &name) override { return t.FindField(name); }
    // Reads the whole rest of the stream (length -1) and splits it on newlines. Empty pieces, such
    // as the one after the final newline, are skipped, so "first\nsecond\n" gives exactly two
    // records.
    void LoadStep2(TvrnCustomMemTable &t) override
    {
        for (const QByteArray &line : WorkStream()->ReadBytes(-1).split('\n')) {
            if (line.isEmpty()) continue;
            t.Append();
            t.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromUtf8(line));
            t.Post();
        }
    }
};

TEST(MemTableServices, Attaching)
{
    auto owner = std::make_unique<TvrnMemTable>();
    owner->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    owner->SetAttachMaxCount(2); // a free entry: attaching works while the owner is open
    owner->Open();
    AppendName(*owner, QStringLiteral("x"));
    TvrnMemTable view;
    // A table cannot be attached to itself, and an attachment cannot in turn own one, so attaching
    // goes only one level deep.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { view.SetAttachedTo(&view); }), QStringLiteral("Cant attach memorytable to it self."));
    view.SetAttachedTo(owner.get());
    TvrnMemTable second;
    EXPECT_EQ(MessageOf<EMemTableError>([&] { second.SetAttachedTo(&view); }),
              QStringLiteral("Cant attach to another table which itself is an attachment."));
    // The view opens on the owner's store, so the owner's one record is already in it.
    view.Open();
    EXPECT_EQ(view.RecordCount(), 1) << "one store, seen from both";
    EXPECT_EQ(MessageOf<EMemTableError>([&] { TvrnMemTable third; third.SetAttachedTo(owner.get()); }),
              QStringLiteral("Table must be closed for this operation."))
        << "no free entry while tables are open";
    // A record posted through the view lands in the shared store and shows in the owner's column
    // after the owner's own record.
    view.Append();
    view.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("from view"));
    view.Post();
    EXPECT_EQ(Column(*owner, QStringLiteral("Name")), (QStringList{"x", "from view"}));
    EXPECT_EQ(MessageOf<EMemTableError>([&] { owner->SetStandalone(true); }), QStringLiteral("Table must be closed for this operation."));
    owner->Close();
    EXPECT_FALSE(view.Active()) << "closing the owner closes its attachments";
    // Once the owner is closed, neither table may go standalone: the view because it is attached,
    // and the owner because the view still points at it.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { view.SetStandalone(true); }), QStringLiteral("Table is attached to another table."));
    EXPECT_EQ(MessageOf<EMemTableError>([&] { owner->SetStandalone(true); }), QStringLiteral("Children are attached to this table."));
    // An attach limit of 0 is rejected with a range error, not a table error.
    EXPECT_EQ(MessageOf<ERangeError>([&] { owner->SetAttachMaxCount(0); }), QStringLiteral("Invalid argument."));
    // Passing nullptr detaches the view, which then opens on its own field definitions and an
    // empty store of its own.
    view.SetAttachedTo(nullptr);
    view.FieldDefs().Add(QStringLiteral("Own"), ftInteger);
    view.Open();
    EXPECT_EQ(view.RecordCount(), 0) << "detached: a store of its own";
}

TEST(MemTableServices, AttachedTablesFollowChanges)
{
    TvrnMemTable owner;
    owner.SetPerformance(mtpfSmall); // long values live outside the records
    owner.FieldDefs().Add(QStringLiteral("Name"), ftString, 40);
    owner.SetAttachMaxCount(2);
    owner.Open();
    for (const char *n : {"first name", "second name", "third name"}) AppendName(owner, QString::fromLatin1(n));
    TvrnMemTable view;
    view.SetAttachedTo(&owner);
    view.Open();
    // Both tables stand on record 2 ("second name"), so the owner's Delete removes the record the
    // view shows, and with auto refresh on the view moves to the next record at once.
    view.SetRecNo(2);
    owner.SetRecNo(2);
    owner.Delete();
    EXPECT_EQ(view.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("third name")) << "refreshed at once";
    // With auto refresh off on both tables, the view is not moved when the owner deletes the first
    // record, and the append that follows may take that record's storage slot.
    view.AttachedAutoRefresh = false;
    owner.AttachedAutoRefresh = false;
    view.First();
    owner.First();
    owner.Delete(); // the view, not refreshed, still stands on the deleted record
    AppendName(owner, QStringLiteral("reuses the slot"));
    EXPECT_TRUE(view.FieldByName(QStringLiteral("Name"))->AsString().isEmpty())
        << "a long value is never read from the record that took the slot";
    // Moving the view explicitly reads the store afresh: the two surviving records, in their
    // order.
    view.First();
    EXPECT_EQ(Column(view, QStringLiteral("Name")), (QStringList{"third name", "reuses the slot"}));
    EXPECT_EQ(view.RecordCount(), 2);
}

TEST(MemTableServices, CopyingRecords)
{
    auto source = Numbered(25);
    TvrnMemTable copy;
    // LoadLimit caps how many source records FillFromDataSet takes, here 10 of 25, so the table
    // reports that it is not loaded completely.
    copy.LoadLimit = 10;
    copy.FillFromDataSet(*source, 1);
    EXPECT_EQ(copy.RecordCount(), 10);
    EXPECT_FALSE(copy.LoadedCompletely());
    EXPECT_EQ(Column(copy, QStringLiteral("Id")).first(), QStringLiteral("0")) << "counter values fill an empty table";
    EXPECT_EQ(Column(copy, QStringLiteral("Name")).last(), QStringLiteral("n9"));
    // Refilling with option 0 and a limit equal to the source's 25 records takes all of them.
    copy.LoadLimit = 25;
    copy.FillFromDataSet(*source, 0);
    EXPECT_TRUE(copy.LoadedCompletely()) << "exactly the limit, nothing left behind";

    // Appending to a table that holds records skips the counter: it gets its own values.
    auto target = Numbered(2);
    // SaveLimit 3 caps AppendToDataSet: n0, n1 and n2 are appended after the target's own n0 and
    // n1 and receive Ids 2, 3 and 4 from the target's counter. Since 22 source records stay
    // behind, SavedCompletely is false.
    source->SaveLimit = 3;
    source->AppendToDataSet(*target);
    EXPECT_EQ(Column(*target, QStringLiteral("Id")), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(Column(*target, QStringLiteral("Name")), (QStringList{"n0", "n1", "n0", "n1", "n2"}));
    EXPECT_FALSE(source->SavedCompletely());
    // Adding bit 32 to the options makes FillFromDataSet throw a table error.
    EXPECT_THROW(copy.FillFromDataSet(*source, 32 | 1), EMemTableError);
}

TEST(MemTableServices, Merging)
{
    auto source = Numbered(3);
    auto destination = MakeCatalogue();
    destination->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    destination->Open();
    // Only the first value ("keep") and the fifth, Name = "n1", are set; the catalogue's other
    // fields stay empty.
    destination->AppendRecord({TVariant("keep"), TVariant(), TVariant(), TVariant(), TVariant("n1")});
    // Edit is called both before and after First, and the Name change goes through the second
    // call, on the first record.
    source->Edit();
    source->First();
    source->Edit();
    source->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("n1"));
    source->Post(); // the source now holds n1, n1, n2
    // Merging keyed on Name with option 1 leaves the destination at its single record.
    source->MergeIntoDataSet(*destination, QStringLiteral("Name"), 1);
    EXPECT_EQ(destination->RecordCount(), 1) << "option 1 adds nothing";
    // Merging all by Name leaves one record per distinct name. The destination's n1 and the
    // source's two n1 records end as a single n1, n2 is added, and n0 no longer exists in the
    // source after the edit.
    source->MergeIntoDataSetAll(*destination, QStringLiteral("Name"));
    EXPECT_EQ(Column(*destination, QStringLiteral("Name")), (QStringList{"n1", "n2"}));
}

TEST(MemTableServices, StreamFormatBase)
{
    auto t = Numbered(2);
    TMemoryStream stream;
    // A null format is refused with an error.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->WriteStreamWithFormat(stream, nullptr); }), QStringLiteral("No format specified."));
    TvrnCustomStreamFormat base;
    stream.WriteBytes("old");
    t->WriteStreamWithFormat(stream, &base);
    EXPECT_EQ(stream.Size(), 0) << "the base writes nothing and clears the stream";
    // Reading the emptied stream with the base format fails because the base supplies no field
    // count.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->ReadStreamWithFormat(stream, &base); }),
              QStringLiteral("Couldnt determine field count for load."));
    EXPECT_TRUE(t->EnableIndexes) << "a failed load undoes its preparation";
    EXPECT_FALSE(t->IsLoading());

    LinesFormat lines;
    // OnCompress receives the plain stream the format wrote and the stream that ends up in the
    // target. This handler reverses the bytes, so "n0\nn1\n" is stored as "\n1n\n0n".
    lines.OnCompress = [](TvrnCustomMemTable &, TStream &plain, TStream &packed) {
        QByteArray b = plain.ReadBytes(-1);
        std::reverse(b.begin(), b.end());
        packed.WriteBytes(b);
    };
    TMemoryStream packed;
    t->WriteStreamWithFormat(packed, &lines);
    // The cast only reaches Data(), since packed is already a TMemoryStream.
    EXPECT_EQ(static_cast<TMemoryStream &>(packed).Data(), QByteArray("\n1n\n0n"));
}

namespace {
// A table of names kept in a file through the format, with a backup.
void MakePersistent(TvrnMemTable &t, const QString &file, LinesFormat &format)
{
    // With Persistent set, a file and a format, Open loads the file through the format and Close
    // writes it back. PersistentBackup keeps the previous content in a .bak file beside it, as the
    // tests below check.
    t.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    t.Persistent = true;
    t.PersistentFile = file;
    t.PersistentFormat = &format;
    t.PersistentBackup = true;
}
}

TEST(MemTableServices, PersistentFileKeepsABackup)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("names.txt"));
    LinesFormat format;
    {
        // The file is written in LinesFormat's own shape before the table opens, so Open reads two
        // records from it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first\nsecond\n");
    }
    TvrnMemTable t;
    MakePersistent(t, file, format);
    t.Open();
    EXPECT_EQ(Column(t, QStringLiteral("Name")), (QStringList{"first", "second"}));
    AppendName(t, QStringLiteral("third"));
    // Close saves the table: the main file gets all three names, and names.bak gets the content
    // from before the save.
    t.Close();
    QFile saved(file), backup(dir.filePath(QStringLiteral("names.bak")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("first\nsecond\nthird\n"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("first\nsecond\n"));
    // No file named names.$$$ may remain after a save.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("names.$$$"))));

    // A save that fails leaves the old file as it was.
    format.BeforeSave = [](TvrnCustomStreamFormat &) { throw EWriteError(QStringLiteral("disk full")); };
    // Reopening loads the three saved names. Because BeforeSave now throws, the Close that follows
    // fails with that same EWriteError.
    t.Open();
    AppendName(t, QStringLiteral("lost"));
    EXPECT_THROW(t.Close(), EWriteError);
    // The file is closed and reopened so that the read starts from its current content.
    saved.close();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The failed save left the file as the first save wrote it, with "lost" nowhere in it.
    EXPECT_EQ(saved.readAll(), QByteArray("first\nsecond\nthird\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("names.$$$"))));
}

// A persistent file that is a symbolic link stays a link: the file it names
// takes the records, and the backup is a copy of that file's old content.
TEST(MemTableServices, PersistentFileThroughALinkUpdatesItsTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    const QString target = dir.filePath(QStringLiteral("data/real.txt"));
    const QString link = dir.filePath(QStringLiteral("names.txt"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first\n");
    }
    // The link is relative, so "data/real.txt" is resolved from the link's own directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("data/real.txt"), link));
    LinesFormat format;
    TvrnMemTable t;
    MakePersistent(t, link, format);
    t.Open();
    AppendName(t, QStringLiteral("second"));
    t.Close();

    // After the save the link still names the same target, so the save wrote into the target
    // rather than replacing the link with a plain file.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QFile saved(target), backup(dir.filePath(QStringLiteral("names.bak")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("first\nsecond\n"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("first\n"));
    // The backup is named after the link and placed in the link's directory, and it is a regular
    // file holding the target's old content.
    EXPECT_FALSE(QFileInfo(backup.fileName()).isSymLink());
    // The listing includes hidden and system entries so that any leftover is counted. Only the
    // link and the backup may be files at the top level.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{"names.bak", "names.txt"}));
}

// Records the name of each handler a change is routed to, in the order of the calls.
class Recorder : public TvrnCustomDeltaHandler {
public:
    QStringList seen;

protected:
    void HandleInserted(bool &, TUpdateStatus &) override { seen << QStringLiteral("inserted"); }
    void HandleDeleted(bool &, TUpdateStatus &) override { seen << QStringLiteral("deleted"); }
    void HandleModified(bool &, TUpdateStatus &) override { seen << QStringLiteral("modified"); }
    // Sets retry only while fewer than two names are recorded, so the first unmodified call asks
    // to be called again and the second ends the loop. That is why ResolvingChanges sees
    // "unmodified" twice.
    void HandleUnmodified(bool &retry, TUpdateStatus &) override
    {
        seen << QStringLiteral("unmodified");
        retry = seen.size() < 2; // asked again once
    }
};

TEST(MemTableServices, ResolvingChanges)
{
    Recorder handler;
    // Resolving fails when the handler has no table assigned.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { handler.ResolveChanges(); }),
              QStringLiteral("Delta handler is not assigned to any memorytables."));
    auto t = MakeCatalogue();
    // Versioning is switched on before Open, and the handler is set on the open table.
    t->SetEnableVersioning(true);
    t->Open();
    t->SetDeltaHandler(&handler);
    // A record inserted and then deleted reaches the handler as unmodified rather than as inserted
    // or deleted.
    AppendRow(*t, QStringLiteral("gone"));
    t->Delete();
    handler.ResolveChanges();
    EXPECT_EQ(handler.seen, (QStringList{"unmodified", "unmodified"})) << "insert then delete is no change";
    // Removing the handler from the table also clears the handler's table.
    t->SetDeltaHandler(nullptr);
    EXPECT_EQ(handler.Table(), nullptr);
}

TEST(MemTableServices, Transactions)
{
    auto t = MakeCatalogue();
    t->Open();
    // Transactions need versioning, and without it OpenTransaction throws.
    EXPECT_EQ(MessageOf<EMemTableError>([&] { t->OpenTransaction(); }),
              QStringLiteral("Transactioning requires multiversion versioning."));
    t->Close();
    t->SetEnableVersioning(true);
    // The versioning settings are changed while the table is closed.
    t->SetVersioningMode(mtvmAllSinceCheckPoint);
    t->Open();
    AppendRow(*t, QStringLiteral("a"), 1);
    AppendRow(*t, QStringLiteral("b"), 2);
    t->OpenTransaction();
    // Inside the transaction, c is appended, a is edited twice (to 10, then 11) and b is deleted,
    // so the sizes read 11 and 3.
    AppendRow(*t, QStringLiteral("c"), 3);
    ASSERT_TRUE(t->Locate(QStringLiteral("Short"), TVariant("a"), 0));
    t->Edit();
    t->FieldByName(QStringLiteral("Size"))->SetAsInteger(10);
    t->Post();
    t->Edit();
    t->FieldByName(QStringLiteral("Size"))->SetAsInteger(11);
    t->Post();
    ASSERT_TRUE(t->Locate(QStringLiteral("Short"), TVariant("b"), 0));
    t->Delete();
    EXPECT_EQ(Column(*t, QStringLiteral("Size")), (QStringList{"11", "3"}));
    // Cancelling undoes all of these changes, both edits of a included, and restores a = 1 and b =
    // 2.
    t->CancelTransaction();
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "b"}));
    EXPECT_EQ(Column(*t, QStringLiteral("Size")), (QStringList{"1", "2"}));

    t->OpenTransaction();
    AppendRow(*t, QStringLiteral("kept"), 4);
    // AcceptTransaction commits the level, so cancelling a later, empty transaction does not
    // remove "kept".
    t->AcceptTransaction();
    t->OpenTransaction();
    t->CancelTransaction();
    EXPECT_EQ(Column(*t, QStringLiteral("Short")), (QStringList{"a", "b", "kept"})) << "a committed level stays";
}

TEST(MemTableServices, MasterAndDetail)
{
    auto master = MakeCatalogue();
    master->Open();
    AppendRow(*master, QStringLiteral("jpg"));
    AppendRow(*master, QStringLiteral("png"));
    TDataSource masterSource(master.get());
    TvrnMemTable detail;
    detail.FieldDefs().Add(QStringLiteral("Ext"), ftString, 10);
    detail.FieldDefs().Add(QStringLiteral("Program"), ftString, 20);
    detail.Open();
    detail.AppendRecord({TVariant("jpg"), TVariant("viewer")});
    detail.AppendRecord({TVariant("png"), TVariant("painter")});
    detail.AppendRecord({TVariant("jpg"), TVariant("editor")});
    // Ext in the detail is linked to Short in the master. Once the master source is set, the
    // detail shows only records whose Ext equals the current master's Short.
    detail.SetDetailFields(QStringLiteral("Ext"));
    detail.SetMasterFields(QStringLiteral("Short"));
    detail.SetMasterSource(&masterSource);
    master->First();
    // On the first master record (jpg), the two matching detail records appear in insertion order.
    EXPECT_EQ(Column(detail, QStringLiteral("Program")), (QStringList{"viewer", "editor"}));
    master->Next();
    EXPECT_EQ(Column(detail, QStringLiteral("Program")), (QStringList{"painter"}));
    // Append on the linked detail fills Ext from the current master (png), and Cancel drops the
    // new record again.
    detail.Append();
    EXPECT_EQ(detail.FieldByName(QStringLiteral("Ext"))->AsString(), QStringLiteral("png")) << "new details get the master's key";
    detail.Cancel();
    TDataSource detailSource(&detail);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { detail.SetMasterSource(&detailSource); }),
              QStringLiteral("Selfreferencing master/detail relations not allowed."));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { master->SetMasterSource(&detailSource); }),
              QStringLiteral("Selfreferencing master/detail relations not allowed."))
        << "the detail is linked to the master";
    {
        // passing is destroyed at the end of the block. This clears the detail's master source, so
        // afterwards the detail is unfiltered and shows all three records.
        TDataSource passing(master.get());
        detail.SetMasterSource(&passing);
    }
    EXPECT_EQ(detail.MasterSource(), nullptr) << "a source that goes away unlinks itself";
    EXPECT_EQ(detail.RecordCount(), 3);
}

} // namespace
