// A month paid ahead that an enrolment's or a transport registration's end kept: once the payment
// is cancelled it goes as the end would have sent it, the month is billed once to whatever took
// the student over, and the cash desk never spreads a payment onto a due after its end.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/reads.h"
#include "test_billing_fixture.h"
#include "test_transport_fixture.h"

namespace darsova::testing {
namespace {

namespace fin_reads = services::finance::reads;
namespace fin = services::finance;
namespace rs = services::registrations;
namespace ts = services::transport;
using billing::dec;

// What an earlier version's cancellation of a payment did: the payment gone, its due left owed as
// it was, whatever its month.
void refund_the_old_way(db::Session& s, Id due_id, Id payment_id) {
    auto due = db::get<models::Echeance>(s, due_id);
    due.montant_paye = Money();
    db::update_columns(s, due, {"montant_paye"});
    auto p = db::get<models::Paiement>(s, payment_id);
    p.statut = QStringLiteral("ANNULE");
    db::update_columns(s, p, {"statut"});
}

class TuitionAfterEnd : public billing::MoneyTest {
  protected:
    // The student's tuition dues of the month, oldest first; the live ones only when asked.
    std::vector<models::Echeance> tuition(Id eleve_id, const QString& mois, bool live_only = false) {
        return read([&](db::Session& s) {
            return db::select<models::Echeance>(
                s,
                std::string("WHERE eleve_id = ? AND categorie = 'SCOLARITE' AND mois = ?") +
                    (live_only ? " AND annulee = 0" : "") + " ORDER BY id",
                eleve_id, mois);
        });
    }
    Id due_of(Id eleve_id, const QString& mois) {
        const auto dues = tuition(eleve_id, mois);
        return dues.empty() ? 0 : dues.front().id;
    }
    std::pair<int, int> end(Id ig, const std::optional<QDate>& day) {
        return write(
            [&](db::Session& s) { return rs::cancel_enrollment(s, actor, ig, "déménagement", day); });
    }
    void cancel_payment(Id payment_id) {
        write([&](db::Session& s) { fin::cancel_payment(s, actor, payment_id, "remboursement"); });
    }
    QString last_payment_audit() { return journal("PAIEMENTS").back().details.value_or(""); }
};

// The end cancels the unpaid months after it; a month it kept because it was paid ahead is
// cancelled with the payment, with the end's reason. The month of the end, and the first month of
// an enrolment ended on its first day, are not after the end: they stay owed.
TEST_F(TuitionAfterEnd, AMonthPaidAheadGoesWithItsPaymentAsTheEndWouldHaveSentIt) {
    const struct {
        const char* what;
        QDate enrolled_on, start;
        QDate ended_on;
        std::optional<QDate> end;
        const char* month;
        bool cancelled;
    } cases[] = {
        {"month after a mid-year end",
         {2024, 9, 1},
         {2024, 9, 1},
         {2024, 10, 20},
         QDate(2024, 10, 20),
         "2024-11",
         true},
        {"never began: cancelled in the summer",
         {2024, 8, 20},
         {2024, 9, 1},
         {2024, 8, 25},
         std::nullopt,
         "2024-09",
         true},
        {"the month of the end",
         {2024, 9, 1},
         {2024, 9, 1},
         {2024, 10, 20},
         QDate(2024, 10, 20),
         "2024-10",
         false},
        {"ended on its first day",
         {2024, 9, 20},
         {2024, 9, 20},
         {2024, 9, 20},
         std::nullopt,
         "2024-09",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Id eleve = pupil();
        Id ig = 0, paid = 0, payment = 0;
        {
            const clock::FixedClock at(QDateTime(c.enrolled_on, QTime(9, 0)));
            ig = enrol(eleve, {math_a}, c.start).front().id;
            paid = due_of(eleve, c.month);
            payment = pay("300", by_student(eleve, c.enrolled_on), TypedPlan{{paid, "300"}}).id;
        }
        {
            const clock::FixedClock at(QDateTime(c.ended_on, QTime(9, 0)));
            end(ig, c.end);
            ASSERT_FALSE(due_row(paid).annulee);  // kept: something was paid on it
            cancel_payment(payment);
        }
        const auto due = due_row(paid);
        EXPECT_EQ(due.montant_paye, dec("0"));
        EXPECT_EQ(due.annulee, c.cancelled);
        if (c.cancelled) {
            EXPECT_EQ(due.motif_annulation.value_or(""), "déménagement");
            EXPECT_TRUE(
                last_payment_audit().endsWith(R"("motif": "remboursement", "echeances_annulees": 1})"))
                << last_payment_audit().toStdString();
        } else {
            EXPECT_TRUE(last_payment_audit().endsWith(R"("motif": "remboursement"})"));
            // Still owed, and offered like any other due.
            const auto open = read([&](db::Session& s) { return fin::offered_dues(s, {eleve}); });
            EXPECT_TRUE(std::any_of(open.begin(), open.end(), [&](const auto& d) { return d.id == paid; }));
        }
    }
}

// A due after the end paid by two payments stays, owed for what the other one paid: listed, never
// offered; it goes once the other payment is cancelled too. Enrolled again in the subject, the
// student is billed those months by the new enrolment.
TEST_F(TuitionAfterEnd, PartlyPaidAfterTheEndIsListedNeverOfferedAndGoesWithTheLastPayment) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front().id;
    const Id nov = due_of(eleve, "2024-11"), dec_ = due_of(eleve, "2024-12");
    const Id ahead = pay("450", by_student(eleve), TypedPlan{{nov, "300"}, {dec_, "150"}}).id;
    const Id rest = pay("150", by_student(eleve), TypedPlan{{dec_, "150"}}).id;
    EXPECT_EQ(end(ig, QDate(2024, 10, 20)), std::make_pair(6, 2));

    cancel_payment(ahead);
    EXPECT_TRUE(due_row(nov).annulee);
    EXPECT_FALSE(due_row(dec_).annulee);
    EXPECT_EQ(due_row(dec_).montant_paye, dec("150"));

    // The cash desk lists December with what is left on it, and proposes nothing for it.
    const auto listed =
        read([&](db::Session& s) { return fin_reads::cash_dues(s, {eleve}, QDate(2024, 10, 25)); });
    const auto december =
        std::find_if(listed.dues.begin(), listed.dues.end(), [&](const auto& r) { return r.id == dec_; });
    ASSERT_NE(december, listed.dues.end());
    EXPECT_TRUE(december->after_end);
    const auto proposal = fin_reads::propose_over(money_of("10000"), listed.dues);
    for (std::size_t i = 0; i < listed.dues.size(); ++i)
        EXPECT_EQ(proposal.parts[i], listed.dues[i].after_end ? Money() : listed.dues[i].rest)
            << listed.dues[i].mois.toStdString();
    // Nor does the automatic allocation: what is left on December is more than it may spread.
    const auto open = read([&](db::Session& s) { return fin::offered_dues(s, {eleve}); });
    Decimal offered = dec("0");
    for (const auto& d : open) offered += d.reste().decimal();
    EXPECT_EQ(offered, listed.balance->outstanding() - Total::of(dec("150")));
    EXPECT_EQ(business_error([&] { pay((offered + dec("150")).to_qstring(), by_student(eleve)); }).key(),
              "errors.payment_exceeds_dues");

    cancel_payment(rest);
    EXPECT_TRUE(due_row(dec_).annulee);
    EXPECT_EQ(due_row(dec_).motif_annulation.value_or(""), "déménagement");

    // Enrolled again from mid-November: November and December are billed once, to the new one.
    const Id again = enrol(eleve, {math_a}, QDate(2024, 11, 15)).front().id;
    for (const char* mois : {"2024-11", "2024-12"}) {
        const auto live = tuition(eleve, mois, true);
        ASSERT_EQ(live.size(), 1u) << mois;
        EXPECT_EQ(live.front().inscription_groupe_id, again) << mois;
    }
}

// A transfer skips the months the old enrolment keeps; one of them losing its payment is billed
// to the new enrolment, at its rate, so that the month is billed once and no month goes unbilled.
TEST_F(TuitionAfterEnd, AMonthATransferSkippedIsBilledToTheNewEnrolmentOnceItsPaymentGoes) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id math_b = group(annee, niveau, math, prof, 20);
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1), {{math_a, "50"}}).front().id;
    const Id nov = due_of(eleve, "2024-11");
    const Id ahead = pay("250", by_student(eleve), TypedPlan{{nov, "250"}}).id;
    const auto moved = write([&](db::Session& s) {
        return rs::transfer_enrollment(s, actor, ig, math_b, "autre groupe", QDate(2024, 10, 20));
    });
    ASSERT_EQ(tuition(eleve, "2024-11").size(), 1u);  // the old enrolment's, kept

    cancel_payment(ahead);
    EXPECT_TRUE(due_row(nov).annulee);
    EXPECT_EQ(due_row(nov).motif_annulation.value_or(""), "autre groupe");
    const auto live = tuition(eleve, "2024-11", true);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.front().inscription_groupe_id, moved.id);
    EXPECT_EQ(live.front().montant_net, dec("250"));
    EXPECT_EQ(live.front().montant_paye, dec("0"));
}

