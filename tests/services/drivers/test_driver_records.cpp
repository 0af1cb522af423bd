// Driver records: codes, the CIN, required fields, the status history, the search and the form's
// one save of record, status and salary.
#include <gtest/gtest.h>

#include "darsova/services/driver_pay/pay_months.h"
#include "test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

using models::Chauffeur;
using models::HistoriqueStatutChauffeur;

// Exercises the driver service (ds::) through database sessions and checks what remains in the
// driver rows, the status history and the audit journal. Changes go through write(), queries
// through read(), and expected failures through refusal(), which hands back the error so that its
// key and parameters can be compared. Several tests build on earlier steps of their own, so the
// order of saves inside a test matters. Dates are judged against the fixed clock held by the
// class.
class DriverRecordsTest : public DriverTest {
  protected:
    // Keeps the order given by the service, since the status test addresses the rows by index.
    std::vector<HistoriqueStatutChauffeur> history(Id driver_id) {
        return read([&](db::Session& s) { return ds::status_history(s, driver_id); });
    }
    // Returns surnames in search order, so comparisons check the sorting as well as the matches. A
    // null `who` searches as the fixture's actor; a pointer swaps the actor for that one call.
    QStringList found(const QString& text, const std::optional<QString>& st = std::nullopt,
                      const services::Actor* who = nullptr) {
        QStringList names;
        read([&](db::Session& s) {
            for (const auto& d : ds::search_drivers(s, who ? *who : actor, text, st)) names << d.nom;
        });
        return names;
    }
    // The birth date limit and the default effective date are both expected to follow this day:
    // moving it means changing the 5 and 6 March dates in the tests.
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
};

TEST_F(DriverRecordsTest, CinIsStoredUpperCaseAndUniqueWhateverItsCase) {
    const Id first =
        write([&](db::Session& s) { return ds::save_driver(s, actor, data("Tazi", "  ab123456 ")).id; });
    EXPECT_EQ(row<Chauffeur>(first).cin, "AB123456");
    // This spelling differs from both the typed and the stored one, so the duplicate is found only
    // if the comparison uses the normalised CIN. The error also reports that form, not the text
    // typed.
    const auto e = refusal([&](db::Session& s) { ds::save_driver(s, actor, data("Alami", "Ab123456")); });
    EXPECT_EQ(e.key(), "errors.duplicate");
    EXPECT_EQ(e.param("value").text(), "AB123456");
    // Keeping its own CIN passes; taking another driver's does not.
    write([&](db::Session& s) { ds::save_driver(s, actor, data("Tazi", "AB123456", "Said"), first); });
    // An update skips only its own row in the duplicate check: this second driver still collides
    // with the first one's CIN.
    const Id second = driver("Alami");
    EXPECT_EQ(
        refusal([&](db::Session& s) { ds::save_driver(s, actor, data("Alami", "ab123456"), second); }).key(),
        "errors.duplicate");
}

TEST_F(DriverRecordsTest, RefusalsComeInOrderBeforeAnyChange) {
    // Takes the record by value, so each round starts from a complete one with a single field
    // emptied. The four fields use four kinds of blank (spaces, no value, empty text, space and
    // tab), and each must count as missing. QLatin1String makes the comparison look at the text;
    // two bare char pointers would compare addresses.
    const auto blank = [](ds::DriverData d, const char* field) {
        if (QLatin1String(field) == "nom") d.nom = "  ";
        if (QLatin1String(field) == "prenom") d.prenom = std::nullopt;
        if (QLatin1String(field) == "cin") d.cin = "";
        if (QLatin1String(field) == "telephone") d.telephone = " \t";
        return d;
    };
    for (const char* field : {"nom", "prenom", "cin", "telephone"}) {
        const auto e =
            refusal([&](db::Session& s) { ds::save_driver(s, actor, blank(data("A", "X1"), field)); });
        EXPECT_EQ(e.key(), "errors.field_required") << field;
        EXPECT_EQ(e.param("field").text(), field);
    }
    // With all the required fields missing at once, the first one reported shows the order of the
    // checks.
    ds::DriverData all_blank;
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_driver(s, actor, all_blank); }).param("field").text(),
              "nom");

    // The limit is inclusive: with the clock on 5 March, a birth date of 6 March is refused and 5
    // March itself is accepted.
    auto born = data("A", "X1");
    born.date_naissance = QDate(2026, 3, 6);
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_driver(s, actor, born); }).key(),
              "errors.birthdate_future");
    born.date_naissance = QDate(2026, 3, 5);
    write([&](db::Session& s) { ds::save_driver(s, actor, born); });

    // The data is complete and its CIN is free, so the unknown id is the only reason left to
    // refuse.
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_driver(s, actor, data("B", "X2"), 999); }).key(),
              "errors.not_found");
    // Managing drivers is not enough to save one: the record carries the CIN, and the sensitive
    // data permission is demanded as well.
    const auto without_sensitive = actor_with({"chauffeurs.gerer"});
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_driver(s, without_sensitive, data("B", "X2")); })
                  .param("permission")
                  .text(),
              "chauffeurs.donnees_sensibles");
    // The one row is the driver born on 5 March; none of the refused saves left anything behind.
    EXPECT_EQ(count("CHAUFFEURS"), 1);
}

