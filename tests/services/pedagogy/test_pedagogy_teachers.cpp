// Teachers: codes, required fields, statuses, subject and level links, and the renaming of their
// groups when the family name changes.
#include <gtest/gtest.h>

#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;

// Checks how teachers are created, edited, given a status and linked to subjects and levels, and
// how a new family name reaches their groups. data builds a valid form, save sends it through
// save_teacher, and set_status uses the separate status call; the archiving rule is tested through
// both. Results are read back from the stored rows and from the ENSEIGNANTS journal, whose order
// matters to the checks.
class PedagogyTeachersTest : public StructureTest {
  protected:
    // The telephone carries spaces on purpose, to show trimming. Fields not set here are cleared
    // when the form is used for an edit, except the status, where nullopt means keep the stored
    // one.
    ped::TeacherData data(const QString& nom = "kéltis", std::optional<QString> statut = std::nullopt) {
        ped::TeacherData d;
        d.nom = nom;
        d.prenom = QStringLiteral("Ilan");
        d.telephone = QStringLiteral(" 0600 ");
        d.statut = statut;
        return d;
    }
    // The link lists replace what is stored, so an edit that leaves them at their empty defaults
    // removes the teacher's subjects and levels.
    models::Enseignant save(const ped::TeacherData& d, std::optional<Id> id = std::nullopt,
                            const std::vector<Id>& subjects = {}, const std::vector<Id>& levels = {}) {
        return write([&](db::Session& s) { return ped::save_teacher(s, actor, d, subjects, levels, id); });
    }
    void set_status(Id id, const QString& status) {
        write([&](db::Session& s) { ped::set_teacher_status(s, actor, id, status); });
    }
};

TEST_F(PedagogyTeachersTest, CodesAndStoredFields) {
    auto d = data("  de vorane ");
    // The service overwrites this value with the trimmed family name, so what the caller puts here
    // has no effect.
    d.nom_latin = QStringLiteral("ignored");
    d.adresse = QStringLiteral("   ");
    d.cin = QStringLiteral(" AB123 ");
    d.date_debut = QDate(2024, 9, 1);
    const auto first = save(d);
    EXPECT_EQ(first.code, "EN-0001");
    EXPECT_EQ(first.nom, "de vorane");
    EXPECT_EQ(first.nom_latin, "de vorane");
    EXPECT_EQ(first.telephone, QString("0600"));
    EXPECT_EQ(first.adresse, QString(""));  // spaces are stored as the empty text
    EXPECT_EQ(first.cin, QString("AB123"));
    EXPECT_EQ(first.statut, "ACTIF");
    // The second teacher takes the next number, which gives the sequence EN-0001, EN-0002.
    EXPECT_EQ(save(data("b")).code, "EN-0002");

    // An edit whose data omits a field clears it; the code never changes.
    save(data("de vorane"), first.id);
    const auto stored = row<models::Enseignant>(first.id);
    EXPECT_EQ(stored.code, "EN-0001");
    // An omitted field becomes null, unlike the address of spaces above, which was stored as empty
    // text.
    EXPECT_FALSE(stored.cin.has_value());
    EXPECT_FALSE(stored.date_debut.has_value());
    EXPECT_EQ(actions("ENSEIGNANTS"), (std::vector<QString>{"CREATION", "CREATION", "MODIFICATION"}));
    EXPECT_EQ(journal("ENSEIGNANTS")[2].details, QString(R"({"code": "EN-0001"})"));
}

TEST_F(PedagogyTeachersTest, RefusalsInOrder) {
    // The first row has all three fields blank and must name nom, the second has two and must name
    // prenom, so the checks run in that order. The status rows have valid fields, and "actif"
    // shows that case matters.
    const struct {
        std::optional<QString> nom, prenom, telephone, statut;
        QString key;
        QString field;
    } cases[] = {
        {QString(" "), QString(""), QString(""), std::nullopt, "errors.field_required", "nom"},
        {QString("x"), std::nullopt, QString(""), std::nullopt, "errors.field_required", "prenom"},
        {QString("x"), QString("y"), QString(" "), std::nullopt, "errors.field_required", "telephone"},
        {QString("x"), QString("y"), QString("1"), QString("actif"), "errors.invalid_status", ""},
        {QString("x"), QString("y"), QString("1"), QString("RETRAITE"), "errors.invalid_status", ""},
    };
    for (const auto& c : cases) {
        ped::TeacherData d;
        d.nom = c.nom;
        d.prenom = c.prenom;
        d.telephone = c.telephone;
        d.statut = c.statut;
        const auto e = business_error([&] { save(d); });
        EXPECT_EQ(e.key(), c.key);
        // A status error has no field parameter. It is mapped to a null QString, which Qt compares
        // as equal to the empty text in the table.
        EXPECT_EQ(e.param("field").is_none() ? QString() : e.param("field").text(), c.field);
    }
    // Nothing of a refused creation remains, not even its code.
    EXPECT_EQ(save(data()).code, "EN-0001");
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      ped::save_teacher(s, actor_with({"groupes.gerer"}), data(), {}, {});
                  });
              })
                  .param("permission")
                  .text(),
              "enseignants.gerer");
}

