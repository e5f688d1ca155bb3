#include "platform/ui/TestScript.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/ImageFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayRoundTrip.h"
#include "platform/ui/PromptLog.h"
#include "platform/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

qint64 WallClock() { return QDateTime::currentMSecsSinceEpoch(); }

TTestScript::Clock g_clock = &WallClock;

qint64 Now() { return g_clock(); }

QString RectText(const QRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A value on one log line: line breaks and tabs spelled out.
QString OneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(u'\n', QLatin1String("\\n"));
    return s.replace(u'\t', QLatin1String("\\t"));
}

QString CleanCaption(QString s) { return s.remove(u'&'); }

// What a control shows, as "widgets" reports it.
QString ValueOf(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w)) return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w)) return t->toPlainText();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->isCheckable() ? QString::number(b->isChecked()) : CleanCaption(b->text());
    if (auto *c = qobject_cast<const QComboBox *>(w)) return QStringLiteral("%1 %2").arg(c->currentIndex()).arg(c->currentText());
    if (auto *g = qobject_cast<const TRadioGroup *>(w)) return QString::number(g->ItemIndex());
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->isCheckable() ? QString::number(g->isChecked()) : CleanCaption(g->title());
    if (auto *s = qobject_cast<const QSpinBox *>(w)) return QString::number(s->value());
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(w)) return QString::number(s->value());
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w)) return s->text();
    if (auto *s = qobject_cast<const QAbstractSlider *>(w)) return QString::number(s->value());
    if (auto *p = qobject_cast<const QProgressBar *>(w)) return QString::number(p->value());
    if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    if (auto *t = qobject_cast<const QTabWidget *>(w)) return QString::number(t->currentIndex());
    if (auto *l = qobject_cast<const QListWidget *>(w)) return QString::number(l->currentRow());
    return QString();
}

bool ToIndex(const QString &value, int &index)
{
    bool ok = false;
    index = value.toInt(&ok);
    return ok;
}

// A key by the name a script gives it: "Ctrl+Shift+F1", "Del", "PageDown".
bool ParseKey(const QString &name, int &key, Qt::KeyboardModifiers &mods, QString &text)
{
    static const QHash<QString, QString> aliases{{QStringLiteral("escape"), QStringLiteral("Esc")},
                                                 {QStringLiteral("pagedown"), QStringLiteral("PgDown")},
                                                 {QStringLiteral("pageup"), QStringLiteral("PgUp")},
                                                 {QStringLiteral("delete"), QStringLiteral("Del")},
                                                 {QStringLiteral("insert"), QStringLiteral("Ins")}};
    QStringList parts = name.split(u'+');
    if (name.endsWith(QLatin1String("++"))) { // "Ctrl++"
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    const QString last = parts.takeLast();
    for (const QString &m : parts) {
        const QString l = m.toLower();
        if (l == QLatin1String("ctrl")) mods |= Qt::ControlModifier;
        else if (l == QLatin1String("shift")) mods |= Qt::ShiftModifier;
        else if (l == QLatin1String("alt")) mods |= Qt::AltModifier;
        else if (l == QLatin1String("meta")) mods |= Qt::MetaModifier;
        else return false;
    }
    const QKeySequence seq = QKeySequence::fromString(aliases.value(last.toLower(), last), QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].keyboardModifiers() != Qt::NoModifier) return false;
    key = seq[0].key();
    if (key == Qt::Key_unknown) return false;
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (last.size() == 1) text = mods & Qt::ShiftModifier ? last.toUpper() : last.toLower();
        else if (key == Qt::Key_Space) text = QStringLiteral(" ");
    }
    return true;
}

}

TTestScript::TTestScript(const QString &file, QWidget &mainWindow)
    : QObject(&mainWindow), m_window(&mainWindow), m_logFile(file + QStringLiteral(".log")),
      m_roundTrip(std::make_unique<TDisplayRoundTrip>())
{
    QFile f;
    try {
        FileSystem::OpenForReading(f, file);
    } catch (const EFOpenError &) {
        // No script: nothing to run.
    }
    if (f.isOpen()) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#')) m_lines << line;
        }
    }
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &TTestScript::Tick);
    if (TLoggingPromptService *boxes = TLoggingPromptService::Installed())
        boxes->OnMisfit = [this](const QString &reason) { Fail(QStringLiteral("answer: ") + reason); };
}

