// The monthly teacher pay computation in its three modes: the worked examples with their
// snapshots compared byte for byte, the percentage base and its per-group rates, recomputation,
// refusals, and the floor that the month's settlements set.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Pairs stands for the named parameters of a refusal, compared as text. The helpers below add rows
// straight into the tables, so a test can set a group's history or a month's settlements without
// going through the services that normally write them.
class TeacherPayComputationTest : public TeacherPayTest {
  protected:
    // Gives the shares of the period's current calculation. Shares of a calculation since
    // withdrawn stay in the table but are not returned here, which the recomputation test relies
    // on.
    std::vector<models::DetailPourcentageEnseignant> details(Id period_id) {
        return read([&](db::Session& s) { return tps::percentage_details(s, period_id); });
    }
    // The group's assignment history replaced by these (teacher, start, end) rows.
    void assignments(Id group_id, const std::vector<std::tuple<Id, QDate, std::optional<QDate>>>& rows) {
        // Deletion and inserts share one write, so the group ends up with exactly these rows. An
        // empty end date leaves the assignment open. The group's own row is not touched, and one
        // test below depends on that.
        write([&](db::Session& s) {
            s.exec("DELETE FROM HISTORIQUE_AFFECTATIONS_ENSEIGNANTS WHERE groupe_id = ?", group_id);
            for (const auto& [teacher_id, start, end] : rows) {
                models::HistoriqueAffectationEnseignant h;
                h.groupe_id = group_id;
                h.enseignant_id = teacher_id;
                h.nom_groupe = QStringLiteral("G");
                h.date_debut = start;
                h.date_fin = end;
                db::insert(s, h);
            }
        });
    }
    // Inserts the settlement directly, so no ledger rule runs and the period's status is left
    // alone. The date is fixed at 5 November whatever the period, since the tests look at the
    // amount.
    void settle(Id period_id, const char* amount) {
        write([&](db::Session& s) {
            models::ReglementEnseignant r;
            r.periode_id = period_id;
            r.date_reglement = QDate(2024, 11, 5);
            r.montant = Money::of(dec(amount));
            r.mode_paiement_id = mode();
            r.utilisateur_id = actor.id;
            db::insert(s, r);
        });
    }
};

TEST_F(TeacherPayComputationTest, PercentageOfTheMonthsTuitionDuesPaidOrNot) {
    const Id conv = percent(prof, "50");
    const Id a = enrolment(math_a), b = enrolment(math_a), c = enrolment(math_a);
    const Id paid = tuition(a, "2024-10", "300");
    write([&](db::Session& s) {
        // Only the first due is marked as paid. Both dues must still give the same share, which
        // proves that payment plays no part in the base.
        s.exec("UPDATE ECHEANCES SET montant_paye = montant_net WHERE id = ?", paid);
    });
    tuition(b, "2024-10", "300");
    tuition(c, "2024-10", "300", "SCOLARITE", true);  // cancelled
    tuition(c, "2024-10", "200", "INSCRIPTION");      // another category
    tuition(c, "2024-11", "300");                     // another month
    // October's base is 300 + 300 = 600.00. The cancelled 300, the 200 of another category and the
    // November 300 stay out, and 50 % of 600.00 gives 300.00.
    const Id p = period(prof, "2024-10");
    const auto calc = compute(p);
    EXPECT_EQ(calc.mode, "POURCENTAGE");
    EXPECT_EQ(calc.assiette.to_string(), "600.00");
    EXPECT_EQ(calc.montant_calcule.to_string(), "300.00");
    EXPECT_EQ(calc.taux_ou_tarif->to_string(), "50.0000");
    EXPECT_FALSE(calc.heures.has_value());
    // The whole text is compared, so key order, spacing and the number of decimals are part of the
    // contract. The same rate reads 50.0000 in the result and 50.00 in the snapshot.
    EXPECT_EQ(calc.snapshot_json,
              QString(R"({"mode": "POURCENTAGE", "convention_id": %1, "taux": "50.00", )"
                      R"("montant_mode": "300.00", "primes": "0.00", "indemnites": "0.00", )"
                      R"("retenues": "0.00"})")
                  .arg(conv));
    // One row is kept for each due that counted. Each share is 300.00 x 50 % = 150.00, and the two
    // add up to the month's amount.
    const auto rows = details(p);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& d : rows) {
        // The column carries the amount of the due itself: the second due was left unpaid and
        // still shows 300.00 here.
        EXPECT_EQ(d.montant_encaisse.to_string(), "300.00");
        EXPECT_EQ(d.taux, dec("50"));
        EXPECT_EQ(d.montant_remuneration.to_string(), "150.00");
        EXPECT_EQ(d.groupe_id, math_a);
        EXPECT_FALSE(d.regularisation);
        // A share comes from a due and not from a payment, so it points to no payment allocation.
        EXPECT_FALSE(d.affectation_paiement_id.has_value());
    }
    EXPECT_EQ(period_row(p).statut, "CALCULEE");
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").back().details,
              R"({"mois": "2024-10", "mode": "POURCENTAGE", "montant": "300.00"})");
}

