// Subjects, their pairing with levels, rooms and districts.
#include <gtest/gtest.h>

#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using Pairs = std::vector<std::pair<QString, QString>>;

// Runs the subject, room and district services against the test database through the StructureTest
// helpers. A test sends its calls through write, then reads the stored row with row or read, and
// the audit entries with journal or actions. Refused calls go through business_error, which hands
// back the error so that its key and parameters can be compared. Journal checks use positions, so
// adding a save in the middle of a test shifts the indexes that follow. Tables of refused cases
// combine several bad values in one row to fix which check answers first.
class PedagogyReferenceTest : public StructureTest {};

// Cleaning trims the ends and removes dots and hyphens but keeps the case, so " S.V.T " is stored
// as "SVT" while "Math" and "MATH" stay two different values.
TEST_F(PedagogyReferenceTest, SubjectAbbreviationIsStoredCleanedAndUnique) {
    const auto svt =
        write([&](db::Session& s) { return ped::save_subject(s, actor, " SVT ", " علوم ", " S.V.T "); });
    EXPECT_EQ(svt.abreviation, "SVT");
    EXPECT_EQ(svt.libelle_fr, "SVT");
    EXPECT_EQ(svt.libelle_ar, "علوم");
    // Math and MATH are two abbreviations.
    write([&](db::Session& s) { ped::save_subject(s, actor, "Mathématiques", "رياضيات", "Math"); });
    EXPECT_NO_THROW(
        write([&](db::Session& s) { ped::save_subject(s, actor, "Maths bis", "رياضيات", "MATH"); }));

    // The abbreviation is judged before the labels: the first three rows leave both labels empty
    // and still get an abbreviation error. " . " has nothing left after cleaning, so it counts as
    // a missing field, and "S-V-T" becomes "SVT", which is already taken. The French label is then
    // checked before the Arabic one.
    const struct {
        QString fr, ar, abbreviation;
        QString key;
        Pairs params;
    } refused[] = {
        {"", "", "رياضيات", "errors.latin_abbreviation_required", {}},
        {"", "", " . ", "errors.field_required", {{"field", "abreviation"}}},
        {"", "", "S-V-T", "errors.duplicate", {{"value", "SVT"}}},
        {"", "", "Phys", "errors.field_required", {{"field", "libelle_fr"}}},
        {"Physique", " ", "Phys", "errors.field_required", {{"field", "libelle_ar"}}},
    };
    for (const auto& c : refused) {
        const auto e = business_error(
            [&] { write([&](db::Session& s) { ped::save_subject(s, actor, c.fr, c.ar, c.abbreviation); }); });
        // The abbreviation is printed on failure because three rows share the same key, which
        // alone would not tell which row broke.
        EXPECT_EQ(e.key(), c.key) << c.abbreviation.toStdString();
        EXPECT_EQ(param_texts(e), c.params);
    }
    // The last entry is still the one for "MATH", saved before the loop, so none of the five
    // refusals left an audit row.
    EXPECT_EQ(journal("MATIERES").back().details, QString(R"({"abreviation": "MATH"})"));
}