TTestScript::~TTestScript()
{
    if (TLoggingPromptService *boxes = TLoggingPromptService::Installed()) boxes->OnMisfit = nullptr;
}

void TTestScript::Start() { m_timer.start(); }

TTestScript::Clock TTestScript::SwapClock(Clock clock) { return std::exchange(g_clock, clock); }

QWidget *TTestScript::TargetWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    return m_window;
}

void TTestScript::Log(const QStringList &lines)
{
    // The test reads the log while the program writes it: a report that came
    // line by line could be read in part. The log is written anew beside
    // itself with the lines added and renamed into place, so a reader finds
    // it with all of a report or none. Without a wait for the disk: the
    // renaming alone keeps a reader from a half report, and the wait, in the
    // window thread after every line, took from a few milliseconds to
    // seconds on a busy disk (between every two steps a bench times).
    QByteArray text;
    FileSystem::ReadWhole(m_logFile, text);
    for (const QString &line : lines) text += line.toUtf8() + '\n';
    const QString next = m_logFile + QStringLiteral(".next");
    QFile f;
    if (!FileSystem::OpenAnew(f, next)) return;
    const bool written = f.write(text) == text.size();
    f.close();
    if (!written) {
        FileSystem::Remove(next);
        return;
    }
    try {
        FileSystem::RenameOver(next, m_logFile);
    } catch (const Exception &) {
        FileSystem::Remove(next);
    }
}

bool TTestScript::Settling()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kSettlingProperty).toBool()) return true;
    return false;
}

bool TTestScript::OnScreen(const QWidget *w)
{
    const QWindow *window = w ? w->window()->windowHandle() : nullptr;
    return !window || window->isExposed();
}

void TTestScript::Fail(const QString &reason)
{
    Log(m_line + QStringLiteral("\tfailed: ") + reason);
    m_timer.stop();
    EndProgram(3);
}

void TTestScript::EndProgram(int code) { std::_Exit(code); }

qint64 TTestScript::LineAge() const { return m_lineStarted < 0 ? 0 : Now() - m_lineStarted; }

TTestScript::Step TTestScript::Awaiting(const QString &missing, qint64 bound)
{
    const qint64 now = Now();
    if (m_awaitedSince < 0 || m_awaited != missing) {
        m_awaited = missing;
        m_awaitedSince = now;
    }
    if (now - m_awaitedSince <= bound) return Step::Again;
    Fail(missing);
    return Step::Done;
}

void TTestScript::Tick()
{
    // A line's work may open a window with a loop of its own; the lines
    // after it wait for that line to end, except posted calls, which run
    // apart from the script.
    if (m_inLine) return;
    while (m_next < m_lines.size()) {
        if (m_posted) {
            // A call that runs a modal window's loop does not hold the
            // script (its lines go on inside the window); one that has
            // returned holds it until what it posted (a window closing itself
            // on a message) has been handled, as the user's next input comes
            // after it.
            if (!m_posted->started || (m_posted->returned && !m_posted->drained)) {
                // What the call posted is waited for from its return: a call
                // that held the window thread (a show played to its end) may
                // have spent the line's whole bound, and the timer can come
                // before the work it posted once it is free again.
                const qint64 since = m_posted->returned ? m_posted->returnedAt : m_lineStarted;
                if (Now() - since > kHangMs)
                    Fail(m_posted->started ? QStringLiteral("what its posted work posted was never handled")
                                           : QStringLiteral("its posted work never ran"));
                return;
            }
            m_posted.reset();
            ++m_next;
            m_lineStarted = -1;
            m_awaitedSince = -1;
            continue;
        }
        if (CallerOfClosedWindowRuns()) {
            if (m_callerWaitSince < 0) m_callerWaitSince = Now();
            if (Now() - m_callerWaitSince <= kHangMs) return;
            m_line = m_lines[m_next];
            Fail(QStringLiteral("the call that opened a closed window never returned"));
            return;
        }
        m_callerWaitSince = -1;
        m_line = m_lines[m_next];
        if (m_lineStarted < 0) m_lineStarted = Now();
        m_inLine = true;
        Step step = Step::Done;
        try {
            step = Run(m_line);
        } catch (...) {
            // A command stands for the user's input: its failure is shown
            // as the program shows any other, and the script goes on.
            TopLevel::ShowCurrentException();
        }
        m_inLine = false;
        if (step == Step::Again || !m_timer.isActive()) return;
        if (m_posted) return; // the line ends once its posted work has started
        ++m_next;
        m_lineStarted = -1;
        m_awaitedSince = -1;
        m_waitUntil = -1;
        m_quietSince = -1;
        m_mark = -1;
        m_roundTrip->Reset();
    }
    m_timer.stop();
}

