// Staff pay settlements within what remains (or exceptional), the month's summary and status,
// closing and reopening, the month overview and a person's settlements.
#include <gtest/gtest.h>

#include "services/pay_ledger/line_month_expect.h"
#include "support/statement_count.h"
#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

using models::ReglementPersonnel;

// A month computed to 3000.00 with 500.00 imputed and 1000.00 settled: 1500.00 remains.
class StaffSettlementTest : public StaffTest {
  protected:
    // The order matters: a month must be computed before an advance can be charged to it or a
    // settlement recorded on it.
    void SetUp() override {
        StaffTest::SetUp();
        staff_id = person("Alami", "Sara", "3000");
        p = computed_month("3000", staff_id);
        impute(advance(staff_id, "500"), p, "500");
        pay(p, "1000");
    }
    // Set again for each test, since GoogleTest builds a new fixture object each time.
    Id staff_id = 0;
    Id p = 0;
};

// What exceeds the rest can be paid only when it is asked for as exceptional, by someone with that
// right and with a reason.
TEST_F(StaffSettlementTest, AmountsBeyondTheRestNeedTheExceptionalPath) {
    const auto limited = actor_with({"paie_personnel.gerer"});
    // The rows share one month and depend on their order. The refused ones leave 1500.00 to pay,
    // 0.50 brings it to 1499.50, the next row pays that exactly, and the last goes one cent
    // beyond.
    const struct {
        const char* what;
        const services::Actor* who;
        const char* amount;
        bool exceptional;
        std::optional<QString> justification;
        const char* refusal;
        // Tells whether the settlement really went beyond the rest, not whether that was asked.
        // The 0.50 asked as exceptional is stored as an ordinary one, though its reason is kept.
        bool stored_exceptional;
    } cases[] = {
        {"beyond, not asked", &actor, "1500.01", false, QString("x"), "errors.payment_exceeds_rest", false},
        {"beyond, no right, no reason", &limited, "1500.01", true, std::nullopt, "errors.permission_denied",
         false},
        {"beyond, blank reason", &actor, "1500.01", true, QString("  "), "errors.reason_required", false},
        {"rounds to nothing", &actor, "0.004", false, std::nullopt, "errors.amount_must_be_positive", false},
        {"unreadable", &actor, "mille", false, std::nullopt, "errors.invalid_amount", false},
        {"within, asked exceptional", &limited, "0.50", true, QString("avance de fête"), "", false},
        {"the rest exactly", &actor, "1499.50", false, std::nullopt, "", false},
        {"beyond, justified", &actor, "0.01", true, QString("prime oubliée"), "", true},
    };
    for (const auto& c : cases) {
        if (*c.refusal) {
            const auto e = refusal([&](db::Session& s) {
                sps::ledger.record_payment(s, *c.who, p, money_of(c.amount), mode(), std::nullopt,
                                           std::nullopt, c.exceptional, c.justification);
            });
            EXPECT_EQ(e.key(), c.refusal) << c.what;
            // Only this refusal names the rest. No row before it was accepted, so the rest is
            // still the 1500.00 left by the set-up.
            if (QLatin1String(c.refusal) == QLatin1String("errors.payment_exceeds_rest")) {
                EXPECT_EQ(e.param("rest").text(), "1500.00");
            }
            continue;
        }
        const auto r = write([&](db::Session& s) {
            return sps::ledger.record_payment(s, *c.who, p, money_of(c.amount), mode(), std::nullopt,
                                              std::nullopt, c.exceptional, c.justification);
        });
        EXPECT_EQ(r.exceptionnel, c.stored_exceptional) << c.what;
        EXPECT_EQ(r.justification, c.justification) << c.what;
    }
    const auto sum = summary(p);
    EXPECT_EQ(sum.avances, dec("500.00"));
    // 1000 from the set-up, then 0.50, 1499.50 and 0.01, make 2500.01.
    EXPECT_EQ(sum.paye, dec("2500.01"));
    // 3000 - 500 - 2500.01 = -0.01. The rest goes below zero after an exceptional settlement and
    // is not cut off at nothing; the month still counts as paid.
    EXPECT_EQ(sum.reste(), dec("-0.01"));
    EXPECT_EQ(sum.statut, "PAYE");
    EXPECT_EQ(journal("PERIODES_PAIE_PERSONNEL").back().details,
              R"({"montant": "0.01", "exceptionnel": true, "justification": "prime oubliée"})");
}

