/*
 * Tests how raw EXIF value bytes become the text a user reads. FormatNumbers reads numbers by type
 * and byte order and applies a row's value map and pattern; ApplyFormatter then turns that text
 * into the tag's own wording. NumericValue, RationalFromText, FormatFloat and PrintableValue are
 * checked on their own, with raw bytes built by hand in big-endian order.
 */
#include "kits/metadata/ExifTagTables.h"
#include "kits/metadata/ExifValueFormat.h"

#include <gtest/gtest.h>

using namespace Metadata;

namespace {

QByteArray Be32(uint32_t v)
{
    // Most significant byte first: Be32(0x0102) gives 00 00 01 02.
    return QByteArray(1, char(v >> 24)) + char(v >> 16 & 0xFF) + char(v >> 8 & 0xFF) + char(v & 0xFF);
}

// Each pair becomes eight bytes, numerator then denominator. For example, {28, 10} gives 00 00 00
// 1C 00 00 00 0A.
QByteArray Rationals(std::initializer_list<std::pair<uint32_t, uint32_t>> values)
{
    QByteArray raw;
    for (auto [n, d] : values)
        raw += Be32(n) + Be32(d);
    return raw;
}

// The value as the directory walk shows it: numbers formatted by the row's
// map and pattern, then its formatter.
QString Shown(uint16_t tag, int type, const QByteArray &raw, bool gps = false)
{
    tEndInd order;
    order.BigEndian = true;
    const TTagEntry *row = gps ? FindGpsTag(tag) : FindExifTag(tag);
    // The final true asks for integers to be looked up in the map. The formatter runs afterwards
    // on the already formatted text.
    QString value = FormatNumbers(order, raw, type, row->Decode, row->Format, true);
    return row->Formatter != TagFormatter::None ? ApplyFormatter(row->Formatter, value) : value;
}

} // namespace

