/*
 * Binds a slider and a colour button to an integer field through each control's m_link. The link's
 * OnDataChange copies the field into the control, OnUpdateData copies the control back, and
 * WriteNow pushes a change into the record. A m_showing flag is raised whenever the control is set
 * from the field, so that the change notification this causes is not written straight back.
 */
#include "kits/controls/quorixDBAware.h"

#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Writes the control's value into the record; a value the field refuses is
// reported and the record's value shown again.
void WriteNow(TFieldDataLink &link)
{
    link.Modified();
    try {
        link.UpdateRecord();
    } catch (const std::exception &e) {
        link.Reset();
        TopLevel::ShowException(e);
    }
}
}

// ---------------------------------------------------------------- track bar

TqxDBTrackBar::TqxDBTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // The range stays empty until the first DataChange sets it from the field.
    setRange(0, 0);
    m_link.OnDataChange = [this] { DataChange(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsInteger(value()); };
    connect(this, &QSlider::valueChanged, this, [this] { PositionChanged(); });
}

TIntegerField *TqxDBTrackBar::IntegerField() const
{
    TField *f = m_link.Field();
    if (!f) return nullptr;
    auto *i = dynamic_cast<TIntegerField *>(f);
    // The bar shows integer fields only.
    if (!i) throw EDatabaseError(QString::fromLatin1(DbText::InvalidCast));
    return i;
}

void TqxDBTrackBar::DataChange()
{
    TIntegerField *f = IntegerField();
    if (!f) return;
    // setRange and setValue emit valueChanged, which reaches PositionChanged; the flag stops that
    // echo from being written back.
    m_showing = true;
    setRange(int(f->MinValue), int(f->MaxValue));
    setValue(f->AsInteger());
    m_showing = false;
}

void TqxDBTrackBar::PositionChanged()
{
    // Moves made while the record is not in edit state are left for WriteOnRelease. OnChange runs
    // in every case, including echoes from DataChange.
    if (!m_showing && m_link.Editing()) {
        WriteNow(m_link);
    }
    if (OnChange) OnChange(*this);
}

void TqxDBTrackBar::WriteOnRelease()
{
    TField *f = m_link.Field();
    const int wanted = value();
    // Nothing to do when there is no field, or when the move ended on the value the field already
    // holds.
    if (!f || f->AsInteger() == wanted) return;
    if (m_link.Edit()) {
        // Entering edit state showed the record's value again: keep the move.
        m_showing = true;
        setValue(wanted);
        m_showing = false;
        WriteNow(m_link);
    } else {
        // The bar never shows a value the field does not hold.
        m_link.Reset();
    }
}

void TqxDBTrackBar::mousePressEvent(QMouseEvent *e)
{
    // A read-only bar swallows the press so the handle cannot be dragged. Otherwise the record
    // enters edit state before the drag, so each move is written as it happens.
    if (m_link.ReadOnly()) {
        e->accept();
        return;
    }
    m_link.Edit();
    QSlider::mousePressEvent(e);
}

void TqxDBTrackBar::mouseReleaseEvent(QMouseEvent *e)
{
    QSlider::mouseReleaseEvent(e);
    WriteOnRelease();
}

void TqxDBTrackBar::keyReleaseEvent(QKeyEvent *e)
{
    QSlider::keyReleaseEvent(e);
    WriteOnRelease();
}

// ---------------------------------------------------------------- colour

TqxDBColor::TqxDBColor(QWidget *parent) : TColorButton(parent)
{
    SetFlat(true);
    m_link.OnDataChange = [this] { DataChange(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsInteger(int(Color())); };
}

void TqxDBColor::DataChange()
{
    TField *f = m_link.Field();
    m_showing = true;
    // With no field the button shows black.
    SetColor(f ? TColor(f->AsInteger()) : clBlack);
    m_showing = false;
}

void TqxDBColor::DoColorChange()
{
    if (!m_showing && m_link.Editing()) {
        WriteNow(m_link);
    }
    TColorButton::DoColorChange();
}
