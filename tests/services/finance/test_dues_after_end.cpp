// A month after an enrolment's or a transport registration's end is never owed: kept because
// something was paid on it, it holds what stays paid; once the payment is cancelled it goes as the
// end would have sent it, and the month is billed once to whatever took the student over. An end
// on an enrolment's first day leaves that month owed, whoever reads it.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/settings/settings.h"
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
    bool listed_unpaid(Id eleve_id, Id due_id) {
        fin::UnpaidFilter filter;
        filter.eleve_ids = std::vector<Id>{eleve_id};
        const auto rows = read([&](db::Session& s) { return fin::unpaid_list(s, filter); });
        return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.echeance_id == due_id; });
    }
    // Listed unpaid, shown and proposed at the cash desk, and offered to an ordinary payment.
    bool owed_everywhere(Id eleve_id, Id due_id) {
        const auto desk =
            read([&](db::Session& s) { return fin_reads::cash_dues(s, {eleve_id}, clock::today()); });
        const auto row =
            std::find_if(desk.dues.begin(), desk.dues.end(), [&](const auto& r) { return r.id == due_id; });
        const auto open = read([&](db::Session& s) { return fin::offered_dues(s, {eleve_id}); });
        return listed_unpaid(eleve_id, due_id) && row != desk.dues.end() && !row->after_end &&
               std::any_of(open.begin(), open.end(), [&](const auto& d) { return d.id == due_id; });
    }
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

// An end on the first day, said ahead of it (a one-day trial) or on the day: the enrolment began,
// whatever day the end was said. Its month is owed like any month of an end, and everything that
// reads it agrees: the day's roll call lists the student, the unpaid list and the cash desk show
// the month, the start-up repair leaves it, and so does the cancellation of its payment.
TEST_F(TuitionAfterEnd, AnEndOnTheFirstDaySaidAheadLeavesItsMonthOwed) {
    const QDate first_day(2025, 4, 15);
    for (const QDate said_on : {QDate(2025, 4, 13), first_day}) {
        SCOPED_TRACE(said_on.toString(Qt::ISODate).toStdString());
        clock::FixedClock at(QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
        const Id eleve = pupil();
        const Id ig = enrol(eleve, {math_a}, first_day).front().id;
        const Id april = due_of(eleve, "2025-04");
        at.set(QDateTime(said_on, QTime(9, 0)));
        EXPECT_EQ(end(ig, first_day), std::make_pair(2, 0));  // May and June

        at.set(QDateTime(first_day, QTime(18, 0)));
        EXPECT_TRUE(fin::began(row<models::InscriptionGroupe>(ig)));
        const auto listed_on = [&](const QDate& day) {
            const auto rows =
                read([&](db::Session& s) { return services::attendance::enrolled_on(s, math_a, day); });
            return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.id == ig; });
        };
        EXPECT_TRUE(listed_on(first_day));
        EXPECT_FALSE(listed_on(first_day.addDays(1)));
        write([&](db::Session& s) {
            s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'echeances_apres_fin_verifiees'");
        });
        EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 0);
        EXPECT_TRUE(owed_everywhere(eleve, april));

        const Id paid = pay("300", by_student(eleve, first_day), TypedPlan{{april, "300"}}).id;
        cancel_payment(paid);
        EXPECT_TRUE(owed_everywhere(eleve, april));
        EXPECT_EQ(due_row(april).reste(), money_of("300"));
    }
}

// Ended on its first day, said ahead, then enrolled again in the subject from the next day (the
// trial went well): April stays the first enrolment's, billed once, and the start-up repair,
// run again, leaves every month as it is.
TEST_F(TuitionAfterEnd, EnrolledAgainAfterAnEndOnTheFirstDayBillsItsMonthOnce) {
    const QDate first_day(2025, 4, 15);
    clock::FixedClock at(QDateTime(QDate(2025, 4, 13), QTime(9, 0)));
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, first_day).front().id;
    const Id april = due_of(eleve, "2025-04");
    end(ig, first_day);
    at.set(QDateTime(first_day.addDays(1), QTime(9, 0)));
    enrol(eleve, {math_a}, first_day.addDays(1));
    const auto months = [&] {
        std::map<QString, int> out;
        for (const auto& d : dues_of(eleve, "AND annulee = 0 AND categorie = 'SCOLARITE'")) ++out[d.mois];
        return out;
    };
    const auto billed = months();
    EXPECT_EQ(billed, (std::map<QString, int>{{"2025-04", 1}, {"2025-05", 1}, {"2025-06", 1}}));
    EXPECT_EQ(*due_row(april).inscription_groupe_id, ig);
    EXPECT_TRUE(owed_everywhere(eleve, april));
    for (int run = 0; run < 2; ++run)
        write([&](db::Session& s) {
            s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'echeances_apres_fin_verifiees'");
            fin::repair_unpaid_after_end(s);
        });
    EXPECT_EQ(months(), billed);
    EXPECT_TRUE(owed_everywhere(eleve, april));
}

