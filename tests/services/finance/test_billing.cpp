// Monthly billing: group, registration-fee and transport dues from frozen tariffs, invoices and
// their numbers, and the cancellation of the later dues of an enrolment.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/common.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

using models::Echeance;

// Two ways lead to the generators here: enrol() goes through the whole enrolment, fee included,
// while raw_enrolment() followed by generate() runs the group generator alone on a row whose
// dates, tariff and reduction the test chose.
class BillingTest : public MoneyTest {
  protected:
    // A group enrolment written directly, so that the generator alone is under test.
    models::InscriptionGroupe raw_enrolment(Id eleve_id, const QDate& start, const std::optional<QDate>& end,
                                            const char* tariff, const char* reduction, Id group_id = 0) {
        return write([&](db::Session& s) {
            // A pupil who already has a registration for the year keeps it, so the helper can be
            // called again for the same pupil. Otherwise one is inserted first, because the group
            // enrolment below needs its id, which db::insert fills in.
            auto ia = db::select_one<models::InscriptionAnnuelle>(s, "WHERE eleve_id = ? AND annee_id = ?",
                                                                  eleve_id, annee);
            if (!ia) {
                ia.emplace();
                ia->eleve_id = eleve_id;
                ia->annee_id = annee;
                ia->niveau_id = niveau;
                ia->date_inscription = start;
                db::insert(s, *ia);
            }
            models::InscriptionGroupe ig;
            ig.inscription_annuelle_id = ia->id;
            ig.eleve_id = eleve_id;
            // A group_id of 0 stands for math_a. The name on the next line stays the same
            // whichever group is given.
            ig.groupe_id = group_id ? group_id : math_a;
            ig.nom_groupe_inscription = QStringLiteral("Groupe A Maths");
            ig.date_debut = start;
            ig.date_fin = end;
            // The amounts come from the caller and not from the group, so a test can bill math_a
            // at 0 or with a reduction above the tariff.
            ig.tarif_mensuel = Money::of(dec(tariff));
            ig.reduction_mensuelle = Money::of(dec(reduction));
            db::insert(s, ig);
            return ig;
        });
    }
    // Returns just the dues this run created, not all those of the enrolment: a second run with
    // nothing left to bill gives an empty vector.
    std::vector<Echeance> generate(const models::InscriptionGroupe& ig) {
        return write([&](db::Session& s) { return fin::generate_group_dues(s, ig); });
    }
    std::vector<QString> months(const std::vector<Echeance>& dues) {
        std::vector<QString> out;
        for (const auto& d : dues) out.push_back(d.mois);
        return out;
    }
    std::vector<QString> invoice_numbers() {
        std::vector<QString> out;
        // Ordered by id, the numbers come in the order the invoices were created, which is not
        // their alphabetical order once months are mixed.
        for (const auto& f :
             read([](db::Session& s) { return db::select<models::Facture>(s, "ORDER BY id"); }))
            out.push_back(f.numero);
        return out;
    }
};