TEST_F(PedagogyReferenceTest, AbbreviationChangeOfAUsedSubjectIsRecorded) {
    const Id math = subject("Mathématiques", "Math");
    const Id phys = subject("Physique", "Phys");
    // Phys is used by nobody: changing it writes only the save.
    write([&](db::Session& s) { ped::save_subject(s, actor, "Physique", "فيزياء", "PC", phys); });
    // Math is used by one archived group of a closed year.
    const Id annee = year();
    // The group has to exist for the change to be recorded. It is then archived and its year
    // closed, which shows that a subject counts as used even when its one group is no longer
    // running.
    const Id niveau = level();
    pair(niveau, {math});
    const Id g = group(annee, niveau, math, teacher());
    write([&](db::Session& s) {
        services::pedagogy::set_admin_status(s, actor, g, "ARCHIVE");
        ped::set_year_status(s, actor, annee, true);
    });
    // Taken after the setup, so the checks below look at the next two saves and not at the
    // creations or the Phys edit.
    const size_t before = journal("MATIERES").size();
    write([&](db::Session& s) {
        ped::save_subject(s, actor, "Mathématiques", "رياضيات", "Math", math);
    });  // unchanged
    write(
        [&](db::Session& s) { ped::save_subject(s, actor, "Mathématiques", "رياضيات", " M.A.T.H ", math); });
    const auto rows = journal("MATIERES");
    // The unchanged save adds one row and the real change adds two, hence three. ASSERT stops the
    // test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(rows.size(), before + 3);
    EXPECT_EQ(rows[before].action, "SAUVEGARDE");
    // The change entry comes before the save entry of the same call. Its old value is the stored
    // "Math" and its new one the cleaned "MATH", so a difference of case alone is a change.
    EXPECT_EQ(rows[before + 1].action, "CHANGEMENT_ABREVIATION");
    EXPECT_EQ(rows[before + 1].entite_id, QString::number(math));
    EXPECT_EQ(rows[before + 1].details, QString(R"({"avant": "Math", "apres": "MATH"})"));
    EXPECT_EQ(rows[before + 2].action, "SAUVEGARDE");
    EXPECT_EQ(actions("MATIERES")[2], "SAUVEGARDE");  // the Phys edit
    // The displayed name is built from the French label and not from the abbreviation, so "MATH"
    // must not show up in it.
    EXPECT_EQ(row<models::GroupeScolaire>(g).nom_affiche,
              QStringLiteral("Groupe A \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS"));  // groups untouched
}

// Each call hands over the full list for one level. Pairings in the list are created or updated in
// place, and those left out are switched off but not deleted, so their id and fee survive a later
// return.
TEST_F(PedagogyReferenceTest, SubjectLevelsReplaceTheWholeList) {
    const Id niveau = level();
    const Id math = subject("Mathématiques", "Math");
    const Id phys = subject("Physique", "Phys");
    const Id arabe = subject("Arabe", "Ar");
    const auto set = [&](std::vector<ped::SubjectLevelEntry> entries) {
        write([&](db::Session& s) { ped::set_subject_levels(s, actor, niveau, entries); });
    };
    // Looks the pairing up without filtering on actif, so inactive rows are found too. The result
    // is dereferenced directly, so call it only for a subject that has already been paired with
    // the level.
    const auto pairing = [&](Id subject_id) {
        return read([&](db::Session& s) {
            return *db::select_one<models::MatiereNiveau>(s, "WHERE niveau_id = ? AND matiere_id = ?", niveau,
                                                          subject_id);
        });
    };
    set({{phys, money_of("1 234,5"), 2.7}, {math, Money(150), 20}});
    // This copy is kept to compare the row id after the next call. The fee text "1 234,5" is read
    // with a space for thousands and a comma for decimals, giving 1234.50, and the capacity 2.7 is
    // cut down to 2 rather than rounded to 3.
    const auto phys_row = pairing(phys);
    EXPECT_EQ(phys_row.tarif_mensuel.to_qstring(), "1234.50");
    EXPECT_EQ(phys_row.capacite_defaut, 2);

    // Math leaves the list: kept, inactive, with its fee; Phys stays with the same row; Arabe is new.
    set({{phys, money_of("1234.50"), 25}, {arabe, Money(100), 10}});
    EXPECT_FALSE(pairing(math).actif);
    EXPECT_EQ(pairing(math).tarif_mensuel.to_qstring(), "150.00");
    // The same id shows that the pairing was updated and not deleted and inserted again.
    EXPECT_EQ(pairing(phys).id, phys_row.id);
    EXPECT_EQ(pairing(phys).capacite_defaut, 25);

    // Math comes back on its old row with a new fee: one fee change recorded.
    set({{math, money_of("160"), 20},
         {phys, Money::of(Decimal::from_mantissa(123450, 2)), 25},
         {arabe, Money(100), 10}});
    const auto rows = journal("MATIERES_NIVEAUX");
    // One row for the whole test: a first pairing, a deactivation and an equal fee write no fee
    // change. Phys was given as "1 234,5", "1234.50" and the mantissa 123450 with two decimals,
    // all worth 1234.50, so only Math going from 150.00 to 160.00 counts.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, "CHANGEMENT_TARIF");
    // The entry points to the pairing row, not to the subject or the level.
    EXPECT_EQ(rows[0].entite_id, QString::number(pairing(math).id));
    EXPECT_EQ(rows[0].details, QString(R"({"avant": "150.00", "apres": "160.00"})"));
    EXPECT_TRUE(pairing(math).actif);

    const auto levels = journal("NIVEAUX");
    EXPECT_EQ(levels.back().action, "ASSOCIATION_MATIERES");
    EXPECT_EQ(levels.back().details,
              QStringLiteral(R"({"matieres": [%1, %2, %3]})").arg(math).arg(phys).arg(arabe));

    // Offered subjects: active pairings of active subjects, by French label.
    write([&](db::Session& s) { ped::save_subject(s, actor, "Physique", "فيزياء", "Phys", phys, false); });
    // Phys was just deactivated as a subject while its pairing stayed active, so it has to drop
    // out here. Two remain of the three paired subjects, with Arabe before Mathématiques.
    const auto offered = read([&](db::Session& s) { return ped::subjects_for_level(s, niveau); });
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].matiere.libelle_fr, "Arabe");
    EXPECT_EQ(offered[1].matiere.libelle_fr, "Mathématiques");
    EXPECT_EQ(offered[1].pairing.tarif_mensuel.to_qstring(), "160.00");

    // An empty list deactivates everything.
    set({});
    EXPECT_TRUE(read([&](db::Session& s) { return ped::subjects_for_level(s, niveau); }).empty());
    // Clearing the list is audited as well, with an empty array rather than no details.
    EXPECT_EQ(journal("NIVEAUX").back().details, QString(R"({"matieres": []})"));
}

