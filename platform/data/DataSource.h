#pragma once
// Data sources and data links: how controls and detail datasets follow a
// dataset. A source relays the dataset's data events to its links; a link
// turns them into the calls a control or a detail table needs.
#include "platform/data/DbTypes.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class TDataSet;
class TField;
class TDataLink;

class TDataSource {
public:
    explicit TDataSource(TDataSet *dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource &) = delete;
    TDataSource &operator=(const TDataSource &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *ds);
    // Typing into a control puts a browsing dataset into edit state.
    bool AutoEdit = true;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    TDataSetState State() const;
    // Puts a browsing dataset into edit state when AutoEdit is on.
    void Edit();

    std::function<void(TDataSource &)> OnStateChange;
    std::function<void(TDataSource &, TField *)> OnDataChange;
    std::function<void(TDataSource &)> OnUpdateData;

    void DataEvent(TDataEvent event, void *info);
    void AddLink(TDataLink *l);
    void RemoveLink(TDataLink *l);

private:
    void NotifyLinks(TDataEvent event, void *info);

    TDataSet *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
    bool m_enabled = true;
    TDataSetState m_state = dsInactive;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_source; }
    void SetDataSource(TDataSource *s);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r);
    // Asks for edit state; true when the dataset is editing afterwards.
    bool Edit();
    // Writes the control's pending change into the record.
    void UpdateRecord();

    void DataEvent(TDataEvent event, void *info);
    // Called by the source when it goes away or changes dataset.
    void UpdateState();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void RecordChanged(TField *) {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField *) {}

private:
    void SetActive(bool a);
    void SetEditing(bool e);

    TDataSource *m_source = nullptr;
    bool m_active = false, m_editing = false, m_readOnly = false, m_updating = false;
};

// The link of a data-aware control to one field.
class TFieldDataLink : public TDataLink {
public:
    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return m_field; }
    bool CanModify() const;
    // The control changed its value (the record is written on UpdateRecord).
    void Modified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    // Discards the control's change by showing the record's value again.
    void Reset() { RecordChanged(nullptr); }

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;
    std::function<void()> OnFocusControl;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField *field) override;

private:
    void UpdateField();

    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
};

// The link of a detail dataset to its master's key fields.
class TMasterDataLink : public TDataLink {
public:
    const QString &FieldNames() const { return m_fieldNames; }
    void SetFieldNames(const QString &names);
    const QList<TField *> &Fields() const { return m_fields; }

    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

protected:
    void ActiveChanged() override;
    void RecordChanged(TField *field) override;
    void LayoutChanged() override { ActiveChanged(); }

private:
    QString m_fieldNames;
    QList<TField *> m_fields;
};
