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
// long (the model's slow-motion switch, read in Start.cpp); the trace as a
// file (PICTAVIO_TRACE_FILE) is the trace window's.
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
