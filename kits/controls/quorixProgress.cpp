/*
 * Tracks a two-level job's progress and shows it. TqxBasicProgress keeps the main and sub
 * positions and lengths; TqxProgress adds a delayed dialog, a busy cursor and cancellation on an
 * end request. Start resets the counters and, unless told to show at once, holds a busy cursor
 * until a single-shot timer opens the dialog. Step advances, pumps events and checks for an end
 * request. Finish drops the timer, cursor and dialog, optionally waiting for the user to close the
 * dialog. Busy cursors form a process-wide stack capped at ten.
 */
#include "kits/controls/quorixProgress.h"

#include "Src/Pool/quorixBusy.h"
#include "kits/controls/quorixProgressDialog.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EndSignals.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

// ---- the counters ---------------------------------------------------------------

void TqxBasicProgress::SetMainJobName(const QString &name)
{
    MainJobSet = true;
    MainJobName = name;
}

void TqxBasicProgress::SetMainJobLength(int units)
{
    MainJobSet = true;
    // Rescales the position to the new length: 30 of 100 becomes 60 of 200. A position already
    // past the old length lands past the new one too, and beeps when a GUI application is running.
    if (MainPosition > 0 && MainJobLength != 0) {
        MainPosition = int(qint64(MainPosition) * units / MainJobLength);
        if (MainPosition > units && qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::beep();
    }
    MainJobLength = units;
}

void TqxBasicProgress::SetSubJobName(const QString &name)
{
    SubJobSet = true;
    SubJobName = name;
}

void TqxBasicProgress::SetSubJobLength(int units)
{
    SubJobSet = true;
    SubJobLength = units;
}

void TqxBasicProgress::BeginMainJob(const QString &name, int units)
{
    SetMainJobName(name);
    SetMainJobLength(units);
    if (!Running) Start();
}

void TqxBasicProgress::BeginSubJob(const QString &name, int units)
{
    SetSubJobName(name);
    SetSubJobLength(units);
    if (!Running) Start();
}

void TqxBasicProgress::Start()
{
    Running = true;
    MainPosition = 0;
    SubPosition = 0;
    StepCount = 0;
    m_cancelled = false;
}

void TqxBasicProgress::Finish()
{
    Running = false;
    MainJobSet = false;
    SubJobSet = false;
}

void TqxBasicProgress::Step()
{
    ++StepCount;
    // With SeperateSubJobUnits, the main position advances only on a sub job's last unit. With
    // SubJobLength 4, steps at sub 0, 1 and 2 leave it alone; the step at 3 advances it and wraps
    // the sub position to 0. Without the flag, every step advances it.
    if (!(SeperateSubJobUnits && SubPosition < SubJobLength - 1)) ++MainPosition;
    if (++SubPosition >= SubJobLength) SubPosition = 0;
}

// ---- the presentation -----------------------------------------------------------

TqxProgress::TqxProgress() = default;

TqxProgress::~TqxProgress()
{
    // The timer goes first so its timeout, which calls ShowDialog on this object, cannot run
    // during destruction. The dialog, built on *this, goes before the cursor is released.
    m_delayTimer.reset();
    m_dialog.reset();
    if (m_busyPushed) PopBusyCursor();
}

void TqxProgress::RefreshDialog()
{
    if (m_dialog) m_dialog->Refresh();
}

void TqxProgress::SetMainJobName(const QString &name)
{
    TqxBasicProgress::SetMainJobName(name);
    RefreshDialog();
}

void TqxProgress::SetMainJobLength(int units)
{
    TqxBasicProgress::SetMainJobLength(units);
    RefreshDialog();
}

void TqxProgress::SetSubJobName(const QString &name)
{
    // Without a main job, a sub job's name and length become the main job's.
    if (!MainJobSet) {
        SetMainJobName(name);
        return;
    }
    TqxBasicProgress::SetSubJobName(name);
    RefreshDialog();
}

void TqxProgress::SetSubJobLength(int units)
{
    if (!MainJobSet) {
        SetMainJobLength(units);
        return;
    }
    TqxBasicProgress::SetSubJobLength(units);
    RefreshDialog();
}

void TqxProgress::Start()
{
    TqxBasicProgress::Start();
    m_delayTimer = std::make_unique<QTimer>();
    m_delayTimer->setSingleShot(true);
    // With poShowImmediately no busy cursor is pushed and the timer is never started.
    if (Options & poShowImmediately) {
        ShowDialog();
        return;
    }
    // A second Start before Finish keeps the one cursor it already holds.
    if (!m_busyPushed) {
        PushBusyCursor();
        m_busyPushed = true;
    }
    QObject::connect(m_delayTimer.get(), &QTimer::timeout, [this] { ShowDialog(); });
    m_delayTimer->start(ShowDelayTimerInterval);
}

void TqxProgress::ShowDialog()
{
    if (m_busyPushed) {
        PopBusyCursor();
        m_busyPushed = false;
    }
    // The busy cursor is released even when poNoDialog keeps the dialog from showing.
    if (Options & poNoDialog) return;
    // The dialog is made once per run; Finish drops it.
    if (!m_dialog) m_dialog = std::make_unique<TProgressDialog>(*this);
    m_dialog->setWindowTitle(Caption);
    if (Options & poCancelButton) m_dialog->ShowCancelButton();
    m_dialog->Open();
}

void TqxProgress::Step()
{
    TqxBasicProgress::Step();
    // Lets the dialog repaint and its Cancel button be handled during a long operation.
    QCoreApplication::processEvents();
    // The program is asked to end (a logout): the operation stops at its
    // next look, as by Cancel.
    if (EndSignals::Received() != 0) Cancel();
}

void TqxProgress::Finish()
{
    TqxBasicProgress::Finish();
    m_delayTimer.reset();
    if (m_busyPushed) {
        PopBusyCursor();
        m_busyPushed = false;
    }
    // With poCloseButton, a visible dialog switches to its done state, and a local loop keeps
    // Finish from returning until the user closes it.
    if (m_dialog && (Options & poCloseButton) && m_dialog->isVisible()) {
        m_dialog->ShowDoneState();
        QEventLoop loop;
        QObject::connect(m_dialog.get(), &QDialog::finished, &loop, &QEventLoop::quit);
        // Checked again after connecting, so a dialog that has already closed never leaves the
        // loop waiting.
        if (m_dialog->isVisible()) loop.exec();
    }
    m_dialog.reset();
}

// ---- the busy-cursor stack ------------------------------------------------------

namespace {
constexpr int kMaxBusyCursors = 10;
int g_busyCursors = 0;
}

void PushBusyCursor()
{
    // A push beyond ten nested cursors throws instead of pushing.
    if (g_busyCursors >= kMaxBusyCursors) throw Exception(QStringLiteral("Illegal state found in operation MakeBusy"));
    Cursors::Push(Qt::WaitCursor);
    ++g_busyCursors;
    RefreshMouseCursor();
}

void PopBusyCursor()
{
    // A pop with nothing pushed does nothing, so extra pops cannot drive the count negative.
    if (g_busyCursors == 0) return;
    --g_busyCursors;
    Cursors::Pop();
    RefreshMouseCursor();
}

int BusyCursorDepth() { return g_busyCursors; }
