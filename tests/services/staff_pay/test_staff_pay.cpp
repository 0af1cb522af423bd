// Staff pay months: opened on first use, their lines one by one or as three totals, and the
// computation that freezes the record's salary, the totals and the net due.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

using models::ElementPaiePersonnel;
using models::PeriodePaiePersonnel;

// The net is the salary plus bonuses and allowances less deductions. It may be nothing but not
// negative.
TEST_F(StaffTest, ComputationFreezesSalaryTotalsAndNet) {
    // First row: 3000 + 250 + 100 - 400 = 2950.00. Third row: "0,005" rounds up to 0.01, so 1000 +
    // 0.01 - 1000.01 = 0.00 is accepted. Without that cent, in the last row, the result is -0.01
    // and the computation is refused.
    const struct {
        const char* salary;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* primes;
        const char* indemnites;
        const char* retenues;
        const char* net;      // empty: refused
        const char* refusal;  // its key
    } cases[] = {
        {"3000",
         {{"PRIME", "200"}, {"PRIME", "50"}, {"INDEMNITE", "100"}, {"RETENUE", "400"}},
         "250.00",
         "100.00",
         "400.00",
         "2950.00",
         ""},
        {"3000", {}, "0.00", "0.00", "0.00", "3000.00", ""},
        {"1000", {{"PRIME", "0,005"}, {"RETENUE", "1000.01"}}, "0.01", "0.00", "1000.01", "0.00", ""},
        {"1000", {{"RETENUE", "1000.01"}}, "", "", "", "", "errors.negative_net"},
    };
    for (const auto& c : cases) {
        // A new person for each case, so the month opened is a new one and carries no lines from
        // the case before.
        const Id staff_id = person("Alami", "Sara", c.salary);
        const Id p = period(staff_id);
        for (const auto& [kind, amount] : c.lines) element(p, kind, amount);
        if (*c.refusal) {
            EXPECT_EQ(refusal([&](db::Session& s) { sps::ledger.compute_period(s, actor, p); }).key(),
                      c.refusal);
            // A refused computation stores no net, so the month still counts as not computed.
            EXPECT_FALSE(row<PeriodePaiePersonnel>(p).net_du.has_value());
            continue;
        }
        const auto computed = compute(p);
        const auto back = row<PeriodePaiePersonnel>(p);
        EXPECT_EQ(back.salaire_base, dec(c.salary)) << c.net;
        EXPECT_EQ(back.total_primes, dec(c.primes)) << c.net;
        EXPECT_EQ(back.total_indemnites, dec(c.indemnites)) << c.net;
        EXPECT_EQ(back.total_retenues, dec(c.retenues)) << c.net;
        EXPECT_EQ(back.net_du, dec(c.net));
        // Computing does not close the month: it stays open to further lines and to another
        // computation.
        EXPECT_EQ(back.statut, "OUVERTE");
        EXPECT_TRUE(back.calcule_le.has_value());
        // The object returned must agree with the row read back from the database.
        EXPECT_EQ(computed.net_du, back.net_du);
    }
    const auto done = actions("PERIODES_PAIE_PERSONNEL");
    // Three of the four cases compute; the refused one leaves no CALCUL_PAIE entry. The other
    // actions journalled for these months, if present, are not counted.
    EXPECT_EQ(std::count(done.begin(), done.end(), QStringLiteral("CALCUL_PAIE")), 3);
}

// The salary is copied into the month when it is computed. A later raise does not reach that month
// until it is computed again.
TEST_F(StaffTest, ComputationTakesTheSalaryOfTheRecordAtThatMoment) {
    const Id staff_id = person("Alami", "Sara", "3000");
    const Id p = computed_month("3000", staff_id);
    stf::StaffData raise;
    raise.salaire_mensuel = optional_money_of("3200");
    save(raise, staff_id);
    EXPECT_EQ(row<PeriodePaiePersonnel>(p).net_du, dec("3000.00"));  // frozen until recomputed
    // The second computation reads the record anew and takes 3200, replacing the 3000.00 frozen
    // before.
    EXPECT_EQ(compute(p).net_du, dec("3200.00"));
}

