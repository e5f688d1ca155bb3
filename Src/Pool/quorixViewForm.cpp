/*
 * Builds the base view form with drops refused, and lets descendants blank the "-" panels once
 * their own controls exist.
 */
#include "Src/Pool/quorixViewForm.h"

#include "platform/ui/Panel.h"

#include <QDragEnterEvent>
#include <QDropEvent>

TqxViewForm::TqxViewForm(QWidget *parent) : QWidget(parent)
{
    resize(250, 118);
    setAcceptDrops(false);
}

void TqxViewForm::FormCreate()
{
    // findChildren searches at every depth, so nested panels are cleared too. The match is exact,
    // so a caption such as " -" or "--" is kept.
    for (TPanel *panel : findChildren<TPanel *>()) {
        if (panel->Caption() != QLatin1String("-")) continue;
        panel->SetCaption(QString());
        panel->SetBevelOuter(TPanel::bvNone);
    }
}

void TqxViewForm::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }
void TqxViewForm::dragMoveEvent(QDragMoveEvent *event) { event->ignore(); }
void TqxViewForm::dropEvent(QDropEvent *event) { event->ignore(); }
