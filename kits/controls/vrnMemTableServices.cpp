// Attaching tables, copying structure and records, files through stream
// formats, the persistent file and transactions.
#include "kits/controls/vrnDeltaHandler.h"
#include "kits/controls/vrnFilter.h"
#include "kits/controls/vrnMemTable.h"
#include "kits/controls/vrnStreamFormat.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Streams.h"

#include <typeinfo>

// ---------------------------------------------------------------- opening and closing

void TvrnCustomMemTable::AfterOpenServices()
{
    // Cleared so that the next close saves the persistent file again; SavePersistent sets it to
    // allow one save per open.
    m_persistentSaved = false;
    ParseMasterDetail();
    // Fills the master key from the master's current record so detail filtering holds from the
    // first positioning.
    if (m_masterLink.Active() && !m_masterLink.Fields().isEmpty()) MasterRecordChanged();
    LoadPersistent();
    ParseFilter();
    // Repositions only when a filter is in effect, either as an expression tree or through the
    // record event.
    if (Filtered() && (m_filterTree || OnFilterRecord)) First();
}

// Runs before closing, while the records are still in the store.
void TvrnCustomMemTable::BeforeCloseServices() { SavePersistent(); }

// ---------------------------------------------------------------- attaching

void TvrnCustomMemTable::SetAttachedTo(TvrnCustomMemTable *table)
{
    if (table == m_attachedTo) return;
    if (table == this) throw EMemTableError(QString::fromLatin1(vrnText::AttachSelf));
    // Attaching is one level deep: a table that is itself attached cannot be a target.
    if (table && table->AttachedTo()) throw EMemTableError(QString::fromLatin1(vrnText::AttachToAttachment));
    // The table closes before its store changes, so no cursor or index refers to the old store.
    Close();
    // Leaving a shared store gives this table a new store and index set of its own, with row order
    // as the current index and the attach number back at zero.
    if (m_attachedTo) {
        m_store->DetachTable(this);
        m_attachedTo = nullptr;
        m_ownStore = std::make_unique<TvrnCommon>(this);
        m_store = m_ownStore.get();
        m_indexes = std::make_unique<TvrnIndexes>(this);
        m_currentIndex = m_indexes->RowOrder();
        m_attachNumber = 0;
    }
    if (!table) return;
    // Tables attached to this one go back to stores of their own first.
    const auto tables = m_store->Attached();
    // The loop walks a copy of the attached list, so the detaches made inside it do not disturb
    // the iteration.
    for (TvrnCustomMemTable *t : tables)
        if (t && t != this) t->SetAttachedTo(nullptr);
    TvrnCommon *shared = &table->Store();
    m_attachNumber = shared->AttachTable(this); // on failure this table keeps its own store
    // The own store is dropped only after the shared store has accepted this table.
    m_ownStore.reset();
    m_store = shared;
    m_attachedTo = table;
    // Indexes are rebuilt against the shared store and the field definitions are copied from the
    // target, so both tables read the records the same way.
    m_indexes = std::make_unique<TvrnIndexes>(this);
    m_currentIndex = m_indexes->RowOrder();
    FieldDefs() = table->FieldDefs();
}

void TvrnCustomMemTable::SetDeltaHandler(TvrnCustomDeltaHandler *handler)
{
    if (handler == m_deltaHandler) return;
    // Keeps the link one to one: the old handler is unlinked, and a handler still held by another
    // table is taken from it first.
    if (m_deltaHandler) m_deltaHandler->SetTableLink(nullptr);
    m_deltaHandler = handler;
    if (handler) {
        if (handler->Table() && handler->Table() != this) handler->Table()->SetDeltaHandler(nullptr);
        handler->SetTableLink(this);
    }
}

// ---------------------------------------------------------------- structure