TEST_F(DriverRecordsTest, CodesFollowTheHighestNumberAndCallerCannotChooseThem) {
    EXPECT_EQ(row<Chauffeur>(driver()).code, "CH-0001");
    // Raw SQL moves the only driver to number 7. The next code then tells the two possible rules
    // apart: highest plus one gives CH-0008, while counting rows would give CH-0002.
    write([&](db::Session& s) { s.exec("UPDATE \"CHAUFFEURS\" SET code = 'CH-0007'"); });
    const Id next = driver();
    EXPECT_EQ(row<Chauffeur>(next).code, "CH-0008");
    EXPECT_EQ(row<Chauffeur>(next).statut, "ACTIF");
}

TEST_F(DriverRecordsTest, UpdateOverwritesEveryFieldAndBlankTextsBecomeNone) {
    auto d = data("Tazi", "AB1");
    d.telephone2 = "0522";
    // Spaces alone are stored as no value, not as an empty text.
    d.adresse = "   ";
    const Id id = write([&](db::Session& s) { return ds::save_driver(s, actor, d).id; });
    EXPECT_EQ(row<Chauffeur>(id).telephone2, "0522");
    EXPECT_FALSE(row<Chauffeur>(id).adresse.has_value());
    // The second save carries no telephone2, and the stored 0522 disappears: an update replaces
    // the whole record and does not merge. A caller must send back each field it wants to keep.
    write([&](db::Session& s) { ds::save_driver(s, actor, data(" Tazi ", "AB1"), id); });
    const auto after = row<Chauffeur>(id);
    EXPECT_FALSE(after.telephone2.has_value());
    EXPECT_EQ(after.nom, "Tazi");
    EXPECT_EQ(after.code, "CH-0001");
    EXPECT_EQ(actions("CHAUFFEURS"), (std::vector<QString>{"CREATION", "MODIFICATION"}));
}

TEST_F(DriverRecordsTest, StatusChangesLeaveOneHistoryRowEach) {
    auto hired = data("Tazi", "AB1");
    // The hire date, not the clock's day, becomes the effective date of the first history row.
    hired.date_recrutement = QDate(2025, 9, 1);
    const Id id = write([&](db::Session& s) {
        const Id d = ds::save_driver(s, actor, hired).id;
        // No date is given, so the change takes effect on the clock's day, 5 March 2026.
        ds::set_driver_status(s, actor, d, "CONGE", std::nullopt, "Fiche");
        return d;
    });
    status(id, "CONGE");  // unchanged: nothing written
    write([&](db::Session& s) { ds::set_driver_status(s, actor, id, "ARCHIVE", QDate(2026, 1, 1)); });

    // ARCHIVE takes effect on 1 January, before CONGE on 5 March, yet it is expected at index 0:
    // the order follows when changes were recorded, not their effective dates.
    const auto rows = history(id);  // most recent first
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].ancien_statut, std::nullopt);
    EXPECT_EQ(rows[2].nouveau_statut, "ACTIF");
    EXPECT_EQ(rows[2].motif, "Création");
    EXPECT_EQ(rows[2].date_effet, QDate(2025, 9, 1));
    EXPECT_EQ(rows[1].ancien_statut, "ACTIF");
    EXPECT_EQ(rows[1].nouveau_statut, "CONGE");
    EXPECT_EQ(rows[1].motif, "Fiche");
    EXPECT_EQ(rows[1].date_effet, QDate(2026, 3, 5));
    EXPECT_EQ(rows[0].nouveau_statut, "ARCHIVE");
    // A missing reason stays null in the history, whereas the journal details below write it as an
    // empty text.
    EXPECT_EQ(rows[0].motif, std::nullopt);
    EXPECT_EQ(rows[0].date_effet, QDate(2026, 1, 1));
    EXPECT_EQ(rows[0].utilisateur_id, actor.id);
    EXPECT_EQ(row<Chauffeur>(id).statut, "ARCHIVE");
    const auto records = journal("CHAUFFEURS");
    // Creation and two real changes make three entries. The journal runs oldest first, the reverse
    // of the history, so index 2 is the ARCHIVE change.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].action, "STATUT");
    EXPECT_EQ(records[2].details, R"({"avant": "CONGE", "apres": "ARCHIVE", "motif": ""})");

    // An unknown code is refused before the driver is looked up.
    for (const char* bad : {"actif", "RETRAITE", ""})
        EXPECT_EQ(refusal([&](db::Session& s) { ds::set_driver_status(s, actor, 999, bad); }).key(),
                  "errors.invalid_status")
            << bad;
}

