// Teacher advances, settlements, summaries, closing and reopening, and the month overview.
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Follows a month's money from calculation to closing through the ledger services. The helpers
// open one session per call, so a refused call can be checked afterwards from a fresh one. What a
// month still owes is its computed amount less the advances charged to it and the payments not
// cancelled; the status in the summary follows from these figures and from whether the month is
// computed or closed. Most tests start from computed_month(), because payments and closing are
// refused before a calculation exists. Inactive modes, cancelled advances and archived teachers
// are set up by direct updates.
class TeacherPaySettlementTest : public TeacherPayTest {
  protected:
    // A month of the teacher computed at `amount` (a monthly salary).
    Id computed_month(Id teacher_id, const char* amount, const QString& mois = "2024-10") {
        // The salary has to be in place before compute() runs, and the period has to be opened
        // first to give compute() its id.
        monthly(teacher_id, amount);
        const Id p = period(teacher_id, mois);
        compute(p);
        return p;
    }
    tps::TeacherPaySummary sum(Id period_id) {
        return read([&](db::Session& s) { return tps::ledger.summary(s, period_id); });
    }
    Id pay(Id period_id, const i18n::Value& amount, const char* mode_code = "ESPECES",
           const QString& ref = {}) {
        return write([&](db::Session& s) {
            return tps::ledger
                .record_payment(s, actor, period_id, money_of(amount), mode(mode_code), QDate(2024, 11, 5),
                                ref)
                .id;
        });
    }
    // Without a period id the advance is recorded for the teacher but charged to no month;
    // impute() can do that later.
    Id advance(Id teacher_id, const i18n::Value& amount, std::optional<Id> period_id = std::nullopt,
               const char* mode_code = "ESPECES") {
        return write([&](db::Session& s) {
            return tps::ledger
                .record_advance(s, actor, teacher_id, money_of(amount), mode(mode_code), QDate(2024, 10, 10),
                                "loyer", period_id)
                .id;
        });
    }
    void impute(Id advance_id, Id period_id) {
        write([&](db::Session& s) { tps::ledger.impute_advance(s, actor, advance_id, period_id); });
    }
    void cancel(Id payment_id, const QString& reason) {
        write([&](db::Session& s) { tps::ledger.cancel_payment(s, actor, payment_id, reason); });
    }
    // Goes through the service, so the month must be computed and a closing row is written. An
    // empty justification is stored as none.
    void close(Id period_id, const QString& justification = {}) {
        write([&](db::Session& s) { tps::ledger.close_period(s, actor, period_id, justification); });
    }
    void reopen(Id period_id, const QString& justification) {
        write([&](db::Session& s) { tps::ledger.reopen_period(s, actor, period_id, justification); });
    }
    // Ordered by id, so the rows come back in the order in which they were written.
    std::vector<models::ClotureRemunerationEnseignant> closings(Id period_id) {
        return read([&](db::Session& s) {
            return db::select<models::ClotureRemunerationEnseignant>(s, "WHERE periode_id = ? ORDER BY id",
                                                                     period_id);
        });
    }
    void switch_off(const char* mode_code) {
        write([&](db::Session& s) {
            s.exec("UPDATE MODES_PAIEMENT SET actif = 0 WHERE code = ?", QString(mode_code));
        });
    }
};

