// The readers behind the student, parent and registration screens: names joined in batches, the
// reference parent and the district of each student, one family's balances, the registrations of
// a year by level with their active groups, the subjects a student already follows, and the recap's
// net fees.
#include <gtest/gtest.h>

#include <algorithm>

#include "darsova/services/registrations/form_reads.h"
#include "darsova/services/registrations/reads.h"
#include "darsova/services/students/reads.h"
#include "support/statement_count.h"
#include "test_billing_fixture.h"

namespace darsova::testing {
namespace {

namespace stu_reads = services::students::reads;
namespace rs_reads = services::registrations::reads;

class ScreenReadsTest : public billing::MoneyTest {
  protected:
    Id district(const QString& name) {
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = name;
            q.nom_ar = name;
            db::insert(s, q);
            return q.id;
        });
    }
};

TEST_F(ScreenReadsTest, StudentRowsCarryTheReferenceParentsCinAndTheDistrict) {
    const Id agdal = district("Agdal");
    const Id sara = pupil("Alaoui", "Sara"), omar = pupil("Bennis", "Omar");
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET quartier_id = ? WHERE id = ?", agdal, sara); });
    const Id other = guardian("Alaoui", "Nadia"), main = guardian("Alaoui", "Karim");
    write([&](db::Session& s) {
        s.exec("UPDATE \"PARENTS\" SET cin = 'AB1' WHERE id = ?", other);
        s.exec("UPDATE \"PARENTS\" SET cin = 'AB2' WHERE id = ?", main);
    });
    link(sara, other);
    link(sara, main, true, true);  // the main contact wins over the earlier link
    services::students::StudentSearch all;
    all.status = std::nullopt;
    const auto rows = read([&](db::Session& s) { return stu_reads::student_rows(s, all); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eleve.id, sara);  // by name
    EXPECT_EQ(rows[0].parent_cin, QStringLiteral("AB2"));
    EXPECT_EQ(rows[0].district, QStringLiteral("Agdal"));
    EXPECT_EQ(rows[1].eleve.id, omar);
    EXPECT_FALSE(rows[1].parent_cin);
    EXPECT_FALSE(rows[1].district);
}

TEST_F(ScreenReadsTest, AFamilyHoldsEachChildsBalanceAndTheirTotal) {
    const Id sara = pupil("Alaoui", "Sara"), adam = pupil("Alaoui", "Adam"), other = pupil("Bennis", "Omar");
    const Id father = guardian("Alaoui");
    link(sara, father, true, true);
    link(adam, father, true, true);
    due(sara, "2024-10", "100");
    due(adam, "2024-10", "250");
    due(other, "2024-10", "999");  // not of the family
    const auto f = read([&](db::Session& s) { return stu_reads::family(s, father); });
    ASSERT_EQ(f.children.size(), 2u);
    Total sum;
    for (const auto& c : f.children) {
        EXPECT_EQ(c.balance.total_net, c.eleve.id == sara ? Decimal(100) : Decimal(250));
        sum += c.balance.total_net;
    }
    EXPECT_EQ(f.total.total_net, sum);
    EXPECT_EQ(f.total.total_net, Decimal(350));
    // The same figures as the payment service's balance, paid and late parts included.
    pay("60", by_student(sara));
    const auto after = read([&](db::Session& s) { return stu_reads::family(s, father); });
    for (const auto& c : after.children)
        EXPECT_EQ(c.balance, read([&](db::Session& s) { return billing::fin::balance(s, {c.eleve.id}); }));
    EXPECT_EQ(after.total, read([&](db::Session& s) { return billing::fin::balance(s, {sara, adam}); }));
    EXPECT_GT(after.total.total_late, Decimal(0));
    EXPECT_EQ(after.total.total_paid, Decimal(60));
}

TEST_F(ScreenReadsTest, RegistrationRowsOfAYearByLevelWithTheirActiveGroups) {
    const Id other_level = level("2AC");
    const Id sara = pupil("Alaoui", "Sara"), omar = pupil("Bennis", "Omar");
    const auto made = enrol(sara, {math_a, phys_a});
    write([&](db::Session& s) {
        billing::rs::cancel_enrollment(s, actor, made[1].id, QStringLiteral("départ"), QDate(2024, 10, 1));
        models::InscriptionAnnuelle a;
        a.eleve_id = omar;
        a.annee_id = annee;
        a.niveau_id = other_level;
        a.date_inscription = QDate(2024, 9, 25);
        db::insert(s, a);
    });
    const auto all =
        read([&](db::Session& s) { return rs_reads::registration_rows(s, annee, std::nullopt); });
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].eleve_id, omar);  // the latest registration first
    EXPECT_EQ(all[0].level, QStringLiteral("2AC"));
    EXPECT_TRUE(all[0].groups.isEmpty());
    EXPECT_EQ(all[1].code, read([&](db::Session& s) { return db::get<models::Eleve>(s, sara).code; }));
    EXPECT_EQ(all[1].groups, QStringList{made[0].nom_groupe_inscription});  // the cancelled one left out
    const auto one = read([&](db::Session& s) { return rs_reads::registration_rows(s, annee, niveau); });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].eleve_id, sara);
}

