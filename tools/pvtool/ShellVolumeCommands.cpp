/*
 * Two probes of the volume layer: a one-shot listing of the current mount table, and a timed watch
 * that prints each volume arrival or removal the device-change handler relays.
 */
#include "tools/pvtool/Commands.h"

#include "kits/shell/SkDeviceChangeHandler.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

#include <QEventLoop>
#include <QTimer>

PV_COMMAND("shell-drives", "   the volumes the shell shows under Computer: MOUNT<TAB>TYPE<TAB>NAME")
{
    if (!args.isEmpty()) return 2;
    for (const MountTable::TVolume &v : MountTable::Current())
        out << NativeNames::Decode(v.MountPath) << "\t" << MountTable::TypeWord(v.Type) << "\t" << MountTable::DisplayName(v)
            << "\n";
    return 0;
}

PV_COMMAND("shell-mounts", "MS   for MS milliseconds, prints \"arrival MOUNT\" or \"removal MOUNT\" for each volume that comes or goes")
{
    if (args.size() != 1) return 2;
    const int ms = PvTool::IntArg(args[0]);
    TSkDeviceChangeHandler &relay = TSkDeviceChangeHandler::Instance();
    // Throws instead of waiting when the mount table cannot be watched, since no event could then
    // arrive.
    if (!relay.IsWatching()) throw Exception(QStringLiteral("the mount table cannot be watched"));
    // The address of owner only serves as the registration key; owner outlives the registration,
    // which is removed before the function returns.
    int owner = 0;
    relay.Register(&owner, nullptr, [&out](TMessage &m) {
        const auto *volume = reinterpret_cast<const TDevBroadcastVolume *>(m.LParam);
        // Only DBT_DEVICEARRIVAL prints as "arrival"; any other message parameter prints as
        // "removal".
        out << (m.WParam == DBT_DEVICEARRIVAL ? "arrival " : "removal ") << NativeNames::Decode(volume->Volume.MountPath)
            << "\n";
        out.flush();
    });
    out << "watching\n";
    out.flush();
    // A local event loop runs for MS milliseconds so the relayed messages are delivered while the
    // command waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    relay.Unregister(&owner, nullptr);
    return 0;
}

