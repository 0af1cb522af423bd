// Parent records and student links: CIN normalisation and uniqueness, validation, partial
// updates, links with their flags, the reference parent and the batch readers.
#include <gtest/gtest.h>

#include <functional>

#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Adds two shortcuts to the fixture. Each link goes through a write of its own, so a later one
// sees those made before it, and links_of reads the rows directly instead of through the service's
// own readers.
class ParentRecordsTest : public RecordsTest {
  protected:
    // Returns the id of the link row. Flags left out keep the defaults of LinkFlags; the relinking
    // test below shows them at work: not financially responsible, pickup allowed, no note.
    Id link(Id eleve, Id parent_id, const QString& relation, const stu::LinkFlags& flags = {}) {
        return write(
            [&](db::Session& s) { return stu::link_parent(s, actor, eleve, parent_id, relation, flags).id; });
    }
    // Ordered by id, so index 0 is the link made first. The tests count on this to tell a row
    // rewritten in place from one added at the end.
    std::vector<models::EleveParent> links_of(Id eleve) {
        return read([&](db::Session& s) {
            return db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", eleve);
        });
    }
};

// Cleaning differs by field: " ab 12 345" loses its inner spaces too and is put in capitals,
// giving "AB12345", while the name and the telephone are merely trimmed.
TEST_F(ParentRecordsTest, CinIsStoredNormalisedAndFoundAsTyped) {
    const Id id = create_parent(parent(" Alaoui ", "Karim", " 0612345678 ", " ab 12 345"));
    const auto stored = row<models::Parent>(id);
    EXPECT_EQ(stored.code, "PA-000001");
    EXPECT_EQ(stored.cin, QString("AB12345"));
    EXPECT_EQ(stored.nom, "Alaoui");
    EXPECT_EQ(stored.telephone, QString("0612345678"));
    EXPECT_TRUE(stored.actif);
    // The journal names the parent by code alone, without name, telephone or CIN. The details are
    // compared as text, so key order and spacing count.
    EXPECT_EQ(journal("PARENTS").at(0).details, QString(R"({"code": "PA-000001"})"));

    // The typed text is normalised like the stored one, so " ab12345" matches. "ab1234", one digit
    // short, shows that the whole CIN must match and not just its beginning.
    const struct {
        std::optional<QString> typed;
        bool found;
    } lookups[] = {
        {" ab12345", true}, {"AB 12 345", true}, {"ab1234", false}, {"", false}, {std::nullopt, false}};
    for (const auto& c : lookups) {
        const auto p = read([&](db::Session& s) { return stu::find_parent_by_cin(s, c.typed); });
        EXPECT_EQ(p.has_value(), c.found) << c.typed.value_or("<none>").toStdString();
        // A failed EXPECT does not stop the test, so the id is read only when a parent was found.
        if (p) {
            EXPECT_EQ(p->id, id);
        }
    }
}

// Uniqueness is judged on the normalised CIN, at creation and at update alike, and parents without
// a CIN never collide with one another.
TEST_F(ParentRecordsTest, ACinBelongsToOneParentOnly) {
    const Id first = create_parent(parent("Alaoui", "Karim", "0611111111"));
    create_parent(parent("Bennani", "Nadia", "0622222222"));  // two parents without CIN
    const Id holder = create_parent(parent("Chraibi", "Omar", "0633333333", "X1"));
    // " x 1 " normalises to "X1", the CIN that holder already has. The error carries this
    // normalised form, not the text as typed.
    const auto e = business_error([&] { create_parent(parent("Dahbi", "Laila", "0644444444", " x 1 ")); });
    EXPECT_EQ(e.key(), "errors.parent_cin_exists");
    EXPECT_EQ(param_texts(e), (Pairs{{"cin", "X1"}}));
    // Its own CIN is no conflict; another's is.
    EXPECT_NO_THROW(write([&](db::Session& s) {
        // "x1" normalises to the CIN this same row holds, so the check has to leave out the parent
        // being updated; otherwise no parent with a CIN could be saved again.
        stu::update_parent(s, actor, holder, parent("Chraibi", "Omar", "0633333333", "x1"));
    }));
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      stu::update_parent(s, actor, first, parent("Alaoui", "Karim", "0611111111", "X1"));
                  });
              }).key(),
              "errors.parent_cin_exists");
    // The three parents created at the start: the refused creation left no row behind.
    EXPECT_EQ(count("PARENTS"), 3);
}

