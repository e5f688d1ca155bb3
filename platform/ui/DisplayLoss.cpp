#include "platform/ui/DisplayLoss.h"

#include "platform/base/AbruptEnd.h"
#include "platform/base/ProgramEnd.h"

#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>

namespace {

QtMessageHandler g_previous = nullptr;
xcb_connection_t *g_connection = nullptr;
std::atomic<bool> g_ending{false};

// The plugin notices a broken connection on the user-interface thread, warns
// and exits; a warning there with the connection broken is the last word
// before that exit, whatever its text.
void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previous) g_previous(type, context, message);
    if (!g_connection || !xcb_connection_has_error(g_connection)) return;
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (g_ending.exchange(true)) return;
    ProgramEnd::StopWorkers();
    // The windows the program keeps, and its program-wide objects, go while
    // the framework's state they use is there.
    ProgramEnd::FreeAll();
    // What the program started and made for a run it was at goes too.
    AbruptEnd::Now();
    std::exit(1);
}

}

namespace DisplayLoss {

void Watch()
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || g_connection) return;
    g_connection = x11->connection();
    g_previous = qInstallMessageHandler(OnMessage);
}

}
