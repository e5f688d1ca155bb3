// Windows for trying file drag and drop and the clipboard on a real screen:
// a source to drag files from and a target list to drop them on. Each
// prints one line per event, flushed at once, and ends when closed or after
// --quit-after MS.
#include "tools/pvtool/Commands.h"

#include "kits/shell/DropSource.h"
#include "platform/base/Exceptions.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {
struct TDemoOptions {
    TDragTypes Types;
    bool TypesGiven = false;
    QStringList Mapped;
    QString Clipboard; // "cut", "copy" or empty
    int QuitAfter = 0; // 0: until closed
    int Lines = 200;
    bool OnEnter = false;
    bool Paste = false;
    QStringList Files;
};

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

TDemoOptions ParseOptions(const QStringList &args)
{
    TDemoOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw EConvertError(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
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
        else o.Files << QDir::cleanPath(QDir::current().absoluteFilePath(a));
    }
    return o;
}

void Print(QTextStream &out, const QString &line)
{
    out << line << "\n";
    out.flush();
}

int RunWindow(QWidget &window, const TDemoOptions &o, const QPoint &at, const QSize &size)
{
    window.setAttribute(Qt::WA_QuitOnClose);
    window.resize(size);
    window.move(at);
    window.show();
    if (o.QuitAfter > 0) QTimer::singleShot(o.QuitAfter, qApp, &QCoreApplication::quit);
    return QApplication::exec();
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
        if (!(e->buttons() & Qt::LeftButton) || m_pressed.x() < 0) return;
        if ((e->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance()) return;
        m_pressed = QPoint(-1, -1);
        Print(m_out, QStringLiteral("result %1").arg(m_source.Execute()));
    }

private:
    TDropFileSource m_source;
    QTextStream &m_out;
    QPoint m_pressed{-1, -1};
};
}

PV_COMMAND("drag-demo", "[--types copy,move,link] [--mapped A,B] [--clipboard cut|copy] [--quit-after MS] FILE...   a 200x100 window at (0,0) that drags the files: \"result N\" per drag, \"effect E\" per feedback; --clipboard puts them on the clipboard (\"clipboard ok\")")
{
    const TDemoOptions o = ParseOptions(args);
    if (o.Files.isEmpty()) return 2;
    TDragDemoWindow window(o, out);
    if (!o.Clipboard.isEmpty()) {
        const bool ok = o.Clipboard == QLatin1String("cut") ? window.Source().CutToClipboard()
                                                            : window.Source().CopyToClipboard();
        Print(out, ok ? QStringLiteral("clipboard ok") : QStringLiteral("clipboard failed"));
    }
    return RunWindow(window, o, QPoint(0, 0), QSize(200, 100));
}
