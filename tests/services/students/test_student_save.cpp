// A student saved with its parents in one call: parents found by identifier or CIN, created or
// updated, linked; refusals that leave nothing of the save behind.
#include <gtest/gtest.h>

#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

using Trail = std::vector<std::pair<QString, QString>>;

// Each test calls the service through save(), then checks what was stored by reading the rows,
// counts and trail back. The actor is a member that a test may replace before a later save, which
// is how one fixture covers both full and narrow permissions.
class StudentSaveTest : public RecordsTest {
  protected:
    // Without eleve_id the call creates a student; with one it saves that existing student again.
    // The actor is taken at the time of the call, so replacing it affects the saves that follow.
    models::Eleve save(const stu::StudentData& data, const std::vector<stu::ParentRow>& rows,
                       std::optional<Id> eleve_id = std::nullopt) {
        return write(
            [&](db::Session& s) { return stu::save_student_with_parents(s, actor, data, rows, eleve_id); });
    }
    // A filled-in row with both flags on and no parent_id, so the parent is looked up by CIN
    // unless the test sets an identifier. The name and phone are fixed: tests that need two
    // distinct people replace row.parent.
    static stu::ParentRow guardian(const std::optional<QString>& cin, const QString& relation = "PERE") {
        stu::ParentRow row;
        row.parent = parent("Alaoui", "Karim", "0612345678", cin);
        row.relation = relation;
        row.financial = true;
        row.main_contact = true;
        return row;
    }
    // Ordered by id, so links[0] is the earliest link made and the tests can index into the
    // result.
    std::vector<models::EleveParent> links_of(Id eleve) {
        return read([&](db::Session& s) {
            return db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", eleve);
        });
    }
};

TEST_F(StudentSaveTest, StudentAndGuardianAreSavedTogether) {
    const auto first = save(student(), {guardian(" ab 12 345")});
    EXPECT_EQ(first.code, "EL-000001");
    const auto parents = read([](db::Session& s) { return db::select<models::Parent>(s, "ORDER BY id"); });
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0].code, "PA-000001");
    // The CIN is stored without spaces and in capitals: " ab 12 345" becomes AB12345. The second
    // save relies on this, since "ab12345" comes down to the same value and finds this parent.
    EXPECT_EQ(parents[0].cin, QString("AB12345"));
    const auto links = links_of(first.id);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].parent_id, parents[0].id);
    EXPECT_EQ(links[0].type_relation, "PERE");
    EXPECT_TRUE(links[0].responsable_financier);
    EXPECT_TRUE(links[0].contact_principal);
    // guardian() never sets the pick-up permission; a new link gets it by default.
    EXPECT_TRUE(links[0].autorisation_recuperation);
    EXPECT_EQ(trail(), (Trail{{"CREATION", "ELEVES"}, {"CREATION", "PARENTS"}, {"LIEN_PARENT", "ELEVES"}}));

    // A brother whose guardian's CIN is typed differently: the same parent, updated and linked.
    const auto second = save(student("Alaoui", "Omar", "M"), {guardian("ab12345")});
    EXPECT_EQ(second.code, "EL-000002");
    EXPECT_EQ(count("PARENTS"), 1);
    EXPECT_EQ(links_of(second.id).at(0).parent_id, parents[0].id);
    // Entries 0 to 2 belong to the first save and entry 3 is Omar's creation, so the parent's
    // update is entry 4.
    EXPECT_EQ(trail().at(4), (std::pair<QString, QString>{"MODIFICATION", "PARENTS"}));
}

TEST_F(StudentSaveTest, AGuardianWithoutCinStopsTheWholeSave) {
    const auto e = business_error([&] { save(student(), {guardian(std::nullopt)}); });
    EXPECT_EQ(e.key(), "errors.parent_cin_required");
    // A phone number alone makes the row count as filled in, so it is refused rather than skipped,
    // and a CIN made only of spaces counts as missing.
    stu::ParentRow phone_only;
    phone_only.parent.telephone = std::optional<QString>(QStringLiteral("0612345678"));
    phone_only.parent.cin = std::optional<QString>(QStringLiteral("  "));
    EXPECT_EQ(business_error([&] { save(student(), {phone_only}); }).key(), "errors.parent_cin_required");
    EXPECT_EQ(count("ELEVES"), 0);
    EXPECT_EQ(count("PARENTS"), 0);
    EXPECT_TRUE(trail().empty());
}

TEST_F(StudentSaveTest, BlankRowsLeaveNoTrace) {
    // A relation and flags without any parent details still make a blank row.
    stu::ParentRow flags_only;
    flags_only.relation = QStringLiteral("MERE");
    flags_only.financial = true;
    flags_only.main_contact = true;
    stu::ParentRow spaces;
    spaces.parent.nom = std::optional<QString>(QStringLiteral(" "));
    spaces.parent.prenom = std::optional<QString>(QStringLiteral("Nadia"));  // not looked at
    const auto e = save(student(), {flags_only, spaces});
    EXPECT_EQ(count("PARENTS"), 0);
    EXPECT_TRUE(links_of(e.id).empty());
    EXPECT_EQ(trail(), (Trail{{"CREATION", "ELEVES"}}));
    // A student actor without parent permissions can save with blank rows only.
    actor = actor_with({"eleves.creer"});
    EXPECT_NO_THROW(save(student("Bennani", "Omar", "M"), {flags_only}));
    EXPECT_EQ(business_error([&] { save(student("Chraibi", "Ali", "M"), {guardian("Z1")}); }).key(),
              "errors.permission_denied");
    // The first student and Omar; the refused save left no Ali behind.
    EXPECT_EQ(count("ELEVES"), 2);
}

