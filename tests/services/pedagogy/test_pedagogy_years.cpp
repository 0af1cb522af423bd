// School years and the active year, cycles and levels, annual registrations.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/settings/settings.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using Pairs = std::vector<std::pair<QString, QString>>;

// Covers school years and the choice of the active one, the codes of cycles and levels, and, in a
// second fixture below, the yearly registration of a student. Each step runs in its own write, so
// the next step sees stored state. Closing a year is the state that ties the tests together: it
// blocks edits, registrations and level changes, but not the choice of that year as the active
// one.
class PedagogyYearsTest : public StructureTest {};

TEST_F(PedagogyYearsTest, SaveSchoolYearRefusalsInOrder) {
    // Takes the label that the duplicate row below tries to reuse.
    year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const QDate sep(2024, 9, 1);
    // Each row gets past the checks of the rows above it, so the order is label, dates, due day,
    // then duplicate. The second row has a due day of 0 as well and still reports the dates. Days
    // 0 and 29 are refused while 28 goes on to the duplicate check. The last row stands apart:
    // money_of refuses "x" before save_school_year is entered, so its place says nothing about
    // order.
    const struct {
        QString label;
        QDate end;
        int due_day;
        QString fee;
        QString key;
        Pairs params;
    } cases[] = {
        {"   ", sep, 0, "0", "errors.field_required", {{"field", "libelle"}}},
        {"2024-2025", sep, 0, "0", "errors.dates_order", {}},  // end equal to start
        {"2024-2025", sep.addDays(1), 0, "0", "errors.due_day_range", {}},
        {"2024-2025", sep.addDays(1), 29, "0", "errors.due_day_range", {}},
        {" 2023-2024 ", sep.addDays(1), 28, "0", "errors.duplicate", {{"value", "2023-2024"}}},
        {"2024-2025", sep.addDays(1), 28, "x", "errors.invalid_amount", {{"value", "x"}}},
    };
    for (const auto& c : cases) {
        const auto e = business_error([&] {
            write([&](db::Session& s) {
                ped::save_school_year(s, actor, c.label, sep, c.end, c.due_day, money_of(c.fee));
            });
        });
        EXPECT_EQ(e.key(), c.key) << c.label.toStdString();
        EXPECT_EQ(param_texts(e), c.params);
    }
    const auto e = business_error([&] {
        // The dates are equal and would be refused too, so getting the permission error shows that
        // rights are checked first.
        write([&](db::Session& s) { ped::save_school_year(s, actor_with({}), "2024-2025", sep, sep); });
    });
    EXPECT_EQ(param_texts(e), (Pairs{{"permission", "pedagogie.gerer"}}));
}

TEST_F(PedagogyYearsTest, SaveSchoolYearStoresAndAudits) {
    const struct {
        int due_day;
        QString fee;
        QString stored;
    } cases[] = {{1, "1 234,565", "1234.57"}, {28, "0", "0.00"}, {5, "-10", "-10.00"}};
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own label, Y1 to Y3, as a repeated one would be refused.
        // The spaces around it are there to be trimmed.
        const QString label = QStringLiteral(" Y%1 ").arg(++n);
        const auto y = write([&](db::Session& s) {
            return ped::save_school_year(s, actor, label, QDate(2024, 9, 1), QDate(2024, 9, 2), c.due_day,
                                         money_of(c.fee));
        });
        // Read back from the database, so the checks are about what was stored and not about the
        // returned object.
        const auto stored = row<models::AnneeScolaire>(y.id);
        EXPECT_EQ(stored.libelle, label.trimmed());
        EXPECT_EQ(stored.statut, "OUVERTE");
        EXPECT_EQ(stored.jour_echeance, c.due_day);
        EXPECT_EQ(stored.frais_inscription.to_qstring(), c.stored);
    }
    // An edit keeping its own label is no duplicate.
    const Id id = year("2030-2031");
    write([&](db::Session& s) {
        ped::save_school_year(s, actor, "2030-2031", QDate(2030, 9, 1), QDate(2031, 7, 1), 10, Money(), id);
    });
    const auto rows = journal("ANNEES_SCOLAIRES");
    // Three creations in the loop, one by the year helper and the edit make five, so the last two
    // sit at indexes 3 and 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].action, "CREATION");
    EXPECT_EQ(rows[4].action, "MODIFICATION");
    EXPECT_EQ(rows[4].entite_id, QString::number(id));
    EXPECT_EQ(rows[4].details, QString(R"({"libelle": "2030-2031"})"));
    EXPECT_EQ(row<models::AnneeScolaire>(id).jour_echeance, 10);
}

