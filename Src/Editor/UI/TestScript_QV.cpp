#include "Src/Editor/UI/TestScript_QV.h"

#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

struct Runner {
    QStringList lines;
    int next = 0;
    QString logFile;
    QPointer<QWidget> window;

    void Log(const QString &text)
    {
        QFile f(logFile);
        if (f.open(QIODevice::Append)) f.write(text.toUtf8() + '\n');
    }

    // Runs lines until one asks to wait; returns the pause before the next.
    void Step(std::shared_ptr<Runner> self)
    {
        while (next < lines.size()) {
            const QString line = lines[next++].trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QString command = line.section(u' ', 0, 0);
            const QString arg = line.section(u' ', 1);
            if (command == QLatin1String("wait")) {
                Log(line);
                QTimer::singleShot(arg.toInt(), [self] { self->Step(self); });
                return;
            }
            if (!window) {
                Log(QStringLiteral("no window: ") + line);
                return;
            }
            if (command == QLatin1String("screenshot")) {
                QScreen *screen = QGuiApplication::primaryScreen();
                const bool saved = screen && screen->grabWindow(0).save(arg, "PNG");
                Log(line + (saved ? QString() : QStringLiteral(" failed")));
            } else if (command == QLatin1String("action")) {
                auto *action = window->findChild<QAction *>(arg);
                if (action && action->isEnabled()) action->trigger();
                Log(line + (action ? (action->isEnabled() ? QString() : QStringLiteral(" disabled"))
                                   : QStringLiteral(" missing")));
            } else if (command == QLatin1String("message")) {
                Messages::PostMessage(window, WM_USER + static_cast<uint32_t>(arg.toInt()));
                Log(line);
            } else if (command == QLatin1String("state")) {
                QStringList menus;
                if (auto *main = qobject_cast<QMainWindow *>(window.data()))
                    for (QAction *a : main->menuBar()->actions())
                        if (a->isVisible()) menus << a->text();
                QStringList panels;
                for (int i = 0; i < 4; ++i)
                    if (auto *panel = window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i)))
                        panels << panel->text();
                Log(QStringLiteral("title=") + window->windowTitle());
                Log(QStringLiteral("menus=") + menus.join(u'|'));
                Log(QStringLiteral("status=") + panels.join(u'|'));
            } else if (command == QLatin1String("open")) {
                if (TMainDM *dm = MainDM()) dm->DocHandler().OpenFile(arg);
                if (auto *main = qobject_cast<TMainForm *>(window.data())) main->UpdateUI();
                Log(line);
            } else if (command == QLatin1String("close")) {
                Log(line);
                window->close();
            } else {
                Log(QStringLiteral("unknown: ") + line);
            }
        }
    }
};

}

namespace TestScript {

void StartIfAsked(QWidget *mainWindow)
{
    const QString file = qEnvironmentVariable("PICTAVIO_TEST_SCRIPT");
    if (file.isEmpty()) return;
    const QByteArray child = qgetenv("PICTAVIO_CHILD_TEST_SCRIPT");
    if (child.isEmpty()) qunsetenv("PICTAVIO_TEST_SCRIPT");
    else qputenv("PICTAVIO_TEST_SCRIPT", child);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    auto runner = std::make_shared<Runner>();
    runner->lines = QString::fromUtf8(f.readAll()).split(u'\n');
    runner->logFile = file + QStringLiteral(".log");
    runner->window = mainWindow;
    QTimer::singleShot(0, [runner] { runner->Step(runner); });
}

}
