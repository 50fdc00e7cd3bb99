/*
 * Pins down the exact arithmetic of Money, which counts in ten-thousandths in a 64-bit integer,
 * and the conversions Value makes between text, numbers, money and dates. Two rounding rules meet
 * here: reading text or a double takes halves away from zero, while showing and rounding an amount
 * takes them to the even neighbour. Results outside the range must throw instead of wrapping.
 */
#include "platform/db/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using db::Money;

TEST(Money, ParseAndFormat) {
    struct Case {
        const char* text;
        long long units;
        const char* plain;
        const char* turkish;
    };
    // Units are the amount times 10000, so 1234.5 is 12345000. A single point can be the decimal
    // mark, but with a comma present the points group thousands: 1.234,56 is 12345600. Reading
    // 0.00005 gives half a unit, which goes up to 1. In the Turkish form -0.005 rounds to zero and
    // must lose its minus sign.
    const Case cases[] = {
        {"0", 0, "0", "0,00"},
        {"1234.5", 12345000, "1234.5", "1.234,50"},
        {"1.234,56", 12345600, "1234.56", "1.234,56"},
        {"1234,56 TL", 12345600, "1234.56", "1.234,56"},
        {"-12", -120000, "-12", "-12,00"},
        {",5", 5000, "0.5", "0,50"},
        {"0.00005", 1, "0.0001", "0,00"},
        {"0.00004", 0, "0", "0,00"},
        {"1000000000", 10000000000000LL, "1000000000", "1.000.000.000,00"},
        // Shown to the kuruş as the words name it: an exact half goes to the even kuruş.
        {"0.005", 50, "0.005", "0,00"},
        {"0.015", 150, "0.015", "0,02"},
        {"0.0051", 51, "0.0051", "0,01"},
        {"0.125", 1250, "0.125", "0,12"},
        {"1.250,1250", 12501250, "1250.125", "1.250,12"},
        {"1.250,1350", 12501350, "1250.135", "1.250,14"},
        {"7,0050", 70050, "7.005", "7,00"},
        {"-0.125", -1250, "-0.125", "-0,12"},
        {"-0.135", -1350, "-0.135", "-0,14"},
        {"-0.005", -50, "-0.005", "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = Money::parse(QString::fromUtf8(c.text));
        // Has to be fatal, because the next lines dereference the optional.
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->units(), c.units);
        EXPECT_EQ(m->toPlainString(), QString::fromUtf8(c.plain));
        EXPECT_EQ(m->toTurkishString(), QString::fromUtf8(c.turkish));
    }
    // A TL suffix is accepted after a number but is not an amount by itself.
    for (const char* bad : {"", "abc", "1,2,3", "12a", "--1", "TL"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value());
    }
}

TEST(Money, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        long long units;
        int decimals;
        long long rounded;
    };
    // Two decimals mean steps of 100 units: 12501250 is 125012.5 steps, which goes to the even
    // 125012 and so to 12501200, while 12501251 is past the half and goes up. Four decimals is the
    // full precision, so nothing changes.
    const Case cases[] = {
        {12501250, 2, 12501200}, {12501350, 2, 12501400}, {12501251, 2, 12501300}, {-12501250, 2, -12501200},
        {25000, 0, 20000},       {35000, 0, 40000},       {-25000, 0, -20000},     {12345, 3, 12340},
        {12355, 3, 12360},       {12345, 4, 12345},       {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " to " << c.decimals);
        EXPECT_EQ(Money::fromUnits(c.units).rounded(c.decimals).units(), c.rounded);
        // hundredths() counts steps of 100 units, so multiplying by 100 must give the same result
        // as rounding to two decimals.
        if (c.decimals == 2) {
            EXPECT_EQ(Money::fromUnits(c.units).hundredths() * 100, c.rounded);
        }
    }
    // The extremes are shown, and a rounding beyond them is refused rather than wrapped.
    const Money largest = Money::fromUnits(std::numeric_limits<std::int64_t>::max());
    // The smallest value has no positive counterpart in 64 bits, so formatting it cannot simply
    // negate it.
    const Money smallest = Money::fromUnits(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(largest.toTurkishString(), QStringLiteral("922.337.203.685.477,58"));
    EXPECT_EQ(smallest.toTurkishString(), QStringLiteral("-922.337.203.685.477,58"));
    // The nearest whole amount is 922337203685478, which needs 9223372036854780000 units, more
    // than the type holds.
    EXPECT_THROW(largest.rounded(0), std::range_error);
    EXPECT_THROW(smallest.rounded(0), std::range_error);
}

