/*
 * Checks four things: the mount table parser, which mounts are shown as volumes and in what order,
 * the lookup of the volume holding a path, and the relay passing volume arrivals and removals to
 * registered callbacks. Volume builds minimal entries in which only the mount path and file system
 * type vary. The relay test drives a TMountWatcher fed from a local vector: the vector is changed,
 * Check is called, then events are processed before the checks. Two further tests run the pvtool
 * helper, the last inside a mount namespace made by unshare.
 */
#include "kits/shell/SkDeviceChangeHandler.h"
#include "platform/base/Exceptions.h"
#include "platform/system/MountWatcher.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {
MountTable::TVolume Volume(const QByteArray &mount, const QByteArray &type = "ext4")
{
    MountTable::TVolume v;
    v.MountPath = mount;
    v.Device = "/dev/x";
    v.FsType = type;
    return v;
}
}

TEST(MountTable, TheTableIsParsedWithItsEscapes)
{
    // The garbage line and the relative mount path are dropped, so five lines give three entries.
    // \040 and \134 are the table's octal escapes, and the checks show them decoded to a space and
    // a backslash.
    const auto entries = MountTable::Parse("/dev/sda1 / ext4 rw 0 0\n"
                                           "/dev/sdb1 /media/me/My\\040Stick vfat rw,nosuid 0 0\n"
                                           "garbage\n"
                                           "none relative tmpfs rw 0 0\n"
                                           "srv:/x /mnt/back\\134slash nfs4 rw 0 0\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].MountPath, "/media/me/My Stick");
    EXPECT_EQ(entries[1].FsType, "vfat");
    EXPECT_EQ(entries[2].MountPath, "/mnt/back\\slash");
}

TEST(MountTable, OnlyTheUsersVolumesAreShown)
{
    const auto entries = MountTable::Parse("proc /proc proc rw 0 0\n"
                                           "sysfs /sys sysfs rw 0 0\n"
                                           "udev /dev devtmpfs rw 0 0\n"
                                           "tmpfs /run tmpfs rw 0 0\n"
                                           "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                           "/dev/sdc1 /run/media/me/CARD vfat rw 0 0\n"
                                           "/dev/sda1 /boot/efi vfat rw 0 0\n"
                                           "/dev/loop0 /snap/core/1 squashfs ro 0 0\n"
                                           "/dev/sda2 /home ext4 rw 0 0\n"
                                           "tmpfs /tmp tmpfs rw 0 0\n"
                                           "tmpfs /var/cache/x tmpfs rw 0 0\n"
                                           "tmpfs /mnt/ram tmpfs rw 0 0\n"
                                           "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                                           "srv:/pub /net/pub nfs rw 0 0\n"
                                           "me@host: /mnt/ssh fuse.sshfs rw 0 0\n"
                                           "/dev/sdd1 /data ext4 rw 0 0\n"
                                           "/dev/sda3 / ext4 rw 0 0\n"
                                           "/dev/sde1 /data xfs rw 0 0\n");
    // Proc, sys, dev, run, efi and snap mounts are left out, as are /run/user and /var/cache; /tmp
    // and /mnt/ram remain as ramdisks. Rows come sorted by mount path. The display name is the
    // label found for the device (HOME for sda2), else the last path part, or "File System" for
    // the root, followed by the mount path in parentheses.
    const auto volumes = MountTable::Volumes(
        entries, "/tmp", [](const QByteArray &device) { return device == "/dev/sda2" ? QStringLiteral("HOME") : QString(); },
        [](const QByteArray &device) { return device == "/dev/sdd1"; });
    QStringList rows;
    for (const auto &v : volumes) rows << QString::fromUtf8(v.MountPath) + ' ' + MountTable::TypeWord(v.Type) + ' ' + MountTable::DisplayName(v);
    EXPECT_EQ(rows, (QStringList{"/ fixed File System (/)", "/data fixed data (/data)", "/home fixed HOME (/home)",
                                 "/media/cd cdrom cd (/media/cd)", "/mnt/ram ramdisk ram (/mnt/ram)",
                                 "/mnt/ssh remote ssh (/mnt/ssh)", "/net/pub remote pub (/net/pub)",
                                 "/run/media/me/CARD removable CARD (/run/media/me/CARD)", "/tmp ramdisk tmp (/tmp)"}));
    // The later of two mounts on one path is the one seen.
    EXPECT_EQ(volumes[1].FsType, "xfs");
    EXPECT_EQ(MountTable::TypeText(MountTable::TVolumeType::Removable), "Removable Disk");
}

TEST(MountTable, APathBelongsToTheLongestMountAboveIt)
{
    const std::vector<MountTable::TVolume> volumes{Volume("/"), Volume("/data"), Volume("/data/deep")};
    // A match counts only at whole path parts. "/data/deeper" falls to /data, not /data/deep, and
    // a relative path gives null.
    EXPECT_EQ(MountTable::VolumeOf("/data/deep/x", volumes)->MountPath, "/data/deep");
    EXPECT_EQ(MountTable::VolumeOf("/data/deeper", volumes)->MountPath, "/data");
    EXPECT_EQ(MountTable::VolumeOf("/etc", volumes)->MountPath, "/");
    EXPECT_EQ(MountTable::VolumeOf("relative", volumes), nullptr);
}

TEST(DeviceRelay, EveryRegistrationHearsOfAVolumeEvenWhenOneRaises)
{
    std::vector<MountTable::TVolume> now{Volume("/")};
    // The lambda captures now by reference, so each Check sees the vector as it is at that moment.
    auto *watcher = new TMountWatcher([&] { return now; });
    TSkDeviceChangeHandler relay(watcher);
    QStringList heard;
    int a = 0, b = 0, c = 0;
    QObject control;
    // The three registrations share one control and are told apart by the addresses of a, b and c.
    // The callback for b throws on every event.
    relay.Register(&a, &control, [&](TMessage &m) { heard << QStringLiteral("a %1").arg(m.WParam, 0, 16); });
    relay.Register(&b, &control, [&](TMessage &) { throw Exception("callback failed"); });
    relay.Register(&c, &control, [&](TMessage &m) {
        heard << QStringLiteral("c %1 %2").arg(m.WParam, 0, 16).arg(QString::fromUtf8(reinterpret_cast<TDevBroadcastVolume *>(m.LParam)->Volume.MountPath));
        EXPECT_EQ(m.Msg, 1124u);
    });
    // Two Ok answers are queued because the throwing callback's message is shown once per event:
    // once for the arrival and once for the removal. The other callbacks are still reached.
    TestEnv::Prompts().Answer(mrOk);
    TestEnv::Prompts().Answer(mrOk);
    now.push_back(Volume("/media/stick", "vfat"));
    watcher->Check();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{"a 8000", "c 8000 /media/stick"}));
    now.pop_back();
    // After a is unregistered, only c hears the removal and the count drops from three to two.
    relay.Unregister(&a, &control);
    watcher->Check();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.last(), "c 8004 /media/stick");
    EXPECT_EQ(TestEnv::Prompts().Texts(), (QStringList{"callback failed", "callback failed"}));
    EXPECT_EQ(relay.Count(), 2);
}

