/*
 * Shows a lone colour button in a frameless window for the window probes. It reports through
 * PvTool::Line every colour change and every hint text. Through WatchPalette it also reports where
 * the palette appears and how it closes. WatchPalette installs an application-wide event filter
 * owned by the button; the filter hooks each new palette's close handler once and chains any
 * handler already set. ColorArg turns "R,G,B" into a colour, each part from 0 to 255.
 */
#include "tools/pvtool/ColourButtonProbe.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/controls/CBtnForm.h"
#include "kits/controls/ColorBtn.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace PvTool {

void WatchPalette(TColorButton &button, QTextStream &out)
{
    // The palette is the button's own: its showing is watched for, so that a
    // palette shown by some input is reported before the probe echoes a line
    // given after that input (EchoAfterInput).
    struct Watch : QObject {
        // Parented to the button, so the filter goes away with it. It is installed on qApp because
        // the Show event it waits for belongs to the palette, not to the button.
        Watch(TColorButton &b, QTextStream &o) : QObject(&b), button(b), out(o) { qApp->installEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            TColorButtonPalette *p = button.Palette();
            // Every path returns false, so no event is ever stopped; the filter only watches.
            if (event->type() != QEvent::Show || !p || watched != p) return false;
            ReportWhenShown(*p, out, QStringLiteral("palette"));
            // The place is reported at every showing, but the close handler is wrapped only once
            // per palette. Because seen is a QPointer, a deleted palette turns it null, so a later
            // palette at the same address is still hooked.
            if (p == seen) return false;
            seen = p;
            auto closed = p->OnPaletteClose;
            QTextStream *lines = &out;
            // The earlier handler is captured by value and called after the report line, so any
            // handler already set keeps running.
            p->OnPaletteClose = [closed, lines](TColorButtonPalette &palette) {
                Line(*lines, palette.ClosedByKeyboard() ? QStringLiteral("closed keyboard") : QStringLiteral("closed mouse"));
                if (closed) closed(palette);
            };
            return false;
        }
        TColorButton &button;
        QTextStream &out;
        QPointer<TColorButtonPalette> seen;
    };
    new Watch(button, out);
}

}

namespace {

TColor ColorArg(const QString &text)
{
    const QStringList parts = text.split(u',');
    // Exactly three comma-separated parts are accepted. For example, "255,128,0" passes, while
    // "255,128" or "256,0,0" raise EConvertError.
    if (parts.size() != 3) throw EConvertError(QStringLiteral("\"%1\" is not R,G,B").arg(text));
    return Colors::RGB(int(PvTool::NumberArg(parts[0], 0, 255)), int(PvTool::NumberArg(parts[1], 0, 255)),
                       int(PvTool::NumberArg(parts[2], 0, 255)));
}

}

PV_COMMAND("colour-button-demo",
           "[--at X Y] [--color R,G,B] [--cycle] [--key K] [--quit-after MS]   a colour button alone in a frameless "
           "window; prints the palette's place, each colour change, hints and how the palette closed")
{
    // A window probe shows the real dialogs.
    Prompts::SetInstance(nullptr);
    QPoint at(20, 20);
    // --at reads the two values after it; without --at the window sits at 20,20.
    if (args.contains(QStringLiteral("--at")))
        at = QPoint(PvTool::IntArg(PvTool::OptionValue(args, "--at")), PvTool::IntArg(PvTool::OptionValue(args, "--at", 2)));
    const auto line = [&out](const QString &text) { PvTool::Line(out, text); };

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("ColourDemo"));
    // The window and the button share one size, so the button fills the whole window.
    window.setFixedSize(TColorButton::DefaultWidth, TColorButton::DefaultHeight);
    auto *button = new TColorButton(&window);
    button->setObjectName(QStringLiteral("ColorButton"));
    button->setGeometry(0, 0, TColorButton::DefaultWidth, TColorButton::DefaultHeight);
    button->CycleColors = args.contains(QStringLiteral("--cycle"));
    button->CustomColorsKey = PvTool::OptionValue(args, "--key");
    if (args.contains(QStringLiteral("--color"))) button->SetColor(ColorArg(PvTool::OptionValue(args, "--color")));
    button->OnColorChange = [&line](TColorButton &b) {
        // Changes made while the button is hidden, such as the --color applied before show, print
        // nothing.
        if (!b.isVisible()) return;
        const TColor c = Colors::ColorToRGB(b.Color());
        line(QStringLiteral("color %1 %2 %3 index %4")
                 .arg(Colors::GetRValue(c))
                 .arg(Colors::GetGValue(c))
                 .arg(Colors::GetBValue(c))
                 .arg(b.PaletteIndex()));
    };
    button->OnGetColorHintText = [&line](QObject *, TColor, int, int, QString &text) { line("hint " + text); };

    PvTool::WatchPalette(*button, out);

    window.move(at);
    window.show();
    // ProbeWindow and QuitAfter are both set up before exec starts; the command's exit code is the
    // event loop's.
    PvTool::ProbeWindow(window, out);
    PvTool::QuitAfter(args);
    return QApplication::exec();
}