// December after an end on 31 October, paid ahead by two payments: one cancelled, December holds
// exactly what the other pays on it, owed nothing (not listed, not in the balance, never offered);
// it goes once the other is cancelled too. Enrolled again in the subject, the student is billed
// those months by the new enrolment.
TEST_F(TuitionAfterEnd, APartlyRefundedMonthAfterTheEndHoldsWhatStaysPaidOnIt) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front().id;
    const Id nov = due_of(eleve, "2024-11"), dec_ = due_of(eleve, "2024-12");
    const Id ahead = pay("450", by_student(eleve), TypedPlan{{nov, "300"}, {dec_, "150"}}).id;
    const Id rest = pay("150", by_student(eleve), TypedPlan{{dec_, "150"}}).id;
    EXPECT_EQ(end(ig, QDate(2024, 10, 31)), std::make_pair(6, 2));

    cancel_payment(ahead);
    EXPECT_TRUE(due_row(nov).annulee);
    EXPECT_FALSE(due_row(dec_).annulee);
    EXPECT_EQ(due_row(dec_).montant_paye, dec("150"));
    EXPECT_EQ(due_row(dec_).montant_net, dec("150"));
    EXPECT_TRUE(last_payment_audit().endsWith(R"("echeances_annulees": 1, "echeances_ajustees": 1})"))
        << last_payment_audit().toStdString();
    EXPECT_FALSE(listed_unpaid(eleve, dec_));
    const auto listed =
        read([&](db::Session& s) { return fin_reads::cash_dues(s, {eleve}, QDate(2024, 10, 25)); });
    EXPECT_TRUE(
        std::none_of(listed.dues.begin(), listed.dues.end(), [&](const auto& r) { return r.id == dec_; }));
    // What the balance says is owed is what the cash desk may take.
    const auto open = read([&](db::Session& s) { return fin::offered_dues(s, {eleve}); });
    Decimal offered = dec("0");
    for (const auto& d : open) offered += d.reste().decimal();
    EXPECT_EQ(Total::of(offered), listed.balance->outstanding());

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

// A month after the end paid in part is owed nothing at the end itself; attended again (the
// student enrolled again in the subject, or moved to another group, whose new enrolment skips the
// months the old one keeps), it is owed in full again, billed once, and everything that reads it
// says so.
TEST_F(TuitionAfterEnd, AMonthKeptAfterTheEndIsOwedInFullOnceAttendedAgain) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    for (const bool by_transfer : {false, true}) {
        SCOPED_TRACE(by_transfer ? "transfer" : "enrolled again");
        const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        const Id eleve = pupil();
        const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front().id;
        const Id jan = due_of(eleve, "2025-01");
        pay("100", by_student(eleve), TypedPlan{{jan, "100"}});
        if (by_transfer) {
            write([&](db::Session& s) {
                rs::transfer_enrollment(s, actor, ig, math_b, "autre groupe", QDate(2024, 10, 31));
            });
        } else {
            EXPECT_EQ(end(ig, QDate(2024, 10, 31)), std::make_pair(7, 1));
            EXPECT_EQ(due_row(jan).montant_net, dec("100"));
            EXPECT_FALSE(listed_unpaid(eleve, jan));
            enrol(eleve, {math_b}, QDate(2024, 11, 20));
        }
        EXPECT_EQ(due_row(jan).montant_net, dec("300"));
        EXPECT_EQ(due_row(jan).montant_paye, dec("100"));
        EXPECT_EQ(tuition(eleve, "2025-01", true).size(), 1u);
        // Owed, so listed, and offered at the cash desk like the new enrolment's own months.
        EXPECT_TRUE(owed_everywhere(eleve, jan));
    }
}

// A database written by an earlier version: a payment cancelled there left December owed for more
// than stays paid on it after the end (and the repair of that version, done already, left it so).
// The repair brings it to what is paid, with an audit record of the program's own, once.
TEST_F(TuitionAfterEnd, AMonthAnEarlierVersionLeftOwedForMoreThanIsPaidIsBroughtToWhatIsPaid) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front().id;
    const Id dec_ = due_of(eleve, "2024-12");
    pay("300", by_student(eleve), TypedPlan{{dec_, "300"}});
    end(ig, QDate(2024, 10, 31));
    write([&](db::Session& s) {
        s.exec("UPDATE \"ECHEANCES\" SET montant_paye = 100 WHERE id = ?", dec_);
        services::settings::store_setting(s, QStringLiteral("echeances_apres_fin_verifiees"),
                                          QStringLiteral("1"));
    });

    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 1);
    EXPECT_FALSE(due_row(dec_).annulee);
    EXPECT_EQ(due_row(dec_).montant_net, dec("100"));
    EXPECT_FALSE(listed_unpaid(eleve, dec_));
    const auto records = journal("ECHEANCES");
    ASSERT_FALSE(records.empty());
    const auto& record = records.back();
    EXPECT_EQ(record.action, "AJUSTEMENT_ECHEANCE");
    EXPECT_EQ(record.entite_id.value_or(""), QString::number(dec_));
    EXPECT_EQ(record.details.value_or(""),
              QStringLiteral(R"({"avant": "300.00", "apres": "100.00", "eleve_id": %1})").arg(eleve));
    EXPECT_FALSE(record.utilisateur_id.has_value());
    EXPECT_EQ(write([&](db::Session& s) { return fin::repair_unpaid_after_end(s); }), 0);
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
