#pragma once
// The program's one relay of device changes: a volume that is mounted or
// unmounted reaches every registration, in order, as the kit's device
// message with the event (arrival or removal) and the volume. A callback
// that raises is shown by the application's handler and the others still
// run.
#include "platform/system/MountTable.h"
#include "platform/ui/Messages.h"

#include <QObject>
#include <functional>
#include <vector>

class TMountWatcher;

constexpr intptr_t DBT_DEVICEARRIVAL = 0x8000;
constexpr intptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;

// What lParam of a device message points to while the callbacks run.
struct TDevBroadcastVolume {
    MountTable::TVolume Volume;
};

class TSkDeviceChangeHandler : public QObject {
    Q_OBJECT
public:
    // The message: Msg = SKM_DEVICECHANGE, WParam = the event, LParam = a
    // TDevBroadcastVolume*.
    using TCallback = std::function<void(TMessage &message)>;

    // Created on first use; watches the machine's mount table.
    static TSkDeviceChangeHandler &Instance();
    explicit TSkDeviceChangeHandler(TMountWatcher *watcher);

    // owner stands for the callback's object: Unregister removes the first
    // registration of that owner and control.
    void Register(const void *owner, QObject *control, TCallback callback);
    void Unregister(const void *owner, QObject *control);
    int Count() const { return int(m_registrations.size()); }
    bool IsWatching() const;

    // Queues one event; the registrations are called from the event loop.
    void Relay(intptr_t event, const MountTable::TVolume &volume);

private:
    void Dispatch(intptr_t event, const MountTable::TVolume &volume);
    struct TRegistration {
        const void *Owner;
        QObject *Control;
        TCallback Callback;
    };
    std::vector<TRegistration> m_registrations;
    TMountWatcher *m_watcher;
};
