/*
 * Shows a main window whose position, size and state a form view controller restores on its first
 * show and stores when it closes, and prints the restored geometry. The controller is created with
 * the window as its parent and given its company and product names in the constructor, before any
 * show, so that Restore in showEvent can find the stored place. Closing, whether from the Exit
 * menu item, the window itself or the --quit-after timer, goes through closeEvent, which calls
 * Snapshot.
 */
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/controls/quorixFormViewController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

// A main window that brings its place back when first shown and keeps it
// when closed, as the editor's does.
class TFormStateDemo : public QMainWindow {
public:
    explicit TFormStateDemo(QTextStream &out) : m_out(out)
    {
        setObjectName(QStringLiteral("FormStateDemo"));
        setWindowTitle(QStringLiteral("pvtool form-state-demo"));
        menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
        resize(400, 300);
        m_controller = new TqxFormViewController(this);
        m_controller->CompanyName = QStringLiteral("quorix");
        m_controller->ProductName = QStringLiteral("pvtool");
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        // showEvent runs again after every hide and reshow; m_shown limits Restore and the printed
        // line to the first show.
        if (m_shown) return;
        m_shown = true;
        m_controller->Restore();
        const QRect g = geometry();
        // State code: 2 when maximized (checked first), 1 when minimized, 0 otherwise.
        const int state = windowState() & Qt::WindowMaximized ? 2 : windowState() & Qt::WindowMinimized ? 1 : 0;
        m_out << "restored " << g.x() << " " << g.y() << " " << g.width() << " " << g.height() << " " << state << "\n";
        m_out.flush();
    }
    void closeEvent(QCloseEvent *event) override
    {
        m_controller->Snapshot();
        event->accept();
    }

private:
    QTextStream &m_out;
    TqxFormViewController *m_controller;
    bool m_shown = false;
};

}

PV_COMMAND("form-state-demo", "[--quit-after MS]   a main window that restores its stored place when shown and "
                              "stores it when closed (also after MS); prints restored X Y W H STATE")
{
    // -1 means no timer; 0 is allowed and closes the window as soon as the event loop runs.
    int quitAfter = -1;
    if (args.size() == 2 && args[0] == QLatin1String("--quit-after"))
        quitAfter = int(PvTool::NumberArg(args[1], 0, 3600000));
    else if (!args.isEmpty())
        return 2;
    TFormStateDemo window(out);
    window.show();
    PvTool::ProbeWindow(window, out);
    // The timer closes the window rather than quitting the application, so closeEvent still stores
    // its place.
    if (quitAfter >= 0) QTimer::singleShot(quitAfter, &window, &QWidget::close);
    return QApplication::exec();
}
