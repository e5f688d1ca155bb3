#pragma once
// The base of the replayer's slide players: one player per project node,
// standing in the ring in project order. The main window prepares the next
// player ahead of time, runs the current one, finishes it when another slide
// replaces it and asks it on every idle turn whether it has finished.
//
// Life cycle: idle (neither Prepared nor Preparing) -> Prepare -> preparing ->
// end of preparation (SetPrepared(true)) -> ready -> Run -> running -> Finish
// (Kept cleared, LastUsedTick stamped) -> Cleanup after the ring finds it
// unused for 3000 ms -> idle.
#include <QString>
#include <cstdint>

class IPlayerHost;
class TQVNodeData;

class TQVPlayer {
public:
    TQVPlayer(IPlayerHost &host, TQVNodeData *node, int index);
    virtual ~TQVPlayer();
    TQVPlayer(const TQVPlayer &) = delete;
    TQVPlayer &operator=(const TQVPlayer &) = delete;

    bool Prepared = false;
    bool Preparing = false;
    TQVNodeData *Node = nullptr; // owned by the project
    int64_t StartTick = 0;       // ReplayerClock milliseconds
    int Index = 0;
    int64_t LastUsedTick = 0;
    bool Kept = false;

    // Shows or plays the node; the player must be prepared (precondition).
    virtual void Run();
    virtual void Finish();
    virtual bool IsFinished();
    // Starts the preparation unless done or under way; waits first for every
    // other player whose preparation still runs, so that one runs at a time.
    virtual void Prepare();
    virtual void Cleanup();
    // Returns once a preparation under way has ended.
    virtual void WaitUntilReady();
    // The player shows a picture slide (a frame node).
    virtual bool IsFramePlayer() const { return false; }
    // A preparation of this player runs in a worker of its own.
    virtual bool HasPrepareThread() const { return false; }

    TQVNodeData *GetNode() const { return Node; }
    void SetPrepared(bool value);
    bool IsVisualShow() const;
    QString GetMediaFilePath();
    // Where a stored media path points: empty stays empty; an absolute path
    // stays; anything else (a relative path, or the file name of a path from
    // another machine) is taken in the folder of projectFile.
    static QString ResolveMediaPath(const QString &path, const QString &projectFile);

protected:
    IPlayerHost &Host() const { return m_host; }

private:
    IPlayerHost &m_host;
};