bool TTestScript::CallerOfClosedWindowRuns()
{
    // A modal window that opened while calls run belongs to the innermost,
    // unless that call still holds a window of its own open: then a call that
    // has returned opened it without a loop (a viewer shown full screen), and
    // no call waits on it.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !m_running->isEmpty()) {
        bool known = false;
        for (const auto &call : *m_running) known = known || call->opened.contains(modal);
        QList<QPointer<QWidget>> &opened = m_running->last()->opened;
        const bool holding = !opened.isEmpty() && opened.last() && opened.last()->isVisible();
        if (!known && !holding) opened << modal;
    }
    // A line that closed it (OK, Cancel, the close box) has returned when the
    // window's loop ends, but the call that opened the window goes on after
    // it (taking the dialog's values, updating the windows, or opening the
    // next window): what the next line looks at is there once that call has
    // returned or opened its next window.
    for (const auto &call : *m_running)
        if (!call->opened.isEmpty() && (!call->opened.last() || !call->opened.last()->isVisible())) return true;
    return false;
}

TTestScript::Step TTestScript::Posted(QObject *context, std::function<void()> call)
{
    auto state = std::make_shared<PostedState>();
    m_posted = state;
    QMetaObject::invokeMethod(
        context,
        [state, running = m_running, call = std::move(call)] {
            state->started = true;
            auto me = std::make_shared<PostedCall>();
            running->append(me);
            call();
            running->removeOne(me);
            state->returned = true;
            state->returnedAt = Now();
            // Posted events arrive in the order they were posted, whatever
            // their receiver: this one comes after all the call posted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state] { state->drained = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return Step::Done;
}

TTestScript::Step TTestScript::Run(const QString &line)
{
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    const QString command = parts.value(0).toLower();
    const QStringList args = parts.mid(1);
    // The rest of the line as one text (a caption or a file name with blanks).
    const QString rest = line.section(u' ', 1).trimmed();
    const qint64 now = Now();
    if (std::optional<Step> own = OwnCommand(command, args, line)) return *own;
    if (!m_window) {
        Fail(QStringLiteral("the main window is gone"));
        return Step::Done;
    }
    if (command == QLatin1String("wait")) {
        if (m_waitUntil < 0) m_waitUntil = now + args.value(0).toInt();
        if (now < m_waitUntil) return Step::Again;
    } else if (command == QLatin1String("quiet")) {
        const int ms = args.isEmpty() ? 500 : args[0].toInt();
        const qint64 mark = ActivityMark();
        const bool idle = !Busy() && !Settling() && mark == m_mark;
        m_mark = mark;
        if (!idle) m_quietSince = -1;
        else if (m_quietSince < 0) m_quietSince = now;
        // A program that never settles must not hold the script.
        if (!((m_quietSince >= 0 && now - m_quietSince >= ms) || LineAge() > kHangMs)) return Step::Again;
    } else if (command == QLatin1String("await")) {
        // The file is the rest of the line, blanks and all; a last word that
        // is a number is the time-out.
        QString file = rest;
        int ms = kHangMs;
        bool timed = false;
        const int msFrom = rest.lastIndexOf(u' ');
        if (msFrom > 0) {
            const int given = rest.mid(msFrom + 1).toInt(&timed);
            if (timed) {
                ms = given;
                file = rest.left(msFrom).trimmed();
            }
        }
        if (!m_roundTrip->Started()) {
            if (!FileSystem::Exists(file)) return Awaiting(QStringLiteral("the file did not come within %1 ms").arg(ms), ms);
            // The file comes after the input it stands for: what the X
            // server had for the program by now is delivered before the
            // script goes on.
            m_roundTrip->Start(*m_window);
        }
        if (!m_roundTrip->Done()) return Awaiting(QStringLiteral("the window system never answered"));
    } else if (command == QLatin1String("screenshot")) {
        // Every window shown is on the screen with what it has to paint.
        const QWidgetList tops = QApplication::topLevelWidgets();
        const bool shown = std::all_of(tops.begin(), tops.end(), [](const QWidget *w) { return !w->isVisible() || OnScreen(w); });
        if (!shown && LineAge() <= kHangMs) return Step::Again;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QScreen *screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
        if (shot.isNull() || !ImageFiles::Save(shot.toImage(), rest, "PNG")) Fail(QStringLiteral("the screen cannot be saved there"));
    } else if (command == QLatin1String("key")) {
        std::function<void()> press = Key(args.value(0));
        if (!press) return Step::Done;
        Log(line);
        return Posted(TargetWindow(), std::move(press));
    } else if (command == QLatin1String("click") || command == QLatin1String("rightclick")) {
        const bool left = command == QLatin1String("click");
        QList<int> xy;
        if (args.isEmpty() && left) xy = {TargetWindow()->width() / 2, TargetWindow()->height() / 2};
        else if (!Numbers(args, 2, xy)) return Step::Done;
        Log(line);
        return Posted(TargetWindow(), Mouse(left ? Qt::LeftButton : Qt::RightButton, {QPoint(xy[0], xy[1])}));
    } else if (command == QLatin1String("drag")) {
        QList<int> xy;
        if (!Numbers(args, 4, xy)) return Step::Done;
        Log(line);
        return Posted(TargetWindow(), Mouse(Qt::LeftButton, {QPoint(xy[0], xy[1]), QPoint(xy[2], xy[3])}));
    } else if (command == QLatin1String("quit")) {
        Log(line);
        return Posted(m_window, [w = m_window] {
            if (w) w->close();
        });
    } else if (command == QLatin1String("action")) {
        QAction *action = nullptr;
        if (QWidget *modal = QApplication::activeModalWidget()) action = modal->findChild<QAction *>(args.value(0));
        if (!action) action = CommandAction(args.value(0));
        const char *state = !action ? "missing" : action->isEnabled() ? "enabled" : "disabled";
        Log(QStringLiteral("action %1 %2").arg(args.value(0), QLatin1String(state)));
        if (action && action->isEnabled()) return Posted(action, [action] { action->trigger(); });
        return Step::Done;
    } else if (command == QLatin1String("widgets")) {
        if (!OnScreen(TargetWindow()) && LineAge() <= kHangMs) return Step::Again;
        Widgets();
        return Step::Done;
    } else if (command == QLatin1String("set")) {
        Set(args.value(0), rest.section(u' ', 1));
        return Step::Done;
    } else if (command == QLatin1String("press")) {
        QWidget *window = TargetWindow();
        QAbstractButton *button = window->findChild<QAbstractButton *>(rest);
        if (!button || button->window() != window) {
            button = nullptr;
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (b->window() == window && CleanCaption(b->text()) == CleanCaption(rest)) {
                    button = b;
                    break;
                }
        }
        if (!button) Fail(QStringLiteral("no such button"));
        else if (!button->isVisible() || !button->isEnabled()) Fail(QStringLiteral("the button is hidden or disabled"));
        else {
            Log(line);
            return Posted(button, [button] { button->click(); });
        }
        return Step::Done;
    } else if (command == QLatin1String("dismiss")) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            Fail(QStringLiteral("no modal window is open"));
            return Step::Done;
        }
        Log(line);
        return Posted(modal, [modal] { modal->close(); });
    } else if (command == QLatin1String("answer")) {
        TLoggingPromptService *boxes = TLoggingPromptService::Installed();
        if (!boxes) Fail(QStringLiteral("boxes are answered only with PICTAVIO_MSGBOX_LOG set"));
        else boxes->Queue(rest);
    } else if (command == QLatin1String("where")) {
        QWidget *w = Control(rest);
        if (!w) {
            Fail(QStringLiteral("no such control"));
            return Step::Done;
        }
        if (!OnScreen(w) && LineAge() <= kHangMs) return Step::Again;
        Log(QStringLiteral("where %1\t%2").arg(rest, RectText(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))));
        return Step::Done;
    } else {
        Fail(QStringLiteral("unknown command"));
        return Step::Done;
    }
    if (!Finished()) Log(line); // a failed line has been logged with its reason
    return Step::Done;
}

