// The students lists' service reader: which students each combination of filters keeps, their order by
// level code and names in code point order, the row's copied fields with the financial parent,
// and the grouping by district label in both languages.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "darsova/i18n/translation.h"
#include "darsova/services/students/printed_lists.h"
#include "list_documents_fixture.h"
#include "support/statement_count.h"

namespace darsova::testing::lists {
namespace {

using services::students::printed_lists::StudentFilters;
using services::students::printed_lists::students_by_district;
using services::students::printed_lists::students_list;

class StudentListDataTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        a = kid("Alaoui", "Sara", anfa, "ACTIF", QStringLiteral("0611"));
        const Id ra = register_year(a, annee, niveau);
        join(a, ra, math_a);
        join(a, ra, phys_a);
        b = kid("Bennis", "Omar", maarif);
        join(b, register_year(b, annee, level2), math_a);
        c = kid("élan", "Zoé");  // lower-case accented: after every unaccented capital
        join(c, register_year(c, annee, niveau), phys_a, "ANNULEE");
        d = kid("Chraibi", "Ali", anfa);
        register_year(d, annee, niveau, "ANNULEE");
        e = kid("Dahbi", "Nora", anfa, "ARCHIVE");
        register_year(e, annee, niveau);
        f = kid("Fassi", "Yassir", zerk);
        join(f, register_year(f, old_year, niveau), math_old);
    }
    std::vector<Id> ids(const StudentFilters& filters) {
        std::vector<Id> out;
        for (const auto& r : read([&](db::Session& s) { return students_list(s, filters); }))
            out.push_back(r.eleve_id);
        return out;
    }
    Id a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

TEST_F(StudentListDataTest, FiltersKeepTheStudentsTheyName) {
    const Id empty_year = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    struct Case {
        const char* what;
        StudentFilters filters;
        std::vector<Id> expected;
    };
    const std::vector<Case> cases = {
        {"year: level code, then family name", {annee, {}, {}, {}, {}}, {a, c, b}},
        {"year and level", {annee, niveau, {}, {}, {}}, {a, c}},
        {"year and subject", {annee, {}, math, {}, {}}, {a, b}},
        {"cancelled group registration does not qualify", {annee, {}, phys, {}, {}}, {a}},
        {"level of the annual registration, not of the group", {annee, level2, math, {}, {}}, {b}},
        {"group of another year", {annee, {}, {}, math_old, {}}, {}},
        {"group and another subject", {annee, {}, math, phys_a, {}}, {}},
        {"district", {annee, {}, {}, {}, anfa}, {a}},
        {"district without a district row", {annee, {}, {}, {}, maarif}, {b}},
        {"no year: every active student by name", {{}, {}, {}, {}, {}}, {a, b, d, f, c}},
        {"no year: the level has no effect", {{}, level2, {}, {}, {}}, {a, b, d, f, c}},
        {"no year: a subject's group of any year", {{}, {}, math, {}, {}}, {a, b, f}},
        {"zeros are no filters", {annee, 0, 0, 0, 0}, {a, c, b}},
        {"year 0 is no year", {0, {}, {}, {}, {}}, {a, b, d, f, c}},
        {"year without registrations", {empty_year, {}, {}, {}, {}}, {}},
        {"identifier naming nothing", {annee, {}, {}, 9999, {}}, {}},
    };
    for (const auto& k : cases) EXPECT_EQ(ids(k.filters), k.expected) << k.what;
}

TEST_F(StudentListDataTest, RowsCopyTheFieldsAndTheFinancialParent) {
    // Only the second link is the financial guardian: he answers.
    link(a, guardian("Premier", "Karim", QStringLiteral("0700")));
    link(a, guardian("Second", "Hind", QStringLiteral("0711")), true);
    // No financial guardian: the main contact; a parent without telephone.
    link(b, guardian("Autre", "Adam"));
    link(b, guardian("Contact", "Sami"), false, true);
    // No mark on any link: the first one.
    link(c, guardian("Lien", "Un", QStringLiteral("0722")));
    link(c, guardian("Lien", "Deux", QStringLiteral("0733")));

    const auto rows = read([&](db::Session& s) { return students_list(s, {annee, {}, {}, {}, {}}); });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, "EL-0001");
    EXPECT_EQ(rows[0].nom, "Alaoui");
    EXPECT_EQ(rows[0].prenom, "Sara");
    EXPECT_EQ(rows[0].sexe, "M");
    EXPECT_EQ(rows[0].niveau, "1AC");
    EXPECT_EQ(rows[0].telephone, "0611");
    EXPECT_EQ(rows[0].quartier, "Anfa");
    EXPECT_EQ(rows[0].parent, "Second Hind");
    EXPECT_EQ(rows[0].parent_tel, "0711");
    EXPECT_EQ(rows[1].eleve_id, c);
    EXPECT_EQ(rows[1].quartier, "");
    EXPECT_EQ(rows[1].telephone, "");
    EXPECT_EQ(rows[1].parent, "Lien Un");
    EXPECT_EQ(rows[2].niveau, "2AC");
    EXPECT_EQ(rows[2].parent, "Contact Sami");
    EXPECT_EQ(rows[2].parent_tel, "");

