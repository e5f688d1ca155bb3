/*
 * Carries out the replayer's navigation. Commands and input never act directly: they set the
 * single pending action, or ask a running transition to skip. tick, through Idle, runs that action
 * once loading is done and no slide is being prepared. Moving to another slide is split in two
 * steps: StartPreload prepares the target and sets the preloading flag, and only after
 * ClearPreloading clears that flag does the next tick show the slide. After each action,
 * UpdateControls works out the command states from the phase, the ring and the flags, and pushes
 * them and the cursor to the view.
 */
#include "Src/Replayer/UserInterface/ReplayerController.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Pool/quorixError.h"
#include "Src/Replayer/Players/MainThreadJobs_QVV.h"
#include "Src/Replayer/Players/QVPlayer_QVV.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "Src/Replayer/Players/RingL_QVV.h"
#include "Src/Replayer/Players/ShowAudio.h"
#include "Src/Replayer/UserInterface/Global_QVV.h"
#include "Src/Replayer/UserInterface/Startup_QVV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Prompts.h"

#include <QtGlobal>
#include <Qt>

const char *const TReplayerController::AutoAdvanceFormat = "Auto Advance (%d secs in general)";

namespace {

QString AutoAdvanceCaption(int seconds)
{
    // For example, 5 seconds gives "Auto Advance (5 secs in general)".
    return QString::fromLatin1(TReplayerController::AutoAdvanceFormat).replace(QStringLiteral("%d"), QString::number(seconds));
}

bool ProjectBool(TPrjData *project, const char *name)
{
    // With no project, the flag reads false and the number reads 0, so the caption shows 0 seconds
    // until FinishLoad.
    return project && project->Properties().ValueByName(QString::fromLatin1(name))->GetBool();
}

int ProjectInt(TPrjData *project, const char *name)
{
    return project ? project->Properties().ValueByName(QString::fromLatin1(name))->GetInt() : 0;
}

// The navigation's invariants, reported against the main window's unit.
#define Assert(cond, what) PV_ASSERT_MSG(cond, QStringLiteral(what), "Src\\Replayer\\UserInterface\\MainF_QVV", __LINE__)

}

TReplayerController::TReplayerController(IReplayerView &view, IShowAudio *audio, bool splashEnabled)
    : m_view(view), m_audio(audio), m_splashEnabled(splashEnabled)
{
    m_states.AutoAdvanceCaption = AutoAdvanceCaption(0);
}

TReplayerController::~TReplayerController()
{
    // The players may call back into the controller while they are cleaned up.
    if (m_ring) m_ring->Clear();
    // Clear runs while m_ring still points at the list, so callbacks that reach Ring() during
    // cleanup find it alive; only then is the list destroyed.
    m_ring.reset();
}

QString TReplayerController::ProjectFileName() const { return ReplayerGlobals::ProjectFileName(); }

bool TReplayerController::BuildRing(std::unique_ptr<TPrjData> project, const PlayerMaker &make)
{
    // The project is stored before any player is made, so ProjectBool reads it here, and it is
    // kept even when a refused node throws.
    m_project = std::move(project);
    m_ring = std::make_unique<TRingList>();
    m_ring->Loop = ProjectBool(m_project.get(), "Loop");
    m_ring->CurrentIndex = 0;
    // Stays true only when no node yields a frame player; the first frame player turns it false.
    m_audioOnly = true;
    for (int i = 0; i < m_project->GetNodeCount(); ++i) {
        TQVNodeData *node = m_project->GetNode(i);
        std::unique_ptr<TQVPlayer> player = make(*this, node, i);
        // The editor's image slides become complex slides only when the show
        // is published.
        if (!player) throw ENotPublished(ReplayerStartup::NotPublishedMessage(ProjectFileName()));
        if (player->IsFramePlayer()) m_audioOnly = false;
        m_ring->Add(std::move(player));
    }
    m_useClicks = ProjectBool(m_project.get(), "UseClicks");
    // False only for a project without nodes.
    return m_ring->Count() > 0;
}

void TReplayerController::FinishLoad()
{
    m_states.AutoAdvanceChecked = ProjectBool(m_project.get(), "UseTimeOut");
    m_states.AutoAdvanceCaption = AutoAdvanceCaption(ProjectInt(m_project.get(), "TimeOutSecs"));
    UpdateControls();
    // The phase is still phSplash here, and UpdateControls enables Forward for the splash whatever
    // UseClicks says.
    Assert(m_states.Forward, "Forward enabled after loading");
    RestartCursorTimer();
    // The first slide is prepared while the splash is still shown.
    StartPreload(0);
    if (!m_splashEnabled) SplashClick();
    // Set last: Idle does nothing until now, even though SplashClick above has already installed
    // it.
    m_loaded = true;
}