std::optional<TTestScript::Step> TTestScript::OwnCommand(const QString &, const QStringList &, const QString &)
{
    return std::nullopt;
}

QAction *TTestScript::CommandAction(const QString &name)
{
    return m_window ? m_window->findChild<QAction *>(name) : nullptr;
}

QWidget *TTestScript::Control(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    QWidget *window = TargetWindow();
    for (QWidget *w : window->findChildren<QWidget *>(name))
        if (w->window() == window) return w;
    // Outside the window: any other of the program's windows.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) return top;
        if (QWidget *w = top->findChild<QWidget *>(name)) return w;
    }
    return nullptr;
}

bool TTestScript::Numbers(const QStringList &args, int n, QList<int> &out)
{
    out.clear();
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        out << args.value(i).toInt(&ok);
        if (!ok) {
            Fail(QStringLiteral("%1 numbers expected").arg(n));
            return false;
        }
    }
    return true;
}

std::function<void()> TTestScript::Key(const QString &name)
{
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
    if (!ParseKey(name, key, mods, text)) {
        Fail(QStringLiteral("no such key"));
        return nullptr;
    }
    // Where the user's key would go: an open popup, the focused control of
    // a modal window, the focused control, the window.
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        if (QWidget *modal = QApplication::activeModalWidget()) target = modal->focusWidget() ? modal->focusWidget() : modal;
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) target = m_window;
    // Sent from a posted call: a key that opens a modal window does not hold
    // the script, and the call that opened it is known.
    return [target = QPointer<QWidget>(target), key, mods, text] {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        if (target) QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        if (target) QApplication::sendEvent(target, &release);
    };
}

