// The status of a dated occurrence declared from the timetable side, and the count of past
// occurrences left planned.
#include <gtest/gtest.h>

#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

class OccurrenceStatusTest : public AttendanceTest {
  protected:
    // Declares a status in a write session as the full actor, so the tests that use it meet no
    // permission error. Leaving out the replacement passes nullopt and leaving out the reason
    // passes an empty text.
    models::SeanceRealisee set(Id occ, const QString& status, std::optional<Id> replacement = std::nullopt,
                               const QString& reason = QString()) {
        return write([&](db::Session& s) {
            return att::set_occurrence_status(s, full, occ, status, replacement, reason);
        });
    }
};

TEST_F(OccurrenceStatusTest, ReplacementNeedsAnActiveTeacher) {
    const Id occ = occurrence().id;
    const Id on_leave = teacher("absent", "CONGE");
    const Id substitute = teacher("vorane");
    // No teacher, id 0, an unknown id and a teacher on leave all end in the same error, so a
    // caller cannot tell them apart by its key. The slot's own teacher is accepted as the
    // replacement.
    const struct {
        std::optional<Id> teacher;
        bool accepted;
    } cases[] = {
        {std::nullopt, false}, {Id{0}, false}, {Id{99999}, false},
        {on_leave, false},     {prof, true},   {substitute, true},
    };
    for (const auto& c : cases) {
        if (c.accepted)
            EXPECT_EQ(set(occ, "REMPLACEE", c.teacher).enseignant_id, *c.teacher);
        else
            EXPECT_EQ(business_error([&] { set(occ, "REMPLACEE", c.teacher); }).key(),
                      "errors.teacher_not_active");
    }
    // Held again: the slot's own teacher comes back.
    EXPECT_EQ(set(occ, "REALISEE").enseignant_id, prof);
    // Read back from the table, so the teacher's return is stored and not just set on the returned
    // object.
    EXPECT_EQ(row<models::SeanceRealisee>(occ).enseignant_id, prof);
}

TEST_F(OccurrenceStatusTest, AuditRecordsEveryDeclaration) {
    const Id occ = occurrence().id;
    const Id substitute = teacher("vorane");
    set(occ, "REMPLACEE", substitute, "maladie");
    set(occ, "PREVUE", substitute);
    const auto records = journal("SEANCES_REALISEES");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "STATUT_SEANCE");
    EXPECT_EQ(records[0].details,
              QStringLiteral(R"({"avant": "PREVUE", "apres": "REMPLACEE", "remplacant": %1, )"
                             R"("motif": "maladie"})")
                  .arg(substitute));
    // Going back to PREVUE needs no replacement, yet the id passed is journalled as given, and the
    // missing reason becomes an empty text.
    EXPECT_EQ(records[1].details,
              QStringLiteral(R"({"avant": "REMPLACEE", "apres": "PREVUE", "remplacant": %1, )"
                             R"("motif": ""})")
                  .arg(substitute));
}

TEST_F(OccurrenceStatusTest, RefusalsInOrder) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id held = occurrence().id;
    save(held, {{a, {"PRESENT", std::nullopt}}});
    const Id paid = occurrence(kMonday.addDays(-7)).id;
    write([&](db::Session& s) {
        auto occ = db::get<models::SeanceRealisee>(s, paid);
        occ.validee_paie = true;
        db::update(s, occ);
    });
    const auto planner = actor_with({"presences.saisir"});

    // One call that breaks three rules at once: missing permission, unknown status, unknown id.
    // The permission is reported; the next two checks drop one fault each and so reveal the rest
    // of the order.
    EXPECT_EQ(param_texts(business_error([&] {
                  write([&](db::Session& s) { att::set_occurrence_status(s, planner, 99999, "NOPE"); });
              })),
              (std::vector<std::pair<QString, QString>>{{"permission", "emplois.gerer"}}));
    EXPECT_EQ(business_error([&] { set(99999, "NOPE"); }).key(), "errors.invalid_status");
    EXPECT_EQ(business_error([&] { set(99999, "ANNULEE"); }).key(), "errors.not_found");
    // Once the occurrence is marked as paid, all four statuses are refused, even PREVUE, which it
    // already has.
    for (const char* status : {"PREVUE", "REALISEE", "ANNULEE", "REMPLACEE"})
        EXPECT_EQ(business_error([&] { set(paid, status, prof); }).key(), "errors.occurrence_paid") << status;
    // Saved marks block cancelling, but not the return to planned checked next.
    EXPECT_EQ(business_error([&] { set(held, "ANNULEE"); }).key(), "errors.cancel_with_attendance");
    EXPECT_EQ(set(held, "PREVUE").statut, "PREVUE");
}