TEST_F(PedagogyTeachersTest, StatusRules) {
    // Creation in any status writes only "CREATION".
    const Id on_leave = save(data("conge", QStringLiteral("CONGE"))).id;
    EXPECT_EQ(row<models::Enseignant>(on_leave).statut, "CONGE");
    EXPECT_EQ(actions("ENSEIGNANTS"), (std::vector<QString>{"CREATION"}));
    // An edit without status keeps the stored one.
    save(data("conge"), on_leave);
    EXPECT_EQ(row<models::Enseignant>(on_leave).statut, "CONGE");

    // A teacher with one closed group of a past year cannot be archived until the group is.
    const Id t = save(data("kéltis")).id;
    const Id annee = year();
    const Id niveau = level();
    const Id math = subject();
    pair(niveau, {math});
    const Id g = group(annee, niveau, math, t);
    write([&](db::Session& s) { ped::set_admin_status(s, actor, g, "FERME"); });
    // A closed group still counts as active for its teacher; only ARCHIVE takes it out of the
    // count.
    EXPECT_EQ(read([&](db::Session& s) { return ped::teacher_active_groups(s, t); }), 1);
    // The rule holds on both routes, through the edit form and through the direct status call.
    // Both are refused while the count is 1.
    EXPECT_EQ(business_error([&] { save(data("kéltis", QStringLiteral("ARCHIVE")), t); }).key(),
              "errors.teacher_has_active_groups");
    EXPECT_EQ(business_error([&] { set_status(t, "ARCHIVE"); }).key(), "errors.teacher_has_active_groups");
    set_status(t, "SUSPENDU");  // accepted whatever the groups

    // Once its single group is archived, the same edit that was refused above goes through.
    write([&](db::Session& s) { ped::set_admin_status(s, actor, g, "ARCHIVE"); });
    const size_t before = journal("ENSEIGNANTS").size();
    save(data("kéltis", QStringLiteral("ARCHIVE")), t);
    const auto rows = journal("ENSEIGNANTS");
    ASSERT_EQ(rows.size(), before + 2);
    // The status entry precedes the edit entry. Its old value is SUSPENDU, because the two refused
    // attempts changed nothing.
    EXPECT_EQ(rows[before].action, "STATUT");
    EXPECT_EQ(rows[before].details, QString(R"({"avant": "SUSPENDU", "apres": "ARCHIVE"})"));
    EXPECT_EQ(rows[before + 1].action, "MODIFICATION");

    // Setting the current status again is recorded with equal values.
    set_status(t, "ARCHIVE");
    EXPECT_EQ(journal("ENSEIGNANTS").back().details, QString(R"({"avant": "ARCHIVE", "apres": "ARCHIVE"})"));
    EXPECT_EQ(business_error([&] { set_status(t, "actif"); }).key(), "errors.invalid_status");
}

// A status stored by an older version stays through an edit that leaves it as it was; it is
// never taken as a new status.
TEST_F(PedagogyTeachersTest, StoredStatusOutsideTheListIsKeptUnchanged) {
    const Id t = save(data()).id;
    // Written with plain SQL because the service refuses this value as a new status.
    write([&](db::Session& s) { s.exec("UPDATE ENSEIGNANTS SET statut = 'RETRAITE' WHERE id = ?", t); });
    // Accepted because it equals the stored status; the next save gives no status and keeps it
    // too. The name still changes in the same edit.
    save(data("autre", QStringLiteral("RETRAITE")), t);
    save(data("autre"), t);
    EXPECT_EQ(row<models::Enseignant>(t).statut, "RETRAITE");
    EXPECT_EQ(row<models::Enseignant>(t).nom, "autre");
    const Id other = save(data()).id;
    // This teacher is ACTIF, so the same text would be a new status here and has to pass the list
    // check.
    EXPECT_EQ(business_error([&] { save(data("x", QStringLiteral("RETRAITE")), other); }).key(),
              "errors.invalid_status");
    save(data("autre", QStringLiteral("ACTIF")), t);
    EXPECT_EQ(row<models::Enseignant>(t).statut, "ACTIF");
}