TEST_F(TeacherPaySettlementTest, SettlementUpToTheRestThenPaid) {
    const Id p = computed_month(prof, "1000");
    EXPECT_EQ(sum(p).statut, "NON_PAYE");
    advance(prof, "300", p);
    pay(p, "200");
    // 1000 less the advance of 300 and the payment of 200 leaves 500.00, so one cent more is
    // refused and the error names that rest.
    auto e = business_error([&] { pay(p, "500.01"); });
    EXPECT_EQ(e.key(), "errors.payment_exceeds_rest");
    EXPECT_EQ(param_texts(e), (Pairs{{"rest", "500.00"}}));
    EXPECT_EQ(sum(p).statut, "PARTIEL");
    pay(p, "500");
    const auto s = sum(p);
    EXPECT_EQ(s.statut, "PAYE");
    EXPECT_EQ(s.mode, "MENSUEL");
    EXPECT_EQ(s.calcule->to_string(), "1000.00");
    EXPECT_EQ(s.avances.to_string(), "300.00");
    EXPECT_EQ(s.paye.to_string(), "700.00");
    // 1000 less 300 in advances and 700 in payments (200 and 500) is 0.00. The advance counts
    // towards PAYE just as a payment does.
    EXPECT_EQ(s.reste().to_string(), "0.00");

    // Nothing remains: no further settlement, and no advance charged to the month either.
    EXPECT_EQ(business_error([&] { pay(p, "0.01"); }).key(), "errors.payment_exceeds_rest");
    e = business_error([&] { advance(prof, "50", p); });
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_due");
    EXPECT_EQ(param_texts(e), (Pairs{{"rest", "0.00"}}));
    EXPECT_EQ(sum(p).reste().to_string(), "0.00");
    close(p);
    // Closing takes precedence in the summary: the month was PAYE and now reads CLOTUREE.
    EXPECT_EQ(sum(p).statut, "CLOTUREE");
}

// An advance charged to a computed month may not take it below nothing owed, as in driver and
// staff pay: the refusal names what the month still owes, and nothing of the call is kept (an
// advance recorded with its imputation is not stored either). A month not computed yet owes an
// unknown amount: its computation later refuses to fall below what was advanced.
TEST_F(TeacherPaySettlementTest, AnImputationBeyondWhatTheMonthOwesIsRefused) {
    const Id p = computed_month(prof, "1000");
    pay(p, "750");
    const auto journal_before = journal("PERIODES_REMUNERATION_ENSEIGNANTS").size();
    auto e = business_error([&] { advance(prof, "500", p); });
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_due");
    EXPECT_EQ(param_texts(e), (Pairs{{"rest", "250.00"}}));
    // The advance and its imputation stand or fall together: 500 exceeds the 250 still owed, and
    // the advance itself is not stored either.
    EXPECT_EQ(count("AVANCES_ENSEIGNANTS"), 0);

    // Charged to no month, the advance is accepted whatever October owes. The limit applies when
    // it is imputed, and 250.01 is one cent over.
    const Id kept = advance(prof, "250.01");
    e = business_error([&] { impute(kept, p); });
    EXPECT_EQ(e.key(), "errors.imputation_exceeds_due");
    EXPECT_EQ(param_texts(e), (Pairs{{"rest", "250.00"}}));
    EXPECT_FALSE(row<models::AvanceEnseignant>(kept).periode_imputation_id.has_value());
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").size(), journal_before);
    // The stored 250.01 does not reduce the rest, because only advances charged to the month
    // count.
    EXPECT_EQ(sum(p).reste().to_string(), "250.00");

    // Exactly what remains is accepted and settles the month.
    advance(prof, "250", p);
    EXPECT_EQ(sum(p).reste().to_string(), "0.00");
    EXPECT_EQ(sum(p).statut, "PAYE");
}

TEST_F(TeacherPaySettlementTest, AmountsAreRoundedAndMustBePositive) {
    const Id p = computed_month(prof, "1000");
    // Rounding comes before the sign test: 0.004 is above zero as typed but becomes 0.00 and is
    // refused, while 0.005 below becomes 0.01 and passes.
    EXPECT_EQ(business_error([&] { pay(p, "0.004"); }).key(), "errors.amount_must_be_positive");
    // Text that is no number has its own key, distinct from an amount that is too small.
    EXPECT_EQ(business_error([&] { pay(p, "deux"); }).key(), "errors.invalid_amount");
    EXPECT_EQ(row<models::ReglementEnseignant>(pay(p, "0.005")).montant.to_string(), "0.01");
    EXPECT_EQ(business_error([&] { advance(prof, "0.004"); }).key(), "errors.amount_must_be_positive");
}

