// A driver's month computed and frozen, its summary, closing and reopening, and the month overview.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/driver_pay/contributions.h"
#include "services/pay_ledger/line_month_expect.h"
#include "support/statement_count.h"
#include "test_driver_pay_fixture.h"

namespace darsova::testing::driver_pay {
namespace {

namespace dps = services::driver_pay;
using models::CloturePaieChauffeur;
using models::PeriodePaieChauffeur;

// Covers a driver's month from computation to settlement: lines and a dated salary go in,
// compute_period freezes the figures on the month's row, and the summary is derived from that row
// plus payments and charged advances. A month can only be computed with a salary covering it, and
// only closed once computed. Adding or removing a line clears the net, so the tests compute again
// before relying on a figure. Valid payments and charged advances together set both the floor for
// recomputing and the summary's status. The month overview is checked against the single-month
// summary, which serves as its reference. The tests share the helpers and the actor of
// DriverPayTest.
class DriverPayComputationTest : public DriverPayTest {};

TEST_F(DriverPayComputationTest, NetIsBasePlusBonusesAndAllowancesLessDeductions) {
    const struct {
        const char* base;
        std::vector<std::pair<const char*, const char*>> elements;
        const char* primes;
        const char* indemnites;
        const char* retenues;
        const char* net;
    } cases[] = {
        {"3000", {}, "0", "0", "0", "3000.00"},
        {"3000", {{"PRIME", "100"}, {"PRIME", "50.50"}, {"RETENUE", "20"}}, "150.50", "0", "20", "3130.50"},
        {"2500",
         {{"INDEMNITE", "300"}, {"RETENUE", "125.25"}, {"PRIME", "0.01"}},
         "0.01",
         "300",
         "125.25",
         "2674.76"},
        {"100", {{"RETENUE", "100"}}, "0", "0", "100", "0.00"},  // a net of exactly zero
    };
    for (const auto& c : cases) {
        // A fresh driver for each case keeps its salary and lines apart from those of the other
        // cases.
        const Id d = driver();
        salary(d, c.base, QDate(2025, 1, 1));
        const Id p = period(d);
        // Lines of one kind are summed before they enter the net. The second case gives 100 +
        // 50.50 = 150.50 of bonuses and 3000 + 150.50 - 20 = 3130.50; the third gives 2500 + 0.01
        // + 300 - 125.25 = 2674.76.
        for (const auto& [kind, amount] : c.elements) element(p, kind, amount);
        const auto computed = compute(p);
        EXPECT_EQ(computed.salaire_base, dec(c.base)) << c.net;
        EXPECT_EQ(computed.total_primes, dec(c.primes)) << c.net;
        EXPECT_EQ(computed.total_indemnites, dec(c.indemnites)) << c.net;
        EXPECT_EQ(computed.total_retenues, dec(c.retenues)) << c.net;
        // With no contribution recorded, both contribution totals come out as zero and the net is
        // not reduced.
        EXPECT_EQ(computed.cotisations_salariales, dec("0")) << c.net;
        EXPECT_EQ(computed.cotisations_patronales, dec("0")) << c.net;
        // The net is read back from the table, which shows it was stored and not just returned.
        EXPECT_EQ(row<PeriodePaieChauffeur>(p).net_du, dec(c.net)) << c.net;
        // Computing does not close the month: it stays open to new lines and to another
        // computation.
        EXPECT_EQ(computed.statut, "OUVERTE");
    }
}

// What the month stores is an amount each: a net or a total of lines its column would not hold is
// refused as every too-large amount is, and the month stays as it was, not computed.
TEST_F(DriverPayComputationTest, FiguresWiderThanTheirColumnAreRefusedAsTooLarge) {
    // In the first case the net reaches 9999999999.99 + 0.01 = 10000000000.00. In the second the
    // net is only 1 + 10000000000.99 - 9999999999.99 = 2.00, so a check of the net alone would let
    // it through: the total of each kind has to be checked as well.
    const struct {
        const char* what;
        const char* base;
        std::vector<std::pair<const char*, const char*>> elements;
    } cases[] = {
        {"the net", "9999999999.99", {{"PRIME", "0.01"}}},
        {"the bonuses' total",
         "1",
         {{"PRIME", "9999999999.99"}, {"PRIME", "1"}, {"RETENUE", "9999999999.99"}}},
    };
    for (const auto& c : cases) {
        const Id d = driver();
        salary(d, c.base, QDate(2025, 1, 1));
        const Id p = period(d);
        for (const auto& [kind, amount] : c.elements) element(p, kind, amount);
        EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, actor, p); }),
                  "errors.amount_too_large")
            << c.what;
        // A null net is how the row says "not computed"; a refused computation must not leave a
        // figure behind.
        EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du) << c.what;
    }
}