// A database written by an earlier version: a refund there left the month paid ahead owed after
// the student's end. The repair run at start-up cancels that one, with the end's reason and an
// audit record of the program's own, and leaves the month still paid and the month of the end
// owed; run again, it finds nothing.
TEST_F(TuitionAfterEnd, AMonthAnEarlierVersionLeftOwedAfterItsRefundIsCancelledOnce) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front().id;
    const Id oct = due_of(eleve, "2024-10"), nov = due_of(eleve, "2024-11"), dec_ = due_of(eleve, "2024-12");
    const Id refunded = pay("300", by_student(eleve), TypedPlan{{nov, "300"}}).id;
    const Id kept = pay("300", by_student(eleve), TypedPlan{{dec_, "300"}}).id;
    end(ig, QDate(2024, 10, 20));
    write([&](db::Session& s) { refund_the_old_way(s, nov, refunded); });
    ASSERT_FALSE(due_row(nov).annulee);
    const auto audited = journal("ECHEANCES").size();

    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 1);
    EXPECT_TRUE(due_row(nov).annulee);
    EXPECT_EQ(due_row(nov).motif_annulation.value_or(""), "déménagement");
    EXPECT_FALSE(due_row(dec_).annulee);
    EXPECT_FALSE(due_row(oct).annulee);
    const auto after = journal("ECHEANCES");
    ASSERT_EQ(after.size(), audited + 1);
    EXPECT_EQ(after.back().action, "ANNULATION_ECHEANCE");
    EXPECT_EQ(after.back().entite_id.value_or(""), QString::number(nov));
    EXPECT_FALSE(after.back().utilisateur_id.has_value());

    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 0);
    EXPECT_EQ(journal("ECHEANCES").size(), audited + 1);

    // Done once per database: a restored copy from before the repair is looked through again.
    write([&](db::Session& s) { refund_the_old_way(s, dec_, kept); });
    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 0);
    write([&](db::Session& s) {
        s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'echeances_apres_fin_verifiees'");
    });
    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 1);
    EXPECT_TRUE(due_row(dec_).annulee);
}