TEST_F(StudentSaveTest, SavingAgainKeepsWhatTheParentsScreenSet) {
    const auto e = save(student(), {guardian("AB1")});
    const Id p = links_of(e.id).at(0).parent_id;
    // Set on the parents screen: an email, a note, and no pick-up on the link.
    write([&](db::Session& s) {
        auto extra = parent("Alaoui", "Karim", "0612345678");
        extra.email = std::optional<QString>(QStringLiteral("k@exemple.ma"));
        extra.informations = std::optional<QString>(QStringLiteral("Appeler le soir"));
        stu::update_parent(s, actor, p, extra);
        // The pair is already linked, so this changes the existing link instead of adding one, as
        // the single link found below shows.
        stu::link_parent(s, actor, e.id, p, "PERE",
                         {.financial = true, .pickup = false, .info = "Oncle autorisé"});
    });
    auto again = guardian("AB1", "TUTEUR");
    // The row carries a new phone and relation but no email, note or pick-up value; what it leaves
    // unset must keep its stored value.
    again.parent_id = p;
    again.parent.telephone = std::optional<QString>(QStringLiteral("0699999999"));
    save(student("Alaoui", "Sara"), {again}, e.id);

    const auto links = links_of(e.id);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].type_relation, "TUTEUR");
    EXPECT_TRUE(links[0].contact_principal);
    EXPECT_FALSE(links[0].autorisation_recuperation);
    EXPECT_EQ(links[0].informations, QString("Oncle autorisé"));
    const auto stored = row<models::Parent>(p);
    EXPECT_EQ(stored.telephone, QString("0699999999"));
    EXPECT_EQ(stored.email, QString("k@exemple.ma"));
    EXPECT_EQ(stored.informations, QString("Appeler le soir"));
}

TEST_F(StudentSaveTest, ParentIdentifierIsPreferredThenTheCin) {
    const Id p = create_parent(parent("Alaoui", "Karim", "0611111111", "P1"));
    const Id q = create_parent(parent("Bennani", "Nadia", "0622222222", "Q1"));

    // A vanished identifier falls back to the CIN, then to a new parent.
    auto vanished = guardian("q1");
    // Only two parents exist, so 999 matches none and "q1" finds Q through its CIN.
    vanished.parent_id = 999;
    const auto a = save(student(), {vanished});
    EXPECT_EQ(links_of(a.id).at(0).parent_id, q);
    auto fresh = guardian("N1");
    fresh.parent_id = 999;
    const auto b = save(student("Chraibi", "Ali", "M"), {fresh});
    // N1 belongs to nobody, so a third parent is created instead of the save failing on the
    // unknown identifier.
    EXPECT_EQ(count("PARENTS"), 3);
    EXPECT_NE(links_of(b.id).at(0).parent_id, p);

    // The identifier names P with a new CIN: P's CIN changes, unless another parent holds it.
    auto renamed = guardian("p2");
    renamed.parent_id = p;
    const auto c = save(student("Dahbi", "Laila"), {renamed});
    EXPECT_EQ(row<models::Parent>(p).cin, QString("P2"));
    EXPECT_EQ(links_of(c.id).at(0).parent_id, p);
    // Q1 is held by Q while the identifier names P. The save is refused rather than switching to Q
    // or giving two parents one CIN.
    auto taken = guardian("Q1");
    taken.parent_id = p;
    const auto e = business_error([&] { save(student("Fassi", "Hind"), {taken}); });
    EXPECT_EQ(e.key(), "errors.parent_cin_exists");
    EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{{"cin", "Q1"}}));
    // The students of a, b and c; Hind's save left nothing.
    EXPECT_EQ(count("ELEVES"), 3);
}

TEST_F(StudentSaveTest, TheLastMainContactWinsAndEarlierLinksStay) {
    const auto e = save(student(), {guardian("A1")});
    const Id first = links_of(e.id).at(0).parent_id;
    auto mother = guardian("B1", "MERE");
    mother.parent = parent("Alaoui", "Nadia", "0622222222", QStringLiteral("B1"));
    auto aunt = guardian("C1", "");
    aunt.parent = parent("Idrissi", "Samira", "0633333333", QStringLiteral("C1"));
    aunt.financial = false;
    // No relation at all, as opposed to an unknown one, is stored as AUTRE.
    aunt.relation.reset();
    // Both rows claim the main contact, and the father's link already holds it. A student keeps
    // one main contact, so the last row, the aunt's, takes it from the other two.
    save(student(), {mother, aunt}, e.id);

    const auto links = links_of(e.id);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].parent_id, first);  // not in the rows, still linked
    EXPECT_FALSE(links[0].contact_principal);
    // Financial responsibility is not exclusive: the father keeps it although the mother's row
    // sets it too.
    EXPECT_TRUE(links[0].responsable_financier);
    EXPECT_FALSE(links[1].contact_principal);
    EXPECT_TRUE(links[1].responsable_financier);
    EXPECT_TRUE(links[2].contact_principal);
    EXPECT_EQ(links[2].type_relation, "AUTRE");
    EXPECT_EQ(read([&](db::Session& s) { return stu::main_parent(s, e.id); })->cin, QString("C1"));

    // A relation outside the list stops the save.
    const auto odd =
        business_error([&] { save(student("Bennani", "Omar", "M"), {guardian("D1", "Oncle")}); });
    EXPECT_EQ(param_texts(odd), (std::vector<std::pair<QString, QString>>{{"field", "type_relation"}}));
    // Still the one student, since the second save reused e.id and Omar's was refused.
    EXPECT_EQ(count("ELEVES"), 1);
}

}  // namespace
}  // namespace darsova::testing::students