TEST_F(DriverPayComputationTest, SnapshotAndAuditAreWrittenByteForByte) {
    const Id d = driver();
    const Id salary_id = salary(d, "3000", QDate(2025, 1, 1), "NET");
    const Id p = period(d);
    element(p, "PRIME", "130.50");
    const QDateTime at = clock::wall(QDate(2025, 3, 31), QTime(18, 5, 7));
    // The clock is fixed before the computation because the time is taken while computing;
    // calcule_le can then be compared for equality, down to the second.
    clock::FixedClock fixed(at);
    const auto computed = compute(p);
    // The comparison is on text, so key order, spacing and the two decimals ("3000" becomes
    // "3000.00") all count. The snapshot names the salary row used and its amount; the 130.50
    // bonus is not in it and shows only in the journal's net, 3000 + 130.50 = 3130.50.
    EXPECT_EQ(
        computed.snapshot_json,
        QStringLiteral(R"({"salaire_id": %1, "salaire": "3000.00", "nature": "NET", "cotisations": []})")
            .arg(salary_id));
    // The returned object and the stored row must carry the same snapshot.
    EXPECT_EQ(row<PeriodePaieChauffeur>(p).snapshot_json, computed.snapshot_json);
    EXPECT_EQ(row<PeriodePaieChauffeur>(p).calcule_le, at);
    const auto record = journal("PERIODES_PAIE_CHAUFFEURS").back();
    EXPECT_EQ(record.action, "CALCUL_PAIE");
    EXPECT_EQ(record.entite_id, QString::number(p));
    EXPECT_EQ(record.details, R"({"mois": "2025-03", "net_du": "3130.50"})");
}

TEST_F(DriverPayComputationTest, RecomputingReplacesFiguresAndClearsContributionRows) {
    // This already computes the month once, which counts towards the three journal entries
    // expected at the end.
    const Id p = computed_month("1000");
    const auto accountant = actor_with({"parametres.cotisations"});
    write([&](db::Session& s) {  // a contribution detail as a computation applying rates would leave
        const auto c = dps::save_contribution(s, accountant, "CNSS", "CNSS", std::nullopt);
        const auto rate = dps::add_rate(s, accountant, c.id, "4.48", "8.98", QDate(2025, 1, 1), "Décret");
        models::CotisationChauffeur row;
        row.periode_id = p;
        row.historique_parametre_id = rate.id;
        row.code = c.code;
        row.assiette = Money(1000);
        row.taux_salarial = rate.taux_salarial;
        row.taux_patronal = rate.taux_patronal;
        // The amounts match the rates on a base of 1000: 4.48 % gives 44.80 and 8.98 % gives
        // 89.80.
        row.montant_salarial = Money::of(dec("44.80"));
        row.montant_patronal = Money::of(dec("89.80"));
        db::insert(s, row);
    });
    element(p, "PRIME", "200");
    compute(p);
    // Computing twice in a row shows that figures are replaced and not accumulated: the bonus of
    // 200 counts once, so the net is 1200 and not 1400.
    const auto second = compute(p);
    EXPECT_EQ(second.net_du, dec("1200"));
    // The planted row is gone and its 44.80 was not taken from the net: detail rows from an
    // earlier computation do not survive a new one.
    EXPECT_EQ(count("COTISATIONS_CHAUFFEURS"), 0);
    std::vector<QString> computations;
    for (const auto& a : actions("PERIODES_PAIE_CHAUFFEURS"))
        if (a == "CALCUL_PAIE") computations.push_back(a);
    // One entry from computed_month and two from the calls above: every computation is journaled,
    // even one that changes no figure.
    EXPECT_EQ(computations.size(), 3u);
}

