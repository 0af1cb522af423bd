// Transport cancelled and taken again within the year (a change of trip type amounts to this):
// each month is billed once for the student, the month of the change to the registration that
// ended, each later month to the new registration at its own fee and under its own label, and
// what was paid on a due stays on it, through later cancellations of the payment or of the
// registration.
#include "darsova/database/setting_keys.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/transport_rebilling.h"
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

namespace fin = services::finance;

class TransportRebilling : public TransportTest {
  protected:
    void SetUp() override {
        TransportTest::SetUp();
        g = transport_group(district_a);
        e = pupil(district_a, "Alaoui", true);
        cashier = actor_with({"finances.encaisser", "finances.annuler_paiement"});
    }

    // "MM:n" for each of the student's live transport dues, in month order: n is the position of
    // its registration in `registrations`, counted from 1 (0: none of them).
    std::vector<std::string> live(const std::vector<Id>& registrations) {
        return read([&](db::Session& s) {
            std::vector<std::string> out;
            s.each(
                "SELECT mois, inscription_transport_id FROM \"ECHEANCES\" WHERE eleve_id = ? AND "
                "categorie = 'TRANSPORT' AND annulee = 0 ORDER BY mois, id",
                [&](const db::Statement& st) {
                    const auto at = std::find(registrations.begin(), registrations.end(), st.column_int64(1));
                    const auto n = at == registrations.end() ? 0 : at - registrations.begin() + 1;
                    out.push_back((st.column_text(0).right(2) + ":" + QString::number(n)).toStdString());
                },
                e);
            return out;
        });
    }
    // "MM:n" for every month of the year, September to June: each run (first month, n) gives its
    // month and the following ones to n.
    static std::vector<std::string> months(const std::vector<std::pair<QString, int>>& runs) {
        static const QStringList kYear = {"09", "10", "11", "12", "01", "02", "03", "04", "05", "06"};
        std::vector<std::string> out;
        for (qsizetype i = 0; i < kYear.size(); ++i) {
            int n = 0;
            for (const auto& [from, who] : runs)
                if (i >= kYear.indexOf(from)) n = who;
            out.push_back((kYear[i] + ":" + QString::number(n)).toStdString());
        }
        return out;
    }
    Id due_of(Id registration, const char* mois) {
        return *read([&](db::Session& s) {
            return s.scalar<long long>(
                "SELECT id FROM \"ECHEANCES\" WHERE inscription_transport_id = ? AND mois = ? AND annulee = "
                "0",
                registration, QString(mois));
        });
    }
    std::string paid_on(Id due_id) { return row<models::Echeance>(due_id).montant_paye.to_string(); }
    models::Paiement pay(const std::vector<std::pair<Id, const char*>>& parts) {
        return write([&](db::Session& s) {
            fin::PaymentOptions o;
            o.eleve_id = e;
            o.pay_date = QDate(2024, 10, 5);
            fin::Allocations a;
            Decimal total = ZERO_AMOUNT;
            for (const auto& [due, amount] : parts) {
                a.emplace_back(due, money_of(amount));
                total = total + money_of(amount).decimal();
            }
            o.allocations = a;
            const Id mode = *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'ESPECES'");
            return fin::record_payment(s, cashier, Money::of(total), mode, o);
        });
    }
    void cancel(Id registration, const QDate& end) {
        write([&](db::Session& s) { ts::cancel_transport(s, actor, registration, "changement", end); });
    }
    void moves_to(Id district) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"ELEVES\" SET quartier_id = ? WHERE id = ?", district, e);
        });
    }
    // Ended on 15 October and taken again, one way, on the 20th.
    models::InscriptionTransport again_on_the_20th(const models::InscriptionTransport& ended, Id group,
                                                   ts::EnrollOptions o = {}) {
        cancel(ended.id, QDate(2024, 10, 15));
        o.start = QDate(2024, 10, 20);
        return enroll(e, group, o, "ALLER");
    }
    models::InscriptionTransport take_again(const QDate& start, const QString& type = "ALLER") {
        ts::EnrollOptions o;
        o.start = start;
        return enroll(e, g, o, type);
    }

    Id g = 0, e = 0;
    services::Actor cashier;
};

