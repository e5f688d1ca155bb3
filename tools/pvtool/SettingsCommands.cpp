/*
 * Reads and writes single values in the user settings store, each addressed by a KEY and a NAME; a
 * missing value prints "(missing)" and exits 1.
 */
#include "tools/pvtool/Commands.h"

#include "platform/system/SettingsStore.h"

PV_COMMAND("settings-get", "KEY NAME   a value of the user settings store")
{
    if (args.size() != 2) return 2;
    auto &s = TSettingsStore::Instance();
    if (!s.ValueExists(args[0], args[1])) {
        out << "(missing)\n";
        return 1;
    }
    out << s.ReadString(args[0], args[1]) << "\n";
    return 0;
}

PV_COMMAND("settings-set", "KEY NAME VALUE [int]   writes a value into the user settings store")
{
    if (args.size() < 3) return 2;
    auto &s = TSettingsStore::Instance();
    // Only a fourth argument of exactly "int" stores an integer; with any other fourth argument,
    // or none, the value is stored as a string.
    if (args.size() > 3 && args[3] == QLatin1String("int")) s.WriteInteger(args[0], args[1], PvTool::IntArg(args[2]));
    else s.WriteString(args[0], args[1], args[2]);
    return 0;
}