void TReplayerController::StartSplashTimer(bool hasNote)
{
    m_splashDue = ReplayerClock::NowMs() + SplashMs + (hasNote ? SplashNoteExtraMs : 0);
}

void TReplayerController::tick()
{
    // The preparation worker's main-thread steps, never inside a transition.
    if (!Transition::Running()) TMainThreadJobs::Instance().Serve();
    const int64_t now = ReplayerClock::NowMs();
    // SplashClick resets the deadline to -1, so it fires only once.
    if (m_splashDue >= 0 && now >= m_splashDue) SplashClick();
    if (m_outroDue >= 0 && now >= m_outroDue) {
        // Cleared before ExitCommand so it fires once. In phOutro, Exit queues naEnd, and DoEnd
        // then closes the window.
        m_outroDue = -1;
        ExitCommand();
    }
    // While a transition runs, the deadline is kept and checked again on the next tick.
    if (m_cursorDue >= 0 && now >= m_cursorDue && !Transition::Running()) {
        m_cursorDue = -1;
        ReplayerGlobals::CursorHidden() = true;
        UpdateCursor();
    }
    // Installed only by SplashClick, so navigation starts once the splash has ended.
    if (m_idleInstalled) Idle();
}

void TReplayerController::Idle()
{
    if (!m_loaded) return;
    if (m_preloading) {
        // A pending action waits for the preparation, with the hourglass showing.
        if (m_pending != naNone) m_view.SetScreenCursor(TReplayerCursor::Hourglass);
        return;
    }
    if (m_pending != naNone) {
        const TNavAction action = m_pending;
        // Cleared before RunAction, because Back and Jump queue their follow-up show, which must
        // survive until the next tick.
        m_pending = naNone;
        RunAction(action);
        UpdateControls();
        return;
    }
    // A finished slide in the show phase queues Forward; otherwise, idle players may be unloaded
    // against the current time.
    if (m_phase == phShow && m_ring->Current()->IsFinished())
        m_pending = naForward;
    else
        m_ring->UnloadIdle(ReplayerClock::NowMs());
}

void TReplayerController::RunAction(TNavAction action)
{
    Assert(!m_preloading, "no action while preloading");
    switch (action) {
    case naForward:
        EnsureDisplay();
        Assert(m_displayCreated && m_phase == phShow, "display and show phase for Forward");
        m_previousPlayer = m_ring->Current();
        m_previousPlayer->Finish();
        // At the last slide, the show ends instead of moving on.
        if (!m_ring->HasNext()) {
            m_pending = naEnd;
        } else {
            m_ring->Next();
            ShowCurrent();
        }
        break;
    case naBack:
        m_previousPlayer = m_ring->Current();
        // Back from the outro stays on the last slide: the ring has not moved, so only the outro
        // deadline and picture go and the slide is prepared again.
        if (m_phase == phOutro) {
            m_outroDue = -1;
            m_view.HideOutro();
            StartPreload(m_ring->CurrentIndex);
            m_phase = phShow;
        } else {
            m_ring->Prev();
            StartPreload(m_ring->CurrentIndex);
        }
        // The slide that was on screen is finished only when naShow runs, after the new one has
        // been prepared.
        m_pending = naShow;
        break;
    case naShow:
    case naShowJumped:
        FinishPrevious();
        ShowCurrent();
        break;
    case naEnd:
        DoEnd();
        break;
    case naJump:
        m_previousPlayer = m_ring->Current();
        m_ring->SetCurrent(m_jumpIndex);
        StartPreload(m_jumpIndex);
        m_pending = naShowJumped;
        break;
    case naStart:
        m_previousPlayer = nullptr;
        Assert(!m_displayCreated, "no display before the start");
        EnsureDisplay();
        // An empty project ends at once, through the outro or by closing the window.
        if (m_project->GetNodeCount() == 0) {
            m_pending = naEnd;
        } else {
            m_phase = phShow;
            ShowCurrent();
        }
        break;
    case naNone:
        break;
    }
}

void TReplayerController::FinishPrevious()
{
    // Null after naStart, when there was no earlier slide.
    if (m_previousPlayer) m_previousPlayer->Finish();
}

void TReplayerController::DoEnd()
{
    m_splashDue = -1;
    // The first end shows the outro for OutroMs (4000 ms) when the splash is enabled; an end from
    // the outro, or with the splash off, closes the window.
    if (m_phase != phOutro && m_splashEnabled) {
        m_phase = phOutro;
        if (m_audio) m_audio->StopAll();
        m_view.ShowOutro();
        UpdateControls();
        m_outroDue = ReplayerClock::NowMs() + OutroMs;
    } else {
        m_view.CloseWindow();
    }
}

