/*
 * Checks what writing an audit entry leaves behind: the text its details become, the actor and
 * identifier columns, and what remains when the caller's transaction fails. The details table
 * calls details_text directly and needs no database. The fixture tests call audit inside write(),
 * which supplies the session, and then read the table back through journal(). Rows come back by
 * ascending id, so rows[0] is the first entry audited.
 */
#include <gtest/gtest.h>

#include "darsova/database/models/admin.h"
#include "darsova/services/security/audit_journal.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using services::Actor;
using services::security::audit;
using services::security::details_text;

class AuditTest : public testing::DatabaseTest {
  protected:
    std::vector<models::JournalAudit> journal() {
        return read([](db::Session& s) { return db::select<models::JournalAudit>(s, "ORDER BY id"); });
    }
};

TEST(AuditDetails, OneLineInTheCallersOrder) {
    // No value in stored means no text at all, not "{}": a null Json, an empty object and an
    // object whose keys were both passwords end the same way. The two password names are matched
    // whatever their case, so Mot_De_Passe goes and nom_utilisateur stays.
    struct Case {
        Json details;
        std::optional<QString> stored;
    } cases[] = {
        {Json(), std::nullopt},
        {Json::object(), std::nullopt},
        {Json{{"password", "x"}, {"MOT_DE_PASSE", "y"}}, std::nullopt},
        {Json{{"nom_utilisateur", "amal"}, {"Mot_De_Passe", "secret"}}, R"({"nom_utilisateur": "amal"})"},
        {Json{{"b", 1}, {"a", true}, {"c", nullptr}}, R"({"b": 1, "a": true, "c": null})"},
        {Json{{"montant", Decimal::from_mantissa(45000, 2)}}, R"({"montant": "450.00"})"},
        {Json{{"nom", "Élève عمر"}}, "{\"nom\": \"Élève عمر\"}"},
        {Json{{"date", QDate(2024, 9, 5)}}, R"({"date": "2024-09-05"})"},
        {Json{{"t", QDateTime(QDate(2024, 9, 5), QTime(10, 15))}}, R"({"t": "2024-09-05T10:15:00"})"},
        {Json{{"t", QDateTime(QDate(2024, 9, 5), QTime(10, 15, 0, 250))}},
         R"({"t": "2024-09-05T10:15:00.250000"})"},
        {Json{{"liste", {1, 2}}, {"quote", "a\"b"}}, R"({"liste": [1, 2], "quote": "a\"b"})"},
        // A password nested deeper is dropped too.
        {Json{{"user", {{"nom", "a"}, {"password", "p"}}}}, R"({"user": {"nom": "a"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.details.dump());
        EXPECT_EQ(details_text(c.details), c.stored);
    }
}

TEST_F(AuditTest, RowCarriesActorAndIdentifierAsText) {
    Actor actor;
    write([&](db::Session& s) {
        actor = testing::make_actor(s, {}, "amal");  // the journal's foreign key needs a real user
        audit(s, actor, "CREATION", "ELEVES", 42, Json{{"code", "EL-000001"}});
        audit(s, nullptr, "CONNEXION_ECHEC", "UTILISATEURS", {}, Json{{"nom_utilisateur", "x"}});
        audit(s, actor, "IMPRESSION", "ECHEANCES", QString("FA202409-00001"));
    });
    const auto rows = journal();
    // Fatal on purpose, because the lines below index rows[0] to rows[2].
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].utilisateur_id, actor.id);
    EXPECT_EQ(rows[0].nom_utilisateur, QString("amal"));
    EXPECT_EQ(rows[0].entite_id, QString("42"));
    EXPECT_EQ(rows[0].details, QString(R"({"code": "EL-000001"})"));
    EXPECT_TRUE(rows[0].horodatage.isValid());
    EXPECT_FALSE(rows[1].utilisateur_id.has_value());
    EXPECT_FALSE(rows[1].nom_utilisateur.has_value());
    EXPECT_FALSE(rows[1].entite_id.has_value());
    EXPECT_EQ(rows[2].entite_id, QString("FA202409-00001"));
    EXPECT_FALSE(rows[2].details.has_value());
}

TEST_F(AuditTest, RolledBackWithTheCallersTransaction) {
    const auto before = journal().size();
    // The throw comes after the entry is inserted, so the unchanged count proves the row was
    // undone with the transaction, not that it was never written.
    EXPECT_THROW(write([](db::Session& s) {
                     audit(s, nullptr, "CREATION", "ELEVES", 1);
                     throw darsova::BusinessError("errors.unexpected");
                 }),
                 darsova::BusinessError);
    EXPECT_EQ(journal().size(), before);
}

}  // namespace
}  // namespace darsova
