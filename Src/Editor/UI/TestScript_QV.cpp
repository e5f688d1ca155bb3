#include "Src/Editor/UI/TestScript_QV.h"

#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Pool/quorixPalette.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

std::optional<TTestScript::Step> TEditorScript::OwnCommand(const QString &command, const QStringList &args,
                                                          const QString &line)
{
    auto *main = qobject_cast<TMainForm *>(&MainWindow());
    if (command == QLatin1String("message")) {
        Messages::PostMessage(&MainWindow(), WM_USER + static_cast<uint32_t>(args.value(0).toInt()));
    } else if (command == QLatin1String("state")) {
        QStringList menus;
        if (main)
            for (QAction *a : main->menuBar()->actions())
                if (a->isVisible()) menus << a->text();
        QStringList panels;
        for (int i = 0; i < 4; ++i)
            if (auto *panel = MainWindow().findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i)))
                panels << panel->text();
        Log(QStringLiteral("title=") + MainWindow().windowTitle());
        Log(QStringLiteral("menus=") + menus.join(u'|'));
        Log(QStringLiteral("status=") + panels.join(u'|'));
        Log(QStringLiteral("display=%1 palette=%2").arg(Screen::BitsPerPixel()).arg(MergedPalette().Count()));
        QStringList recent;
        if (QMenu *reopen = MainWindow().findChild<QMenu *>(QStringLiteral("MRUSubmenu")))
            for (QAction *a : reopen->actions()) recent << a->text();
        Log(QStringLiteral("recent=") + recent.join(u'|'));
        return Step::Done;
    } else if (command == QLatin1String("open")) {
        const QString file = line.section(u' ', 1).trimmed();
        Log(line);
        // Posted, as the user's command is: a load that fails is shown as
        // any failed command is, and the script goes on.
        return Posted(&MainWindow(), [file] {
            if (TMainDM *dm = MainDM()) dm->DocHandler().OpenFile(file);
            if (TMainForm *form = MainForm()) form->UpdateUI();
        });
    } else if (command == QLatin1String("close")) {
        Log(line);
        return Posted(&MainWindow(), [w = &MainWindow()] { w->close(); });
    } else {
        return std::nullopt;
    }
    Log(line);
    return Step::Done;
}

QAction *TEditorScript::CommandAction(const QString &name)
{
    TActionsDM *actions = ActionsDM();
    if (!actions) return TTestScript::CommandAction(name);
    actions->UpdateActions();
    // Besides the commands, the window's own items (a recent project's).
    if (QAction *action = actions->Action(name)) return action;
    return TTestScript::CommandAction(name);
}

bool TEditorScript::Busy() { return MainDM() && MainDM()->Scanning; }

namespace TestScript {

void StartIfAsked(QWidget *mainWindow)
{
    const QString file = qEnvironmentVariable("PICTAVIO_TEST_SCRIPT");
    if (file.isEmpty()) return;
    const QByteArray child = qgetenv("PICTAVIO_CHILD_TEST_SCRIPT");
    if (child.isEmpty()) qunsetenv("PICTAVIO_TEST_SCRIPT");
    else qputenv("PICTAVIO_TEST_SCRIPT", child);
    auto *script = new TEditorScript(file, *mainWindow);
    script->Start();
}

}