// A family: the child who left had two months paid ahead, refunded; the next ordinary payment of
// the parent lands on the sibling's own dues, never on the months after the child's end.
TEST_F(TuitionAfterEnd, ASiblingsOrdinaryPaymentLandsOnTheSiblingsOwnDues) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id parent = guardian("Alaoui");
    const Id left = pupil("Alaoui", "Sara"), stays = pupil("Alaoui", "Omar");
    link(left, parent, true);
    link(stays, parent, true);
    const Id ig = enrol(left, {math_a}, QDate(2024, 9, 1)).front().id;
    enrol(stays, {math_a}, QDate(2024, 9, 1));
    // Everything up to October paid for both (fees included), then November and December ahead for
    // the child who is leaving.
    TypedPlan upto_october;
    Decimal sum = dec("0");
    for (const Id child : {left, stays})
        for (const auto& d : dues_of(child, "AND mois <= '2024-10'")) {
            upto_october.emplace_back(d.id, d.montant_net.to_qstring());
            sum += d.montant_net.decimal();
        }
    pay(sum.to_qstring(), by_parent(parent), upto_october);
    const Id ahead = pay("600", by_parent(parent),
                         TypedPlan{{due_of(left, "2024-11"), "300"}, {due_of(left, "2024-12"), "300"}})
                         .id;
    end(ig, QDate(2024, 10, 20));
    cancel_payment(ahead);

    const auto p = pay("600", by_parent(parent));
    const auto paid = read([&](db::Session& s) {
        return db::select<models::AffectationPaiement>(s, "WHERE paiement_id = ? ORDER BY id", p.id);
    });
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].echeance_id, due_of(stays, "2024-11"));
    EXPECT_EQ(paid[1].echeance_id, due_of(stays, "2024-12"));
    EXPECT_TRUE(dues_of(left, "AND annulee = 0 AND montant_paye < montant_net").empty());
}