TEST_F(PedagogyYearsTest, ClosedYearRefusesEditsUntilReopened) {
    const Id id = year();
    // The same valid edit is tried while the year is closed and again once it is reopened, so the
    // status is the one thing that differs.
    const auto edit = [&] {
        write([&](db::Session& s) {
            ped::save_school_year(s, actor, "2024-2025", QDate(2024, 9, 1), QDate(2025, 6, 30), 5, Money(),
                                  id);
        });
    };
    // The flag means closed: true closes the year and false reopens it.
    write([&](db::Session& s) { ped::set_year_status(s, actor, id, true); });
    EXPECT_EQ(business_error(edit).key(), "errors.year_closed");
    write([&](db::Session& s) {
        ped::set_year_status(s, actor, id, true);
    });  // closing again is recorded again
    write([&](db::Session& s) { ped::set_year_status(s, actor, id, false); });
    EXPECT_NO_THROW(edit());
    // The refused edit left no entry, and the second closing has its own although the status did
    // not change.
    EXPECT_EQ(actions("ANNEES_SCOLAIRES"),
              (std::vector<QString>{"CREATION", "CLOTURE", "CLOTURE", "REOUVERTURE", "MODIFICATION"}));
    EXPECT_FALSE(journal("ANNEES_SCOLAIRES")[1].details.has_value());
}

TEST_F(PedagogyYearsTest, ActiveYearFallsBackToTheLatestOpenYear) {
    const auto active = [&] { return read([](db::Session& s) { return ped::active_year(s); }); };
    // With no setting in use and no year stored, the result is empty rather than an error.
    EXPECT_FALSE(active().has_value());
    const Id y24 = year("2024-2025", QDate(2024, 9, 1), QDate(2025, 6, 30));
    const Id y25 = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    const Id y26 = year("2026-2027", QDate(2026, 9, 1), QDate(2027, 6, 30));
    // Closing the latest year makes the fallback skip it and return 2025-2026, the latest one
    // still open.
    write([&](db::Session& s) { ped::set_year_status(s, actor, y26, true); });
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->id, y25);

    // A setting naming no year is ignored.
    write([&](db::Session& s) { services::settings::store_setting(s, "app.annee_active_id", "999"); });
    EXPECT_EQ(active()->id, y25);

    // A chosen year is returned whatever its status.
    write([&](db::Session& s) { ped::set_active_year(s, actor, y26); });
    EXPECT_EQ(active()->id, y26);
    write([&](db::Session& s) { ped::set_active_year(s, actor, y24); });
    EXPECT_EQ(active()->id, y24);
    EXPECT_EQ(actions("PARAMETRES"), (std::vector<QString>{"ANNEE_ACTIVE", "ANNEE_ACTIVE"}));
    // The entry carries the id of the chosen year as its entity, even though it is filed under
    // PARAMETRES.
    EXPECT_EQ(journal("PARAMETRES")[1].entite_id, QString::number(y24));
}

TEST_F(PedagogyYearsTest, SetActiveYearCreatesTheMissingSetting) {
    // Removes the row so that the next call has nothing to update and must insert it.
    write([](db::Session& s) { s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'app.annee_active_id'"); });
    // No year has the id 42 here: the call stores the number without looking for the year.
    write([&](db::Session& s) { ped::set_active_year(s, actor, 42); });
    EXPECT_EQ(read([](db::Session& s) { return services::settings::get(s, "app.annee_active_id"); }), "42");
    // The right that is enough to save a school year does not cover the active year, which is a
    // setting.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { ped::set_active_year(s, actor_with({"pedagogie.gerer"}), 1); });
              })
                  .param("permission")
                  .text(),
              "parametres.gerer");
}