// The main road: a student enrolled on 20 September with a reduction of 50.00 on a 300.00 group.
TEST_F(BillingTest, EnrolmentBillsTenMonthsAndTheFeeUnderTenInvoices) {
    // The clock is held on the day of the enrolment because the emission date of the first invoice
    // is compared with it at the end.
    const clock::FixedClock at(QDateTime(QDate(2024, 9, 20), QTime(9, 0)));
    const Id eleve = pupil();
    const auto ig = enrol(eleve, {math_a}, QDate(2024, 9, 20), {{math_a, "50"}}).front();

    const auto school = dues_of(eleve, "AND categorie = 'SCOLARITE'");
    // September to June makes ten months. The start on the 20th does not shorten or drop
    // September: it is billed at the full 300.00 - 50.00 = 250.00 like the others.
    ASSERT_EQ(school.size(), 10u);
    const std::vector<QString> expected_months = {"2024-09", "2024-10", "2024-11", "2024-12", "2025-01",
                                                  "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"};
    EXPECT_EQ(months(school), expected_months);
    for (const auto& d : school) {
        EXPECT_EQ(d.montant_initial, dec("300.00")) << d.mois.toStdString();
        EXPECT_EQ(d.reduction, dec("50.00"));
        EXPECT_EQ(d.montant_net, dec("250.00"));
        EXPECT_EQ(d.montant_paye, dec("0.00"));
        EXPECT_EQ(d.libelle, ig.nom_groupe_inscription);
        EXPECT_EQ(d.date_limite, services::common::due_date(d.mois, 5));
        EXPECT_EQ(d.inscription_groupe_id, ig.id);
        EXPECT_FALSE(d.annulee);
    }
    // The September due falls on the 5th, before the enrolment began.
    EXPECT_EQ(school.front().date_limite, QDate(2024, 9, 5));

    const auto fee = dues_of(eleve, "AND categorie = 'INSCRIPTION'");
    ASSERT_EQ(fee.size(), 1u);
    EXPECT_EQ(fee[0].mois, "2024-09");
    EXPECT_EQ(fee[0].montant_net, dec("200.00"));
    EXPECT_EQ(fee[0].libelle, "Frais d'inscription 2024-2025");
    EXPECT_FALSE(fee[0].inscription_groupe_id.has_value());
    // The fee sits on September's invoice beside the tuition, which is why eleven dues give ten
    // invoices and not eleven.
    EXPECT_EQ(fee[0].facture_id, school.front().facture_id);

    const auto invoices = invoice_numbers();
    ASSERT_EQ(invoices.size(), 10u);
    // The counter after the dash starts again with each month, so the first invoice of September
    // and that of June both end in 00001.
    EXPECT_EQ(invoices.front(), "FA202409-00001");
    EXPECT_EQ(invoices.back(), "FA202506-00001");
    const auto first =
        read([](db::Session& s) { return db::select<models::Facture>(s, "ORDER BY id"); }).front();
    EXPECT_EQ(first.mois, "2024-09");
    EXPECT_EQ(first.eleve_id, eleve);
    EXPECT_EQ(first.date_emission, QDate(2024, 9, 20));
}

TEST_F(BillingTest, GroupDuesFollowTheEnrolmentWithinTheYear) {
    // The months billed run from the month of the start to the month of the end, both included,
    // cut to the school year. From 20 September to 14 March that is September to March, 7 months;
    // an end in August is cut to June and a start in July 2024 moved to September. A start in July
    // 2025 comes after the last month and bills nothing.
    const struct {
        QDate start;
        std::optional<QDate> end;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {QDate(2024, 9, 20), std::nullopt, 10, "2024-09", "2025-06"},
        {QDate(2024, 9, 20), QDate(2025, 3, 14), 7, "2024-09", "2025-03"},
        {QDate(2024, 9, 20), QDate(2025, 8, 31), 10, "2024-09", "2025-06"},
        {QDate(2024, 7, 1), std::nullopt, 10, "2024-09", "2025-06"},
        {QDate(2025, 2, 28), QDate(2025, 2, 28), 1, "2025-02", "2025-02"},
        {QDate(2025, 7, 1), std::nullopt, 0, "", ""},
    };
    for (const auto& c : cases) {
        // A new pupil for each case, so that no month is already billed and no earlier
        // registration is reused.
        const auto dues = generate(raw_enrolment(pupil(), c.start, c.end, "300", "0"));
        ASSERT_EQ(static_cast<int>(dues.size()), c.count) << c.start.toString().toStdString();
        // front() and back() of an empty vector are undefined, so the case without dues stops
        // here; the ASSERT above guards the other cases in the same way.
        if (c.count == 0) continue;
        EXPECT_EQ(dues.front().mois, c.first);
        EXPECT_EQ(dues.back().mois, c.last);
    }
}

