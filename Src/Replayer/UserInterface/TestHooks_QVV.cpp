#include "Src/Replayer/UserInterface/TestHooks_QVV.h"

#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "Src/Replayer/UserInterface/TraceF_Prj.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

using Replayer::TMainForm;

TReplayerScript::TReplayerScript(const QString &file, TMainForm &window) : TTestScript(file, window), m_form(window) {}

std::optional<TTestScript::Step> TReplayerScript::OwnCommand(const QString &command, const QStringList &args,
                                                            const QString &line)
{
    if (command == QLatin1String("traced")) {
        const QString text = line.section(u' ', 1).trimmed();
        if (m_form.TraceForm()->ListBox()->findItems(text, Qt::MatchExactly).isEmpty()) {
            if (LineAge() <= kHangMs) return Step::Again;
            Fail(QStringLiteral("the trace never read that"));
            return Step::Done;
        }
        Log(line);
        return Step::Done;
    }
    if (command != QLatin1String("menu")) return std::nullopt;
    // Chooses a popup item as a user would: a hidden or disabled item does
    // nothing. Posted, so that a dialog the item opens does not hold the script.
    auto *item = m_form.PopupMenu()->findChild<QAction *>(args.value(0));
    if (!item) item = m_form.findChild<QAction *>(args.value(0));
    Log(line);
    if (item && item->isVisible() && item->isEnabled()) return Posted(item, [item] { item->trigger(); });
    return Step::Done;
}

bool TReplayerScript::Busy() { return !m_form.Controller().Quiet(); }

qint64 TReplayerScript::ActivityMark() { return m_form.TraceForm()->ListBox()->count(); }