TEST_F(PedagogyYearsTest, CyclesAndLevelsKeepUniqueUpperCaseCodes) {
    // The code is trimmed and put in capitals before it is stored, so "  prim " gives "PRIM". The
    // labels are trimmed but keep their case.
    const auto cycle =
        write([&](db::Session& s) { return ped::save_cycle(s, actor, "  prim ", " Primaire ", "ابتدائي"); });
    EXPECT_EQ(cycle.code, "PRIM");
    EXPECT_EQ(cycle.libelle_fr, "Primaire");
    // A second cycle is needed further down, to try a level code already used in the first.
    const auto other =
        write([&](db::Session& s) { return ped::save_cycle(s, actor, "COL", "Collège", "إعدادي", 2); });

    // "Prim" is put in capitals before the comparison and so meets the stored "PRIM". LYC is free,
    // which lets the last two rows reach the label checks, French first.
    const struct {
        QString code, fr, ar;
        QString key;
        Pairs params;
    } refused[] = {
        {" ", "x", "y", "errors.field_required", {{"field", "code"}}},
        {"Prim", "", "", "errors.duplicate", {{"value", "PRIM"}}},  // the code is checked before the labels
        {"LYC", " ", "y", "errors.field_required", {{"field", "libelle_fr"}}},
        {"LYC", "Lycée", " ", "errors.field_required", {{"field", "libelle_ar"}}},
    };
    for (const auto& c : refused) {
        const auto e = business_error(
            [&] { write([&](db::Session& s) { ped::save_cycle(s, actor, c.code, c.fr, c.ar); }); });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(param_texts(e), c.params);
    }

    // The level code follows the same rule as the cycle code: "cp" is stored as "CP".
    const auto cp =
        write([&](db::Session& s) { return ped::save_level(s, actor, cycle.id, "cp", "CP", "أول"); });
    EXPECT_EQ(cp.code, "CP");
    // Level codes are unique over all cycles.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { ped::save_level(s, actor, other.id, "CP", "CP", "أول"); });
              }).key(),
              "errors.duplicate");
    // Saving again with its own code, deactivated, succeeds.
    write(
        [&](db::Session& s) { ped::save_level(s, actor, cycle.id, "CP", "CP bis", "أول", 3, cp.id, false); });
    // The edit replaced the label, the order and the active flag together, on the same row.
    const auto stored = row<models::Niveau>(cp.id);
    EXPECT_EQ(stored.libelle_fr, "CP bis");
    EXPECT_EQ(stored.ordre, 3);
    EXPECT_FALSE(stored.actif);
    // The creation and the edit; the duplicate refused in the other cycle left no entry.
    EXPECT_EQ(actions("NIVEAUX"), (std::vector<QString>{"SAUVEGARDE", "SAUVEGARDE"}));
    EXPECT_EQ(journal("CYCLES")[0].details, QString(R"({"code": "PRIM"})"));
}

// require_unique takes the id of the row being edited and leaves that row out of the search, which
// is what lets a record keep its own value.
TEST_F(PedagogyYearsTest, UniqueAndNotFoundChecks) {
    const Id id = year("2024-2025");
    write([&](db::Session& s) {
        EXPECT_NO_THROW(ped::require_unique<models::AnneeScolaire>(s, "libelle", "2024-2025", id));
        EXPECT_NO_THROW(ped::require_unique<models::AnneeScolaire>(s, "libelle", "2024-2026", std::nullopt));
        // Nothing is left out here, so the stored row itself is the duplicate. In the next check
        // the excluded id belongs to no matching row, so the duplicate is still found.
        EXPECT_THROW(ped::require_unique<models::AnneeScolaire>(s, "libelle", "2024-2025", std::nullopt),
                     darsova::BusinessError);
        EXPECT_THROW(ped::require_unique<models::AnneeScolaire>(s, "libelle", "2024-2025", id + 1),
                     darsova::BusinessError);
    });
    // db::get turns a missing row into a business error whose parameters give the table name and
    // the id as text.
    const auto e = business_error(
        [&] { read([](db::Session& s) { return db::get<models::AnneeScolaire>(s, 987654); }); });
    EXPECT_EQ(e.key(), "errors.not_found");
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "ANNEES_SCOLAIRES"}, {"id", "987654"}}));
}

// Gives each test one open year, two levels and one student, and reg registers that student in
// that year. Tests therefore vary just the level and the date.
class PedagogyAnnualTest : public StructureTest {
  protected:
    void SetUp() override {
        // The base fixture must be set up first, because year, level and student are its helpers.
        StructureTest::SetUp();
        annee = year();
        l1 = level("1AC");
        l2 = level("2AC");
        eleve = student();
    }
    // Without a date the service takes the current day, so a test that checks the date has to fix
    // the clock. The note is the same on each call.
    models::InscriptionAnnuelle reg(Id niveau_id, std::optional<QDate> date = std::nullopt) {
        return write([&](db::Session& s) {
            return ped::register_annual(s, actor, eleve, annee, niveau_id, date, QStringLiteral("note"));
        });
    }
    Id annee = 0, l1 = 0, l2 = 0, eleve = 0;
};

