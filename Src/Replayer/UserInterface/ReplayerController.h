#pragma once
// The replayer's navigation without widgets: the phase (splash, show,
// outro), the one pending action, the ring of players, the show's flags and
// its timers as deadlines on the replayer's 64-bit clock. Input and menu
// commands only set the pending action; tick(), driven by a ~10 ms timer and
// after input, fires due timers and, once the splash has ended, executes the
// action when no slide is being prepared, or asks the current player whether
// it has finished.
//
// Actions: 0 none, 1 forward, 2 back, 3 show (after back), 4 end, 5 jump,
// 6 show jumped, 7 start. Back, Jump and the show actions are split so that
// the slide to be shown is prepared first and only then replaces the current
// one.
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/UserInterface/ReplayerView.h"
#include "platform/base/Exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>

class IShowAudio;
class TPrjData;
class TQVNodeData;
class TQVPlayer;
class TRingList;

enum TNavAction : int { naNone, naForward, naBack, naShow, naEnd, naJump, naShowJumped, naStart };
enum TShowPhase : int { phSplash, phShow, phOutro };

// The project holds slides only a published show has in the form the
// replayer plays; the message says so and how to publish it.
PV_DECLARE_EXCEPTION(ENotPublished, Exception);

class TReplayerController : public IPlayerHost {
public:
    // Makes the player of a node (audio kinds 8, 9, 13 and frame kind 10), or
    // nullptr for a kind the replayer cannot play.
    using PlayerMaker = std::function<std::unique_ptr<TQVPlayer>(IPlayerHost &, TQVNodeData *, int index)>;

    static constexpr int64_t SplashMs = 2000;
    static constexpr int64_t SplashNoteExtraMs = 15000;
    static constexpr int64_t OutroMs = 4000;
    static constexpr int64_t CursorHideMs = 2000;
    static const char *const AutoAdvanceFormat; // "Auto Advance (%d secs in general)"

    TReplayerController(IReplayerView &view, IShowAudio *audio, bool splashEnabled);
    ~TReplayerController() override;

    // Takes the project and builds the ring, one player per node through
    // make. A node make refuses (an image slide, which only the editor's own
    // projects hold) raises ENotPublished. Returns false when the ring is
    // empty.
    bool BuildRing(std::unique_ptr<TPrjData> project, const PlayerMaker &make);
    // The end of loading: menu states from the project, the pointer timer,
    // the first slide's preparation, and, without splash, the start.
    void FinishLoad();
    // The splash's running time from now: 2000 ms, 17000 ms with a note.
    void StartSplashTimer(bool hasNote);

    void tick();

    // Input and commands.
    // A key press (Qt key code); returns true when the key is the replayer's.
    // While a transition runs every key only has the rest of the slide's
    // objects appear without theirs.
    bool KeyDown(int key);
    void ForwardCommand();
    void BackCommand();
    void ExitCommand();
    void ReturnCommand();
    void PauseCommand();
    void AutoAdvanceCommand();
    void AudioCommand();
    void TransitionsCommand();
    // The popup menu opens: the Auto Advance caption shows the project's
    // current seconds and the pointer timer stops.
    void PopupOpening();
    void SplashClick();
    // A click on the outro picture: the Exit command.
    void OutroClick() { ExitCommand(); }
    // The pointer moved to a screen position.
    void MouseMoved(int x, int y);
    // A click on an object linking to another slide (ring index).
    void HyperlinkClick(int fromIndex, int toIndex) override;
    void SetPrinting(bool printing) { m_printing = printing; }
    void StartPreload(int index);

    // IPlayerHost
    void Trace(const QString &text) override;
    void ClearPreloading() override;
    TRingList *Ring() override { return m_ring.get(); }
    bool AudioOnly() const override { return m_audioOnly; }
    QString ProjectFileName() const override;

    // State, for the window and the tests.
    TShowPhase Phase() const { return m_phase; }
    TNavAction PendingAction() const { return m_pending; }
    bool Preloading() const { return m_preloading; }
    bool Loaded() const { return m_loaded; }
    bool Printing() const override { return m_printing; }
    bool SplashEnabled() const { return m_splashEnabled; }
    bool UseClicks() const { return m_useClicks; }
    int ReturnIndex() const { return m_returnIndex; }
    bool Paused() const { return m_states.PauseChecked; }
    bool TransitionsOn() const override { return m_states.TransitionsChecked; }
    bool ShowPaused() const override { return m_states.PauseChecked; }
    bool AudioOn() const { return m_states.AudioChecked; }
    const TCommandStates &Commands() const { return m_states; }
    TPrjData *Project() const { return m_project.get(); }
    bool DisplayExists() const { return m_displayCreated; }
    // Nothing is pending, prepared or running: the show waits for input or a time-out.
    bool Quiet() const;
    void UpdateControls();

private:
    void Idle();
    void RunAction(TNavAction action);
    void ShowCurrent();
    void EnsureDisplay();
    void DoEnd();
    void FinishPrevious();
    void UpdateCursor();
    void RestartCursorTimer();

    IReplayerView &m_view;
    IShowAudio *m_audio;
    std::unique_ptr<TPrjData> m_project;
    std::unique_ptr<TRingList> m_ring;

    bool m_splashEnabled;
    bool m_loaded = false;
    bool m_idleInstalled = false;
    bool m_useClicks = true;
    bool m_audioOnly = true;
    bool m_preloading = false;
    bool m_printing = false;
    bool m_displayCreated = false;
    TShowPhase m_phase = phSplash;
    TNavAction m_pending = naNone;
    TQVPlayer *m_previousPlayer = nullptr;
    int m_jumpIndex = -1;
    int m_returnIndex = -1;
    TCommandStates m_states;

    // Timers as deadlines in replayer milliseconds; -1 when stopped.
    int64_t m_splashDue = -1;
    int64_t m_outroDue = -1;
    int64_t m_cursorDue = -1;
};