// Unpaid, paid in full for the month, paid ahead for the next one in part: October, the month of
// the change, stays the first registration's; the new one takes over the later kept dues, bills
// the rest, and the payments stay on their dues.
TEST_F(TransportRebilling, TakenAgainInTheMonthBillsItOnce) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> paid;  // month, amount
    };
    const Case cases[] = {
        {"nothing paid", {}},
        {"October paid", {{"2024-10", "350"}}},
        {"October and part of November paid", {{"2024-10", "350"}, {"2024-11", "100"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e = pupil(district_a, "Alaoui", true);
        const auto first = enroll(e, g);
        std::vector<std::pair<Id, const char*>> parts;
        for (const auto& [mois, amount] : c.paid) parts.emplace_back(due_of(first.id, mois), amount);
        if (!parts.empty()) pay(parts);
        cancel(first.id, QDate(2024, 10, 15));
        const auto second = take_again(QDate(2024, 10, 20));

        EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"11", 2}}));
        EXPECT_EQ(count_where("ECHEANCES", "eleve_id = " + std::to_string(e) +
                                               " AND annulee = 0 AND "
                                               "montant_net <> 350"),
                  0);
        // What was paid is still on the very dues it paid.
        for (const auto& [due, amount] : parts)
            EXPECT_EQ(paid_on(due), money_of(amount).decimal().to_string());
        for (const auto& [mois, amount] : c.paid)
            EXPECT_EQ(paid_on(due_of(QString(mois) == "2024-10" ? first.id : second.id, mois)),
                      money_of(amount).decimal().to_string())
                << mois;
        EXPECT_EQ(read([&](db::Session& s) { return fin::balance(s, {e}).total_net.to_string(); }),
                  "3500.00");
    }
}

// The same day (a change of trip type), and the sequence that follows: the payment cancelled, the
// registration cancelled again and taken again. Every step leaves one live due per month ridden.
TEST_F(TransportRebilling, CancellationsAfterATakeOverKeepEachMonthOnce) {
    const auto first = enroll(e, g);
    const Id october = due_of(first.id, "2024-10");
    const Id november = due_of(first.id, "2024-11");
    const auto payment = pay({{october, "350"}, {november, "350"}});
    cancel(first.id, QDate(2024, 10, 15));
    const auto second = take_again(QDate(2024, 10, 15), "RETOUR");
    EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"11", 2}}));
    EXPECT_EQ(due_of(second.id, "2024-11"), november);

    // The payment cancelled: the months it paid are owed again, once, by the running registration.
    write([&](db::Session& s) { fin::cancel_payment(s, cashier, payment.id, "erreur"); });
    EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"11", 2}}));
    EXPECT_EQ(paid_on(november), "0.00");
    EXPECT_EQ(read([&](db::Session& s) { return fin::balance(s, {e}).outstanding().to_string(); }),
              "3500.00");

    // November paid again, then the registration cancelled in October: November is kept; taken
    // again in November, the third registration takes November over.
    pay({{november, "350"}});
    cancel(second.id, QDate(2024, 10, 25));
    EXPECT_EQ(live({first.id, second.id}),
              (std::vector<std::string>{"09:1", "10:1", "11:2"}));  // October stays, November kept
    const auto third = take_again(QDate(2024, 11, 3), "ALLER_RETOUR");
    EXPECT_EQ(live({first.id, second.id, third.id}), months({{"09", 1}, {"11", 3}}));
    EXPECT_EQ(paid_on(november), "350.00");
    cancel(third.id, QDate(2024, 11, 20));
    EXPECT_EQ(live({first.id, second.id, third.id}), (std::vector<std::string>{"09:1", "10:1", "11:3"}));
    EXPECT_EQ(read([&](db::Session& s) { return fin::balance(s, {e}).total_net.to_string(); }), "1050.00");
}

