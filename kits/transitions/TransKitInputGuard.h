#pragma once
// What stands between the user and a running transition. While a guard
// exists it takes, on the application's way in, every event that would let
// other code run in the middle of the run or that the run must look at, and
// holds it: user input (mouse, keys, wheel, touch), a window system's request
// to close a window, timer events (so navigation and other timers wait),
// posted window messages, jobs other threads post to the UI thread
// (MainThread::Post) and deferred deletions. Idle handlers check the
// process-wide running flag and wait on their own. Shortcut keys do not
// fire: the held key presses count as wanted by the focus widget. When the
// guard goes, what it holds and was not taken or discarded is posted again in
// the order it came, each held timer fires once and each held deletion is
// asked for again.
//
// Not held: queued slot calls (signals across threads, queued invocations)
// and socket notifications. Nothing runs them during a run except Pump, which
// the abort test calls at most every 300 ms when the run can be aborted and
// the run's end calls once before the overlay goes; work that must not change
// a control during a run goes through MainThread::Post.
//
// The transition looks at the held input through Pump (let the application
// read what the window system has) and the Take calls.
//
// A program may install one input tap for the whole application: it sees
// each piece of user input as it arrives during a run and says whether the
// guard holds it as above, takes it (the tap has dealt with it; it is never
// posted again) or takes it and ends the run at its next abort test.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

enum class TTEInputVerdict { Hold, Take, TakeAndAbort };
using TTEInputTap = std::function<TTEInputVerdict(QObject *receiver, QEvent *event)>;

class TTEInputGuard : public QObject {
public:
    // An empty tap removes it.
    static void SetInputTap(TTEInputTap tap);

    TTEInputGuard();
    ~TTEInputGuard() override;
    TTEInputGuard(const TTEInputGuard &) = delete;
    TTEInputGuard &operator=(const TTEInputGuard &) = delete;

    // Lets the application take in what is waiting, holding back as above.
    void Pump();
    // Takes the first left-button press on the widget; true when there was one.
    bool TakeLeftPressOn(const QWidget *widget);
    // Takes the first press of the Escape key; true when there was one.
    bool TakeEscape();
    // Drops the held mouse-button presses, releases and double clicks on the
    // widget: they were meant for it and must not reach what lies beneath.
    void DiscardMouseButtonsOn(const QWidget *widget);
    // True once after the tap asked to end the run.
    bool TakeAbortRequest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QObject> Receiver;
        QPointer<QWidget> Target; // the widget under a mouse-button event
        std::unique_ptr<QEvent> Event;
    };
    struct HeldTimer {
        QPointer<QObject> Receiver;
        int Id = 0;
    };
    void HoldTimer(QObject *receiver, int id);

    std::vector<Held> m_held;
    std::vector<HeldTimer> m_timers;
    std::vector<QPointer<QObject>> m_deletions;
    bool m_abortRequested = false;
};
