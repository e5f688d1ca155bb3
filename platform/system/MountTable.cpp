/*
 * Reads the mount table and turns it into the volumes a user sees. Parse splits the text into
 * entries, and Volumes filters and classifies them. Current feeds both with /proc/self/mounts, the
 * temp folder, labels from /dev/disk/by-label and removable flags from /sys. The label and
 * removable lookups are passed into Volumes as functions, so Volumes reads nothing from the system
 * itself. VolumeOf, DisplayName and the type texts work on its result.
 */
#include "platform/system/MountTable.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {
// The table writes a blank, tab, line break and backslash in a field as a
// backslash and three octal digits.
QByteArray UnescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash followed by three octal digits becomes one byte: \040 is 32, a blank. Any
        // other backslash is kept as is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = true;
            for (char c : digits) ok = ok && c >= '0' && c <= '7';
            if (ok) {
                // The mask keeps the value to one byte: \777 would be 511 and becomes 255.
                out += char(digits.toInt(nullptr, 8) & 0xFF);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool MountAtOrUnder(const QByteArray &path, const char *folder)
{
    const QByteArray f(folder);
    // The match is exact or at a '/' boundary, so /media holds /media/usb but not /mediafiles.
    return path == f || path.startsWith(f + '/');
}

bool IsSystemPath(const QByteArray &path)
{
    // Checked before /run, which would otherwise exclude it.
    if (MountAtOrUnder(path, "/run/media")) return false;
    for (const char *f : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"})
        if (MountAtOrUnder(path, f)) return true;
    return false;
}

bool IsPseudoType(const QByteArray &type)
{
    static const char *const pseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                         "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "autofs",
                                         "binfmt_misc", "configfs", "fusectl", "efivarfs", "nsfs", "rpc_pipefs",
                                         "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
    return std::any_of(std::begin(pseudo), std::end(pseudo), [&](const char *p) { return type == p; });
}

MountTable::TVolumeType TypeOf(const MountTable::TMountEntry &e, bool removableDevice)
{
    using T = MountTable::TVolumeType;
    const QByteArray &t = e.FsType;
    // The file system type decides first, so a network or optical mount under /media stays Remote
    // or CdRom. Only after that do the mount place and the device flag give Removable; anything
    // else is Fixed.
    if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "smbfs" || t == "sshfs" || t == "fuse.sshfs")
        return T::Remote;
    if (t == "tmpfs" || t == "ramfs") return T::RamDisk;
    if (t == "iso9660" || t == "udf") return T::CdRom;
    if (MountAtOrUnder(e.MountPath, "/media") || MountAtOrUnder(e.MountPath, "/run/media") || removableDevice) return T::Removable;
    return T::Fixed;
}

// by-label names escape unsafe characters as \xHH.
QString DecodeLabel(const QByteArray &name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A backslash, 'x' and two hex digits become one byte: \x20 is a blank. Bad hex keeps the
        // text literally. The bytes are turned into a name only at the end, so multibyte names
        // stay whole.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            bool ok = false;
            const int v = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return NativeNames::Decode(out);
}

// The labels of the machine's devices, by the device's real path.
QHash<QString, QString> SystemLabels()
{
    QHash<QString, QString> labels;
    const QString folder = QStringLiteral("/dev/disk/by-label");
    std::vector<FileSystem::TFolderEntry> links;
    FileSystem::FolderEntries(folder, links);
    // Each by-label entry is a link named by its label, and its canonical target is the key. Links
    // that resolve to nothing, and folders, are skipped.
    for (const FileSystem::TFolderEntry &link : links)
        if (const QString real = Paths::Canonical(folder + u'/' + link.Name); !real.isEmpty() && !link.Folder)
            labels.insert(real, DecodeLabel(NativeNames::Encode(link.Name)));
    return labels;
}

bool SystemRemovable(const QByteArray &device)
{
    // Only device nodes are looked up; a source such as a network share has no flag.
    if (!device.startsWith("/dev/")) return false;
    const QString real = Paths::Canonical(NativeNames::Decode(device));
    const QString name = Paths::NativeFileName(real);
    if (name.isEmpty() || !real.startsWith(QLatin1String("/dev/"))) return false;
    // A partition's flag is its disk's, one folder up.
    const QString block = Paths::Canonical(QStringLiteral("/sys/class/block/") + name);
    if (block.isEmpty()) return false;
    // The partition's own file is read first, then the disk's. A file that cannot be opened moves
    // on to the next, and the first readable one decides, with '1' meaning removable.
    for (const QString &f : {block + QStringLiteral("/removable"), block + QStringLiteral("/../removable")}) {
        QFile file;
        try {
            FileSystem::OpenForReading(file, f);
        } catch (const EFOpenError &) {
            continue;
        }
        return file.read(1) == "1";
    }
    return false;
}
}