// Math comes first in the list and is valid, so a refusal on Phys would leave a Math pairing
// behind if the list were not written as one unit.
TEST_F(PedagogyReferenceTest, SubjectLevelsRefusalRollsBackTheWholeList) {
    const Id niveau = level();
    const Id math = subject("Mathématiques", "Math");
    const Id phys = subject("Physique", "Phys");
    // The fee is read inside the write, as the level's form hands it over.
    const struct {
        const char* fee;
        double capacity;
        QString key;
    } cases[] = {
        {"100", 0, "errors.capacity_positive"},
        {"x", 10, "errors.invalid_amount"},
        {"100", 0.9, "errors.capacity_positive"},
    };
    // For the fee "x", money_of throws while the arguments are being built, so set_subject_levels
    // does not run at all. The two capacity rows are refused inside the service: 0.9 has no whole
    // place in it and is treated like 0.
    for (const auto& c : cases) {
        const auto e = business_error([&] {
            write([&](db::Session& s) {
                ped::set_subject_levels(s, actor, niveau,
                                        {{math, Money(100), 20}, {phys, money_of(c.fee), c.capacity}});
            });
        });
        EXPECT_EQ(e.key(), c.key);
    }
    // Counted once after the three refusals, over the whole table. Neither level nor subject
    // creates a pairing, so any row here would come from a refused call.
    EXPECT_EQ(
        read([](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM \"MATIERES_NIVEAUX\""); }),
        0);
}