TEST_F(StaffSettlementTest, ModeAndReferenceAreCheckedAfterTheAmount) {
    const auto pay_with = [&](const char* code, const std::optional<QString>& reference) {
        return refusal([&](db::Session& s) {
                   sps::ledger.record_payment(s, actor, p, money_of("10"), mode(code), std::nullopt,
                                              reference);
               })
            .key();
    };
    // A cheque needs a reference, and one made of spaces counts as none.
    EXPECT_EQ(pay_with("CHEQUE", QString("   ")), "errors.reference_required");
    EXPECT_EQ(pay_with("CHEQUE", std::nullopt), "errors.reference_required");
    // The reference is given in the next call, so the mode being switched off is the only thing
    // left to refuse.
    write([&](db::Session& s) { s.exec("UPDATE \"MODES_PAIEMENT\" SET actif = 0 WHERE code = 'VIREMENT'"); });
    EXPECT_EQ(pay_with("VIREMENT", QString("V1")), "errors.payment_mode_inactive");
    const auto e =
        refusal([&](db::Session& s) { sps::ledger.record_payment(s, actor, p, money_of("10"), 9999); });
    EXPECT_EQ(param_texts(e),
              (std::vector<std::pair<QString, QString>>{{"entity", "MODES_PAIEMENT"}, {"id", "9999"}}));
    // The date given is kept instead of a default one, and the reference is stored without its
    // outer spaces.
    const auto r = write([&](db::Session& s) {
        return sps::ledger.record_payment(s, actor, p, money_of("10"), mode("CHEQUE"), QDate(2025, 4, 2),
                                          QString("  CH-12 "));
    });
    EXPECT_EQ(row<ReglementPersonnel>(r.id).reference, "CH-12");
    EXPECT_EQ(row<ReglementPersonnel>(r.id).date_reglement, QDate(2025, 4, 2));
}

// Each refused call on the open month carries a zero amount and an unknown mode. Neither is
// reported, so the state of the month and of the person is checked before both.
TEST_F(StaffTest, SettlementRefusalsComeInTheirOrder) {
    const Id staff_id = person();
    const Id open = period(staff_id);
    set_status(staff_id, "SUSPENDU");
    // Not computed is said before suspended; a closed month before both.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.record_payment(s, actor, open, money_of("0"), 9999);
              }).key(),
              "errors.period_not_computed");
    // The person has to be active for a moment, because a suspended one cannot have a month
    // computed.
    set_status(staff_id, "ACTIF");
    compute(open);
    set_status(staff_id, "SUSPENDU");
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.record_payment(s, actor, open, money_of("0"), 9999);
              }).key(),
              "errors.payroll_suspended");
    set_status(staff_id, "ARCHIVE");  // settled though archived, as it was computed before
    EXPECT_NO_THROW(pay(open, "100"));
    // The month of an archived person can still be closed. The next refusal is then for the
    // closure and not for the person.
    close(open);
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.record_payment(s, actor, open, money_of("0"), 9999);
              }).key(),
              "errors.period_closed");
    EXPECT_EQ(
        refusal([&](db::Session& s) { sps::ledger.record_payment(s, actor, 9999, money_of("10"), mode()); })
            .param("entity")
            .text(),
        "PERIODES_PAIE_PERSONNEL");
}

// The status is worked out from the figures at the time of asking: no net, nothing received, part
// received, all received. Closing comes above them all.
TEST_F(StaffTest, StatusOfAMonthFollowsItsFigures) {
    const Id staff_id = person("Alami", "Sara", "1000");
    const Id p = period(staff_id);
    auto sum = summary(p);
    EXPECT_EQ(sum.statut, "NON_CALCULEE");
    EXPECT_FALSE(sum.base.has_value());
    // Without a net and with nothing received, the rest is zero and not missing, so it can be read
    // on a month that was never computed.
    EXPECT_EQ(sum.reste(), dec("0.00"));
    compute(p);
    EXPECT_EQ(summary(p).statut, "NON_PAYE");
    pay(p, "400");
    EXPECT_EQ(summary(p).statut, "PARTIEL");
    element(p, "PRIME", "10");  // the net goes; what was received stays
    sum = summary(p);
    EXPECT_EQ(sum.statut, "NON_CALCULEE");
    EXPECT_EQ(sum.base, dec("1000.00"));
    // With the net gone it counts as zero, so the 400 already paid shows as 0 - 400 = -400.00. The
    // base stays at the 1000.00 last frozen.
    EXPECT_EQ(sum.reste(), dec("-400.00"));
    // The bonus now counts: the net is 1010.00, and 400 + 610 covers it exactly.
    compute(p);
    pay(p, "610");
    EXPECT_EQ(summary(p).statut, "PAYE");
    close(p);
    EXPECT_EQ(summary(p).statut, "CLOTUREE");

    // A month computed to nothing is unpaid, and any settlement on it is exceptional.
    stf::StaffData none;
    // Salary and deduction are both 100, which gives a net of 0.00.
    none.salaire_mensuel = optional_money_of("100");
    save(none, staff_id);
    const Id zero = period(staff_id, "2025-04");
    element(zero, "RETENUE", "100");
    compute(zero);
    // Nothing remains to be paid, yet the month is not reported as paid: it takes at least one
    // payment or charge to leave NON_PAYE here.
    EXPECT_EQ(summary(zero).statut, "NON_PAYE");
    EXPECT_EQ(refusal([&](db::Session& s) {
                  sps::ledger.record_payment(s, actor, zero, money_of("1"), mode());
              }).key(),
              "errors.payment_exceeds_rest");
}

