#pragma once
// Letting a control take drops: TDropTarget chooses the effect of a drag over
// its control from the effects the source allows, its own drag types and the
// modifier keys, scrolls the control while the pointer rests near an edge,
// and reports enter, drag-over, leave and drop; TDropFileTarget reads the
// dropped or pasted files and their optional mapped names.
//
// A scroll area's drops arrive at its viewport: there the target listens,
// and the viewport is the client area its points and sizes refer to.
#include "kits/shell/DragDropBase.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QMimeData;

// The effect of a drag at a point: the source's allowed effects limited to
// the drag types; Shift+Ctrl gives link, Shift alone move, else the first
// allowed of copy, move, link (none: DROPEFFECT_NONE). The scroll bit is
// added within margin pixels of an edge whose bar the control shows
// (scrollFlags 1 horizontal, 2 vertical).
uint32_t ValidDropEffect(TDragTypes types, Qt::KeyboardModifiers modifiers, uint32_t allowed, QPoint point,
                         QSize client, int margin, uint32_t scrollFlags);

class TDropTarget : public TInterfacedComponent {
    Q_OBJECT
public:
    using TDragEvent = std::function<void(TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &effect)>;

    explicit TDropTarget(QObject *owner);
    ~TDropTarget() override;

    TDragTypes Dragtypes;
    // Read the data as soon as a drag enters (else at the drop).
    bool GetDataOnEnter = false;
    TDragEvent OnEnter, OnDragOver, OnDrop;
    std::function<void(TDropTarget &)> OnLeave;
    // When set, it alone decides the effect: it gets the allowed effects
    // limited to the drag types.
    TDragEvent OnGetDropEffect;
    // The window system draws the drag image; kept for the forms that set it.
    bool ShowImage = true;

    // Makes the control a drop target; a control that has another target
    // refuses with "Failed to Register " and its object name. Another
    // control's registration ends first; nullptr only unregisters.
    void Register(QWidget *control);
    void Unregister();
    QWidget *Target() const { return m_target; }
    bool Registered() const { return m_registered; }
    // The drag's data from enter to leave or drop.
    const QMimeData *DataObject() const { return m_data; }

    QPoint LastPoint;
    int ScrollMargin = 0;     // the control's font's pixel size, at enter
    uint32_t ScrollFlags = 0; // 1: horizontal bar shown, 2: vertical, at enter
    QTimer AutoScrollTimer;   // 100 ms, while the effect has the scroll bit

    virtual uint32_t GetValidDropEffect(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed);
    // The clipboard's wish (its preferred drop effect or cut/copy marker), 0
    // when it has none.
    virtual uint32_t PasteFromClipboard();

    // The drag protocol, as the control's drag events drive it (points in
    // client coordinates, effects in and out).
    uint32_t DragEnter(const QMimeData *data, Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed);
    uint32_t DragOver(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed);
    void DragLeave();
    uint32_t Drop(const QMimeData *data, Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed);
    // One step of the timer: a line towards each edge the last point is near.
    void AutoScrollStep();

protected:
    virtual void DoEnter(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect);
    virtual void DoDragOver(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect);
    virtual void DoDrop(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect);
    virtual void DoLeave();
    // Reads DataObject() into the component; true when it held what it needs.
    virtual bool GetData() = 0;
    virtual void ClearData() = 0;
    virtual bool HasValidFormats() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *EventWidget() const;

    QPointer<QWidget> m_target;
    bool m_registered = false;
    bool m_acceptedDrops = false; // the event widget's own setting before
    const QMimeData *m_data = nullptr;
    QMetaObject::Connection m_targetGone;
};

class TDropFileTarget : public TDropTarget {
    Q_OBJECT
public:
    explicit TDropFileTarget(QObject *owner);

    QStringList Files;
    QStringList MappedNames; // one per file, or none

    // The clipboard's files into Files: its effect, copy (1) when it says
    // neither cut nor copy; 0 without files.
    uint32_t PasteFromClipboard() override;

protected:
    bool GetData() override;
    void ClearData() override;
    bool HasValidFormats() override;
};
