#pragma once
// Doubles for the replayer's navigation: a window that records what it was
// asked, and players that log their calls and prepare at once or on demand.
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/QVPlayer_QVV.h"
#include "Src/Replayer/Players/RingL_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerView.h"
#include "platform/base/Exceptions.h"

#include <QStringList>
#include <memory>

struct FakeView : IReplayerView {
    QStringList calls; // "display", "outro", "hide-outro", "close", "beep", "scroll P N"
    QStringList trace; // newest last
    TCommandStates states;
    TReplayerCursor cursor = TReplayerCursor::Default;
    TColor displayColor = clBlack;

    void EnsureDisplay(TColor frameColor) override
    {
        displayColor = frameColor;
        calls << QStringLiteral("display");
    }
    void ShowOutro() override { calls << QStringLiteral("outro"); }
    void HideOutro() override { calls << QStringLiteral("hide-outro"); }
    void CloseWindow() override { calls << QStringLiteral("close"); }
    void ApplyCommands(const TCommandStates &s) override { states = s; }
    void SetScreenCursor(TReplayerCursor c) override { cursor = c; }
    void Beep() override { calls << QStringLiteral("beep"); }
    void ScrollSlide(int pixels, int pages) override { calls << QStringLiteral("scroll %1 %2").arg(pixels).arg(pages); }
    void AddTraceLine(const QString &text) override { trace << text; }
    void ShowTrace() override { calls << QStringLiteral("trace"); }
    bool Closed() const { return calls.contains(QStringLiteral("close")); }
};

// Records "prepare N", "run N", "finish N", "cleanup N".
struct PlayerLog {
    QStringList events;
    int Count(const QString &e) const { return static_cast<int>(events.count(e)); }
};

class FakePlayer : public TQVPlayer {
public:
    FakePlayer(IPlayerHost &host, TQVNodeData *node, int index, PlayerLog &log, bool frame)
        : TQVPlayer(host, node, index), m_log(log), m_frame(frame)
    {
    }
    bool PrepareAtOnce = true;
    bool Finished = false;
    bool FailRun = false; // Run raises, as a slide that cannot be shown

    void Run() override
    {
        TQVPlayer::Run();
        m_log.events << QStringLiteral("run %1").arg(Index);
        if (FailRun) throw Exception(QStringLiteral("cannot show slide %1").arg(Index));
    }
    void Finish() override
    {
        TQVPlayer::Finish();
        m_log.events << QStringLiteral("finish %1").arg(Index);
    }
    bool IsFinished() override { return Finished; }
    void Prepare() override
    {
        if (Prepared || Preparing) return;
        TQVPlayer::Prepare();
        m_log.events << QStringLiteral("prepare %1").arg(Index);
        if (PrepareAtOnce) EndPreparation();
    }
    void Cleanup() override
    {
        TQVPlayer::Cleanup();
        m_log.events << QStringLiteral("cleanup %1").arg(Index);
    }
    bool IsFramePlayer() const override { return m_frame; }
    void EndPreparation()
    {
        SetPrepared(true);
        Preparing = false;
        Host().ClearPreloading();
    }

private:
    PlayerLog &m_log;
    bool m_frame;
};

// A replayer-mode project of n audio nodes (the fake players stand for
// whatever the nodes are).
inline std::unique_ptr<TPrjData> ProjectOfNodes(int n)
{
    auto project = std::make_unique<TPrjData>();
    for (int i = 0; i < n; ++i)
        project->AddNode(TQVNodeData::CreateOfKind(13, &project->Properties(), project.get()));
    return project;
}
