// The wipe catalogue probes: its groups and entries, the wipes a stored
// choice resolves to, and the transition built for a wipe.
#include "tools/pvtool/Commands.h"

#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "kits/controls/vrnMemTable.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Screen.h"

#include <QMetaProperty>

namespace {

// Splits WxH into w and h and accepts zero for either side; any text without exactly one x fails.
bool ParseWipeSize(const QString &text, int &w, int &h)
{
    const QStringList parts = text.split('x');
    bool okW = false, okH = false;
    if (parts.size() != 2) return false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w >= 0 && h >= 0;
}

QString EntryText(const TWipeGroupEntry &e)
{
    // A fixed entry shows its wipe id and the name of the definition found for that id; a subgroup
    // entry shows the group index and its name.
    switch (e.Kind) {
    case weFixed: {
        const TWipeDef d = TWipeDefs::GetDef(TWipeDefs::IndexOfId(e.Value));
        return QStringLiteral("%1 %2").arg(e.Value).arg(d.Name);
    }
    case weSubGroup: return QStringLiteral("random in %1 %2").arg(e.SubGroup).arg(TWipeGroups::GetName(e.SubGroup));
    case weRandom: return QStringLiteral("random");
    case weNext: return QStringLiteral("next");
    }
    // A kind outside the four cases gives an empty text.
    return QString();
}

} // namespace

PV_COMMAND("wipe-list", "[GROUP]   lists the wipe groups, or one group's entries with their wipe ids and names")
{
    // With no argument, every group is listed with its entry count; with one, the index must parse
    // and lie in 0..Count()-1, or the command returns 2.
    if (args.size() > 1) return 2;
    if (args.isEmpty()) {
        for (int g = 0; g < TWipeGroups::Count(); ++g)
            out << g << " " << TWipeGroups::GetName(g) << " (" << TWipeGroups::EntryCount(g) << " entries)\n";
        return 0;
    }
    bool ok = false;
    const int group = args[0].toInt(&ok);
    if (!ok || group < 0 || group >= TWipeGroups::Count()) return 2;
    for (int i = 0; i < TWipeGroups::EntryCount(group); ++i)
        out << i << " " << EntryText(TWipeGroups::GetEntry(group, i)) << "\n";
    return 0;
}

PV_COMMAND("wipe-lookup", "[GROUP]   the rows the dialogs' lookup lists hold: the wipe groups (INDEX<TAB>NAME), or "
                          "the entries of one group (INDEX<TAB>TEXT)")
{
    if (args.size() > 1) return 2;
    const bool entries = !args.isEmpty();
    // In group-list mode, group 0 serves only the range check; when there are no groups at all,
    // even the group list returns 2.
    const int group = entries ? PvTool::IntArg(args[0]) : 0;
    if (group < 0 || group >= TWipeGroups::Count()) return 2;
    const QString key = entries ? QStringLiteral("WipeIdx") : QStringLiteral("WipeGroupIdx");
    const QString text = key + QStringLiteral("Text");
    TvrnMemTable table;
    // The table gets exactly the key and text fields for the mode before filling, and the read
    // loop looks up the same two names.
    table.FieldDefs().Add(key, ftInteger);
    table.FieldDefs().Add(text, ftString, 100);
    if (entries) TQVUtils::FillWipeLookup(group, table);
    else TQVUtils::FillWipeGroupLookup(table);
    for (table.First(); !table.Eof(); table.Next())
        out << table.FieldByName(key)->AsInteger() << "\t" << table.FieldByName(text)->AsString() << "\n";
    return 0;
}

PV_COMMAND("wipe-select", "GROUP ENTRY --state S --as background|object --count N   the wipe ids N choices "
                          "make from the random state S, then the state after")
{
    // GROUP and ENTRY followed by three option pairs; --state and --count are both required,
    // because their ok flags start false, while --as defaults to object.
    if (args.size() != 8) return 2;
    bool okG = false, okE = false, okS = false, okN = false;
    const int group = args[0].toInt(&okG), entry = args[1].toInt(&okE);
    uint32_t state = 0;
    bool background = false;
    int count = 0;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--state") state = args[i + 1].toUInt(&okS);
        else if (args[i] == "--count") count = args[i + 1].toInt(&okN);
        else if (args[i] == "--as" && (args[i + 1] == "background" || args[i + 1] == "object"))
            background = args[i + 1] == "background";
        else return 2;
    }
    if (!okG || !okE || !okS || !okN || count < 1) return 2;
    // The state is set before the choices and read back after them, so the output shows what count
    // calls to SelectWipe left in it.
    WipeRandomState::Set(state);
    QStringList ids;
    for (int i = 0; i < count; ++i) ids << QString::number(TWipeUtils::SelectWipe(group, entry, background));
    out << "wipes " << ids.join(' ') << "\n";
    out << "state " << WipeRandomState::Get() << "\n";
    return 0;
}

PV_COMMAND("wipe-make", "ID --area WxH --screen WxH [--slow]   the transition built for wipe ID: class, "
                        "published properties and duration in milliseconds")
{
    if (args.size() < 5) return 2;
    bool ok = false;
    const int id = args[0].toInt(&ok);
    if (!ok) return 2;
    int w = 0, h = 0, sw = 0, sh = 0;
    bool area = false, screen = false;
    for (int i = 1; i < args.size(); ++i) {
        // A later --area or --screen overrides an earlier one; --slow sets the shared SlowMotion
        // flag, which this command never clears.
        if (args[i] == "--area" && i + 1 < args.size()) area = ParseWipeSize(args[++i], w, h);
        else if (args[i] == "--screen" && i + 1 < args.size()) screen = ParseWipeSize(args[++i], sw, sh);
        else if (args[i] == "--slow") TWipeUtils::SlowMotion = true;
        else return 2;
    }
    if (!area || !screen) return 2;
    try {
        // The screen size is overridden before the transition is built; the third field is given
        // 0.
        Screen::SetOverride({sw, sh, 0});
        const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateTransition(TWipeDefs::IndexOfId(id), w, h);
        const QMetaObject *meta = t->metaObject();
        out << "class " << meta->className() << "\n";
        // Properties from QObject's own count onwards are the ones declared below QObject, printed
        // in index order.
        for (int p = QObject::staticMetaObject.propertyCount(); p < meta->propertyCount(); ++p) {
            const QMetaProperty prop = meta->property(p);
            out << "property " << prop.name() << " " << prop.read(t.get()).toString() << "\n";
        }
        out << "direction " << TTransitionEffect::DirectionDescription(t->Direction()) << "\n";
        out << "milliseconds " << t->Milliseconds() << "\n";
    } catch (const Exception &e) {
        out << "error " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
