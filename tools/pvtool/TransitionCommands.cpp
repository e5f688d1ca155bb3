/*
 * Builds a transition from its class name and applies settings given as NAME=VALUE. It then runs
 * the transition at a given picture size through a frame driver, printing the frame count and
 * optionally a symbol map of one frame or of the end. Settings are checked against what the new
 * instance publishes. Direction takes a name from the table or a number within the class's allowed
 * directions, booleans take 1, 0, true or false, and any other setting must read as an integer
 * that survives conversion to its published type. Argument errors go to standard error with code
 * 2; a transition that cannot be prepared gives 1.
 */
#include "tools/pvtool/Commands.h"

#include "kits/transitions/TransKit.h"
#include "kits/transitions/TransKitDescriptor.h"
#include "tools/transitionprobe/FrameDriver.h"

namespace {

// Indexed by direction value from tedNone to tedOut; both the name search and the error text
// depend on this order following the enum.
const char *const kDirectionNames[] = {"tedNone",     "tedRight",   "tedLeft",   "tedDown", "tedUp", "tedDownRight",
                                       "tedDownLeft", "tedUpRight", "tedUpLeft", "tedIn",   "tedOut"};

// One setting as the transition editor forms write it: any published setting
// of the class (Direction by name or number, the second-pass options), the
// text read as the type the setting holds. False with a message otherwise.
bool ParseSetting(const TTransitionEffect &t, const QVariantMap &published, const QString &name, const QString &text,
                  QVariantMap &settings, QString &error)
{
    // Only names in the published map are accepted, and the value stored there gives the type that
    // the text must be read as.
    const auto current = published.find(name);
    if (current == published.end()) {
        error = QStringLiteral("unknown setting: %1").arg(name);
        return false;
    }
    if (name == QLatin1String("Direction")) {
        bool number = false;
        // Text that reads as a number is taken as it stands; otherwise it is matched against the
        // names, and d stays -1 when no name matches.
        int d = text.toInt(&number);
        if (!number) {
            d = -1;
            for (int i = 0; i <= tedOut; ++i)
                if (text == QLatin1String(kDirectionNames[i])) d = i;
        }
        // Values outside tedNone..tedOut are refused before they index the name table or reach
        // DirectionBit.
        if (d < tedNone || d > tedOut) {
            error = QStringLiteral("unknown direction: %1").arg(text);
            return false;
        }
        if (!(t.AllowedDirections() & DirectionBit(static_cast<TTEEffectDirection>(d)))) {
            error = QStringLiteral("%1 does not allow the direction %2").arg(QString::fromLatin1(t.metaObject()->className()),
                                                                            QLatin1String(kDirectionNames[d]));
            return false;
        }
        settings.insert(name, d);
        return true;
    }
    QVariant v;
    if (current->metaType().id() == QMetaType::Bool) {
        // A boolean setting takes only 1, 0, or true/false in any letter case; any other text
        // leaves v invalid.
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) v = true;
        else if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) v = false;
    } else {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        v = QVariant(n);
        // The text must read as a 64-bit integer, convert to the setting's type, and read back as
        // the same number; the comparison refuses any value that the conversion altered.
        if (!ok || !v.convert(current->metaType()) || v.toLongLong() != n) v = QVariant();
    }
    if (!v.isValid()) {
        error = QStringLiteral("bad value for %1: %2").arg(name, text);
        return false;
    }
    settings.insert(name, v);
    return true;
}

bool ParseSize(const QString &text, int &w, int &h)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) return false;
    bool okW = false, okH = false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    // Both sides must be whole numbers from 1 to 4096; text without exactly one x splits into some
    // count other than two and fails.
    return okW && okH && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

}

PV_COMMAND("transition",
           "CLASS [SETTING=VALUE...] --size WxH [--depth BITS] [--step S] [--show K|end]   runs a transition class (registered or "
           "built by name) over coded pictures, prints its frame count and the area after frame K (. old, # new, o old moved, "
           "+ new moved, ? other). SETTING is any setting the class publishes, as its editor form sets it: Direction=tedUp "
           "(or its number), Style=2, Reversed=1, Pass2Reversed=1, ... Coded pixels are told apart up to 4096x4096 at 24 and "
           "32 bits; at 15 and 16 bits while the sides, each rounded up to a power of two and to at least 32, multiply to at most "
           "32768 (256x128, 1024x16); beyond, "
           "codes repeat and a moved pixel can read as one in place")
{
    QTextStream err(stderr);
    if (args.isEmpty()) return 2;
    const TTransitionClass *cls = FindTransitionClass(args[0]);
    if (!cls) {
        err << "unknown transition class: " << args[0] << "\n";
        return 2;
    }
    std::unique_ptr<TTransitionEffect> transition = cls->Create();
    const QVariantMap published = PublishedSettings(*transition);
    QVariantMap settings;
    int w = 0, h = 0, depth = 0, step = 1;
    QString show;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the next argument when there is one; a missing value gives an empty string, and
        // every option below rejects an empty string.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (a == QLatin1String("--size")) {
            ok = ParseSize(value(), w, h);
        } else if (a == QLatin1String("--depth")) {
            depth = value().toInt(&ok);
            // Without --depth, 0 is passed to the frame driver.
            ok = ok && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
        } else if (a == QLatin1String("--step")) {
            step = value().toInt(&ok);
            ok = ok && step >= 1;
        } else if (a == QLatin1String("--show")) {
            show = value();
            ok = !show.isEmpty();
        } else if (a.contains(QLatin1Char('='))) {
            QString error;
            // The text before the first '=' names the setting and everything after it is the
            // value, so a value may itself contain '='.
            if (!ParseSetting(*transition, published, a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1), settings, error)) {
                err << error << "\n";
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
    // Checking w is enough: a successful ParseSize sets both sides above zero, and a failed one
    // has already returned 2.
    if (w == 0) {
        err << "--size WxH is required\n";
        return 2;
    }
    ApplyPublishedSettings(*transition, settings);
    int frameToShow = -1;
    bool showEnd = false;
    if (!show.isEmpty()) {
        bool ok = false;
        showEnd = show == QLatin1String("end");
        // For "end", toInt fails and leaves 0, which does no harm because showEnd takes the
        // earlier branch below.
        frameToShow = show.toInt(&ok);
        if (!showEnd && (!ok || frameToShow < 0)) {
            err << "bad frame: " << show << "\n";
            return 2;
        }
    }

    TTEFrameDriver driver(w, h, depth);
    std::set<int> keep;
    // Only a frame after 0 is asked to be kept, since frame 0 is the old picture.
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
        // A frame at or past Frames is refused, except frame 0, which is printed even by a run of
        // no frames; with 10 frames, 9 prints and 10 is refused.
        if (frameToShow >= run.Frames && frameToShow > 0) {
            err << "frame " << frameToShow << " is not drawn: frames run from 0 (the old picture) to " << run.Frames - 1 << "\n";
            return 2;
        }
        out << run.SymbolsAfter(frameToShow);
    }
    return 0;
}