void TReplayerController::ShowCurrent()
{
    m_view.SetScreenCursor(TReplayerCursor::Blank);
    // A slide that fails to show (its error goes to the user) still has the
    // next one prepared, so that the show goes on past it.
    ScopeGuard next([this] {
        // The guard runs whether Run returns or throws. StartPreload takes the index modulo the
        // count: in a ring of 5, index 4 + 1 prepares slide 0.
        if (m_ring->HasNext()) StartPreload(m_ring->CurrentIndex + 1);
        UpdateControls();
    });
    m_ring->Current()->Run();
}

void TReplayerController::EnsureDisplay()
{
    // Only the first call reaches the view; the frame colour is the project's, or black without a
    // project.
    if (m_displayCreated) return;
    m_displayCreated = true;
    TColor color = clBlack;
    if (m_project) color = m_project->Properties().ValueByName(QStringLiteral("FrameColor"))->GetColor();
    m_view.EnsureDisplay(color);
}

void TReplayerController::StartPreload(int index)
{
    if (!m_ring || m_ring->Count() == 0) return;
    // For example, index 7 in a ring of 5 becomes 2.
    index %= m_ring->Count();
    TQVPlayer *player = m_ring->Items(index);
    if (!player->Prepared) {
        Trace(QStringLiteral("StartPreload #%1").arg(index));
        Trace(QStringLiteral("Setting Preloading = True"));
        // Only an unprepared player sets the flag; a prepared one is just marked Kept, so nothing
        // waits for it.
        m_preloading = true;
        player->Prepare();
    }
    player->Kept = true;
}

void TReplayerController::ClearPreloading()
{
    Trace(QStringLiteral("ClearPreloading"));
    m_preloading = false;
}

void TReplayerController::Trace(const QString &text) { m_view.AddTraceLine(text); }

bool TReplayerController::Quiet() const
{
    return m_loaded && m_idleInstalled && m_pending == naNone && !m_preloading && !Transition::Running();
}

void TReplayerController::UpdateControls()
{
    const bool hasPrev = m_ring && m_ring->Count() > 0 && m_ring->HasPrev();
    // Trace: in phSplash, Forward is on and Back and Exit are off. In phShow with UseClicks off,
    // Forward and Back are off and only Exit stays on.
    m_states.Back = m_phase != phSplash && m_useClicks && (m_phase == phOutro || hasPrev);
    m_states.Forward = m_phase == phSplash || (m_phase == phShow && m_useClicks);
    m_states.Exit = m_phase == phShow || m_phase == phOutro;
    m_states.Return = m_returnIndex != -1;
    m_states.Pause = m_states.AutoAdvanceChecked;
    m_states.Print = m_phase == phShow;
    m_states.SaveSlideImage = m_phase == phShow && m_ring && m_ring->Count() > 0 && m_ring->Current()->IsFramePlayer();
    m_view.ApplyCommands(m_states);
    UpdateCursor();
}

void TReplayerController::UpdateCursor()
{
    TReplayerCursor cursor = TReplayerCursor::Default;
    // A show without clicks always hides the pointer; otherwise it hides only after the hide timer
    // in the show phase, and a pause shows the pause cursor.
    if ((ReplayerGlobals::CursorHidden() && m_phase == phShow) || !m_useClicks)
        cursor = TReplayerCursor::Blank;
    else if (m_states.PauseChecked)
        cursor = TReplayerCursor::Pause;
    m_view.SetScreenCursor(cursor);
}

void TReplayerController::RestartCursorTimer() { m_cursorDue = ReplayerClock::NowMs() + CursorHideMs; }

bool TReplayerController::KeyDown(int key)
{
    if (Transition::Running()) {
        // During a transition, every key is consumed and only skips; it never navigates.
        TQVMediaObject::SkipTransitions = true;
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Right:
        ForwardCommand();
        return true;
    case Qt::Key_Left:
        BackCommand();
        return true;
    case Qt::Key_Escape:
        ExitCommand();
        return true;
    case Qt::Key_PageUp:
        // ScrollSlide takes pixels and pages: Page keys move one page, and the arrow keys move 7
        // pixels.
        m_view.ScrollSlide(0, -1);
        return true;
    case Qt::Key_PageDown:
        m_view.ScrollSlide(0, 1);
        return true;
    case Qt::Key_Up:
        m_view.ScrollSlide(-7, 0);
        return true;
    case Qt::Key_Down:
        m_view.ScrollSlide(7, 0);
        return true;
    case Qt::Key_P:
        PauseCommand();
        return true;
    default:
        return false;
    }
}

