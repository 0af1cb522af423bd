/*
 * Exercises Decimal, a whole mantissa with a count of decimals, from reading text to arithmetic,
 * comparison and conversion. Results are mostly compared as text, because equality is numeric and
 * would miss a lost or added trailing zero. Addition, subtraction and multiplication must be exact
 * or throw DecimalError, while division rounds to 28 significant digits. Which types may mix with
 * Decimal is settled at compile time by the static_asserts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "darsova/foundation/decimal.h"

namespace darsova {
namespace {

// Throws DecimalError on text it cannot read. An operand inside EXPECT_THROW must therefore be
// readable itself, or the expectation would be met before the operation under test runs.
Decimal D(const char* text) {
    return Decimal::from_string(text);
}

TEST(DecimalParse, ReadsTheUsualNotationAndKeepsTheScale) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The scale is the decimals written less the exponent: "1.5E-2" has 1 + 2 = 3 decimals and
    // reads 0.015, "-1.25e+2" has 2 - 2 = 0 and reads -125. Where that goes below zero, as in
    // "1e3", the zeros are written out.
    const Case cases[] = {
        {"1500.00", "1500.00"},
        {"  -2.5 ", "-2.5"},
        {"\t+7\n", "7"},
        {".5", "0.5"},
        {"1.", "1"},
        {"0.00", "0.00"},
        {"-0", "0"},
        {"007.10", "7.10"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"25e-1", "2.5"},
        {"-1.25e+2", "-125"},
        {"0e-2", "0.00"},
        {"2.675", "2.675"},
        {"170141183460469231731687303715884105727", "170141183460469231731687303715884105727"},
        // Digits beyond the finest scale are rounded rather than refused.
        {"0.1234567890123456789012345678901234567891", "0.123456789012345678901234567890123457"},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(std::string_view(c.text));
        // Leaves the whole test at the first unreadable text, since dereferencing an empty result
        // below would be undefined.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->to_string(), c.expected) << c.text;
    }
}

TEST(DecimalParse, RefusesAnythingButAPlainNumber) {
    // The last entries are about range: 1e39 is above the largest mantissa, about 1.7e38, the
    // 39-digit number is exactly one above it, and the huge exponent must be refused rather than
    // wrap around to a small one.
    const char* refused[] = {
        "",
        "   ",
        "NaN",
        "nan",
        "sNaN",
        "Infinity",
        "-inf",
        "1 500",
        "1,5",
        "1.2.3",
        ".",
        "-",
        "e5",
        "1e",
        "1e+",
        "--1",
        "0x10",
        "1_000",
        "12abc",
        "1.5 e3",
        "1e39",
        "-1e40",
        "170141183460469231731687303715884105728",
        "1e999999999999",
    };
    for (const char* text : refused) EXPECT_FALSE(Decimal::parse(std::string_view(text)).has_value()) << text;
}

TEST(DecimalParse, UnicodeTextIgnoresSurroundingSpaceOnly) {
    // A no-break space and an em space are trimmed at the ends, but the same no-break space
    // between digits makes the text no number.
    EXPECT_EQ(Decimal::parse(QStringLiteral("\u00a012.5\u2003"))->to_string(), "12.5");
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1\u00a0500")).has_value());
    EXPECT_FALSE(Decimal::parse(QStringLiteral("\u0661\u0662")).has_value());  // Arabic-Indic digits
    EXPECT_THROW(Decimal::from_string("abc"), DecimalError);
}

TEST(DecimalFromDouble, UsesTheShortestRoundTripText) {
    struct Case {
        double v;
        const char* expected;
    };
    // 0.1 + 0.2 is a different double from 0.3 and needs 17 digits to be told apart, so its text
    // shows them. Negative zero loses its sign.
    const Case cases[] = {
        {2.675, "2.675"},
        {0.1, "0.1"},
        {-0.005, "-0.005"},
        {1e20, "100000000000000000000"},
        {-0.0, "0"},
        {1e-7, "0.0000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {4500.0, "4500"},
        {8.79838978744554e+19, "87983897874455400000"},  // not the exact binary expansion
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::from_double(c.v).to_string(), c.expected) << c.v;
    EXPECT_THROW(Decimal::from_double(std::nan("")), DecimalError);
    EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::infinity()), DecimalError);
}

TEST(DecimalText, KeepsTheScaleAndNeverSignsZero) {
    EXPECT_EQ(Decimal::from_mantissa(150000, 2).to_string(), "1500.00");
    EXPECT_EQ(Decimal::from_mantissa(-50, 2).to_string(), "-0.50");
    EXPECT_EQ(Decimal::from_mantissa(5, 3).to_string(), "0.005");
    EXPECT_EQ(Decimal::from_mantissa(0, 2).to_string(), "0.00");
    EXPECT_EQ((-Decimal::from_mantissa(0, 2)).to_string(), "0.00");
    // A negative scale multiplies: 7 with scale -3 is 7 * 1000, held as a whole number.
    EXPECT_EQ(Decimal::from_mantissa(7, -3).to_string(), "7000");
    EXPECT_EQ(Decimal(-42).to_qstring(), QStringLiteral("-42"));
    EXPECT_EQ(D("1.500").normalized().to_string(), "1.5");
    EXPECT_EQ(D("2.00").normalized().to_string(), "2");
    EXPECT_EQ(D("0.000").normalized().to_string(), "0");
}

TEST(DecimalQuantize, RoundsByTheRequestedRule) {
    struct Case {
        const char* value;
        int scale;
        Rounding mode;
        const char* expected;
    };
    // HalfUp sends a tie away from zero, so -0.005 gives -0.01. HalfEven sends it to the even
    // neighbour: 2.665 gives 2.66 but 2.675 gives 2.68, and 2.6651 is past the tie, so it goes up.
    // Down cuts toward zero for both signs.
    const Case cases[] = {
        {"2.675", 2, Rounding::HalfUp, "2.68"},     {"2.665", 2, Rounding::HalfUp, "2.67"},
        {"-2.675", 2, Rounding::HalfUp, "-2.68"},   {"0.004", 2, Rounding::HalfUp, "0.00"},
        {"-0.005", 2, Rounding::HalfUp, "-0.01"},   {"0.005", 2, Rounding::HalfUp, "0.01"},
        {"-0.004", 2, Rounding::HalfUp, "0.00"},    {"5", 2, Rounding::HalfUp, "5.00"},
        {"1.5", 0, Rounding::HalfUp, "2"},          {"2.5", 0, Rounding::HalfUp, "3"},
        {"2.665", 2, Rounding::HalfEven, "2.66"},   {"2.675", 2, Rounding::HalfEven, "2.68"},
        {"-2.665", 2, Rounding::HalfEven, "-2.66"}, {"2.6651", 2, Rounding::HalfEven, "2.67"},
        {"2.5", 0, Rounding::HalfEven, "2"},        {"3.5", 0, Rounding::HalfEven, "4"},
        {"2.679", 2, Rounding::Down, "2.67"},       {"-2.679", 2, Rounding::Down, "-2.67"},
        {"12.3456", 3, Rounding::HalfUp, "12.346"}, {"0.5", 0, Rounding::Down, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.value).quantize(c.scale, c.mode).to_string(), c.expected)
            << c.value << " to " << c.scale << " mode " << static_cast<int>(c.mode);
    }
    // Two decimals would need the mantissa 1e39, beyond the range, so adding zeros can fail as
    // well.
    EXPECT_THROW(D("1e37").quantize(2), DecimalError);
}

TEST(DecimalArithmetic, AddSubtractMultiplyExactly) {
    // A sum keeps the larger scale of its operands, a product adds them: 2 and 4 decimals give the
    // 6 of -450.000000.
    EXPECT_EQ((D("0.1") + D("0.2")).to_string(), "0.3");
    EXPECT_EQ((D("1.50") + D("2.5")).to_string(), "4.00");
    EXPECT_EQ((D("1.50") - D("2.5")).to_string(), "-1.00");
    EXPECT_EQ((D("1.5") * D("1.5")).to_string(), "2.25");
    EXPECT_EQ((D("-4500.00") * D("0.1000")).to_string(), "-450.000000");
    EXPECT_EQ((Decimal(3) * D("-0.00")).to_string(), "0.00");
    Decimal total = D("10.00");
    total += D("0.05");
    total -= Decimal(1);
    total *= Decimal(2);
    EXPECT_EQ(total.to_string(), "18.10");
}

TEST(DecimalArithmetic, DividesToTwentyEightSignificantDigits) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // The 28 digits count from the first nonzero one, so 0.000001 / 3 has six zeros and then 28
    // threes. An exact quotient drops its trailing zeros (6.00 / 2 is 3), and a 32-digit dividend
    // is rounded even when divided by 1: its last four digits, 9012, round up to 10000.
    const Case cases[] = {
        {"1", "3", "0.3333333333333333333333333333"},
        {"2", "3", "0.6666666666666666666666666667"},
        {"100", "7", "14.28571428571428571428571429"},
        {"-1", "8", "-0.125"},
        {"1", "-4", "-0.25"},
        {"6.00", "2", "3"},
        {"4500.00", "0.5", "9000"},
        {"1e20", "1e-10", "1000000000000000000000000000000"},
        {"0.000001", "3", "0.0000003333333333333333333333333333"},
        {"12345678901234567890123456789012", "1", "12345678901234567890123456790000"},
    };
    for (const auto& c : cases) EXPECT_EQ((D(c.a) / D(c.b)).to_string(), c.expected) << c.a << " / " << c.b;
    EXPECT_THROW(Decimal(1) / D("0.00"), DecimalError);
}

TEST(DecimalArithmetic, LongFractionsAreKeptExactlyOrRefused) {
    const Decimal third = Decimal(1) / Decimal(3);
    // The product is just under 1500 with 2 + 28 = 30 decimals, which still fits; only quantize
    // brings it to 1500.00.
    EXPECT_EQ((D("4500.00") * third).quantize(2).to_string(), "1500.00");
    // 56 decimals, or a 12-digit whole part beside 28 decimals, cannot be held exactly: refused
    // rather than silently rounded.
    EXPECT_THROW(third * third, DecimalError);
    EXPECT_THROW(third + D("1000000000000"), DecimalError);
}

// Binary fractions never become decimals implicitly: Decimal(100) == 100.4 would compare with 100
// and price * 0.5 would multiply by 0.
static_assert(!std::is_constructible_v<Decimal, double>);
static_assert(!std::is_constructible_v<Decimal, float>);
static_assert(!std::is_convertible_v<double, Decimal>);  // Decimal d = 1.5; does not compile
static_assert(!std::is_convertible_v<long double, Decimal>);
static_assert(std::is_convertible_v<int, Decimal> && std::is_convertible_v<unsigned long long, Decimal>);
// A requires-expression is false where the operator would not compile, so a forbidden mix can be
// asserted here instead of breaking the build.
template <class T>
concept ComparesWithDecimal = requires(Decimal d, T v) {
    d == v;
};
template <class T>
concept MultipliesDecimal = requires(Decimal d, T v) {
    d* v;
};
static_assert(ComparesWithDecimal<int> && !ComparesWithDecimal<double>);
static_assert(MultipliesDecimal<long> && !MultipliesDecimal<double>);

TEST(DecimalConstruct, WholeNumbersOfEveryWidth) {
    // The first value would turn negative if it passed through a signed 64-bit integer, and the
    // second has no positive counterpart in one.
    EXPECT_EQ(Decimal(std::numeric_limits<unsigned long long>::max()).to_string(), "18446744073709551615");
    EXPECT_EQ(Decimal(std::numeric_limits<long long>::min()).to_string(), "-9223372036854775808");
    EXPECT_EQ(Decimal(static_cast<short>(-7)) * 3, Decimal(-21));
}

TEST(DecimalArithmetic, ExactNearTheLimits) {
    const Decimal big = Decimal::from_mantissa(std::numeric_limits<Decimal::Int>::max(), 0);
    struct Case {
        Decimal result;
        const char* expected;
    };
    // Each result is computed while the array is built, so one that throws ends the test before
    // any comparison. In the product of the two long tenths the scales add up past the finest one,
    // 36 decimals, and only zeros are given up.
    const Case cases[] = {
        {big - Decimal(1), "170141183460469231731687303715884105726"},
        {-big + Decimal(1), "-170141183460469231731687303715884105726"},
        {big + -big, "0"},
        // Aligning the scales would overflow, but only zero decimals stand in the way.
        {big + D("0.00"), "170141183460469231731687303715884105727"},
        {big * D("1.0"), "170141183460469231731687303715884105727"},
        {D("1e37") + D("0.1"), "10000000000000000000000000000000000000.1"},
        // 2e37 alone does not fit at one decimal, the difference does.
        {D("2e37") - D("17000000000000000000000000000000000000.1"),
         "2999999999999999999999999999999999999.9"},
        {D("1e19") * D("1e19"), "100000000000000000000000000000000000000"},
        {D("0.10000000000000000000") * D("0.10000000000000000000"), "0.010000000000000000000000000000000000"},
        {D("-0.5") * D("0.2"), "-0.10"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result.to_string(), c.expected);
    EXPECT_THROW(big + Decimal(1), DecimalError);
    EXPECT_THROW(-big - Decimal(1), DecimalError);
    EXPECT_THROW(big + D("0.1"), DecimalError);         // the fraction would be lost
    EXPECT_THROW(D("1e38") + D("0.10"), DecimalError);  // 1e39 + 1 tenths does not fit
    EXPECT_THROW(D("1e20") * D("1e19"), DecimalError);
    EXPECT_THROW(D("1e-20") * D("1e-20"), DecimalError);  // 40 decimals
    EXPECT_THROW(big * Decimal(-2), DecimalError);
    // The lowest integer has no positive counterpart. Refusing it keeps the range symmetric, so
    // that negating a Decimal cannot overflow.
    EXPECT_THROW(Decimal::from_mantissa(std::numeric_limits<Decimal::Int>::min(), 0), DecimalError);
}

TEST(DecimalCompare, IsNumeric) {
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_EQ(D("0"), D("-0.00"));
    EXPECT_LT(D("1.49"), D("1.5"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_GT(D("-0.001"), D("-1"));
    EXPECT_GT(D("1e30"), D("999999999999999999999999999999.999999"));
    // Both differ only in the 36th decimal, which a comparison through double would not see.
    EXPECT_LT(D("1.000000000000000000000000000000000001"), D("1.000000000000000000000000000000000002"));
    EXPECT_NE(D("0.1"), D("0.10000000001"));
}

TEST(DecimalConvert, ToDoubleAndToInt) {
    EXPECT_EQ(D("2.675").to_double(), 2.675);
    EXPECT_EQ(D("-1500.50").to_double(), -1500.5);
    // Conversion cuts toward zero, so -7.9 gives -7 and not -8. A value one above the 64-bit
    // maximum throws.
    EXPECT_EQ(D("7.9").to_int64(), 7);
    EXPECT_EQ(D("-7.9").to_int64(), -7);
    EXPECT_EQ(D("-9223372036854775808").to_int64(), std::numeric_limits<long long>::min());
    EXPECT_THROW(D("9223372036854775808").to_int64(), DecimalError);
}

}  // namespace
}  // namespace darsova