TEST_F(BillingTest, SecondRunBillsOnlyTheMonthsWhoseDueWasCancelled) {
    const Id eleve = pupil();
    const auto ig = raw_enrolment(eleve, QDate(2024, 9, 20), std::nullopt, "300", "0");
    ASSERT_EQ(generate(ig).size(), 10u);
    // A live due of the enrolment keeps its month from being billed again, so running the
    // generator twice is harmless to the count.
    EXPECT_TRUE(generate(ig).empty());

    const Id november = dues_of(eleve, "AND mois = '2024-11'").front().id;
    write([&](db::Session& s) { fin::cancel_due(s, actor, november, "gratuit"); });
    // A cancelled due no longer holds its month: of the ten months just November is open, and the
    // run fills that one alone.
    const auto again = generate(ig);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].mois, "2024-11");
    EXPECT_NE(again[0].id, november);
    EXPECT_TRUE(due_row(november).annulee);
    // The cancelled row is kept beside its replacement, so code that reads a month's dues must
    // look at annulee. Both rows share the invoice, since the pupil and the month are the same.
    EXPECT_EQ(dues_of(eleve, "AND mois = '2024-11'").size(), 2u);
    EXPECT_EQ(again[0].facture_id, due_row(november).facture_id);
}

TEST_F(BillingTest, FreeGroupBillsNothingAndFullReductionIsPaidAtOnce) {
    const Id free_pupil = pupil();
    EXPECT_TRUE(generate(raw_enrolment(free_pupil, QDate(2024, 9, 1), std::nullopt, "0", "0")).empty());
    // A tariff of 0 must not open an invoice either. The count covers the whole table, so this
    // check has to come before the second enrolment below, which does create one.
    EXPECT_EQ(count("FACTURES"), 0);

    // Starting on 1 June leaves one month to bill. The reduction of 400 is cut to the tariff of
    // 300, so the net amount is 0.00 and never -100.00.
    const auto dues = generate(raw_enrolment(pupil(), QDate(2025, 6, 1), std::nullopt, "300", "400"));
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues[0].reduction, dec("300.00"));
    EXPECT_EQ(dues[0].montant_net, dec("0.00"));
    // With nothing to pay, the due reads as paid although no payment was recorded on it.
    EXPECT_EQ(due_row(dues[0].id).statut(QDate(2025, 6, 1)), "PAYE");
}

TEST_F(BillingTest, NegativeReductionIsRefusedByTheTableAndLeavesNoInvoice) {
    const auto ig = raw_enrolment(pupil(), QDate(2025, 6, 1), std::nullopt, "300", "0");
    EXPECT_THROW(write([&](db::Session& s) {
                     const auto year = db::get<models::AnneeScolaire>(s, annee);
                     fin::DueLinks links;
                     links.inscription_groupe_id = ig.id;
                     // add_due is called directly to hand it a reduction of -1; the refusal
                     // arrives as a DatabaseError, from the database and not from a business rule.
                     fin::add_due(s, year, ig.eleve_id, "2025-06", "SCOLARITE", "x", money_of("300"),
                                  money_of("-1"), links);
                 }),
                 db::DatabaseError);
    // The write that threw must leave no trace: an invoice opened for the refused due would
    // otherwise remain with a number and no dues.
    EXPECT_EQ(count("FACTURES"), 0);
    EXPECT_EQ(count("ECHEANCES"), 0);
}

TEST_F(BillingTest, InvoiceNumbersCountPerMonthOverAllStudents) {
    const Id a = pupil(), b = pupil(), c = pupil();
    due(a, "2024-09", "10");
    due(a, "2024-09", "20");  // same student and month: same invoice
    due(b, "2024-09", "10");
    due(b, "2024-10", "10");
    due(c, "2024-09", "10");
    // Five dues give four invoices. Pupil a takes number 1 of September and the second due joins
    // it, b takes 2, October starts again at 1, and c takes 3, because b's October invoice does
    // not advance September's counter.
    EXPECT_EQ(invoice_numbers(),
              (std::vector<QString>{"FA202409-00001", "FA202409-00002", "FA202410-00001", "FA202409-00003"}));
    const auto a_dues = dues_of(a);
    EXPECT_EQ(a_dues[0].facture_id, a_dues[1].facture_id);
}

