#pragma once
// pvtool: the developer's probe. Each subcommand is a thin wrapper over one
// capability of the libraries, registered from its own source file.
#include <QStringList>
#include <QTextStream>
#include <limits>

namespace PvTool {
using Run = int (*)(const QStringList &args, QTextStream &out);
struct Registrar {
    Registrar(const char *name, const char *usage, Run run);
};
// A whole decimal number from the command line within [min, max]; anything
// else raises EConvertError naming the text, so a mistyped argument is
// refused instead of running as 0.
qint64 NumberArg(const QString &text, qint64 min, qint64 max);
inline int IntArg(const QString &text)
{
    return static_cast<int>(NumberArg(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// A finite decimal number from the command line; anything else raises
// EConvertError naming the text.
double RealArg(const QString &text);
}

// PV_COMMAND(name, "usage") { ... } defines and registers one subcommand.
#define PV_COMMAND_CAT2(a, b) a##b
#define PV_COMMAND_CAT(a, b) PV_COMMAND_CAT2(a, b)
// The names are numbered by __COUNTER__, not by line, so that they stay
// apart when several files of commands are compiled as one unit.
#define PV_COMMAND(name, usage) PV_COMMAND_NUMBERED(name, usage, __COUNTER__)
#define PV_COMMAND_NUMBERED(name, usage, n)                                                \
    [[maybe_unused]] static int PV_COMMAND_CAT(pvcmd_, n)([[maybe_unused]] const QStringList &args, [[maybe_unused]] QTextStream &out); \
    static const PvTool::Registrar PV_COMMAND_CAT(pvreg_, n)(name, usage, &PV_COMMAND_CAT(pvcmd_, n)); \
    static int PV_COMMAND_CAT(pvcmd_, n)([[maybe_unused]] const QStringList &args, [[maybe_unused]] QTextStream &out)