TEST_F(DriverPayComputationTest, NeverRecomputedBelowWhatIsSettled) {
    const Id d = driver();
    const Id p = computed_month("2000", d);
    const Id r = pay(p, "700");
    // The charged advance counts as settled just like the payment: 700 + 300 = 1000.00, the floor
    // the net may not go below.
    impute(advance(d, "300"), p, "300");
    const Id e = element(p, "RETENUE", "1000.01");  // net 999.99
    const auto err = business_error([&] { compute(p); });
    EXPECT_EQ(err.key(), "errors.recompute_below_settled");
    EXPECT_EQ(param_texts(err), (std::vector<std::pair<QString, QString>>{{"settled", "1000.00"}}));
    // Adding the deduction had already cleared the net, and the refusal leaves it cleared: the old
    // 2000 does not come back.
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    write([&](db::Session& s) { dps::ledger.remove_element(s, actor, e); });
    element(p, "RETENUE", "1000");  // net 1000.00 equals what is settled
    // The floor is inclusive: 2000 - 1000 = 1000 equals what is settled and is accepted.
    EXPECT_EQ(compute(p).net_du, dec("1000"));
    // A cancelled settlement no longer counts.
    write([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, r, QStringLiteral("erreur")); });
    // Deductions add up, so the net is 2000 - 1000 - 700 = 300. That equals the advance still
    // charged; had the cancelled 700 still counted, the floor would be 1000 and this would be
    // refused.
    element(p, "RETENUE", "700");
    EXPECT_EQ(compute(p).net_du, dec("300"));
}

TEST_F(DriverPayComputationTest, RefusalsComeInOrder) {
    const Id d = driver();
    const Id p = period(d);
    const auto clerk = actor_with({"paie_chauffeurs.voir"});
    // The id does not exist either, so the answer shows that the permission is checked before the
    // month is looked up.
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, clerk, 9999); }),
              "errors.permission_denied");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, actor, 9999); }),
              "errors.not_found");
    // The driver has no salary yet, so this also shows that the suspension is checked before the
    // salary.
    set_status(d, "SUSPENDU");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, actor, p); }),
              "errors.payroll_suspended");
    set_status(d, "ACTIF");
    const auto none = business_error([&] { compute(p); });
    EXPECT_EQ(none.key(), "errors.no_salary_for_month");
    EXPECT_EQ(none.param("month").text(), "2025-03");
    // A salary starting on the first day of the month is enough to cover it.
    salary(d, "1000", QDate(2025, 3, 1));
    element(p, "PRIME", "50");
    // 1000 + 50 - 1050.01 = -0.01: a single cent below zero is refused, whereas a net of exactly
    // zero is accepted.
    element(p, "RETENUE", "1050.01");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, actor, p); }),
              "errors.negative_net");
    EXPECT_FALSE(row<PeriodePaieChauffeur>(p).net_du.has_value());
    // Leave, archive and the other statuses are computed; a closed month is refused first.
    for (const char* status : {"CONGE", "TEMPORAIRE", "ARCHIVE"}) {
        set_status(d, status);
        // Three zero totals remove the bonus and the deduction added above; without this the net
        // would still be negative. It also voids the previous pass's computation, so each status
        // is tested on a fresh one.
        write(
            [&](db::Session& s) { dps::ledger.set_adjustments(s, actor, p, Money(0), Money(0), Money(0)); });
        EXPECT_EQ(compute(p).net_du, dec("1000")) << status;
    }
    close(p);
    // The driver is suspended again on purpose: with both reasons present, the closed month is the
    // one reported.
    set_status(d, "SUSPENDU");
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.compute_period(s, actor, p); }),
              "errors.period_closed");
}

