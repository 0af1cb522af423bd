/*
 * Pins the clock, then builds the school structure from the year down to the weekly session,
 * storing the resulting ids in members that the tests read directly. The usual path through the
 * helpers is to enrol students, obtain the occurrence of the session on a date, save marks against
 * that occurrence and read its sheet back. The helpers go through write or read calls of their
 * own, so a test passes ids between them rather than open sessions. Service calls act as the full
 * actor unless save() is given another one.
 */
#pragma once
// One group with a Monday slot from 09:00 to 10:30 over the school year, named students enrolled
// in it, and a fixed "today" (Wednesday 16 October 2024), shared by the attendance and
// assessment tests.
#include <memory>

#include "darsova/foundation/clock.h"
#include "darsova/services/attendance/roll_call.h"
#include "support/statement_count.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {

namespace att = services::attendance;

inline const QDate kToday(2024, 10, 16);       // a Wednesday
inline const QDate kMonday(2024, 10, 14);      // the slot's day before today
inline const QDate kNextMonday(2024, 10, 21);  // after today
// Both bounds are Mondays, so the first and last possible occurrences fall on the limits
// themselves: 301 days apart, which makes 44 Mondays.
inline const QDate kSlotFrom(2024, 9, 2);
inline const QDate kSlotTo(2025, 6, 30);

inline const std::set<QString> kAttendancePermissions = {"presences.voir",     "presences.saisir",
                                                         "presences.modifier", "emplois.gerer",
                                                         "evaluations.gerer",  "documents.voir"};

class AttendanceTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Set before the year, group and session are created, so code that asks this clock for the
        // time sees 10:00 on kToday from then on. It is held by pointer because it must outlive
        // SetUp.
        clock_ = std::make_unique<clock::FixedClock>(clock::wall(kToday, QTime(10, 0)));
        annee = year();
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        pair(niveau, {math});
        prof = teacher("kéltis");
        grp = group(annee, niveau, math, prof);
        salle = room("Salle 1");
        // The argument 1 is the weekday, Monday, numbered as in QDate::dayOfWeek().
        slot = write([&](db::Session& s) {
                   return services::pedagogy::save_session(s, actor, grp, salle, 1, QTime(9, 0),
                                                           QTime(10, 30), kSlotFrom, kSlotTo);
               }).id;
        full = actor_with(kAttendancePermissions);
    }
    void TearDown() override {
        // Released before the base class tears down, in the reverse order of SetUp.
        clock_.reset();
        StructureTest::TearDown();
    }

    // A student with these names enrolled in the group (a new annual registration each time).
    Id enrol_named(Id group_id, const QString& nom, const QString& prenom, QDate from = QDate(2024, 9, 10),
                   std::optional<QDate> to = std::nullopt, const QString& status = "ACTIVE") {
        return write([&](db::Session& s) {
            models::Eleve e;
            // The counter is padded to six digits, giving EL-000001, then EL-000002, so students
            // with identical names still get distinct codes.
            e.code = QStringLiteral("EL-%1").arg(++named_, 6, 10, QLatin1Char('0'));
            e.nom = nom;
            e.prenom = prenom;
            e.sexe = QStringLiteral("M");
            db::insert(s, e);
            // Year and level are taken from the group itself, so the registration matches it even
            // when group_id is not grp.
            const auto g = db::get<models::GroupeScolaire>(s, group_id);
            models::InscriptionAnnuelle ia;
            ia.eleve_id = e.id;
            ia.annee_id = g.annee_id;
            ia.niveau_id = g.niveau_id;
            ia.date_inscription = from;
            db::insert(s, ia);
            models::InscriptionGroupe ig;
            ig.inscription_annuelle_id = ia.id;
            ig.eleve_id = e.id;
            ig.groupe_id = group_id;
            ig.nom_groupe_inscription = g.nom_affiche;
            ig.date_debut = from;
            ig.date_fin = to;
            ig.tarif_mensuel = g.tarif_mensuel;
            ig.statut = status;
            db::insert(s, ig);
            // This is the id of the group enrolment, not of the student or of the annual
            // registration.
            return ig.id;
        });
    }

    // A default argument cannot name a non-static member, so 0 stands for "use slot"; save() does
    // the same with a null actor and full.
    models::SeanceRealisee occurrence(QDate day = kMonday, Id seance = 0) {
        return write(
            [&](db::Session& s) { return att::get_occurrence(s, full, seance ? seance : slot, day); });
    }
    int save(Id occurrence_id, const att::Marks& marks, const services::Actor* by = nullptr) {
        return write(
            [&](db::Session& s) { return att::save_attendance(s, by ? *by : full, occurrence_id, marks); });
    }
    std::vector<att::SheetLine> sheet(Id occurrence_id) {
        return read([&](db::Session& s) { return att::attendance_sheet(s, occurrence_id); });
    }
    // A table name cannot be bound as a parameter, so it is pasted into the SQL; pass literal
    // names.
    long long count_rows(const char* table) {
        return read([&](db::Session& s) {
            return s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"").value_or(0);
        });
    }

    Id annee = 0, niveau = 0, math = 0, prof = 0, grp = 0, salle = 0, slot = 0;
    services::Actor full;

  private:
    std::unique_ptr<clock::FixedClock> clock_;
    int named_ = 0;
};

}  // namespace darsova::testing
