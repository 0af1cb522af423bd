// Transport cancelled and taken again within the year (a change of trip type amounts to this):
// each month is billed once for the student, the new registration takes over the month's due and
// what was paid on it stays where it is, through later cancellations of the payment or of the
// registration.
#include "darsova/services/finance/payments.h"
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
    models::InscriptionTransport take_again(const QDate& start, const QString& type = "ALLER") {
        ts::EnrollOptions o;
        o.start = start;
        return enroll(e, g, o, type);
    }

    Id g = 0, e = 0;
    services::Actor cashier;
};

// Unpaid, paid in full for the month, paid ahead for the next one in part: the new registration
// takes over October and later kept dues, bills the rest, and the payments stay on their dues.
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

        EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"10", 2}}));
        EXPECT_EQ(count_where("ECHEANCES", "eleve_id = " + std::to_string(e) +
                                               " AND annulee = 0 AND "
                                               "montant_net <> 350"),
                  0);
        // What was paid is still on the very dues it paid.
        for (const auto& [due, amount] : parts)
            EXPECT_EQ(paid_on(due), money_of(amount).decimal().to_string());
        for (const auto& [mois, amount] : c.paid)
            EXPECT_EQ(paid_on(due_of(second.id, mois)), money_of(amount).decimal().to_string()) << mois;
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
    EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"10", 2}}));
    EXPECT_EQ(due_of(second.id, "2024-11"), november);

    // The payment cancelled: the months it paid are owed again, once, by the running registration.
    write([&](db::Session& s) { fin::cancel_payment(s, cashier, payment.id, "erreur"); });
    EXPECT_EQ(live({first.id, second.id}), months({{"09", 1}, {"10", 2}}));
    EXPECT_EQ(paid_on(november), "0.00");
    EXPECT_EQ(read([&](db::Session& s) { return fin::balance(s, {e}).outstanding().to_string(); }),
              "3500.00");

    // November paid again, then the registration cancelled in October: November is kept; taken
    // again in November, the third registration takes November over.
    pay({{november, "350"}});
    cancel(second.id, QDate(2024, 10, 25));
    EXPECT_EQ(live({first.id, second.id}),
              (std::vector<std::string>{"09:1", "10:2", "11:2"}));  // October stays, November kept
    const auto third = take_again(QDate(2024, 11, 3), "ALLER_RETOUR");
    EXPECT_EQ(live({first.id, second.id, third.id}), months({{"09", 1}, {"10", 2}, {"11", 3}}));
    EXPECT_EQ(paid_on(november), "350.00");
    cancel(third.id, QDate(2024, 11, 20));
    EXPECT_EQ(live({first.id, second.id, third.id}), (std::vector<std::string>{"09:1", "10:2", "11:3"}));
    EXPECT_EQ(read([&](db::Session& s) { return fin::balance(s, {e}).total_net.to_string(); }), "1050.00");
}

}  // namespace
}  // namespace darsova::testing::transport
