/*
 * Plays a sound file through the media player and prints a trace: its length, each change of mode,
 * each notification, and the position after a replay. The event loop ends when a 500 ms quiet
 * timer fires. That timer restarts on each notification, and also when a play call does not leave
 * the player playing. A 120-second guard ends the loop as well, printing "timeout" and making the
 * result 1. With --twice, the first successful notification starts the sound again instead of
 * arming the quiet timer.
 */
#include "tools/pvtool/Commands.h"

#include "kits/controls/MidiPlayer_QV.h"

#include <QEventLoop>
#include <QTimer>

PV_COMMAND("sound-play", "FILE [--from MS --to MS] [--twice] [--stop-after MS]   plays a sound through the preview "
                         "player; prints its length, each mode it takes and each notification")
{
    if (args.isEmpty()) return 2;
    // 24 hours in milliseconds, 86,400,000, is the upper bound for --from, --to and --stop-after.
    const qint64 kMaxMs = 24LL * 3600 * 1000;
    qint64 from = -1, to = -1, stopAfter = -1;
    bool twice = false;
    // Options come after FILE; an option without its value, or any unknown word, returns 2.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--twice")) twice = true;
        else if (i + 1 < args.size() && a == QLatin1String("--from")) from = PvTool::NumberArg(args[++i], 0, kMaxMs);
        else if (i + 1 < args.size() && a == QLatin1String("--to")) to = PvTool::NumberArg(args[++i], 0, kMaxMs);
        else if (i + 1 < args.size() && a == QLatin1String("--stop-after"))
            stopAfter = PvTool::NumberArg(args[++i], 0, kMaxMs);
        else return 2;
    }

    TqxMediaPlayer player;
    player.FileName = args[0];
    player.Open();
    auto line = [&out](const QString &text) {
        out << text << "\n";
        out.flush();
    };
    line(QStringLiteral("open ok length %1").arg(player.GetLength()));

    // The mode changes with each command and at each end, which notifies.
    int mode = -1;
    auto showMode = [&] {
        const int now = player.GetMode();
        // Only a change is printed, so polling after every event gives one line per new mode.
        if (now != mode) line(QStringLiteral("mode %1").arg(now));
        mode = now;
    };
    showMode();

    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setInterval(500);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    int result = 0;
    QTimer::singleShot(120000, &loop, [&] {
        line(QStringLiteral("timeout"));
        result = 1;
        loop.quit();
    });
    auto play = [&] {
        player.Play();
        // When Play does not leave the player in mpPlaying, the quiet timer is started so that the
        // loop still ends 500 ms later.
        if (player.GetMode() != mpPlaying) end.start();
    };

    bool replayed = false;
    player.OnNotify = [&](TqxMediaPlayer &p) {
        line(QStringLiteral("notify %1").arg(p.NotifyValue()));
        showMode();
        // The replay happens at most once; replayed keeps later successful notifications on the
        // normal path.
        if (twice && !replayed && p.NotifyValue() == nvSuccessful) {
            replayed = true;
            end.stop();
            play();
            line(QStringLiteral("position %1").arg(player.GetPosition()));
            showMode();
            return;
        }
        end.start();
    };
    if (from >= 0) player.SetFrom(from);
    if (to >= 0) player.SetTo(to);
    play();
    showMode();
    if (stopAfter >= 0)
        QTimer::singleShot(int(stopAfter), &loop, [&] {
            player.Stop();
            showMode();
        });
    loop.exec();
    // The last error is printed only when its text differs from that string.
    if (player.ErrorMessage() != QLatin1String("Unknown error code")) line(QStringLiteral("last error: ") + player.ErrorMessage());
    return result;
}