TEST_F(TeacherPaySettlementTest, ReferenceRequiredByTheModeAndBlankStoredAsNone) {
    const Id p = computed_month(prof, "1000");
    // Three spaces count as no reference at all, so they do not satisfy a mode that requires one.
    EXPECT_EQ(business_error([&] { pay(p, "100", "CHEQUE", "   "); }).key(), "errors.reference_required");
    const auto cheque = row<models::ReglementEnseignant>(pay(p, "100", "CHEQUE", "  CH-12 "));
    EXPECT_EQ(cheque.reference, "CH-12");
    EXPECT_FALSE(row<models::ReglementEnseignant>(pay(p, "100", "ESPECES", "  ")).reference.has_value());
    // This record belongs to the last payment, in ESPECES with a blank reference; its details hold
    // the amount alone.
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").back().details, R"({"montant": "100.00"})");
}

// A payment mode withdrawn from use takes no advance and no settlement, as at the cash desk.
TEST_F(TeacherPaySettlementTest, InactivePaymentModeIsRefused) {
    const Id p = computed_month(prof, "1000");
    switch_off("VIREMENT");
    // A reference is supplied so that the refusal can only concern the mode and not a missing
    // reference.
    EXPECT_EQ(business_error([&] { pay(p, "100", "VIREMENT", "V-1"); }).key(),
              "errors.payment_mode_inactive");
    EXPECT_EQ(business_error([&] { advance(prof, "100", std::nullopt, "VIREMENT"); }).key(),
              "errors.payment_mode_inactive");
    EXPECT_EQ(count("REGLEMENTS_ENSEIGNANTS") + count("AVANCES_ENSEIGNANTS"), 0);
    const auto e = business_error([&] {
        // An unknown mode id is reported as not found, unlike a known mode that has been switched
        // off.
        write([&](db::Session& s) { tps::ledger.record_advance(s, actor, prof, money_of("100"), 9999); });
    });
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "MODES_PAIEMENT"}, {"id", "9999"}}));
}

TEST_F(TeacherPaySettlementTest, AdvanceImputation) {
    const Id other = teacher("Chraibi");
    const Id p = computed_month(prof, "1000");
    const Id theirs = period(other, "2024-10");
    // The other teacher's month is open and not computed, so neither its status nor a limit on the
    // amount explains the refusal: the owner does.
    auto e = business_error([&] { advance(prof, "100", theirs); });
    EXPECT_EQ(e.key(), "errors.advance_other_person");
    EXPECT_EQ(count("AVANCES_ENSEIGNANTS"), 0);

    const Id a = advance(prof, "100", p);
    // An advance charged at once leaves two traces, an imputation on the month and a record on the
    // teacher that carries the period's id as a plain number.
    EXPECT_EQ(actions("PERIODES_REMUNERATION_ENSEIGNANTS").back(), "IMPUTATION_AVANCE");
    EXPECT_EQ(journal("ENSEIGNANTS").back().details,
              QString(R"({"montant": "100.00", "periode": %1})").arg(p));
    const Id november = period(prof, "2024-11");
    // November is open and belongs to the same teacher, so the earlier imputation alone stands in
    // the way. An advance is charged once and does not move to another month.
    EXPECT_EQ(business_error([&] { impute(a, november); }).key(), "errors.advance_already_imputed");

    const Id later = advance(prof, "40");
    EXPECT_EQ(journal("ENSEIGNANTS").back().details, R"({"montant": "40.00", "periode": null})");
    write([&](db::Session& s) {
        // The status is set directly, since this test is about how impute() treats a cancelled
        // advance.
        s.exec("UPDATE AVANCES_ENSEIGNANTS SET statut = 'ANNULEE' WHERE id = ?", later);
    });
    EXPECT_EQ(business_error([&] { impute(later, november); }).key(), "errors.already_cancelled");

    close(p);
    // October still owed 900.00, so an advance of 10 would have fitted; the closed status is what
    // refuses it.
    e = business_error([&] { advance(prof, "10", p); });
    EXPECT_EQ(e.key(), "errors.period_closed");
    EXPECT_EQ(param_texts(e), (Pairs{{"month", "2024-10"}}));
}

