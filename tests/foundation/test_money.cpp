// The type in which amounts reach the services: exact at the cent, within its column, never from a
// floating-point number, and from text only as a person or a file writes an amount.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <type_traits>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/money.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "services/error_key.h"

namespace darsova {
namespace {

// is_constructible counts explicit construction too, so these hold even for a written-out
// Money(1.5). A bool needs its own line because it would otherwise convert to an integer.
static_assert(!std::is_constructible_v<Money, double>);
static_assert(!std::is_constructible_v<Money, float>);
static_assert(!std::is_constructible_v<Money, QString>);
static_assert(!std::is_constructible_v<Money, const char*>);
static_assert(!std::is_constructible_v<Money, bool>);
// Whole units only when asked for: an identifier passed where an amount belongs does not compile.
static_assert(!std::is_convertible_v<int, Money>);
// is_convertible looks at implicit conversion only: a Decimal has to pass through Money::of, where
// it is rounded and checked.
static_assert(!std::is_convertible_v<Decimal, Money>);
// A total narrows to an amount only through Money::of, which checks the column; an amount widens.
static_assert(!std::is_convertible_v<Total, Money>);
// This widening is what lets the tests below mix a Total with a Money in sums and comparisons.
static_assert(std::is_convertible_v<Money, Total>);
static_assert(!std::is_constructible_v<Total, double>);
static_assert(!std::is_convertible_v<Decimal, Total>);

Decimal D(const char* text) {
    return Decimal::from_string(text);
}

using testing::error_key;

TEST(MoneyType, HoldsTwoDecimals) {
    EXPECT_EQ(Money().to_qstring(), QStringLiteral("0.00"));
    EXPECT_EQ(Money(1500).to_qstring(), QStringLiteral("1500.00"));
    EXPECT_EQ(Money(-3).to_qstring(), QStringLiteral("-3.00"));
    // The scale is two even when the value came from a whole number, so the text form always shows
    // the cents.
    EXPECT_EQ(Money(7).decimal().scale(), 2);
    EXPECT_EQ(Money::of(D("4500")).decimal().scale(), 2);
}

// Ties go away from zero in both signs: 2.665 gives 2.67, where rounding to the even digit would
// give 2.66, and -0.005 gives -0.01. The last row is past the limit before rounding but fits after
// it, so it is accepted.
TEST(MoneyType, RoundsHalvesAwayFromZero) {
    const struct {
        const char* exact;
        const char* amount;
    } cases[] = {
        {"2.675", "2.68"},
        {"2.665", "2.67"},
        {"-2.675", "-2.68"},
        {"0.004", "0.00"},
        {"-0.005", "-0.01"},
        {"12.5", "12.50"},
        {"9999999999.994", "9999999999.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::of(D(c.exact)).to_qstring(), QString::fromLatin1(c.amount)) << c.exact;
    // An empty optional stays empty and does not become 0.00.
    EXPECT_EQ(Money::of(std::optional<Decimal>()), std::nullopt);
    EXPECT_EQ(Money::of(std::optional<Decimal>(D("1.5"))), Money::of(D("1.50")));
}

TEST(MoneyType, RefusesWhatDoesNotFitItsColumn) {
    // The column is checked after rounding: 9999999999.995 rounds to 10000000000.00 and is
    // refused, while the 9999999999.994 above is kept.
    for (const char* wide : {"9999999999.995", "10000000000", "-10000000000", "1e37"}) {
        i18n::Params params;
        EXPECT_EQ(error_key([&] { Money::of(D(wide)); }, &params), QStringLiteral("errors.amount_too_large"))
            << wide;
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("limit"));
        // The error carries the limit already formatted for display, not the refused amount.
        EXPECT_EQ(params[0].second.text(), i18n::currency::format_amount(services::common::MAX_AMOUNT));
    }
    // The constructor from whole units applies the same limit as Money::of.
    EXPECT_EQ(error_key([] { Money(10'000'000'000LL); }), QStringLiteral("errors.amount_too_large"));
    // The limit itself is allowed, on both sides of zero.
    EXPECT_EQ(Money::of(services::common::MAX_AMOUNT).decimal(), services::common::MAX_AMOUNT);
    EXPECT_EQ(Money::of(-services::common::MAX_AMOUNT).decimal(), -services::common::MAX_AMOUNT);
}

TEST(MoneyType, ComparesByAmount) {
    EXPECT_EQ(Money::of(D("12.5")), Money::of(D("12.50")));
    EXPECT_LT(Money::of(D("1.99")), Money(2));
    EXPECT_GT(Money(), Money(-1));
    EXPECT_TRUE(Money().is_zero());
    EXPECT_EQ(Money(-4).sign(), -1);
}

TEST(MoneyType, ReadsAmountsAsTheyAreTypedOrShown) {
    // The syntax is parse_amount's (tested with it); the reading rounds and keeps two decimals.
    EXPECT_EQ(Money::read(QStringLiteral("1 500,5")).to_qstring(), QStringLiteral("1500.50"));
    // Arabic-Indic digits are read as the digits 1250.
    EXPECT_EQ(Money::read(QString::fromUtf16(u"\u0661\u0662\u0665\u0660")).to_qstring(),
              QStringLiteral("1250.00"));
    EXPECT_EQ(Money::read(QStringLiteral("2,675")).to_qstring(), QStringLiteral("2.68"));
    // What format_amount shows in a language must be readable again in that language, with its own
    // separators and sign, and give back the same amount.
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const char* a : {"0.00", "-1234.50", "9999999999.99"})
            EXPECT_EQ(Money::read(i18n::currency::format_amount(D(a))).decimal(), D(a)) << lang << " " << a;
    }
    // The language stays set after the loop, so it is put back for the tests that run later in the
    // same process.
    i18n::set_language("fr");
}

// The fault: "1e9" was stored as a billion, and a blank field as 0.00.
TEST(MoneyType, TextThatIsNoAmountIsRefusedWithTheTextAsGiven) {
    // Covers blank text, exponents in Latin and Arabic-Indic digits, words, an unfinished sum, two
    // kinds of separator together, and an amount with a currency sign.
    for (const char16_t* text : {u"", u"   ", u"1e9", u"1E3", u"2,5e2", u"\u0661e\u0663", u"abc", u"12 - 3",
                                 u"1,234.56", u"NaN", u"Infinity", u"1\u00a0500 \u20ac"}) {
        const QString given = QString::fromUtf16(text);
        i18n::Params params;
        EXPECT_EQ(error_key([&] { Money::read(given); }, &params), QStringLiteral("errors.invalid_amount"))
            << given.toStdString();
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("value"));
        // The parameter is the text unchanged, blanks included, so the message can show what was
        // entered.
        EXPECT_EQ(params[0].second.text(), given);
    }
    // Well-formed text with too large a value gets the error for size, not the one for syntax.
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("10 000 000 000")); }),
              QStringLiteral("errors.amount_too_large"));
}

