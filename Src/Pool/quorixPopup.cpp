/*
 * Three panels in nested layouts make the dialog: a vertical column stacks EditPanel over
 * ButtonsPanel, and a horizontal row inside ButtonsPanel pushes ButtonAlignPanel to the right.
 * reject turns every cancel-style close into mrCancel, and showEvent centres the frame again on
 * each show.
 */
#include "Src/Pool/quorixPopup.h"

#include "platform/graphics/FontResolver.h"
#include "platform/ui/Prompts.h"

#include <QBoxLayout>
#include <QScreen>

TqxPopup::TqxPopup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qxPopup"));
    // The framework font: MS Sans Serif, 8 points.
    setFont(FontResolver::ToQFont(TFont()));

    EditPanel = new TPanel(this);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    EditPanel->SetBevelOuter(TPanel::bvNone);
    EditPanel->SetBorderWidth(7);

    ButtonsPanel = new TPanel(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    ButtonsPanel->SetBevelOuter(TPanel::bvNone);
    ButtonsPanel->setFixedHeight(38);

    ButtonAlignPanel = new TPanel(ButtonsPanel);
    ButtonAlignPanel->setObjectName(QStringLiteral("ButtonAlignPanel"));
    ButtonAlignPanel->SetBevelOuter(TPanel::bvNone);
    ButtonAlignPanel->setFixedWidth(280);

    auto *buttonsRow = new QHBoxLayout(ButtonsPanel);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(0);
    // The stretch takes all spare width, so ButtonAlignPanel stays at the right edge however wide
    // the dialog grows.
    buttonsRow->addStretch(1);
    buttonsRow->addWidget(ButtonAlignPanel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch factor 1 gives EditPanel all height beyond the fixed 38 pixels, so resizing grows
    // only the fields' area.
    column->addWidget(EditPanel, 1);
    column->addWidget(ButtonsPanel);

    resize(536, 348);
}

// Escape and the close box both reach reject, so exec returns mrCancel for them.
void TqxPopup::reject() { done(mrCancel); }

void TqxPopup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame, title bar included, is centred in the screen area not reserved by panels; a
    // dialog with no screen stays where it is.
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
