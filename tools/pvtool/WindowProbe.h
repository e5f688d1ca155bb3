#pragma once
// What the window probes share: their options and the one line per event
// they print, flushed at once so that a test reading them sees it.
#include "tools/pvtool/Commands.h"

#include <QCoreApplication>
#include <QTimer>

class QWidget;

namespace PvTool {

// The text offset places after an option ("--at X Y": offset 1 is X), or
// an empty text when the option is not there.
inline QString OptionValue(const QStringList &args, const char *option, int offset = 1)
{
    const int at = int(args.indexOf(QString::fromLatin1(option)));
    return at >= 0 && at + offset < args.size() ? args[at + offset] : QString();
}

// "--quit-after MS" ends the probe after that time.
inline void QuitAfter(const QStringList &args)
{
    const QString ms = OptionValue(args, "--quit-after");
    if (!ms.isEmpty()) QTimer::singleShot(int(NumberArg(ms, 0, 3600000)), qApp, &QCoreApplication::quit);
}

inline void Line(QTextStream &out, const QString &text)
{
    out << text << "\n";
    out.flush();
}

// Prints "WHAT X Y W H" (the window's frame on the screen) once the window is
// on the screen, painted and drawn by the X server (a popup: and has the
// keyboard focus): input sent to it from then on reaches it, and a screenshot
// shows it. A test waits for the line, not
// for a time.
void ReportWhenShown(QWidget &window, QTextStream &out, const QString &what = QStringLiteral("window"));
// Prints "dialog X Y W H" when a modal window has come on the screen (as
// ReportWhenShown), and "dialog closed" when the last one shown has gone.
void ReportDialogs(QTextStream &out);
// Each line read from the standard input is printed back once the input the X
// server had for the probe when the line came (another program's clicks and
// keys) has been delivered and handled: what those caused is printed before
// the line, and the windows show it. A test writes a line after its input and
// waits for it, instead of waiting for a time. The line "quit" closes the probe's windows and ends it.
void EchoAfterInput(QTextStream &out);
// The three above for a probe's window, called once it was shown.
void ProbeWindow(QWidget &window, QTextStream &out);

}