TEST(MoneyType, ExtraDecimalsAreRoundedOrRefused) {
    using Extra = Money::ExtraDecimals;
    // Without the second argument, extra decimals are rounded.
    EXPECT_EQ(Money::read(QStringLiteral("3,456")).to_qstring(), QStringLiteral("3.46"));
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("3,456"), Extra::Refuse); }),
              QStringLiteral("errors.invalid_amount"));
    // Rounding would turn this into 0.00; with Refuse it is an error instead.
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("0,004"), Extra::Refuse); }),
              QStringLiteral("errors.invalid_amount"));
    // Trailing zeros are no extra decimals.
    EXPECT_EQ(Money::read(QStringLiteral("3,4500"), Extra::Refuse).to_qstring(), QStringLiteral("3.45"));
    EXPECT_EQ(Money::read(QStringLiteral("7"), Extra::Refuse).to_qstring(), QStringLiteral("7.00"));
}

TEST(MoneyType, APositiveAmountIsAboveZero) {
    EXPECT_EQ(services::common::positive_money(Money::of(D("0.01"))), D("0.01"));
    // 0.004 is already 0.00 once Money::of has rounded it, so it is refused like zero.
    for (const Money& m : {Money(), Money(-1), Money::of(D("0.004"))}) {
        EXPECT_EQ(error_key([&] { services::common::positive_money(m); }),
                  QStringLiteral("errors.amount_must_be_positive"))
            << m.to_qstring().toStdString();
    }
}

