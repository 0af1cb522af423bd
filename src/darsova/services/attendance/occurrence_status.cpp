// The status of a dated occurrence as the timetable side declares it, and the count of past
// occurrences left planned.
#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::attendance {

// Runs all its checks before changing the row: permission, known status, existing occurrence, pay,
// date, marks, then the substitute. A refusal therefore throws with the stored occurrence
// untouched. The teacher is settled along with the status, so the two are written in one update.
models::SeanceRealisee set_occurrence_status(db::Session& s, const Actor& actor, Id occurrence_id,
                                             const QString& statut, std::optional<Id> replacement_teacher_id,
                                             const QString& reason) {
    actor.require(perm::EMPLOIS_GERER);
    if (std::find(OCCURRENCE_STATUSES.begin(), OCCURRENCE_STATUSES.end(), statut) ==
        OCCURRENCE_STATUSES.end())
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    auto occurrence = db::find<models::SeanceRealisee>(s, occurrence_id);
    if (!occurrence) throw NotFound(QStringLiteral("SEANCES_REALISEES"), occurrence_id);
    // Once validated for pay, the occurrence accepts no call at all, not even one repeating its
    // present status.
    if (occurrence->validee_paie) throw BusinessError(QStringLiteral("errors.occurrence_paid"));
    // Teacher pay counts held and replaced occurrences: one that has not happened yet can be
    // neither. Cancelling ahead of time stays possible.
    if ((statut == status::REALISEE || statut == status::REMPLACEE) &&
        occurrence->date_seance > clock::today())
        throw BusinessError(QStringLiteral("errors.session_future"));
    // Only the presence of a row matters, so the query stops at the first mark; a single one
    // blocks the cancellation.
    if (statut == status::ANNULEE &&
        s.scalar<long long>("SELECT 1 FROM \"PRESENCES\" WHERE seance_realisee_id = ? LIMIT 1",
                            occurrence_id))
        throw BusinessError(QStringLiteral("errors.cancel_with_attendance"));

    // An identifier of 0 counts as none given.
    const bool replacement_given = replacement_teacher_id && *replacement_teacher_id != 0;
    if (statut == status::REMPLACEE) {
        const auto teacher =
            replacement_given ? db::find<models::Enseignant>(s, *replacement_teacher_id) : std::nullopt;
        // No substitute given, an unknown one and an inactive one all end in this same error.
        if (!teacher || teacher->statut != status::ACTIF)
            throw BusinessError(QStringLiteral("errors.teacher_not_active"));
        occurrence->enseignant_id = teacher->id;
    } else {
        // Any other status takes the teacher from the session again, which undoes an earlier
        // replacement: going from REMPLACEE to REALISEE drops the substitute's identifier.
        occurrence->enseignant_id = attendance::session_teacher(
            s, db::get<models::Seance>(s, occurrence->seance_id), occurrence->date_seance);
    }

    // Kept before the overwrite, for the journal's "avant".
    const QString before = occurrence->statut;
    occurrence->statut = statut;
    db::update(s, *occurrence);
    security::audit(
        s, actor, QStringLiteral("STATUT_SEANCE"), QStringLiteral("SEANCES_REALISEES"), occurrence_id,
        Json{
            {"avant", before}, {"apres", statut}, {"remplacant", replacement_teacher_id}, {"motif", reason}});
    return *occurrence;
}

// The comparison with today is strict: a session still PREVUE today is not counted, one from
// yesterday is. The school year is found on the group, reached through the session.
int unresolved_past_sessions(db::Session& s, std::optional<Id> year_id, const QDate& today) {
    const bool by_year = year_id && *year_id != 0;
    const std::string sql =
        "SELECT COUNT(*) FROM \"SEANCES_REALISEES\" sr JOIN \"SEANCES\" se ON se.id = sr.seance_id "
        "JOIN \"GROUPES_SCOLAIRES\" g ON g.id = se.groupe_id "
        "WHERE sr.statut = 'PREVUE' AND sr.date_seance < ?" +
        std::string(by_year ? " AND g.annee_id = ?" : "");
    // The same flag adds the second placeholder and its value, so the two stay in step.
    const auto n = by_year ? s.scalar<long long>(sql, today, *year_id) : s.scalar<long long>(sql, today);
    return static_cast<int>(n.value_or(0));
}

}  // namespace darsova::services::attendance