// Leave and temporary status do not stop the pay. Suspended and archived do, each with a key of
// its own.
TEST_F(StaffTest, ThePersonsStatusDecidesWhetherTheMonthIsComputed) {
    const struct {
        const char* status;
        const char* refusal;
    } cases[] = {{"ACTIF", ""},
                 {"CONGE", ""},
                 {"TEMPORAIRE", ""},
                 {"SUSPENDU", "errors.payroll_suspended"},
                 {"ARCHIVE", "errors.staff_inactive"}};
    for (const auto& c : cases) {
        const Id staff_id = person();
        const Id p = period(staff_id);  // opened whatever the status
        // The status is set after the month was opened, so what is tested is the computation and
        // not the opening.
        set_status(staff_id, c.status);
        if (*c.refusal)
            EXPECT_EQ(refusal([&](db::Session& s) { sps::ledger.compute_period(s, actor, p); }).key(),
                      c.refusal)
                << c.status;
        else
            EXPECT_EQ(compute(p).net_du, dec("3000.00")) << c.status;
    }
}

// Asking for a month returns the one that exists or creates it, so callers need not open it first.
// Creating needs a session that can write.
TEST_F(StaffTest, MonthIsOpenedOnceSilentlyAndOnlyInAWriteSession) {
    const Id staff_id = person();
    const Id first = period(staff_id, "2025-04");
    // The same person and month give the same id; a second row would split the month's lines and
    // payments.
    EXPECT_EQ(period(staff_id, "2025-04"), first);
    const auto p = row<PeriodePaiePersonnel>(first);
    EXPECT_EQ(p.statut, "OUVERTE");
    // The totals start at zero, but the salary and the net have no value until a computation. That
    // tells a month not computed from one computed to nothing.
    EXPECT_EQ(p.total_primes, dec("0.00"));
    EXPECT_FALSE(p.salaire_base.has_value());
    EXPECT_FALSE(p.net_du.has_value());
    EXPECT_TRUE(journal("PERIODES_PAIE_PERSONNEL").empty());

    const auto e = refusal([&](db::Session& s) { sps::ledger.get_period(s, actor, 9999, "2025-04"); });
    EXPECT_EQ(param_texts(e),
              (std::vector<std::pair<QString, QString>>{{"entity", "PERSONNEL_SALARIE"}, {"id", "9999"}}));
    EXPECT_EQ(refusal([&](db::Session& s) { sps::ledger.get_period(s, actor, staff_id, "2025-13"); }).key(),
              "errors.invalid_month");
    // This month does not exist yet, so returning it would mean creating it, which a read session
    // cannot do. The failure is a std::logic_error, a mistake of the calling code, and not a
    // business refusal with a key.
    EXPECT_THROW(
        read([&](db::Session& s) { return sps::ledger.get_period(s, actor, staff_id, "2025-05").id; }),
        std::logic_error);
    // Only the first call created a month. The unknown person, the month 13 and the read session
    // left nothing behind.
    EXPECT_EQ(count("PERIODES_PAIE_PERSONNEL"), 1);
    // Managing pay does not include seeing it: paie_personnel.voir is asked for separately, and
    // the refusal names it.
    const auto cashier = actor_with({"paie_personnel.gerer"});
    EXPECT_EQ(refusal([&](db::Session& s) { sps::ledger.get_period(s, cashier, staff_id, "2025-05"); })
                  .param("permission")
                  .text(),
              "paie_personnel.voir");
}

