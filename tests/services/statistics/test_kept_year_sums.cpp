// The sums the database keeps by day and by month (payments, allocations, dues, money out) stay
// those of the stored rows through every later change, whichever way it is written: the services
// (payments recorded and cancelled, dues reduced and cancelled, enrolments ended and moved, a
// student archived, the year closed and reopened) and plain SQL (an allocation moved, a payment's
// day, mode or a due's category changed, rows deleted, a salaried person's category changed, what
// decides an allocation's subject changed: a group's subject, an enrolment's group, a due's
// enrolment). After each
// step the kept rows are compared with the same sums added up from the stored entities, and the
// year's statistics with its figures added up row by row.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/students/students.h"
#include "statistics/kept_sums_of_rows.h"
#include "test_billing_fixture.h"
#include "year_figures_by_rows.h"

namespace darsova::testing::billing {
namespace {

namespace stats = services::statistics;
using kept_sums::expect_kept_sums_of_the_rows;

const std::set<QString> kPermissions = [] {
    auto p = kMoneyPermissions;
    p.insert({"eleves.archiver", "parametres.gerer"});
    return p;
}();

class KeptYearSumsTest : public MoneyTest {
  protected:
    void SetUp() override {
        MoneyTest::SetUp();
        actor = actor_with(kPermissions);
        math_b = group(annee, niveau, math, prof, 20);
    }
    void expect_sums_of_the_rows(const std::string& step) {
        SCOPED_TRACE(step);
        expect_kept_sums_of_the_rows();
        statistics::expect_same(read([&](db::Session& s) { return stats::annual_finance(s, annee); }),
                                read([&](db::Session& s) { return statistics::added_row_by_row(s, annee); }));
    }
    void sql(const std::string& statement) {
        write([&](db::Session& s) { s.exec(statement); });
    }
    Id expense(const char* day, const char* amount, const char* category = "LOYER") {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, utilisateur_id, statut) "
                "VALUES (?, ?, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?), ?, 'VALIDE')",
                QString(day), QString(amount), QString(category), actor.id);
            return s.last_insert_id();
        });
    }
    // A salaried person of the category with an advance paid on that day.
    Id staff_advance(const char* category, const char* day, const char* amount) {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PERSONNEL_SALARIE\" (code, categorie, nom, prenom, salaire_mensuel, "
                "date_debut, actif, "
                "statut) VALUES (?, ?, 'Amrani', 'Laila', 3000, '2024-01-01', 1, 'ACTIF')",
                QStringLiteral("PS-%1").arg(++staff_), QString(category));
            const Id person = s.last_insert_id();
            s.exec(
                "INSERT INTO \"AVANCES_PERSONNEL\" (personnel_id, date_avance, montant, mode_paiement_id, "
                "utilisateur_id, statut) VALUES (?, ?, ?, (SELECT MIN(id) FROM \"MODES_PAIEMENT\"), ?, "
                "'VALIDE')",
                person, QString(day), QString(amount), actor.id);
            return person;
        });
    }
    Id math_b = 0;
    int staff_ = 0;
};