TEST_F(DriverRecordsTest, SearchMatchesTheCinOnlyForActorsHoldingSensitiveData) {
    write([&](db::Session& s) {
        ds::save_driver(s, actor, data("Tazi", "JK4455"));
        auto b = data("Alami", "ZZ1");
        b.telephone = "0655";
        ds::save_driver(s, actor, b);
    });
    // Without the sensitive data permission, a search on a CIN finds nothing and raises no error.
    // Phone and name still match for this actor.
    const auto plain = actor_with({"chauffeurs.voir"});
    EXPECT_EQ(found("jk44"), QStringList{"Tazi"});
    EXPECT_EQ(found("jk44", std::nullopt, &plain), QStringList{});
    EXPECT_EQ(found("0655", std::nullopt, &plain), QStringList{"Alami"});
    EXPECT_EQ(found("taz", std::nullopt, &plain), QStringList{"Tazi"});
}

TEST_F(DriverRecordsTest, SearchTakesPercentAndUnderscoreLiterallyAndFiltersByStatus) {
    // Ben_Ali and Benxali differ only where the underscore stands, so "n_a" taken as an SQL LIKE
    // pattern would return both.
    write([&](db::Session& s) {
        ds::save_driver(s, actor, data("Ben_Ali", "C1"));
        ds::save_driver(s, actor, data("Benxali", "C2"));
        ds::save_driver(s, actor, data("Cent%", "C3"));
        ds::save_driver(s, actor, data("Éric", "C4"));
    });
    // Blank text lists everyone, and "ÉRIC" needs case folding that goes beyond ASCII letters.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {{"_", {"Ben_Ali"}}, {"n_a", {"Ben_Ali"}},
                 {"%", {"Cent%"}},   {"  ", {"Ben_Ali", "Benxali", "Cent%", "Éric"}},
                 {"ÉRIC", {"Éric"}}, {"xyz", {}}};
    for (const auto& c : cases) EXPECT_EQ(found(c.text), c.names) << c.text;

    status(read([&](db::Session& s) {
               return *s.scalar<long long>("SELECT id FROM \"CHAUFFEURS\" WHERE cin = 'C2'");
           }),
           "ARCHIVE");
    EXPECT_EQ(found("", QStringLiteral("ARCHIVE")), QStringList{"Benxali"});
    // A null QString inside the optional still counts as no status filter, so the archived driver
    // is listed with the other three.
    EXPECT_EQ(found("", QString()).size(), 4);
}

TEST_F(DriverRecordsTest, FormSaveWritesRecordStatusAndSalaryTogether) {
    ds::DriverFormInput input;
    input.data = data("Tazi", "AB1");
    input.status = "SUSPENDU";
    input.salary = money_of("3500");
    const Id id = write([&](db::Session& s) { return ds::save_driver_form(s, actor, input); });
    // One row for ACTIF at creation and one for the move to SUSPENDU.
    EXPECT_EQ(history(id).size(), 2u);
    EXPECT_EQ(count("HISTORIQUE_SALAIRES_CHAUFFEURS"), 1);
    EXPECT_EQ(row<Chauffeur>(id).statut, "SUSPENDU");

    // No salary sent (unchanged on the form): nothing is recorded again.
    input.driver_id = id;
    input.salary.reset();
    write([&](db::Session& s) { ds::save_driver_form(s, actor, input); });
    EXPECT_EQ(count("HISTORIQUE_SALAIRES_CHAUFFEURS"), 1);
    // The form sends SUSPENDU again, which equals the stored status and adds no row.
    EXPECT_EQ(history(id).size(), 2u);

    // A refused salary takes the record and the status with it.
    const auto no_pay = actor_with({"chauffeurs.gerer", "chauffeurs.donnees_sensibles"});
    // Name, status and salary now all differ from what is stored, so a partial save would show in
    // the checks that follow.
    input.status = "ACTIF";
    input.data.nom = "Changed";
    input.salary = money_of("4000");
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_driver_form(s, no_pay, input); }).key(),
              "errors.permission_denied");
    EXPECT_EQ(row<Chauffeur>(id).nom, "Tazi");
    EXPECT_EQ(row<Chauffeur>(id).statut, "SUSPENDU");
}

}  // namespace
}  // namespace darsova::testing::drivers
