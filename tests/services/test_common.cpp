/*
 * Pins down the helpers that services share: the text form of message values, the reading of
 * amounts, month keys, required text and the next free code. Most tests walk a table of cases and
 * print the input on failure, so a new rule usually means a new row. Refusals go through
 * error_key, which runs the call, gives back the key of the error and fills the parameters to be
 * checked. The NextCode tests alone need a database, made afresh in a temporary directory. The
 * language is state shared by the whole process, so the test that changes it sets it back to "fr".
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "error_key.h"

namespace darsova::services::common {
namespace {

using i18n::Value;

// Exact decimals: 2.675 made here is 2.675, whereas the double of that name lies slightly below
// it.
Decimal D(const char* text) {
    return Decimal::from_string(text);
}

using testing::error_key;

// --- Value text forms ---------------------------------------------------------------------------

TEST(ValueText, WritesEachKindAsAMessageShowsIt) {
    struct Case {
        Value value;
        const char* expected;
    };
    // Doubles use the fewest digits that read back to the same value, keep at least one decimal,
    // and switch to an exponent from 1e16 upwards and below 0.0001. A Decimal keeps its scale, so
    // mantissa 150000 with scale 2 gives 1500.00. Fractions of a second appear only when there are
    // some, in six digits: 7 ms becomes .007000.
    const Case cases[] = {
        {Value(), "None"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(42), "42"},
        {Value(-7LL), "-7"},
        {Value(2.5), "2.5"},
        {Value(3.0), "3.0"},
        {Value(-0.0), "-0.0"},
        {Value(2.675), "2.675"},
        {Value(0.1 + 0.2), "0.30000000000000004"},
        {Value(0.0001), "0.0001"},
        {Value(1e-5), "1e-05"},
        {Value(123456789012345.6), "123456789012345.6"},
        {Value(1e15), "1000000000000000.0"},
        {Value(1e16), "1e+16"},
        {Value(1.5e300), "1.5e+300"},
        {Value(std::nan("")), "nan"},
        {Value(Decimal::from_mantissa(150000, 2)), "1500.00"},
        {Value("abc"), "abc"},
        {Value(QDate(2024, 9, 5)), "2024-09-05"},
        {Value(QDateTime(QDate(2024, 9, 5), QTime(14, 3, 7))), "2024-09-05 14:03:07"},
        {Value(QDateTime(QDate(2024, 9, 5), QTime(14, 3, 7, 250))), "2024-09-05 14:03:07.250000"},
        {Value(QTime(8, 5, 0)), "08:05:00"},
        {Value(QTime(8, 5, 0, 7)), "08:05:00.007000"},
        {Value(std::optional<int>()), "None"},
        {Value(std::optional<int>(5)), "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.text(), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(ValueText, ReprQuotesTextOnly) {
    EXPECT_EQ(Value("abc").repr(), QStringLiteral("'abc'"));
    // An apostrophe inside the text is escaped with a backslash, so the closing quote stays
    // unmistakable.
    EXPECT_EQ(Value("l'eau").repr(), QStringLiteral("'l\\'eau'"));
    EXPECT_EQ(Value("").repr(), QStringLiteral("''"));
    EXPECT_EQ(Value(7).repr(), QStringLiteral("7"));
    EXPECT_EQ(Value(Decimal::from_mantissa(250, 2)).repr(), QStringLiteral("2.50"));
    EXPECT_EQ(Value().repr(), QStringLiteral("None"));
}

// --- money ----------------------------------------------------------------------------------------

TEST(Money, ReadsAndRoundsToTheCent) {
    struct Case {
        Value value;
        const char* expected;
    };
    // An absent value counts as zero, while blank text is refused in a later test. Halves round
    // away from zero: -0.005 gives -0.01, and 2.665 gives 2.67 where rounding to even would give
    // 2.66. The double 2.675 must give 2.68 although it is stored just under the half, so it has
    // to be rounded by its written form, not its binary value.
    const Case cases[] = {
        {Value(), "0.00"},
        {Value(""), "0.00"},
        {Value(0), "0.00"},
        {Value(4500), "4500.00"},
        {Value("1 500,5"), "1500.50"},
        {Value(QStringLiteral("1\u00a0500,5")), "1500.50"},
        {Value(" 12,50 "), "12.50"},
        {Value("-3"), "-3.00"},
        {Value(2.675), "2.68"},
        {Value(1e-5), "0.00"},  // a number handed over as a number, whose text has an exponent
        {Value(1e9), "1000000000.00"},
        {Value(D("2.675")), "2.68"},
        {Value(2.665), "2.67"},
        {Value(-2.675), "-2.68"},
        {Value(0.004), "0.00"},
        {Value(-0.005), "-0.01"},
        {Value(D("-0.005")), "-0.01"},
        {Value(D("12.5")), "12.50"},
        {Value(std::optional<Decimal>()), "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money(c.value).to_string(), c.expected) << c.value.text().toStdString();
}

// Each kind of argument is passed bare, without naming Value. An overload of money that made one
// of these calls ambiguous would stop this test from compiling.
TEST(Money, DirectCallsAreUnambiguous) {
    EXPECT_EQ(money(4500).to_string(), "4500.00");
    EXPECT_EQ(money("1 500,5").to_string(), "1500.50");
    EXPECT_EQ(money(QStringLiteral("7")).to_string(), "7.00");
    EXPECT_EQ(money(2.5).to_string(), "2.50");
    EXPECT_EQ(money(D("1")).to_string(), "1.00");
    EXPECT_EQ(CENT.to_string(), "0.01");
}

TEST(Money, RefusesWhatIsNoAmountWithTheValueAsGiven) {
    // A comma is read as the decimal sign, so "1,234.56" has two of them and is refused, not taken
    // as 1234.56. A flag is refused too and does not pass for 1. The double 1e9 is accepted in the
    // table above; the same characters as text are not.
    const Value refused[] = {
        Value("   "),
        Value("1,234.56"),
        Value(QStringLiteral("1\u00a0500,5\u00a0\u20ac")),  // not the centre's currency
        Value("DH"),
        Value(QStringLiteral("\u0661\u0662a")),
        Value("abc"),
        Value("NaN"),
        Value("Infinity"),
        Value(std::nan("")),
        Value(true),
        Value("1e40"),
        // The fault: "1e9" was read as a billion. No amount read from text has an exponent.
        Value("1e3"),
        Value("1e9"),
        Value("1E3"),
        Value("2,5e2"),
        Value("1e-2"),
        Value("1e17"),
        Value(QStringLiteral("1e9 DH")),
        Value(QStringLiteral("\u0661e\u0663")),
        Value("12 - 3"),
        Value(QDate(2024, 9, 5)),
    };
    for (const auto& v : refused) {
        // New for each case, so parameters left by the previous refusal cannot satisfy the checks.
        i18n::Params params;
        EXPECT_EQ(error_key([&] { money(v); }, &params), QStringLiteral("errors.invalid_amount"))
            << v.repr().toStdString();
        // Stops the test here if the list is empty, since the next lines index its first entry.
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("value"));
        EXPECT_EQ(params[0].second.repr(), v.repr());  // before the comma and space changes
    }
    // Caught by hand because error_key hands back the key and parameters separately, while this
    // checks the what() text that joins them, with the value in its repr form.
    try {
        money("1 234,5x");
        FAIL();
    } catch (const BusinessError& e) {
        EXPECT_STREQ(e.what(), "errors.invalid_amount {'value': '1 234,5x'}");
    }
}

TEST(Money, ReadsWhatPeopleTypeAndWhatTheProgramShows) {
    struct Case {
        const char16_t* text;
        const char* expected;
    };
    // Both sets of Arabic digits are read. U+066C groups thousands and is dropped, U+066B is the
    // decimal sign: the digits 1, 250 and 5 joined by them give 1250.50. Direction marks vanish,
    // and DH or MAD may stand before or after the number.
    const Case cases[] = {
        {u"12,5", "12.50"},
        {u"12.5", "12.50"},
        {u"1 500,00", "1500.00"},
        {u"1\u00a0500,00", "1500.00"},
        {u"1\u202f500,00", "1500.00"},
        {u"\u0661\u0662\u0665\u0660", "1250.00"},                    // Arabic-Indic digits
        {u"\u06f1\u06f2\u06f5\u06f0", "1250.00"},                    // Eastern Arabic-Indic digits
        {u"\u0661\u066c\u0662\u0665\u0660\u066b\u0665", "1250.50"},  // Arabic separators
        {u"\u0661\u0662,\u0665", "12.50"},
        {u"\u2212 3,5", "-3.50"},
        {u"4\u00a0500,00 DH", "4500.00"},
        {u"\u202a4500.00\u202c DH", "4500.00"},
        {u"\u200f1500 MAD", "1500.00"},
        {u"DH 75", "75.00"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(money(text).to_string(), c.expected) << text.toStdString();
    }
}

// An amount copied from the screen into a field must give the same amount again. The Arabic form
// is the harder one, as it wraps the number in invisible direction marks. The list ends with the
// largest amount that fits.
TEST(Money, DisplayedAmountsReadBackInBothLanguages) {
    const char* amounts[] = {"0.00", "12.50", "-1234.50", "4500.00", "1234567.89", "9999999999.99"};
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        for (const char* a : amounts) {
            const QString shown = i18n::currency::format_amount(D(a));
            EXPECT_EQ(money(shown).to_string(), a) << lang << " " << shown.toStdString();
        }
    }
    // Reached even when a case above fails, since EXPECT does not leave the test; otherwise later
    // tests would run in Arabic.
    i18n::set_language("fr");
}

TEST(Money, RefusesWhatDoesNotFitItsColumn) {
    // The limit itself is accepted, with either sign.
    EXPECT_EQ(money("9 999 999 999,99"), MAX_AMOUNT);
    EXPECT_EQ(money("-9999999999.99"), -MAX_AMOUNT);
    EXPECT_EQ(money("9999999999.994").to_string(), "9999999999.99");  // fits once rounded
    // The size is judged after rounding: 9999999999.994 comes down to the limit and passes,
    // 9999999999.995 goes up one cent beyond it. As a double, 1e17 is read and found too large; as
    // text it is refused earlier for its exponent, hence the different key at the end of this
    // test.
    const Value refused[] = {
        Value("99999999999999.99"),
        Value("10000000000"),
        Value("-10000000000.00"),
        Value("9999999999.995"),  // rounds to 10 000 000 000.00
        Value(1e17),
        Value(D("1e37")),
    };
    for (const auto& v : refused) {
        i18n::Params params;
        EXPECT_EQ(error_key([&] { money(v); }, &params), QStringLiteral("errors.amount_too_large"))
            << v.repr().toStdString();
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("limit"));
        // The limit reaches the message already formatted with grouping and symbol, not as a bare
        // number.
        EXPECT_EQ(params[0].second.text(), i18n::currency::format_amount(MAX_AMOUNT));
    }
    EXPECT_EQ(error_key([] { positive_money("100000000000"); }), QStringLiteral("errors.amount_too_large"));
    EXPECT_EQ(error_key([] { positive_money("1e17"); }), QStringLiteral("errors.invalid_amount"));
}

TEST(Money, PositiveMoneyTestsAfterRounding) {
    // 0.005 becomes 0.01 and passes; 0.004 is above zero as given but becomes 0.00 and is refused.
    EXPECT_EQ(positive_money(0.005).to_string(), "0.01");
    EXPECT_EQ(positive_money("12,5").to_string(), "12.50");
    for (const Value& v : {Value(0.004), Value(0), Value(), Value("-1"), Value(D("-0.004"))}) {
        // Filled with a dummy entry first, so the empty list checked below shows that it was
        // replaced by the error's own, empty parameters.
        i18n::Params params{{QStringLiteral("x"), 1}};
        EXPECT_EQ(error_key([&] { positive_money(v); }, &params),
                  QStringLiteral("errors.amount_must_be_positive"))
            << v.repr().toStdString();
        EXPECT_TRUE(params.empty());
    }
    EXPECT_EQ(error_key([] { positive_money("deux"); }), QStringLiteral("errors.invalid_amount"));
}

// --- months ---------------------------------------------------------------------------------------

TEST(Month, KeyOfADate) {
    EXPECT_EQ(month_key(QDate(2024, 9, 5)), QStringLiteral("2024-09"));
    EXPECT_EQ(month_key(QDate(2025, 12, 31)), QStringLiteral("2025-12"));
    // A date with a time is taken by its date: midnight on 1 January belongs to January.
    EXPECT_EQ(month_key(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), QStringLiteral("2024-01"));
}

// Both end months are included and the day plays no part: 30 September to 1 September still gives
// that one month, while 1 October to 30 September gives none. December 2023 to January 2025 makes
// 1 + 12 + 1 = 14 keys.
TEST(Month, IterMonths) {
    using V = std::vector<QString>;
    EXPECT_EQ(iter_months(QDate(2024, 11, 15), QDate(2025, 2, 1)),
              (V{"2024-11", "2024-12", "2025-01", "2025-02"}));
    EXPECT_EQ(iter_months(QDate(2024, 9, 30), QDate(2024, 9, 1)), (V{"2024-09"}));
    EXPECT_TRUE(iter_months(QDate(2024, 10, 1), QDate(2024, 9, 30)).empty());
    EXPECT_TRUE(iter_months(QDate(2025, 1, 1), QDate(2024, 12, 31)).empty());
    EXPECT_EQ(iter_months(QDate(2023, 12, 1), QDate(2025, 1, 1)).size(), 14u);
}

TEST(Month, BoundsOfAMonthKey) {
    struct Case {
        const char* mois;
        QDate first, last;
    };
    // A one-digit month is accepted on reading, although month_key writes two digits. February's
    // end follows the leap year: 29 in 2024, 28 in 2025.
    const Case cases[] = {
        {"2025-02", QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"2024-02", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"2024-9", QDate(2024, 9, 1), QDate(2024, 9, 30)},
        {"2024-12", QDate(2024, 12, 1), QDate(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        const auto [first, last] = month_bounds(QString::fromUtf8(c.mois));
        EXPECT_EQ(first, c.first) << c.mois;
        EXPECT_EQ(last, c.last) << c.mois;
    }
    // A malformed key throws std::invalid_argument, not a BusinessError, so it carries no message
    // key for the user. Text left over after the month, as in "2024-9x" or "2024-09-01", is enough
    // to refuse it.
    for (const char* bad :
         {"2024", "2024-13", "2024-00", "2024-09-01", "abcd-09", "", "2024-", "2024-9x", "-2024-09"})
        EXPECT_THROW(month_bounds(QString::fromUtf8(bad)), std::invalid_argument) << bad;
}

TEST(Month, DueDateClampsTheDayIntoTheMonth) {
    struct Case {
        const char* mois;
        int day;
        QDate expected;
    };
    // Days past the end fall back to the last day, so 31 gives 29 February in 2024 and 30 in
    // April; 0 and negative days give the first.
    const Case cases[] = {
        {"2024-02", 31, QDate(2024, 2, 29)}, {"2025-02", 29, QDate(2025, 2, 28)},
        {"2024-02", 0, QDate(2024, 2, 1)},   {"2024-02", -3, QDate(2024, 2, 1)},
        {"2024-09", 5, QDate(2024, 9, 5)},   {"2024-04", 31, QDate(2024, 4, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(due_date(QString::fromUtf8(c.mois), c.day), c.expected) << c.mois << " " << c.day;
    // The month is not clamped: only the day may lie outside its range.
    EXPECT_THROW(due_date(QStringLiteral("2024-13"), 1), std::invalid_argument);
}

// --- require_text ---------------------------------------------------------------------------------

TEST(CommonRequireText, StripsOrRefuses) {
    // Unicode spaces such as U+3000 and the no-break space are trimmed at both ends like ordinary
    // ones; the space inside "Ali B" stays.
    EXPECT_EQ(require_text(QStringLiteral("  Benali \n"), QStringLiteral("nom")), QStringLiteral("Benali"));
    EXPECT_EQ(require_text(QStringLiteral("\u3000Ali B\u00a0"), QStringLiteral("prenom")),
              QStringLiteral("Ali B"));
    EXPECT_EQ(require_text("x", QStringLiteral("libelle")), QStringLiteral("x"));
    EXPECT_EQ(require_text(std::optional<QString>(QStringLiteral("y")), QStringLiteral("libelle")),
              QStringLiteral("y"));

    // No value, a null string and text made only of spaces of various kinds all count as missing
    // and give the same error.
    const std::optional<QString> blanks[] = {std::nullopt, QString(), QStringLiteral("   "),
                                             QStringLiteral("\t\u00a0\u2003\n")};
    for (const auto& v : blanks) {
        i18n::Params params;
        EXPECT_EQ(error_key([&] { require_text(v, QStringLiteral("telephone")); }, &params),
                  QStringLiteral("errors.field_required"));
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].first, QStringLiteral("field"));
        EXPECT_EQ(params[0].second.text(), QStringLiteral("telephone"));
    }
}

// --- next_code ------------------------------------------------------------------------------------

class NextCode : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion ends SetUp here, before a database is opened in a directory that does
        // not exist.
        ASSERT_TRUE(dir_.isValid());
        auto engine = std::shared_ptr<db::Engine>(db::make_engine("sqlite:///" + dir_.filePath("codes.db")));
        s_ = std::make_unique<db::Session>(engine, true);
        // One table carries both numbered columns. Each helper below fills one and leaves the
        // other NULL, which UNIQUE allows in many rows because SQLite treats NULLs as distinct.
        s_->exec(
            "CREATE TABLE ITEMS (id INTEGER PRIMARY KEY, code VARCHAR(20) UNIQUE, numero VARCHAR(30) "
            "UNIQUE)");
    }
    void add(const char* code) { s_->exec("INSERT INTO ITEMS (code) VALUES (?)", code); }
    void add_invoice(const char* numero) { s_->exec("INSERT INTO ITEMS (numero) VALUES (?)", numero); }
    QString next(const char* prefix, int width = 6) {
        return next_code(*s_, "ITEMS", QString::fromUtf8(prefix), width);
    }

    // Declared before the session, so it is destroyed after it: the session is gone before the
    // directory and its database file are removed.
    QTemporaryDir dir_;
    std::unique_ptr<db::Session> s_;
};

TEST_F(NextCode, StartsAtOneAndFollowsTheHighestNumber) {
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000001"));
    add("EL-000041");
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000042"));
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000042"));  // reserves nothing
    // A lower number added later changes nothing: the next code follows the highest, not the
    // latest, and gaps are not filled.
    add("EL-000007");
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000042"));
}

// An SQL cast would read 12 out of "EL-12A" and lead to EL-000013. Here the part after the dash
// has to be digits throughout, and an empty one does not count either.
TEST_F(NextCode, IgnoresCodesWhoseNumberIsNotWhole) {
    add("EL-12A");
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000001"));
    add("EL-000041");
    add("EL-");
    add("EL-9Z9");
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000042"));
}

// The width is a minimum, so 99 is followed by V-100 in three digits. Picking the greatest text
// would then find "V-99" again and offer V-100 a second time, which the UNIQUE column would
// refuse.
TEST_F(NextCode, TakesTheHighestNumberNotTheHighestText) {
    add("V-98");
    EXPECT_EQ(next("V", 2), QStringLiteral("V-99"));
    add("V-99");
    EXPECT_EQ(next("V", 2), QStringLiteral("V-100"));
    add("V-100");
    EXPECT_EQ(next("V", 2), QStringLiteral("V-101"));  // "V-99" is the greatest text
}

// The dash right after the prefix is part of the match, so neither ELX nor EL2 feeds EL. For E,
// the stored 000800 leads to 801, written in the width asked for now: E-0801.
TEST_F(NextCode, CountsOnlyItsOwnPrefix) {
    for (const char* other : {"ELX-000500", "EL2-000900", "E-000800", "EL.000700", "EM-000600", "PA-000300"})
        add(other);
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000001"));
    EXPECT_EQ(next("PA"), QStringLiteral("PA-000301"));
    EXPECT_EQ(next("E", 4), QStringLiteral("E-0801"));
}

// The month is part of the prefix, so numbering starts again each month: August's 00050 is passed
// over and September's 00007 leads to 00008. The last argument names the column; the other tests
// use the default one, code.
TEST_F(NextCode, InvoiceNumbersInTheirOwnColumn) {
    EXPECT_EQ(next_code(*s_, "ITEMS", QStringLiteral("FA202409"), 5, "numero"),
              QStringLiteral("FA202409-00001"));
    add_invoice("FA202408-00050");
    add_invoice("FA202409-00007");
    add("FA202409-00099");  // the code column is not the invoice column
    EXPECT_EQ(next_code(*s_, "ITEMS", QStringLiteral("FA202409"), 5, "numero"),
              QStringLiteral("FA202409-00008"));
}

// The prefix is data and may hold an apostrophe. Table and column names cannot be bound in SQL, so
// anything but an identifier throws; the last call shows that the table is still there.
TEST_F(NextCode, PrefixIsBoundAndNamesMustBeIdentifiers) {
    add("O'X-000003");
    EXPECT_EQ(next("O'X"), QStringLiteral("O'X-000004"));
    EXPECT_THROW(next_code(*s_, "ITEMS; DROP TABLE ITEMS", QStringLiteral("EL")), std::invalid_argument);
    EXPECT_THROW(next_code(*s_, "ITEMS", QStringLiteral("EL"), 6, "code\""), std::invalid_argument);
    EXPECT_EQ(next("EL"), QStringLiteral("EL-000001"));
}

}  // namespace
}  // namespace darsova::services::common