TEST_F(StaffTest, ClosedMonthRefusesEveryChangeBeforeAnyOtherCheck) {
    const Id staff_id = person();
    const Id p = computed_month("3000", staff_id);
    close(p);
    // Archiving alone would make the computation fail with errors.staff_inactive, so getting the
    // closed key shows that closure is checked before the person's status.
    set_status(staff_id, "ARCHIVE");
    // The arguments are wrong as well: a kind outside the list, a blank label, a zero amount and a
    // negative total. None of these faults may be reported ahead of the closure.
    const std::function<void(db::Session&)> changes[] = {
        [&](db::Session& s) {
            sps::ledger.add_element(s, actor, p, "bonus", QStringLiteral(" "), money_of("0"));
        },
        [&](db::Session& s) { sps::ledger.set_adjustments(s, actor, p, money_of("-1")); },
        [&](db::Session& s) { sps::ledger.compute_period(s, actor, p); },
    };
    for (const auto& change : changes) {
        const auto e = refusal(change);
        EXPECT_EQ(e.key(), "errors.period_closed");
        EXPECT_EQ(e.param("month").text(), "2025-03");
    }
    // A closed month is still returned as it is.
    EXPECT_EQ(period(staff_id), p);
}

TEST_F(StaffTest, LineChecksAndTheirEffectOnAComputedMonth) {
    const Id p = computed_month();
    const auto before = row<PeriodePaiePersonnel>(p);
    // One fault to a row. The kind must match exactly, so "prime" in lower case is refused; 0.004
    // rounds to 0.00 and fails like a negative amount.
    const struct {
        const char* kind;
        const char* label;
        const char* amount;
        const char* refusal;
    } refused[] = {{"prime", "Prime", "10", "errors.invalid_status"},
                   {"PRIME", "   ", "10", "errors.field_required"},
                   {"PRIME", "Prime", "0.004", "errors.amount_must_be_positive"},
                   {"PRIME", "Prime", "-5", "errors.amount_must_be_positive"},
                   {"PRIME", "Prime", "dix", "errors.invalid_amount"}};
    for (const auto& c : refused)
        EXPECT_EQ(refusal([&](db::Session& s) {
                      // The amount is converted inside the callback, so "dix", which cannot be
                      // read, also comes back as a refusal to compare.
                      sps::ledger.add_element(s, actor, p, c.kind, QString(c.label), money_of(c.amount));
                  }).key(),
                  c.refusal)
            << c.kind << c.amount;
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.add_element(s, actor, 9999, "PRIME", QString("x"), money_of("1"));
              }).key(),
              "errors.not_found");

    // A space between thousands and a decimal comma are accepted: "1 250,5" is stored as 1250.50.
    const Id line = element(p, "INDEMNITE", "1 250,5", "  Transport  ");
    EXPECT_EQ(row<ElementPaiePersonnel>(line).montant, dec("1250.50"));
    EXPECT_EQ(row<ElementPaiePersonnel>(line).libelle, "Transport");
    // The stored label is trimmed, while the journal keeps the text as it was typed, spaces
    // included.
    EXPECT_EQ(journal("PERIODES_PAIE_PERSONNEL").back().details,
              R"({"type": "INDEMNITE", "libelle": "  Transport  ", "montant": "1250.50"})");
    // The computation is voided; what it froze stays until the next one.
    const auto after = row<PeriodePaiePersonnel>(p);
    // The missing net is what marks the month as not computed. The salary and the time of the last
    // computation are still there, so neither may be used to tell.
    EXPECT_FALSE(after.net_du.has_value());
    EXPECT_EQ(after.salaire_base, before.salaire_base);
    EXPECT_EQ(after.calcule_le, before.calcule_le);
}