std::function<void()> TTestScript::Mouse(Qt::MouseButton button, const QList<QPoint> &path)
{
    QWidget *window = TargetWindow();
    QWidget *target = window->childAt(path.first());
    if (!target) target = window;
    const auto post = [button, window, target](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const QPoint local = target->mapFrom(window, at);
        QApplication::postEvent(target, new QMouseEvent(type, QPointF(local), QPointF(window->mapToGlobal(at)), button,
                                                         held, Qt::NoModifier));
    };
    if (button == Qt::RightButton) {
        const QPoint at = path.first();
        return [target = QPointer<QWidget>(target), local = target->mapFrom(window, at), global = window->mapToGlobal(at)] {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, local, global);
            if (target) QApplication::sendEvent(target, &menu);
        };
    }
    if (path.size() == 1) {
        // Sent from a posted call, as a key is.
        const QPoint local = target->mapFrom(window, path.first()), global = window->mapToGlobal(path.first());
        return [target = QPointer<QWidget>(target), local, global, button] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), button, button, Qt::NoModifier);
            if (target) QApplication::sendEvent(target, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), button, Qt::NoButton,
                                Qt::NoModifier);
            if (target) QApplication::sendEvent(target, &release);
        };
    }
    // A drag moves in steps, as a hand would; the control that took the
    // press gets the moves and the release. Posted, not sent: a drag that
    // runs a loop of its own gets the rest of them there.
    post(QEvent::MouseButtonPress, path.first(), button);
    const QPoint from = path.first(), to = path.last();
    for (int i = 1; i <= 8; ++i)
        post(QEvent::MouseMove, from + (to - from) * i / 8, button);
    post(QEvent::MouseButtonRelease, path.last(), Qt::NoButton);
    return [] {};
}

