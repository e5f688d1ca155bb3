// The framework's variant: conversions, comparison and arithmetic.
#include "platform/data/DbTypes.h"
#include "platform/data/Fields.h"
#include "platform/data/Variant.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

namespace {

TEST(Variant, ComparisonTable)
{
    // Each row holds two variants and the value a.Compare(b) must return: -1, 0 or 1.
    struct Case {
        TVariant a, b;
        int result;
    } cases[] = {
        {TVariant(2), TVariant(10), -1},
        {TVariant("10"), TVariant(9), 1},          // a text against a number compares as numbers
        {TVariant("b"), TVariant("a"), 1},
        {TVariant::Null(), TVariant(0), -1},       // null sorts first
        {TVariant(), TVariant::Null(), 0},
        {TVariant(1.5), TVariant(int64_t(1)), 1},
        {TVariant::FromDateTime(2.0), TVariant("1900-01-01"), 0},
        {TVariant(true), TVariant(-1), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.a.Compare(c.b), c.result) << c.a.AsString().toStdString();
    // Text that is no number cannot be compared with a number, since that comparison converts both
    // sides to Double; the message names both types.
    EXPECT_EQ(MessageOf<EVariantError>([] { TVariant("abc").Compare(TVariant(1)); }),
              QStringLiteral("Could not convert variant of type (String) into type (Double)"));
}

TEST(Variant, Arithmetic)
{
    EXPECT_EQ(TVariant(7).Add(TVariant(5)).VarType(), TVariant::vtInteger);
    // Dividing two integers yields the exact quotient 3.5, not the truncated 3.
    EXPECT_EQ(TVariant(7).Divide(TVariant(2)).AsFloat(), 3.5);
    // The remainder takes the sign of the dividend: 7 = -2 × -3 + 1.
    EXPECT_EQ(TVariant(7).Modulo(TVariant(-2)).AsInteger(), 1);
    EXPECT_EQ(TVariant("ab").Add(TVariant("cd")).AsString(), QStringLiteral("abcd"));
    EXPECT_TRUE(TVariant::Null().Multiply(TVariant(3)).IsNull());
    EXPECT_THROW(TVariant(1).Divide(TVariant(0)), EDivByZero);
    EXPECT_THROW(TVariant(1).Modulo(TVariant(0)), EDivByZero);
    // The quotient of INT64_MIN by -1 does not fit in 64 bits, yet the remainder is 0, since every
    // integer is a multiple of -1.
    EXPECT_EQ(TVariant(int64_t(INT64_MIN)).Modulo(TVariant(-1)).AsInt64(), 0) << "no overflow trap";
}

TEST(Variant, DatesAndNativeLayouts)
{
    // The fraction .25 is six hours of a 24-hour day.
    EXPECT_EQ(DateTimeDays::Parse(QStringLiteral("2024-02-29 06:00:00")), 45351.25);
    // Formatting writes day, month and hour without leading zeros.
    EXPECT_EQ(DateTimeDays::Format(45351.25), QStringLiteral("29/2/2024 6:00:00"));
    EXPECT_THROW(DateTimeDays::Parse(QStringLiteral("30 Feb")), EConvertError);
    // Every form with and without seconds.
    for (const char *text : {"2020-01-02 10:30", "2020-01-02T10:30", "2020-01-02 10:30:00", "2020-01-02T10:30:00",
                             "2/1/2020 10:30", "2.1.2020 10:30", "2.1.2020 10:30:00"})
        EXPECT_EQ(DateTimeDays::Parse(QString::fromLatin1(text)), 43832.4375) << text;
    // A date alone gives a whole day number; each form above adds 10:30, that is 10.5/24 = 0.4375
    // of a day.
    EXPECT_EQ(DateTimeDays::Parse(QStringLiteral("2020-01-02")), 43832.0);
    EXPECT_THROW(DateTimeDays::Parse(QStringLiteral("2020-01-02 10")), EConvertError);
    EXPECT_EQ(NativeDate::DaysToDate(0), 693594) << "30 December 1899 as a day number";
    // Half a day is 12 × 3600 × 1000 = 43200000 milliseconds.
    EXPECT_EQ(NativeDate::DaysToTime(0.5), 43200000);
    EXPECT_DOUBLE_EQ(NativeDate::TimeStampToDays(NativeDate::DaysToTimeStamp(-1.25)), -1.25);
    // In UTF-8 "a" takes one byte and "é" two, so a cut at 2 bytes would split "é"; only "a"
    // remains.
    EXPECT_EQ(Utf8Cut(QStringLiteral("aé"), 2), QByteArray("a")) << "never half a character";
}

} // namespace
