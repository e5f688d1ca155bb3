/*
 * Gives the shared test script the replayer's own commands and its idea of being busy, and wraps
 * the transition factory to slow transitions down or report them to a log. TReplayerScript reads
 * the main window's controller, popup menu and trace list. InstallFromEnvironment replaces the
 * factory that ReplayerModelPolicy::Apply set, keeping that factory inside the new one.
 */
#include "Src/Replayer/UserInterface/TestHooks_QVV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "Src/Replayer/UserInterface/TraceF_Prj.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>

#include <memory>

using Replayer::TMainForm;

TReplayerScript::TReplayerScript(const QString &file, TMainForm &window) : TTestScript(file, window), m_form(window) {}

std::optional<TTestScript::Step> TReplayerScript::OwnCommand(const QString &command, const QStringList &args,
                                                            const QString &line)
{
    // "traced" takes everything after the first space, trimmed, and needs a trace item equal to it
    // as a whole; until then it returns Awaiting with that reason.
    if (command == QLatin1String("traced")) {
        const QString text = line.section(u' ', 1).trimmed();
        if (m_form.TraceForm()->ListBox()->findItems(text, Qt::MatchExactly).isEmpty())
            return Awaiting(QStringLiteral("the trace never read that"));
        Log(line);
        return Step::Done;
    }
    // Any other command is left to the shared script by returning nullopt.
    if (command != QLatin1String("menu")) return std::nullopt;
    // Chooses a popup item as a user would: a hidden or disabled item does
    // nothing. Posted, so that a dialog the item opens does not hold the script.
    auto *item = m_form.PopupMenu()->findChild<QAction *>(args.value(0));
    // An action that is not in the popup menu is looked for anywhere under the window; a name
    // found nowhere is still logged and counts as done.
    if (!item) item = m_form.findChild<QAction *>(args.value(0));
    Log(line);
    if (item && item->isVisible() && item->isEnabled()) return Posted(item, [item] { item->trigger(); });
    return Step::Done;
}

// The script sees the show as busy until the controller reports it quiet.
bool TReplayerScript::Busy() { return !m_form.Controller().Quiet(); }

// Trace only inserts lines, so their count serves as a mark that changes whenever something is
// traced.
qint64 TReplayerScript::ActivityMark() { return m_form.TraceForm()->ListBox()->count(); }

namespace ReplayerTestHooks {

namespace {

// Each line reaches the file as it is written: the test reads it while the
// transition runs, with the window thread held by it.
void Report(QFile &log, const QString &line)
{
    log.write(line.toUtf8() + '\n');
    log.flush();
}

void ReportRun(TTransitionEffect &t, const std::shared_ptr<QFile> &log)
{
    // One timer is shared by the three handlers: it is started when frames begin, read at each
    // input check, and invalidated after the report, so a later end without a new start stays
    // silent.
    auto since = std::make_shared<QElapsedTimer>();
    t.OnStartTransition = [log, since](TTransitionEffect *sender) {
        since->start();
        Report(*log, QStringLiteral("start %1").arg(sender->Milliseconds()));
    };
    t.OnAbortQuery = [log, since](TTransitionEffect *, TTransitionEffect *, bool &) {
        Report(*log, QStringLiteral("at %1").arg(since->elapsed()));
    };
    t.OnAfterTransition = [log, since](TTransitionEffect *sender) {
        // A transition that never began its frames (nothing to show) reports nothing.
        if (!since->isValid()) return;
        // A run that input stopped reads "cut", otherwise "end", both followed by the milliseconds
        // since the start.
        const QString how = sender->Aborted() ? QStringLiteral("cut") : QStringLiteral("end");
        Report(*log, QStringLiteral("%1 %2").arg(how).arg(since->elapsed()));
        since->invalidate();
    };
}

}

void InstallFromEnvironment()
{
    const QString slow = qEnvironmentVariable("PICTAVIO_SLOW_MOTION");
    // Any non-empty value turns slow motion on; the factor changes only for a whole number of 2 or
    // more, so "5" gives 5 while "1" or "yes" keep the model's factor.
    if (!slow.isEmpty()) {
        TWipeUtils::SlowMotion = true;
        bool number = false;
        const int times = slow.toInt(&number);
        if (number && times >= 2) TWipeUtils::SlowMotionFactor = times;
    }
    // The variable's bytes are decoded as a native file name; unset or empty means no log.
    const QString file = NativeNames::Decode(qgetenv("PICTAVIO_TRANSITION_LOG"));
    if (file.isEmpty()) return;
    auto log = std::make_shared<QFile>();
    // A log that cannot be opened leaves the factory as it was.
    if (!FileSystem::OpenForAppending(*log, file)) return;
    // The factory in place now is captured and called first, so this must run after
    // ReplayerModelPolicy::Apply, or Apply would replace the wrapper; the log file lives as long
    // as the factory.
    TQVMediaObject::SetEntryTransitionFactory([log, made = TQVMediaObject::GetEntryTransitionFactory()](
                                                  int group, int entry, bool isBackground, int height, int width) {
        std::unique_ptr<TTransitionEffect> t = made(group, entry, isBackground, height, width);
        ReportRun(*t, log);
        return t;
    });
}

}
