/*
 * Drives saving a memory table to a stream and loading it back, while the record layout itself is
 * left to the step methods. Each run goes prepare, work, finish. Preparing locks the store,
 * disables controls, picks a work stream and maps fields. The work stream is a private memory
 * stream when a compress or decompress event is set, and the target stream otherwise. Finishing
 * restores the table, rebuilds indexes after a load, unlocks the store and re-enables controls, on
 * failure as well as on success.
 */
#include "kits/controls/vrnStreamFormat.h"

#include "kits/controls/vrnMemTable.h"

TvrnCustomStreamFormat::TvrnCustomStreamFormat()
{
    const uint8_t defaults[OptionCount] = {3, 0, 0, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 1, 1};
    std::copy(std::begin(defaults), std::end(defaults), Options);
}

void TvrnCustomStreamFormat::Assign(const TvrnCustomStreamFormat &other)
{
    // Only the options are copied; events and working state stay as they are.
    std::copy(std::begin(other.Options), std::end(other.Options), Options);
}

// ---------------------------------------------------------------- saving

void TvrnCustomStreamFormat::SaveToStream(TvrnCustomMemTable &table, TStream &stream)
{
    // Set before preparing, since PrepareSaving chooses the work stream from it.
    m_target = &stream;
    PrepareSaving(table);
    try {
        Save(table);
    } catch (...) {
        FinishSaving(table);
        m_target = m_work = nullptr;
        throw;
    }
    FinishSaving(table);
    m_target = m_work = nullptr;
}

void TvrnCustomStreamFormat::DetermineSaveFields(TvrnCustomMemTable &table)
{
    // Each table field gets one entry in field order: its index when saved, -1 when skipped.
    m_fieldMap.clear();
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField *f = table.Field(i);
        bool takes = false;
        switch (f->FieldKind()) {
        case fkData: case fkInternalCalc: takes = Takes(sfData, false); break;
        case fkCalculated: takes = Takes(sfCalculated, false); break;
        case fkLookup: takes = Takes(sfLookup, false); break;
        default: break;
        }
        // Blob and invisible fields are dropped unless their own option allows them, even when
        // their kind is taken.
        if (f->IsBlob() && !Takes(sfBlob, false)) takes = false;
        if (!f->Visible() && !Takes(sfInvisible, false)) takes = false;
        m_fieldMap << (takes ? i : -1);
    }
}

void TvrnCustomStreamFormat::PrepareSaving(TvrnCustomMemTable &table)
{
    table.DisableControls();
    table.Store().Lock();
    table.ReportProgress(0, mtpcSave);
    m_oldFiltered = table.Filtered();
    m_oldMaster = table.MasterSource();
    // Filter and master link are switched off only when both the option asks for it and they are
    // in use; FinishSaving turns them back on.
    if (Takes(sfIgnoreFilter, false) && m_oldFiltered) table.SetFiltered(false);
    if (Takes(sfIgnoreMasterDetail, false) && m_oldMaster) table.SetMasterSource(nullptr);
    if (OnCompress) {
        m_ownWork = std::make_unique<TMemoryStream>();
        m_work = m_ownWork.get();
    } else {
        m_work = m_target;
    }
    // Bit 1 of the append option writes after the existing content. Bit 2 without bit 1 writes
    // from the current position. With neither bit, the stream is emptied first.
    if (Options[sfAppend] & 1) {
        m_work->Seek(0, soEnd);
    } else if (!(Options[sfAppend] & 2)) {
        m_work->SetSize(0);
        m_work->SetPosition(0);
    }
    DetermineSaveFields(table);
}

void TvrnCustomStreamFormat::Save(TvrnCustomMemTable &table)
{
    if (BeforeSave) BeforeSave(*this);
    SaveStep1(table);
    SaveStep2(table);
    if (AfterSave) AfterSave(*this);
}

void TvrnCustomStreamFormat::FinishSaving(TvrnCustomMemTable &table)
{
    try {
        if (OnCompress && m_ownWork) {
            // The compressed result goes to the target, read from the start of the work stream.
            m_ownWork->SetPosition(0);
            OnCompress(table, *m_ownWork, *m_target);
        }
    } catch (...) {
        // A failed compression still unlocks the store and re-enables controls before the error is
        // passed on.
        m_ownWork.reset();
        table.Store().Unlock();
        table.EnableControls();
        throw;
    }
    m_ownWork.reset();
    // The master link is restored before filtering, the reverse of the order in which they were
    // switched off.
    if (table.MasterSource() != m_oldMaster) table.SetMasterSource(m_oldMaster);
    if (table.Filtered() != m_oldFiltered) table.SetFiltered(m_oldFiltered);
    table.ReportProgress(100, mtpcSave);
    table.Store().Unlock();
    table.EnableControls();
}

