/*
 * TEffectsBackground ties one TFCBackgroundOptions to one widget. The panel and the group box each
 * own one and hand it every event after their base class has handled it. In paintEvent they paint
 * the options into the event's rect first, then let the base class draw frame and caption over it.
 */
#include "kits/transitions/tkCtrls.h"

#include "kits/transitions/tkRenderBitmaps.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

TEffectsBackground::TEffectsBackground(QWidget *control) : m_control(control)
{
    // The background is painted here, never erased by Qt first.
    control->setAutoFillBackground(false);
    m_options.SetControl(control);
}

void TEffectsBackground::Event(QEvent *event)
{
    switch (event->type()) {
    // Re-linking to the same control lets the options pick up the new parent.
    case QEvent::ParentChange: m_options.SetControl(m_control); break;
    case QEvent::Move:
    case QEvent::Resize:
        // Only options that paint their own background need refreshing when the control moves or
        // resizes.
        if (m_options.NeedsCustomPaint()) m_options.RefreshInherited();
        break;
    default: break;
    }
}

void TEffectsBackground::Paint(QPainter &painter, const QRect &rect) { m_options.PaintControlBackground(painter, FromQRect(rect)); }

TEffectsPanel::TEffectsPanel(QWidget *parent) : TPanel(parent), m_background(this) {}

QString TEffectsPanel::Version() const { return KitVersionText(); }

bool TEffectsPanel::event(QEvent *event)
{
    // The base class handles the event first, and its result is returned unchanged; the background
    // only observes.
    const bool result = TPanel::event(event);
    m_background.Event(event);
    return result;
}

void TEffectsPanel::paintEvent(QPaintEvent *event)
{
    {
        // The painter ends with this block, before the base class opens its own on the same
        // widget.
        QPainter p(this);
        m_background.Paint(p, event->rect());
    }
    TPanel::paintEvent(event);
}

TEffectsGroupBox::TEffectsGroupBox(QWidget *parent) : QGroupBox(parent), m_background(this) {}

QString TEffectsGroupBox::Version() const { return KitVersionText(); }

bool TEffectsGroupBox::event(QEvent *event)
{
    const bool result = QGroupBox::event(event);
    m_background.Event(event);
    return result;
}

void TEffectsGroupBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        m_background.Paint(p, event->rect());
    }
    QGroupBox::paintEvent(event);
}