std::vector<MountTable::TMountEntry> MountTable::Parse(const QByteArray &text)
{
    std::vector<TMountEntry> out;
    for (const QByteArray &line : text.split('\n')) {
        // simplified collapses runs of blanks and tabs, so fields split on single blanks; blanks
        // inside a field are still octal escapes at this point. Lines with fewer than four fields,
        // blank ones included, are skipped.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 4) continue;
        // Only the device and the path are unescaped.
        TMountEntry e{UnescapeMountField(f[0]), UnescapeMountField(f[1]), f[2], f[3]};
        if (!e.MountPath.startsWith('/')) continue;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<MountTable::TVolume> MountTable::Volumes(const std::vector<TMountEntry> &entries, const QByteArray &tempFolder,
                                                     const std::function<QString(const QByteArray &)> &labelOf,
                                                     const std::function<bool(const QByteArray &)> &removableDevice)
{
    std::vector<TVolume> out;
    for (const TMountEntry &e : entries) {
        if (IsPseudoType(e.FsType) || IsSystemPath(e.MountPath)) continue;
        const bool inMemory = e.FsType == "tmpfs" || e.FsType == "ramfs";
        const bool tempFolderMount = e.MountPath == tempFolder || e.MountPath == "/tmp";
        // An in-memory file system stays only when it is the temp folder or is mounted at or under
        // /media or /mnt. tmpfs on /dev/shm has already gone as a system path, and tmpfs on
        // /var/cache goes here.
        if (inMemory && !tempFolderMount && !MountAtOrUnder(e.MountPath, "/media") && !MountAtOrUnder(e.MountPath, "/mnt"))
            continue;
        // A later mount on the same path hides the earlier one.
        out.erase(std::remove_if(out.begin(), out.end(), [&](const TVolume &v) { return v.MountPath == e.MountPath; }),
                  out.end());
        TVolume v;
        v.MountPath = e.MountPath;
        v.Device = e.Device;
        v.FsType = e.FsType;
        v.Label = labelOf ? labelOf(e.Device) : QString();
        // An empty removableDevice makes no device removable.
        v.Type = TypeOf(e, removableDevice && removableDevice(e.Device));
        out.push_back(std::move(v));
    }
    // The root sorts first, then the rest in byte order of the path: /, /home, /media/usb.
    std::stable_sort(out.begin(), out.end(), [](const TVolume &a, const TVolume &b) {
        if ((a.MountPath == "/") != (b.MountPath == "/")) return a.MountPath == "/";
        return a.MountPath < b.MountPath;
    });
    return out;
}

std::vector<MountTable::TVolume> MountTable::Current()
{
    QFile f;
    try {
        FileSystem::OpenForReading(f, QStringLiteral("/proc/self/mounts"));
    } catch (const EFOpenError &) {
        // A table that cannot be opened gives no volumes.
        return {};
    }
    // /proc files report no size: read until the end.
    QByteArray text;
    while (true) {
        const QByteArray chunk = f.read(65536);
        if (chunk.isEmpty()) break;
        text += chunk;
    }
    const QString tempFolder = Folders::EnvironmentFolder("TMPDIR");
    // TMPDIR when set, else /tmp, cleaned so that it compares equal to a mount path.
    const QByteArray temp = NativeNames::Encode(QDir::cleanPath(tempFolder.isEmpty() ? QStringLiteral("/tmp") : tempFolder));
    const QHash<QString, QString> labels = SystemLabels();
    const auto labelOf = [&labels](const QByteArray &device) {
        // A device that is not a path (tmpfs, a share) gets no label. A path device is resolved to
        // its real node so that links to it match the keys of SystemLabels.
        const QString real = device.startsWith('/') ? Paths::Canonical(NativeNames::Decode(device)) : QString();
        return real.isEmpty() ? QString() : labels.value(real);
    };
    return Volumes(Parse(text), temp, labelOf, SystemRemovable);
}

const MountTable::TVolume *MountTable::VolumeOf(const QByteArray &path, const std::vector<TVolume> &volumes)
{
    const TVolume *best = nullptr;
    for (const TVolume &v : volumes) {
        // The root holds every absolute path, while other mounts need a '/' boundary. The longest
        // mount wins: with / and /home mounted, /home/u/x belongs to /home. On equal lengths the
        // first volume is kept.
        const bool holds = v.MountPath == "/" ? path.startsWith('/') : MountAtOrUnder(path, v.MountPath.constData());
        if (holds && (!best || v.MountPath.size() > best->MountPath.size())) best = &v;
    }
    return best;
}

QString MountTable::DisplayName(const TVolume &volume)
{
    const QString mount = NativeNames::Decode(volume.MountPath);
    if (!volume.Label.isEmpty()) return QStringLiteral("%1 (%2)").arg(volume.Label, mount);
    if (volume.MountPath == "/") return QStringLiteral("File System (/)");
    // /media/usb without a label gives "usb (/media/usb)".
    return QStringLiteral("%1 (%2)").arg(NativeNames::Decode(volume.MountPath.mid(volume.MountPath.lastIndexOf('/') + 1)),
                                         mount);
}

QString MountTable::TypeText(TVolumeType type)
{
    switch (type) {
    case TVolumeType::Removable: return QStringLiteral("Removable Disk");
    case TVolumeType::Remote: return QStringLiteral("Network Drive");
    case TVolumeType::CdRom: return QStringLiteral("CD Drive");
    case TVolumeType::RamDisk: return QStringLiteral("RAM Disk");
    case TVolumeType::Fixed: break;
    }
    // Fixed, and any value outside the enum, end here.
    return QStringLiteral("Local Disk");
}

QString MountTable::TypeWord(TVolumeType type)
{
    switch (type) {
    case TVolumeType::Removable: return QStringLiteral("removable");
    case TVolumeType::Remote: return QStringLiteral("remote");
    case TVolumeType::CdRom: return QStringLiteral("cdrom");
    case TVolumeType::RamDisk: return QStringLiteral("ramdisk");
    case TVolumeType::Fixed: break;
    }
    // Fixed, and any value outside the enum, end here.
    return QStringLiteral("fixed");
}
