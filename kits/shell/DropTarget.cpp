/*
 * Turns the Qt drag events of a registered control into the drag protocol and hands the chosen
 * effect back to Qt. The event filter sits on the control, or on a scroll area's viewport, and
 * calls DragEnter, DragOver, DragLeave and Drop. Each of these gets its effect from
 * GetValidDropEffect, runs the matching Do hook, and Answer turns the effect into a Qt action.
 * m_data holds the drag's data from an accepted enter until the leave or the drop; without it
 * every later event is refused. ScrollFlags and ScrollMargin, set at enter, and LastPoint, set on
 * each move, drive the 100 ms auto-scroll timer.
 */
#include "kits/shell/DropTarget.h"

#include "platform/base/Exceptions.h"
#include "platform/system/FileListFormats.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>

namespace {
// The control's mark that it has a target.
const char *const kTargetProperty = "pvDropTarget";
// Masks only these three bits in GetValidDropEffect, so other bits of the allowed set, such as the
// scroll bit, pass through untouched.
constexpr uint32_t kEffectBits = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Picks in the order copy, move, link, e.g. allowed MOVE|LINK gives MOVE, and 0 gives
// DROPEFFECT_NONE.
uint32_t FirstAllowed(uint32_t allowed)
{
    for (const uint32_t e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (allowed & e) return e;
    return DROPEFFECT_NONE;
}

// Casts the single chosen effect bit straight to Qt::DropAction, so the copy, move and link bits
// must share Qt's action values; the scroll bit never reaches Qt.
Qt::DropAction ActionOf(uint32_t effect) { return Qt::DropAction(FirstAllowed(effect)); }

// Answers a drag event of Qt with an effect: its action, or refused.
void Answer(QDropEvent *event, uint32_t effect)
{
    // With no action the event is ignored, so Qt shows the pointer as refused at this point.
    if (const Qt::DropAction action = ActionOf(effect); action != Qt::IgnoreAction) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}
}

// Example: Shift held with allowed COPY|MOVE gives MOVE; Shift+Ctrl without LINK allowed, or Ctrl
// alone, falls through to the first allowed effect. With margin 16 and a client 300 wide, x = 290
// > 284 counts as near the right edge.
uint32_t ValidDropEffect(TDragTypes types, Qt::KeyboardModifiers modifiers, uint32_t allowed, QPoint point,
                         QSize client, int margin, uint32_t scrollFlags)
{
    allowed &= EffectsOf(types);
    const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
    uint32_t effect;
    if (shift && ctrl && (allowed & DROPEFFECT_LINK)) effect = DROPEFFECT_LINK;
    else if (shift && !ctrl && (allowed & DROPEFFECT_MOVE)) effect = DROPEFFECT_MOVE;
    else effect = FirstAllowed(allowed);
    const bool nearX = point.x() < margin || point.x() > client.width() - margin;
    const bool nearY = point.y() < margin || point.y() > client.height() - margin;
    if (((scrollFlags & 1) && nearX) || ((scrollFlags & 2) && nearY)) effect |= DROPEFFECT_SCROLL;
    return effect;
}

// The timer is only started by DragOver, and only while the effect carries the scroll bit.
TDropTarget::TDropTarget(QObject *owner) : TInterfacedComponent(owner)
{
    AutoScrollTimer.setInterval(100);
    connect(&AutoScrollTimer, &QTimer::timeout, this, &TDropTarget::AutoScrollStep);
}

TDropTarget::~TDropTarget() { Unregister(); }

// Scroll areas take drag events on their viewport, so that widget gets the filter and the
// acceptDrops setting.
QWidget *TDropTarget::EventWidget() const
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_target.data())) return area->viewport();
    return m_target;
}

void TDropTarget::Register(QWidget *control)
{
    // Registering the current control again is a no-op, and nullptr with nothing registered does
    // nothing.
    if (control == m_target && (m_registered || !control)) return;
    Unregister();
    if (!control) return;
    // This check runs after Unregister, so only a mark left by another target throws.
    if (control->property(kTargetProperty).isValid())
        throw Exception(QStringLiteral("Failed to Register ") + control->objectName());
    m_target = control;
    control->setProperty(kTargetProperty, QVariant::fromValue<QObject *>(this));
    QWidget *events = EventWidget();
    // Saved so Unregister can restore the widget's own setting.
    m_acceptedDrops = events->acceptDrops();
    events->setAcceptDrops(true);
    events->installEventFilter(this);
    // After destruction the QPointer is null, so the later Unregister no longer touches the
    // widget; this lambda only resets the drag state.
    m_targetGone = connect(control, &QObject::destroyed, this, [this] {
        AutoScrollTimer.stop();
        m_data = nullptr;
        m_registered = false;
    });
    m_registered = true;
}