void TvrnCustomMemTable::CopyStructure(TDataSet *source, unsigned options)
{
    // Other tables on this store are closed first, even when source is null.
    m_store->CloseOtherTables(this);
    if (!source) return;
    // Checked before Close, so a source with too many fields leaves this table open and unchanged.
    if (source->FieldDefs().FlatCount() > TvrnLayout::MaxFields)
        throw EMemTableError(QString::fromLatin1(vrnText::TooManyFieldDefs));
    Close();
    FieldDefs().Clear();
    for (const TFieldDef &d : source->FieldDefs()) {
        TFieldDef copy = d;
        // Wide string and GUID definitions become plain string definitions; the size is kept.
        if (copy.DataType == ftWideString || copy.DataType == ftGuid) copy.DataType = ftString;
        FieldDefs().Add(copy.Name, copy.DataType, copy.Size, copy.Required) = copy;
    }
    // Walks backwards so that Delete does not shift definitions still to be checked. Bit 2 of
    // options also drops definitions whose name has no field in the source.
    for (int i = FieldDefs().Count() - 1; i >= 0; --i)
        if (!IsSupportedType(FieldDefs()[i].DataType) || ((options & 2) && !source->FindField(FieldDefs()[i].Name)))
            FieldDefs().Delete(i);
    while (FieldCount() > 0) RemoveField(Field(FieldCount() - 1));
    // With persistent fields in the source, field objects are created from the definitions now and
    // each is marked as not default.
    if (source->HasPersistentFields()) {
        CreateFields();
        for (int i = 0; i < FieldCount(); ++i) Field(i)->SetDefaultField(false);
    }
    // Bits 8 and 16 of options add the source's lookup and calculated fields by name, kind and
    // size only. A name already present is skipped, and a type that yields no field is passed
    // over.
    for (int i = 0; i < source->FieldCount(); ++i) {
        TField *s = source->Field(i);
        const bool lookup = s->FieldKind() == fkLookup && (options & 8);
        const bool calc = s->FieldKind() == fkCalculated && (options & 16);
        if (!lookup && !calc) continue;
        TFieldType type = s->DataType() == ftWideString || s->DataType() == ftGuid ? ftString : s->DataType();
        std::unique_ptr<TField> f = CreateFieldOfType(type, s->Size());
        if (!f) continue;
        f->SetFieldName(s->FieldName());
        f->SetFieldKind(s->FieldKind());
        if (!FindField(f->FieldName())) AddField(std::move(f));
    }
    // Bit 4 of options copies display and validation properties from the source by field name.
    if (options & 4) TakeFieldProperties(*source);
    m_autoIncField = nullptr;
    // Resets the counter so that its maximum sits one below its minimum, as for a table with no
    // counter values yet.
    m_store->SetAutoIncMax(m_store->AutoIncMin() - 1);
}

void TvrnCustomMemTable::TakeFieldProperties(TDataSet &source)
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Field(i);
        // Fields without a namesake in the source keep their own properties and get no event call.
        TField *s = source.FindField(f->FieldName());
        if (!s) continue;
        f->SetDisplayLabel(s->DisplayLabel());
        f->SetRequired(s->Required());
        f->SetReadOnly(s->ReadOnly());
        f->SetVisible(s->Visible());
        f->SetDefaultExpression(s->DefaultExpression());
        // Ranges, precision and display values are copied only when both fields are of the
        // matching field class.
        if (auto *fi = dynamic_cast<TIntegerField *>(f))
            if (auto *si = dynamic_cast<TIntegerField *>(s)) {
                fi->MinValue = si->MinValue;
                fi->MaxValue = si->MaxValue;
            }
        if (auto *ff = dynamic_cast<TFloatField *>(f))
            if (auto *sf = dynamic_cast<TFloatField *>(s)) {
                ff->MinValue = sf->MinValue;
                ff->MaxValue = sf->MaxValue;
                ff->Precision = sf->Precision;
            }
        if (auto *fb = dynamic_cast<TBooleanField *>(f))
            if (auto *sb = dynamic_cast<TBooleanField *>(s)) fb->DisplayValues = sb->DisplayValues;
        // Called after the copying, so the handler can change any property that was just taken
        // over.
        if (OnSetupFieldProperties) OnSetupFieldProperties(*this, f);
    }
}

