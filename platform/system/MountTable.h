#pragma once
// The volumes of the machine as the mount table lists them: what the shell
// namespace shows under "Computer" and what the device relay compares to
// learn that a volume came or went.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace MountTable {

struct TMountEntry {
    QByteArray Device;
    QByteArray MountPath; // escapes of the table resolved
    QByteArray FsType;
    QByteArray Options;
};

enum class TVolumeType { Fixed, Removable, Remote, CdRom, RamDisk };

struct TVolume {
    QByteArray MountPath;
    QByteArray Device;
    QByteArray FsType;
    QString Label; // empty when the file system has none
    TVolumeType Type = TVolumeType::Fixed;
    bool operator==(const TVolume &o) const { return MountPath == o.MountPath && Device == o.Device && FsType == o.FsType; }
};

// The lines of a mount table ("device path type options ..."), in order;
// malformed lines are skipped.
std::vector<TMountEntry> Parse(const QByteArray &text);

// The volumes a user works with: pseudo and system mounts left out (below
// /proc, /sys, /dev, /run but /run/media, /boot, /snap; in-memory file
// systems except the temp folder (/tmp or the one given) and those at or
// under /media and /mnt), a
// path mounted twice once (the mount on top), "/" first, then by path.
// labelOf gives a device's label (empty for none); removableDevice tells
// whether the system flags a device as removable.
std::vector<TVolume> Volumes(const std::vector<TMountEntry> &entries, const QByteArray &tempFolder,
                             const std::function<QString(const QByteArray &)> &labelOf,
                             const std::function<bool(const QByteArray &)> &removableDevice);

// The volumes of this machine now (/proc/self/mounts, the device labels and
// flags of the system); empty when the table cannot be read.
std::vector<TVolume> Current();

// The volume holding a path: the one with the longest mount path that is
// the path or a folder above it; nullptr when none is.
const TVolume *VolumeOf(const QByteArray &path, const std::vector<TVolume> &volumes);

// "LABEL (MOUNT)", "File System (/)" for an unlabelled root, else
// "LAST-PART (MOUNT)".
QString DisplayName(const TVolume &volume);
// The type as the user reads it ("Local Disk", ...) and as a word ("fixed", ...).
QString TypeText(TVolumeType type);
QString TypeWord(TVolumeType type);
// False for volumes whose folders are slow to look into (remote ones).
inline bool IsLocal(const TVolume &volume) { return volume.Type != TVolumeType::Remote; }

}