void TDropTarget::Unregister()
{
    // A drag over the control ends for this target without a word (the
    // derived part may be gone already: no ClearData here).
    AutoScrollTimer.stop();
    m_data = nullptr;
    m_registered = false;
    disconnect(m_targetGone);
    if (m_target) {
        QWidget *events = EventWidget();
        events->removeEventFilter(this);
        events->setAcceptDrops(m_acceptedDrops);
        m_target->setProperty(kTargetProperty, QVariant());
    }
    m_target = nullptr;
}

uint32_t TDropTarget::GetValidDropEffect(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed)
{
    // Example: allowed COPY|MOVE|SCROLL with Dragtypes allowing copy only gives COPY|SCROLL.
    allowed &= ~kEffectBits | EffectsOf(Dragtypes);
    // The handler replaces ValidDropEffect entirely, so modifier keys and the scroll bit become
    // its job.
    if (OnGetDropEffect) {
        uint32_t effect = allowed;
        OnGetDropEffect(*this, modifiers, point, effect);
        return effect;
    }
    const QWidget *client = EventWidget();
    return ValidDropEffect(Dragtypes, modifiers, allowed, point, client ? client->size() : QSize(), ScrollMargin,
                           ScrollFlags);
}

uint32_t TDropTarget::PasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? FileListFormats::ClipboardDropEffect(*data) : DROPEFFECT_NONE;
}

uint32_t TDropTarget::DragEnter(const QMimeData *data, Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed)
{
    // Clears the previous drag's files first. m_data is set before the check because
    // HasValidFormats reads DataObject().
    ClearData();
    m_data = data;
    LastPoint = point;
    if (!m_data || !HasValidFormats()) {
        m_data = nullptr;
        return DROPEFFECT_NONE;
    }
    // Recomputed at each enter: a bar shown only later does not scroll until the next enter. The
    // margin is the font's pixel size, e.g. 16.
    ScrollFlags = 0;
    ScrollMargin = 0;
    if (m_target) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(m_target.data())) {
            if (area->horizontalScrollBar()->isVisible()) ScrollFlags |= 1;
            if (area->verticalScrollBar()->isVisible()) ScrollFlags |= 2;
        }
        ScrollMargin = QFontInfo(m_target->font()).pixelSize();
    }
    // The result of this early read is not checked here; Drop then skips reading again.
    if (GetDataOnEnter) GetData();
    uint32_t effect = GetValidDropEffect(modifiers, point, allowed);
    DoEnter(modifiers, point, effect);
    return effect;
}

uint32_t TDropTarget::DragOver(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed)
{
    LastPoint = point;
    // A refused enter leaves m_data null, so every move is refused and scrolling stops.
    if (!m_data) {
        AutoScrollTimer.stop();
        return DROPEFFECT_NONE;
    }
    uint32_t effect = GetValidDropEffect(modifiers, point, allowed);
    DoDragOver(modifiers, point, effect);
    // Starting only when inactive keeps the 100 ms rhythm instead of restarting it on every move.
    if (ScrollFlags != 0 && (effect & DROPEFFECT_SCROLL)) {
        if (!AutoScrollTimer.isActive()) AutoScrollTimer.start();
    } else {
        AutoScrollTimer.stop();
    }
    return effect;
}

void TDropTarget::DragLeave()
{
    ClearData();
    AutoScrollTimer.stop();
    m_data = nullptr;
    DoLeave();
}