// A round trip at 350.00 with November paid ahead, ended on 15 October and taken again on the
// 20th at another fee: one way in the same group at a fee of its own, another group of the
// district at its own fee, another district's group (an exception) at that district's fee. October
// stays the first registration's, at its fee; every later month is billed at the new fee and under
// the new group's label. November, paid ahead, follows what a due's amount does when something is
// paid on it: it never falls below what was paid, so it passes to the new registration when its
// fee holds that payment and otherwise stays, paid, the first one's; once its payment is
// cancelled, it is owed once, at the new fee.
TEST_F(TransportRebilling, AMonthTakenOverIsBilledAtTheNewRegistrationsFee) {
    // A group of its own fee in the district the family moves to, and one of a third district
    // taken by exception, at that district's fee.
    const Id other = transport_group(district_b, 20, "250");
    const Id far = transport_group(district("Anfa", "400"));
    const auto code = [&](Id group) { return row<models::GroupeTransport>(group).code; };
    struct Case {
        const char* what;
        Id group;
        ts::EnrollOptions options;
        bool moves;  // the family moved to the group's district
        const char* fee;
        bool november_passes;
    };
    ts::EnrollOptions custom;
    custom.custom_fee = money_of("120");
    const Case cases[] = {
        {"one way at a fee of its own", g, custom, false, "120.00", false},
        {"the new district's group", other, {}, true, "250.00", false},
        {"another district's group", far, as_exception(), false, "400.00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e = pupil(district_a, "Alaoui", true);
        const auto first = enroll(e, g);
        const Id november = due_of(first.id, "2024-11");
        const auto payment = pay({{november, "350"}});
        if (c.moves) moves_to(district_b);
        const auto second = again_on_the_20th(first, c.group, c.options);
        EXPECT_EQ(second.tarif_mensuel.to_string(), c.fee);

        const auto dues = [&] {
            return read([&](db::Session& s) {
                return db::select<models::Echeance>(
                    s, "WHERE eleve_id = ? AND categorie = 'TRANSPORT' AND annulee = 0 ORDER BY mois, id", e);
            });
        };
        const QString first_label = "Transport " + code(g), second_label = "Transport " + code(c.group);
        for (const auto& due : dues()) {
            SCOPED_TRACE(due.mois.toStdString());
            const bool first_one = due.mois <= "2024-10" || (due.mois == "2024-11" && !c.november_passes);
            EXPECT_EQ(*due.inscription_transport_id, first_one ? first.id : second.id);
            EXPECT_EQ(due.libelle, first_one ? first_label : second_label);
            EXPECT_EQ(due.montant_net.to_string(), first_one ? "350.00" : c.fee);
        }
        EXPECT_EQ(dues().size(), 10u);
        EXPECT_EQ(paid_on(november), "350.00");

        // The payment cancelled: November is owed once, at the new fee, by the new registration.
        write([&](db::Session& s) { fin::cancel_payment(s, cashier, payment.id, "erreur"); });
        const auto after = dues();
        ASSERT_EQ(after.size(), 10u);
        const auto& nov = after[2];
        EXPECT_EQ(nov.mois, "2024-11");
        EXPECT_EQ(*nov.inscription_transport_id, second.id);
        EXPECT_EQ(nov.libelle, second_label);
        EXPECT_EQ(nov.montant_net.to_string(), c.fee);
        EXPECT_EQ(nov.montant_paye.to_string(), "0.00");
    }
}

// Paid in part ahead, the month passes and is billed at the new fee, the part paid staying on it:
// what is left owed is the new fee less that part.
TEST_F(TransportRebilling, AMonthPaidInPartPassesWithWhatWasPaid) {
    const auto first = enroll(e, g);
    const Id november = due_of(first.id, "2024-11");
    pay({{november, "100"}});
    ts::EnrollOptions o;
    o.custom_fee = money_of("200");
    const auto second = again_on_the_20th(first, g, o);
    const auto due = row<models::Echeance>(november);
    EXPECT_EQ(*due.inscription_transport_id, second.id);
    EXPECT_EQ(due.montant_net.to_string(), "200.00");
    EXPECT_EQ(due.montant_paye.to_string(), "100.00");
    EXPECT_EQ(due.reste().to_string(), "100.00");
}

// Taken over by a registration from 1 November that is cancelled before that day: November, paid
// in part ahead, passed to it and stays with what was paid, owed nothing more; taken over again,
// it is billed once at the third registration's fee, the part paid staying. The start-up repair,
// run again on such a database, changes nothing.
TEST_F(TransportRebilling, ATakeOverCancelledBeforeItsFirstDayThenTakenAgain) {
    const auto first = enroll(e, g);
    const Id november = due_of(first.id, "2024-11");
    pay({{november, "100"}});
    cancel(first.id, QDate(2024, 10, 15));
    ts::EnrollOptions o;
    o.start = QDate(2024, 11, 1);
    o.custom_fee = money_of("200");
    const auto second = enroll(e, g, o, "ALLER");
    EXPECT_EQ(*row<models::Echeance>(november).inscription_transport_id, second.id);
    cancel(second.id, QDate(2024, 10, 22));
    EXPECT_EQ(live({first.id, second.id}), (std::vector<std::string>{"09:1", "10:1", "11:2"}));
    EXPECT_EQ(row<models::Echeance>(november).reste().to_string(), "0.00");
    EXPECT_EQ(paid_on(november), "100.00");

    const auto third = take_again(QDate(2024, 11, 3), "ALLER_RETOUR");
    EXPECT_EQ(live({first.id, second.id, third.id}), months({{"09", 1}, {"11", 3}}));
    const auto due = row<models::Echeance>(november);
    EXPECT_EQ(*due.inscription_transport_id, third.id);
    EXPECT_EQ(due.montant_net, third.tarif_mensuel);
    EXPECT_EQ(paid_on(november), "100.00");

    const auto before = live({first.id, second.id, third.id});
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(write([&](db::Session& s) {
                      s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = ?",
                             QString::fromLatin1(db::setting_keys::TRANSPORT_REBILLING_KEY));
                      return fin::repair_transport_rebilling(s) + fin::repair_unpaid_after_end(s);
                  }),
                  0);
    EXPECT_EQ(live({first.id, second.id, third.id}), before);
    EXPECT_EQ(row<models::Echeance>(november).montant_net, third.tarif_mensuel);
}