TEST_F(PedagogyReferenceTest, Rooms) {
    // The name is trimmed and the capacity cut to a whole number, so 12.9 gives 12 places.
    const auto room = write([&](db::Session& s) { return ped::save_room(s, actor, "  Salle A ", 12.9); });
    EXPECT_EQ(room.nom, "Salle A");
    EXPECT_EQ(room.capacite, 12);
    // The first two rows also carry a capacity of 0, which shows that the name, then its
    // uniqueness, are checked before the capacity. " Salle A" is trimmed before the comparison. A
    // capacity of 0.5 would be cut to 0 and is refused.
    const struct {
        QString name;
        double capacity;
        QString key;
        Pairs params;
    } refused[] = {
        {" ", 0, "errors.field_required", {{"field", "nom"}}},
        {" Salle A", 0, "errors.duplicate", {{"value", "Salle A"}}},
        {"Salle B", 0, "errors.capacity_positive", {}},
        {"Salle B", 0.5, "errors.capacity_positive", {}},
    };
    for (const auto& c : refused) {
        const auto e = business_error(
            [&] { write([&](db::Session& s) { ped::save_room(s, actor, c.name, c.capacity); }); });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(param_texts(e), c.params);
    }
    // Passing the room's own id keeps its unchanged name from counting as a duplicate. The last
    // argument switches the room off.
    write([&](db::Session& s) { ped::save_room(s, actor, "Salle A", 15, room.id, false); });
    EXPECT_FALSE(row<models::Salle>(room.id).actif);
    EXPECT_EQ(journal("SALLES").back().details, QString(R"({"nom": "Salle A"})"));
    // Rooms need "pedagogie.gerer", districts "parametres.gerer".
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { ped::save_room(s, actor_with({"parametres.gerer"}), "X", 1); });
              })
                  .param("permission")
                  .text(),
              "pedagogie.gerer");
}

// A change object carries just the fields to write; the others keep their stored values. This
// differs from save_room and save_district, which take the whole row.
TEST_F(PedagogyReferenceTest, ARoomOrDistrictChangeKeepsTheFieldsItLeavesOut) {
    // A capacity beyond the tab's field, which a whole-row save brought down to the field's range.
    const auto room = write([&](db::Session& s) { return ped::save_room(s, actor, "Amphi", 600); });
    write([&](db::Session& s) {
        ped::RoomChange c;
        c.nom = QStringLiteral("Amphi 1");
        ped::update_room(s, actor, room.id, c);
    });
    EXPECT_EQ(row<models::Salle>(room.id).nom, "Amphi 1");
    EXPECT_EQ(row<models::Salle>(room.id).capacite, 600);
    EXPECT_TRUE(row<models::Salle>(room.id).actif);

    const auto d = write([&](db::Session& s) {
        return ped::save_district(s, actor, "Hay Salam", QStringLiteral("حي السلام"), Money(150));
    });
    // Only the active flag is set, so both names and the 150.00 fee must come through untouched.
    write([&](db::Session& s) {
        ped::DistrictChange c;
        c.active = false;
        ped::update_district(s, actor, d.id, c);
    });
    auto q = row<models::Quartier>(d.id);
    EXPECT_FALSE(q.actif);
    EXPECT_EQ(q.nom_fr, "Hay Salam");
    EXPECT_EQ(q.nom_ar, "حي السلام");
    // ASSERT is needed because the next line dereferences the fee.
    ASSERT_TRUE(q.tarif_transport.has_value());
    EXPECT_EQ(q.tarif_transport->to_qstring(), "150.00");
    // A fee given as none clears it.
    write([&](db::Session& s) {
        ped::DistrictChange c;
        // The fee has two kinds of absence: left unset, as in the update above, it keeps 150.00,
        // while an empty optional assigned to it removes the stored fee.
        c.tarif = std::optional<Money>();
        ped::update_district(s, actor, d.id, c);
    });
    q = row<models::Quartier>(d.id);
    EXPECT_FALSE(q.tarif_transport.has_value());
    // Still inactive from the earlier update, since this change did not mention the flag.
    EXPECT_FALSE(q.actif);
    // No room has this id. The change is empty, yet the call still has to find the row and throws
    // when it can't.
    EXPECT_THROW(write([&](db::Session& s) { ped::update_room(s, actor, room.id + 99, ped::RoomChange()); }),
                 std::runtime_error);
}

