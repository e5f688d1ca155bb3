/*
 * Watches folders for a fixed time and prints what a change-handler thread reports. The printer
 * widget receives SKM_FOLDERCHANGED messages from the watcher and writes each as a "change" line.
 * The command adds one watch per path and runs an event loop for MS milliseconds so that messages
 * can arrive. It then destroys the watcher and the printer before reading the open descriptor
 * count, so "leaked" counts descriptors still open after teardown.
 */
#include "tools/pvtool/Commands.h"

#include "kits/shell/ChangeHandlerThread.h"
#include "kits/shell/USkShConsts.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {
void RunEventLoop(int ms)
{
    QEventLoop loop;
    // The timer quits the loop, so exec returns after about ms milliseconds while events keep
    // being delivered until then.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Prints the change messages a watcher sends it.
class TChangePrinter : public QWidget, public IMessageHandler {
public:
    explicit TChangePrinter(QTextStream &out) : m_out(out) {}
    bool HandleMessage(TMessage &m) override
    {
        if (m.Msg != SKM_FOLDERCHANGED) return false;
        m_out << "change " << m.WParam << "\n";
        m_out.flush();
        return true;
    }

private:
    QTextStream &m_out;
};
}

PV_COMMAND("shell-watch", "MS [--filter N] PATH...   watches folders for MS milliseconds: \"slot S PATH\" or \"refused PATH\", \"change S\" per message, then \"leaked N\"")
{
    if (args.isEmpty()) return 2;
    const int ms = PvTool::IntArg(args[0]);
    uint32_t filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
    QStringList paths = args.mid(1);
    // --filter is recognised only directly after MS; without it, file and directory name changes
    // are watched.
    if (paths.size() >= 2 && paths[0] == QLatin1String("--filter")) {
        filter = uint32_t(PvTool::NumberArg(paths[1], 0, 3));
        paths = paths.mid(2);
    }
    {
        // Leaving this block destroys the watcher and then the printer, in reverse order of
        // declaration, before the leaked count is read.
        TChangePrinter printer(out);
        TChangeHandlerThread watcher(&printer, SKM_FOLDERCHANGED);
        for (const QString &p : paths) {
            int slot = -1;
            if (watcher.AddWatch(p, filter, slot)) out << "slot " << slot << " " << p << "\n";
            else out << "refused " << p << "\n";
        }
        out << "watching\n";
        out.flush();
        RunEventLoop(ms);
    }
    out << "leaked " << ChangeNotification::OpenDescriptors() << "\n";
    return 0;
}