// Setting the totals removes the month's lines and writes at most one for each kind, so detail
// entered line by line survives only in the journal.
TEST_F(StaffTest, AdjustmentsReplaceEachKindByOneTotalLine) {
    const Id p = period(person());
    element(p, "PRIME", "80", "Assiduité");
    element(p, "RETENUE", "30", "Retard");
    const auto lines = [&] {
        std::vector<std::tuple<QString, QString, Decimal>> out;
        for (const auto& e : read([&](db::Session& s) {
                 return db::select<ElementPaiePersonnel>(s, "WHERE periode_id = ? ORDER BY id", p);
             }))
            out.emplace_back(e.type, e.libelle, e.montant.decimal());
        return out;
    };
    // A negative total is refused before any line goes.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  // The refused total stands between two good ones. Had the work been done kind by
                  // kind, the bonus line would already have been replaced.
                  sps::ledger.set_adjustments(s, actor, p, money_of("10"), money_of("-1"), money_of("5"));
              }).key(),
              "errors.amount_must_be_positive");
    EXPECT_EQ(lines().size(), 2u);

    write([&](db::Session& s) {
        // 100.005 rounds to 100.01. The third total is an empty Money, worth zero, and zero writes
        // no line: two lines are expected below, not three.
        sps::ledger.set_adjustments(s, actor, p, money_of("100.005"), money_of("50"), Money());
    });
    EXPECT_EQ(lines(), (std::vector<std::tuple<QString, QString, Decimal>>{
                           {"PRIME", "إجمالي المنح", dec("100.01")},
                           {"INDEMNITE", "إجمالي التعويضات", dec("50.00")}}));
    const QString details = journal("PERIODES_PAIE_PERSONNEL").back().details.value_or(QString());
    EXPECT_EQ(journal("PERIODES_PAIE_PERSONNEL").back().action, "AJUSTEMENTS");
    // Only the beginning is compared, because the details go on with the lines that were replaced.
    EXPECT_TRUE(details.startsWith(R"({"primes": "100.01", "indemn": "50.00", "retenues": "0.00",)"))
        << details.toStdString();
    EXPECT_TRUE(details.contains("Retard"));  // the journal keeps the lines replaced

    // With no totals given, all three count as zero: the lines go and none takes their place, so
    // the net is the bare salary again.
    write([&](db::Session& s) { sps::ledger.set_adjustments(s, actor, p); });
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(compute(p).net_du, dec("3000.00"));
}

// A month may be computed again after money was received, but its net must not drop below the
// advances charged plus the settlements still valid.
TEST_F(StaffTest, RecomputationMayNotFallBelowWhatIsAlreadyCovered) {
    const Id staff_id = person("Alami", "Sara", "2000");
    const Id p = computed_month("2000", staff_id);
    impute(advance(staff_id, "400"), p, "400");
    pay(p, "600");
    // This settlement is cancelled just below and must not count. With it, 1500.00 would be
    // covered and the net of 1000.00 would be refused.
    const Id cancelled = pay(p, "500");
    write([&](db::Session& s) {
        s.exec("UPDATE \"REGLEMENTS_PERSONNEL\" SET statut = 'ANNULE' WHERE id = ?", cancelled);
    });
    // 1000.00 covered: a net of exactly that is accepted, a cent less is not.
    const Id deduction = element(p, "RETENUE", "1000");
    EXPECT_EQ(compute(p).net_du, dec("1000.00"));
    write([&](db::Session& s) {
        // Changed by SQL, one cent more is deducted: 2000 - 1000.01 = 999.99, below the 1000.00
        // covered.
        s.exec("UPDATE \"ELEMENTS_PAIE_PERSONNEL\" SET montant = 1000.01 WHERE id = ?", deduction);
    });
    const auto e = refusal([&](db::Session& s) { sps::ledger.compute_period(s, actor, p); });
    EXPECT_EQ(e.key(), "errors.recompute_below_settled");
    EXPECT_EQ(e.param("settled").text(), "1000.00");
    // 400 charged from the advance and 600 paid make 1000.00. The cancelled 500 is left out, and
    // the refused computation changed none of it.
    EXPECT_EQ(read([&](db::Session& s) { return sps::ledger.settled(s, p); }), dec("1000.00"));
}

}  // namespace
}  // namespace darsova::testing::staff
