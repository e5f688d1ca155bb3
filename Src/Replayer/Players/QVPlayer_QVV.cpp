#include "Src/Replayer/Players/QVPlayer_QVV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Pool/quorixError.h"
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "Src/Replayer/Players/RingL_QVV.h"
#include "platform/base/Paths.h"


TQVPlayer::TQVPlayer(IPlayerHost &host, TQVNodeData *node, int index) : Node(node), Index(index), m_host(host) {}

TQVPlayer::~TQVPlayer() = default;

void TQVPlayer::Run()
{
    TqxError &err = GetQxError();
    const QString where = err.MakeContext(*this, QStringLiteral("Run"));
    err.Precondition(!Preparing, QStringLiteral("Not finished preparing node # %1").arg(Index), where);
    err.Precondition(Prepared, QStringLiteral("Not prepared node # %1").arg(Index), where);
    StartTick = ReplayerClock::NowMs();
}

void TQVPlayer::Finish()
{
    Kept = false;
    LastUsedTick = ReplayerClock::NowMs();
}

bool TQVPlayer::IsFinished() { return true; }

void TQVPlayer::Prepare()
{
    if (Prepared || Preparing) return;
    if (TRingList *ring = m_host.Ring()) {
        for (int i = 0; i < ring->Count(); ++i) {
            TQVPlayer *other = ring->Items(i);
            if (other != this && other->HasPrepareThread()) other->WaitUntilReady();
        }
    }
    Preparing = true;
}

void TQVPlayer::Cleanup()
{
    SetPrepared(false);
    m_host.Trace(QStringLiteral("TQVPlayer.Cleanup: Setting Preloading = False for slide # %1").arg(Index));
}

void TQVPlayer::WaitUntilReady() {}

void TQVPlayer::SetPrepared(bool value)
{
    Prepared = value;
    if (value) Kept = true;
}

bool TQVPlayer::IsVisualShow() const { return !m_host.AudioOnly(); }

QString TQVPlayer::GetMediaFilePath()
{
    return ResolveMediaPath(Node ? Node->GetMediaFilePath() : QString(), m_host.ProjectFileName());
}

QString TQVPlayer::ResolveMediaPath(const QString &path, const QString &projectFile)
{
    if (path.isEmpty()) return path;
    if (Paths::IsAbsoluteNative(path)) return path;
    // A show started by a relative name (the single-file stub's) is found
    // from the folder the replayer runs in, taken by its bytes.
    // A show opened through a link finds its pictures beside the file the
    // link leads to or beside the link.
    return Paths::ResolveIn(path, Paths::FoldersOfFile(projectFile));
}