class TransportAfterEnd : public transport::TransportTest {
  protected:
    void SetUp() override {
        TransportTest::SetUp();
        auto all = transport::kTransportPermissions;
        all.insert({"finances.encaisser", "finances.annuler_paiement"});
        actor = actor_with(all);
        group_id = transport_group(district_a);
    }
    std::vector<models::Echeance> transport_dues(Id eleve_id, const QString& mois, bool live_only) {
        return read([&](db::Session& s) {
            return db::select<models::Echeance>(
                s,
                std::string("WHERE eleve_id = ? AND categorie = 'TRANSPORT' AND mois = ?") +
                    (live_only ? " AND annulee = 0" : "") + " ORDER BY id",
                eleve_id, mois);
        });
    }
    Id pay(Id eleve_id, const char* amount,
           std::optional<services::finance::Allocations> plan = std::nullopt) {
        return write([&](db::Session& s) {
            services::finance::PaymentOptions o;
            o.eleve_id = eleve_id;
            o.allocations = std::move(plan);
            const Id cash = *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'ESPECES'");
            return services::finance::record_payment(s, actor, money_of(amount), cash, o).id;
        });
    }
    Id group_id = 0;
};

// November paid ahead, the transport cancelled on 20 October and the payment refunded: November
// goes with the registration's reason and the next ordinary payment pays what the months of the
// ride still owe. Taken again on the 25th, the pupil's November is billed once, by the new one.
TEST_F(TransportAfterEnd, AMonthPaidAheadGoesWithItsPaymentAndIsBilledOnceToTheNewRegistration) {
    const Id eleve = pupil(district_a);
    const auto it = enroll(eleve, group_id);
    const Id nov = transport_dues(eleve, "2024-11", true).front().id;
    const Id ahead = pay(eleve, "350", services::finance::Allocations{{nov, money_of("350")}});
    const auto counts = write([&](db::Session& s) {
        return ts::cancel_transport(s, actor, it.id, "  déménagement ", QDate(2024, 10, 20));
    });
    EXPECT_EQ(counts, std::make_pair(7, 1));
    write([&](db::Session& s) { services::finance::cancel_payment(s, actor, ahead, "remboursement"); });

    const auto gone = row<models::Echeance>(nov);
    EXPECT_TRUE(gone.annulee);
    EXPECT_EQ(gone.motif_annulation.value_or(""), "déménagement");
    EXPECT_TRUE(journal("PAIEMENTS").back().details.value_or("").endsWith(R"("echeances_annulees": 1})"));
    // September and October are what the pupil owes, and all an ordinary payment may pay.
    EXPECT_EQ(business_error([&] { pay(eleve, "1050"); }).key(), "errors.payment_exceeds_dues");
    pay(eleve, "700");
    EXPECT_TRUE(read([&](db::Session& s) { return services::finance::open_dues(s, {eleve}); }).empty());

    ts::EnrollOptions o;
    o.start = QDate(2024, 10, 25);
    const auto again = enroll(eleve, group_id, o);
    const auto november = transport_dues(eleve, "2024-11", true);
    ASSERT_EQ(november.size(), 1u);
    EXPECT_EQ(november.front().inscription_transport_id, again.id);
}

// The same repair for transport: a refunded month after the registration's end that an earlier
// version left owed goes with the registration's reason.
TEST_F(TransportAfterEnd, AMonthAnEarlierVersionLeftOwedAfterItsRefundIsCancelled) {
    const Id eleve = pupil(district_a);
    const auto it = enroll(eleve, group_id);
    const Id nov = transport_dues(eleve, "2024-11", true).front().id;
    const Id ahead = pay(eleve, "350", services::finance::Allocations{{nov, money_of("350")}});
    write([&](db::Session& s) {
        return ts::cancel_transport(s, actor, it.id, "déménagement", QDate(2024, 10, 20));
    });
    write([&](db::Session& s) { refund_the_old_way(s, nov, ahead); });
    EXPECT_EQ(write([&](db::Session& s) { return services::finance::repair_unpaid_after_end(s); }), 1);
    EXPECT_TRUE(row<models::Echeance>(nov).annulee);
    EXPECT_EQ(row<models::Echeance>(nov).motif_annulation.value_or(""), "déménagement");
    EXPECT_TRUE(read([&](db::Session& s) { return services::finance::open_dues(s, {eleve}); }).size() == 2);
}

}  // namespace
}  // namespace darsova::testing
