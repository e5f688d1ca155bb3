#include "kits/controls/StatusBar_Prj.h"

#include <QFrame>


TQVStatusBar::TQVStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    const int widths[4] = {300, 100, 300, 22};
    for (int i = 0; i < 4; ++i) {
        QLabel *panel = new QLabel(this);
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
        // Panel 1 is the gauge: an empty area in the button-face colour.
        if (i == 1) panel->setAutoFillBackground(true);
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
    return index >= 0 && index < 4 ? m_panels[static_cast<size_t>(index)]->text() : QString();
}