TEST_F(TeacherPaySettlementTest, SettlementCancellation) {
    const Id p = computed_month(prof, "1000");
    const Id r = pay(p, "400");
    // The payment 424242 does not exist, yet the blank reason is what gets reported: the reason is
    // tested before the payment is looked up.
    EXPECT_EQ(business_error([&] { cancel(424242, "  "); }).key(), "errors.reason_required");
    cancel(r, "  erreur ");
    const auto row_ = row<models::ReglementEnseignant>(r);
    EXPECT_EQ(row_.statut, "ANNULE");
    EXPECT_EQ(row_.motif_annulation, "erreur");
    // The audit record keeps the reason as typed, spaces included, while the payment's row stores
    // it trimmed.
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").back().details,
              QString(R"({"reglement_id": %1, "montant": "400.00", "motif": "  erreur "})").arg(r));
    // A cancelled payment stays in the table but no longer counts as paid, so the whole 1000 is
    // owed again.
    EXPECT_EQ(sum(p).paye.to_string(), "0.00");
    EXPECT_EQ(business_error([&] { cancel(r, "encore"); }).key(), "errors.already_cancelled");
    // This payment has to be made before the month is closed; afterwards, it can no longer be
    // cancelled.
    const Id kept = pay(p, "100");
    close(p);
    EXPECT_EQ(business_error([&] { cancel(kept, "trop tard"); }).key(), "errors.period_closed");
}

TEST_F(TeacherPaySettlementTest, ClosingAndReopening) {
    const Id p = computed_month(prof, "1000");
    const Id calc = current(p)->id;
    close(p);
    EXPECT_EQ(sum(p).statut, "CLOTUREE");
    // Closing does not require the month to be paid: the full 1000.00 is still owed and still
    // reported.
    EXPECT_EQ(sum(p).reste().to_string(), "1000.00");
    EXPECT_EQ(business_error([&] { close(p); }).key(), "errors.period_closed");
    EXPECT_EQ(business_error([&] { reopen(p, "   "); }).key(), "errors.reason_required");
    reopen(p, "  erreur de salaire ");
    EXPECT_EQ(period_row(p).statut, "CALCULEE");
    // Reopening returns to CALCULEE with the same calculation id; nothing is computed afresh.
    EXPECT_EQ(current(p)->id, calc);
    EXPECT_EQ(business_error([&] { reopen(p, "encore"); }).key(), "errors.period_not_closed");
    const auto rows = closings(p);
    // One closing and one reopening. The second close and the two refused reopenings left no row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].action, "CLOTURE");
    EXPECT_FALSE(rows[0].justification.has_value());
    EXPECT_EQ(rows[1].action, "REOUVERTURE");
    EXPECT_EQ(rows[1].justification, "erreur de salaire");
    EXPECT_EQ(journal("PERIODES_REMUNERATION_ENSEIGNANTS").back().details,
              R"({"mois": "2024-10", "motif": "  erreur de salaire "})");
    // The month is computed and open again at this point, so its state would allow closing. Only
    // the right is lacking: paie_enseignants.gerer does not cover it.
    const auto clerk = actor_with({"paie_enseignants.gerer"});
    EXPECT_EQ(
        business_error([&] { write([&](db::Session& s) { tps::ledger.close_period(s, clerk, p); }); }).key(),
        "errors.permission_denied");
}