// ---------------------------------------------------------------- copying records

namespace {
bool CopiesAsText(const TField *d, const TField *s)
{
    // Values go through text when the field classes differ, when either side is a large integer,
    // or when the destination is an Oracle blob or clob.
    return typeid(*d) != typeid(*s) || d->DataType() == ftLargeint || s->DataType() == ftLargeint ||
           d->DataType() == ftOraBlob || d->DataType() == ftOraClob;
}

void CopyValue(TField *d, TField *s, bool asText)
{
    // Null wins over every other case; a blob-to-blob copy moves raw bytes whatever asText says.
    if (s->IsNull()) {
        d->Clear();
    } else if (d->IsBlob() && s->IsBlob()) {
        static_cast<TBlobField *>(d)->SetAsBytes(static_cast<TBlobField *>(s)->AsBytes());
    } else if (asText) {
        d->SetAsString(s->AsString());
    } else {
        d->SetValue(s->Value());
    }
}
}

int TvrnCustomMemTable::TransferRecords(TDataSet &source, TDataSet &destination, int limit)
{
    struct Pair {
        TField *d, *s;
    };
    QVector<Pair> map;
    // Sampled before the first append, since the copy itself makes the destination non-empty.
    const bool destinationHasRecords = !destination.IsEmpty();
    for (int i = 0; i < destination.FieldCount(); ++i) {
        TField *d = destination.Field(i);
        // Lookup, aggregate and unsupported destination fields are never written; source fields
        // with no destination namesake are ignored.
        if (d->FieldKind() == fkLookup || d->FieldKind() == fkAggregate || !IsSupportedType(d->DataType())) continue;
        TField *s = source.FindField(d->FieldName());
        if (!s) continue;
        // Counter values only fill an empty table: they would clash with taken ones.
        if (d->DataType() == ftAutoInc && destinationHasRecords) continue;
        map << Pair{d, s};
    }
    // The record count is asked for only when a progress handler is set.
    const int total = OnProgress ? source.RecordCount() : 0;
    // With an unknown or zero count, a single 50 percent report stands in for the running ones.
    if (OnProgress && total <= 0) ReportProgress(50, mtpcCopy);
    bool complete = true;
    int copied = 0, walked = 0;
    while (!source.Eof()) {
        // Reports every 100 records; with 250 records in all, the report at walked 200 gives 80
        // percent.
        if (total > 0 && walked % 100 == 0) ReportProgress(walked * 100 / total, mtpcCopy);
        ++walked;
        bool accept = true;
        // Save events fire only when this table is the source, load events only when it is the
        // destination.
        if (&source == this && OnSaveRecord) OnSaveRecord(*this, accept);
        if (accept) {
            destination.Append();
            try {
                for (int i = 0; i < map.size(); ++i) {
                    // The index passed to the field events is the position in the map, not the
                    // field's index in either data set.
                    if (&source == this && OnSaveField) OnSaveField(*this, i, map[i].s);
                    CopyValue(map[i].d, map[i].s, CopiesAsText(map[i].d, map[i].s));
                    if (&destination == this && OnLoadField) OnLoadField(*this, i, map[i].d);
                }
                bool post = true;
                if (&destination == this && OnLoadRecord) OnLoadRecord(*this, post);
                // A record the load handler rejects is cancelled and does not count toward the
                // limit.
                if (post) {
                    destination.Post();
                    ++copied;
                } else {
                    destination.Cancel();
                }
            } catch (...) {
                // A failure part way through a record cancels the open append before the error is
                // passed on.
                destination.Cancel();
                throw;
            }
        }
        source.Next();
        // A limit of zero or less means no limit. With a limit of 10 and exactly 10 source
        // records, Next has already reached Eof, so the copy still counts as complete.
        if (limit > 0 && copied >= limit) {
            // Stopping at the limit only counts as incomplete when records are left.
            complete = source.Eof();
            break;
        }
    }
    // The completeness flag goes to the side this table played: saving when it was the source,
    // loading otherwise.
    if (&source == this)
        m_savedCompletely = complete;
    else
        m_loadedCompletely = complete;
    ReportProgress(100, mtpcCopy);
    return copied;
}