TEST_F(PedagogyTeachersTest, SubjectAndLevelLinksAreReplaced) {
    const Id math = subject("Mathématiques", "Math");
    const Id phys = subject("Physique", "Phys");
    const Id l1 = level("1AC");
    const Id t = save(data(), std::nullopt, {math, phys, math, 999}, {l1}).id;
    // Reads both link lists in one transaction, fresh at each call, so it can be used before and
    // after an edit.
    const auto links = [&] {
        return read([&](db::Session& s) {
            return std::make_pair(ped::teacher_subject_ids(s, t), ped::teacher_level_ids(s, t));
        });
    };
    EXPECT_EQ(links().first, (std::vector<Id>{math, phys}));  // repeats count once, unknown ids dropped
    EXPECT_EQ(links().second, (std::vector<Id>{l1}));
    // Phys is in both the old and the new list and stays, math is dropped, and the empty level
    // list removes the link to 1AC.
    save(data(), t, {phys}, {});
    EXPECT_EQ(links().first, (std::vector<Id>{phys}));
    EXPECT_TRUE(links().second.empty());
}

TEST_F(PedagogyTeachersTest, FamilyNameChangeRenamesAutomaticNamesOnly) {
    const Id t = save(data("kéltis")).id;
    const Id annee = year();
    const Id niveau = level();
    const Id math = subject();
    pair(niveau, {math});
    // Three groups with the same year, level, subject and teacher get their own letters, so they
    // can be told apart: the open one is A and the closed one B.
    const Id open = group(annee, niveau, math, t);
    const Id closed = group(annee, niveau, math, t);
    const Id archived = group(annee, niveau, math, t);
    ped::NewGroupOptions custom;
    custom.nom = QStringLiteral("Les matheux");
    const Id named = group(annee, niveau, math, t, 20, custom);
    // Enrolled before the renaming, so the registration holds the old group name for the check at
    // the end.
    const Id ig = enrol(open);
    write([&](db::Session& s) {
        ped::set_admin_status(s, actor, closed, "FERME");
        ped::set_admin_status(s, actor, archived, "ARCHIVE");
    });
    const auto name = [&](Id g) { return row<models::GroupeScolaire>(g).nom_affiche; };
    // Both names must be read before the family name changes, as they serve as the expected values
    // later.
    const QString old_a = name(open);
    const QString old_c = name(archived);

    // First name only, or the family name retyped with spaces: nothing renamed.
    auto d = data("kéltis");
    d.prenom = QStringLiteral("Autre");
    save(d, t);
    // The name is trimmed before it is compared with the stored one, so the added spaces do not
    // count as a change.
    save(data("  kéltis  "), t);
    EXPECT_EQ(name(open), old_a);

    // The new name appears in capitals in the open and closed groups. The archived group and the
    // one with a custom name are left alone.
    save(data("vorane"), t);
    EXPECT_EQ(name(open), QStringLiteral("Groupe A \u2013 1AC \u2013 Mathématiques \u2013 VORANE"));
    EXPECT_EQ(name(closed), QStringLiteral("Groupe B \u2013 1AC \u2013 Mathématiques \u2013 VORANE"));
    EXPECT_EQ(name(archived), old_c);
    EXPECT_EQ(name(named), "Les matheux");
    // History rows and registrations keep the names they were written with.
    EXPECT_EQ(row<models::InscriptionGroupe>(ig).nom_groupe_inscription, old_a);
    // The history is read by group id after the renaming, so a service that also updated past rows
    // would fail here.
    EXPECT_EQ(read([&](db::Session& s) {
                  return *s.scalar<QString>(
                      "SELECT nom_groupe FROM \"HISTORIQUE_AFFECTATIONS_ENSEIGNANTS\" WHERE groupe_id = ?",
                      open);
              }),
              old_a);
}

}  // namespace
}  // namespace darsova::testing