// When several fields are wrong, the error names just one, so the order of the checks is part of
// the contract. The case with a blank nom and an empty telephone expects "nom".
TEST_F(ParentRecordsTest, ValidationRefusesInItsOrder) {
    const struct {
        const char* name;
        stu::ParentData data;
        QString field;
    } cases[] = {
        {"telephone of spaces", parent("Alaoui", "Karim", "   "), "telephone"},
        {"no telephone",
         [] {
             // The telephone is reset after the data is built, to try a value that is absent apart
             // from one that is blank. Both must be refused with the same error.
             auto d = parent("Alaoui", "Karim", "");
             d.telephone.reset();
             return d;
         }(),
         "telephone"},
        {"nom before telephone", parent(" ", "Karim", ""), "nom"},
        {"prenom", parent("Alaoui", "", "0611111111"), "prenom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = business_error([&] { create_parent(c.data); });
        EXPECT_EQ(e.key(), "errors.field_required");
        EXPECT_EQ(param_texts(e), (Pairs{{"field", c.field}}));
    }
    // Every creation above was refused, so no parent 42 exists. The data itself is valid, which
    // leaves the unknown id as the reason for the refusal; the id comes back as text.
    const auto missing = business_error([&] {
        write([&](db::Session& s) { stu::update_parent(s, actor, 42, parent("A", "B", "0611111111")); });
    });
    EXPECT_EQ(param_texts(missing), (Pairs{{"entity", "PARENTS"}, {"id", "42"}}));
}

// An update tells a field that is absent, which keeps its stored value, from one given as blank,
// which is cleared. Callers must leave a field unset to preserve it.
TEST_F(ParentRecordsTest, UpdateChangesOnlyTheGivenFields) {
    auto full = parent("Alaoui", "Karim", "0611111111", "AB1");
    full.email = std::optional<QString>(QStringLiteral("k@exemple.ma"));
    full.profession = std::optional<QString>(QStringLiteral("Médecin"));
    full.informations = std::optional<QString>(QStringLiteral("Appeler le soir"));
    const Id id = create_parent(full);

    // The data built here carries no CIN, email, profession or informations, so those four must
    // survive while the telephone changes.
    write([&](db::Session& s) { stu::update_parent(s, actor, id, parent("Alaoui", "Karim", "0622222222")); });
    auto stored = row<models::Parent>(id);
    EXPECT_EQ(stored.telephone, QString("0622222222"));
    EXPECT_EQ(stored.cin, QString("AB1"));
    EXPECT_EQ(stored.email, QString("k@exemple.ma"));
    EXPECT_EQ(stored.profession, QString("Médecin"));
    EXPECT_EQ(stored.informations, QString("Appeler le soir"));

    auto clearing = parent("Alaoui", "Karim", "0622222222");
    // A single space counts as given: it is trimmed to nothing and stored as null, while the
    // profession, left unset in the same update, stays.
    clearing.email = std::optional<QString>(QStringLiteral(" "));
    write([&](db::Session& s) { stu::update_parent(s, actor, id, clearing); });
    stored = row<models::Parent>(id);
    EXPECT_EQ(stored.email, std::nullopt);
    EXPECT_EQ(stored.profession, QString("Médecin"));
    EXPECT_EQ(stored.code, "PA-000001");
    const auto records = journal("PARENTS");
    // One creation and two updates. A parent's update is logged without details, even though the
    // telephone changed, unlike a student's update, which lists its changed fields.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].action, "MODIFICATION");
    EXPECT_EQ(records[1].details, std::nullopt);
}

TEST_F(ParentRecordsTest, LinkRefusesUnknownRelationsAndRows) {
    const Id eleve = create(student());
    const Id p = create_parent(parent("Alaoui", "Karim", "0611111111"));
    // The relation is compared as it stands: "pere" in small letters is refused although "PERE" is
    // accepted. For ids that do not exist, the error names the table and the id looked for.
    const struct {
        Id eleve, parent_id;
        QString relation;
        Pairs params;
    } cases[] = {
        {eleve, p, "pere", {{"field", "type_relation"}}},
        {eleve, p, "", {{"field", "type_relation"}}},
        {999, 998, "pere", {{"field", "type_relation"}}},  // the relation is checked before the rows
        {999, p, "MERE", {{"entity", "ELEVES"}, {"id", "999"}}},
        {eleve, 998, "TUTEUR", {{"entity", "PARENTS"}, {"id", "998"}}},
    };
    for (const auto& c : cases) {
        const auto e = business_error([&] { link(c.eleve, c.parent_id, c.relation); });
        EXPECT_EQ(param_texts(e), c.params) << c.relation.toStdString();
    }
    // No refusal, whether over the relation or over a missing row, may leave a link behind.
    EXPECT_EQ(count("ELEVES_PARENTS"), 0);
}

// A student has at most one main contact: giving the flag to a new link takes it from the
// student's other links. Several parents may be financially responsible at once.
TEST_F(ParentRecordsTest, MainContactIsUniquePerStudentAndRelinkingRewritesTheLink) {
    const Id eleve = create(student());
    const Id other_student = create(student("Bennani", "Omar", "M"));
    const Id father = create_parent(parent("Alaoui", "Karim", "0611111111"));
    const Id mother = create_parent(parent("Alaoui", "Nadia", "0622222222"));
    link(eleve, father, "PERE", {.financial = true, .main_contact = true, .pickup = false, .info = "note"});
    link(other_student, father, "PERE", {.main_contact = true});
    // The mother takes over as main contact from the father, who had it for this student and keeps
    // it for the other one. Clearing the flag by parent, or across all links, would break the
    // second.
    link(eleve, mother, "MERE", {.financial = true, .main_contact = true});

    auto links = links_of(eleve);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_FALSE(links[0].contact_principal);
    // Only the main contact flag moved; the father stays financially responsible next to the
    // mother.
    EXPECT_TRUE(links[0].responsable_financier);
    EXPECT_TRUE(links[1].contact_principal);
    EXPECT_TRUE(links_of(other_student).at(0).contact_principal);  // another student's link is untouched

    // Linking the pair again rewrites all five values of the same row.
    link(eleve, father, "TUTEUR");
    links = links_of(eleve);
    // Still two rows, with the father's at index 0, so the pair was updated in place. The flags
    // and the note not given in the second call went back to their defaults instead of keeping
    // their former values.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].type_relation, "TUTEUR");
    EXPECT_FALSE(links[0].responsable_financier);
    EXPECT_TRUE(links[0].autorisation_recuperation);
    EXPECT_EQ(links[0].informations, std::nullopt);
    // A link is journaled under the student, with the parent's id in the details, so it belongs to
    // the student's history.
    const auto records = journal("ELEVES");
    EXPECT_EQ(records.back().action, "LIEN_PARENT");
    EXPECT_EQ(records.back().entite_id, QString::number(eleve));
    EXPECT_EQ(records.back().details, QString(R"({"parent_id": %1, "relation": "TUTEUR"})").arg(father));
}

TEST_F(ParentRecordsTest, UnlinkRemovesOnlyAnExistingLink) {
    const Id eleve = create(student());
    const Id p = create_parent(parent("Alaoui", "Karim", "0611111111"));
    // Removing a link that does not exist raises no error and writes no record, so the journal
    // must keep this length after the first unlink.
    const size_t before = journal("ELEVES").size();
    write([&](db::Session& s) { stu::unlink_parent(s, actor, eleve, p); });
    EXPECT_EQ(journal("ELEVES").size(), before);
    link(eleve, p, "PERE", {.main_contact = true});
    write([&](db::Session& s) { stu::unlink_parent(s, actor, eleve, p); });
    EXPECT_EQ(count("ELEVES_PARENTS"), 0);
    // The parent outlives the last link: unlinking removes the relation, not the person.
    EXPECT_EQ(count("PARENTS"), 1);
    EXPECT_EQ(journal("ELEVES").back().action, "RETRAIT_PARENT");
    EXPECT_EQ(journal("ELEVES").back().details, QString(R"({"parent_id": %1})").arg(p));
}

// The reference parent is the main contact, else a financial guardian, else any linked parent, and
// the earlier link wins within a rank. The reader for one student and the batch reader must agree
// on this.
TEST_F(ParentRecordsTest, ReferenceParentFollowsOneOrderInBothReaders) {
    struct Link {
        bool financial, main_contact;
    };
    const struct {
        const char* name;
        std::vector<Link> links;  // made in this order: parent A, then B
        int expected;             // index of the reference parent
    } cases[] = {
        {"main contact beats earlier financial guardian", {{true, false}, {false, true}}, 1},
        {"no flags: the earlier link", {{false, false}, {false, false}}, 0},
        {"two financial guardians: the earlier", {{true, false}, {true, false}}, 0},
        {"financial guardian beats earlier plain link", {{false, false}, {true, false}}, 1},
    };
    std::vector<Id> students;
    std::vector<QString> expected_cins;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Id eleve = create(student("Eleve", QString::number(n)));
        std::vector<Id> parents;
        for (size_t i = 0; i < c.links.size(); ++i) {
            // The counter moves on with each parent, so the B parents get C1, C3, C5 and C7 and no
            // two CINs collide. In the four cases the expected CINs are therefore "C1", "", "" and
            // "C7".
            const QString cin = i == 0 ? QString() : QStringLiteral("C%1").arg(n);  // A has no CIN
            parents.push_back(create_parent(parent("P", QString::number(++n), "0611111111",
                                                   cin.isEmpty() ? std::nullopt : std::optional(cin))));
            link(eleve, parents.back(), "AUTRE",
                 {.financial = c.links[i].financial, .main_contact = c.links[i].main_contact});
        }
        const auto ref = read([&](db::Session& s) { return stu::main_parent(s, eleve); });
        // The lines below dereference the result, so a missing parent has to stop the test here.
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->id, parents[c.expected]);
        students.push_back(eleve);
        // Taken from the parent that the single reader returned, so the comparison further down
        // checks the batch reader against it.
        expected_cins.push_back(ref->cin.value_or(QString()));
    }
    const Id alone = create(student("Seul", "Sans parent"));
    EXPECT_EQ(read([&](db::Session& s) { return stu::main_parent(s, alone); }), std::nullopt);

    auto listed = students;
    listed.push_back(alone);
    const auto cins = read([&](db::Session& s) { return stu::main_parent_cins(s, listed); });
    std::map<Id, QString> expected;
    for (size_t i = 0; i < students.size(); ++i) expected[students[i]] = expected_cins[i];
    EXPECT_EQ(cins, expected);  // "" for a parent without CIN; the student without links is absent
    // Makes sure the batch really held a parent without a CIN: in the second case the earlier
    // link, to A, wins.
    EXPECT_EQ(expected[students[1]], "");
    EXPECT_TRUE(read([&](db::Session& s) { return stu::main_parent_cins(s, {}); }).empty());
}