void TvrnCustomMemTable::FillFromDataSet(TDataSet &source, unsigned options)
{
    if (&source == this) return;
    // Bit 32 appends to the records already present and cannot be combined with bit 1 (rebuild the
    // structure) or bit 4 (take field properties).
    if ((options & 32) && (options & (1 | 4))) throw EMemTableError(QString::fromLatin1(vrnText::AppendWithStructure));
    if (OnLoad) OnLoad(*this, 0, nullptr);
    // Bit 1 closes the table so its structure can be rebuilt. Without bit 32, an open table is
    // emptied; with it, its records stay.
    if (options & 1)
        Close();
    else if (!(options & 32) && Active())
        EmptyTable();
    const bool sourceWasActive = source.Active();
    const bool oldFiltered = Filtered();
    TDataSource *oldMaster = MasterSource();
    const bool oldEnableIndexes = EnableIndexes;
    // Indexes stay off while records stream in and are brought back after the copy.
    EnableIndexes = false;
    m_loading = true;
    DisableControls();
    source.DisableControls();
    // Runs on success and on failure alike. It restores the loading flag, indexes, controls on
    // both sides, a source that was closed, and this table's filtering and master link.
    auto restore = [&] {
        m_loading = false;
        EnableIndexes = oldEnableIndexes;
        EnableControls();
        source.EnableControls();
        if (!sourceWasActive) source.Close();
        if (Filtered() != oldFiltered) SetFiltered(oldFiltered);
        if (MasterSource() != oldMaster) SetMasterSource(oldMaster);
    };
    try {
        if (!source.Active()) source.Open();
        // The source's position is remembered so it can be returned to after the walk from First.
        const TBookmark back = source.GetBookmark();
        // This table's filter and master link are switched off for the load; restore switches them
        // back.
        SetFiltered(false);
        if (oldMaster) SetMasterSource(nullptr);
        source.CheckBrowseMode();
        if (options & 1) CopyStructure(&source, options);
        if (!Active()) Open();
        if (!(options & 32) && (options & 4)) TakeFieldProperties(source);
        CheckBrowseMode();
        source.First();
        TransferRecords(source, *this, LoadLimit);
        // Indexes are switched back on before being marked unordered and synced with the
        // definitions, so they cover the loaded records.
        EnableIndexes = oldEnableIndexes;
        m_indexes->MarkAllUnordered();
        SyncIndexesWithDefs();
        First();
        try {
            // Failing to return the source to its old record is ignored, since the load itself has
            // already succeeded.
            if (!back.isEmpty() && source.BookmarkValid(back)) source.GotoBookmark(back);
        } catch (const Exception &) {
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // After restore has possibly re-enabled filter and master, the displayed records are
    // refreshed.
    if (Active()) Resync(false);
}

void TvrnCustomMemTable::AppendToDataSet(TDataSet &destination)
{
    if (&destination == this) return;
    if (OnSave) OnSave(*this, 0, nullptr);
    const bool wasActive = destination.Active();
    destination.DisableControls();
    // The destination is left on its first record with controls enabled, and is closed again if it
    // was closed before.
    auto finish = [&] {
        if (destination.Active()) destination.First();
        destination.EnableControls();
        if (!wasActive) destination.Close();
    };
    try {
        if (!wasActive) destination.Open();
        destination.CheckBrowseMode();
        if (!Active()) Open();
        CheckBrowseMode();
        First();
        // SaveLimit caps the number of records posted to the destination.
        TransferRecords(*this, destination, SaveLimit);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TvrnCustomMemTable::MergeIntoDataSet(TDataSet &destination, const QString &keyFields, unsigned options)
{
    // Leaves edit mode before anything else, even when the destination turns out to be this table.
    if (Active()) CheckBrowseMode();
    if (&destination == this) return;
    if (OnSave) OnSave(*this, 0, nullptr);
    const bool wasActive = destination.Active();
    destination.DisableControls();
    ReportProgress(0, mtpcUpdate);
    auto finish = [&] {
        if (destination.Active()) destination.First();
        destination.EnableControls();
        if (!wasActive) destination.Close();
        ReportProgress(100, mtpcUpdate);
    };
    try {
        if (!wasActive) destination.Open();
        destination.CheckBrowseMode();
        if (!Active()) Open();
        // The key fields are taken from this table, and the same names are used to locate in the
        // destination.
        const QList<TField *> keys = GetFieldList(keyFields);
        struct Pair {
            TField *d, *s;
        };
        QVector<Pair> map;
        for (int i = 0; i < destination.FieldCount(); ++i) {
            TField *d = destination.Field(i);
            if (d->FieldKind() == fkLookup || d->FieldKind() == fkAggregate ||
                !(IsSupportedType(d->DataType()) || d->DataType() == ftWideString))
                continue;
            if (TField *s = FindField(d->FieldName())) map << Pair{d, s};
        }
        First();
        const int total = RecordCount();
        if (total <= 0) ReportProgress(50, mtpcCopy);
        // A skipped record still advances, since the loop header runs Next.
        for (int n = 0; !Eof(); ++n, Next()) {
            if (total > 0 && n % 100 == 0) ReportProgress(n * 100 / total, mtpcCopy);
            bool accept = true;
            if (OnSaveRecord) OnSaveRecord(*this, accept);
            if (!accept) continue;
            TVariant key;
            // One key field locates by its plain value, several by an array of values in the order
            // of keyFields.
            if (keys.size() == 1) {
                key = keys[0]->Value();
            } else {
                QVector<TVariant> values;
                for (TField *k : keys) values << k->Value();
                key = TVariant(values);
            }
            const bool found = destination.Locate(keyFields, key, 0);
            // Bit 1 updates a found record and bit 2 appends a missing one; otherwise the record
            // is skipped. With options 2 alone, existing keys stay untouched and only new keys are
            // added.
            if (found && (options & 1))
                destination.Edit();
            else if (!found && (options & 2))
                destination.Append();
            else
                continue;
            try {
                for (int i = 0; i < map.size(); ++i) {
                    if (OnSaveField) OnSaveField(*this, i, map[i].s);
                    if (map[i].s->IsNull())
                        map[i].d->Clear();
                    else
                        map[i].d->SetAsString(map[i].s->AsString());
                }
                destination.Post();
            } catch (...) {
                // A failure while filling fields cancels the edit or append before the error is
                // passed on.
                destination.Cancel();
                throw;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---------------------------------------------------------------- formats and files

void TvrnCustomMemTable::WriteStreamWithFormat(TStream &stream, TvrnCustomStreamFormat *format)
{
    if (!format) throw EMemTableError(QString::fromLatin1(vrnText::NoFormat));
    format->SaveToStream(*this, stream);
}

void TvrnCustomMemTable::ReadStreamWithFormat(TStream &stream, TvrnCustomStreamFormat *format)
{
    if (!format) throw EMemTableError(QString::fromLatin1(vrnText::NoFormat));
    format->LoadFromStream(*this, stream);
}

void TvrnCustomMemTable::WriteFileWithFormat(const QString &fileName, TvrnCustomStreamFormat *format)
{
    CheckActive();
    if (!format) throw EMemTableError(QString::fromLatin1(vrnText::NoFormat));
    // Appending needs bit 1 of the format's append option and an existing file; otherwise the file
    // is created afresh.
    const bool append = (format->Options[TvrnCustomStreamFormat::sfAppend] & 1) && FileSystem::Exists(fileName);
    TFileStream stream(fileName, append ? unsigned(fmOpenReadWrite) : unsigned(fmCreate));
    if (append) stream.Seek(0, soEnd);
    // Kind 3 hands the save handler the file stream before the format writes to it.
    if (OnSave) OnSave(*this, 3, &stream);
    WriteStreamWithFormat(stream, format);
}

void TvrnCustomMemTable::ReadFileWithFormat(const QString &fileName, TvrnCustomStreamFormat *format)
{
    if (!format) throw EMemTableError(QString::fromLatin1(vrnText::NoFormat));
    TFileStream stream(fileName, fmOpenRead);
    if (OnLoad) OnLoad(*this, 3, &stream);
    ReadStreamWithFormat(stream, format);
}

namespace {
// The framework's change of extension: the part after the last dot of the
// file name is replaced (or the extension added).
QString ChangeFileExt(const QString &path, const QString &ext)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name and is ignored: for "a.b/c" with ".bak"
    // the result is "a.b/c.bak", and for "c.dat" it is "c.bak".
    return (dot > slash ? path.left(dot) : path) + ext;
}
}

void TvrnCustomMemTable::LoadPersistent()
{
    // Loads only when persistence is on, a file name and a format are set, and the file already
    // exists.
    if (!Persistent || PersistentFile.isEmpty() || !PersistentFormat || !FileSystem::Exists(PersistentFile)) return;
    ReadFileWithFormat(PersistentFile, PersistentFormat);
    First();
}

void TvrnCustomMemTable::SavePersistent()
{
    // Runs at most once per open; the flag is set before writing, so a failed write is not retried
    // on a later call.
    if (m_persistentSaved || !Active() || !Persistent || PersistentFile.isEmpty() || !PersistentFormat) return;
    m_persistentSaved = true;
    // The records are gathered first; the file is replaced only by a
    // complete set, through the shared atomic save, which follows a link to
    // the file it names (the link stays, its target takes the records).
    TMemoryStream records;
    if (OnSave) OnSave(*this, 3, &records);
    WriteStreamWithFormat(records, PersistentFormat);
    // The backup is a copy of the file as it was (of the linked file, for a
    // link).
    if (PersistentBackup && FileSystem::Exists(PersistentFile))
        FileSystem::CopyFile(PersistentFile, ChangeFileExt(PersistentFile, PersistentBackupExt));
    // Written only after the stream format finished without throwing, so a failure leaves the old
    // file in place.
    AtomicFile::Write(PersistentFile, records.Data());
}

// ---------------------------------------------------------------- transactions

void TvrnCustomMemTable::OpenTransaction()
{
    CheckActive();
    // Transactions need versioning to be on and in all-since-checkpoint mode.
    if (!m_store->EnableVersioning() || m_store->VersioningMode() != mtvmAllSinceCheckPoint)
        throw EMemTableError(QString::fromLatin1(vrnText::NeedsVersioning));
    // Levels nest: each call raises the level by one, and each accept or cancel ends one.
    m_store->RaiseTransactionLevel();
}

void TvrnCustomMemTable::AcceptTransaction() { EndTransaction(true); }
void TvrnCustomMemTable::CancelTransaction() { EndTransaction(false); }

void TvrnCustomMemTable::EndTransaction(bool commit)
{
    CheckActive();
    // With no open transaction, accept and cancel do nothing.
    if (m_store->TransactionLevel() <= 0) return;
    CheckBrowseMode();
    {
        // The commit or rollback, the level change and the index rebuild all happen inside the
        // guard's scope. Other tables sharing the store are refreshed only after it ends.
        TvrnCommon::Guard g(*m_store);
        if (commit)
            m_store->CommitLevel();
        else
            m_store->RollbackLevel();
        m_store->LowerTransactionLevel();
        m_store->RebuildAllIndexes();
    }
    m_store->RefreshOtherTables(this);
    // This table's cursor position is recomputed and its records resynced against the rebuilt
    // indexes.
    CursorPosChanged();
    UpdateCursorPos();
    Resync(false);
}