// ---- Summary --------------------------------------------------------------------------------

TEST_F(DriverPayComputationTest, SummaryFollowsChargesAndSettlements) {
    const Id d = driver();
    const Id p = computed_month("1000", d);
    const auto fresh = summary(p);
    EXPECT_EQ(fresh.statut, "NON_PAYE");
    EXPECT_EQ(fresh.reste(), dec("1000"));
    const Id r = pay(p, "200");
    EXPECT_EQ(summary(p).statut, "PARTIEL");
    EXPECT_EQ(summary(p).reste(), dec("800"));
    // 200 paid + 300 advanced + 500 paid = 1000, the whole net. Advances and payments are shown
    // apart but together decide the status and what remains.
    impute(advance(d, "300"), p, "300");
    pay(p, "500");
    const auto paid = summary(p);
    EXPECT_EQ(paid.avances, dec("300"));
    EXPECT_EQ(paid.paye, dec("700"));
    EXPECT_EQ(paid.statut, "PAYE");
    EXPECT_EQ(paid.reste(), dec("0"));
    write([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, r, QStringLiteral("erreur")); });
    // Cancelling the 200 leaves 500 paid and 300 advanced against 1000, so the month falls back
    // from paid to partly paid.
    EXPECT_EQ(summary(p).paye, dec("500"));
    EXPECT_EQ(summary(p).statut, "PARTIEL");
    close(p);
    // Closing takes precedence over the payment status. That status is not lost: once reopened,
    // the month is partly paid again.
    EXPECT_EQ(summary(p).statut, "CLOTUREE");
    reopen(p);
    EXPECT_EQ(summary(p).statut, "PARTIEL");
}

TEST_F(DriverPayComputationTest, SummaryOfUncomputedAndZeroMonths) {
    const Id d = driver();
    const auto blank = summary(period(d));
    // Without a computation the net and the base are null, while the remainder and the employer's
    // cost are plain zeros, so a caller must test the net or the status to tell this month from
    // one with nothing due.
    EXPECT_EQ(blank.net_du, std::nullopt);
    EXPECT_EQ(blank.base, std::nullopt);
    EXPECT_EQ(blank.statut, "NON_CALCULEE");
    EXPECT_EQ(blank.reste(), dec("0"));
    EXPECT_EQ(blank.cout_employeur(), dec("0"));
    const Id z = driver("Zemmouri");
    salary(z, "100", QDate(2025, 1, 1));
    const Id zp = period(z);
    element(zp, "RETENUE", "100");
    compute(zp);
    // A net of zero with no settlement is "not paid", although nothing remains: a zero remainder
    // alone does not make a month paid.
    EXPECT_EQ(summary(zp).statut, "NON_PAYE");
    EXPECT_EQ(summary(zp).reste(), dec("0"));
    // An unknown month is an error, not an empty summary.
    EXPECT_THROW(summary(9999), NotFound);
}

TEST_F(DriverPayComputationTest, EmployerCostAddsAllowancesButNotDeductions) {
    const Id d = driver();
    salary(d, "3000", QDate(2025, 1, 1));
    const Id p = period(d);
    element(p, "PRIME", "150");
    element(p, "INDEMNITE", "50");
    element(p, "RETENUE", "100");
    compute(p);
    // 3000 + 150 + 50 = 3200. The deduction of 100 lowers only what the driver receives, 3200 -
    // 100 = 3100, and leaves the employer's cost as it was.
    EXPECT_EQ(summary(p).cout_employeur(), dec("3200"));
    EXPECT_EQ(summary(p).net_du, dec("3100"));
}

// ---- Closing and reopening ------------------------------------------------------------------