TEST_F(TeacherPaySettlementTest, AMonthSentBackIsNeitherSettledNorClosed) {
    const Id p = computed_month(prof, "1000");
    // The adjustment withdraws the calculation, so there is no amount to pay or to close on until
    // the month is computed again.
    adjust(p, "100");
    EXPECT_EQ(business_error([&] { pay(p, "10"); }).key(), "errors.period_not_computed");
    EXPECT_EQ(business_error([&] { close(p); }).key(), "errors.period_not_computed");
    const Id q = period(prof, "2024-11");
    advance(prof, "30", q);
    const auto s = sum(q);
    EXPECT_FALSE(s.mode.has_value());
    EXPECT_FALSE(s.calcule.has_value());
    EXPECT_EQ(s.statut, "NON_CALCULEE");
    // With no calculation the computed part counts as zero, so the advance of 30 alone gives
    // -30.00. The missing amount itself stays empty and is not shown as 0.00.
    EXPECT_EQ(s.reste().to_string(), "-30.00");
}

TEST_F(TeacherPaySettlementTest, ZeroComputedAmountIsUnpaid) {
    percent(prof, "50");
    const Id p = period(prof, "2024-10");
    compute(p);
    // A rest of 0.00 is not enough for PAYE: with nothing computed and nothing paid, the month
    // remains NON_PAYE.
    EXPECT_EQ(sum(p).statut, "NON_PAYE");
    EXPECT_EQ(sum(p).reste().to_string(), "0.00");
}

TEST_F(TeacherPaySettlementTest, MonthOverviewListsTheTeachersToPay) {
    const Id without = teacher("Alami");
    const Id suspended = teacher("Zerouali", "SUSPENDU");
    const Id archived = teacher("Youssfi");
    const Id earlier = teacher("Chraibi");
    monthly(suspended, "2000");
    monthly(archived, "2000");
    // Opened while the teacher is still active. The archived status set next keeps the teacher off
    // the list although both a convention and a month exist.
    period(archived, "2024-10");
    write(
        [&](db::Session& s) { s.exec("UPDATE ENSEIGNANTS SET statut = 'ARCHIVE' WHERE id = ?", archived); });
    period(earlier, "2024-10");  // a month without convention is listed all the same
    const Id p = computed_month(prof, "1000");

    const auto overview = [&] {
        return write([&](db::Session& s) { return tps::ledger.month_overview(s, actor, "2024-10"); });
    };
    const auto rows = overview();
    std::vector<Id> ids;
    for (const auto& [t, s] : rows) ids.push_back(t.id);
    // The order is not that of creation: earlier was created after suspended but comes before it,
    // as Chraibi comes before Zerouali. The archived teacher and the one with neither month nor
    // convention are absent, while a suspended teacher is still listed.
    EXPECT_EQ(ids, (std::vector<Id>{prof, earlier, suspended}));
    EXPECT_EQ(rows[0].second.period_id, p);
    EXPECT_EQ(rows[0].second.statut, "NON_PAYE");
    EXPECT_EQ(rows[2].second.statut, "NON_CALCULEE");
    // This teacher had a convention but no month, so the overview itself opened the row it
    // reports.
    EXPECT_EQ(period_row(rows[2].second.period_id).statut, "OUVERTE");
    EXPECT_FALSE(read([&](db::Session& s) {
        return s.scalar<long long>("SELECT 1 FROM PERIODES_REMUNERATION_ENSEIGNANTS WHERE enseignant_id = ?",
                                   without);
    }));
    // A second call finds the months already open and lists the same three teachers.
    EXPECT_EQ(overview().size(), 3u);
    EXPECT_TRUE(journal("PERIODES_REMUNERATION_ENSEIGNANTS").size() == 1u);  // the computation only

    // The overview opens months: a read session is refused at once.
    EXPECT_THROW(read([&](db::Session& s) { return tps::ledger.month_overview(s, actor, "2024-10"); }),
                 std::logic_error);
}

