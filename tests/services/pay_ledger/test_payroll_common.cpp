// The functions the three payrolls share and the rounding of their results: payment status, what
// remains and what a settlement proposes, the totals line of a month's list, yes/no settings and
// the contribution rates in force for a month.
#include <gtest/gtest.h>

#include <stdexcept>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/services/pay_ledger/common.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova::testing {
namespace {

namespace ledger = services::pay_ledger;

// Takes text so that a value such as 2.345 is not first passed through a binary double, which
// cannot hold it exactly and could tip a half-cent case either way.
Decimal dec(const char* text) {
    return Decimal::from_string(text);
}
// Passes through Money::of, so text with more than two decimals would be rounded to the cent
// before the tested function saw it.
Money amount(const char* text) {
    return Money::of(dec(text));
}
// Total is the type for sums: unlike Money it may exceed 9999999999.99, which the width test below
// depends on.
Total total(const char* text) {
    return Total::of(dec(text));
}

// A result of pay arithmetic becomes an amount through Money::of: to the cent, halves away from zero.
TEST(PayrollRounding, RoundsHalvesAwayFromZeroToTheCent) {
    // The half-cent cases tell rounding modes apart: half-to-even would give 2.34 for 2.345, and
    // rounding halves upward would give -2.34 for -2.345. 2.3449 shows that the digits are not
    // rounded one after the other, which would reach 2.35.
    const struct {
        Decimal in;
        const char* out;
    } cases[] = {{dec("2.345"), "2.35"}, {dec("-2.345"), "-2.35"}, {dec("2.3449"), "2.34"},
                 {Decimal(7), "7.00"},   {dec("-0.005"), "-0.01"}, {dec("0.004"), "0.00"},
                 {Decimal(12), "12.00"}};
    for (const auto& c : cases) EXPECT_EQ(Money::of(c.in).to_string(), c.out) << c.in.to_string();
    EXPECT_EQ(ZERO_AMOUNT.to_string(), "0.00");
}

// Closing wins over everything, even a missing due. Next, a missing due gives NON_CALCULEE
// although 10 was advanced. Only then do the amounts count: 40 + 60 covers a due of 100, so PAYE.
// A due of 0.00 with nothing given stays NON_PAYE although 0 covers 0, and 10 advanced on it gives
// PARTIEL, not PAYE.
TEST(PayrollStatus, FollowsTheOrderOfTheTests) {
    const std::optional<Money> none;
    const struct {
        std::optional<Money> due;
        const char *advances, *paid;
        bool closed;
        const char* status;
    } cases[] = {
        {amount("100.00"), "0", "0", true, "CLOTUREE"},  {none, "0", "0", true, "CLOTUREE"},
        {none, "10", "0", false, "NON_CALCULEE"},        {amount("100.00"), "40", "60", false, "PAYE"},
        {amount("100.00"), "0", "120", false, "PAYE"},   {amount("100.00"), "40", "0", false, "PARTIEL"},
        {amount("100.00"), "0", "0", false, "NON_PAYE"}, {amount("0.00"), "0", "0", false, "NON_PAYE"},
        {amount("0.00"), "10", "0", false, "PARTIEL"},   {amount("-5.00"), "0", "0", false, "NON_PAYE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ledger::payment_status(c.due, total(c.advances), total(c.paid), c.closed), c.status)
            << (c.due ? c.due->to_string() : "none") << " " << c.advances << " " << c.paid;
}

// The remainder keeps its sign, 100 - 0 - 120 = -20.00, so an overpayment stays visible; only
// payable() raises it to 0.00. A missing due counts as zero: 0 - 10 - 0 = -10.00.
TEST(PayrollRemaining, IsTheDueLessWhatWasGivenAndASettlementProposesNoLessThanZero) {
    const std::optional<Money> none;
    const struct {
        std::optional<Money> due;
        const char *advances, *paid, *rest, *proposed;
    } cases[] = {
        {amount("100.00"), "30.00", "20.00", "50.00", "50.00"},
        {amount("100.00"), "0.00", "100.00", "0.00", "0.00"},
        {amount("100.00"), "0.00", "120.00", "-20.00", "0.00"},  // after an exceptional settlement
        {none, "10.00", "0.00", "-10.00", "0.00"},               // not computed: nothing is due yet
    };
    for (const auto& c : cases) {
        const Total rest = ledger::remaining(c.due, total(c.advances), total(c.paid));
        EXPECT_EQ(rest.to_string(), c.rest) << c.advances << " " << c.paid;
        EXPECT_EQ(ledger::payable(rest).to_string(), c.proposed) << c.rest;
    }
}

// The arguments are due, advances, payments. The paid total takes in both kinds of money given:
// 100 + 400 + 50 + 0 + 0 + 25.50 = 575.50. The month without a due adds its 50 there and nothing
// to the due.
TEST(PayrollTotals, CountTheDueOfComputedMonthsAndEverythingGiven) {
    ledger::MonthTotals totals;
    totals.add(amount("1000.00"), total("100.00"), total("400.00"));
    totals.add(std::nullopt, total("50.00"), total("0.00"));  // not computed: given, nothing due
    totals.add(amount("0.00"), total("0.00"), total("25.50"));
    EXPECT_EQ(totals.due.to_string(), "1000.00");
    EXPECT_EQ(totals.paid.to_string(), "575.50");
    EXPECT_EQ(ledger::MonthTotals{}.due.to_string(), "0.00");
}

// A month's list of people each owed the widest amount a column holds: its totals pass that width
// exactly, where one amount would be refused.
TEST(PayrollTotals, PassTheWidthOfOneAmountExactly) {
    const Money widest = amount("9999999999.99");
    ledger::MonthTotals totals;
    // Each person was given 0.01 + 9999999999.99 = 10000000000.00, so the paid side passes the
    // width of one amount at the first add, while the due side passes it at the second.
    for (int person = 0; person < 3; ++person) totals.add(widest, total("0.01"), widest);
    EXPECT_EQ(totals.due.to_string(), "29999999999.97");
    EXPECT_EQ(totals.paid.to_string(), "30000000000.00");
}

// Inserts settings, contributions and rates straight into their tables, then reads them back
// through the ledger functions in a separate read session, so each test sees only committed rows.
class PayrollReadersTest : public DatabaseTest {
  protected:
    // Deletes the key first so that one test can set it repeatedly. A value of nullopt still
    // inserts a row, holding null, which is a different case from having no row.
    void setting(const QString& key, const std::optional<QString>& value) {
        write([&](db::Session& s) {
            s.exec("DELETE FROM PARAMETRES WHERE cle = ?", key);
            models::Parametre p;
            p.cle = key;
            p.valeur = value;
            db::insert(s, p);
        });
    }
    // Returns the id that rate() needs to attach a history row. An inactive contribution is meant
    // to drop out whatever rates it has.
    std::int64_t contribution(const QString& code, bool active = true) {
        return write([&](db::Session& s) {
            models::ParametreCotisation p;
            p.code = code;
            p.libelle_fr = code;
            p.libelle_ar = code;
            p.nature = QStringLiteral("COTISATION");
            p.actif = active;
            db::insert(s, p);
            return p.id;
        });
    }
    // An end of nullopt leaves the rate open-ended. The employer share is 8.98 for every row, so
    // tests tell rows apart by the employee share or the returned id.
    std::int64_t rate(std::int64_t param, QDate start, std::optional<QDate> end, const char* salarial,
                      bool validated = true) {
        return write([&](db::Session& s) {
            models::HistoriqueParametreCotisation h;
            h.parametre_id = param;
            h.taux_salarial = dec(salarial);
            h.taux_patronal = dec("8.98");
            h.date_debut = start;
            h.date_fin = end;
            h.reference = QStringLiteral("décret %1").arg(salarial);
            // Validation is carried by this column alone: left unset, the rate must be ignored by
            // the reader.
            if (validated) h.valide_par = user;
            db::insert(s, h);
            return h.id;
        });
    }
    std::vector<ledger::ContributionRate> rates(const QString& mois) {
        return read([&](db::Session& s) { return ledger::contribution_rates(s, mois); });
    }
    // The base set-up has to come first, since write() needs its database; the user must exist
    // before a validated rate can name it.
    void SetUp() override {
        DatabaseTest::SetUp();
        user = write([&](db::Session& s) { return make_actor(s, {}).id; });
    }
    std::int64_t user = 0;
};

TEST_F(PayrollReadersTest, FlagIsOnOnlyForTheExactTextOne) {
    const auto flag = [&] {
        return read([&](db::Session& s) { return ledger::param_flag(s, "test.flag"); });
    };
    // No row exists yet, so this checks that a missing setting reads as off.
    EXPECT_FALSE(flag());
    const struct {
        std::optional<QString> value;
        bool on;
    } cases[] = {{"1", true}, {"0", false},          {"1 ", false}, {" 1", false},
                 {"", false}, {std::nullopt, false}, {"oui", false}};
    for (const auto& c : cases) {
        setting("test.flag", c.value);
        EXPECT_EQ(flag(), c.on) << c.value.value_or("<null>").toStdString();
    }
}

TEST_F(PayrollReadersTest, NoContributionGivesNoRate) {
    EXPECT_TRUE(rates("2025-03").empty());
}

// A rate applies to a month when it is in force on the 1st. CNSS starting on 2 March misses March
// and first counts in April; AMO ending on 1 March still covers March, its last day being
// included.
TEST_F(PayrollReadersTest, OnlyTheFirstDayOfTheMonthCounts) {
    const auto cnss = contribution("CNSS");
    rate(cnss, QDate(2025, 3, 2), std::nullopt, "4.48");
    EXPECT_TRUE(rates("2025-03").empty());
    ASSERT_EQ(rates("2025-04").size(), 1u);

    const auto amo = contribution("AMO");
    const auto ended = rate(amo, QDate(2024, 1, 1), QDate(2025, 3, 1), "2.26");
    const auto march = rates("2025-03");
    ASSERT_EQ(march.size(), 1u);
    EXPECT_EQ(march[0].history_id, ended);
    EXPECT_TRUE(rates("2025-04").size() == 1u && rates("2025-04")[0].code == "CNSS");
}

// On 1 March 2025 two validated CNSS rates are in force, from 2024-01-01 and 2025-01-01, and the
// later start gives 4.48. The 9.99 rate starts later still and would win if validation were not
// checked. CNSS is created before AMO, so finding AMO first proves the sort by code.
TEST_F(PayrollReadersTest, LatestValidatedStartWinsPerCodeInCodeOrder) {
    const auto cnss = contribution("CNSS");
    const auto amo = contribution("AMO");
    const auto off = contribution("ZZZ", false);
    rate(off, QDate(2024, 1, 1), std::nullopt, "1.00");
    rate(cnss, QDate(2024, 1, 1), std::nullopt, "4.00");
    const auto later = rate(cnss, QDate(2025, 1, 1), QDate(2025, 6, 30), "4.48");
    rate(cnss, QDate(2025, 2, 1), std::nullopt, "9.99", false);  // not validated: ignored
    const auto amo_row = rate(amo, QDate(2024, 6, 1), std::nullopt, "2.26");
    // rate() leaves the ceiling unset, so it is added here for one row only; the AMO row keeps
    // none and covers the empty case.
    write([&](db::Session& s) {
        s.exec("UPDATE HISTORIQUE_PARAMETRES_COTISATIONS SET plafond_mensuel = 6000 WHERE id = ?", later);
    });

    const auto got = rates("2025-03");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, "AMO");
    EXPECT_EQ(got[0].history_id, amo_row);
    EXPECT_FALSE(got[0].ceiling.has_value());
    EXPECT_EQ(got[1].code, "CNSS");
    EXPECT_EQ(got[1].history_id, later);
    EXPECT_EQ(got[1].salarial, dec("4.48"));
    EXPECT_EQ(got[1].patronal, dec("8.98"));
    ASSERT_TRUE(got[1].ceiling.has_value());
    EXPECT_EQ(got[1].ceiling->to_string(), "6000.00");
    EXPECT_EQ(got[1].reference, "décret 4.48");
}

// A malformed month key raises a plain std::invalid_argument and is not turned into an empty list,
// which would look like a month without rates.
TEST_F(PayrollReadersTest, InvalidMonthKeyFailsUnexpectedly) {
    EXPECT_THROW(rates("mars"), std::invalid_argument);
}

}  // namespace
}  // namespace darsova::testing