    // Without links: no parent. Without a year: no level.
    const auto all = read([&](db::Session& s) { return students_list(s, {}); });
    for (const auto& r : all) {
        EXPECT_EQ(r.niveau, "");
        if (r.eleve_id == d) {
            EXPECT_EQ(r.parent + r.parent_tel, "");
        }
    }
}

// Links recorded in turns for several students: each student's financial parent is chosen among
// its own links, whichever were recorded between them.
TEST_F(StudentListDataTest, LinksRecordedInTurnsChooseEachStudentsOwnParent) {
    link(a, guardian("Premier", "Karim"));
    link(b, guardian("Autre", "Adam"));
    link(a, guardian("Second", "Hind", QStringLiteral("0711")), true);
    link(c, guardian("Lien", "Un"));
    link(b, guardian("Contact", "Sami"), false, true);
    link(c, guardian("Garant", "Rita"), true);

    std::map<Id, std::string> parents;
    for (const auto& r : read([&](db::Session& s) { return students_list(s, {annee, {}, {}, {}, {}}); }))
        parents[r.eleve_id] = (r.parent + QLatin1Char('/') + r.parent_tel).toStdString();
    EXPECT_EQ(parents, (std::map<Id, std::string>{
                           {a, "Second Hind/0711"}, {b, "Contact Sami/"}, {c, "Garant Rita/"}}));
}

// One read of the rows and one of their parents, however many students the list holds.
TEST_F(StudentListDataTest, TheListReadsAFixedNumberOfStatementsWhateverTheRows) {
    const auto statements = [&] {
        return statements_run([&] {
            read([&](db::Session& s) { return students_list(s, {annee, {}, {}, {}, {}}).size(); });
        });
    };
    link(a, guardian("Premier", "Karim", QStringLiteral("0700")));
    const int few = statements();
    for (int i = 0; i < 12; ++i) {
        const Id more = kid(QStringLiteral("Zahir%1").arg(i), "Ali", anfa);
        register_year(more, annee, niveau);
        link(more, guardian(QStringLiteral("Parent%1").arg(i), "Un"));
    }
    EXPECT_EQ(statements(), few);
    EXPECT_EQ(read([&](db::Session& s) { return students_list(s, {annee, {}, {}, {}, {}}); }).size(), 15u);
}

TEST_F(StudentListDataTest, ByDistrictGroupsOnTheShownLabel) {
    const auto keys = [&](std::optional<Id> year_id) {
        std::vector<std::pair<QString, std::vector<Id>>> out;
        for (const auto& [label, rows] :
             read([&](db::Session& s) { return students_by_district(s, year_id); })) {
            std::vector<Id> members;
            for (const auto& r : rows) members.push_back(r.eleve_id);
            out.emplace_back(label, members);
        }
        return out;
    };
    const QString dash = QStringLiteral("\u2014");
    using Groups = std::vector<std::pair<QString, std::vector<Id>>>;
    EXPECT_EQ(keys(annee), (Groups{{"Anfa", {a}}, {"Maarif", {b}}, {dash, {c}}}));
    EXPECT_EQ(keys(std::nullopt),
              (Groups{{"Anfa", {a, d}}, {"Maarif", {b}}, {"Zerktouni", {f}}, {dash, {c}}}));

    // In Arabic an empty Arabic name falls back to the French one, and two districts with the
    // same Arabic name are one group, in the list's order.
    i18n::set_language("ar");
    EXPECT_EQ(keys(std::nullopt),
              (Groups{{"Maarif", {b}}, {QStringLiteral("أنفا"), {a, d, f}}, {dash, {c}}}));

    const Id empty_year = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    EXPECT_TRUE(keys(empty_year).empty());
}

}  // namespace
}  // namespace darsova::testing::lists
