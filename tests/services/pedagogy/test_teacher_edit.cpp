// A teacher edit as a form sends it: what the form left out keeps its stored value, stored links
// to entries the form did not offer survive, and a new teacher takes only what was sent.
#include <gtest/gtest.h>

#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;

class TeacherEditTest : public StructureTest {
  protected:
    models::Enseignant stored(Id id) {
        return read([&](db::Session& s) { return ped::get_teacher(s, id); });
    }
    models::Enseignant save(const ped::TeacherEdit& e, std::optional<Id> id = std::nullopt) {
        return write([&](db::Session& s) { return ped::save_teacher_edit(s, actor, e, id); });
    }
};

TEST_F(TeacherEditTest, LeftOutFieldsKeepTheirStoredValues) {
    ped::TeacherEdit first;
    first.nom = QStringLiteral("Alami");
    first.prenom = QStringLiteral("Sara");
    first.telephone = QStringLiteral("0611");
    first.cin = std::optional<QString>(QStringLiteral("AB123"));
    first.adresse = std::optional<QString>(QStringLiteral("Fès"));
    first.date_debut = std::optional<QDate>(QDate(2025, 9, 1));
    const Id t = save(first).id;
    EXPECT_EQ(stored(t).statut, QStringLiteral("ACTIF"));

    // Only the phone and an emptied address sent: the rest stays as stored.
    ped::TeacherEdit edit;
    edit.telephone = QStringLiteral("0622");
    edit.adresse = std::optional<QString>();
    save(edit, t);
    const auto after = stored(t);
    EXPECT_EQ(after.nom, QStringLiteral("Alami"));
    EXPECT_EQ(after.prenom, QStringLiteral("Sara"));
    EXPECT_EQ(after.cin, std::optional<QString>(QStringLiteral("AB123")));
    EXPECT_EQ(after.telephone, std::optional<QString>(QStringLiteral("0622")));
    EXPECT_EQ(after.adresse, std::nullopt);
    EXPECT_EQ(after.date_debut, std::optional<QDate>(QDate(2025, 9, 1)));
}

TEST_F(TeacherEditTest, StoredLinksTheFormDidNotOfferSurvive) {
    const Id math = subject("Mathématiques", "Math");
    const Id phys = subject("Physique", "Phys");
    const Id old = subject("Latin", "Lat");
    const Id l1 = level("1AC");
    ped::TeacherEdit first;
    first.nom = QStringLiteral("Alami");
    first.prenom = QStringLiteral("Sara");
    first.telephone = QStringLiteral("0611");
    first.subject_ids = {math, old};
    first.level_ids = {l1};
    const Id t = save(first).id;

    // The form offered math and physics only: math unticked, physics ticked, Latin never seen.
    ped::TeacherEdit edit;
    edit.subject_ids = {phys};
    edit.offered_subjects = {math, phys};
    edit.offered_levels = {l1};
    save(edit, t);
    const auto links = read([&](db::Session& s) {
        return std::make_pair(ped::teacher_subject_ids(s, t), ped::teacher_level_ids(s, t));
    });
    EXPECT_EQ(links.first, (std::vector<Id>{phys, old}));
    EXPECT_TRUE(links.second.empty());  // offered and unticked
}

TEST_F(TeacherEditTest, ANewTeacherNeedsItsRequiredFieldsSent) {
    ped::TeacherEdit edit;
    edit.nom = QStringLiteral("Alami");
    edit.telephone = QStringLiteral("0611");
    const auto e = business_error([&] { save(edit); });
    EXPECT_EQ(e.key(), QStringLiteral("errors.field_required"));
    EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{{"field", "prenom"}}));
}

}  // namespace
}  // namespace darsova::testing
