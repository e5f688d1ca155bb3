#include "Src/Editor/Components/TileParking.h"

#include "platform/ui/PolishOnShow.h"

#include <QChildEvent>
#include <QWidget>

class TParkingHolder : public QWidget {
public:
    TParkingHolder(QWidget &root, TTileParking &parking) : QWidget(&root), m_parking(parking)
    {
        // Polished, a widget polishes all its children: the holders never
        // show, nor do their widgets until they are on the content.
        PolishOnShow(*this);
    }

protected:
    void childEvent(QChildEvent *event) override
    {
        // Sent as a waiting widget goes (freed or back on the content); a
        // holder that goes with its widgets hears nothing.
        if (event->removed() && children().size() == TTileParking::HolderCapacity - 1) m_parking.HasRoom(*this);
        QWidget::childEvent(event);
    }

private:
    TTileParking &m_parking;
};

TTileParking::TTileParking(QWidget &owner) : m_root(new QWidget(&owner))
{
    m_root->setObjectName(QStringLiteral("StripParking"));
    // Never shown, whatever shows the owner.
    m_root->hide();
    // A widget polished polishes all its children: polished now, while it
    // has none, the root stops the owner's polish from reaching the waiting
    // widgets (each polishes when it shows on the content).
    m_root->ensurePolished();
}

QWidget &TTileParking::Holder()
{
    while (!m_roomy.empty() && m_roomy.back()->children().size() >= HolderCapacity) m_roomy.pop_back();
    if (m_roomy.empty()) m_roomy.push_back(new TParkingHolder(*m_root, *this));
    return *m_roomy.back();
}

bool TTileParking::Holds(const QWidget &widget) const
{
    const QWidget *holder = widget.parentWidget();
    return holder && holder->parentWidget() == m_root;
}

void TTileParking::Park(QWidget &widget)
{
    if (Holds(widget)) return;
    // Through a focus proxy a widget counts as focused: hidden or moved, it
    // would take the proxy's keyboard focus away.
    QWidget *const proxy = widget.focusProxy();
    widget.setFocusProxy(nullptr);
    widget.hide();
    widget.setParent(&Holder());
    widget.setFocusProxy(proxy);
}

void TTileParking::Unpark(QWidget &widget, QWidget &content)
{
    if (widget.parentWidget() == &content) return;
    QWidget *const proxy = widget.focusProxy();
    widget.setFocusProxy(nullptr);
    widget.setParent(&content);
    widget.setFocusProxy(proxy);
}

void TTileParking::Follow(const QPoint &contentPos)
{
    if (m_root->pos() != contentPos) m_root->move(contentPos);
}

void TTileParking::HasRoom(QWidget &holder) { m_roomy.push_back(&holder); }