uint32_t TDropTarget::Drop(const QMimeData *data, Qt::KeyboardModifiers modifiers, QPoint point, uint32_t allowed)
{
    // A drop without an accepted enter is refused.
    if (!m_data) return DROPEFFECT_NONE;
    // The drop's data is the drag's (Qt hands the same object on).
    if (data) m_data = data;
    AutoScrollTimer.stop();
    LastPoint = point;
    uint32_t effect = GetValidDropEffect(modifiers, point, allowed);
    // Without GetDataOnEnter, a read that finds nothing turns the drop into DROPEFFECT_NONE, and
    // DoDrop is not called.
    if (GetDataOnEnter || GetData()) DoDrop(modifiers, point, effect);
    else effect = DROPEFFECT_NONE;
    // The data is cleared right after DoDrop, so OnDrop handlers must take what they need from it.
    ClearData();
    m_data = nullptr;
    return effect;
}

// Each tick moves one single step towards each near edge, so a corner scrolls both bars. Points
// come from the last DragOver.
void TDropTarget::AutoScrollStep()
{
    auto *area = qobject_cast<QAbstractScrollArea *>(m_target.data());
    if (!area) return;
    const QSize client = area->viewport()->size();
    if (ScrollFlags & 2) {
        if (LastPoint.y() < ScrollMargin) area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (LastPoint.y() > client.height() - ScrollMargin)
            area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    if (ScrollFlags & 1) {
        if (LastPoint.x() < ScrollMargin) area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (LastPoint.x() > client.width() - ScrollMargin)
            area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void TDropTarget::DoEnter(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect)
{
    if (OnEnter) OnEnter(*this, modifiers, point, effect);
}

void TDropTarget::DoDragOver(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect)
{
    if (OnDragOver) OnDragOver(*this, modifiers, point, effect);
}

void TDropTarget::DoDrop(Qt::KeyboardModifiers modifiers, QPoint point, uint32_t &effect)
{
    if (OnDrop) OnDrop(*this, modifiers, point, effect);
}

void TDropTarget::DoLeave()
{
    if (OnLeave) OnLeave(*this);
}

bool TDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true for the drag events keeps the control's own drag handling from running.
    if (watched != EventWidget()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const QPoint point = e->position().toPoint();
        const uint32_t allowed = uint32_t(e->possibleActions().toInt());
        Answer(e, event->type() == QEvent::DragEnter ? DragEnter(e->mimeData(), e->modifiers(), point, allowed)
                                                     : DragOver(e->modifiers(), point, allowed));
        return true;
    }
    case QEvent::DragLeave:
        DragLeave();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        Answer(e, Drop(e->mimeData(), e->modifiers(), e->position().toPoint(), uint32_t(e->possibleActions().toInt())));
        return true;
    }
    default:
        return false;
    }
}

TDropFileTarget::TDropFileTarget(QObject *owner) : TDropTarget(owner) {}

bool TDropFileTarget::HasValidFormats()
{
    // Only the uri-list makes a drag acceptable; the name maps are optional.
    return DataObject() && DataObject()->hasFormat(FileListFormats::UriList());
}

void TDropFileTarget::ClearData()
{
    Files.clear();
    MappedNames.clear();
}

bool TDropFileTarget::GetData()
{
    using namespace FileListFormats;
    ClearData();
    const QMimeData *data = DataObject();
    if (!data) return false;
    if (data->hasFormat(UriList())) Files = DecodeUriList(data->data(UriList()));
    // The narrow name map wins when it is present and not empty; otherwise the wide one is read.
    const QByteArray narrow = data->hasFormat(FileNameMap()) ? data->data(FileNameMap()) : QByteArray();
    if (!narrow.isEmpty()) MappedNames = DecodeNameMap(narrow);
    else if (data->hasFormat(FileNameMapW())) MappedNames = DecodeNameMapW(data->data(FileNameMapW()));
    // Names are kept only one per file, e.g. 3 files with 2 names leaves MappedNames empty.
    if (MappedNames.size() != Files.size()) MappedNames.clear();
    return !Files.isEmpty();
}

uint32_t TDropFileTarget::PasteFromClipboard()
{
    ClearData();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) return DROPEFFECT_NONE;
    Files = FileListFormats::ClipboardFiles(*data);
    if (Files.isEmpty()) return DROPEFFECT_NONE;
    const uint32_t effect = TDropTarget::PasteFromClipboard();
    // A clipboard that marks neither cut nor copy is treated as copy.
    return effect ? effect : DROPEFFECT_COPY;
}
