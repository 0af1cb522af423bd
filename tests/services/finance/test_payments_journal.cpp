// The payments journal as the finance page lists it: each payment with its payer, mode and
// cashier named, in the order and choice of list_payments, whether its period is read through the
// date index (a few days) or by a walk of the whole table (most of the payments).
#include <gtest/gtest.h>

#include <tuple>

#include "darsova/services/finance/reads.h"
#include "darsova/services/students/students.h"
#include "support/statement_count.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

class JournalReadTest : public MoneyTest {
  protected:
    // Pays exactly this part of each due.
    models::Paiement pay_over(const fin::PaymentOptions& options, const TypedPlan& plan, const char* amount,
                              const char* mode_code = "ESPECES") {
        return write([&](db::Session& s) {
            auto o = options;
            o.allocations = plan_of(plan);
            return fin::record_payment(s, actor, money_of(amount), mode(mode_code), o);
        });
    }
    void cancel(Id payment_id) {
        write([&](db::Session& s) { fin::cancel_payment(s, actor, payment_id, "reçu en double"); });
    }

    // What the journal shows of a row, side by side with the same read in plain SQL.
    using Line =
        std::tuple<Id, QString, QDate, QString, QString, QString, QString, QString, QString, QString>;
    static Line line(const fin::reads::PaymentsJournal& j, const fin::reads::JournalRow& r) {
        return {
            r.id,      r.receipt,   r.date,       j.payer(r),  QString::fromStdString(r.amount.to_string()),
            j.mode(r), r.reference, j.cashier(r), j.status(r), r.reason};
    }
    std::vector<Line> stored(const QDate& start, const QDate& end, const std::vector<Id>& ids) {
        std::vector<Line> out;
        read([&](db::Session& s) {
            for (const Id id : ids)
                s.each(
                    "SELECT p.id, p.numero_recu, p.date_paiement,"
                    " CASE WHEN e.id IS NOT NULL AND pa.id IS NOT NULL"
                    "  THEN e.nom || ' ' || e.prenom || ' / ' || pa.nom || ' ' || pa.prenom"
                    "  ELSE COALESCE(e.nom || ' ' || e.prenom, pa.nom || ' ' || pa.prenom, '') END,"
                    " printf('%.2f', p.montant), m.libelle_fr, COALESCE(p.reference, ''), u.nom_complet,"
                    " p.statut, COALESCE(p.motif_annulation, '')"
                    " FROM \"PAIEMENTS\" p JOIN \"MODES_PAIEMENT\" m ON m.id = p.mode_paiement_id"
                    " JOIN \"UTILISATEURS\" u ON u.id = p.utilisateur_id"
                    " LEFT JOIN \"ELEVES\" e ON e.id = p.eleve_id LEFT JOIN \"PARENTS\" pa ON pa.id = "
                    "p.parent_id"
                    " WHERE p.id = ? AND p.date_paiement BETWEEN ? AND ?",
                    [&](const db::Statement& st) {
                        out.emplace_back(st.column_int64(0), st.column_text(1),
                                         QDate::fromString(st.column_text(2), Qt::ISODate), st.column_text(3),
                                         st.column_text(4), st.column_text(5), st.column_text(6),
                                         st.column_text(7), st.column_text(8), st.column_text(9));
                    },
                    id, start.toString(Qt::ISODate), end.toString(Qt::ISODate));
            return 0;
        });
        return out;
    }
};