TEST_F(PedagogyAnnualTest, RegisterOncePerYear) {
    // Kept in a named variable because the clock stays fixed for as long as this object lives,
    // here until the end of the test.
    const clock::FixedClock at(QDateTime(QDate(2024, 9, 12), QTime(9, 0)));
    const auto first = reg(l1);
    EXPECT_EQ(first.date_inscription, QDate(2024, 9, 12));
    EXPECT_EQ(first.statut, "ACTIVE");
    // Same student, year and level while the registration is active: the call returns the existing
    // row and writes no second journal entry.
    EXPECT_EQ(reg(l1).id, first.id);  // the same registration, no second record
    const auto rows = journal("ELEVES");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, "INSCRIPTION_ANNUELLE");
    EXPECT_EQ(rows[0].entite_id, QString::number(eleve));
    EXPECT_EQ(rows[0].details, QStringLiteral(R"({"annee": "2024-2025", "niveau_id": %1})").arg(l1));
    // An active registration at another level is refused and not moved; change_annual_level is the
    // call that does that.
    EXPECT_EQ(business_error([&] { reg(l2); }).key(), "errors.annual_level_mismatch");

    // An inactive registration comes back at the requested level, date and notes kept, silently.
    write([&](db::Session& s) {
        // Set with plain SQL, so no journal entry is added and the count at the end still speaks
        // for the service alone.
        s.exec("UPDATE \"INSCRIPTIONS_ANNUELLES\" SET statut = 'ANNULEE' WHERE id = ?", first.id);
    });
    // The same row is reused and moves to 2AC because it was cancelled. The date passed in, 1
    // January 2025, is ignored and 12 September 2024 stays.
    const auto again = reg(l2, QDate(2025, 1, 1));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.niveau_id, l2);
    EXPECT_EQ(again.statut, "ACTIVE");
    EXPECT_EQ(row<models::InscriptionAnnuelle>(first.id).date_inscription, QDate(2024, 9, 12));
    EXPECT_EQ(journal("ELEVES").size(), 1u);
}

TEST_F(PedagogyAnnualTest, RegisterRefusesMissingOrClosedYear) {
    // The year is looked up first and named in the error by its table and id.
    auto e = business_error(
        [&] { write([&](db::Session& s) { ped::register_annual(s, actor, eleve, 999, l1); }); });
    EXPECT_EQ(e.key(), "errors.not_found");
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "ANNEES_SCOLAIRES"}, {"id", "999"}}));
    write([&](db::Session& s) { ped::set_year_status(s, actor, annee, true); });
    EXPECT_EQ(business_error([&] { reg(l1); }).key(), "errors.year_closed");
    // The year is closed by now, yet the missing permission is what gets reported, so rights are
    // checked before the year's status.
    e = business_error(
        [&] { write([&](db::Session& s) { ped::register_annual(s, actor_with({}), eleve, annee, l1); }); });
    EXPECT_EQ(e.param("permission").text(), "inscriptions.creer");
}

TEST_F(PedagogyAnnualTest, ChangeLevelOnlyInAnOpenYearWithoutActiveGroups) {
    const auto ia = reg(l1);
    // Acts on the registration id and not on the student, and takes the target level, so the same
    // call can be tried in each state.
    const auto change = [&](Id niveau_id) {
        write([&](db::Session& s) { ped::change_annual_level(s, actor, ia.id, niveau_id); });
    };
    // A group registration hanging on it, active then cancelled.
    const Id math = subject();
    pair(l1, {math});
    const Id g = group(annee, l1, math, teacher());
    // Inserted directly to get a group registration tied to this exact annual one without going
    // through the enrolment service. Its status is left at the model's default, which counts as
    // active in the check below.
    const Id ig = write([&](db::Session& s) {
        models::InscriptionGroupe r;
        r.inscription_annuelle_id = ia.id;
        r.eleve_id = eleve;
        r.groupe_id = g;
        r.nom_groupe_inscription = "G";
        r.date_debut = QDate(2024, 9, 12);
        r.tarif_mensuel = Money(150);
        db::insert(s, r);
        return r.id;
    });
    // Refused as long as one group registration is active; once it is cancelled, the row still
    // exists but no longer blocks the change.
    EXPECT_EQ(business_error([&] { change(l2); }).key(), "errors.level_has_groups");
    write([&](db::Session& s) {
        s.exec("UPDATE \"INSCRIPTIONS_GROUPES\" SET statut = 'ANNULEE' WHERE id = ?", ig);
    });
    change(l2);
    change(l2);  // to the level it already has: recorded all the same
    EXPECT_EQ(row<models::InscriptionAnnuelle>(ia.id).niveau_id, l2);
    const auto rows = journal("ELEVES");
    // The yearly registration and the two level changes. The refused attempt and the direct insert
    // added nothing.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].action, "CHANGEMENT_NIVEAU");
    EXPECT_EQ(rows[1].details, QStringLiteral(R"({"avant": %1, "apres": %2})").arg(l1).arg(l2));
    // Both marks are %1, so the single arg fills the old and the new level with the same id.
    EXPECT_EQ(rows[2].details, QStringLiteral(R"({"avant": %1, "apres": %1})").arg(l2));

    write([&](db::Session& s) { ped::set_year_status(s, actor, annee, true); });
    // No active group is left, so the closed year is the sole reason for this refusal. It has its
    // own key, unlike the errors.year_closed given when registering.
    EXPECT_EQ(business_error([&] { change(l1); }).key(), "errors.historic_level_locked");
}

}  // namespace
}  // namespace darsova::testing