TEST_F(TeacherPayComputationTest, SharesAreRoundedDueByDue) {
    percent(prof, "10");
    // 10 % of 33.33 is 3.333, kept as 3.33 for each due, and three of them make 9.99. Rounding
    // once on the sum would give 9.999, hence 10.00.
    for (int i = 0; i < 3; ++i) tuition(enrolment(math_a), "2024-10", "33.33");
    EXPECT_EQ(compute(period(prof, "2024-10")).montant_calcule.to_string(), "9.99");
}

TEST_F(TeacherPayComputationTest, GroupRateAppliesToItsGroupOnly) {
    tps::ConventionOptions o;
    o.rate = dec("12.125");
    // The math group has its own 40 %, so 200 gives 80.00. The physics group has none and falls
    // back on the convention's 12.125 %, so 200 gives 24.25. With the rate cut to 12.12 beforehand
    // it would be 24.24, so the amount must come from the full rate.
    o.group_rates = {{math_a, dec("40")}};
    const Id conv = convention(prof, "POURCENTAGE", QDate(2024, 9, 1), o);
    tuition(enrolment(math_a), "2024-10", "200");
    tuition(enrolment(phys_a), "2024-10", "200");
    const auto calc = compute(period(prof, "2024-10"));
    EXPECT_EQ(calc.montant_calcule.to_string(), "104.25");  // 80.00 + 24.25
    EXPECT_EQ(calc.taux_ou_tarif->to_string(), "12.1250");
    // The convention's own rate, two decimals, halves to even.
    EXPECT_TRUE(calc.snapshot_json.startsWith(
        QString(R"({"mode": "POURCENTAGE", "convention_id": %1, "taux": "12.12", )").arg(conv)));
}

TEST_F(TeacherPayComputationTest, TheTeacherOfTheFirstDayTakesTheWholeMonth) {
    const Id other = teacher("Chraibi");
    percent(prof, "50");
    percent(other, "50");
    // The change falls in the middle of October, so the teacher on the 1st and the teacher at the
    // end of the month differ. November has the new teacher from its first day.
    assignments(math_a, {{prof, QDate(2024, 9, 1), QDate(2024, 10, 15)}, {other, QDate(2024, 10, 16), {}}});
    const Id e = enrolment(math_a);
    tuition(e, "2024-10", "300");
    tuition(e, "2024-11", "300");
    const auto teacher_on = [&](const QDate& day) {
        return read([&](db::Session& s) { return tps::teacher_of_group_on(s, math_a, day); });
    };
    // The end date is inclusive: the former teacher still has the group on the 15th, and the new
    // one takes it on the 16th.
    EXPECT_EQ(teacher_on(QDate(2024, 10, 15)), prof);
    EXPECT_EQ(teacher_on(QDate(2024, 10, 16)), other);
    // An unknown group gives an empty result and not an error.
    EXPECT_FALSE(
        read([&](db::Session& s) { return tps::teacher_of_group_on(s, 99999, QDate(2024, 10, 1)); }));
    // October's 300 x 50 % = 150.00 goes whole to the teacher of 1 October, with no split by days.
    // The other teacher's month is still computed, at 0.00, and is not refused. November is the
    // mirror image.
    EXPECT_EQ(compute(period(prof, "2024-10")).montant_calcule.to_string(), "150.00");
    EXPECT_EQ(compute(period(other, "2024-10")).montant_calcule.to_string(), "0.00");
    EXPECT_EQ(compute(period(prof, "2024-11")).montant_calcule.to_string(), "0.00");
    EXPECT_EQ(compute(period(other, "2024-11")).montant_calcule.to_string(), "150.00");
}