void TReplayerController::ForwardCommand()
{
    if (!m_states.Forward) return;
    // In the show phase Forward is enabled only with UseClicks, so a disabled click is ignored
    // silently, while Back beeps.
    if (Transition::Running())
        TQVMediaObject::SkipTransitions = true;
    else if (m_useClicks)
        m_pending = naForward;
}

void TReplayerController::BackCommand()
{
    if (!m_states.Back) {
        m_view.Beep();
        return;
    }
    if (Transition::Running())
        TQVMediaObject::SkipTransitions = true;
    else if (m_useClicks)
        m_pending = naBack;
}

void TReplayerController::ReturnCommand()
{
    if (!m_states.Return) return;
    // Return jumps back to the slide the hyperlink left from, and clearing the index disables
    // Return again.
    m_jumpIndex = m_returnIndex;
    m_returnIndex = -1;
    m_pending = naJump;
    UpdateControls();
}

void TReplayerController::ExitCommand()
{
    if (!m_states.Exit) return;
    // After a hyperlink from slide 2 to slide 5, Escape first returns to slide 2, and a second
    // Escape ends the show.
    if (m_phase == phShow && m_states.Return)
        ReturnCommand();
    else
        m_pending = naEnd;
}

void TReplayerController::PauseCommand()
{
    if (!m_states.Pause) return;
    m_states.PauseChecked = !m_states.PauseChecked;
    UpdateControls();
}

void TReplayerController::AutoAdvanceCommand()
{
    // The check toggles before the prompt. An entry that is not a number, or is below 1, only
    // reports an error and leaves the project's time-out as it was.
    m_states.AutoAdvanceChecked = !m_states.AutoAdvanceChecked;
    if (m_states.AutoAdvanceChecked) {
        QString text = QString::number(ProjectInt(m_project.get(), "TimeOutSecs"));
        Prompts::InputQuery(QStringLiteral("Pictavio - Replayer"), QStringLiteral("Please specify seconds between each slide (min 1)"), text);
        bool ok = false;
        const int seconds = text.toInt(&ok);
        if (!ok) {
            Prompts::MessageDlg(QStringLiteral("The value entered \"%1\" is not a valid number").arg(text), mtError, Btn(mbOK));
        } else if (seconds < 1) {
            Prompts::MessageDlg(QStringLiteral("The value entered \"%1\" must be at least 1 seconds").arg(text), mtError, Btn(mbOK));
        } else if (m_project) {
            m_project->SetTimeOutSecs(seconds);
            m_project->SetUseTimeOut(true);
            m_states.AutoAdvanceCaption = AutoAdvanceCaption(seconds);
        }
    } else if (m_project) {
        m_project->SetUseTimeOut(false);
    }
    UpdateControls();
}

void TReplayerController::AudioCommand()
{
    m_states.AudioChecked = !m_states.AudioChecked;
    // Without an audio object, only the menu check changes.
    if (m_audio) m_audio->SetEnabled(m_states.AudioChecked);
    UpdateControls();
}

void TReplayerController::TransitionsCommand()
{
    m_states.TransitionsChecked = !m_states.TransitionsChecked;
    UpdateControls();
}

void TReplayerController::PopupOpening()
{
    m_states.AutoAdvanceCaption = AutoAdvanceCaption(ProjectInt(m_project.get(), "TimeOutSecs"));
    m_cursorDue = -1;
    // Only the menu states are pushed; the cursor and the other timers stay as they are.
    m_view.ApplyCommands(m_states);
}

void TReplayerController::SplashClick()
{
    // Clearing the deadline means that a click and the splash timer cannot both start the show.
    m_splashDue = -1;
    m_pending = naStart;
    m_idleInstalled = true;
}

void TReplayerController::MouseMoved(int x, int y)
{
    // Only a real change of position unhides the pointer; events at the same place just restart
    // the hide timer.
    if (x != ReplayerGlobals::LastMouseX() || y != ReplayerGlobals::LastMouseY()) {
        ReplayerGlobals::CursorHidden() = false;
        UpdateControls();
    }
    RestartCursorTimer();
    ReplayerGlobals::LastMouseX() = x;
    ReplayerGlobals::LastMouseY() = y;
}

void TReplayerController::HyperlinkClick(int fromIndex, int toIndex)
{
    // A hand-edited file may link outside the show: such a link does nothing.
    if (!m_ring || toIndex < 0 || toIndex >= m_ring->Count()) return;
    // Return becomes enabled once UpdateControls runs after the jump.
    m_returnIndex = fromIndex;
    m_jumpIndex = toIndex;
    m_pending = naJump;
}