// Each case starts from a family of two students enrolled for the year (the registration fee and
// ten months each), who have paid part of it, and an expense; then takes its steps in turn.
TEST_F(KeptYearSumsTest, EverySequenceOfChangesKeepsTheSumsOfTheRows) {
    using Step = std::pair<const char*, std::function<void()>>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    Id first = 0, second = 0, paid_twice = 0, paid_once = 0, late = 0;
    Id first_group = 0;
    const auto cancel_payment = [&](Id p) {
        write([&](db::Session& s) { fin::cancel_payment(s, actor, p, "erreur de saisie"); });
    };
    const auto open_due_of = [&](Id e, const char* mois) {
        return dues_of(
                   e, (std::string("AND annulee = 0 AND montant_paye = 0 AND mois = '") + mois + "'").c_str())
            .at(0)
            .id;
    };
    const std::vector<Case> cases = {
        {"a payment cancelled, then another one on the same day",
         {{"cancelled", [&] { cancel_payment(paid_twice); }},
          {"paid again", [&] { pay("150.29", by_student(first, QDate(2024, 10, 2))); }}}},
        {"a payment cancelled after its dues were cancelled elsewhere",
         {{"due cancelled",
           [&] {
               write([&](db::Session& s) {
                   fin::cancel_due(s, actor, open_due_of(second, "2025-03"), "offert");
               });
           }},
          {"payment cancelled", [&] { cancel_payment(paid_once); }}}},
        {"a due reduced, then the year's dues of a leaving student cancelled",
         {{"reduced",
           [&] {
               write([&](db::Session& s) {
                   fin::apply_due_reduction(s, actor, open_due_of(first, "2025-02"), money_of("75.50"),
                                            "aide");
               });
           }},
          {"enrolment ended",
           [&] {
               write([&](db::Session& s) {
                   rs::cancel_enrollment(s, actor, first_group, "départ", QDate(2025, 1, 15));
               });
           }},
          {"archived",
           [&] {
               write([&](db::Session& s) {
                   services::students::set_student_status(s, actor, first, true, "départ");
               });
           }}}},
        {"a student moved to another group",
         {{"transferred",
           [&] {
               write([&](db::Session& s) {
                   rs::transfer_enrollment(s, actor, first_group, math_b, "changement", QDate(2024, 12, 10));
               });
           }},
          {"paid after", [&] { pay("300", by_student(first, QDate(2025, 1, 3))); }}}},
        {"the year closed and reopened, then a late payment",
         {{"closed",
           [&] {
               write([&](db::Session& s) { services::pedagogy::set_year_status(s, actor, annee, true); });
           }},
          {"reopened",
           [&] {
               write([&](db::Session& s) { services::pedagogy::set_year_status(s, actor, annee, false); });
           }},
          {"paid", [&] { late = pay("0.29", by_student(second, QDate(2025, 6, 30))).id; }}}},
        {"written by hand: an allocation moved, a payment's day, a due's category, deletions",
         {{"allocation moved",
           [&] {
               sql("UPDATE \"AFFECTATIONS_PAIEMENTS\" SET echeance_id = " +
                   std::to_string(open_due_of(second, "2025-04")) +
                   " WHERE id = (SELECT MIN(id) FROM \"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id = " +
                   std::to_string(paid_twice) + ")");
           }},
          {"payment's day",
           [&] {
               sql("UPDATE \"PAIEMENTS\" SET date_paiement = '2025-05-31' WHERE id = " +
                   std::to_string(paid_twice));
           }},
          {"due's category",
           [&] {
               sql("UPDATE \"ECHEANCES\" SET categorie = 'TRANSPORT' WHERE id IN (SELECT echeance_id FROM "
                   "\"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id = " +
                   std::to_string(paid_once) + ")");
           }},
          {"amount",
           [&] {
               sql("UPDATE \"PAIEMENTS\" SET montant = montant + 0.57 WHERE id = " +
                   std::to_string(paid_once));
           }},
          {"allocations then payment deleted",
           [&] {
               sql("DELETE FROM \"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id = " + std::to_string(paid_once));
               sql("DELETE FROM \"PAIEMENTS\" WHERE id = " + std::to_string(paid_once));
           }},
          {"a due deleted",
           [&] {
               sql("DELETE FROM \"ECHEANCES\" WHERE id = " + std::to_string(open_due_of(second, "2025-05")));
           }}}},
        {"written by hand: what decides a payment's mode and an allocation's subject",
         {{"payment's mode",
           [&] {
               sql("UPDATE \"PAIEMENTS\" SET mode_paiement_id = " + std::to_string(mode("CHEQUE")) +
                   " WHERE id = " + std::to_string(paid_once));
           }},
          {"enrolment's group",
           [&] {
               sql("UPDATE \"INSCRIPTIONS_GROUPES\" SET groupe_id = " + std::to_string(math_b) +
                   " WHERE id = " + std::to_string(first_group));
           }},
          {"group's subject",
           [&] {
               sql("UPDATE \"GROUPES_SCOLAIRES\" SET matiere_id = " + std::to_string(phys) +
                   " WHERE id = " + std::to_string(math_b));
           }},
          {"a paid due taken off its enrolment",
           [&] {
               sql("UPDATE \"ECHEANCES\" SET inscription_groupe_id = NULL WHERE id = (SELECT "
                   "MIN(echeance_id) "
                   "FROM \"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id = " +
                   std::to_string(paid_once) + ")");
           }},
          {"and put on another student's",
           [&] {
               sql("UPDATE \"ECHEANCES\" SET inscription_groupe_id = " + std::to_string(first_group) +
                   " WHERE id = (SELECT MIN(echeance_id) FROM \"AFFECTATIONS_PAIEMENTS\" WHERE paiement_id "
                   "= " +
                   std::to_string(paid_once) + ")");
           }},
          {"the group's subject put back",
           [&] {
               sql("UPDATE \"GROUPES_SCOLAIRES\" SET matiere_id = " + std::to_string(math) +
                   " WHERE id = " + std::to_string(math_b));
           }}}},
        {"money out: cancelled, moved, recategorised; a person's category changed",
         {{"expense cancelled",
           [&] { sql("UPDATE \"DEPENSES\" SET statut = 'ANNULE' WHERE montant = 412.35"); }},
          {"expense moved and recategorised",
           [&] {
               const Id e = expense("2024-11-30", "60.10");
               sql("UPDATE \"DEPENSES\" SET date_depense = '2024-12-01', categorie_id = (SELECT id FROM "
                   "\"CATEGORIES_DEPENSES\" WHERE code = 'FOURNITURES') WHERE id = " +
                   std::to_string(e));
           }},
          {"staff category changed",
           [&] {
               const Id person = staff_advance("SAL_ADMIN", "2025-01-20", "500");
               sql("UPDATE \"PERSONNEL_SALARIE\" SET categorie = 'SAL_NETTOYAGE' WHERE id = " +
                   std::to_string(person));
           }},
          {"an expense deleted", [&] { sql("DELETE FROM \"DEPENSES\" WHERE montant = 60.10"); }}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh year of rows for each case: what the previous case left is cleared by hand, which
        // the triggers must follow too.
        sql("DELETE FROM \"AFFECTATIONS_PAIEMENTS\"; DELETE FROM \"PAIEMENTS\"; DELETE FROM \"DEPENSES\";"
            "DELETE FROM \"AVANCES_PERSONNEL\"; DELETE FROM \"PERSONNEL_SALARIE\";"
            "UPDATE \"ECHEANCES\" SET montant_paye = 0, annulee = 1");
        expect_sums_of_the_rows("cleared");
        first = pupil("Idrissi", "Yassine");
        second = pupil("Idrissi", "Salma");
        first_group = enrol(first, {math_a}, QDate(2024, 9, 2)).at(0).id;
        enrol(second, {math_a, phys_a}, QDate(2024, 9, 2));
        paid_twice = pay("500", by_student(first, QDate(2024, 10, 2))).id;
        paid_once = pay("800.57", by_student(second, QDate(2024, 12, 31))).id;
        expense("2024-10-02", "412.35");
        expect_sums_of_the_rows("set up");
        for (const auto& [name, step] : c.steps) {
            step();
            expect_sums_of_the_rows(name);
        }
    }
    EXPECT_GT(late, 0);
}

// Categories whose newest lines share a day keep the journal's order of those lines (source, then
// identifier, both descending), as when the totals are added up from the journal itself.
TEST_F(KeptYearSumsTest, CategoriesWhoseNewestLinesShareADayKeepTheJournalsOrder) {
    expense("2025-03-01", "10", "EAU_ELEC");
    expense("2025-03-04", "20", "LOYER");
    expense("2025-03-04", "30", "FOURNITURES");
    expense("2025-03-04", "5", "LOYER");
    staff_advance("SAL_ADMIN", "2025-03-04", "40");
    const auto [kept, journal] = read([&](db::Session& s) {
        return std::pair(services::expenses::outflows_by_category(s, QDate(2025, 3, 1), QDate(2025, 3, 31)),
                         services::expenses::totals_by_category(
                             services::expenses::outflows(s, QDate(2025, 3, 1), QDate(2025, 3, 31))));
    });
    EXPECT_EQ(kept, journal);
    QStringList order;
    for (const auto& [code, amount] : kept) order << code;
    EXPECT_EQ(order, (QStringList{"LOYER", "FOURNITURES", "SAL_ADMIN", "EAU_ELEC"}));
}

// The year's figures read the kept rows by their key, a range of days or one year's months: never
// a walk of a whole table, however many years the centre keeps.
TEST_F(KeptYearSumsTest, TheKeptSumsAreReadByTheirKey) {
    for (const char* sql : {stats::year_sums::RECEIPTS_BY_MONTH, stats::year_sums::DUES_BY_MONTH,
                            stats::year_sums::ALLOCATED_BY_CATEGORY}) {
        const std::string plan = read([&](db::Session& s) {
            std::string out;
            s.each(std::string("EXPLAIN QUERY PLAN ") + sql,
                   [&](const db::Statement& st) { out += st.column_text(3).toStdString() + "\n"; });
            return out;
        });
        SCOPED_TRACE(sql);
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << plan;
        EXPECT_NE(plan.find("sqlite_autoindex_TOTAUX_"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    }
}

}  // namespace
}  // namespace darsova::testing::billing
