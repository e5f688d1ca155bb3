#include "platform/ui/EndSignals.h"

#include "platform/base/AbruptEnd.h"
#include "platform/base/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number into the pipe; the event
// loop reads it on the user-interface thread.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;

void OnSignal(int signal)
{
    if (g_received == signal) {
        // Asked twice: the program ends at once, as without the handler, but
        // what it started and made for its work goes with it.
        AbruptEnd::Now();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    if (g_received == 0) g_received = signal;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t put = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// What the user left open without confirming it is dropped as Cancel drops
// it, the innermost dialog first: a dialog's own loop ended from outside
// would leave its changed controls to whoever reads them next (the
// preferences' are stored as the main window closes). A dialog that refuses
// to close stays; the event loops end all the same.
void CancelOpenDialogs()
{
    QWidget *last = nullptr;
    for (int left = 64; left > 0; --left) {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == last) break;
        last = dialog;
        dialog->reject();
    }
}

}

namespace EndSignals {

void Catch(std::function<void(int signal)> onSignal)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "The signals that end the program cannot be caught: %s\n", std::strerror(errno));
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [onSignal = std::move(onSignal)] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) {
        }
        static bool told = false;
        if (told) return;
        told = true;
        CancelOpenDialogs();
        onSignal(int(g_received));
    });
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : kEndSignals) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (const int s : kEndSignals) {
        // A signal the program was started ignoring (SIGINT of a job in the
        // background of a shell) stays ignored.
        struct sigaction before;
        if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

int Received() { return int(g_received); }

int Finish(int rc)
{
    const int signal = int(g_received);
    if (signal == 0) return rc;
    // Nothing may run on once the program-wide objects would go.
    ProgramEnd::StopWorkers();
    std::fflush(nullptr);
    struct sigaction standard;
    std::memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Unreachable but for a signal the process is made to ignore: the end
    // it asked for all the same.
    return 128 + signal;
}

}