TEST_F(DriverPayComputationTest, ClosingAndReopeningLeaveTheirHistoryAndKeepTheFigures) {
    const Id p = computed_month("1000");
    write([&](db::Session& s) { dps::ledger.close_period(s, actor, p, QStringLiteral("fin de mois")); });
    EXPECT_EQ(row<PeriodePaieChauffeur>(p).statut, "CLOTUREE");
    write(
        [&](db::Session& s) { dps::ledger.reopen_period(s, actor, p, QStringLiteral("  prime oubliée ")); });
    const auto reopened = row<PeriodePaieChauffeur>(p);
    EXPECT_EQ(reopened.statut, "OUVERTE");
    // Reopening keeps the computed net; only a change to the month's lines clears it.
    EXPECT_EQ(reopened.net_du, dec("1000"));
    // Sorted by id, the rows come in the order they were written: the closing first, then the
    // reopening.
    const auto rows = read([&](db::Session& s) {
        return db::select<CloturePaieChauffeur>(s, "WHERE periode_id = ? ORDER BY id", p);
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].action, "CLOTURE");
    EXPECT_EQ(rows[0].justification, QString("fin de mois"));
    EXPECT_EQ(rows[1].action, "REOUVERTURE");
    // The history keeps the reason trimmed, whereas the journal below keeps it as received, spaces
    // included.
    EXPECT_EQ(rows[1].justification, QString("prime oubliée"));
    EXPECT_EQ(rows[1].utilisateur_id, actor.id);
    EXPECT_TRUE(rows[1].horodatage.isValid());
    const auto records = journal("PERIODES_PAIE_CHAUFFEURS");
    // Each of the two operations leaves one journal entry, so the closing is the one before last.
    // It records the net that was frozen, the reopening records the reason.
    EXPECT_EQ(records[records.size() - 2].details, R"({"mois": "2025-03", "net_du": "1000.00"})");
    EXPECT_EQ(records.back().action, "REOUVERTURE_PAIE");
    EXPECT_EQ(records.back().details, R"({"mois": "2025-03", "motif": "  prime oubliée "})");
}

TEST_F(DriverPayComputationTest, ClosingAndReopeningRefusals) {
    const Id d = driver();
    salary(d, "1000", QDate(2025, 1, 1));
    const Id p = period(d);
    // Viewing and managing driver pay are not enough: this clerk may neither close nor reopen a
    // month.
    const auto clerk = actor_with({"paie_chauffeurs.voir", "paie_chauffeurs.gerer"});
    const auto close_as = [&](const services::Actor& who, Id id) {
        return refusal([&](db::Session& s) { dps::ledger.close_period(s, who, id); });
    };
    const auto reopen_as = [&](const services::Actor& who, Id id, std::optional<QString> why) {
        return refusal([&](db::Session& s) { dps::ledger.reopen_period(s, who, id, why); });
    };
    EXPECT_EQ(close_as(clerk, p), "errors.permission_denied");
    EXPECT_EQ(close_as(actor, 9999), "errors.not_found");
    // The month has a salary but was never computed, so there is no net to freeze.
    EXPECT_EQ(close_as(actor, p), "errors.period_not_computed");
    compute(p);
    EXPECT_EQ(reopen_as(actor, p, QString("motif")), "errors.period_not_closed");
    close(p);
    EXPECT_EQ(close_as(actor, p), "errors.period_closed");
    EXPECT_EQ(reopen_as(clerk, p, QString("motif")), "errors.permission_denied");
    // The reason is checked before the month is looked up: a blank one is refused even for an
    // unknown id, and the same id with a real reason gives "not found" two lines below. Spaces
    // alone count as no reason.
    EXPECT_EQ(reopen_as(actor, 9999, QString("   ")), "errors.reason_required");
    EXPECT_EQ(reopen_as(actor, p, std::nullopt), "errors.reason_required");
    EXPECT_EQ(reopen_as(actor, 9999, QString("motif")), "errors.not_found");
    // None of the refused reopenings changed the status.
    EXPECT_EQ(row<PeriodePaieChauffeur>(p).statut, "CLOTUREE");
}