TEST_F(OccurrenceStatusTest, FutureOccurrenceCannotBeDeclaredHeldOrReplaced) {
    // Teacher pay counts held and replaced occurrences: one that has not taken place is neither.
    const Id future = occurrence(kNextMonday).id;
    const Id substitute = teacher("vorane");
    for (const char* status : {"REALISEE", "REMPLACEE"}) {
        EXPECT_EQ(business_error([&] { set(future, status, substitute); }).key(), "errors.session_future")
            << status;
        // The row is read back after each refusal: a status or substitute written before the date
        // check would show here.
        const auto stored = row<models::SeanceRealisee>(future);
        EXPECT_EQ(stored.statut, "PREVUE") << status;
        EXPECT_EQ(stored.enseignant_id, prof) << status;
    }
    EXPECT_TRUE(journal("SEANCES_REALISEES").empty());
    // Cancelling ahead and taking that back stay possible, since neither says the session took
    // place.
    EXPECT_EQ(set(future, "ANNULEE").statut, "ANNULEE");
    EXPECT_EQ(set(future, "PREVUE").statut, "PREVUE");
    EXPECT_EQ(set(occurrence(kMonday).id, "REALISEE").statut, "REALISEE");  // a past day is fine
    // This asks for the same Monday as the line above and gets the same row, so it goes from held
    // to replaced.
    EXPECT_EQ(set(occurrence(kMonday).id, "REMPLACEE", substitute).enseignant_id, substitute);
}

TEST_F(OccurrenceStatusTest, UnresolvedPastSessionsCountsPlannedDaysBeforeToday) {
    write([&](db::Session& s) {
        // The slot moves to Wednesday so that an occurrence can fall on today itself, the boundary
        // of the count.
        auto se = db::get<models::Seance>(s, slot);
        se.jour = 3;  // Wednesday, like today
        db::update(s, se);
    });
    const QDate wed = kToday;
    occurrence(wed);                                          // today: not counted
    occurrence(wed.addDays(-7));                              // counted
    occurrence(wed.addDays(-14));                             // counted
    set(occurrence(wed.addDays(-21)).id, "REALISEE");         // held
    set(occurrence(wed.addDays(-28)).id, "ANNULEE");          // cancelled
    set(occurrence(wed.addDays(-35)).id, "REMPLACEE", prof);  // replaced
    const Id other_year = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));

    const auto count = [&](std::optional<Id> y) {
        return read([&](db::Session& s) { return att::unresolved_past_sessions(s, y, kToday); });
    };
    EXPECT_EQ(count(std::nullopt), 2);
    // Id 0 means no year filter, like nullopt; it does not look for a year numbered 0.
    EXPECT_EQ(count(Id{0}), 2);
    EXPECT_EQ(count(annee), 2);
    EXPECT_EQ(count(other_year), 0);
    // With tomorrow taken as today, the planned occurrence of wed becomes past and raises the
    // count from 2 to 3.
    EXPECT_EQ(
        read([&](db::Session& s) { return att::unresolved_past_sessions(s, std::nullopt, wed.addDays(1)); }),
        3);
}

}  // namespace
}  // namespace darsova::testing