// The page reads a year of registrations in the same statements however many there are, each
// row's groups in the order they were enrolled in.
TEST_F(ScreenReadsTest, RegistrationRowsTakeAFixedNumberOfStatementsAndKeepTheEnrolmentOrder) {
    const auto rows_read = [&] {
        std::vector<rs_reads::RegistrationRow> rows;
        const int n = statements_run([&] {
            rows = read([&](db::Session& s) { return rs_reads::registration_rows(s, annee, std::nullopt); });
        });
        return std::pair{n, rows};
    };
    const Id sara = pupil("Alaoui", "Sara");
    const auto first = enrol(sara, {phys_a, math_a});
    const auto [one, one_rows] = rows_read();
    ASSERT_EQ(one_rows.size(), 1u);
    EXPECT_EQ(one_rows[0].groups,
              (QStringList{first[0].nom_groupe_inscription, first[1].nom_groupe_inscription}));
    for (const char* name : {"Bennis", "Chraibi", "Daoudi"}) enrol(pupil(name, "X"), {math_a, phys_a});
    const auto [many, many_rows] = rows_read();
    EXPECT_EQ(many_rows.size(), 4u);
    EXPECT_EQ(many, one);
}

// The year's registrations are read in their students' order and put in the list's order after:
// a registration of another year made between two of this year's keeps its groups to itself, and
// two registrations of one day stay in the order they were made, whatever their students' order.
TEST_F(ScreenReadsTest, RegistrationRowsOfAYearLeaveOutAnotherYearsMadeBetweenThem) {
    const Id karim = pupil("Chraibi", "Karim");  // the first student, registered last
    const Id sara = pupil("Alaoui", "Sara"), omar = pupil("Bennis", "Omar");
    const auto sara_groups = enrol(sara, {math_a});
    const Id next_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30), 5, money_of("200"))
            .id;
    });
    write([&](db::Session& s) {
        models::InscriptionAnnuelle a;
        a.eleve_id = omar;
        a.annee_id = next_year;
        a.niveau_id = niveau;
        a.date_inscription = QDate(2025, 6, 2);
        db::insert(s, a);
        models::InscriptionGroupe g;
        g.inscription_annuelle_id = a.id;
        g.eleve_id = omar;
        g.groupe_id = phys_a;
        g.nom_groupe_inscription = QStringLiteral("Groupe de l'an prochain");
        g.date_debut = QDate(2025, 9, 1);
        db::insert(s, g);
    });
    const auto karim_groups = enrol(karim, {phys_a, math_a});

    const auto rows =
        read([&](db::Session& s) { return rs_reads::registration_rows(s, annee, std::nullopt); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eleve_id, sara);  // the same day: in the order they were made
    EXPECT_EQ(rows[0].groups, QStringList{sara_groups[0].nom_groupe_inscription});
    EXPECT_EQ(rows[1].eleve_id, karim);
    EXPECT_EQ(rows[1].groups,
              (QStringList{karim_groups[0].nom_groupe_inscription, karim_groups[1].nom_groupe_inscription}));
    const auto later =
        read([&](db::Session& s) { return rs_reads::registration_rows(s, next_year, std::nullopt); });
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].groups, QStringList{QStringLiteral("Groupe de l'an prochain")});
}