TEST_F(TeacherPayComputationTest, WithoutAssignmentOnTheFirstDayTheCurrentTeacherTakesIt) {
    const Id other = teacher("Chraibi");
    percent(prof, "50");
    percent(other, "50");
    // The one history row starts on 10 October, so nobody holds the group on the 1st. The due then
    // goes to the teacher the group itself names, who has no history row left, and not to the one
    // who arrives on the 10th.
    assignments(math_a, {{other, QDate(2024, 10, 10), {}}});
    tuition(enrolment(math_a), "2024-10", "300");
    EXPECT_EQ(compute(period(prof, "2024-10")).montant_calcule.to_string(), "150.00");
    EXPECT_EQ(compute(period(other, "2024-10")).montant_calcule.to_string(), "0.00");
}

TEST_F(TeacherPayComputationTest, HourlyWorkedExamples) {
    // Each case gives the session lengths, the hourly rate, the hours shown and the amount due. In
    // the second, 100 minutes are 1.666... hours, which at 45 give 75.00, while the rounded 1.67
    // would give 75.15. The third has no session and must give zeros, not a refusal.
    const struct {
        std::vector<int> minutes;
        const char* rate;
        const char* hours;
        const char* amount;
    } cases[] = {{{90}, "80", "1.50", "120.00"},
                 {{60, 40}, "45", "1.67", "75.00"},  // from the unrounded hours, not 1.67 x 45.00
                 {{}, "80", "0.00", "0.00"},
                 {{45}, "7500", "0.75", "5625.00"}};
    int n = 0;
    for (const auto& c : cases) {
        // A new teacher for each case keeps hours and conventions from piling up from one case to
        // the next.
        const Id t = teacher(QStringLiteral("Horaire %1").arg(++n));
        hourly(t, c.rate);
        std::vector<Id> ids;
        int day = 1;
        for (const int m : c.minutes) ids.push_back(occurrence(t, QDate(2024, 10, day++), m));
        // Pay rests on validated hours, so validation comes before the computation. The case
        // without sessions passes an empty list, which is accepted.
        validate(ids);
        const auto calc = compute(period(t, "2024-10"));
        EXPECT_EQ(calc.heures->to_string(), c.hours) << c.rate;
        EXPECT_EQ(calc.montant_calcule.to_string(), c.amount) << c.rate;
        // No tuition base enters into an hourly month, so the base is zero and not the hours or
        // the amount.
        EXPECT_EQ(calc.assiette.to_string(), "0.00");
        // The rate column keeps hourly rates wider than its declared four integer digits.
        EXPECT_EQ(calc.taux_ou_tarif, dec(c.rate)) << c.rate;
    }
}

TEST_F(TeacherPayComputationTest, HourlySnapshotInItsKeyOrder) {
    const Id conv = hourly(prof, "80");
    validate({occurrence(prof, QDate(2024, 10, 1), 90)});
    const Id p = period(prof, "2024-10");
    // The snapshot keeps the exact minutes and not the rounded hours, so the amount can be worked
    // out again from it: 90 / 60 x 80.00 = 120.00.
    EXPECT_EQ(
        compute(p).snapshot_json,
        QString(R"({"mode": "HEURE", "convention_id": %1, "tarif_horaire": "80.00", "minutes": 90, )"
                R"("montant_mode": "120.00", "primes": "0.00", "indemnites": "0.00", "retenues": "0.00"})")
            .arg(conv));
    // Shares by due belong to the percentage mode; an hourly month leaves none.
    EXPECT_TRUE(details(p).empty());
}

