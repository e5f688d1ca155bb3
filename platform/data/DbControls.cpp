/*
 * Binds Qt widgets to one dataset field each through an owned TFieldDataLink. A data change
 * redisplays the field under m_showing or a QSignalBlocker, so that the widget's own change
 * signals are not taken as user input. User input first asks the link for edit state: if refused,
 * the record's value is shown again; if granted, the link is marked modified. Leaving a widget
 * writes the pending value through UpdateRecord. The lookup combo box also keeps a second link to
 * a list dataset, whose rows fill the items and a parallel key vector.
 */
#include "platform/data/DbControls.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Application.h"

#include <QSignalBlocker>

namespace {
// Leaving a control writes its value; a refused value keeps the focus there,
// as the user has to correct it.
void UpdateOnExit(TFieldDataLink &link, QWidget *w)
{
    // Only std::exception is caught here. On a refused value the focus goes back to the widget
    // before the error is shown.
    try {
        link.UpdateRecord();
    } catch (const std::exception &e) {
        w->setFocus();
        TopLevel::ShowException(e);
    }
}

}

void TDBControl::BindLink(QWidget *w, std::function<void()> dataChange, std::function<void()> updateData)
{
    m_link.OnDataChange = std::move(dataChange);
    m_link.OnUpdateData = std::move(updateData);
    // The captured widget is the control itself, so these lambdas live exactly as long as the
    // widget they touch.
    m_link.OnActiveChange = [this, w] { w->setEnabled(m_link.Active()); };
    m_link.OnFocusControl = [w] { w->setFocus(); };
}

// ---------------------------------------------------------------- edit

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    // The write lambda dereferences Field() without a check. TFieldDataLink::UpdateData calls it
    // only when a field is resolved.
    BindLink(this, [this] { DataChange(); }, [this] { m_link.Field()->SetAsString(text()); });
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::OnEdited);
}

void TDBEdit::DataChange()
{
    m_showing = true;
    TField *f = m_link.Field();
    // A focused edit shows the raw AsString value to edit. An unfocused one shows DisplayText.
    setText(f ? (hasFocus() ? f->AsString() : f->DisplayText()) : QString());
    // Length is capped only for ftString fields with a positive Size.
    if (f && f->Size() > 0 && f->DataType() == ftString) setMaxLength(f->Size());
    setReadOnly(!m_link.CanModify());
    m_showing = false;
}

void TDBEdit::OnEdited(const QString &typed)
{
    if (m_showing) return;
    const int cursor = cursorPosition();
    // Entering edit state can make the record redisplay through DataChange, which replaces the
    // typed text. That is why the text and cursor are saved beforehand.
    if (!m_link.Editing()) {
        if (!m_link.Edit()) {
            // A refused edit shows the record's value again, discarding the keystroke.
            m_link.Reset();
            return;
        }
        // Entering edit state showed the record's value again: keep what was typed.
        m_showing = true;
        setText(typed);
        setCursorPosition(cursor);
        m_showing = false;
    }
    m_link.Modified();
}

void TDBEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    UpdateOnExit(m_link, this);
}

// ---------------------------------------------------------------- check box

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    BindLink(this, [this] { DataChange(); }, [this] {
        TField *f = m_link.Field();
        // Boolean fields take the checked state directly. Any other field stores one of the two
        // texts.
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(isChecked());
        else
            f->SetAsString(isChecked() ? ValueChecked : ValueUnchecked);
    });
}

void TDBCheckBox::DataChange()
{
    const QSignalBlocker block(this);
    TField *f = m_link.Field();
    bool on = false;
    // A null field or no field shows unchecked. Example: a string field holding "TRUE" matches
    // ValueChecked "True", because the comparison ignores case.
    if (f && !f->IsNull())
        on = f->DataType() == ftBoolean ? f->AsBoolean()
                                        : f->AsString().compare(ValueChecked, Qt::CaseInsensitive) == 0;
    setChecked(on);
}

void TDBCheckBox::nextCheckState()
{
    // Overriding this step blocks the toggle itself when the dataset cannot enter edit state.
    if (!m_link.Edit()) return;
    QCheckBox::nextCheckState();
    m_link.Modified();
}

void TDBCheckBox::focusOutEvent(QFocusEvent *e)
{
    QCheckBox::focusOutEvent(e);
    UpdateOnExit(m_link, this);
}

// ---------------------------------------------------------------- radio group

TDBRadioGroup::TDBRadioGroup(QWidget *parent) : TRadioGroup(parent)
{
    BindLink(this, [this] { DataChange(); }, [this] {
        // No selection, index -1, clears the field instead of storing a value.
        if (ItemIndex() >= 0)
            m_link.Field()->SetAsString(ValueOf(ItemIndex()));
        else
            m_link.Field()->Clear();
    });
    connect(this, &TRadioGroup::Clicked, this, [this](int index) {
        if (m_showing) return;
        if (!m_link.Edit()) {
            m_link.Reset();
            return;
        }
        // Entering edit state may have redisplayed the record and moved the selection, so the
        // clicked item is selected again.
        m_showing = true;
        SetItemIndex(index);
        m_showing = false;
        m_link.Modified();
    });
}