// A database that an earlier version left so: every month after the change moved to the new
// registration at the old fee and label, one month billed to both. The start-up repair, once,
// gives the month of the change back to the registration that ended, re-bills the moved months at
// the new registration's fee (one paid beyond it goes back to the registration it was paid for),
// merges the month billed twice, and journals each due.
TEST_F(TransportRebilling, TheStartUpRepairRebillsWhatAnEarlierVersionMoved) {
    const Id other = transport_group(district_b, 20, "250");
    const auto first = enroll(e, g);
    const Id january = due_of(first.id, "2025-01");
    pay({{january, "350"}});
    moves_to(district_b);
    const auto second = again_on_the_20th(first, other);
    const QString old_label = "Transport " + row<models::GroupeTransport>(g).code;
    // What the earlier version did: October and January moved whole, December billed twice.
    const Id october = due_of(first.id, "2024-10");
    const Id december_twice = due_of(second.id, "2024-12");
    write([&](db::Session& s) {
        s.exec("UPDATE \"ECHEANCES\" SET inscription_transport_id = ? WHERE id IN (?, ?)", second.id, october,
               january);
        for (const char* mois : {"2024-11", "2025-02"})
            s.exec(
                "UPDATE \"ECHEANCES\" SET montant_initial = 350, montant_net = 350, libelle = ? WHERE "
                "inscription_transport_id = ? AND mois = ? AND annulee = 0",
                old_label, second.id, QString(mois));
        const auto year = db::get<models::AnneeScolaire>(s, year_id);
        fin::add_due(s, year, e, "2024-12", "TRANSPORT", old_label, money_of("350"), Money(),
                     fin::DueLinks{std::nullopt, first.id});
    });
    const auto repair = [&] {
        return write([&](db::Session& s) { return fin::repair_transport_rebilling(s); });
    };

    // October handed back, November and February re-billed, December merged, January handed back.
    EXPECT_EQ(repair(), 5);
    EXPECT_EQ(*row<models::Echeance>(october).inscription_transport_id, first.id);
    EXPECT_EQ(row<models::Echeance>(october).montant_net.to_string(), "350.00");
    for (const char* mois : {"2024-11", "2025-02"}) {
        const auto due = row<models::Echeance>(due_of(second.id, mois));
        EXPECT_EQ(due.montant_net.to_string(), "250.00") << mois;
        EXPECT_EQ(due.libelle, "Transport " + row<models::GroupeTransport>(other).code) << mois;
    }
    EXPECT_EQ(
        count_where("ECHEANCES", "annulee = 0 AND mois = '2024-12' AND eleve_id = " + std::to_string(e)), 1);
    EXPECT_FALSE(row<models::Echeance>(december_twice).annulee);
    // Paid beyond the new fee, January goes back, as it was paid, to the registration it was paid for.
    EXPECT_EQ(*row<models::Echeance>(january).inscription_transport_id, first.id);
    EXPECT_EQ(row<models::Echeance>(january).montant_net.to_string(), "350.00");
    EXPECT_EQ(paid_on(january), "350.00");
    EXPECT_EQ(count_where("JOURNAL_AUDIT",
                          "entite = 'ECHEANCES' AND utilisateur_id IS NULL AND action IN "
                          "('REFACTURATION_ECHEANCE', 'ANNULATION_ECHEANCE')"),
              5);
    EXPECT_EQ(count_where("JOURNAL_AUDIT",
                          "entite = 'ECHEANCES' AND entite_id = '" + std::to_string(october) + "'"),
              1);
    EXPECT_EQ(repair(), 0);  // once
}

}  // namespace
}  // namespace darsova::testing::transport
