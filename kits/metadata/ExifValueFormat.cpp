/*
 * Turns an entry's raw value bytes into the text shown to the user. FormatNumbers reads at most
 * eight values in the reader's byte order, maps them through the table's value map and applies the
 * table's pattern. ApplyFormatter then runs the table's routine on that text. Text values go
 * through ShownText, and NumericValue and RationalFromText give the numbers that patterns and
 * routines work from.
 */
#include "kits/metadata/ExifValueFormat.h"

#include "kits/metadata/MakerNoteTables.h"
#include "platform/base/TextCodec.h"

#include <QRegularExpression>
#include <QStringList>
#include <climits>
#include <cmath>

namespace Metadata {

QString DecodeField(const QString &map, const QString &value)
{
    // Both the key and the map are wrapped in commas, so " 2 " against "1:Monochrome,2:RGB"
    // becomes ",2:" and yields "RGB". A key such as "12:" can never match at "2:". The closing
    // comma means the search for the end always finds one.
    const QString key = QLatin1Char(',') + value.trimmed() + QLatin1Char(':');
    const QString hay = QLatin1Char(',') + map + QLatin1Char(',');
    const int at = hay.indexOf(key);
    if (at < 0)
        return QString();
    const int from = at + key.size();
    const int to = hay.indexOf(QLatin1Char(','), from);
    return hay.mid(from, to - from);
}

namespace {

int64_t SignedValue(uint64_t v, int bytes)
{
    const int bits = bytes * 8;
    if (bits >= 64)
        return int64_t(v);
    // Two's-complement sign extension over the value's width: with 2 bytes, 0xFFFE gives 65534 -
    // 65536 = -2.
    const uint64_t sign = uint64_t(1) << (bits - 1);
    return (v & sign) ? int64_t(v) - int64_t(uint64_t(1) << bits) : int64_t(v);
}

double Quotient(double n, double d) { return d == 0 ? 0.0 : n / d; }

bool IsSigned(int type) { return type == 6 || type == 8 || type == 9 || type == 10; }

} // namespace

double NumericValue(const tEndInd &order, QByteArrayView raw, int type)
{
    switch (type) {
    case 1: case 3: case 4: case 13:
        // Integer types take the whole of raw as one number.
        return double(order.BytesToInt(raw));
    case 6: case 8: case 9:
        return double(SignedValue(order.BytesToInt(raw), int(raw.size())));
    case 5: case 10: {
        if (raw.size() < 8)
            return 0;
        tEndInd r;
        // Only the first 8 bytes are copied, and Get32 counts positions from 1, so the numerator
        // is read at 1 and the denominator at 5. Type 10 reads both as signed.
        r.Buffer = raw.first(8).toByteArray();
        r.BigEndian = order.BigEndian;
        const uint32_t n = r.Get32(1), d = r.Get32(5);
        return type == 10 ? Quotient(double(int32_t(n)), double(int32_t(d))) : Quotient(double(n), double(d));
    }
    default:
        return 0;
    }
}

QString FormatFloat(const QString &pattern, double value)
{
    // The pattern must hold exactly one conversion: flags, at most three width digits, at most
    // three precision digits, and f, e or g, with no other '%'. This lets asprintf receive exactly
    // the one double. "%0.1f mm" with 5.0 gives "5.0 mm", while "%d" or "100%%" come back
    // unchanged.
    static const QRegularExpression one(QStringLiteral("^[^%]*%[-+ 0#]*[0-9]{0,3}(\\.[0-9]{1,3})?[fFeEgG][^%]*$"));
    if (!one.match(pattern).hasMatch())
        return pattern;
    return QString::asprintf(pattern.toLatin1().constData(), value);
}

QString FormatNumbers(const tEndInd &order, QByteArrayView raw, int type, const QString &decode,
                      const QString &format, bool decodeValues)
{
    if (raw.isEmpty())
        return QStringLiteral("0");
    const int size = TiffTypeSize(type);
    // Three SHORTs in 6 bytes give "1, 2, 3". A type of unknown size reads one value, and the
    // buffer is cut to the bytes of the values read.
    const int count = size > 0 ? int(std::min<qsizetype>(raw.size() / size, 8)) : 1;
    tEndInd r;
    r.Buffer = raw.first(std::min<qsizetype>(raw.size(), qsizetype(count) * std::max(size, 1))).toByteArray();
    r.BigEndian = order.BigEndian;
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        // One-based position of value i, as tEndInd counts.
        const int pos = 1 + i * size;
        QString text;
        switch (type) {
        case 5: case 10: {
            const uint32_t n = r.Get32(pos), d = r.Get32(pos + 4);
            text = type == 10 ? QStringLiteral("%1/%2").arg(int32_t(n)).arg(int32_t(d))
                              : QStringLiteral("%1/%2").arg(n).arg(d);
            if (!decode.isEmpty() || !decodeValues)
                text += DecodeField(decode, text);
            break;
        }
        case 11: case 12:
            text = QStringLiteral("-9999.99");
            break;
        case 1: case 3: case 4: case 6: case 8: case 9: case 13: {
            const uint64_t u = r.BytesToInt(r.Bytes(pos, size));
            const QString number = IsSigned(type) ? QString::number(SignedValue(u, size)) : QString::number(u);
            // With decoding on, a number found in the map shows the map's text instead.
            text = (!decode.isEmpty() && decodeValues) ? DecodeField(decode, number) : number;
            break;
        }
        default:
            text = QStringLiteral("?");
        }
        parts << text;
    }
    QString result = parts.join(QStringLiteral(", "));
    if (!format.isEmpty()) {
        // Only the first "%s" is replaced. Any other pattern formats the numeric value of the
        // whole of raw.
        const int at = format.indexOf(QStringLiteral("%s"));
        if (at >= 0)
            result = QString(format).replace(at, 2, result);
        else
            result = FormatFloat(format, NumericValue(order, raw, type));
    }
    return result;
}

