// The readers behind the group and pedagogy screens: the teachers a group may take, distinct
// labels for namesakes, the groups list with its fill and computed status, a group's detail, the
// subject grid of a level and a level's offer saved by a form that showed only some subjects.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// Seeds teachers, groups, enrolments and pairings through the services, then checks what the
// readers return for the screens. Each test writes first and reads afterwards in a separate call,
// so the readers see stored rows. The last test goes full circle: it reads the grid of a level,
// saves a form built from it and reads the pairings again.
class GroupReadsTest : public StructureTest {
  protected:
    // The two lists are what the teacher declares; an empty one means no restriction. The first
    // name is the same for everybody, so labels differ only by surname or code.
    Id teacher_with(const QString& nom, const std::vector<Id>& subjects, const std::vector<Id>& levels) {
        return write([&](db::Session& s) {
            ped::TeacherData data;
            data.nom = nom;
            data.prenom = QStringLiteral("Ilan");
            data.telephone = QStringLiteral("0600000000");
            return ped::save_teacher(s, actor, data, subjects, levels).id;
        });
    }
    // Keeps the order of the choices, so comparing with an expected list checks the sorting as
    // well as the content.
    std::vector<Id> ids(const std::vector<ped_reads::Choice>& choices) {
        std::vector<Id> out;
        for (const auto& c : choices) out.push_back(c.id);
        return out;
    }
};

// A teacher who declares subjects (or levels) takes only those; one who declares none takes any.
TEST_F(GroupReadsTest, TeacherCandidatesFollowWhatEachTeacherDeclares) {
    const Id l1 = level("1AC"), l2 = level("2AC");
    const Id math = subject(), phys = subject("Physique", "PC");
    const Id any = teacher_with("Alami", {}, {});
    const Id math_only = teacher_with("Bennani", {math}, {});
    const Id l2_only = teacher_with("Chraibi", {}, {l2});
    const Id math_l1 = teacher_with("Daoudi", {math}, {l1});
    // This teacher declares nothing and would fit every case, but is suspended and so appears in
    // no expected list.
    teacher("Emrani", "SUSPENDU");
    // Both declarations have to fit: Daoudi, with math and the first level, is missing for math at
    // the second. When neither level nor subject is given, only the teacher without declarations
    // is offered.
    const struct {
        std::optional<Id> level, subject;
        std::vector<Id> expected;
    } cases[] = {
        {l1, math, {any, math_only, math_l1}},
        {l2, math, {any, math_only, l2_only}},
        {l1, phys, {any}},
        {l2, phys, {any, l2_only}},
        {std::nullopt, std::nullopt, {any}},
    };
    for (const auto& c : cases) {
        const auto got =
            read([&](db::Session& s) { return ped_reads::teacher_candidates(s, c.level, c.subject); });
        EXPECT_EQ(ids(got), c.expected);
    }
}

TEST_F(GroupReadsTest, ReplacementTeachersHaveDistinctLabels) {
    const Id y = year(), l = level(), m = subject();
    pair(l, {m});
    const Id current = teacher("Alami");
    // The two Bennani also share their first name, so both labels get the teacher code in
    // brackets, while Chraibi stays plain. Alami already holds the group and is not offered, which
    // leaves three.
    const Id first = teacher("Bennani"), second = teacher("Bennani"), other = teacher("Chraibi");
    const Id g = group(y, l, m, current);
    const auto got = read([&](db::Session& s) { return ped_reads::replacement_teachers(s, g); });
    ASSERT_EQ(got.size(), 3u);
    const auto code = [&](Id id) {
        return read([&](db::Session& s) { return db::get<models::Enseignant>(s, id).code; });
    };
    EXPECT_EQ(got[0].id, first);
    EXPECT_EQ(got[0].label, QStringLiteral("Bennani Ilan (%1)").arg(code(first)));
    EXPECT_EQ(got[1].id, second);
    EXPECT_EQ(got[1].label, QStringLiteral("Bennani Ilan (%1)").arg(code(second)));
    EXPECT_EQ(got[2].id, other);
    EXPECT_EQ(got[2].label, QStringLiteral("Chraibi Ilan"));
}

TEST_F(GroupReadsTest, GroupRowsCountActiveMembersAndFilterByComputedStatus) {
    const Id y = year(), l = level(), m = subject(), p = subject("Physique", "PC");
    pair(l, {m, p});
    const Id t = teacher();
    // Capacities of 2 and 10 let two enrolments fill the first group while the second stays open.
    const Id small = group(y, l, m, t, 2), large = group(y, l, p, t, 10);
    enrol(small);
    enrol(small);
    enrol(large);
    // A cancelled enrolment takes no place: the large group has two enrolments but counts 1.
    enrol(large, QStringLiteral("ANNULEE"));
    const auto all = read([&](db::Session& s) { return ped_reads::group_rows(s, {}); });
    ASSERT_EQ(all.size(), 2u);
    for (const auto& r : all) {
        EXPECT_EQ(r.enrolled, r.id == small ? 2 : 1);
        EXPECT_EQ(r.status, r.id == small ? ped::COMPLET : ped::OUVERT);
        EXPECT_EQ(r.level, QStringLiteral("1AC"));
    }
    // The status filter works on the computed value: the small group is COMPLET because it holds 2
    // of 2.
    const auto full = read([&](db::Session& s) { return ped_reads::group_rows(s, {}, ped::COMPLET); });
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].id, small);

    const auto detail = read([&](db::Session& s) { return ped_reads::group_detail(s, small); });
    EXPECT_EQ(detail.members.size(), 2u);
    EXPECT_EQ(detail.capacity.enrolled, 2);
    ASSERT_EQ(detail.history.size(), 1u);
    EXPECT_EQ(detail.history[0].teacher, QStringLiteral("kéltis Ilan"));
}

// The grid lists active subjects only; saving what it showed keeps a retired subject's pairing.
TEST_F(GroupReadsTest, ALevelSavedFromTheGridKeepsThePairingsItDidNotShow) {
    const Id l = level(), m = subject(), p = subject("Physique", "PC"), latin = subject("Latin", "LAT");
    pair(l, {m, p, latin});
    // Saving Latin again under its own id with a final false retires the subject, which is why the
    // grid goes from three rows to two.
    write([&](db::Session& s) {
        return ped::save_subject(s, actor, "Latin", "لاتينية", "LAT", latin, false).id;
    });
    const auto grid = read([&](db::Session& s) { return ped_reads::level_grid(s, l); });
    ASSERT_EQ(grid.size(), 2u);
    std::set<Id> shown;
    for (const auto& r : grid) shown.insert(r.subject_id);
    write([&](db::Session& s) {
        // Physics was shown but has no row in the form, so its pairing is switched off. Latin is
        // not in the shown set, so its absence from the rows must not be read as a removal.
        ped::set_shown_subject_levels(s, actor, l, shown, {{m, money_of("150"), 20}});
        return 0;
    });
    read([&](db::Session& s) {
        // Checks every stored pairing, including Latin, which the grid no longer returns: only
        // physics may be inactive.
        for (const auto& pairing : db::select<models::MatiereNiveau>(s, "WHERE niveau_id = ?", l))
            EXPECT_EQ(pairing.actif, pairing.matiere_id != p) << pairing.matiere_id;
        return 0;
    });
}

}  // namespace
}  // namespace darsova::testing
