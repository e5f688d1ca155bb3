// Windows for trying file drag and drop and the clipboard on a real screen:
// a source to drag files from and a target list to drop them on. Each
// prints one line per event, flushed at once, and ends when closed or after
// --quit-after MS.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/shell/DropSource.h"
#include "kits/shell/DropTarget.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace {
// Options shared by both demos; each demo reads only the fields it uses.
struct TDemoOptions {
    TDragTypes Types;
    // Records that --types was given, so that without it drag-demo keeps the source's own types
    // and drop-demo accepts copy, move and link.
    bool TypesGiven = false;
    QStringList Mapped;
    QString Clipboard; // "cut", "copy" or empty
    int QuitAfter = 0; // 0: until closed
    int Lines = 200;
    bool OnEnter = false;
    bool Paste = false;
    QStringList Files;
};

// Empty pieces are skipped, so "copy,,move" gives copy and move and an empty text gives no types;
// any other word throws EConvertError.
TDragTypes TypesArg(const QString &text)
{
    TDragTypes types;
    for (const QString &t : text.split(u',', Qt::SkipEmptyParts)) {
        if (t == QLatin1String("copy")) types |= dtCopy;
        else if (t == QLatin1String("move")) types |= dtMove;
        else if (t == QLatin1String("link")) types |= dtLink;
        else throw EConvertError(QStringLiteral("\"%1\" is not copy, move or link").arg(t));
    }
    return types;
}

TDemoOptions ParseDemoOptions(const QStringList &args)
{
    TDemoOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the argument after the option and advances i past it, so the loop does not read it
        // as a file; an option in last place throws.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
        // Options and files can be mixed in any order; any word not matched below, an unknown
        // option included, becomes an absolute file path.
        if (a == QLatin1String("--types")) {
            o.Types = TypesArg(value());
            o.TypesGiven = true;
        } else if (a == QLatin1String("--mapped")) o.Mapped = value().split(u',');
        else if (a == QLatin1String("--clipboard")) {
            o.Clipboard = value();
            if (o.Clipboard != QLatin1String("cut") && o.Clipboard != QLatin1String("copy"))
                throw EConvertError(QStringLiteral("--clipboard takes cut or copy"));
        } else if (a == QLatin1String("--quit-after")) o.QuitAfter = int(PvTool::NumberArg(value(), 1, 3600000));
        else if (a == QLatin1String("--lines")) o.Lines = int(PvTool::NumberArg(value(), 0, 100000));
        else if (a == QLatin1String("--on-enter")) o.OnEnter = true;
        else if (a == QLatin1String("--paste")) o.Paste = true;
        else o.Files << Paths::Absolute(a);
    }
    return o;
}

// Flushing after every line lets a reader of the output see each event while the window is still
// running.
void Print(QTextStream &out, const QString &line)
{
    out << line << "\n";
    out.flush();
}

int RunWindow(QWidget &window, const TDemoOptions &o, const QPoint &at, const QSize &size, QTextStream &out)
{
    // With WA_QuitOnClose, closing the window can end QApplication::exec, the one way the demo
    // ends when no --quit-after is given.
    window.setAttribute(Qt::WA_QuitOnClose);
    window.resize(size);
    window.move(at);
    window.show();
    PvTool::ProbeWindow(window, out);
    // A QuitAfter of 0 sets no timer, and the window stays until it is closed.
    if (o.QuitAfter > 0) QTimer::singleShot(o.QuitAfter, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

// The files of a drop or paste, each with its mapped name when there is one.
QString FileWords(const TDropFileTarget &target)
{
    QString words;
    for (int i = 0; i < target.Files.size(); ++i) {
        // Names are paired by position; with files a and b and one mapped name X, the words are "
        // a as X b".
        words += u' ' + target.Files[i];
        if (i < target.MappedNames.size()) words += QStringLiteral(" as ") + target.MappedNames[i];
    }
    return words;
}

// Starts a drag of its files when the left button moves far enough.
class TDragDemoWindow : public QWidget {
public:
    TDragDemoWindow(const TDemoOptions &o, QTextStream &out) : m_source(this), m_out(out)
    {
        setWindowTitle(QStringLiteral("drag-demo"));
        m_source.Files = o.Files;
        m_source.MappedNames = o.Mapped;
        if (o.TypesGiven) m_source.Dragtypes = o.Types;
        // Prints every feedback effect as a number; the bool argument is left unchanged.
        m_source.OnFeedback = [this](TDropSource &, uint32_t effect, bool &) {
            Print(m_out, QStringLiteral("effect %1").arg(effect));
        };
    }
    TDropFileSource &Source() { return m_source; }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton) m_pressed = e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A press point of (-1,-1) means no press is pending, so one press starts at most one
        // drag.
        if (!(e->buttons() & Qt::LeftButton) || m_pressed.x() < 0) return;
        if ((e->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance()) return;
        // Cleared before the drag starts, so further moves during or after it start nothing until
        // the next press.
        m_pressed = QPoint(-1, -1);
        // Said before the drag's own loop runs: a test that never sees it
        // knows the press or the move never reached the window, and one that
        // sees it without a result knows the drag did not end.
        Print(m_out, QStringLiteral("drag"));
        Print(m_out, QStringLiteral("result %1").arg(m_source.Execute()));
    }

private:
    TDropFileSource m_source;
    QTextStream &m_out;
    QPoint m_pressed{-1, -1};
};
}