TEST(ExifValueFormat, RowsShowTheirValuesAsUsersReadThem)
{
    struct Case { uint16_t tag; int type; QByteArray raw; bool gps; const char *shown; };
    // Exposure cases: 6/1 gives 2^-6 = 0.015625, shown as 0.0156 with 1/64. 0xFFFFFFFF read as
    // signed -1 gives 2 sec with no fraction. 2000/1 rounds to zero and its reciprocal saturates
    // at 2147483647. A zero denominator gives F0.0. In the GPS cases, 3050/100 = 30.5 minutes
    // carries 0.5 × 60 = 30 into the seconds, and a zero denominator in the hours gives 0.
    const Case cases[] = {
        {0x9209, 3, QByteArray("\x00\x19", 2), false, "On, auto mode"},
        {0x9209, 3, QByteArray("\x00\x5F", 2), false, "On, strobe return, auto mode, red-eye reduction"},
        {0x9209, 3, QByteArray("\x00\x10", 2), false, "Off, surpressed"},
        {0x9201, 10, Rationals({{6, 1}}), false, "0.0156 sec (1/64)"},
        {0x9201, 10, Rationals({{0xFFFFFFFF, 1}}), false, "2.0000 sec"},
        {0x9201, 10, Rationals({{2000, 1}}), false, "0.0000 sec (1/2147483647)"},
        {0x920A, 5, Rationals({{82, 10}}), false, " 8.20 mm"},
        {0x829D, 5, Rationals({{28, 10}}), false, "F2.8"},
        {0x829D, 5, Rationals({{28, 0}}), false, "F0.0"},
        {0x829A, 5, Rationals({{1, 60}}), false, "1/60 sec"},
        {0x0112, 3, QByteArray("\x00\x06", 2), false, "CounterClockwise 90°"},
        {0x0112, 3, QByteArray("\x00\x02", 2), false, ""},
        {0x0002, 5, Rationals({{51, 1}, {3050, 100}, {0, 1}}), true, "51 Degrees 30 Minutes 30 Seconds"},
        {0x0002, 5, Rationals({{51, 1}, {30, 1}, {15, 1}}), true, "51 Degrees 30 Minutes 15 Seconds"},
        {0x0007, 5, Rationals({{10, 1}, {20, 1}, {30, 1}}), true, "10:20:30"},
        {0x0007, 5, Rationals({{10, 0}, {20, 1}, {30, 1}}), true, "0:20:30"},
        {0x9C9B, 1, QByteArray("H\0i\0\0\0", 6), false, "Hi"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(c.tag, c.type, c.raw, c.gps), QString::fromUtf8(c.shown)) << c.tag << " " << c.shown;
}

TEST(ExifValueFormat, ComponentsConfigurationReadsTheQuotedBytes)
{
    // The walk shows an UNDEFINED value quoted and cut at its first zero byte.
    EXPECT_EQ(ApplyFormatter(TagFormatter::ComponentsConfiguration, QStringLiteral("\"\x01\x02\x03\"")),
              QStringLiteral("YCbCr"));
    EXPECT_EQ(ApplyFormatter(TagFormatter::ComponentsConfiguration, QStringLiteral("\"\x04\x05\x06\"")),
              QStringLiteral("RGB"));
    EXPECT_EQ(ApplyFormatter(TagFormatter::ComponentsConfiguration, QStringLiteral("\"")), QString());
}

TEST(ExifValueFormat, NumbersByTypeAndByteOrder)
{
    // A default tEndInd reads little-endian, as the 01 00 → 1 case below shows.
    tEndInd le, be;
    be.BigEndian = true;
    // At most eight values are shown.
    QByteArray ten;
    for (uint32_t i = 1; i <= 10; ++i)
        ten += Be32(i) + Be32(100);
    // Ten rationals are given but only the first eight are listed.
    EXPECT_EQ(FormatNumbers(be, ten, 5, QString(), QString(), true),
              QStringLiteral("1/100, 2/100, 3/100, 4/100, 5/100, 6/100, 7/100, 8/100"));
    EXPECT_EQ(FormatNumbers(le, QByteArray("\x01\x00\x02\x00", 4), 3, QString(), QString(), true),
              QStringLiteral("1, 2"));
    // The same bytes read big-endian: 01 00 is 256 and 02 00 is 512.
    EXPECT_EQ(FormatNumbers(be, QByteArray("\x01\x00\x02\x00", 4), 3, QString(), QString(), true),
              QStringLiteral("256, 512"));
    // Type 8 is signed: FE FF little-endian is 0xFFFE, which is -2.
    EXPECT_EQ(FormatNumbers(le, QByteArray("\xFE\xFF", 2), 8, QString(), QString(), true), QStringLiteral("-2"));
    EXPECT_EQ(FormatNumbers(le, QByteArray(4, '\0'), 11, QString(), QString(), true), QStringLiteral("-9999.99"));
    // An empty value still shows as 0.
    EXPECT_EQ(FormatNumbers(le, QByteArray(), 3, QString(), QString(), true), QStringLiteral("0"));
    // With values not decoded, the map is not consulted for integers.
    EXPECT_EQ(FormatNumbers(le, QByteArray("\x03\x00", 2), 3, QStringLiteral("3:Three"), QString(), false),
              QStringLiteral("3"));
    EXPECT_EQ(FormatNumbers(le, QByteArray("\x03\x00", 2), 3, QStringLiteral("3:Three"), QString(), true),
              QStringLiteral("Three"));
}

TEST(ExifValueFormat, NumericValuesGuardTheirDenominators)
{
    tEndInd be;
    be.BigEndian = true;
    EXPECT_DOUBLE_EQ(NumericValue(be, Rationals({{3, 4}}), 5), 0.75);
    // A zero denominator yields 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(NumericValue(be, Rationals({{3, 0}}), 5), 0.0);
    // Type 10 reads the numerator signed: 0xFFFFFFFE is -2, and -2 / 2 = -1.
    EXPECT_DOUBLE_EQ(NumericValue(be, Be32(0xFFFFFFFE) + Be32(2), 10), -1.0);
    EXPECT_DOUBLE_EQ(NumericValue(be, QByteArray("\x00\x07", 2), 3), 7.0);
    // Type 2 is text, so its bytes give no number.
    EXPECT_DOUBLE_EQ(NumericValue(be, QByteArray("abc", 3), 2), 0.0);
    EXPECT_DOUBLE_EQ(RationalFromText(QStringLiteral("x/2")), 0.0);
    EXPECT_DOUBLE_EQ(RationalFromText(QStringLiteral("5/0")), 0.0);
}

TEST(ExifValueFormat, PatternsOtherThanOneNumberAreNotFormatted)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("F%0.1f"), 2.8), QStringLiteral("F2.8"));
    // A pattern other than a single float conversion is returned as written and never given the
    // number.
    EXPECT_EQ(FormatFloat(QStringLiteral("%s%n"), 1.0), QStringLiteral("%s%n"));
    EXPECT_EQ(FormatFloat(QStringLiteral("%f %f"), 1.0), QStringLiteral("%f %f"));
    // PrintableValue cuts to 50 characters and turns control characters into dots.
    EXPECT_EQ(PrintableValue(QString(60, QLatin1Char('a'))).size(), 50);
    EXPECT_EQ(PrintableValue(QStringLiteral("a\x01" "b")), QStringLiteral("a.b"));
}
