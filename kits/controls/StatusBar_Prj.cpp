/*
 * Builds a status bar of four sunken panels: a hint, an owner-drawn panel, a count, and a
 * "Modified" flag that stretches over the remaining width. Each setter clears any temporary
 * message first, since a message shown by the bar hides the panels. Panel 1 is painted by its
 * frame first and then by DrawPanel, and a failure there is shown from within paintEvent.
 */
#include "kits/controls/StatusBar_Prj.h"

#include "Src/Pool/quorixError.h"
#include "platform/base/Colors.h"
#include "platform/ui/Application.h"

#include <QFrame>
#include <QPainter>

namespace {
// A panel its bar draws once the frame is drawn.
class TOwnerDrawnPanel : public QLabel {
public:
    TOwnerDrawnPanel(TQVStatusBar &bar, int index) : QLabel(&bar), m_bar(bar), m_index(index) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        // A failure in painting is shown here: it never travels through
        // the event loop.
        try {
            m_bar.DrawPanel(painter, m_index, contentsRect());
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
    }

private:
    TQVStatusBar &m_bar;
    int m_index;
};
}

TQVStatusBar::TQVStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Panels 0 to 2 get fixed widths; panel 3 uses its width only as a minimum and takes the
    // stretch.
    const int widths[4] = {300, 100, 300, 22};
    for (int i = 0; i < 4; ++i) {
        QLabel *panel = i == 1 ? new TOwnerDrawnPanel(*this, i) : new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i == 3) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // "Modified" must show whole in the last panel.
            panel->setMinimumWidth(widths[i]);
        } else {
            panel->setFixedWidth(widths[i]);
        }
        m_panels[static_cast<size_t>(i)] = panel;
        addWidget(panel, i == 3 ? 1 : 0);
    }
}

void TQVStatusBar::SetHintText(const QString &text)
{
    clearMessage();
    m_panels[0]->setText(text);
}

void TQVStatusBar::SetCountText(const QString &text)
{
    clearMessage();
    m_panels[2]->setText(text);
}

void TQVStatusBar::SetModified(bool modified)
{
    clearMessage();
    m_panels[3]->setText(modified ? QStringLiteral("Modified") : QString());
}

QString TQVStatusBar::PanelText(int index) const
{
    // An index outside 0 to 3 gives an empty string.
    return index >= 0 && index < 4 ? m_panels[static_cast<size_t>(index)]->text() : QString();
}

void TQVStatusBar::DrawPanel(QPainter &painter, int index, const QRect &rect)
{
    if (index != 1) return;
    // A content rectangle of zero width fails this check; the panel's paintEvent catches the
    // exception and shows it.
    GetQxError().Check(rect.width() != 0, QStringLiteral("Div. by zero"), QStringLiteral("76845"));
    const TColor face = Colors::ColorToRGB(clBtnFace);
    // Fills with the button face colour, leaving 2 pixels at the top and bottom of the content.
    painter.fillRect(rect.adjusted(0, 2, 0, -2),
                     QColor(Colors::GetRValue(face), Colors::GetGValue(face), Colors::GetBValue(face)));
}
