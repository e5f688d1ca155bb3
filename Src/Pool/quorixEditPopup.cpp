/*
 * Lays out the buttons' row of the settings dialogs on TqxPopup's panels. OK and Cancel end the
 * dialog with mrOk or mrCancel, and the Help button starts hidden.
 */
#include "Src/Pool/quorixEditPopup.h"

#include "platform/ui/Prompts.h"

TqxEditPopup::TqxEditPopup(QWidget *parent) : TqxPopup(parent)
{
    setObjectName(QStringLiteral("qxEditPopup"));
    // The panel fits two 75-pixel buttons placed at x 8 and x 88: 88 + 75 leaves a 5-pixel margin
    // in 168.
    ButtonAlignPanel->setFixedWidth(168);

    OKButton = new QPushButton(QStringLiteral("OK"), ButtonAlignPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(8, 8, 75, 25);
    OKButton->setDefault(true);
    // Clicking OK ends the dialog with mrOk, the result callers test for acceptance.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });

    CancelButton = new QPushButton(QStringLiteral("Cancel"), ButtonAlignPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(88, 8, 75, 25);
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });

    HelpButton = new QPushButton(QStringLiteral("&Help"), ButtonsPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->setGeometry(8, 8, 75, 25);
    HelpButton->hide();
}
