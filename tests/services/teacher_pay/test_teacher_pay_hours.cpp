// Validated teaching hours: the pending held sessions of a teacher's month, their validation with
// its refusals, and the hourly months a late validation sends back to be computed.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/teacher_pay/hours.h"
#include "test_teacher_pay_fixture.h"

namespace darsova::testing::teacher_pay {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Sessions are created with a status and a length, then listed, validated and compared with the
// stored hours. The calls bear on any teacher, because several tests set two teachers side by
// side.
class TeacherPayHoursTest : public TeacherPayTest {
  protected:
    // Keeps the order of the service, so the tests check the order of the list as well as its
    // content.
    std::vector<Id> pending(Id teacher_id, const QString& mois) {
        std::vector<Id> ids;
        for (const auto& o : read([&](db::Session& s) { return tps::pending_hours(s, teacher_id, mois); }))
            ids.push_back(o.id);
        return ids;
    }
    std::vector<models::HeureEnseigneeValidee> validated() {
        // Ordered by id, hence in the order of insertion, which the tests compare with the order
        // of the call.
        return read(
            [&](db::Session& s) { return db::select<models::HeureEnseigneeValidee>(s, "ORDER BY id"); });
    }
    void close(Id teacher_id, const QString& mois) {
        const Id p = period(teacher_id, mois);
        write([&](db::Session& s) {
            s.exec("UPDATE PERIODES_REMUNERATION_ENSEIGNANTS SET statut = 'CLOTUREE' WHERE id = ?", p);
        });
    }
};

TEST_F(TeacherPayHoursTest, EmptyListStillNeedsThePermissionAndIsAudited) {
    const auto viewer = actor_with({"paie_enseignants.voir"});
    // An empty list would change nothing, but the permission is checked all the same.
    EXPECT_EQ(
        business_error([&] { write([&](db::Session& s) { tps::validate_hours(s, viewer, {}); }); }).key(),
        "errors.permission_denied");
    EXPECT_EQ(validate({}), 0);
    const auto records = journal("SEANCES_REALISEES");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "VALIDATION_HEURES");
    // A call can cover several sessions, so the record points to none in particular and lists them
    // in its details.
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, R"({"seances": [], "validees": 0})");
}

TEST_F(TeacherPayHoursTest, HeldSessionsOfTheMonthAreValidatedOnce) {
    // The later session is created first and has the lower id, so the expected list proves the
    // order is by date. The planned, the cancelled and the November sessions must stay out.
    const Id last = occurrence(prof, QDate(2024, 10, 31), 90);
    const Id first = occurrence(prof, QDate(2024, 10, 1), 60);
    occurrence(prof, QDate(2024, 10, 8), 60, "PREVUE");
    occurrence(prof, QDate(2024, 10, 15), 60, "ANNULEE");
    occurrence(prof, QDate(2024, 11, 1), 60);
    EXPECT_EQ(pending(prof, "2024-10"), (std::vector<Id>{first, last}));

    // The repeated id counts once, and the result is the number of sessions newly validated: 2 for
    // three ids. The journal keeps the list as received, repetition included.
    EXPECT_EQ(validate({first, first, last}), 2);
    EXPECT_TRUE(pending(prof, "2024-10").empty());
    const auto rows = validated();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].seance_realisee_id, first);
    EXPECT_EQ(rows[0].minutes, 60);
    EXPECT_EQ(rows[0].mois, "2024-10");
    EXPECT_EQ(rows[0].valide_par, actor.id);
    EXPECT_EQ(rows[1].minutes, 90);
    EXPECT_EQ(journal("SEANCES_REALISEES").back().details,
              QString(R"({"seances": [%1, %1, %2], "validees": 2})").arg(first).arg(last));
    // Validating again is not an error: it adds nothing and returns 0.
    EXPECT_EQ(validate({first, last}), 0);

    // The attendance services now keep the session as it was paid.
    const auto e = business_error([&] {
        write(
            [&](db::Session& s) { services::attendance::set_occurrence_status(s, actor, first, "ANNULEE"); });
    });
    EXPECT_EQ(e.key(), "errors.occurrence_paid");
}

TEST_F(TeacherPayHoursTest, ASessionNotHeldRefusesTheWholeCall) {
    const Id a = occurrence(prof, QDate(2024, 10, 1));
    const Id b = occurrence(prof, QDate(2024, 10, 2));
    const Id planned = occurrence(prof, QDate(2024, 10, 9), 90, "PREVUE");
    // The two held sessions come before the planned one in the list. The refusal still undoes the
    // whole call, so both remain pending.
    const auto e = business_error([&] { validate({a, b, planned}); });
    EXPECT_EQ(e.key(), "errors.occurrence_not_done");
    // The date is given day first, as a person reads it, and not in the form used for months.
    EXPECT_EQ(param_texts(e), (Pairs{{"date", "09/10/2024"}}));
    EXPECT_TRUE(validated().empty());
    EXPECT_EQ(pending(prof, "2024-10").size(), 2u);
    // An unknown id also refuses the call, even beside a valid one.
    const auto missing = business_error([&] { validate({a, 777777}); });
    EXPECT_EQ(param_texts(missing), (Pairs{{"entity", "SEANCES_REALISEES"}, {"id", "777777"}}));
}