TEST_F(TeacherPayComputationTest, MonthlySalaryIsWholeFromAnyDayOfTheMonth) {
    const Id conv = convention(prof, "MENSUEL", QDate(2024, 9, 1));
    // The salary starts on 20 October and still counts whole for October, without a share by days.
    const Id sal = salary(prof, "4500", QDate(2024, 10, 20));
    const Id p = period(prof, "2024-10");
    // The amounts are the bonuses, the allowances and the deductions, in that order: 4500 + 200 +
    // 100 - 50 = 4750.00.
    adjust(p, "200", "100", "50");
    const auto calc = compute(p);
    EXPECT_EQ(calc.montant_calcule.to_string(), "4750.00");
    // A monthly salary is neither a rate nor an hourly price, so the rate column stays empty and
    // the salary is found in the snapshot, beside the id of its row.
    EXPECT_FALSE(calc.taux_ou_tarif.has_value());
    EXPECT_EQ(
        calc.snapshot_json,
        QString(R"({"mode": "MENSUEL", "convention_id": %1, "salaire_id": %2, "salaire": "4500.00", )"
                R"("nature": "BRUT", "montant_mode": "4500.00", "primes": "200.00", "indemnites": "100.00", )"
                R"("retenues": "50.00"})")
            .arg(conv)
            .arg(sal));
}

TEST_F(TeacherPayComputationTest, AdjustmentsAndNegativeTotals) {
    monthly(prof, "1000");
    // The second case takes more away than the salary brings: 1000 - 1500 = -500.00. The total is
    // kept negative and not raised to zero. It also shows that new adjustments replace the former
    // ones, as adding them up would give -250.00.
    const struct {
        const char *primes, *indemnites, *retenues, *total;
    } cases[] = {{"200", "100", "50", "1250.00"}, {"0", "0", "1500", "-500.00"}};
    for (const auto& c : cases) {
        const Id p = period(prof, "2024-10");
        adjust(p, c.primes, c.indemnites, c.retenues);
        EXPECT_EQ(compute(p).montant_calcule.to_string(), c.total);
    }
}

TEST_F(TeacherPayComputationTest, RecomputingKeepsThePreviousCalculationWithItsDetails) {
    percent(prof, "50");
    const Id e = enrolment(math_a);
    tuition(e, "2024-10", "300");
    const Id p = period(prof, "2024-10");
    const auto first = compute(p);
    // A second due arrives after the first calculation, so the new one has two shares where the
    // first had one.
    tuition(enrolment(math_a), "2024-10", "100");
    const auto second = compute(p);
    // The former calculation is not deleted; it loses its current flag. The period shows the two
    // shares of the new one, while the table holds 1 + 2 = 3.
    EXPECT_FALSE(row<models::CalculRemunerationEnseignant>(first.id).courant);
    EXPECT_EQ(current(p)->id, second.id);
    EXPECT_EQ(period_row(p).statut, "CALCULEE");
    EXPECT_EQ(details(p).size(), 2u);
    EXPECT_EQ(count("DETAILS_POURCENTAGE_ENSEIGNANTS"), 3);
    EXPECT_EQ(actions("PERIODES_REMUNERATION_ENSEIGNANTS"),
              (std::vector<QString>{"CALCUL_REMUNERATION", "CALCUL_REMUNERATION"}));
}

TEST_F(TeacherPayComputationTest, RefusalsLeaveTheMonthAsItWas) {
    const Id p = period(prof, "2024-10");
    // The teacher has no convention yet, and that is reported first, before any question of
    // salary.
    auto e = business_error([&] { compute(p); });
    EXPECT_EQ(e.key(), "errors.no_convention_for_month");
    EXPECT_EQ(param_texts(e), (Pairs{{"month", "2024-10"}}));

    monthly(prof, "4000", QDate(2024, 10, 1));
    const auto calc = compute(p);
    // A later month under the monthly mode without any salary row in force.
    write([&](db::Session& s) {
        // The convention stays open and the salary ends with October, so November has a mode but
        // no amount. The refusal must name the salary and not the convention.
        s.exec("UPDATE HISTORIQUE_SALAIRES_ENSEIGNANTS SET date_fin = '2024-10-31'");
    });
    const Id november = period(prof, "2024-11");
    e = business_error([&] { compute(november); });
    EXPECT_EQ(e.key(), "errors.no_salary_for_month");
    EXPECT_EQ(param_texts(e), (Pairs{{"month", "2024-11"}}));

    write([&](db::Session& s) {
        s.exec(
            "UPDATE HISTORIQUE_SALAIRES_ENSEIGNANTS SET date_debut = '2024-10-05' WHERE id = (SELECT MIN(id) "
            "FROM HISTORIQUE_SALAIRES_ENSEIGNANTS)");
        // With the salary now starting in December, October has none left, although it was
        // computed earlier. Computing it again must fail without harming the calculation already
        // there.
        s.exec("UPDATE HISTORIQUE_SALAIRES_ENSEIGNANTS SET date_debut = '2024-12-01', date_fin = NULL");
    });
    e = business_error([&] { compute(p); });
    EXPECT_EQ(e.key(), "errors.no_salary_for_month");
    EXPECT_EQ(current(p)->id, calc.id);  // the refused computation withdrew nothing
    EXPECT_EQ(period_row(p).statut, "CALCULEE");

    write([&](db::Session& s) {
        s.exec("UPDATE PERIODES_REMUNERATION_ENSEIGNANTS SET statut = 'CLOTUREE' WHERE id = ?", p);
    });
    EXPECT_EQ(business_error([&] { compute(p); }).key(), "errors.period_closed");
    EXPECT_EQ(business_error([&] { compute(123456); }).key(), "errors.not_found");
    // One record for the one computation that succeeded: the refusals leave no trace in the
    // journal.
    EXPECT_EQ(actions("PERIODES_REMUNERATION_ENSEIGNANTS"), std::vector<QString>{"CALCUL_REMUNERATION"});
}

