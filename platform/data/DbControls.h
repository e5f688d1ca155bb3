#pragma once
// Data-aware controls: thin Qt widgets, each owning a field link. Typing or
// choosing puts the dataset into edit state (when its source allows); the
// value reaches the record when the control is left, or when the record is
// posted.
#include "platform/data/DataSource.h"
#include "platform/data/Variant.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

// What every data-aware control has: its field link, and the data source and
// field it shows.
class TDBControl {
public:
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *s) { m_link.SetDataSource(s); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &f) { m_link.SetFieldName(f); }
    TFieldDataLink &Link() { return m_link; }

protected:
    // Wires the link to the widget: it shows the field on a data change,
    // writes it on an update, is enabled while the dataset is open and takes
    // the focus when a field asks for it.
    void BindLink(QWidget *w, std::function<void()> dataChange, std::function<void()> updateData);

    TFieldDataLink m_link;
};

class TDBEdit : public QLineEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void DataChange();
    void OnEdited(const QString &text);

    bool m_showing = false;
};

class TDBCheckBox : public QCheckBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    // The texts a string field holds for checked and unchecked ("True", "False").
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void nextCheckState() override;

private:
    void DataChange();

};

class TDBRadioGroup : public TRadioGroup, public TDBControl {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    // The field's value for each item; the item texts when empty.
    QStringList Values;

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void DataChange();
    QString ValueOf(int index) const;

    bool m_showing = false;
};

class TDBMemo : public QPlainTextEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void DataChange();
    void OnChanged();

    bool m_showing = false;
};

// A combo box whose items come from a list dataset: it shows ListField and
// stores the chosen row's KeyField into the data field.
class TDBLookupComboBox : public QComboBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;
    TDataSource *ListSource() const { return m_listLink.DataSource(); }
    void SetListSource(TDataSource *s);
    QString KeyField, ListField;
    // Rereads the items from the list dataset.
    void RefreshList();

private:
    class ListLink : public TDataLink {
    public:
        explicit ListLink(TDBLookupComboBox *owner) : m_owner(owner) {}

    protected:
        void ActiveChanged() override { m_owner->RefreshList(); }
        void DataSetChanged() override { m_owner->RefreshList(); }
        void DataSetScrolled(int) override {}

    private:
        TDBLookupComboBox *m_owner;
    };

    void DataChange();
    void OnActivated(int index);

    ListLink m_listLink{this};
    QVector<TVariant> m_keys;
    bool m_showing = false, m_filling = false;
};
