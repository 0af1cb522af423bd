/*
 * Records teacher absences by comparing the marks sent with the rows stored for the day, and
 * searches them over a period. save_teacher_absences loads the day through teacher_absences_on,
 * then inserts, updates or deletes row by row, keeping that map in step with the table. The days
 * open for recording are decided by marks_open_on, which the roll call uses as well.
 */
#include "darsova/services/attendance/teacher_absences.h"

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/attendance/counted_enrolments.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::attendance {

std::map<std::int64_t, models::AbsenceEnseignant> teacher_absences_on(db::Session& s, const QDate& day) {
    std::map<std::int64_t, models::AbsenceEnseignant> out;
    for (auto& row : db::select<models::AbsenceEnseignant>(s, "WHERE date_absence = ?", day))
        out.emplace(row.enseignant_id, std::move(row));
    return out;
}

bool may_record_teacher_absences(const Actor& actor, const QDate& day) {
    return actor.can(perm::PRESENCES_SAISIR) && marks_open_on(day);
}

int save_teacher_absences(db::Session& s, const Actor& actor, const QDate& day, const TeacherMarks& marks) {
    actor.require(perm::PRESENCES_SAISIR);
    // Comes before marks_open_on, which is false for an invalid day too: the other way round, such
    // a day would be reported as a future one.
    common::require_date(day);
    if (!marks_open_on(day)) throw BusinessError(QStringLiteral("errors.attendance_future"));

    auto existing = teacher_absences_on(s, day);
    int count = 0;
    for (const auto& [teacher_id, mark] : marks) {
        const auto reason = detail::clean_text(mark.reason);
        const auto it = existing.find(teacher_id);
        if (mark.absent && it == existing.end()) {
            // The teacher is looked up only before an insert. A mark "not absent" for an unknown
            // identifier matches no branch and passes without an error.
            if (!db::find<models::Enseignant>(s, teacher_id))
                throw NotFound(QStringLiteral("ENSEIGNANTS"), teacher_id);
            models::AbsenceEnseignant row;
            row.enseignant_id = teacher_id;
            row.date_absence = day;
            row.justifiee = mark.justified;
            row.motif = reason;
            db::insert(s, row);
            // A later entry for the same teacher then updates or removes this row instead of
            // inserting a second one.
            existing.emplace(teacher_id, std::move(row));
            ++count;
        } else if (mark.absent) {
            auto& row = it->second;
            if (row.justifiee == mark.justified && row.motif == reason) continue;
            row.justifiee = mark.justified;
            row.motif = reason;
            db::update(s, row);
            ++count;
        } else if (it != existing.end()) {
            actor.require(perm::PRESENCES_MODIFIER);
            // The row is deleted through the map's element, so the element is erased only
            // afterwards. Erasing it lets a later "absent" entry for this teacher insert a new
            // row.
            db::remove(s, it->second);
            existing.erase(it);
            ++count;
        }
    }
    security::audit(s, actor, QStringLiteral("ABSENCES_ENSEIGNANTS"), QStringLiteral("ABSENCES_ENSEIGNANTS"),
                    {}, Json{{"date", day}, {"lignes", count}});
    return count;
}

std::vector<TeacherAbsence> search_teacher_absences(db::Session& s, const QDate& start, const QDate& end,
                                                    std::optional<std::int64_t> teacher_id) {
    const bool by_teacher = teacher_id && *teacher_id != 0;
    const std::string sql =
        "SELECT " + detail::qualified_columns<models::AbsenceEnseignant>("a") + ", " +
        detail::qualified_columns<models::Enseignant>("t") +
        " FROM \"ABSENCES_ENSEIGNANTS\" a JOIN \"ENSEIGNANTS\" t ON t.id = a.enseignant_id "
        "WHERE a.date_absence BETWEEN ? AND ?" +
        std::string(by_teacher ? " AND a.enseignant_id = ?" : "") + " ORDER BY a.date_absence DESC";
    // The absence's columns come first in the SELECT, so their number is the index where the
    // teacher's begin: with 5 of them at 0 to 4, the teacher is read from 5.
    static const int first = detail::column_count<models::AbsenceEnseignant>();
    std::vector<TeacherAbsence> out;
    const auto add = [&](const db::Statement& st) {
        out.push_back(
            {db::read_row<models::AbsenceEnseignant>(st), db::read_row<models::Enseignant>(st, first)});
    };
    // The third "?" is in the SQL only when by_teacher is true, so the values bound must follow
    // the same test.
    if (by_teacher)
        s.each(sql, add, start, end, *teacher_id);
    else
        s.each(sql, add, start, end);
    return out;
}

}  // namespace darsova::services::attendance