TEST_F(BillingTest, TwoGroupsOfOneMonthShareTheInvoice) {
    const Id eleve = pupil();
    // From 10 May each group bills May and June, and the fee falls in May: five dues in all, three
    // of them in May and two in June.
    enrol(eleve, {math_a, phys_a}, QDate(2025, 5, 10));
    const auto may = dues_of(eleve, "AND mois = '2025-05'");
    ASSERT_EQ(may.size(), 3u);  // two subjects and the registration fee
    EXPECT_EQ(may[0].facture_id, may[1].facture_id);
    EXPECT_EQ(may[1].facture_id, may[2].facture_id);
    EXPECT_EQ(count("FACTURES"), 2);  // May and June
}

TEST_F(BillingTest, DueDayIsBroughtIntoTheMonth) {
    // A day past the end of the month becomes its last day, so 31 gives 28 February in 2025 and 29
    // in the leap year 2024. A day below 1, be it 0 or -4, becomes the 1st.
    const struct {
        int day;
        const char* mois;
        QDate expected;
    } cases[] = {
        {31, "2025-02", QDate(2025, 2, 28)}, {31, "2024-02", QDate(2024, 2, 29)},
        {31, "2025-01", QDate(2025, 1, 31)}, {0, "2025-03", QDate(2025, 3, 1)},
        {-4, "2025-03", QDate(2025, 3, 1)},  {30, "2025-04", QDate(2025, 4, 30)},
    };
    const Id eleve = pupil();
    for (const auto& c : cases) {
        // The day is set on the school year before the due is created, since the due stores its
        // own date_limite. One pupil serves all cases because every due is read back by its id.
        write([&](db::Session& s) {
            s.exec("UPDATE \"ANNEES_SCOLAIRES\" SET jour_echeance = ? WHERE id = ?", c.day, annee);
        });
        const Id id = due(eleve, c.mois, "10");
        EXPECT_EQ(due_row(id).date_limite, c.expected) << c.day << " " << c.mois;
    }
}

TEST_F(BillingTest, RegistrationFeeOncePerStudentAndYear) {
    // Asks for the fee as a registration would. On a second call for the same pupil the stored row
    // is used and the registered date is ignored, so the call tests the repeat and not a new
    // registration.
    const auto fee_for = [&](Id eleve, const QDate& registered) {
        return write([&](db::Session& s) {
            models::InscriptionAnnuelle ia;
            if (auto existing = db::select_one<models::InscriptionAnnuelle>(s, "WHERE eleve_id = ?", eleve)) {
                ia = *existing;
            } else {
                ia.eleve_id = eleve;
                ia.annee_id = annee;
                ia.niveau_id = niveau;
                ia.date_inscription = registered;
                db::insert(s, ia);
            }
            return fin::generate_registration_fee(s, ia);
        });
    };
    // Registered before the year began: billed in the year's first month.
    const Id early = pupil();
    const auto fee = fee_for(early, QDate(2024, 6, 15));
    ASSERT_TRUE(fee.has_value());
    EXPECT_EQ(fee->mois, "2024-09");
    EXPECT_EQ(fee->date_limite, QDate(2024, 9, 5));
    // The fee is still live, so the second request returns an empty optional and not the existing
    // due.
    EXPECT_FALSE(fee_for(early, QDate(2024, 6, 15)).has_value());

    // Once cancelled, billed again.
    write([&](db::Session& s) { fin::cancel_due(s, actor, fee->id, "erreur"); });
    const auto again = fee_for(early, QDate(2024, 6, 15));
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again->id, fee->id);

    // A fee added by hand stops the automatic one; so does a year without a fee.
    const Id by_hand = pupil();
    write([&](db::Session& s) {
        fin::add_exceptional_due(s, actor, by_hand, annee, "2024-11", "Inscription", money_of("150"),
                                 "INSCRIPTION");
    });
    // The fee entered by hand counts although its label, month and amount (150 against 200) differ
    // from those of the automatic one.
    EXPECT_FALSE(fee_for(by_hand, QDate(2024, 11, 2)).has_value());
    write([&](db::Session& s) { s.exec("UPDATE \"ANNEES_SCOLAIRES\" SET frais_inscription = 0"); });
    // A new pupil has no fee yet, so the amount of 0 is what explains the empty result.
    EXPECT_FALSE(fee_for(pupil(), QDate(2024, 10, 2)).has_value());
}

