#include "tools/pvtool/WindowProbe.h"

#include "kits/controls/CBtnForm.h"
#include "kits/controls/ColorBtn.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

TColor ColorArg(const QString &text)
{
    const QStringList parts = text.split(u',');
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
    if (args.contains(QStringLiteral("--at")))
        at = QPoint(PvTool::IntArg(PvTool::OptionValue(args, "--at")), PvTool::IntArg(PvTool::OptionValue(args, "--at", 2)));
    const auto line = [&out](const QString &text) { PvTool::Line(out, text); };

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("ColourDemo"));
    window.setFixedSize(TColorButton::DefaultWidth, TColorButton::DefaultHeight);
    auto *button = new TColorButton(&window);
    button->setObjectName(QStringLiteral("ColorButton"));
    button->setGeometry(0, 0, TColorButton::DefaultWidth, TColorButton::DefaultHeight);
    button->CycleColors = args.contains(QStringLiteral("--cycle"));
    button->CustomColorsKey = PvTool::OptionValue(args, "--key");
    if (args.contains(QStringLiteral("--color"))) button->SetColor(ColorArg(PvTool::OptionValue(args, "--color")));
    button->OnColorChange = [&line](TColorButton &b) {
        if (!b.isVisible()) return;
        const TColor c = Colors::ColorToRGB(b.Color());
        line(QStringLiteral("color %1 %2 %3 index %4")
                 .arg(Colors::GetRValue(c))
                 .arg(Colors::GetGValue(c))
                 .arg(Colors::GetBValue(c))
                 .arg(b.PaletteIndex()));
    };
    button->OnGetColorHintText = [&line](QObject *, TColor, int, int, QString &text) { line("hint " + text); };

    // The palette is the button's own: the probe watches for it and reports
    // where it opens and how it closes.
    QPointer<TColorButtonPalette> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TColorButtonPalette *p = button->Palette();
        if (!p || p == seen || !p->isVisible()) return;
        seen = p;
        const QRect g = p->frameGeometry();
        line(QStringLiteral("palette %1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
        auto closed = p->OnPaletteClose;
        p->OnPaletteClose = [closed, &line](TColorButtonPalette &palette) {
            line(palette.ClosedByKeyboard() ? QStringLiteral("closed keyboard") : QStringLiteral("closed mouse"));
            if (closed) closed(palette);
        };
    });
    watch.start(5);

    window.move(at);
    window.show();
    QTimer::singleShot(0, [&] {
        const QRect g = window.frameGeometry();
        line(QStringLiteral("window %1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    });
    PvTool::QuitAfter(args);
    return QApplication::exec();
}
