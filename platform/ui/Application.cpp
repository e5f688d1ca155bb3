/*
 * Turns exceptions that reach the top of the program into error messages: the application object
 * catches those thrown while an event is delivered, and the TopLevel functions show them through
 * the prompt service, dropping aborts.
 */
#include "platform/ui/Application.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/Prompts.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) { DisplayLoss::Watch(); }

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TopLevel::ShowCurrentException();
        // Returns false, so the event counts as not handled.
        return false;
    }
}

namespace TopLevel {

bool RequireTempDir()
{
    try {
        Folders::TempDir();
        return true;
    } catch (const std::exception &e) {
        ShowException(e);
        return false;
    }
}

void ShowException(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e)) return;
    const auto *ex = dynamic_cast<const Exception *>(&e);
    const QString text = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    Prompts::MessageDlg(text, mtError, Btn(mbOK));
}

void ShowCurrentException()
{
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block.
        throw;
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        Prompts::MessageDlg(QStringLiteral("Unknown exception"), mtError, Btn(mbOK));
    }
}

}