TEST_F(BillingTest, TransportDuesAtTheFrozenFeeWithTheGroupCode) {
    const Id eleve = pupil();
    // The district, the group and the registration are inserted in this order because each row
    // needs the id of the one before.
    const auto dues = write([&](db::Session& s) {
        models::Quartier q;
        q.nom_fr = "Centre";
        q.nom_ar = "المركز";
        db::insert(s, q);
        models::GroupeTransport g;
        g.code = "TR-01";
        g.quartier_id = q.id;
        g.capacite_maximale = 20;
        db::insert(s, g);
        models::InscriptionTransport it;
        it.eleve_id = eleve;
        it.annee_id = annee;
        it.groupe_transport_id = g.id;
        it.tarif_mensuel = Money::of(dec("120.50"));
        it.date_debut = QDate(2025, 3, 3);
        it.date_fin = QDate(2025, 5, 31);
        db::insert(s, it);
        auto first = fin::generate_transport_dues(s, it);
        // The second run happens in the same session, so it must see the dues the first has just
        // inserted there.
        EXPECT_TRUE(fin::generate_transport_dues(s, it).empty());
        return first;
    });
    // From 3 March to 31 May: March, April and May, each at the full 120.50 even though the first
    // month is not complete.
    ASSERT_EQ(dues.size(), 3u);
    for (const auto& d : dues) {
        EXPECT_EQ(d.categorie, "TRANSPORT");
        EXPECT_EQ(d.libelle, "Transport TR-01");
        EXPECT_EQ(d.reduction, dec("0"));
        EXPECT_EQ(d.montant_net, dec("120.50"));
        // A transport due is tied to its transport registration and leaves the group link empty.
        EXPECT_TRUE(d.inscription_transport_id.has_value());
        EXPECT_FALSE(d.inscription_groupe_id.has_value());
    }
    EXPECT_EQ(dues.front().mois, "2025-03");
    EXPECT_EQ(dues.back().mois, "2025-05");
}

TEST_F(BillingTest, LaterUnpaidDuesAreCancelledAndPaidOnesKept) {
    const Id eleve = pupil();
    const auto ig = raw_enrolment(eleve, QDate(2024, 9, 1), QDate(2024, 12, 31), "300", "0");
    const auto dues = generate(ig);
    ASSERT_EQ(dues.size(), 4u);
    auto options = by_student(eleve);
    // December gets 100 of its 300. A part payment is enough to keep a due from being cancelled
    // later.
    pay("100", options, TypedPlan{{dues[3].id, "100"}});
    const Id earlier_cancelled = due(eleve, "2024-12", "30");
    write([&](db::Session& s) {
        // A December due of the same enrolment, already cancelled and unpaid. It lies after the
        // end date, so it would raise the first count to 2 if cancelled dues were not left out.
        s.exec("UPDATE \"ECHEANCES\" SET inscription_groupe_id = ?, annulee = 1 WHERE id = ?", ig.id,
               earlier_cancelled);
    });

    const auto result = write(
        [&](db::Session& s) { return fin::cancel_dues_after(s, QDate(2024, 10, 15), "départ", ig.id); });
    // The first number is the dues cancelled (November), the second the later ones kept because
    // something was paid on them (December).
    EXPECT_EQ(result, std::make_pair(1, 1));
    EXPECT_FALSE(due_row(dues[0].id).annulee);  // September
    EXPECT_FALSE(due_row(dues[1].id).annulee);  // October holds the end date
    const auto november = due_row(dues[2].id);
    EXPECT_TRUE(november.annulee);
    EXPECT_EQ(november.motif_annulation, "départ");
    // Cancelling sets the flag and the reason but leaves the amount at 300, so sums over dues must
    // leave cancelled rows out.
    EXPECT_EQ(november.montant_net, dec("300"));
    EXPECT_FALSE(due_row(dues[3].id).annulee);  // December received 100.00
    // Without an enrolment nothing is looked at.
    EXPECT_EQ(write([&](db::Session& s) { return fin::cancel_dues_after(s, QDate(2024, 1, 1), "x"); }),
              std::make_pair(0, 0));
}

}  // namespace
}  // namespace darsova::testing::billing