TEST_F(ParentRecordsTest, ChildrenAreCountedAndListedPerParent) {
    const Id a = create(student("Alaoui", "Sara"));
    const Id b = create(student("Alaoui", "Omar", "M"));
    const Id father = create_parent(parent("Alaoui", "Karim", "0611111111"));
    const Id mother = create_parent(parent("Alaoui", "Nadia", "0622222222"));
    const Id lonely = create_parent(parent("Bennani", "Ali", "0633333333"));
    link(a, father, "PERE");
    link(b, father, "PERE", {.financial = true});
    link(a, mother, "MERE");
    const auto counts = read([&](db::Session& s) {
        return stu::children_counts(s, {father, mother, lonely});
    });
    // A parent without children has no entry at all, not a zero, so a caller must read a missing
    // key as no children.
    EXPECT_EQ(counts, (std::map<Id, int>{{father, 2}, {mother, 1}}));
    EXPECT_TRUE(read([&](db::Session& s) { return stu::children_counts(s, {}); }).empty());

    const auto children = read([&](db::Session& s) { return stu::children_of(s, father); });
    ASSERT_EQ(children.size(), 2u);
    // The order of the children is not checked. Each entry is matched by its own ids instead: the
    // link must belong to the student beside it, and b alone was linked as a financial charge.
    for (const auto& c : children) {
        EXPECT_EQ(c.link.eleve_id, c.eleve.id);
        EXPECT_EQ(c.link.responsable_financier, c.eleve.id == b);
    }
    EXPECT_TRUE(read([&](db::Session& s) { return stu::children_of(s, lonely); }).empty());
}

