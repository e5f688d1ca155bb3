#include "tools/pvtool/WindowProbe.h"

#include "platform/ui/DisplayRoundTrip.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <QGuiApplication>

#include <memory>
#include <vector>

#include <unistd.h>

namespace PvTool {

namespace {

struct PendingReport {
    QPointer<QWidget> window;
    QTextStream *out;
    QString what;
};

std::vector<PendingReport> &Pending()
{
    static std::vector<PendingReport> pending;
    return pending;
}

bool OnScreen(const QWidget *w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }

// A popup takes the keyboard and the pointer once it is the focus window:
// until then a click meant for it can find the program still settling whose
// window is active.
bool TakesInput(const QWidget *w)
{
    return w->windowType() != Qt::Popup || QGuiApplication::focusWindow() == w->windowHandle();
}

// Prints the reports whose windows are on the screen now.
void FlushReports()
{
    std::vector<PendingReport> &pending = Pending();
    for (size_t i = 0; i < pending.size();) {
        PendingReport &r = pending[i];
        if (!r.window) {
            pending.erase(pending.begin() + long(i));
            continue;
        }
        if (!OnScreen(r.window) || !TakesInput(r.window)) {
            ++i;
            continue;
        }
        // Painted now and drawn by the X server before the line goes out.
        r.window->repaint();
        TDisplayRoundTrip::Sync();
        const QRect g = r.window->frameGeometry();
        const PendingReport done = r;
        pending.erase(pending.begin() + long(i));
        Line(*done.out, QStringLiteral("%1 %2 %3 %4 %5").arg(done.what).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    }
}

}

void ReportWhenShown(QWidget &window, QTextStream &out, const QString &what)
{
    Pending().push_back({&window, &out, what});
    static QTimer *watch = nullptr;
    if (!watch) {
        watch = new QTimer(qApp);
        QObject::connect(watch, &QTimer::timeout, qApp, [] { FlushReports(); });
        watch->start(5);
    }
}

void ReportDialogs(QTextStream &out)
{
    struct Seen {
        QPointer<QWidget> window;
        bool open = false;
    };
    auto *watch = new QTimer(qApp);
    auto seen = std::make_shared<Seen>();
    QObject::connect(watch, &QTimer::timeout, qApp, [&out, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (seen->open && (!seen->window || modal != seen->window)) {
            Line(out, QStringLiteral("dialog closed"));
            seen->open = false;
        }
        if (modal && !seen->open) {
            seen->window = modal;
            seen->open = true;
            ReportWhenShown(*modal, out, QStringLiteral("dialog"));
        }
    });
    watch->start(5);
}

void EchoAfterInput(QTextStream &out)
{
    struct Echo {
        QByteArray pending;
        QStringList lines;
        TDisplayRoundTrip trip;
    };
    auto echo = std::make_shared<Echo>();
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    auto *turn = new QTimer(qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [echo, input, turn] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input->setEnabled(false);
            return;
        }
        echo->pending.append(buffer, n);
        int nl;
        while ((nl = echo->pending.indexOf('\n')) >= 0) {
            echo->lines << QString::fromUtf8(echo->pending.left(nl));
            echo->pending.remove(0, nl + 1);
        }
        if (!echo->lines.isEmpty() && !turn->isActive()) turn->start(5);
    });
    // One line at a time: its round trip starts when the one before is done.
    QObject::connect(turn, &QTimer::timeout, qApp, [echo, turn, &out] {
        if (echo->lines.isEmpty()) {
            turn->stop();
            return;
        }
        if (!echo->trip.Started()) {
            QWidget *window = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowHandle()) window = w;
            if (!window) return;
            echo->trip.Start(*window);
        }
        if (!echo->trip.Done()) return;
        // A window the input opened (a popup menu) is on the screen, and
        // takes the keys, and its report is out before the line.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && !w->windowHandle()->isExposed()) return;
        FlushReports();
        echo->trip.Reset();
        // What the input changed is painted and drawn before the line goes out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        TDisplayRoundTrip::Sync();
        const QString line = echo->lines.takeFirst();
        Line(out, line);
        if (line == QLatin1String("quit")) {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        }
    });
}

void ProbeWindow(QWidget &window, QTextStream &out)
{
    ReportWhenShown(window, out);
    ReportDialogs(out);
    EchoAfterInput(out);
}

}
