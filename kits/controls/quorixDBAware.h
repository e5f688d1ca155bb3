#pragma once
// Two data-aware controls over an integer field: a track bar for values
// such as a transparency (its range is the field's MinValue..MaxValue) and a
// flat colour button for a colour kept as an integer. Moves and colour
// choices reach the record at once while it is being edited.
#include "kits/controls/ColorBtn.h"
#include "platform/data/DbControls.h"

#include <QSlider>
#include <functional>

class TIntegerField;

class TqxDBTrackBar : public QSlider, public TDBControl {
    Q_OBJECT
public:
    explicit TqxDBTrackBar(QWidget *parent = nullptr);
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool r) { m_link.SetReadOnly(r); }

    // The track bar's own change handling, after the record took the move.
    std::function<void(TqxDBTrackBar &)> OnChange;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void DataChange();
    void PositionChanged();
    // On release: a position that differs from the field is written when the
    // record can be edited, else the field's value comes back.
    void WriteOnRelease();
    TIntegerField *IntegerField() const;

    bool m_showing = false;
};

class TqxDBColor : public TColorButton, public TDBControl {
    Q_OBJECT
public:
    explicit TqxDBColor(QWidget *parent = nullptr);
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool r) { m_link.SetReadOnly(r); }

protected:
    void DoColorChange() override;

private:
    void DataChange();

    bool m_showing = false;
};