// The expected lists are in order of nom, then prenom: Karim comes before Nadia though created
// later. Érrami comes after Zahraoui, because "É" sorts behind the ASCII letters when the bytes
// are compared.
TEST_F(ParentRecordsTest, SearchListsActiveParentsLetterCaseAside) {
    const Id z = create_parent(parent("Zahraoui", "Ilham", "0611111111", "ZZ9"));
    const Id e = create_parent(parent("Érrami", "Ömer", "0622 33 44 55"));
    const Id a2 = create_parent(parent("Alaoui", "Nadia", "0633333333"));
    const Id a1 = create_parent(parent("Alaoui", "Karim", "0644444444"));
    const Id gone = create_parent(parent("Alaoui", "Ancien", "0655555555"));
    write([&](db::Session& s) {
        auto p = db::get<models::Parent>(s, gone);
        p.actif = false;
        db::update(s, p);
    });
    // The text may be found in the name, the code, the CIN or the telephone. "33 44" matches only
    // "0622 33 44 55", since the spaces of a telephone are kept, and "ancien" finds no one because
    // that parent is inactive.
    const struct {
        QString text;
        std::vector<Id> expected;
    } cases[] = {
        {"", {a1, a2, z, e}}, {"  ", {a1, a2, z, e}}, {"érRAMI", {e}},
        {"ÖMER", {e}},        {"pa-000002", {e}},  // the code alone
        {"zz", {z}},          {"33 44", {e}},         {"ancien", {}},
    };
    for (const auto& c : cases) {
        const auto found = read([&](db::Session& s) { return stu::search_parents(s, c.text); });
        std::vector<Id> ids;
        for (const auto& p : found) ids.push_back(p.id);
        EXPECT_EQ(ids, c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(read([&](db::Session& s) { return stu::search_parents(s, "", 1); }).size(), 1u);
    // Found by CIN even when inactive.
    write([&](db::Session& s) {
        // Unlike the search, which lists active parents, the lookup by CIN takes no account of the
        // flag.
        auto p = db::get<models::Parent>(s, z);
        p.actif = false;
        db::update(s, p);
    });
    EXPECT_TRUE(read([&](db::Session& s) { return stu::find_parent_by_cin(s, QStringLiteral("zz9")); }));
}

}  // namespace
}  // namespace darsova::testing::students