TEST_F(StaffSettlementTest, ClosingAndReopeningKeepTheFiguresAndTheirHistory) {
    // This month is open but has no net, and closing asks for a computation first.
    const Id fresh = period(staff_id, "2025-04");
    const auto closing = [&](Id id) {
        return refusal([&](db::Session& s) { sps::ledger.close_period(s, actor, id); }).key();
    };
    const auto reopening = [&](Id id, const std::optional<QString>& why) {
        return refusal([&](db::Session& s) { sps::ledger.reopen_period(s, actor, id, why); }).key();
    };
    EXPECT_EQ(closing(fresh), "errors.period_not_computed");
    EXPECT_EQ(reopening(p, QString("erreur")), "errors.period_not_closed");
    close(p);
    EXPECT_EQ(closing(p), "errors.period_closed");
    EXPECT_EQ(reopening(9999, QString("  ")), "errors.reason_required");  // before the month is looked for
    EXPECT_EQ(reopening(9999, QString("erreur")), "errors.not_found");
    // Managing pay is enough neither to reopen nor to stand in for the right to:
    // paie_personnel.reouvrir is asked for separately.
    const auto closer = actor_with({"paie_personnel.gerer"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { sps::ledger.reopen_period(s, closer, p, QString("x")); });
              })
                  .param("permission")
                  .text(),
              "paie_personnel.reouvrir");
    write([&](db::Session& s) { sps::ledger.reopen_period(s, actor, p, QString("  oubli d'une prime ")); });
    const auto sum = summary(p);
    EXPECT_EQ(sum.net_du, dec("3000.00"));
    // Reopening does not void the computation. The net of 3000.00 is there without computing
    // again, and 1500.00 received of it gives PARTIEL once more.
    EXPECT_EQ(sum.statut, "PARTIEL");
    const auto history = read([&](db::Session& s) {
        return db::select<models::CloturePaiePersonnel>(s, "WHERE periode_id = ? ORDER BY id", p);
    });
    // One row for the closing and one for the reopening; the refused attempts above left none.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].action, "CLOTURE");
    EXPECT_EQ(history[1].action, "REOUVERTURE");
    // The history holds the reason trimmed. The journal entry just below holds it as typed.
    EXPECT_EQ(history[1].justification, "oubli d'une prime");
    EXPECT_EQ(journal("PERIODES_PAIE_PERSONNEL").back().details,
              R"({"mois": "2025-03", "motif": "  oubli d'une prime "})");
}

TEST_F(StaffTest, MonthOverviewOpensTheMissingMonthsOfEveryoneNotArchived) {
    const Id cleaner = person("Zaki", "Amal", "2000", "SAL_NETTOYAGE");
    const Id admin = person("Alami", "Sara", "4000", "SAL_ADMIN");
    const Id guard = person("Bennis", "Karim", "2500", "SAL_SECURITE");
    const Id gone = person("Amrani", "Yassine", "2500", "SAL_ADMIN");
    // Archived and suspended are treated differently: the first is left out of the overview, the
    // second is listed although their month cannot be computed.
    set_status(gone, "ARCHIVE");
    set_status(guard, "SUSPENDU");
    const Id p = computed_month("2000", cleaner);
    pay(p, "500");
    // This runs in a write session because two of the three people listed have no March month yet
    // and the overview opens it.
    const auto overview =
        write([&](db::Session& s) { return sps::ledger.month_overview(s, actor, "2025-03"); });
    std::vector<std::tuple<Id, QString, QString>> seen;
    for (const auto& [person, sum] : overview) seen.emplace_back(person.id, sum.mois, sum.statut);
    // The order follows the category first. By name alone, the guard would come before the
    // cleaner.
    EXPECT_EQ(seen, (std::vector<std::tuple<Id, QString, QString>>{{admin, "2025-03", "NON_CALCULEE"},
                                                                   {cleaner, "2025-03", "PARTIEL"},
                                                                   {guard, "2025-03", "NON_CALCULEE"}}));
    // The second line is the cleaner's: 2000 - 500 leaves 1500.00.
    EXPECT_EQ(overview[1].second.reste(), dec("1500.00"));
    // The cleaner's month existed, two were opened by the overview, and none was opened for the
    // archived person.
    EXPECT_EQ(count("PERIODES_PAIE_PERSONNEL"), 3);
    // No April month exists, so the overview would have to create them, and a read session stops
    // it with std::logic_error.
    EXPECT_THROW(read([&](db::Session& s) { return sps::ledger.month_overview(s, actor, "2025-04").size(); }),
                 std::logic_error);
}