// A month already settled and sent back to be computed by a lower salary: a computation below the
// valid settlements is refused, one that covers them passes.
TEST_F(TeacherPayComputationTest, RecomputingBelowWhatWasSettledIsRefused) {
    monthly(prof, "4500");
    const Id p = period(prof, "2024-10");
    compute(p);
    settle(p, "4000");
    // The new salary starts on 15 October and governs the whole month, so saving it withdraws the
    // calculation and reopens the period. The next computation would give 3000, below the 4000
    // settled.
    salary(prof, "3000", QDate(2024, 10, 1).addDays(14));
    EXPECT_EQ(period_row(p).statut, "OUVERTE");
    const auto e = business_error([&] { compute(p); });
    EXPECT_EQ(e.key(), "errors.recompute_below_settled");
    EXPECT_EQ(param_texts(e), (Pairs{{"settled", "4000.00"}}));
    // The salary change had already withdrawn the calculation, and the refused one puts nothing in
    // its place.
    EXPECT_FALSE(current(p).has_value());
    // A bonus of 1000 brings the total to 3000 + 1000 = 4000.00, exactly what was settled.
    // Equality passes; an amount below it is refused.
    adjust(p, "1000");
    EXPECT_EQ(compute(p).montant_calcule.to_string(), "4000.00");
}

// An advance imputed to the month was handed over like a settlement: the floor is what was
// advanced and paid together, so a recomputation never leaves the month owing money back while
// shown as paid.
TEST_F(TeacherPayComputationTest, ImputedAdvancesCountInWhatWasSettled) {
    monthly(prof, "4500");
    const Id p = period(prof, "2024-10");
    compute(p);
    const Id cash = mode();
    write([&](db::Session& s) {
        // The last argument ties the advance to the month. That link is what makes it count in the
        // floor.
        tps::ledger.record_advance(s, actor, prof, money_of(QString("500")), cash, QDate(2024, 10, 10), {},
                                   p);
    });
    settle(p, "4000");
    // The salary of 4370 is chosen between the two possible floors: above the 4000 settled, but
    // below 4000 + 500 = 4500 with the advance. The refusal therefore proves that the advance is
    // counted.
    salary(prof, "4370", QDate(2024, 10, 15));
    auto e = business_error([&] { compute(p); });
    EXPECT_EQ(e.key(), "errors.recompute_below_settled");
    EXPECT_EQ(param_texts(e), (Pairs{{"settled", "4500.00"}}));
    EXPECT_FALSE(current(p).has_value());
    // 4370 + 130 = 4500.00 reaches the floor exactly, so the month passes and nothing remains to
    // be paid.
    adjust(p, "130");
    EXPECT_EQ(compute(p).montant_calcule.to_string(), "4500.00");
    const auto done = read([&](db::Session& s) { return tps::ledger.summary(s, p); });
    EXPECT_EQ(done.reste().to_string(), "0.00");
    EXPECT_EQ(done.statut, "PAYE");

    // Advances alone set the floor too.
    const Id q = period(prof, "2024-11");
    // November is first computed on the 4370 salary and receives an advance of 200 without any
    // settlement. The later salary of 150 falls below that advance alone.
    compute(q);
    write([&](db::Session& s) {
        tps::ledger.record_advance(s, actor, prof, money_of(QString("200")), cash, QDate(2024, 11, 2), {}, q);
    });
    salary(prof, "150", QDate(2024, 11, 20));
    e = business_error([&] { compute(q); });
    EXPECT_EQ(param_texts(e), (Pairs{{"settled", "200.00"}}));
}