// ---- Month overview -------------------------------------------------------------------------

TEST_F(DriverPayComputationTest, OverviewListsDriversBySurnameAndOpensTheMissingMonths) {
    const Id zaki = driver("Zaki", "Ali");
    salary(zaki, "1000", QDate(2025, 1, 1));
    const Id archived = driver("Alami", "Anas", "ARCHIVE");
    // Having a month on record does not bring an archived driver into the list.
    period(archived, "2025-03");
    const Id suspended = driver("Bennis", "Zineb", "SUSPENDU");
    salary(suspended, "900", QDate(2025, 1, 1));
    driver("Chraibi", "Aya");  // neither salary nor period
    const Id late = driver("Daoudi", "Badr");
    // The salary starts in April and so does not cover March; it is the March period opened below
    // that this driver has to show.
    salary(late, "800", QDate(2025, 4, 1));
    const Id kept = late;
    period(kept, "2025-03");  // a period without salary
    const Id early = driver("Bennis", "Adam");
    salary(early, "700", QDate(2024, 1, 1));

    const auto list = write([&](db::Session& s) { return dps::ledger.month_overview(s, actor, "2025-03"); });
    std::vector<Id> ids;
    for (const auto& [d, sum] : list) {
        ids.push_back(d.id);
        EXPECT_EQ(sum.mois, "2025-03");
        EXPECT_EQ(sum.statut, "NON_CALCULEE");
    }
    ASSERT_EQ(ids.size(), 4u);
    // The two drivers share a surname, and the test accepts them in either order.
    EXPECT_TRUE((ids[0] == suspended && ids[1] == early) || (ids[0] == early && ids[1] == suspended));
    EXPECT_EQ(ids[2], late);
    EXPECT_EQ(ids[3], zaki);
    // Periods: the archived and the late driver's (written above), plus three opened now.
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), 5);
    // Managing driver pay does not include the right to view the overview.
    const auto viewer_less = actor_with({"paie_chauffeurs.gerer"});
    EXPECT_EQ(refusal([&](db::Session& s) { dps::ledger.month_overview(s, viewer_less, "2025-03"); }),
              "errors.permission_denied");
}

// The table reads every month's charges and payments at once: each line must still be the month's
// own summary (an advance charged, a valid and a cancelled settlement, another month's payment).
TEST_F(DriverPayComputationTest, OverviewFiguresAreEachMonthsOwnSummary) {
    const Id a = driver("Alami", "Ali");
    const Id b = driver("Bennani", "Badr");
    const Id march_a = computed_month("1000", a);
    const Id march_b = computed_month("1200", b);
    // Only 200 of the 300 advance is charged to March, and 200 is what the line must show.
    impute(advance(a, "300"), march_a, "200");
    pay(march_a, "500");
    const Id cancelled = pay(march_b, "400");
    write([&](db::Session& s) { dps::ledger.cancel_payment(s, actor, cancelled, QStringLiteral("erreur")); });
    pay(march_b, "100");
    // April is a second month of the same driver. March must show 100 paid: counting the cancelled
    // payment would give 500, and counting April's 50 would give 150.
    const Id april_b =
        write([&](db::Session& s) { return dps::ledger.get_period(s, actor, b, "2025-04").id; });
    compute(april_b);
    pay(april_b, "50");

    const auto list = write([&](db::Session& s) { return dps::ledger.month_overview(s, actor, "2025-03"); });
    ASSERT_EQ(list.size(), 2u);
    for (const auto& [d, line] : list) {
        // The single-month summary is computed separately and serves as the reference for the
        // grouped reading.
        const auto own = summary(line.period_id);
        EXPECT_EQ(line.avances, own.avances) << d.nom.toStdString();
        EXPECT_EQ(line.paye, own.paye) << d.nom.toStdString();
        EXPECT_EQ(line.statut, own.statut) << d.nom.toStdString();
        EXPECT_EQ(line.net_du, own.net_du) << d.nom.toStdString();
    }
    // Fixed amounts are checked as well, since the comparison above would still pass if both
    // readings were wrong in the same way. A mantissa of 20000 with two decimals is 200.00.
    EXPECT_EQ(list[0].second.avances, Decimal::from_mantissa(20000, 2));
    EXPECT_EQ(list[0].second.paye, Decimal::from_mantissa(50000, 2));
    EXPECT_EQ(list[1].second.avances, ZERO_AMOUNT);
    EXPECT_EQ(list[1].second.paye, Decimal::from_mantissa(10000, 2));
}

