/*
 * Runs a timed demonstration job under the TqxProgress model so that a shell check can see when
 * its progress dialog appears and what its done state says. The command loop sleeps and steps the
 * model unit by unit, checking for a cancel between steps. TDialogWatch, installed as an
 * application-wide event filter, reports the first Show of each progress dialog, with the elapsed
 * milliseconds and StepCount, and then its done-state label. The filter is installed before
 * BeginMainJob and removed after Finish, so a dialog shown at any point of the job is caught.
 */
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/controls/quorixProgress.h"
#include "kits/controls/quorixProgressDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QThread>

namespace {

// Reports the progress window when it shows (with the steps done by then:
// a machine's speed cannot tell a window shown at once from one shown after
// the delay, the steps can) and when it reaches its done state, each as one
// flushed line.
class TDialogWatch : public QObject {
public:
    // The watch holds references only: the clock and the progress model must outlive it, and the
    // command declares both before it.
    TDialogWatch(QTextStream &out, const QElapsedTimer &clock, const TqxProgress &progress)
        : m_out(out), m_clock(clock), m_progress(progress)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<TProgressDialog *>(watched);
        // m_seen limits the report to each dialog's first Show; a dialog hidden and shown again is
        // not reported twice.
        if (dialog && event->type() == QEvent::Show && !m_seen.contains(dialog)) {
            m_seen << dialog;
            m_out << "dialog " << m_clock.elapsed() << " step " << m_progress.StepCount << "\n";
            m_out.flush();
            PvTool::ReportWhenShown(*dialog, m_out, QStringLiteral("shown"));
            // The watch is the connection's context, so the label report goes away when the watch
            // is destroyed.
            connect(dialog, &TProgressDialog::DoneShown, this, [this, dialog] {
                m_out << "label " << dialog->MainJobLabel->text() << "\n";
                m_out.flush();
            });
        }
        // Returning false lets every event reach its target unchanged: the filter only observes.
        return false;
    }

private:
    QTextStream &m_out;
    const QElapsedTimer &m_clock;
    const TqxProgress &m_progress;
    QList<QObject *> m_seen;
};

}

PV_COMMAND("progress-demo", "--steps N --ms M [--options N] [--sub K] [--name TEXT]   a main job of N units of M ms "
                            "each (K sub steps each) under the progress model with those options; prints when the "
                            "dialog shows (ms after the start, and the steps done by then), the step a cancel was "
                            "seen at, the done state's label")
{
    int steps = -1, ms = -1, options = 0, sub = 1;
    QString name = QStringLiteral("Generating Slide Show");
    // Options come in key/value pairs; a trailing key without a value is not read here, and the
    // odd count is rejected below.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString &key = args[i], &value = args[i + 1];
        // Out-of-range values are handled by NumberArg: steps 0..100000, ms 0..60000, options
        // 0..15, sub 1..1000.
        if (key == QLatin1String("--steps")) steps = int(PvTool::NumberArg(value, 0, 100000));
        else if (key == QLatin1String("--ms")) ms = int(PvTool::NumberArg(value, 0, 60000));
        else if (key == QLatin1String("--options")) options = int(PvTool::NumberArg(value, 0, 15));
        else if (key == QLatin1String("--sub")) sub = int(PvTool::NumberArg(value, 1, 1000));
        else if (key == QLatin1String("--name")) name = value;
        else return 2;
    }
    // --steps and --ms are required; "--steps 10" alone returns 2.
    if (steps < 0 || ms < 0 || args.size() % 2 != 0) return 2;

    QElapsedTimer clock;
    PvTool::EchoAfterInput(out);
    TqxProgress progress;
    TDialogWatch watch(out, clock, progress);
    // The filter is installed before the main job begins, so a dialog shown at once is seen too.
    qApp->installEventFilter(&watch);
    progress.Options = options;
    progress.SeperateSubJobUnits = true;
    clock.start();
    progress.BeginMainJob(name, steps);
    // A cancel is checked before every unit and every sub step, so the loop stops at the next step
    // after it.
    for (int unit = 0; unit < steps && !progress.Cancelled(); ++unit) {
        progress.BeginSubJob(QStringLiteral("Unit %1").arg(unit + 1), sub);
        for (int k = 0; k < sub && !progress.Cancelled(); ++k) {
            // A unit's ms are split by integer division: ms 100 with sub 3 sleeps 33 ms per step,
            // 99 in all, and ms 5 with sub 10 sleeps 0.
            QThread::msleep(static_cast<unsigned long>(ms / sub));
            progress.Step();
        }
    }
    if (progress.Cancelled()) {
        // Flushed so that the cancel line is written before Finish runs.
        out << "cancelled " << progress.StepCount << "\n";
        out.flush();
    }
    progress.Finish();
    // Removed only after Finish, so the done state's label is still reported.
    qApp->removeEventFilter(&watch);
    out << "finished\n";
    return 0;
}