QString TDBRadioGroup::ValueOf(int index) const
{
    // An out-of-range index gives an empty string, because QStringList::value falls back to a
    // default-constructed QString.
    return Values.isEmpty() ? Items().value(index) : Values.value(index);
}

void TDBRadioGroup::DataChange()
{
    m_showing = true;
    TField *f = m_link.Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString v = f->AsString();
        for (int i = 0; i < Items().size(); ++i)
            if (ValueOf(i) == v) {
                index = i;
                break;
            }
    }
    SetItemIndex(index);
    m_showing = false;
}

void TDBRadioGroup::focusOutEvent(QFocusEvent *e)
{
    TRadioGroup::focusOutEvent(e);
    UpdateOnExit(m_link, this);
}

// ---------------------------------------------------------------- memo

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    BindLink(this, [this] { DataChange(); }, [this] { m_link.Field()->SetAsString(toPlainText()); });
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::OnChanged);
}

void TDBMemo::DataChange()
{
    m_showing = true;
    TField *f = m_link.Field();
    setPlainText(f ? f->AsString() : QString());
    setReadOnly(!m_link.CanModify());
    m_showing = false;
}

void TDBMemo::OnChanged()
{
    // textChanged also fires for programmatic setPlainText, so redisplays are filtered out here.
    if (m_showing) return;
    if (!m_link.Editing()) {
        const QString typed = toPlainText();
        const int cursor = textCursor().position();
        if (!m_link.Edit()) {
            m_link.Reset();
            return;
        }
        m_showing = true;
        setPlainText(typed);
        QTextCursor c = textCursor();
        // The saved position is clamped to the restored text's length before it is applied.
        c.setPosition(std::min<int>(cursor, int(typed.size())));
        setTextCursor(c);
        m_showing = false;
    }
    m_link.Modified();
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    UpdateOnExit(m_link, this);
}

// ---------------------------------------------------------------- lookup combo box

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    BindLink(this, [this] { DataChange(); }, [this] {
        const int i = currentIndex();
        if (i >= 0 && i < m_keys.size())
            m_link.Field()->SetValue(m_keys[i]);
        else
            m_link.Field()->Clear();
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, &TDBLookupComboBox::OnActivated);
}

// The list link is detached while the combo box is still whole, because its hooks call back into
// RefreshList.
TDBLookupComboBox::~TDBLookupComboBox() { m_listLink.SetDataSource(nullptr); }

void TDBLookupComboBox::SetListSource(TDataSource *s)
{
    m_listLink.SetDataSource(s);
    RefreshList();
}

void TDBLookupComboBox::RefreshList()
{
    // Blocks reentry: walking the list dataset could otherwise trigger another refresh through the
    // list link.
    if (m_filling) return;
    m_filling = true;
    {
        const QSignalBlocker block(this);
        clear();
        m_keys.clear();
        TDataSet *ds = m_listLink.DataSet();
        if (ds && ds->Active() && !KeyField.isEmpty() && !ListField.isEmpty()) {
            TField *key = ds->FindField(KeyField), *list = ds->FindField(ListField);
            if (key && list) {
                // The list dataset is walked without its controls noticing.
                const TBookmark here = ds->GetBookmark();
                ds->DisableControls();
                try {
                    for (ds->First(); !ds->Eof(); ds->Next()) {
                        addItem(list->DisplayText());
                        // m_keys stays parallel to the items: item i's key is m_keys[i].
                        m_keys << key->Value();
                    }
                    if (!here.isEmpty() && ds->BookmarkValid(here)) ds->GotoBookmark(here);
                } catch (...) {
                    // Controls are re-enabled and the guard is reset before rethrowing, so a
                    // failed walk does not leave the dataset silenced.
                    ds->EnableControls();
                    m_filling = false;
                    throw;
                }
                ds->EnableControls();
            }
        }
    }
    m_filling = false;
    // After the refill, the item matching the field's current key is selected again.
    DataChange();
}

void TDBLookupComboBox::DataChange()
{
    const QSignalBlocker block(this);
    TField *f = m_link.Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const TVariant v = f->Value();
        // Keys are compared as TVariant values. An unmatched or null field leaves the combo box
        // with no selection.
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] == v) {
                index = i;
                break;
            }
    }
    setCurrentIndex(index);
}

void TDBLookupComboBox::OnActivated(int index)
{
    if (!m_link.Edit()) {
        m_link.Reset();
        return;
    }
    {
        const QSignalBlocker block(this);
        // Reselects the chosen row after entering edit state, in case the record's redisplay moved
        // the selection.
        setCurrentIndex(index);
    }
    m_link.Modified();
    // A choice is complete at once: the key goes into the record now.
    UpdateOnExit(m_link, this);
}
