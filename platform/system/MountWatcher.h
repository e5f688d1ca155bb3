#pragma once
// Tells when the mount table changes: the kernel flags /proc/self/mounts
// when a file system is mounted or unmounted, and a socket notifier on it
// wakes the event loop. Compares the volumes before and after, so the
// listeners learn which volume came or went.
#include "platform/system/MountTable.h"

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class TMountWatcher : public QObject {
    Q_OBJECT
public:
    // volumes: where the volumes are read from (the machine's by default).
    explicit TMountWatcher(std::function<std::vector<MountTable::TVolume>()> volumes = MountTable::Current,
                           QObject *parent = nullptr);
    ~TMountWatcher() override;
    // False when the table cannot be watched here.
    bool IsWatching() const { return m_fd >= 0; }
    // Reads the volumes again and reports the differences (the notifier
    // calls it; tests too).
    void Check();

signals:
    void VolumeArrived(const MountTable::TVolume &volume);
    void VolumeRemoved(const MountTable::TVolume &volume);

private:
    std::function<std::vector<MountTable::TVolume>()> m_source;
    std::vector<MountTable::TVolume> m_volumes;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
