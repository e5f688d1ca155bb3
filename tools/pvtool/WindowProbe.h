#pragma once
// What the window probes share: their options and the one line per event
// they print, flushed at once so that a test reading them sees it.
#include "tools/pvtool/Commands.h"

#include <QCoreApplication>
#include <QTimer>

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

}