// ---------------------------------------------------------------- loading

void TvrnCustomStreamFormat::LoadFromStream(TvrnCustomMemTable &table, TStream &stream)
{
    m_target = &stream;
    // Unlike saving, preparation sits inside the try, so a decompression that throws still runs
    // FinishLoading.
    try {
        PrepareLoading(table);
        Load(table);
    } catch (...) {
        FinishLoading(table);
        m_target = m_work = nullptr;
        throw;
    }
    FinishLoading(table);
    m_target = m_work = nullptr;
}

void TvrnCustomStreamFormat::ListFieldNames(TDataSet &dataSet, QStringList &names)
{
    names.clear();
    for (int i = 0; i < dataSet.FieldCount(); ++i) names << dataSet.Field(i)->DisplayName();
}

void TvrnCustomStreamFormat::DetermineLoadFields(TvrnCustomMemTable &table, bool)
{
    QStringList names;
    ListFieldNames(table, names);
    m_loadMap.clear();
    // Each listed name maps to the table field's index, or to -1 when no field matches or its
    // kind, blob or visibility option excludes it.
    for (const QString &name : names) {
        TField *f = MatchField(table, name);
        if (f) {
            int option = sfData;
            if (f->FieldKind() == fkCalculated) option = sfCalculated;
            else if (f->FieldKind() == fkLookup) option = sfLookup;
            if (!Takes(option, true) || (f->IsBlob() && !Takes(sfBlob, true)) || (!f->Visible() && !Takes(sfInvisible, true)))
                f = nullptr;
        }
        int index = -1;
        // A search by pointer turns the matched field into its position; no match leaves -1.
        for (int i = 0; f && i < table.FieldCount(); ++i)
            if (table.Field(i) == f) index = i;
        m_loadMap << index;
    }
}

void TvrnCustomStreamFormat::PrepareLoading(TvrnCustomMemTable &table)
{
    table.DisableControls();
    table.Store().Lock();
    m_oldPersistent = table.Persistent;
    m_oldEnableIndexes = table.EnableIndexes;
    table.Persistent = false;
    table.EnableIndexes = false;
    table.SetLoading(true);
    table.SetLoadingFromStream(true);
    // The current record is remembered only with AutoReposition, so that FinishLoading can return
    // to it.
    m_bookmark = table.AutoReposition ? table.GetBookmark() : QByteArray();
    table.ReportProgress(0, mtpcLoad);
    if (OnDecompress) {
        // With the from-start option the raw stream is rewound before decompressing; the
        // decompressed copy is always read from its start.
        if (Options[sfFromStart]) m_target->SetPosition(0);
        m_ownWork = std::make_unique<TMemoryStream>();
        OnDecompress(table, *m_target, *m_ownWork);
        m_ownWork->SetPosition(0);
        m_work = m_ownWork.get();
    } else {
        m_work = m_target;
        if (Options[sfFromStart]) m_work->SetPosition(0);
    }
    // This map is built again in Load after LoadStep1, and loading fails there when no name maps
    // to a field.
    DetermineLoadFields(table, false);
}

void TvrnCustomStreamFormat::Load(TvrnCustomMemTable &table)
{
    if (BeforeLoad) BeforeLoad(*this);
    LoadStep1(table);
    DetermineLoadFields(table, true);
    if (std::all_of(m_loadMap.begin(), m_loadMap.end(), [](int i) { return i < 0; }))
        throw EMemTableError(QString::fromLatin1(vrnText::NoFieldCount));
    LoadStep2(table);
    if (AfterLoad) AfterLoad(*this);
}

void TvrnCustomStreamFormat::FinishLoading(TvrnCustomMemTable &table)
{
    // Persistence and indexes come back first, so the rebuild below runs with indexes on, and only
    // for an open table.
    table.Persistent = m_oldPersistent;
    table.EnableIndexes = m_oldEnableIndexes;
    table.SetLoading(false);
    table.SetLoadingFromStream(false);
    m_ownWork.reset();
    if (table.Active()) {
        table.Indexes().MarkAllUnordered();
        table.Indexes().RebuildAll();
    }
    table.Store().Unlock();
    if (table.Active()) {
        // Returns to the remembered record when it is still valid, otherwise to the first record.
        if (!m_bookmark.isEmpty() && table.BookmarkValid(m_bookmark))
            table.GotoBookmark(m_bookmark);
        else
            table.First();
    }
    m_bookmark.clear();
    table.EnableControls();
    table.ReportProgress(100, mtpcLoad);
}