TEST_F(TeacherPayHoursTest, EachSessionIsJudgedByTheMonthOfItsOwnTeacher) {
    const Id other = teacher("Chraibi");
    // March is closed for the first teacher alone, and April, opened next, cannot receive the
    // refused hours in its place. Both sessions fall on the same day, so the teacher is what makes
    // the difference. The second teacher has no period for March, which does not prevent
    // validation.
    close(prof, "2025-03");
    period(prof, "2025-04");
    const Id closed = occurrence(prof, QDate(2025, 3, 31));
    const Id theirs = occurrence(other, QDate(2025, 3, 31));
    const auto e = business_error([&] { validate({closed}); });
    EXPECT_EQ(e.key(), "errors.period_closed");
    EXPECT_EQ(param_texts(e), (Pairs{{"month", "2025-03"}}));
    EXPECT_EQ(validate({theirs}), 1);
}

TEST_F(TeacherPayHoursTest, ReplacedSessionIsPaidToTheReplacingTeacher) {
    const Id other = teacher("Chraibi");
    // The session was planned for one teacher and given by another. It is listed, and its hours
    // are recorded, under the one who replaced.
    const Id o = occurrence(prof, QDate(2024, 10, 3), 120, "REMPLACEE", other);
    EXPECT_TRUE(pending(prof, "2024-10").empty());
    EXPECT_EQ(pending(other, "2024-10"), std::vector<Id>{o});
    validate({o});
    EXPECT_EQ(validated().at(0).enseignant_id, other);
}

// A session dated after today has not taken place, whatever status it carries (one declared
// before the attendance services refused it, or with the clock set back): it is neither listed
// nor validated until its day comes.
TEST_F(TeacherPayHoursTest, SessionsAfterTodayAreNeitherListedNorValidated) {
    const Id other = teacher("Chraibi");
    const Id past = occurrence(prof, QDate(2024, 10, 2), 60);
    const Id held = occurrence(prof, QDate(2024, 10, 3), 60);
    const Id replaced = occurrence(prof, QDate(2024, 10, 3), 120, "REMPLACEE", other);
    // The clock stops on the evening of 2 October. The session of that day counts as past, those
    // of the 3rd do not.
    clock::FixedClock clock(clock::wall(QDate(2024, 10, 2), QTime(18, 0)));
    EXPECT_EQ(pending(prof, "2024-10"), std::vector<Id>{past});
    EXPECT_TRUE(pending(other, "2024-10").empty());
    // Each future session is sent with a valid one, to show that the valid one is not kept either.
    // The replaced session is refused like the held one.
    for (const Id future : {held, replaced}) {
        EXPECT_EQ(business_error([&] { validate({past, future}); }).key(), "errors.session_future");
        EXPECT_TRUE(validated().empty());
        EXPECT_FALSE(row<models::SeanceRealisee>(future).validee_paie);
    }

    // The day decides and not the hour: at eight in the morning the sessions of the 3rd can
    // already be validated.
    clock.set(clock::wall(QDate(2024, 10, 3), QTime(8, 0)));  // their day has come
    EXPECT_EQ(pending(prof, "2024-10"), (std::vector<Id>{past, held}));
    EXPECT_EQ(pending(other, "2024-10"), std::vector<Id>{replaced});
    EXPECT_EQ(validate({past, held, replaced}), 3);
}

// Hours validated after an hourly month was computed: the month goes back to be computed and
// cannot be settled or closed on the old figure; other modes are not concerned by hours.
TEST_F(TeacherPayHoursTest, LateHoursSendTheComputedHourlyMonthBack) {
    hourly(prof, "80");
    const Id october = period(prof, "2024-10");
    // 90 minutes at 80 give 120.00 for the first calculation. The late 60 minutes make 150 in all,
    // so 2.5 h x 80 = 200.00 once computed again.
    validate({occurrence(prof, QDate(2024, 10, 1), 90)});
    const auto before = compute(october);
    const Id late = occurrence(prof, QDate(2024, 10, 2), 60);
    validate({late});
    EXPECT_EQ(period_row(october).statut, "OUVERTE");
    // No calculation is current until the month is computed again. The former one stays in the
    // table with its flag removed.
    EXPECT_FALSE(current(october).has_value());
    EXPECT_FALSE(row<models::CalculRemunerationEnseignant>(before.id).courant);
    EXPECT_EQ(compute(october).montant_calcule.to_string(), "200.00");

    const Id other = teacher("Chraibi");
    monthly(other, "3000");
    const Id theirs = period(other, "2024-10");
    compute(theirs);
    // These hours are validated like any others, but a monthly salary does not depend on them, so
    // the calculation stands.
    validate({occurrence(other, QDate(2024, 10, 4))});
    EXPECT_EQ(period_row(theirs).statut, "CALCULEE");
}

}  // namespace
}  // namespace darsova::testing::teacher_pay