QString ShownText(QByteArrayView raw, bool untilZero)
{
    if (untilZero) {
        // The search for a zero byte looks only at the first ShownTextBytes + 1 bytes.
        const qsizetype zero = raw.first(std::min(raw.size(), ShownTextBytes + 1)).indexOf('\0');
        if (zero >= 0)
            raw = raw.first(zero);
    }
    if (raw.size() > ShownTextBytes) {
        qsizetype cut = ShownTextBytes;
        // A UTF-8 character cut in two would make the whole text decode as Windows-1252.
        for (int back = 0; back < 3 && cut > 0 && (uint8_t(raw[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        raw = raw.first(cut);
    }
    return TextCodec::Decode(raw.toByteArray());
}

QString ValueMap(const char *map)
{
    if (!map)
        return QString();
    QStringList pairs = QString::fromUtf8(map).split(QLatin1Char(','));
    for (QString &pair : pairs) {
        const qsizetype colon = pair.indexOf(QLatin1Char(':'));
        // A pair without a colon is only trimmed.
        pair = colon < 0 ? pair.trimmed() : pair.left(colon).trimmed() + QLatin1Char(':') + pair.mid(colon + 1).trimmed();
    }
    return pairs.join(QLatin1Char(','));
}

double RationalFromText(const QString &text)
{
    const QStringList nd = text.trimmed().split(QLatin1Char('/'));
    // Only a text of exactly two parts converts: "3/2" gives 1.5, while "7", "1/2/3" and "inf/1"
    // give 0.
    bool okN = false, okD = nd.size() == 2;
    const double n = nd.value(0).trimmed().toDouble(&okN);
    const double d = nd.size() == 2 ? nd[1].trimmed().toDouble(&okD) : 1.0;
    if (!okN || !okD || !std::isfinite(n) || !std::isfinite(d))
        return 0;
    return Quotient(n, d);
}

namespace {

QString ComponentsConfiguration(const QString &value)
{
    static const char *const names[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
    QString out;
    // Characters 1 to 4 are read. Codes 1 to 6 name Y, Cb, Cr, R, G and B, and any other code adds
    // nothing, so codes 1, 2, 3, 0 give "YCbCr".
    for (int i = 1; i <= 4 && i < value.size(); ++i) {
        const int c = value[i].unicode();
        if (c >= 1 && c <= 6)
            out += QLatin1String(names[c]);
    }
    return out;
}

QString ShutterSpeed(const QString &value)
{
    const double v = RationalFromText(value.section(QLatin1Char(','), 0, 0));
    // The first value v gives the time 2^-v. "8/1" gives 1/256, shown as "0.0039 sec (1/256)".
    // "0/1" gives "1.0000 sec" with no fraction, because the fraction is added only at half a
    // second or less.
    const double t = 1.0 / std::pow(2.0, v);
    QString out = QString::asprintf("%4.4f sec", std::isfinite(t) ? t : 0.0);
    if (t <= 0.5) {
        // A huge exponent makes 1/t overflow: the fraction is clamped.
        const double inv = t > 0 ? std::round(1.0 / t) : double(INT_MAX);
        const int denom = inv >= double(INT_MAX) || !std::isfinite(inv) ? INT_MAX : int(inv);
        out += QStringLiteral(" (1/%1)").arg(denom);
    }
    return out;
}

QString Flash(const QString &value)
{
    // Text that is not a number reads as 0, which gives "Off". 25 (1 + 8 + 16) gives "On, auto
    // mode".
    const int f = value.trimmed().toInt();
    QString out = (f & 1) ? QStringLiteral("On") : QStringLiteral("Off");
    switch (f & 6) {
    case 2: out += QStringLiteral(", UNKNOWN"); break;
    case 4: out += QStringLiteral(", no strobe return"); break;
    case 6: out += QStringLiteral(", strobe return"); break;
    }
    switch (f & 24) {
    case 8: out += QStringLiteral(", forced"); break;
    case 16: out += QStringLiteral(", surpressed"); break;
    case 24: out += QStringLiteral(", auto mode"); break;
    }
    if (f & 32)
        out += QStringLiteral(", no flash function");
    if (f & 64)
        out += QStringLiteral(", red-eye reduction");
    return out;
}

QString WindowsText(const QString &value)
{
    const QStringList items = value.split(QLatin1Char(','));
    const int commas = int(value.count(QLatin1Char(',')));
    QString out;
    // Only the first number of each pair becomes a character, and the second is not read. "72, 0,
    // 105, 0" gives "Hi", and codes of 0 are skipped.
    for (int i = 1; i <= commas; i += 2) {
        const int c = items.value(i - 1).trimmed().toInt();
        if (c != 0)
            out += QChar(c);
    }
    return out;
}

QList<double> Rationals(const QString &value)
{
    QList<double> out;
    for (const QString &part : value.split(QLatin1Char(',')))
        out << RationalFromText(part);
    // Padding to three values lets callers index v[2] even for a text of one value.
    while (out.size() < 3)
        out << 0.0;
    return out;
}

QString GpsTimeStamp(const QString &value)
{
    const QList<double> v = Rationals(value);
    // Each part is rounded and not padded, so "14/1, 5/1, 3/1" gives "14:5:3".
    return QString::asprintf("%0.0f:%0.0f:%0.0f", v[0], v[1], v[2]);
}

QString GpsLatLong(const QString &value)
{
    QList<double> v = Rationals(value);
    // Fractional minutes with no seconds become seconds. "51/1, 3075/100, 0/1" gives 30 minutes
    // and 0.75 * 100 * 0.6 = 45 seconds.
    if (v[2] == 0) {
        const double minutes = std::trunc(v[1]);
        v[2] = (v[1] - minutes) * 100 * 0.6;
        v[1] = minutes;
    }
    return QString::asprintf("%0.0f Degrees %0.0f Minutes %0.0f Seconds", v[0], v[1], v[2]);
}

} // namespace

QString ApplyFormatter(TagFormatter formatter, const QString &value)
{
    switch (formatter) {
    case TagFormatter::ComponentsConfiguration: return ComponentsConfiguration(value);
    case TagFormatter::ShutterSpeed: return ShutterSpeed(value);
    case TagFormatter::Flash: return Flash(value);
    // Drops the first 8 characters, the character-code prefix that leads a user comment.
    case TagFormatter::UserComment: return value.mid(8);
    case TagFormatter::WindowsText: return WindowsText(value);
    case TagFormatter::GpsTimeStamp: return GpsTimeStamp(value);
    case TagFormatter::GpsLatLong: return GpsLatLong(value);
    case TagFormatter::NikonLens:
    case TagFormatter::NikonColorMode:
    case TagFormatter::CanonCameraSettings:
    case TagFormatter::CanonShotInfo:
    case TagFormatter::CanonCustomFunctions:
        return ApplyMakerNoteFormatter(formatter, value);
    case TagFormatter::None: break;
    }
    // TagFormatter::None and any value not listed return the text unchanged.
    return value;
}

QString PrintableValue(const QString &value)
{
    // The cut to 50 characters comes first, so a tab at position 60 is never shown.
    QString out = value.left(50);
    for (QChar &c : out)
        if (c.unicode() < 32)
            c = QLatin1Char('.');
    return out;
}

} // namespace Metadata