TEST(DeviceRelay, DrivesStartWithTheRoot)
{
    // pvtool prints one line per drive, and the first must begin with the root and a tab.
    const QString out = TestEnv::RunTool("pvtool", {"shell-drives"});
    EXPECT_TRUE(out.startsWith("/\t")) << out.toStdString();
}

TEST(DeviceRelay, AMountAndUnmountReachTheRelay)
{
    PV_NEED_TOOLS("unshare");
    const QString unshare = QStandardPaths::findExecutable("unshare");
    QProcess probe;
    // First probes whether an unprivileged mount namespace can be made at all. If not, the test
    // depends on another machine.
    probe.start(unshare, {"-rm", "true"});
    const bool allowed = probe.waitForFinished(TestEnv::kHangMs) && probe.exitCode() == 0;
    PV_NEED_MACHINE(allowed ? std::string() : std::string("unshare -rm is not allowed here"));
    // In a mount namespace of its own, the probe watches while a RAM disk
    // comes and goes on /mnt; each step waits for the probe's line before
    // the next, up to the hang bound ($2 ms), and the probe is ended then.
    const QString script = QStringLiteral(
        "\"$0\" shell-mounts \"$2\" > \"$1\" & probe=$!; "
        "seen() { i=0; until grep -qx \"$1\" \"$log\"; do i=$((i + 1)); [ $i -ge $tenths ] && return 1; sleep 0.1; done; }; "
        "log=$1; tenths=$(($2 / 100)); "
        "seen watching && mount -t tmpfs none /mnt && seen 'arrival /mnt' && umount /mnt && seen 'removal /mnt'; "
        "rc=$?; kill $probe; wait; exit $rc");
    const QString log = TestEnv::MakeTempDir() + "/mounts.txt";
    QProcess run;
    run.start(unshare, {"-rm", "sh", "-c", script, TestEnv::ToolPath("pvtool"), log, QString::number(TestEnv::kHangMs)});
    // Each of the three seen waits can take up to kHangMs. The extra 10 s covers starting the
    // namespace and the mount commands.
    ASSERT_TRUE(run.waitForFinished(3 * TestEnv::kHangMs + 10000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // The log must hold exactly these three lines, in this order.
    EXPECT_EQ(TestEnv::ReadFile(log), "watching\narrival /mnt\nremoval /mnt\n");
}