// Money adds as exactly as it is held, and a result its column would not hold is refused like
// such an amount; a Total carries on past the column.
TEST(MoneyType, AddsAndSubtractsExactlyWithinItsColumn) {
    // Each row is tried with the plain operator, with its assigning form and through a Total, and
    // the three must agree on the result or on the refusal.
    const struct {
        const char* a;
        char op;
        const char* b;
        const char* result;  // nullptr: refused as too large for the column
    } cases[] = {
        {"0.99", '+', "0.01", "1.00"},
        {"1999.95", '+', "0.05", "2000.00"},
        {"1.00", '-', "0.01", "0.99"},
        {"1.00", '-', "2.50", "-1.50"},
        {"-0.01", '+', "0.01", "0.00"},
        {"-7.25", '-', "-7.25", "0.00"},
        {"-9999999999.98", '-', "0.01", "-9999999999.99"},
        {"9999999999.98", '+', "0.01", "9999999999.99"},
        {"9999999999.99", '-', "9999999999.99", "0.00"},
        {"9999999999.99", '+', "0.01", nullptr},
        {"9999999999.99", '-', "-0.01", nullptr},
        {"-9999999999.99", '-', "0.01", nullptr},
        {"5000000000.00", '+', "5000000000.00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        const Money a = Money::of(D(c.a)), b = Money::of(D(c.b));
        const auto apply = [&] { return c.op == '+' ? a + b : a - b; };
        // Works on a copy, so `a` is unchanged for the other checks. The lambda returns by value,
        // so no reference to the local `m` escapes.
        const auto assign = [&] {
            Money m = a;
            return c.op == '+' ? (m += b) : (m -= b);
        };
        // Computed for the refused rows too: 9999999999.99 + 0.01 is 10000000000.00 as a Total,
        // and only narrowing it to Money fails.
        const Total wide = c.op == '+' ? Total(a) + b : Total(a) - b;
        EXPECT_EQ(wide.decimal(), D(c.a) + (c.op == '+' ? D(c.b) : -D(c.b)));
        if (c.result) {
            EXPECT_EQ(apply().to_qstring(), QString::fromLatin1(c.result));
            EXPECT_EQ(assign(), apply());
            // Narrowing the Total must give the same amount as adding directly.
            EXPECT_EQ(Money::of(wide), apply());
        } else {
            i18n::Params params;
            EXPECT_EQ(error_key([&] { apply(); }, &params), QStringLiteral("errors.amount_too_large"));
            ASSERT_EQ(params.size(), 1u);
            EXPECT_EQ(params[0].second.text(), i18n::currency::format_amount(services::common::MAX_AMOUNT));
            EXPECT_EQ(error_key([&] { assign(); }), QStringLiteral("errors.amount_too_large"));
            EXPECT_EQ(error_key([&] { Money::of(wide); }), QStringLiteral("errors.amount_too_large"));
        }
    }
    // The column's range is symmetric, so negating an amount cannot leave it.
    EXPECT_EQ((-Money::of(services::common::MAX_AMOUNT)).decimal(), -services::common::MAX_AMOUNT);
    // Zero has no negative form in the text.
    EXPECT_EQ((-Money()).to_qstring(), QStringLiteral("0.00"));
}

TEST(MoneyType, ATotalGoesPastTheColumnAndComparesWithAmounts) {
    Total year;
    EXPECT_EQ(year.to_qstring(), QStringLiteral("0.00"));
    const Money big = Money::of(services::common::MAX_AMOUNT);
    // Three times 9999999999.99 is 29999999999.97; the 0.03 added next makes exactly
    // 30000000000.00, three times past the column.
    for (int i = 0; i < 3; ++i) year += big;
    year += Money::of(D("0.03"));
    EXPECT_EQ(year.to_qstring(), QStringLiteral("30000000000.00"));
    EXPECT_GT(year, big);
    // Evaluated from the left, so each step is a Total and none has to fit the column.
    EXPECT_EQ(year - big - big - big, Money::of(D("0.03")));
    year -= Total::of(D("30000000000"));
    EXPECT_TRUE(year.is_zero());
    EXPECT_EQ(year.sign(), 0);
    EXPECT_EQ((-Total(Money(4))).sign(), -1);
    // Read from a sum: to the cent, halves away from zero, the scale always two.
    EXPECT_EQ(Total::of(D("12.345")).to_qstring(), QStringLiteral("12.35"));
    EXPECT_EQ(Total::of(D("-12.345")).to_qstring(), QStringLiteral("-12.35"));
    EXPECT_EQ(Total::of(D("7")).to_qstring(), QStringLiteral("7.00"));
    // Comparison is by amount whatever the scale it came from, across the two types.
    const struct {
        Total total;
        Money amount;
        int order;
    } cases[] = {
        {Total::of(D("12.5")), Money::of(D("12.50")), 0},
        {Total::of(D("12.500")), Money::of(D("12.5")), 0},
        {Total::of(D("1.99")), Money(2), -1},
        {Total::of(D("-0.01")), Money(), -1},
        {Total::of(D("10000000000")), big, 1},
    };
    // `order` is the sign of total against amount. Equality and order are tried with the operands
    // both ways round, since the two types differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total.to_qstring().toStdString());
        EXPECT_EQ(c.total == c.amount, c.order == 0);
        EXPECT_EQ(c.amount == c.total, c.order == 0);
        EXPECT_EQ(c.total < c.amount, c.order < 0);
        EXPECT_EQ(c.amount > c.total, c.order < 0);
        EXPECT_EQ(c.total > c.amount, c.order > 0);
    }
    // Total::of has already rounded to 9999999999.99, so the narrowing finds an amount that fits.
    EXPECT_EQ(Money::of(Total::of(D("9999999999.994"))), big);
}

}  // namespace
}  // namespace darsova