TEST_F(TeacherPayComputationTest, ComputingNeedsThePermission) {
    const auto viewer = actor_with({"paie_enseignants.voir"});
    EXPECT_EQ(business_error([&] {
                  // This test opens no period, and the refusal is still about the permission and
                  // not about a missing month: the actor's rights are judged first.
                  write([&](db::Session& s) { tps::ledger.compute_period(s, viewer, 1); });
              }).key(),
              "errors.permission_denied");
    // Reading the shares of an unknown period gives an empty list, unlike computing one, which is
    // refused.
    EXPECT_TRUE(details(424242).empty());
}

// Sessions opened ahead of a change of teacher (read on a screen, planned) are held after it by
// the new teacher, who is paid for them; the former teacher keeps the sessions held before the
// change and those dated before it, and a replaced session stays the replacement's.
TEST_F(TeacherPayComputationTest, SessionsOpenedAheadOfATeacherChangeGoToTheNewTeacher) {
    namespace att = services::attendance;
    const Id other = teacher("Chraibi"), stand_in = teacher("Tazi");
    // Three different rates, so that each amount tells who was paid and for how many hours.
    hourly(prof, "80");
    hourly(other, "60");
    hourly(stand_in, "40");
    assignments(math_a, {{prof, QDate(2024, 9, 1), {}}});
    const Id pupil_enrolment = enrolment(math_a);
    const auto hold = [&](Id occurrence_id) {
        // Recording a pupil as present is what turns a planned session into a held one, which
        // validation requires.
        write([&](db::Session& s) {
            att::save_attendance(s, actor, occurrence_id,
                                 {{pupil_enrolment, {QStringLiteral("PRESENT"), {}}}});
        });
    };

    // The ids outlive the inner block, whose end also ends the first fixed clock before the second
    // one is set.
    Id held = 0, replaced = 0, before_change = 0, after_change = 0, cancelled = 0;
    {
        // On Wednesday 16 October: the Mondays up to the 14th are behind, the rest opened ahead.
        const clock::FixedClock at(QDateTime(QDate(2024, 10, 16), QTime(9, 0)));
        held = occurrence(prof, QDate(2024, 10, 7));
        replaced = occurrence(prof, QDate(2024, 10, 14), 90, "REMPLACEE", stand_in);
        before_change = occurrence(prof, QDate(2024, 10, 21), 90, "PREVUE");
        after_change = occurrence(prof, QDate(2024, 10, 28), 90, "PREVUE");
        cancelled = occurrence(prof, QDate(2024, 11, 4), 90, "ANNULEE");
        // The change takes effect on 22 October, between the planned sessions of the 21st and the
        // 28th, so that one stays and the other moves.
        write([&](db::Session& s) {
            services::pedagogy::change_teacher(s, actor, math_a, other, QDate(2024, 10, 22));
        });
    }
    const auto teacher_of = [&](Id occurrence_id) {
        return row<models::SeanceRealisee>(occurrence_id).enseignant_id;
    };
    EXPECT_EQ(teacher_of(held), prof);
    EXPECT_EQ(teacher_of(replaced), stand_in);
    EXPECT_EQ(teacher_of(before_change), prof);
    EXPECT_EQ(teacher_of(after_change), other);
    EXPECT_EQ(teacher_of(cancelled), other);

    // By the evening of 31 October both planned sessions are past. Validation refuses a session
    // dated after today, so the clock has to move first.
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 31), QTime(18, 0)));
    hold(before_change);
    hold(after_change);
    validate({held, replaced, before_change, after_change});
    EXPECT_EQ(compute(period(prof, "2024-10")).montant_calcule.to_string(), "240.00");  // 3 h at 80.00
    EXPECT_EQ(compute(period(other, "2024-10")).montant_calcule.to_string(), "90.00");  // 1.5 h at 60.00
    EXPECT_EQ(compute(period(stand_in, "2024-10")).montant_calcule.to_string(), "60.00");
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
