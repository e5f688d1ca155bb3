/*
 * Keeps the last volume list and compares it with a fresh one whenever the mount table changes.
 * The constructor takes the first snapshot, then opens /proc/self/mounts. If the open fails there
 * is no notifier, and Check runs only when called directly. Check drains the file, reads the
 * volumes from the source, and emits removals before arrivals.
 */
#include "platform/system/MountWatcher.h"

#include <QSocketNotifier>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

TMountWatcher::TMountWatcher(std::function<std::vector<MountTable::TVolume>()> volumes, QObject *parent)
    : QObject(parent), m_source(std::move(volumes))
{
    m_volumes = m_source ? m_source() : std::vector<MountTable::TVolume>{};
    m_fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return;
    // The table reports a change as an exceptional condition.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TMountWatcher::Check);
}

TMountWatcher::~TMountWatcher()
{
    // The notifier is deleted before the descriptor it watches is closed.
    delete m_notifier;
    if (m_fd >= 0) ::close(m_fd);
}

void TMountWatcher::Check()
{
    if (m_fd >= 0) {
        // Reading the table again keeps the kernel's flag in step.
        char buffer[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }
    std::vector<MountTable::TVolume> now = m_source ? m_source() : std::vector<MountTable::TVolume>{};
    const auto has = [](const std::vector<MountTable::TVolume> &list, const MountTable::TVolume &v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    // Volumes compare by mount path, device and type, so a label change alone emits nothing. A
    // remount with another device emits a removal and then an arrival.
    const std::vector<MountTable::TVolume> before = std::exchange(m_volumes, now);
    for (const MountTable::TVolume &v : before)
        if (!has(now, v)) emit VolumeRemoved(v);
    for (const MountTable::TVolume &v : now)
        if (!has(before, v)) emit VolumeArrived(v);
}