// The overview reads of the people and their months only what its lines show, in as many
// statements for five people as for two; each line names the person and their category as
// recorded and holds the month's own summary. Someone who left (archived) after a month was paid
// drops out of the list, their month kept.
TEST_F(StaffTest, MonthOverviewLinesAreTheMonthsOwnInAFixedNumberOfStatements) {
    const Id guard = person("Bennis", "Karim", "2500.50", "SAL_SECURITE");
    const Id paid = computed_month("2500.50", guard);
    element(paid, "INDEMNITE", "120.25");
    // The allowance voided the first computation, so the month is computed again before an advance
    // and a settlement can be put on it.
    compute(paid);
    impute(advance(guard, "300.30"), paid, "300.30");
    pay(paid, "100.01");
    const Id gone = person("Amrani", "Yassine", "2000", "SAL_ADMIN");
    pay(computed_month("2000", gone), "2000");
    // Opens this month ahead of time, so that the first overview finds all three and has nothing
    // to write.
    period(person("Zaki", "Amal", "1800", "SAL_NETTOYAGE"));

    // Runs the overview, checks each of its lines against the record and the month's own summary,
    // and returns the lines with the number of statements run.
    const auto overview = [&] {
        std::vector<std::pair<services::pay_ledger::ListedPerson, sps::StaffPaySummary>> rows;
        // Only the overview runs inside the count. The reads that check its lines come afterwards
        // and do not add to it.
        const auto counted = statements_counted([&] {
            rows = write([&](db::Session& s) { return sps::ledger.month_overview(s, actor, "2025-03"); });
        });
        EXPECT_EQ(counted.written, 0) << "every month was open already";
        for (const auto& [listed, line] : rows) {
            SCOPED_TRACE(listed.nom.toStdString());
            const auto record = stored(listed.id);
            EXPECT_EQ(listed.nom_complet(), record.nom_complet());
            EXPECT_EQ(listed.categorie, record.categorie);
            const auto own = summary(line.period_id);
            expect_line_is_its_month(line, own);
        }
        return std::pair{rows, counted.run};
    };
    const auto [three, statements] = overview();
    ASSERT_EQ(three.size(), 3u);
    // The guard comes last by category: 2500.50 + 120.25 = 2620.75.
    EXPECT_EQ(three[2].second.net_du, dec("2620.75"));
    EXPECT_EQ(three[2].second.statut, "PARTIEL");

    set_status(gone, "ARCHIVE");
    // Their months are opened here, outside the count, so both overviews do the same work and
    // differ only in the number of people.
    for (const char* nom : {"Chami", "Daoudi", "Fikri"}) period(person(nom, "Hind", "1900", "SAL_ADMIN"));
    const auto [five, again] = overview();
    ASSERT_EQ(five.size(), 5u);
    for (const auto& [listed, line] : five) EXPECT_NE(listed.id, gone);
    // The same number for five people as for three. A query made for each line would raise it by
    // at least two.
    EXPECT_EQ(again, statements);
    // The three first months and the three new ones; archiving the person did not remove theirs.
    EXPECT_EQ(count("PERIODES_PAIE_PERSONNEL"), 6);
}

TEST_F(StaffTest, APersonsSettlementsComeNewestFirst) {
    const Id staff_id = person();
    const Id march = computed_month("3000", staff_id);
    const Id april = period(staff_id, "2025-04");
    compute(april);
    // The first and third settlements share a date and a month, which leaves only the order of
    // recording to tell them apart.
    const Id a = pay(march, "100", QDate(2025, 4, 1));
    const Id b = pay(april, "100", QDate(2025, 4, 30));
    const Id c = pay(march, "100", QDate(2025, 4, 1));
    // A settlement of someone else, which must not show up in this person's list.
    pay(computed_month("3000", person("Autre", "Personne")), "50");
    std::vector<Id> ids;
    for (const auto& r : read([&](db::Session& s) { return sps::ledger.valid_payments(s, staff_id); }))
        ids.push_back(r.id);
    // The latest date comes first across both months, then the two of 1 April with the one
    // recorded last ahead.
    EXPECT_EQ(ids, (std::vector<Id>{b, c, a}));
    EXPECT_TRUE(read([&](db::Session& s) { return sps::ledger.valid_payments(s, 9999); }).empty());
}

}  // namespace
}  // namespace darsova::testing::staff
