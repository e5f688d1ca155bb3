#include "Src/Replayer/UserInterface/TestHooks_QVV.h"

#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "Src/Replayer/UserInterface/TraceF_Prj.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextStream>

TLoggingPromptService::TLoggingPromptService(const QString &file) : m_file(file)
{
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

PromptAnswer TLoggingPromptService::Ask(const PromptRequest &r)
{
    static const char *const kinds[] = {"message", "check", "open", "open-files", "save", "colour", "font", "input"};
    QString text = r.Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    m_file.write(QStringLiteral("%1|%2|%3\n").arg(QLatin1String(kinds[int(r.Kind)]), r.Caption, text).toUtf8());
    m_file.flush();
    PromptAnswer a;
    switch (r.Kind) {
    case PromptKind::Message:
    case PromptKind::CheckMessage: {
        static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
        a.Result = results[r.DefaultButton];
        a.Checked = r.Checked;
        break;
    }
    case PromptKind::Input:
        a.Result = mrOk;
        a.Value = r.Value;
        break;
    case PromptKind::SaveFile:
        // A save dialog is answered with the file the test names, else cancelled.
        a.Files << qEnvironmentVariable("PICTAVIO_SAVE_FILE");
        a.Result = a.Files.first().isEmpty() ? mrCancel : mrOk;
        break;
    default:
        a.Result = mrCancel;
        break;
    }
    return a;
}

TTestScript::TTestScript(const QString &file, TMainForm &window) : QObject(&window), m_window(window)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) m_lines << line;
        }
    }
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &TTestScript::Step);
}

void TTestScript::Start() { m_timer.start(); }

void TTestScript::Step()
{
    while (m_next < m_lines.size()) {
        if (m_lineStarted < 0) m_lineStarted = QDateTime::currentMSecsSinceEpoch();
        if (!RunLine(m_lines[m_next])) return;
        ++m_next;
        m_lineStarted = -1;
        m_waitUntil = -1;
        m_quietSince = -1;
    }
    m_timer.stop();
}

bool TTestScript::RunLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString cmd = parts.value(0).toLower();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (cmd == QLatin1String("key")) {
        Key(parts.value(1));
    } else if (cmd == QLatin1String("click") || cmd == QLatin1String("rightclick")) {
        const QPoint at = parts.size() >= 3 ? QPoint(parts[1].toInt(), parts[2].toInt()) : m_window.rect().center();
        Click(cmd == QLatin1String("click") ? Qt::LeftButton : Qt::RightButton, at);
    } else if (cmd == QLatin1String("wait")) {
        if (m_waitUntil < 0) m_waitUntil = now + parts.value(1).toInt();
        return now >= m_waitUntil;
    } else if (cmd == QLatin1String("quiet")) {
        const int quietMs = parts.size() > 1 ? parts[1].toInt() : 500;
        const int traceCount = m_window.TraceForm()->ListBox()->count();
        const bool idle = m_window.Controller().Quiet() && traceCount == m_traceCount;
        m_traceCount = traceCount;
        if (!idle) {
            m_quietSince = -1;
        } else if (m_quietSince < 0) {
            m_quietSince = now;
        }
        // A show that never settles must not hang the script: 60 s at most.
        return (m_quietSince >= 0 && now - m_quietSince >= quietMs) || now - m_lineStarted > 60000;
    } else if (cmd == QLatin1String("screenshot")) {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (screen) screen->grabWindow(0).save(parts.value(1), "PNG");
    } else if (cmd == QLatin1String("menu")) {
        // Chooses a popup item as a user would: a hidden or disabled item does
        // nothing. Queued, so that a dialog the item opens does not hold the script.
        auto *item = m_window.PopupMenu()->findChild<QAction *>(parts.value(1));
        if (!item) item = m_window.findChild<QAction *>(parts.value(1));
        if (item && item->isVisible() && item->isEnabled())
            QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
    } else if (cmd == QLatin1String("quit")) {
        m_window.close();
    }
    return true;
}

void TTestScript::Key(const QString &name)
{
    static const QMap<QString, int> keys{
        {QStringLiteral("right"), Qt::Key_Right},   {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("up"), Qt::Key_Up},         {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("escape"), Qt::Key_Escape}, {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("return"), Qt::Key_Return}, {QStringLiteral("enter"), Qt::Key_Enter},
        {QStringLiteral("pageup"), Qt::Key_PageUp}, {QStringLiteral("pagedown"), Qt::Key_PageDown},
        {QStringLiteral("p"), Qt::Key_P},           {QStringLiteral("t"), Qt::Key_T},
    };
    Qt::KeyboardModifiers mods;
    QString k = name.toLower();
    if (k.startsWith(QLatin1String("ctrl+"))) {
        mods |= Qt::ControlModifier;
        k = k.mid(5);
    }
    const int key = keys.value(k, 0);
    if (!key) return;
    QWidget *target = QApplication::activeWindow() ? QApplication::activeWindow() : &m_window;
    if (QApplication::activePopupWidget()) target = QApplication::activePopupWidget();
    // A dialog's keys go where its user's would: to the control with the focus.
    if (QWidget *modal = QApplication::activeModalWidget()) target = modal->focusWidget() ? modal->focusWidget() : modal;
    // Posted, not sent: a key that opens a modal box must not hold the script.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods));
}

void TTestScript::Click(Qt::MouseButton button, QPoint at)
{
    QWidget *target = m_window.childAt(at);
    if (!target) target = &m_window;
    const QPoint local = target->mapFrom(&m_window, at);
    const QPoint global = m_window.mapToGlobal(at);
    // Posted, as keys are: the popup menu runs a loop of its own.
    if (button == Qt::RightButton) {
        QApplication::postEvent(target, new QContextMenuEvent(QContextMenuEvent::Mouse, local, global));
        return;
    }
    QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(local), QPointF(global), button,
                                                     button, Qt::NoModifier));
    QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), button,
                                                     Qt::NoButton, Qt::NoModifier));
}
