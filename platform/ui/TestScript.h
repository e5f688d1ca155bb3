#pragma once
// The programs' test script, a test hook: with PICTAVIO_TEST_SCRIPT naming a
// file, its lines run one after the other against the program's windows once
// the main window shows ("#" starts a comment), each line done appended to
// the file with ".log" added. "The window" below is the active modal window,
// else the main window; co-ordinates are the window's own.
//   key NAME          a key press where the user's would go: Right, Escape,
//                     Return, Space, PageDown, Del, Ins, F5, Ctrl+A, Shift+F1...
//   click [X Y]       a left click (default: the window's middle)
//   rightclick X Y    a right click (opens a popup menu there)
//   drag X1 Y1 X2 Y2  the left button pressed at one point, moved and released
//                     at the other
//   wait MS           lets time pass
//   quiet [MS]        waits until the program has nothing pending, no window
//                     is settling, and it stayed so for MS (default 500)
//   screenshot FILE   the whole screen as a PNG file, once every window
//                     shown is on the screen with what it has to paint
//   quit              closes the main window as its close box does
//   action NAME       triggers the action of that object name, looked up in
//                     the active modal window first, then in the program's
//                     commands; posted, so the script goes on inside a modal
//                     window it opens. Logs "action NAME enabled|disabled|
//                     missing" as it stood before; only an enabled one runs
//   widgets           logs the window, "dialog=CAPTION<TAB>X Y W H" (on the
//                     screen), and each named control in it,
//                     "NAME<TAB>CLASS<TAB>VISIBLE ENABLED<TAB>VALUE<TAB>X Y W H"
//                     (VISIBLE and ENABLED 0 or 1, the rectangle in the window)
//   set NAME VALUE    changes a control as the user would: an edit's text is
//                     typed over, a check box 0/1, a combo box, radio group or
//                     tab index, a spin box or slider value
//   press NAME        clicks a button by object name or caption ("&" ignored);
//                     posted, as action is
//   dismiss           closes the active modal window as its close box does
//   answer TEXT       the answer to the next box (a button's caption, an
//                     input box's text, or "file PATH" for the next file or
//                     folder dialog, several paths separated by tabs); needs
//                     the box log (PICTAVIO_MSGBOX_LOG)
//   where NAME        logs "where NAME<TAB>X Y W H", the control's rectangle
//                     on the screen
//   await FILE [MS]   pauses until FILE (the rest of the line, blanks and all,
//                     but a last word that is a number) exists, then until the input the
//                     window system had for the program by then (another
//                     program's, such as xdotool's) has been delivered
// The reports (widgets, where and the programs' own) wait until the window
// they describe is on the screen, and each reaches the log whole: the log is
// written anew beside itself and renamed into place, so a reader never finds
// part of one. A line after one whose posted work closed a modal window waits
// until the call that opened the window has finished what it does after it;
// a line after a posted one (key, click, press, action) that has returned
// waits until what that one posted has been handled.
// Every wait of a line ends, at the latest, after kHangMs (a line's own MS
// when given), counted from the wait's start: the wait for what a posted call
// posted from the call's return, as the call may hold the window thread longer
// than that, and a wait for a state (a file, a report, a scan) from its first
// look, after the line's own work.
// A line that fails (an unknown command, a control that is not there or not
// enabled, a time-out, a screenshot that cannot be taken) is logged with its
// reason and ends the program with exit code 3: a script never hangs.
// Programs add commands of their own (OwnCommand).
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include "platform/ui/HangBound.h"

#include <functional>
#include <QList>
#include <memory>
#include <optional>

class QAction;
class TDisplayRoundTrip;

class TTestScript : public QObject {
    Q_OBJECT
public:
    // The bound of every wait of a script line.
    static constexpr int kHangMs = kTestHangMs;
    // A window that goes on changing on its own timer once it is open (a zoom
    // stepping down until the picture fits) holds this property true until
    // it is done: "quiet" waits for that too.
    static constexpr const char *kSettlingProperty = "settling";

    // The clock every wait of a line counts by, in milliseconds. A test puts
    // its own in (and the one it returns back) to move time without spending
    // it.
    using Clock = qint64 (*)();
    static Clock SwapClock(Clock clock);

