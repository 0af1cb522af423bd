// The parameter lists of the print centre: the months offered around the active year, and the
// rows each list keeps.
#include <gtest/gtest.h>

#include <tuple>

#include "darsova/services/documents/print_choices.h"
#include "documents_fixture.h"

namespace darsova::testing {
namespace {

namespace printing = services::documents;

// Keeps the order of the entries, so comparing the result also checks how a list is sorted.
QStringList texts(const printing::Entries& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.text;
    return out;
}

TEST_F(DocumentsPageTest, MonthsAreTheActiveYearsWithTodaysAddedLatestFirst) {
    QStringList year;  // 2025-06 down to 2024-09
    // Starting on the first of the month keeps each step a whole month. Both ends are included,
    // which makes ten entries.
    for (QDate m(2025, 6, 1); m >= QDate(2024, 9, 1); m = m.addMonths(-1)) year << m.toString("yyyy-MM");
    // March lies within the year and adds nothing. August 2025 comes after it and goes to the top;
    // July 2024 comes before it and goes to the bottom, keeping the latest month first.
    const std::vector<std::pair<QDate, QStringList>> cases{
        {QDate(2025, 3, 15), year},
        {QDate(2025, 8, 10), QStringList{"2025-08"} + year},
        {QDate(2024, 7, 1), year + QStringList{"2024-07"}},
    };
    for (const auto& [today, months] : cases) {
        const auto got = read([&](db::Session& s) { return printing::months(s, today); });
        EXPECT_EQ(texts(got), months) << today.toString().toStdString();
        for (const auto& e : got) EXPECT_EQ(e.data.toString(), e.text);
    }
    // With the years closed and the settings naming a year removed, no active year is left to
    // list, and today's month remains as the only entry.
    write([](db::Session& s) { s.exec("UPDATE ANNEES_SCOLAIRES SET statut = 'CLOTUREE'"); });
    write([](db::Session& s) { s.exec("DELETE FROM PARAMETRES WHERE cle LIKE '%annee%'"); });
    EXPECT_EQ(texts(read([](db::Session& s) { return printing::months(s, QDate(2025, 3, 15)); })),
              QStringList{"2025-03"});
}

TEST_F(DocumentsPageTest, ListsKeepWhatIsNotArchivedAndActiveStudentsOnly) {
    write([&](db::Session& s) {
        s.exec("UPDATE ENSEIGNANTS SET statut = 'SUSPENDU'");
        s.exec("UPDATE CHAUFFEURS SET statut = 'ARCHIVE'");
    });
    // Created active and then archived, so the student list has a row to leave out and must come
    // back with the fixture's student alone.
    const Id gone = pupil(QStringLiteral("Zeroual"), QStringLiteral("Ali"));
    write([&](db::Session& s) { s.exec("UPDATE ELEVES SET statut = 'ARCHIVE' WHERE id = ?", gone); });
    // The names on the left follow the tuple's order; a list added to one side needs its place in
    // the other.
    const auto [teachers, drivers, students, staff, staff_blank, admins] = read([](db::Session& s) {
        return std::tuple{printing::teachers(s),         printing::drivers(s),
                          printing::students(s),         printing::staff(s),
                          printing::staff(s, QString()), printing::staff(s, QStringLiteral("SAL_ADMIN"))};
    });
    EXPECT_EQ(teachers.size(), 1u);  // suspended is still offered
    EXPECT_TRUE(drivers.empty());
    ASSERT_EQ(students.size(), 1u);
    EXPECT_EQ(students[0].data.toLongLong(), eleve);
    EXPECT_EQ(staff.size(), 1u);
    // An empty type means no filter and gives the same row as no argument, while SAL_ADMIN is not
    // the type of the fixture's salaried person and gives none.
    EXPECT_EQ(staff_blank.size(), 1u);
    EXPECT_TRUE(admins.empty());
    EXPECT_EQ(printing::staff_types().size(), 3u);
    EXPECT_EQ(printing::due_categories().size(), 4u);
}

}  // namespace
}  // namespace darsova::testing
