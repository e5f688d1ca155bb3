#include "platform/ui/PolishOnShow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches each widget until its one request came, then lets go of it.
class TPolishRequestGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::PolishRequest) return false;
        watched->removeEventFilter(this);
        return true;
    }
};

QObject &Gate()
{
    // One for the application's life; made again for a new application.
    static QPointer<QObject> gate;
    if (!gate) gate = new TPolishRequestGate(QCoreApplication::instance());
    return *gate;
}

}

void PolishOnShow(QWidget &widget)
{
    // Polished already (shown, or asked for its looks): no request waits.
    if (widget.testAttribute(Qt::WA_WState_Polished)) return;
    widget.installEventFilter(&Gate());
}
