#include "Src/Common/CountedSections.h"

#include "Src/Common/NodeKinds_QV.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Pool/FastIniFile.h"

#include <QStringView>

#include <algorithm>
#include <climits>

namespace {

// The number a section name holds where a count's section has one: decimal
// digits without a leading zero; -1 where the name holds none of that form.
// A number beyond every count may be given as INT_MAX + 1.
qint64 CountedNumber(QStringView digits)
{
    if (digits.isEmpty() || (digits.size() > 1 && digits[0] == u'0')) return -1;
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return -1;
    if (digits.size() > 10) return qint64(INT_MAX) + 1;
    return digits.toLongLong();
}

// "no slides", "1 slide", "3 slides".
QString Many(qint64 count, const char *one, const char *many)
{
    if (count == 0) return QStringLiteral("no %1").arg(QLatin1String(many));
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// What one slide's object sections may number: its "ObjectCount" as the
// slide's loader reads it, and whether its kind holds objects at all.
struct TObjectsOf {
    qint64 Node = -1;
    bool KindKnown = false;
    bool HoldsObjects = false;
    int Count = 0;
    QString Text;
};

TObjectsOf ObjectsOf(TFastMemIniFile &ini, qint64 node)
{
    TObjectsOf objects;
    objects.Node = node;
    const QString section = TPropValue::SectionName(int(node), -1);
    const int kind = ini.ReadInteger(section, QStringLiteral("Kind"), -1);
    const TQVNodeClass *nodeClass = kind == -1 ? nullptr : NodeKinds::ByKind(kind & 0xFF);
    objects.KindKnown = nodeClass != nullptr;
    objects.HoldsObjects = nodeClass && nodeClass->HoldsObjects;
    objects.Count = std::max(ini.ReadInteger(section, QStringLiteral("ObjectCount"), -1), 0);
    objects.Text = ini.ReadString(section, QStringLiteral("ObjectCount"), QString()).trimmed();
    return objects;
}

}

namespace CountedSections {

QString Uncounted(TFastMemIniFile &ini, int nodes, bool nodeFile)
{
    // Sections come in name order: a slide's object sections follow it, and
    // its count is read once for them all.
    TObjectsOf objects;
    for (int k = 0; k < ini.SectionCount(); ++k) {
        const QString &name = ini.SectionNameAt(k);
        if (!name.startsWith(QLatin1String("Nodes"), Qt::CaseInsensitive)) continue;
        const QStringView rest = QStringView(name).mid(5);
        const qsizetype blank = rest.indexOf(u' ');
        const qint64 node = CountedNumber(blank < 0 ? rest : rest.left(blank));
        if (node < 0) continue;
        qint64 object = -1;
        if (blank >= 0) {
            const QStringView tail = rest.mid(blank);
            if (!tail.startsWith(QLatin1String(" Object"), Qt::CaseInsensitive)) continue;
            object = CountedNumber(tail.mid(7));
            if (object < 0) continue;
        }
        if (node >= nodes) {
            if (nodeFile) return QStringLiteral("it holds the section [%1], but a node file holds one slide").arg(name);
            return QStringLiteral("it names %1 but holds the section [%2]").arg(Many(nodes, "slide", "slides"), name);
        }
        if (object < 0) continue;
        if (objects.Node != node) objects = ObjectsOf(ini, node);
        // A kind the program does not know is refused by its own check,
        // which names the kind.
        if (!objects.KindKnown) continue;
        const QString slide = nodeFile ? QStringLiteral("its slide") : QStringLiteral("slide %1").arg(node + 1);
        if (!objects.HoldsObjects)
            return QStringLiteral("%1 holds the section [%2], but a slide of its kind holds no objects").arg(slide, name);
        if (object >= objects.Count) {
            const QString named = objects.Count == 0 && !objects.Text.isEmpty() && objects.Text != QLatin1String("0")
                                      ? QStringLiteral("\"%1\" objects").arg(objects.Text)
                                      : Many(objects.Count, "object", "objects");
            return QStringLiteral("%1 names %2 but holds the section [%3]").arg(slide, named, name);
        }
    }
    return QString();
}

}
