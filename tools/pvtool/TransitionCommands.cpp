#include "tools/pvtool/Commands.h"

#include "kits/transitions/TransKit.h"
#include "kits/transitions/tkFrameDriver.h"

#include <QMetaProperty>

namespace {

bool ParseSize(const QString &text, int &w, int &h)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) return false;
    bool okW = false, okH = false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

}

PV_COMMAND("transition", "CLASS [PROP=VALUE...] --size WxH [--depth BITS] [--step S] [--show K|end]   runs a registered transition "
                         "over coded pictures, prints its frame count and the area after frame K (. old, # new, o old moved, "
                         "+ new moved, ? other)")
{
    QTextStream err(stderr);
    if (args.isEmpty()) return 2;
    const TTransitionClass *cls = FindTransitionClass(args[0]);
    if (!cls) {
        err << "unknown transition class: " << args[0] << "\n";
        return 2;
    }
    std::unique_ptr<TTransitionEffect> transition = cls->Create();
    int w = 0, h = 0, depth = 0, step = 1;
    QString show;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (a == QLatin1String("--size")) {
            ok = ParseSize(value(), w, h);
        } else if (a == QLatin1String("--depth")) {
            depth = value().toInt(&ok);
            ok = ok && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
        } else if (a == QLatin1String("--step")) {
            step = value().toInt(&ok);
            ok = ok && step >= 1;
        } else if (a == QLatin1String("--show")) {
            show = value();
            ok = !show.isEmpty();
        } else if (a.contains(QLatin1Char('='))) {
            const QString name = a.section(QLatin1Char('='), 0, 0), text = a.section(QLatin1Char('='), 1);
            const QMetaObject *meta = transition->metaObject();
            const int index = meta->indexOfProperty(name.toLatin1().constData());
            if (index < 0 || !meta->property(index).isWritable()) {
                err << "unknown property: " << name << "\n";
                return 2;
            }
            QVariant v(text);
            const QMetaType type = meta->property(index).metaType();
            if (type.id() == QMetaType::Bool) v = QVariant(text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            if (!v.convert(type) || !transition->setProperty(name.toLatin1().constData(), v)) {
                err << "bad value for " << name << ": " << text << "\n";
                return 2;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            err << "bad argument: " << a << "\n";
            return 2;
        }
    }
    if (w == 0) {
        err << "--size WxH is required\n";
        return 2;
    }
    int frameToShow = -1;
    bool showEnd = false;
    if (!show.isEmpty()) {
        bool ok = false;
        showEnd = show == QLatin1String("end");
        frameToShow = show.toInt(&ok);
        if (!showEnd && (!ok || frameToShow < 0)) {
            err << "bad frame: " << show << "\n";
            return 2;
        }
    }

    TTEFrameDriver driver(w, h, depth);
    std::set<int> keep;
    if (frameToShow > 0) keep.insert(frameToShow);
    const TTEFrameDriver::TRun run = driver.Execute(*transition, keep, step);
    if (!run.Prepared) {
        err << "the transition could not be prepared\n";
        return 1;
    }
    out << "frames " << run.Frames << "\n";
    if (showEnd) {
        out << run.Symbols(run.End);
    } else if (frameToShow >= 0) {
        if (frameToShow >= run.Frames && frameToShow > 0) {
            err << "frame " << frameToShow << " is not drawn: frames run from 0 (the old picture) to " << run.Frames - 1 << "\n";
            return 2;
        }
        out << run.SymbolsAfter(frameToShow);
    }
    return 0;
}
