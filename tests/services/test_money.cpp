// The type in which amounts reach the services: exact at the cent, within its column, never from a
// floating-point number, and from text only as a person or a file writes an amount.
#include <gtest/gtest.h>

#include <QString>
#include <type_traits>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/currency.h"
#include "darsova/services/money.h"
#include "error_key.h"

namespace darsova {
namespace {

// is_constructible also looks at explicit constructors, so even a deliberate Money(2.9) is ruled
// out. If an integer constructor took it, the value would be cut to 2.
static_assert(!std::is_constructible_v<Money, double>);
static_assert(!std::is_constructible_v<Money, float>);
static_assert(!std::is_constructible_v<Money, QString>);
static_assert(!std::is_constructible_v<Money, const char*>);
// A bool converts to an integer by itself, so without a barrier true would become 1.00.
static_assert(!std::is_constructible_v<Money, bool>);
// Whole units only when asked for: an identifier passed where an amount belongs does not compile.
static_assert(!std::is_convertible_v<int, Money>);
// A Decimal has to go through Money::of, where rounding and the limit are applied.
static_assert(!std::is_convertible_v<Decimal, Money>);

Decimal D(const char* text) {
    return Decimal::from_string(text);
}

using testing::error_key;

// The scale is 2 whatever the source, so 4500 without decimals is held as 4500.00.
TEST(MoneyType, HoldsTwoDecimals) {
    EXPECT_EQ(Money().to_qstring(), QStringLiteral("0.00"));
    EXPECT_EQ(Money(1500).to_qstring(), QStringLiteral("1500.00"));
    EXPECT_EQ(Money(-3).to_qstring(), QStringLiteral("-3.00"));
    EXPECT_EQ(Money(7).decimal().scale(), 2);
    EXPECT_EQ(Money::of(D("4500")).decimal().scale(), 2);
}

// 2.665 tells this rule from rounding to even, which would give 2.66, and -0.005 tells it from
// rounding halves upwards, which would give 0.00. 2.675 would come out as 2.67 if it passed
// through a double, whose nearest value lies just below.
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
    // An absent amount stays absent and does not turn into zero.
    EXPECT_EQ(Money::of(std::optional<Decimal>()), std::nullopt);
    EXPECT_EQ(Money::of(std::optional<Decimal>(D("1.5"))), Money::of(D("1.50")));
}

// The limit applies to the rounded amount: 9999999999.995 becomes 10000000000.00 and is refused,
// while 9999999999.994 in the test above rounds down and fits.
TEST(MoneyType, RefusesWhatDoesNotFitItsColumn) {
    for (const char* wide : {"9999999999.995", "10000000000", "-10000000000", "1e37"}) {
        i18n::Params params;
        EXPECT_EQ(error_key([&] { Money::of(D(wide)); }, &params), QStringLiteral("errors.amount_too_large"))
            << wide;
        // Fatal, because the next lines index params[0].
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("limit"));
        EXPECT_EQ(params[0].second.text(), services::currency::format_amount(services::common::MAX_AMOUNT));
    }
    // The whole-number constructor checks the limit as well, not just Money::of.
    EXPECT_EQ(error_key([] { Money(10'000'000'000LL); }), QStringLiteral("errors.amount_too_large"));
    // The limit itself is accepted, on both sides of zero.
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
    // Arabic-Indic digits one, two, five and zero, read as 1250.
    EXPECT_EQ(Money::read(QString::fromUtf16(u"\u0661\u0662\u0665\u0660")).to_qstring(),
              QStringLiteral("1250.00"));
    // A comma marks the decimals even with three digits after it: the result is 2.68, not 2675.00.
    EXPECT_EQ(Money::read(QStringLiteral("2,675")).to_qstring(), QStringLiteral("2.68"));
    for (const char* lang : {"fr", "ar"}) {
        // format_amount() writes for the current language, so what is shown in either one must
        // read back to the same amount.
        i18n::set_language(lang);
        for (const char* a : {"0.00", "-1234.50", "9999999999.99"})
            EXPECT_EQ(Money::read(services::currency::format_amount(D(a))).decimal(), D(a))
                << lang << " " << a;
    }
    // The language is shared by the whole program, so it is put back for the tests that follow.
    // The checks above are non-fatal, so a failure among them still reaches this line.
    i18n::set_language("fr");
}

// The fault: "1e9" was stored as a billion, and a blank field as 0.00.
TEST(MoneyType, TextThatIsNoAmountIsRefusedWithTheTextAsGiven) {
    // Exponents are refused in each form, with a decimal comma or Arabic digits too, as are two
    // kinds of separator together and a currency sign.
    for (const char16_t* text : {u"", u"   ", u"1e9", u"1E3", u"2,5e2", u"\u0661e\u0663", u"abc", u"12 - 3",
                                 u"1,234.56", u"NaN", u"Infinity", u"1\u00a0500 \u20ac"}) {
        const QString given = QString::fromUtf16(text);
        i18n::Params params;
        EXPECT_EQ(error_key([&] { Money::read(given); }, &params), QStringLiteral("errors.invalid_amount"))
            << given.toStdString();
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("value"));
        // The text comes back untouched: three spaces are reported as three spaces, not as an
        // empty value.
        EXPECT_EQ(params[0].second.text(), given);
    }
    // Well-formed text beyond the limit gets the error about size, not the one about syntax.
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("10 000 000 000")); }),
              QStringLiteral("errors.amount_too_large"));
}

TEST(MoneyType, ExtraDecimalsAreRoundedOrRefused) {
    using Extra = Money::ExtraDecimals;
    EXPECT_EQ(Money::read(QStringLiteral("3,456")).to_qstring(), QStringLiteral("3.46"));
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("3,456"), Extra::Refuse); }),
              QStringLiteral("errors.invalid_amount"));
    // Refused for its third decimal, even though rounding would have given a plain 0.00.
    EXPECT_EQ(error_key([] { Money::read(QStringLiteral("0,004"), Extra::Refuse); }),
              QStringLiteral("errors.invalid_amount"));
    // Trailing zeros are no extra decimals.
    EXPECT_EQ(Money::read(QStringLiteral("3,4500"), Extra::Refuse).to_qstring(), QStringLiteral("3.45"));
    EXPECT_EQ(Money::read(QStringLiteral("7"), Extra::Refuse).to_qstring(), QStringLiteral("7.00"));
}

// The sign is judged after rounding: 0.004 is already 0.00 by the time it arrives and is refused,
// so 0.01 is the smallest amount that passes.
TEST(MoneyType, APositiveAmountIsAboveZero) {
    EXPECT_EQ(services::common::positive_money(Money::of(D("0.01"))), D("0.01"));
    for (const Money& m : {Money(), Money(-1), Money::of(D("0.004"))}) {
        EXPECT_EQ(error_key([&] { services::common::positive_money(m); }),
                  QStringLiteral("errors.amount_must_be_positive"))
            << m.to_qstring().toStdString();
    }
}

}  // namespace
}  // namespace darsova