// The table reads the month's computations at once: each line must still be its month's own
// summary, beside a withdrawn computation of the month and a current one of the next month.
TEST_F(TeacherPaySettlementTest, OverviewFiguresAreEachMonthsOwnSummary) {
    const Id october = computed_month(prof, "1000");
    adjust(october, "100");  // withdraws the computation at 1000.00
    compute(october);
    // November gets a current calculation of its own for the same teacher, so a query that joined
    // by teacher alone could pick up the wrong month.
    const Id november = period(prof, "2024-11");
    compute(november);
    const Id hourly_teacher = teacher("Chraibi");
    const Id by_hand = period(hourly_teacher, "2024-10");
    computed(by_hand, "HEURE", "333.33");
    // 33.33 out of 333.33 makes the status PARTIEL, which requires the overview to take payments
    // into account as well as calculations.
    pay(by_hand, "33.33");
    const Id open_only = period(teacher("Daoudi"), "2024-10");

    const auto rows = write([&](db::Session& s) { return tps::ledger.month_overview(s, actor, "2024-10"); });
    ASSERT_EQ(rows.size(), 3u);
    // The single-month summary serves as the reference for each line, whatever state its month is
    // in.
    for (const auto& [t, line] : rows) {
        const auto own = sum(line.period_id);
        EXPECT_EQ(line.mode, own.mode) << t.nom.toStdString();
        EXPECT_EQ(line.calcule, own.calcule) << t.nom.toStdString();
        EXPECT_EQ(line.paye, own.paye) << t.nom.toStdString();
        EXPECT_EQ(line.statut, own.statut) << t.nom.toStdString();
    }
    EXPECT_EQ(rows[0].second.period_id, october);
    // 1000 plus the 100 adjustment. The withdrawn calculation would show 1000.00 here.
    EXPECT_EQ(rows[0].second.calcule, dec("1100.00"));
    EXPECT_EQ(rows[1].second.period_id, by_hand);
    EXPECT_EQ(rows[1].second.mode, "HEURE");
    EXPECT_EQ(rows[1].second.statut, "PARTIEL");
    EXPECT_EQ(rows[2].second.period_id, open_only);
    EXPECT_FALSE(rows[2].second.calcule.has_value());
    EXPECT_EQ(rows[2].second.statut, "NON_CALCULEE");
}

// A teacher without a month is listed when a convention covers at least one day of it.
TEST_F(TeacherPaySettlementTest, OverviewListsAConventionCoveringOneDayOfTheMonth) {
    struct Case {
        const char* name;
        QDate start;
        std::optional<QDate> end;
        bool listed;
    };
    // Both ends of a convention are inclusive. One ending on 30 September misses October, one
    // ending on 1 October touches it by a day. A start on 31 October still counts and 1 November
    // does not. The last case lies wholly inside the month and covers neither its first nor its
    // last day.
    const std::vector<Case> cases = {
        {"Alami", QDate(2024, 9, 1), QDate(2024, 9, 30), false},
        {"Berrada", QDate(2024, 9, 1), QDate(2024, 10, 1), true},
        {"Chraibi", QDate(2024, 10, 31), std::nullopt, true},
        {"Daoudi", QDate(2024, 11, 1), std::nullopt, false},
        {"Ennaji", QDate(2024, 10, 10), QDate(2024, 10, 12), true},
    };
    std::vector<Id> expected;
    for (const auto& c : cases) {
        const Id t = teacher(c.name);
        const Id conv = percent(t, "10", c.start);
        // The helper takes only a start date, so the end is written directly; cases without one
        // stay open-ended.
        if (c.end)
            write([&](db::Session& s) {
                s.exec("UPDATE CONVENTIONS_REMUNERATION_ENSEIGNANTS SET date_fin = ? WHERE id = ?", *c.end,
                       conv);
            });
        if (c.listed) expected.push_back(t);
    }
    const auto rows = write([&](db::Session& s) { return tps::ledger.month_overview(s, actor, "2024-10"); });
    std::vector<Id> ids;
    for (const auto& [t, line] : rows) ids.push_back(t.id);
    // The names in the table are in alphabetical order, so the ids collected while looping match
    // the order of the overview. The fixture's own teacher has no convention or month in this test
    // and does not appear.
    EXPECT_EQ(ids, expected);
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