// Each statement of the list walks narrow indexes: no sort in the database, and no table scanned but
// the handful of levels.
TEST_F(ScreenReadsTest, RegistrationRowsNeitherSortNorScanInTheDatabase) {
    enrol(pupil("Alaoui", "Sara"), {math_a, phys_a});
    for (const std::optional<Id> level : {std::optional<Id>{}, std::optional<Id>{niveau}}) {
        const auto statements = statements_traced(
            [&] { read([&](db::Session& s) { return rs_reads::registration_rows(s, annee, level); }); });
        ASSERT_FALSE(statements.empty());
        for (const std::string& sql : statements) {
            if (sql.rfind("SELECT", 0) != 0) continue;  // the session's own BEGIN and COMMIT
            const std::string plan = read([&](db::Session& s) {
                std::string out;
                s.each("EXPLAIN QUERY PLAN " + sql,
                       [&](const db::Statement& st) { out += st.column_text(3).toStdString() + "\n"; });
                return out;
            });
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
            for (std::size_t at = plan.find("SCAN "); at != std::string::npos;
                 at = plan.find("SCAN ", at + 1))
                EXPECT_EQ(plan.compare(at, 13, "SCAN NIVEAUX\n"), 0) << sql << "\n" << plan;
        }
    }
}

TEST_F(ScreenReadsTest, SubjectsAlreadyFollowedThisYearAreMarked) {
    const Id sara = pupil();
    enrol(sara, {math_a});
    const auto choices =
        read([&](db::Session& s) { return rs_reads::subject_choices(s, sara, annee, niveau); });
    ASSERT_EQ(choices.size(), 2u);
    for (const auto& c : choices) {
        EXPECT_EQ(c.held, c.id == math) << c.name.toStdString();
        EXPECT_EQ(c.fee, Money(300));
    }
    const Id other_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30), 5, money_of("200"))
            .id;
    });
    const auto next =
        read([&](db::Session& s) { return rs_reads::subject_choices(s, sara, other_year, niveau); });
    EXPECT_TRUE(std::none_of(next.begin(), next.end(), [](const auto& c) { return c.held; }));
}

TEST_F(ScreenReadsTest, TheRecapNetsEachReductionInTheOrderGiven) {
    const Id sara = pupil();
    const auto r = read([&](db::Session& s) {
        return rs_reads::recap(s, sara, annee, niveau, {phys_a, math_a}, {{math_a, money_of("50.50")}});
    });
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].group_id, phys_a);
    EXPECT_EQ(r.lines[0].net, Money(300));
    EXPECT_EQ(r.lines[1].reduction, money_of("50.50"));
    EXPECT_EQ(r.lines[1].net, money_of("249.50"));
    EXPECT_EQ(r.total, billing::dec("549.50"));
    EXPECT_EQ(r.registration_fee, Money(200));
    EXPECT_EQ(r.student, QStringLiteral("Alaoui Sara"));
}

// The printed registration form reads the registration's groups and their subjects in the same
// statements however many groups it holds, and nets each reduction into its total.
TEST_F(ScreenReadsTest, TheRegistrationFormReadsItsGroupsInAFixedNumberOfStatements) {
    const auto form = [&](Id eleve) {
        return read([&](db::Session& s) { return rs_reads::registration_form(s, eleve, annee); });
    };
    const auto statements = [&](Id eleve) { return statements_run([&] { form(eleve); }); };
    const Id sara = pupil("Alaoui", "Sara");
    enrol(sara, {math_a});
    const Id omar = pupil("Bennis", "Omar");
    enrol(omar, {math_a, phys_a}, QDate(2024, 9, 20), {{phys_a, "50"}});
    EXPECT_EQ(statements(omar), statements(sara));

    const auto got = form(omar);
    ASSERT_EQ(got.groups.size(), 2u);
    // Newest enrolment first.
    EXPECT_EQ(got.groups[0].subject, "Physique");
    EXPECT_EQ(got.groups[0].reduction, Money(50));
    EXPECT_EQ(got.groups[1].subject, "Mathématiques");
    EXPECT_EQ(got.total, billing::dec("550"));
    EXPECT_EQ(got.year, "2024-2025");
    EXPECT_EQ(got.date, QDate(2024, 9, 20));
    EXPECT_EQ(got.registration_fee, Money(200));
}

}  // namespace
}  // namespace darsova::testing