PV_COMMAND("drag-demo", "[--types copy,move,link] [--mapped A,B] [--clipboard cut|copy] [--quit-after MS] FILE...   a 200x100 window at (0,0) that drags the files: \"drag\" as a drag begins, \"result N\" as it ends, \"effect E\" per feedback; --clipboard puts them on the clipboard (\"clipboard ok\")")
{
    const TDemoOptions o = ParseDemoOptions(args);
    // drag-demo needs at least one file, or it ends with 2.
    if (o.Files.isEmpty()) return 2;
    TDragDemoWindow window(o, out);
    // The clipboard is filled before the window appears, and the result is printed whether or not
    // the copy worked.
    if (!o.Clipboard.isEmpty()) {
        const bool ok = o.Clipboard == QLatin1String("cut") ? window.Source().CutToClipboard()
                                                            : window.Source().CopyToClipboard();
        Print(out, ok ? QStringLiteral("clipboard ok") : QStringLiteral("clipboard failed"));
    }
    return RunWindow(window, o, QPoint(0, 0), QSize(200, 100), out);
}

PV_COMMAND("drop-demo", "[--types copy,move,link] [--on-enter] [--lines N] [--paste] [--quit-after MS]   a 300x200 list of N lines (200) at (400,0) that takes dropped files: \"enter E\", \"drop E FILE...\" (mapped names as \"as NAME\"), \"scroll up|down\" per step, \"leave\"; --paste prints \"paste E FILE...\" from the clipboard and ends")
{
    const TDemoOptions o = ParseDemoOptions(args);
    TDropFileTarget target(nullptr);
    // --paste reads the clipboard, prints one line and returns without opening a window.
    if (o.Paste) {
        const uint32_t effect = target.PasteFromClipboard();
        Print(out, QStringLiteral("paste %1").arg(effect) + FileWords(target));
        return 0;
    }
    QListWidget list;
    list.setObjectName(QStringLiteral("DropList"));
    list.setWindowTitle(QStringLiteral("drop-demo"));
    for (int i = 1; i <= o.Lines; ++i) list.addItem(QStringLiteral("line %1").arg(i));
    // Without --types the list accepts copy, move and link.
    target.Dragtypes = o.TypesGiven ? o.Types : TDragTypes(dtCopy | dtMove | dtLink);
    target.GetDataOnEnter = o.OnEnter;
    // The effects without the scroll bit: what a drop here would do.
    target.OnEnter = [&out](TDropTarget &, Qt::KeyboardModifiers, QPoint, uint32_t &effect) {
        Print(out, QStringLiteral("enter %1").arg(effect & ~DROPEFFECT_SCROLL));
    };
    target.OnDrop = [&out](TDropTarget &t, Qt::KeyboardModifiers, QPoint, uint32_t &effect) {
        // The drop's target is the TDropFileTarget declared above, so the cast gives access to the
        // dropped files and their mapped names.
        Print(out, QStringLiteral("drop %1").arg(effect & ~DROPEFFECT_SCROLL) + FileWords(static_cast<TDropFileTarget &>(t)));
    };
    target.OnLeave = [&out](TDropTarget &) { Print(out, QStringLiteral("leave")); };
    // Only single steps of the vertical scroll bar are printed; page steps and dragging the slider
    // print nothing.
    QObject::connect(list.verticalScrollBar(), &QAbstractSlider::actionTriggered, &list, [&out](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub) Print(out, QStringLiteral("scroll up"));
        if (action == QAbstractSlider::SliderSingleStepAdd) Print(out, QStringLiteral("scroll down"));
    });
    // The target is registered on the list, so drops land on it, and it is the list that RunWindow
    // shows.
    target.Register(&list);
    return RunWindow(list, o, QPoint(400, 0), QSize(300, 200), out);
}
