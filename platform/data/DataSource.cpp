/*
 * Relays a dataset's state and data events to attached links, and turns them into control and
 * master-detail callbacks. A TDataSource registers itself with one TDataSet, caches the state it
 * last saw and forwards every other event to its links only while that state is not dsInactive.
 * Each TDataLink derives Active and Editing from its source's state and maps each event to a
 * virtual hook. TFieldDataLink tracks one field plus a pending-change flag. TMasterDataLink tracks
 * a detail dataset's key fields. Links and sources register with each other through AddLink and
 * RemoveLink.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

#include <algorithm>

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TDataSet *dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource()
{
    // Detaching from the dataset first stops new events. The links are then walked over a copy,
    // because each SetDataSource(nullptr) calls RemoveLink and shrinks m_links.
    SetDataSet(nullptr);
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *ds)
{
    // Reassigning the same dataset is a no-op and sends no state event.
    if (ds == m_dataSet) return;
    // A dataset whose master chain already runs through this source would make a cycle.
    TDataSource *s = ds ? ds->MasterOf() : nullptr;
    // The walk follows each dataset's master source upward. It is capped at 64 steps so that a
    // chain looping elsewhere cannot spin forever.
    for (int guard = 0; s && guard < 64; ++guard) {
        if (s == this) DatabaseError(QString::fromLatin1(DbText::CircularDataLink));
        s = s->DataSet() ? s->DataSet()->MasterOf() : nullptr;
    }
    // The old dataset is detached before the new one is attached, so the source is never
    // registered with two datasets.
    if (m_dataSet) m_dataSet->DetachDataSource(this);
    m_dataSet = ds;
    if (m_dataSet) m_dataSet->AttachDataSource(this);
    // Recomputes m_state from the new dataset. A new dataset that is already open, say in
    // dsBrowse, reaches every link at once.
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool e)
{
    m_enabled = e;
    DataEvent(deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const { return m_state; }

void TDataSource::Edit()
{
    // Only a browsing dataset is switched. A dataset already in dsEdit or dsInsert is left as it
    // is.
    if (AutoEdit && m_dataSet && m_dataSet->State() == dsBrowse) m_dataSet->Edit();
}

void TDataSource::AddLink(TDataLink *l)
{
    if (std::find(m_links.begin(), m_links.end(), l) == m_links.end()) m_links.push_back(l);
}

void TDataSource::RemoveLink(TDataLink *l) { m_links.erase(std::remove(m_links.begin(), m_links.end(), l), m_links.end()); }

void TDataSource::NotifyLinks(TDataEvent event, void *info)
{
    // The copy plus the membership test skip any link that an earlier link's callback removed
    // during this pass.
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end()) l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, void *info)
{
    if (event == deUpdateState) {
        // A disabled source, or one without a dataset, reports dsInactive whatever the dataset's
        // real state.
        const TDataSetState s = (m_enabled && m_dataSet) ? m_dataSet->State() : dsInactive;
        if (s != m_state) {
            m_state = s;
            // Links are updated from a copy, because their ActiveChanged handlers may attach or
            // detach links.
            const std::vector<TDataLink *> links = m_links;
            for (TDataLink *l : links) l->UpdateState();
            if (OnStateChange) OnStateChange(*this);
        }
        return;
    }
    // An inactive source swallows every data event except the state update.
    if (m_state == dsInactive) return;
    NotifyLinks(event, info);
    if ((event == deFieldChange || event == deRecordChange || event == deDataSetChange || event == deDataSetScroll ||
         event == deLayoutChange) && OnDataChange)
        OnDataChange(*this, event == deFieldChange ? static_cast<TField *>(info) : nullptr);
    if (event == deUpdateRecord && OnUpdateData) OnUpdateData(*this);
}

// ---------------------------------------------------------------- TDataLink

TDataLink::~TDataLink()
{
    if (m_source) m_source->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *s)
{
    if (s == m_source) return;
    if (m_source) m_source->RemoveLink(this);
    m_source = s;
    if (m_source) m_source->AddLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool r)
{
    if (m_readOnly == r) return;
    m_readOnly = r;
    UpdateState();
}

void TDataLink::UpdateState()
{
    // Example: a source in dsInsert with m_readOnly false gives Active true and Editing true. A
    // dsBrowse source gives Active true and Editing false.
    const TDataSetState s = m_source ? m_source->State() : dsInactive;
    SetActive(s != dsInactive);
    SetEditing(!m_readOnly && (s == dsEdit || s == dsInsert || s == dsSetKey));
}

void TDataLink::SetActive(bool a)
{
    if (m_active == a) return;
    m_active = a;
    ActiveChanged();
}

void TDataLink::SetEditing(bool e)
{
    if (m_editing == e) return;
    m_editing = e;
    EditingChanged();
}

bool TDataLink::Edit()
{
    // The result is the editing flag after the request. The source may refuse, for example when
    // AutoEdit is off, and then this returns false.
    if (!m_readOnly && m_source) m_source->Edit();
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    // While this flag is set, field and record change events raised by the write itself are
    // ignored. Otherwise the control would redisplay and drop its pending value midway.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        // The flag is cleared before rethrowing, so a refused write does not leave later change
        // events muted.
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void TDataLink::DataEvent(TDataEvent event, void *info)
{
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!m_updating) RecordChanged(static_cast<TField *>(info));
        break;
    case deDataSetChange: DataSetChanged(); break;
    // The scroll distance is always passed as 0.
    case deDataSetScroll: DataSetScrolled(0); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(static_cast<TField *>(info)); break;
    default: break;
    }
}

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (m_fieldName == name) return;
    m_fieldName = name;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    TDataSet *ds = DataSet();
    // A field is looked up only while the link is active with a non-empty name. Any other case
    // leaves m_field null.
    m_field = (Active() && ds && !m_fieldName.isEmpty()) ? ds->FindField(m_fieldName) : nullptr;
    RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && m_field && m_field->CanModify(); }

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField *field)
{
    // A change to some other field is ignored. nullptr means the whole record changed.
    if (field && field != m_field) return;
    if (OnDataChange) OnDataChange();
    // Cleared after the redisplay, so whatever the control held is treated as unchanged.
    m_modified = false;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::UpdateData()
{
    if (!m_modified) return;
    // Without a resolved field nothing is written, but the pending flag is still cleared.
    if (m_field && OnUpdateData) OnUpdateData();
    m_modified = false;
}

void TFieldDataLink::FocusControl(TField *field)
{
    if (field && field == m_field && OnFocusControl) OnFocusControl();
}

// ---------------------------------------------------------------- TMasterDataLink

void TMasterDataLink::SetFieldNames(const QString &names)
{
    if (m_fieldNames == names) return;
    m_fieldNames = names;
    ActiveChanged();
}

void TMasterDataLink::ActiveChanged()
{
    m_fields.clear();
    TDataSet *ds = DataSet();
    if (Active() && ds) {
        try {
            // If the lookup throws, m_fields is emptied before rethrowing so no partial list is
            // left.
            m_fields = ds->GetFieldList(m_fieldNames);
        } catch (...) {
            m_fields.clear();
            throw;
        }
    }
    // OnMasterChange fires only when key fields were found. An inactive link or one with an empty
    // key list gets OnMasterDisable.
    if (Active() && !m_fields.isEmpty()) {
        if (OnMasterChange) OnMasterChange();
    } else if (OnMasterDisable) {
        OnMasterDisable();
    }
}

void TMasterDataLink::RecordChanged(TField *field)
{
    TDataSet *ds = DataSet();
    // Changes are ignored while the master is in dsSetKey or while no key fields are known.
    if (!ds || ds->State() == dsSetKey || m_fields.isEmpty()) return;
    // Changes to master fields that are not key fields leave the detail as it is.
    if (field && !m_fields.contains(field)) return;
    if (OnMasterChange) OnMasterChange();
}
