#pragma once
// A help viewer that shows nothing: it records each call as "html FILE CMD
// DATA" or "winhelp FILE CMD DATA" with the window it was given, and answers
// as the test says. Like the real one, closing all HTML windows and anything
// while HTML help is unavailable show no window.
#include "platform/system/HelpViewer.h"

#include <QList>
#include <QStringList>

class TRecordingHelpViewer : public IHelpViewer {
public:
    bool available = true;
    bool htmlShows = true;
    bool winHelpServes = true;
    QStringList calls;
    QList<QWidget *> windows;

    bool HtmlHelpAvailable() override { return available; }
    bool HtmlHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override
    {
        Record("html", caller, file, command, data);
        return available && htmlShows && command != HH_CLOSE_ALL;
    }
    bool WinHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override
    {
        Record("winhelp", caller, file, command, data);
        return winHelpServes;
    }

private:
    void Record(const char *kind, QWidget *caller, const QString &file, unsigned command, const QVariant &data)
    {
        calls << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kind), file).arg(command).arg(data.toString());
        windows << caller;
    }
};