    // Reads the file's lines; the log is the file's name with ".log" added.
    TTestScript(const QString &file, QWidget &mainWindow);
    ~TTestScript() override;
    void Start();
    // The last line is done (or one failed).
    bool Finished() const { return !m_timer.isActive(); }

    // The window commands address: the active modal window, else the main
    // window.
    QWidget *TargetWindow() const;

protected:
    enum class Step { Done, Again };
    // A command of the program's own; none when the program has no such
    // command. Again: call again on the next tick (the line waits).
    virtual std::optional<Step> OwnCommand(const QString &command, const QStringList &args, const QString &line);
    // The program's commands, for "action" outside modal windows.
    virtual QAction *CommandAction(const QString &name);
    // Whether the program has work pending, and a mark that changes while it
    // works (the trace's length): "quiet" waits until both stand still.
    virtual bool Busy() { return false; }
    virtual qint64 ActivityMark() { return 0; }

    QWidget &MainWindow() const { return *m_window; }
    // Appends lines to the log in one piece.
    void Log(const QStringList &lines);
    void Log(const QString &text) { Log(QStringList{text}); }
    // Whether w's window is on the screen (exposed); a report waits for it.
    static bool OnScreen(const QWidget *w);
    // Whether a shown window says it is still settling (kSettlingProperty).
    static bool Settling();
    // Logs the line with its reason and ends the program with exit code 3.
    void Fail(const QString &reason);
    // Ends the program at once (a script that failed must not hang).
    virtual void EndProgram(int code);
    // Milliseconds since the current line started.
    qint64 LineAge() const;
    // A wait of the current line for what has not come yet: Again while the
    // wait is within bound, else the line fails with missing as its reason
    // (Done). The bound counts from the wait's first look, not from the line's
    // start: the line's own work before it (a click on a tile whose handler
    // ran a modal window, the folder a "focus" went to, the file an "await"
    // waited for) may have held the window thread for long, and
    // what the wait is for comes after that work. A later wait of the line,
    // for something else (missing otherwise), counts from its own first look.
    Step Awaiting(const QString &missing, qint64 bound = kHangMs);
    // Runs call after the line, from the event loop (a call that opens a
    // modal window must not hold the script); the next line waits until it
    // has started.
    Step Posted(QObject *context, std::function<void()> call);

private:
    // The calls Posted() made that have started and not yet returned, each
    // with the modal windows that opened while it ran. Shared with the
    // calls, which may outlive the script (one that closes the main window).
    struct PostedCall {
        QList<QPointer<QWidget>> opened;
    };
    using RunningCalls = QList<std::shared_ptr<PostedCall>>;

    void Tick();
    // A running call one of whose windows has closed: the next line waits
    // until it returns.
    bool CallerOfClosedWindowRuns();
    Step Run(const QString &line);
    // The call that gives the key (or the mouse's input) where the user's
    // would go; empty when the key has no name.
    std::function<void()> Key(const QString &name);
    // The numbers of args from first on, n of them; false (and failed) when one is missing.
    bool Numbers(const QStringList &args, int n, QList<int> &out);
    std::function<void()> Mouse(Qt::MouseButton button, const QList<QPoint> &path);
    void Widgets();
    void Set(const QString &name, const QString &value);
    QWidget *Control(const QString &name) const;

    QPointer<QWidget> m_window;
    QStringList m_lines;
    QString m_logFile;
    QString m_line;
    int m_next = 0;
    QTimer m_timer;
    qint64 m_lineStarted = -1;
    // The wait of the line under way (Awaiting): its reason and first look.
    QString m_awaited;
    qint64 m_awaitedSince = -1;
    qint64 m_waitUntil = -1;
    qint64 m_quietSince = -1;
    qint64 m_mark = -1;
    bool m_inLine = false;
    // The posted call of the current line: the next line runs once it has
    // started and, when it has returned, once what it posted was handled.
    struct PostedState {
        bool started = false;
        bool returned = false;
        bool drained = false;
        qint64 returnedAt = -1;
    };
    std::shared_ptr<PostedState> m_posted;
    std::shared_ptr<RunningCalls> m_running = std::make_shared<RunningCalls>();
    qint64 m_callerWaitSince = -1;
    std::unique_ptr<TDisplayRoundTrip> m_roundTrip;
};
