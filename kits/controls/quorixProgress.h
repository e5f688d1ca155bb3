#pragma once
// The progress model of long editor operations: a main job of N units,
// optionally split into sub jobs, advanced one step at a time. The basic
// class keeps the counters only; TqxProgress adds the presentation: a busy
// cursor at once and, when the operation takes longer than a delay, a
// progress dialog with two bars, two labels and a Cancel/Close button. An
// operation polls Cancelled between its steps.
//
// Step, Cancel and Cancelled live on the basic class, so that an operation
// and its tests run against the bare model; TqxProgress lets the application
// process pending input in Step (where the dialog repaints and a Cancel click
// arrives).
//
// The unit also keeps a small stack of busy cursors that other windows use
// directly (PushBusyCursor / PopBusyCursor).
#include <QString>
#include <memory>

class QTimer;
class TProgressDialog;

class TqxBasicProgress {
public:
    TqxBasicProgress() = default;
    virtual ~TqxBasicProgress() = default;
    TqxBasicProgress(const TqxBasicProgress &) = delete;
    TqxBasicProgress &operator=(const TqxBasicProgress &) = delete;

    bool Running = false;
    // A main (sub) job name or length was set since the last Finish.
    bool MainJobSet = false;
    bool SubJobSet = false;
    QString MainJobName;
    QString SubJobName;
    int MainJobLength = 0;
    int SubJobLength = 0;
    // Main units done.
    int MainPosition = 0;
    // Units done in the current sub job (0 .. SubJobLength - 1).
    int SubPosition = 0;
    // Steps since Start.
    int StepCount = 0;
    // A whole sub job counts as one main unit.
    bool SeperateSubJobUnits = false;

    virtual void SetMainJobName(const QString &name);
    // A position already reached is rescaled to the new length (a product
    // in 64 bits); one that then lies past the end beeps. From a length of
    // 0 nothing can be rescaled: the position stays.
    virtual void SetMainJobLength(int units);
    virtual void SetSubJobName(const QString &name);
    virtual void SetSubJobLength(int units);
    // Name and length, then Start when not running.
    virtual void BeginMainJob(const QString &name, int units);
    virtual void BeginSubJob(const QString &name, int units);
    // Running; positions and the step count back to 0; not cancelled.
    virtual void Start();
    virtual void Finish();

    // One unit of work done: the step count, the main position (unless a
    // sub job counting as one unit is not yet at its last unit) and the sub
    // position (back to 0 past the sub job's end).
    virtual void Step();
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

// Options of TqxProgress (a set: add them up).
enum TProgressOption : int {
    poCancelButton = 1,    // the dialog's button reads "&Cancel" while running
    poCloseButton = 2,     // Finish shows the done state until the user closes it
    poShowImmediately = 4, // the dialog shows at Start, without the delay
    poNoDialog = 8,        // the busy cursor of the delay only, never a dialog
};

class TqxProgress : public TqxBasicProgress {
public:
    TqxProgress();
    ~TqxProgress() override;

    int Options = 0;
    // The dialog's title.
    QString Caption = QStringLiteral("Progress...");
    // How long an operation runs with the busy cursor only, in ms.
    int ShowDelayTimerInterval = 500;

    // The names and lengths refresh a dialog that shows. A sub job's name or
    // length set before any main job was set goes to the main job instead.
    void SetMainJobName(const QString &name) override;
    void SetMainJobLength(int units) override;
    void SetSubJobName(const QString &name) override;
    void SetSubJobLength(int units) override;
    // Also: not cancelled; the dialog at once (poShowImmediately), else the
    // busy cursor and the dialog once the delay has passed.
    void Start() override;
    // Ends the delay (and its busy cursor); with a dialog and poCloseButton
    // the dialog shows its done state until the user closes it. The dialog
    // goes.
    void Finish() override;
    // The counting step, then pending events are processed.
    void Step() override;
    // Ends the delay's busy cursor and, unless poNoDialog, shows the dialog.
    void ShowDialog();

    // The dialog while it exists, else none.
    TProgressDialog *Dialog() const { return m_dialog.get(); }
    // The delay phase holds a busy cursor.
    bool BusyPushed() const { return m_busyPushed; }

private:
    void RefreshDialog();

    bool m_busyPushed = false;
    std::unique_ptr<TProgressDialog> m_dialog;
    std::unique_ptr<QTimer> m_delayTimer;
};

// The busy-cursor stack: at most 10 saved cursors. Push saves the screen's
// cursor and shows the hourglass, Pop brings back the one saved last; the
// pointer is set in place after each change so that the new shape shows at
// once. An eleventh Push raises Exception "Illegal state found in operation
// MakeBusy"; Pop on an empty stack does nothing.
void PushBusyCursor();
void PopBusyCursor();
// The number of saved cursors.
int BusyCursorDepth();