// The overview reads of the drivers and their months only what its lines show, in as many
// statements for seven drivers as for three; each line still names the driver as recorded and holds
// the month's own summary, whatever the month went through (lines with cents, an advance charged,
// a settlement, a closing and reopening, contributions, no computation yet).
TEST_F(DriverPayComputationTest, OverviewLinesAreTheMonthsOwnInAFixedNumberOfStatements) {
    const Id alami = driver("Alami", "Ali");
    const Id lined = computed_month("2835.55", alami);
    element(lined, "PRIME", "35.55");
    element(lined, "RETENUE", "12.30");
    compute(lined);
    impute(advance(alami, "200.10"), lined, "200.10");
    pay(lined, "99.99");
    const Id reopened = computed_month("1000", driver("Bennani", "Badr"));
    close(reopened);
    reopen(reopened);
    const Id charged = computed_month("1500", driver("Chraibi", "Aya"));
    // The contributions are written straight into the row, which gives the line non-zero figures
    // to carry without recording any rate.
    write([&](db::Session& s) {
        s.exec(
            "UPDATE \"PERIODES_PAIE_CHAUFFEURS\" SET cotisations_salariales = 44.8, "
            "cotisations_patronales = 89.85 WHERE id = ?",
            charged);
    });

    const auto overview = [&] {
        std::vector<std::pair<services::pay_ledger::ListedPerson, dps::DriverPaySummary>> rows;
        // Only the overview runs inside the count; the summaries and rows read for comparison
        // below stay outside it.
        const auto counted = statements_counted([&] {
            rows = write([&](db::Session& s) { return dps::ledger.month_overview(s, actor, "2025-03"); });
        });
        // Opening a missing month would write and so add statements, which would make the two runs
        // impossible to compare.
        EXPECT_EQ(counted.written, 0) << "every month was open already";
        for (const auto& [person, line] : rows) {
            SCOPED_TRACE(person.nom.toStdString());
            const auto own = summary(line.period_id);
            EXPECT_EQ(person.nom_complet(), row<models::Chauffeur>(person.id).nom_complet());
            expect_line_is_its_month(line, own);
            EXPECT_EQ(line.cot_salariales, own.cot_salariales);
            EXPECT_EQ(line.cot_patronales, own.cot_patronales);
        }
        return std::pair{rows, counted.run};
    };
    const auto [three, statements] = overview();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].second.primes, dec("35.55"));
    // 2835.55 + 35.55 - 12.30 = 2858.80. The settled 200.10 + 99.99 = 300.09 is less than that,
    // hence a partly paid month.
    EXPECT_EQ(three[0].second.net_du, dec("2858.80"));
    EXPECT_EQ(three[0].second.statut, "PARTIEL");
    EXPECT_EQ(three[2].second.cot_patronales, dec("89.85"));

    for (const char* nom : {"Daoudi", "El Fassi", "Fikri"}) computed_month("900", driver(nom, "Sami"));
    // This month is opened here so that the overview has nothing to write; with no salary and no
    // computation, its base must stay null.
    period(driver("Ghali", "Nora"));  // a month opened, never computed
    const auto [seven, again] = overview();
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_EQ(seven[6].second.statut, "NON_CALCULEE");
    EXPECT_FALSE(seven[6].second.base);
    // Seven drivers take exactly as many statements as three; a query made for each driver or
    // month would raise the number.
    EXPECT_EQ(again, statements);
}

}  // namespace
}  // namespace darsova::testing::driver_pay