// A cancelled payment, a payment spread over several dues, a family's payment, a payment naming a
// student and a parent, a student who left since, a payment recorded after later ones but dated
// before them: every row says what is stored, in the order and choice of list_payments, read
// through the date index or by the walk of the table.
TEST_F(JournalReadTest, ItsRowsAreThePaymentsAsStoredInTheOrderOfTheList) {
    const Id sara = pupil("Alaoui", "Sara"), omar = pupil("Bennis", "Omar"),
             leila = pupil("Chraibi", "Leïla");
    const Id father = guardian("Bennis", "Karim");
    link(omar, father, true);
    const Id sara_sep = due(sara, "2024-09", "300"), sara_oct = due(sara, "2024-10", "300");
    const Id omar_sep = due(omar, "2024-09", "300"), leila_sep = due(leila, "2024-09", "300");

    const auto first = pay_over(by_student(sara, QDate(2024, 9, 10)), {{sara_sep, "100"}}, "100");
    auto with_cheque = by_student(sara, QDate(2024, 10, 3));
    with_cheque.reference = QStringLiteral("CHQ-4521");
    const auto spread = pay_over(with_cheque, {{sara_sep, "200"}, {sara_oct, "150.50"}}, "350.50", "CHEQUE");
    const auto family = pay_over(by_parent(father, QDate(2024, 10, 3)), {{omar_sep, "120"}}, "120");
    auto both = by_student(omar, QDate(2024, 11, 4));
    both.parent_id = father;
    both.reference = QStringLiteral("VIR-77");
    const auto named_twice = pay_over(both, {{omar_sep, "30"}}, "30", "VIREMENT");
    const auto cancelled = pay_over(by_student(leila, QDate(2024, 11, 4)), {{leila_sep, "50"}}, "50");
    cancel(cancelled.id);
    const auto left = pay_over(by_student(leila, QDate(2024, 12, 2)), {{leila_sep, "80"}}, "80");
    const auto leaving = actor_with({"eleves.archiver"});
    write([&](db::Session& s) { services::students::set_student_status(s, leaving, leila, true, "départ"); });
    // Recorded last, dated before most of the others.
    const auto late_entry = pay_over(by_student(leila, QDate(2024, 9, 10)), {{leila_sep, "20"}}, "20");

    const struct {
        const char* what;
        QDate start, end;
        std::optional<QString> status;
        QString text;
    } cases[] = {
        {"the year, every payment (the table walked)", QDate(2024, 9, 1), QDate(2025, 6, 30), std::nullopt,
         ""},
        {"the year's cancelled ones", QDate(2024, 9, 1), QDate(2025, 6, 30), QStringLiteral("ANNULE"), ""},
        {"the year searched for a family name", QDate(2024, 9, 1), QDate(2025, 6, 30), std::nullopt,
         "bennis"},
        {"a day of one payment, a student who left (its index)", QDate(2024, 12, 2), QDate(2024, 12, 2),
         std::nullopt, ""},
        {"a day of a late entry", QDate(2024, 9, 10), QDate(2024, 9, 10), std::nullopt, ""},
        {"a day without payment", QDate(2024, 9, 11), QDate(2024, 9, 11), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto journal = read([&](db::Session& s) {
            return fin::reads::payments_journal(s, c.start, c.end, c.status, c.text);
        });
        std::vector<Id> listed;
        for (const auto& p :
             read([&](db::Session& s) { return fin::list_payments(s, c.start, c.end, c.status, c.text); }))
            listed.push_back(p.id);
        std::vector<Line> shown;
        std::vector<Id> ids;
        Total valid;
        for (const auto& r : journal.rows) {
            shown.push_back(line(journal, r));
            ids.push_back(r.id);
            if (journal.status(r) == QLatin1String("VALIDE")) valid += r.amount;
        }
        EXPECT_EQ(ids, listed) << c.what;
        EXPECT_EQ(shown, stored(c.start, c.end, listed)) << c.what;
        EXPECT_EQ(journal.valid_total, valid) << c.what;
    }
    // The whole year, newest first, the late entry in its date's place.
    const auto year = read([&](db::Session& s) {
        return fin::reads::payments_journal(s, QDate(2024, 9, 1), QDate(2025, 6, 30), std::nullopt, "");
    });
    std::vector<Id> order;
    for (const auto& r : year.rows) order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<Id>{left.id, cancelled.id, named_twice.id, family.id, spread.id,
                                      late_entry.id, first.id}));
    EXPECT_EQ(year.valid_total.to_string(), "700.50");
}

// However many payments the period holds, and whichever way it is read, the journal takes the
// same statements: no read per payment, payer, mode or cashier.
TEST_F(JournalReadTest, ItTakesTheSameStatementsWhateverThePeriodHolds) {
    const Id father = guardian("Bennis", "Karim");
    const auto add_pupil_paying = [&](int i, const QDate& day, bool by_father) {
        const Id eleve = pupil("Nombreux", QStringLiteral("P%1").arg(i));
        link(eleve, father, true);
        const Id d = due(eleve, "2024-09", "300");
        auto o = by_father ? by_parent(father, day) : by_student(eleve, day);
        if (i % 3 == 0) o.reference = QStringLiteral("VIR-%1").arg(i);
        return pay_over(o, {{d, "10"}}, "10", i % 3 == 0 ? "VIREMENT" : "ESPECES");
    };
    add_pupil_paying(0, QDate(2024, 9, 10), false);
    add_pupil_paying(1, QDate(2024, 9, 10), true);
    for (int i = 2; i < 14; ++i) {
        const auto p = add_pupil_paying(i, QDate(2024, 10, 1 + i), i % 2 == 0);
        if (i == 5) cancel(p.id);
    }
    const auto statements = [&](const QDate& start, const QDate& end) {
        return statements_run([&] {
            read([&](db::Session& s) {
                return fin::reads::payments_journal(s, start, end, std::nullopt, "").rows.size();
            });
        });
    };
    const int one_day = statements(QDate(2024, 9, 10), QDate(2024, 9, 10));  // two payments, by index
    const int year = statements(QDate(2024, 9, 1), QDate(2025, 6, 30));      // fourteen, walked
    EXPECT_EQ(year, one_day);
    // Both ways were taken.
    const auto walks = [&](const QDate& start, const QDate& end) {
        for (const auto& sql : statements_traced([&] {
                 read([&](db::Session& s) {
                     return fin::reads::payments_journal(s, start, end, std::nullopt, "").rows.size();
                 });
             }))
            if (sql.find("NOT INDEXED") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(walks(QDate(2024, 9, 10), QDate(2024, 9, 10)));
    EXPECT_TRUE(walks(QDate(2024, 9, 1), QDate(2025, 6, 30)));
}

}  // namespace
}  // namespace darsova::testing::billing
