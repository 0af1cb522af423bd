// What the fee rows and their journal hold in the database, byte for byte, whatever type carries the
// fees on their way there: an amount column holds a number (a whole one as an integer, any other
// as its shortest real), and the journal writes each amount with its two decimals. Read back with
// SQLite's own typeof() and quote(), so that no reader of the program stands in between.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

// Puts the type SQLite reports and the quoted literal into one string, so a fee held as text or as
// a real where an integer is due fails the same comparison as a wrong amount.
class FeeStorageTest : public MoneyTest {
  protected:
    // "integer:300", "real:250.5", "null:NULL".
    QString stored(const char* table, const char* column, Id id) {
        // Table and column names cannot be bound as parameters, so they are spliced into the SQL
        // and only the id is bound. The result is dereferenced unchecked: the row must exist. A
        // NULL column still yields text, because quote() turns NULL into the word NULL.
        return read([&](db::Session& s) {
            return *s.scalar<QString>(std::string("SELECT typeof(") + column + ") || ':' || quote(" + column +
                                          ") FROM \"" + table + "\" WHERE id = ?",
                                      id);
        });
    }
    // Sorted by id, so the list follows the order in which the records were inserted.
    QStringList details(const char* action) {
        QStringList out;
        read([&](db::Session& s) {
            s.each(
                "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = ? ORDER BY id",
                [&](const db::Statement& st) { out << st.column_text(0); }, QString::fromLatin1(action));
        });
        return out;
    }
    // The result is dereferenced without a test, so the subject must already be paired with the
    // fixture's level.
    Id pairing(Id subject_id) {
        return read([&](db::Session& s) {
            return db::select_one<models::MatiereNiveau>(s, "WHERE niveau_id = ? AND matiere_id = ?", niveau,
                                                         subject_id)
                ->id;
        });
    }
};

TEST_F(FeeStorageTest, YearAndPairingFeesAreStoredAsNumbers) {
    const Id cents_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30), 5, money_of("1250.5"))
            .id;
    });
    // Two rounds over two subjects: 300 to 300.25, then 300.25 to 0. The second round also shows
    // that a column which held a real goes back to an integer.
    pair(niveau, {math, phys}, "300.25");
    pair(niveau, {math, phys}, "0");

    // The group row still expects 300 after its pairing has dropped to 0: a group holds its own
    // fee, and changing the pairing leaves existing groups alone.
    const struct {
        const char* table;
        const char* column;
        Id id;
        const char* held;
    } cases[] = {
        {"ANNEES_SCOLAIRES", "frais_inscription", annee, "integer:200"},
        {"ANNEES_SCOLAIRES", "frais_inscription", cents_year, "real:1250.5"},
        {"MATIERES_NIVEAUX", "tarif_mensuel", pairing(math), "integer:0"},
        {"GROUPES_SCOLAIRES", "tarif_mensuel", math_a, "integer:300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.table, c.column, c.id), QString::fromLatin1(c.held)) << c.table << "." << c.column;
    // One record per subject and round, hence four, with the two of the first round ahead of the
    // two of the second.
    EXPECT_EQ(
        details("CHANGEMENT_TARIF"),
        (QStringList{R"({"avant": "300.00", "apres": "300.25"})", R"({"avant": "300.00", "apres": "300.25"})",
                     R"({"avant": "300.25", "apres": "0.00"})", R"({"avant": "300.25", "apres": "0.00"})"}));
}

TEST_F(FeeStorageTest, GroupAndEnrolmentFeesAreStoredAsNumbers) {
    // The group's fee has to change before the enrolment below, which copies the fee in force at
    // that moment.
    write([&](db::Session& s) {
        services::pedagogy::update_group_details(s, actor, phys_a, std::nullopt, money_of("275.75"),
                                                 std::nullopt);
    });
    const Id eleve = pupil();
    // Only phys_a is given a reduction, so made[0] shows what is stored when none is given: an
    // integer 0, not NULL.
    const auto made = enrol(eleve, {math_a, phys_a}, QDate(2024, 9, 20), {{phys_a, "50.5"}});
    ASSERT_EQ(made.size(), 2u);

    EXPECT_EQ(stored("GROUPES_SCOLAIRES", "tarif_mensuel", phys_a), "real:275.75");
    EXPECT_EQ(stored("INSCRIPTIONS_GROUPES", "tarif_mensuel", made[0].id), "integer:300");
    EXPECT_EQ(stored("INSCRIPTIONS_GROUPES", "reduction_mensuelle", made[0].id), "integer:0");
    EXPECT_EQ(stored("INSCRIPTIONS_GROUPES", "tarif_mensuel", made[1].id), "real:275.75");
    EXPECT_EQ(stored("INSCRIPTIONS_GROUPES", "reduction_mensuelle", made[1].id), "real:50.5");
    EXPECT_EQ(details("CHANGEMENT_TARIF"), QStringList{R"({"avant": "300.00", "apres": "275.75"})"});
    // Only the end of each record is compared, which leaves the group's name at its start out of
    // the test.
    const QStringList enrolled = details("INSCRIPTION_GROUPE");
    ASSERT_EQ(enrolled.size(), 2);
    EXPECT_TRUE(enrolled[0].endsWith(R"("tarif": "300.00", "reduction": "0.00"})"))
        << enrolled[0].toStdString();
    EXPECT_TRUE(enrolled[1].endsWith(R"("tarif": "275.75", "reduction": "50.50"})"))
        << enrolled[1].toStdString();
}

}  // namespace
}  // namespace darsova::testing::billing