TEST_F(PedagogyReferenceTest, DistrictsAndTheirTransportFee) {
    // The raw fee is converted inside the write, as a form value would be, so a bad amount is
    // refused before save_district runs. Without an id the call creates a district; with one it
    // edits that district.
    const auto save = [&](const i18n::Value& fee, std::optional<Id> id = std::nullopt,
                          std::optional<QString> ar = QStringLiteral(" حي ")) {
        return write([&](db::Session& s) {
            return ped::save_district(s, actor, " Hay Salam ", ar, optional_money_of(fee), id);
        });
    };
    const auto d = save(150);
    EXPECT_EQ(d.nom_fr, "Hay Salam");
    EXPECT_EQ(d.nom_ar, "حي");
    // Creating a district with a fee writes just the save entry; a fee change needs an earlier
    // value to compare with.
    EXPECT_EQ(actions("QUARTIERS"), (std::vector<QString>{"SAUVEGARDE"}));

    // The steps build on each other: the stored fee goes from 150.00 to 150.00, none, none, 0.00
    // and then -5.00. Reordering them changes which ones count as a change.
    const struct {
        i18n::Value fee;
        std::optional<QString> stored;
        bool change_recorded;
    } steps[] = {
        {QString("150"), QString("150.00"), false},                              // same value, other spelling
        {QString(""), std::nullopt, true},                                       // cleared
        {i18n::Value(), std::nullopt, false},       {0, QString("0.00"), true},  // none and 0.00 differ
        {QString("-5"), QString("-5.00"), true},                                 // no bound on the fee
    };
    for (const auto& step : steps) {
        const size_t before = journal("QUARTIERS").size();
        save(step.fee, d.id);
        const auto stored = row<models::Quartier>(d.id).tarif_transport;
        // Turned into optional text so that a missing fee compares equal to nullopt and stays
        // distinct from "0.00".
        EXPECT_EQ(stored ? std::optional<QString>(stored->to_qstring()) : std::nullopt, step.stored);
        const auto rows = journal("QUARTIERS");
        // A real change writes two rows, the fee change first and the save after it; otherwise
        // there is just the save.
        ASSERT_EQ(rows.size(), before + (step.change_recorded ? 2 : 1));
        if (step.change_recorded) {
            EXPECT_EQ(rows[before].action, "CHANGEMENT_TARIF");
        }
        EXPECT_EQ(rows.back().action, "SAUVEGARDE");
    }
    const auto rows = journal("QUARTIERS");
    // Row 0 is the creation and row 1 the first step, so row 2 is the fee change of the clearing
    // step. The missing fee is written as a bare null, not as text.
    EXPECT_EQ(rows[2].details, QString(R"({"avant": "150.00", "apres": null})"));

    // An empty Arabic name takes the French one.
    const auto other = write(
        [&](db::Session& s) { return ped::save_district(s, actor, "Centre", QStringLiteral("  "), {}); });
    EXPECT_EQ(other.nom_ar, "Centre");
    const struct {
        QString name;
        i18n::Value fee;
        QString key;
    } refused[] = {{" ", {}, "errors.field_required"},
                   {"Centre", {}, "errors.duplicate"},
                   {"Nord", "abc", "errors.invalid_amount"}};
    for (const auto& c : refused)
        EXPECT_EQ(business_error([&] {
                      write([&](db::Session& s) {
                          ped::save_district(s, actor, c.name, std::nullopt, optional_money_of(c.fee));
                      });
                  }).key(),
                  c.key);
    // The mirror of the room check: the permission that is enough for rooms is refused for
    // districts.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      ped::save_district(s, actor_with({"pedagogie.gerer"}), "Sud", std::nullopt, {});
                  });
              })
                  .param("permission")
                  .text(),
              "parametres.gerer");
}

}  // namespace
}  // namespace darsova::testing