void TTestScript::Widgets()
{
    QWidget *window = TargetWindow();
    // A window resized by the window system lays its controls out again on a
    // later turn of the event loop: the listing shows them as they will be
    // drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout *layout = window->layout()) layout->activate();
    QStringList report{QStringLiteral("dialog=%1\t%2").arg(OneLine(window->windowTitle()), RectText(window->geometry()))};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != window) continue;
        report << (QStringLiteral("%1\t%2\t%3 %4\t%5\t%6")
                .arg(name, QLatin1String(w->metaObject()->className()))
                .arg(int(w->isVisible()))
                .arg(int(w->isEnabled()))
                .arg(OneLine(ValueOf(w)), RectText(QRect(w->mapTo(window, QPoint(0, 0)), w->size()))));
    }
    Log(report);
}

namespace {

// The widgets of that name below parent, in the order findChildren gives
// them, but none inside a hidden widget: the control a line changes must
// show, and the walk into what is hidden (the thousands of tiles of a large
// strip outside its view) came at every line.
void ShownNamed(const QWidget &parent, const QString &name, QList<QWidget *> &found)
{
    for (QObject *child : parent.children()) {
        if (!child->isWidgetType()) continue;
        const auto *widget = static_cast<QWidget *>(child);
        if (widget->isHidden()) continue;
        if (widget->objectName() == name) found << const_cast<QWidget *>(widget);
        ShownNamed(*widget, name, found);
    }
}

}

void TTestScript::Set(const QString &name, const QString &value)
{
    QWidget *window = TargetWindow();
    QWidget *w = nullptr;
    QList<QWidget *> shown;
    ShownNamed(*window, name, shown);
    for (QWidget *c : shown)
        if (c->window() == window) w = c;
    // None showing: one that is hidden is named as such.
    if (!w)
        for (QWidget *c : window->findChildren<QWidget *>(name))
            if (c->window() == window) w = c;
    if (!w) return Fail(QStringLiteral("no such control"));
    if (!w->isVisible() || !w->isEnabled()) return Fail(QStringLiteral("the control is hidden or disabled"));
    int index = 0;
    std::function<void()> change;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->isReadOnly()) return Fail(QStringLiteral("the edit is read-only"));
        change = [e, value] {
            e->setFocus();
            e->selectAll();
            e->insert(value);
            emit e->editingFinished();
        };
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        change = [t, value] {
            t->setFocus();
            t->selectAll();
            t->insertPlainText(value);
        };
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        change = [t, value] {
            t->setFocus();
            t->selectAll();
            t->insertPlainText(value);
        };
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
        if (value != QLatin1String("0") && value != QLatin1String("1")) return Fail(QStringLiteral("0 or 1 expected"));
        const bool on = value == QLatin1String("1");
        change = [b, on] {
            if (b->isChecked() != on) b->click();
        };
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (!ToIndex(value, index) || index < 0 || index >= c->count()) return Fail(QStringLiteral("no such item"));
        change = [c, index] {
            c->setCurrentIndex(index);
            emit c->activated(index);
        };
    } else if (auto *g = qobject_cast<TRadioGroup *>(w)) {
        const QList<QRadioButton *> buttons = g->findChildren<QRadioButton *>();
        if (!ToIndex(value, index) || index < 0 || index >= buttons.size()) return Fail(QStringLiteral("no such item"));
        QRadioButton *button = buttons[index];
        change = [button] { button->click(); };
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        if (!ToIndex(value, index)) return Fail(QStringLiteral("a number expected"));
        change = [s, index] {
            s->setValue(index);
            emit s->editingFinished();
        };
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(w)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok) return Fail(QStringLiteral("a number expected"));
        change = [s, v] {
            s->setValue(v);
            emit s->editingFinished();
        };
    } else if (auto *s = qobject_cast<QAbstractSlider *>(w)) {
        if (!ToIndex(value, index)) return Fail(QStringLiteral("a number expected"));
        change = [s, index] { s->setValue(index); };
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        if (!ToIndex(value, index) || index < 0 || index >= tabs->count()) return Fail(QStringLiteral("no such page"));
        change = [tabs, index] { tabs->setCurrentIndex(index); };
    } else {
        return Fail(QStringLiteral("a %1 cannot be set").arg(QLatin1String(w->metaObject()->className())));
    }
    Log(m_line);
    // Posted: a change may open a window of its own.
    Posted(w, std::move(change));
}
