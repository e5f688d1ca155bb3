#pragma once
// The replayer's opt-in test hooks, off unless their variables are set: the
// box log (PICTAVIO_MSGBOX_LOG, platform/ui/PromptLog.h) and the test script
// (PICTAVIO_TEST_SCRIPT, platform/ui/TestScript.h) that both programs share,
// with the replayer's own commands:
//   quiet [MS]   waits until the show has nothing pending and the trace
//                stayed unchanged for MS (default 500)
//   menu NAME    chooses the popup menu's item of that object name, if
//                visible and enabled (PrintMenuItem, PrintSetup1,
//                SaveSlideImageAsMenuItem...)
//   traced TEXT  waits until a line of the trace reads TEXT (what the show
//                does on its own timers, such as unloading a slide)
// PICTAVIO_SLOW_MOTION, when set, makes every transition run three times as
// long (the model's slow-motion switch), or N times when it is a whole number
// N of 2 or more; the trace as a file (PICTAVIO_TRACE_FILE) is the trace
// window's. PICTAVIO_TRANSITION_LOG names a file every transition a slide
// shows with reports to, a line at a time as it runs: "start MS" as its
// frames begin (MS its length), "at T" at each of its looks for input (T the
// milliseconds since its start, by the replayer's clock), then "cut T" when
// input cut it short or "end T" when it ran its length. A test learns from it,
// not from its own clock, whether a transition was under way while it looked
// at the screen, and whether its input came during one.
#include "platform/ui/PromptLog.h"
#include "platform/ui/TestScript.h"

namespace Replayer {
class TMainForm;
}

class TReplayerScript : public TTestScript {
    Q_OBJECT
public:
    TReplayerScript(const QString &file, Replayer::TMainForm &window);

protected:
    std::optional<Step> OwnCommand(const QString &command, const QStringList &args, const QString &line) override;
    bool Busy() override;
    qint64 ActivityMark() override;

private:
    Replayer::TMainForm &m_form;
};

namespace ReplayerTestHooks {
// Applies PICTAVIO_SLOW_MOTION and PICTAVIO_TRANSITION_LOG: once at start,
// after the model's policy (ReplayerModelPolicy::Apply).
void InstallFromEnvironment();
}
