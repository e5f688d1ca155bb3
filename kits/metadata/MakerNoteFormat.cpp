// The routines that spell out packed camera settings of maker notes.
#include "kits/metadata/ExifValueFormat.h"
#include "kits/metadata/MakerNoteTables.h"

#include <QStringList>

namespace Metadata {

namespace {

// The k-th comma-separated piece (1-based), trimmed; empty when missing.
QString Item(const QStringList &items, int k) { return k >= 1 && k <= items.size() ? items[k - 1].trimmed() : QString(); }

// Reads four comma-separated rationals and prints them with one decimal as "min-max(mm)
// Fmin-Fmax". A missing piece reaches RationalFromText as empty text.
QString NikonLens(const QString &value)
{
    const QStringList items = value.split(QLatin1Char(','));
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = RationalFromText(Item(items, i + 1));
    return QString::asprintf("%0.1f-%0.1f(mm)  F%0.1f-F%0.1f", v[0], v[1], v[2], v[3]);
}

QString NikonColorMode(const QString &value)
{
    // Takes the five characters after the first, so a leading quote is passed over: "MODE2…" gives
    // MODE2. Any other mode comes back as those five characters.
    const QString mode = value.mid(1, 5);
    if (mode == QLatin1String("MODE1"))
        return QStringLiteral("Mode1 (sRGB)");
    if (mode == QLatin1String("MODE2"))
        return QStringLiteral("Mode 2 (Adobe RGB)");
    if (mode == QLatin1String("MODE3"))
        return QStringLiteral("Mode 3 (sRGB): higher saturation");
    return mode;
}

QString CanonFieldsOf(CanonRoutine routine, const QString &value)
{
    const QStringList items = value.split(QLatin1Char(','));
    // The raw value is the first line, followed by one "name = text" line for each table field of
    // this routine, in table order, joined by CRLF.
    QStringList lines{value};
    for (int i = 0; i < CanonFieldsCount; ++i) {
        const CanonField &f = CanonFields[i];
        if (f.routine != routine)
            continue;
        const QString item = Item(items, f.item);
        QString text;
        // Plain fields and missing pieces pass through as they are. Other pieces are read as
        // integers, with a non-number counting as 0, and are decoded through the field's map.
        if (f.plain || item.isEmpty()) {
            text = item;
        } else {
            bool ok = false;
            const int number = item.toInt(&ok);
            text = DecodeField(ValueMap(f.decode), QString::number(ok ? number : 0));
        }
        lines << QString::fromUtf8(f.name) + QStringLiteral(" = ") + text;
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString CanonCustom(const QString &value)
{
    const QStringList items = value.split(QLatin1Char(','));
    const int commas = int(value.count(QLatin1Char(',')));
    QString out = value;
    for (int k = 1; k <= commas; ++k) {
        bool ok = false;
        const int v = Item(items, k).toInt(&ok);
        // Only integers from 0 to 4095 are taken as packed function numbers.
        if (!ok || v < 0 || v > 4095)
            continue;  // not a packed function number
        // For example, 769 (0x0301) is function 3, setting 1, while a function of 0 is passed
        // over.
        const int function = v / 256, setting = v % 256;
        if (function == 0)
            continue;
        // Every table row with that function adds a CRLF line that decodes the setting.
        for (int i = 0; i < CanonCustomFunctionsCount; ++i) {
            const CanonCustomFunction &f = CanonCustomFunctions[i];
            if (f.function == function)
                out += QStringLiteral("\r\n") + QString::fromUtf8(f.name) + QStringLiteral(" = ")
                    + DecodeField(ValueMap(f.decode), QString::number(setting));
        }
    }
    return out;
}

} // namespace

QString ApplyMakerNoteFormatter(TagFormatter formatter, const QString &value)
{
    switch (formatter) {
    case TagFormatter::NikonLens: return NikonLens(value);
    case TagFormatter::NikonColorMode: return NikonColorMode(value);
    case TagFormatter::CanonCameraSettings: return CanonFieldsOf(CanonRoutine::CameraSettings, value);
    case TagFormatter::CanonShotInfo: return CanonFieldsOf(CanonRoutine::ShotInfo, value);
    case TagFormatter::CanonCustomFunctions: return CanonCustom(value);
    // Any other formatter leaves the value unchanged.
    default: return value;
    }
}

} // namespace Metadata
