/*
 * Turns the mount watcher's arrival and removal signals into queued device messages and hands each
 * one to the registered callbacks from the event loop. Callbacks are called in registration order,
 * and the watcher is owned as a Qt child of the handler.
 */
#include "kits/shell/SkDeviceChangeHandler.h"

#include "kits/shell/USkShConsts.h"
#include "platform/system/MountWatcher.h"
#include "platform/ui/Application.h"

TSkDeviceChangeHandler &TSkDeviceChangeHandler::Instance()
{
    // Allocated once and never deleted, so the instance stays valid until the process ends.
    static TSkDeviceChangeHandler *handler = new TSkDeviceChangeHandler(new TMountWatcher());
    return *handler;
}

TSkDeviceChangeHandler::TSkDeviceChangeHandler(TMountWatcher *watcher) : m_watcher(watcher)
{
    // Parenting makes Qt delete the watcher together with the handler.
    m_watcher->setParent(this);
    connect(m_watcher, &TMountWatcher::VolumeArrived, this,
            [this](const MountTable::TVolume &v) { Relay(DBT_DEVICEARRIVAL, v); });
    connect(m_watcher, &TMountWatcher::VolumeRemoved, this,
            [this](const MountTable::TVolume &v) { Relay(DBT_DEVICEREMOVECOMPLETE, v); });
}

bool TSkDeviceChangeHandler::IsWatching() const { return m_watcher->IsWatching(); }

void TSkDeviceChangeHandler::Register(const void *owner, QObject *control, TCallback callback)
{
    m_registrations.push_back(TRegistration{owner, control, std::move(callback)});
}

void TSkDeviceChangeHandler::Unregister(const void *owner, QObject *control)
{
    // Only the first match is removed, so a pair registered twice needs two Unregister calls.
    const auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
                                 [&](const TRegistration &r) { return r.Owner == owner && r.Control == control; });
    if (it != m_registrations.end()) m_registrations.erase(it);
}

void TSkDeviceChangeHandler::Relay(intptr_t event, const MountTable::TVolume &volume)
{
    // The volume is captured by value, so the queued call does not depend on the caller's object;
    // the callbacks run later and never inside Relay itself.
    QMetaObject::invokeMethod(this, [this, event, volume] { Dispatch(event, volume); }, Qt::QueuedConnection);
}

void TSkDeviceChangeHandler::Dispatch(intptr_t event, const MountTable::TVolume &volume)
{
    // The broadcast lives on this frame for the whole loop, so the pointer placed in LParam is
    // valid only while the callbacks run.
    TDevBroadcastVolume broadcast{volume};
    // A callback may unregister itself or others: walk a copy and skip what
    // is no longer registered.
    const std::vector<TRegistration> registrations = m_registrations;
    for (const TRegistration &r : registrations) {
        if (std::none_of(m_registrations.begin(), m_registrations.end(),
                         [&](const TRegistration &x) { return x.Owner == r.Owner && x.Control == r.Control; }))
            continue;
        // A fresh message is built for each callback, so changes one callback makes to its message
        // do not reach the next.
        TMessage m{SKM_DEVICECHANGE, event, reinterpret_cast<intptr_t>(&broadcast), 0};
        try {
            r.Callback(m);
        } catch (...) {
            TopLevel::ShowCurrentException();
        }
    }
}
