/*
 * Builds a fixed-size Yes / No / No to all confirmation dialog in code, centres it on the screen
 * when shown, and returns the result of the button that closed it.
 */
#include "Src/Editor/System/ExtraObjects/ConfirmF_Prj.h"

#include "platform/ui/Prompts.h"
#include "platform/ui/Screen.h"

#include <QLabel>
#include <QPushButton>

namespace {
QPushButton *MakeButton(QDialog *form, const char *name, const QString &caption, int left, int result)
{
    auto *b = new QPushButton(caption, form);
    b->setObjectName(QString::fromLatin1(name));
    // All buttons share the row at y 144; only the left edge differs (8, 88, 192).
    b->setGeometry(left, 144, 75, 25);
    // With auto-default off, moving focus between buttons does not change which one Enter presses,
    // so Yes stays the default.
    b->setAutoDefault(false);
    // A click ends exec with that button's result.
    QObject::connect(b, &QPushButton::clicked, form, [form, result] { form->done(result); });
    return b;
}
}

TConfirmForm::TConfirmForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmForm"));
    setWindowTitle(QStringLiteral("Confirm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(273, 176);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    m_message->setGeometry(8, 8, 265, 129);
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setWordWrap(true);
    // Messages name files and folders: never read them as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_yes = MakeButton(this, "YesButton", QStringLiteral("&Yes"), 8, mrYes);
    m_no = MakeButton(this, "NoButton", QStringLiteral("&No"), 88, mrNo);
    m_noToAll = MakeButton(this, "NoToAllButton", QStringLiteral("No to &all"), 192, mrNoToAll);
    m_yes->setDefault(true);
}

void TConfirmForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred by hand after the base show event; on a 1024-wide screen the left edge is (1024 -
    // 273) / 2 = 375.
    move((Screen::Width() - width()) / 2, (Screen::Height() - height()) / 2);
    m_yes->setFocus();
}

int TConfirmForm::Execute(const QString &text)
{
    TConfirmForm form;
    form.m_message->setText(text);
    return form.exec();
}