TEST(Money, FromDoubleIsTheNearestTenThousandth) {
    EXPECT_EQ(Money::fromDouble(0.1).units(), 1000);
    EXPECT_EQ(Money::fromDouble(1234.5678).units(), 12345678);
    // This is minus half a unit, and it goes away from zero to -1.
    EXPECT_EQ(Money::fromDouble(-0.00005).units(), -1);
    EXPECT_THROW(Money::fromDouble(1e300), std::range_error);
}

TEST(Value, ConversionsAsTheDatabaseMakesThem) {
    EXPECT_EQ(db::Value(QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_EQ(db::Value(2.5).toInt(), 2); // halves to even, as the old engine converted
    EXPECT_EQ(db::Value(3.5).toInt(), 4);
    // 25000 units is 2.5, so money follows the same half-to-even rule as a double.
    EXPECT_EQ(db::Value(Money::fromUnits(25000)).toInt(), 2);
    EXPECT_EQ(db::Value(QStringLiteral("1.234,5")).toMoney().units(), 12345000);
    EXPECT_TRUE(db::Value(QStringLiteral("1")).toBool());
    EXPECT_FALSE(db::Value(QStringLiteral("0")).toBool());
    EXPECT_TRUE(db::Value(QStringLiteral("True")).toBool());
    EXPECT_EQ(db::Value(QStringLiteral("31.03.2024")).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(db::Value(QStringLiteral("2024-03-31 10:05:00")).toDateTime(), QDateTime(QDate(2024, 3, 31), QTime(10, 5)));
    EXPECT_THROW(db::Value(QStringLiteral("abc")).toInt(), db::TypeMismatch);
    // The form is right but February has no 31st, so the date must be refused and not moved into
    // March.
    EXPECT_THROW(db::Value(QStringLiteral("31.02.2024")).toDate(), db::TypeMismatch);
    EXPECT_EQ(db::Value().toString(), QString());
    EXPECT_EQ(db::Value(0.1).toString(), QStringLiteral("0.1"));
}

TEST(Money, AmountsBeyondTheRangeAreRefusedNotWrapped) {
    EXPECT_THROW(Money::fromWhole(std::numeric_limits<std::int64_t>::max() / 1000), std::range_error);
    // Value reports the overflow as its own TypeMismatch, where Money throws std::range_error.
    EXPECT_THROW(db::Value(static_cast<long long>(1e17)).toMoney(), db::TypeMismatch);
    // The largest negative whole amount that fits; one more would need -9223372036854780000 units.
    EXPECT_EQ(Money::fromWhole(-922337203685477LL).units(), -9223372036854770000LL);
}

// Exact amounts round halves both ways, without passing through a double.
TEST(Money, RoundUnitsHalvesBothWaysOnExactAmounts) {
    // The expected value is a count of steps, not an amount in units: 250 with a step of 100 gives
    // 3, or 2 when bankers is set.
    struct Case {
        std::int64_t units, step;
        bool bankers;
        std::int64_t expected;
    };
    const Case cases[] = {
        {250, 100, false, 3},  {-250, 100, false, -3}, {250, 100, true, 2},   {350, 100, true, 4},
        {-250, 100, true, -2}, {249, 100, false, 2},   {-251, 100, true, -3}, {0, 100, false, 0},
        {9223372036854775750, 100, false, 92233720368547758}, // beyond a double's exact whole numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " " << c.bankers);
        EXPECT_EQ(db::roundUnits(c.units, c.step, c.bankers), c.expected);
    }
}
