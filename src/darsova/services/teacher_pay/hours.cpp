/*
 * Lists the sessions whose hours await validation and validates chosen ones for hourly pay.
 * Validation marks each session and inserts a matching row with its minutes, month and validator,
 * so the two writes must stay together. It also gathers the teacher months touched and, once every
 * session is processed, withdraws their hourly computations. An error on one session ends the
 * call, leaving earlier writes to the caller's transaction.
 */
#include "darsova/services/teacher_pay/hours.h"

#include <algorithm>
#include <set>
#include <utility>

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay {

using models::SeanceRealisee;

namespace {
bool held(const SeanceRealisee& o) {
    return o.statut == status::REALISEE || o.statut == status::REMPLACEE;
}
}  // namespace

std::vector<SeanceRealisee> pending_hours(db::Session& s, Id teacher_id, const QString& mois) {
    const auto [first, month_end] = common::month_bounds(common::require_month_key(mois));
    // A session dated after today has not taken place, whatever its status says.
    const QDate last = std::min(month_end, clock::today());
    // For a month still to come, today lies before the first day, so the range is empty and no
    // session is returned.
    return db::select<SeanceRealisee>(s,
                                      "WHERE enseignant_id = ? AND date_seance BETWEEN ? AND ? AND statut IN "
                                      "('REALISEE', 'REMPLACEE') AND validee_paie = 0 ORDER BY date_seance",
                                      teacher_id, first, last);
}

int validate_hours(db::Session& s, const Actor& actor, const std::vector<Id>& occurrence_ids) {
    actor.require(perm::PAIE_ENSEIGNANTS_VALIDER_HEURES);
    int count = 0;
    // A set, so a teacher with ten sessions validated in one month has that month withdrawn once
    // rather than ten times.
    std::set<std::pair<Id, QString>> months;  // (teacher, month) that gained hours
    for (const Id id : occurrence_ids) {
        auto found = db::find<SeanceRealisee>(s, id);
        if (!found) throw NotFound(QStringLiteral("SEANCES_REALISEES"), id);
        auto& o = *found;
        if (!held(o))
            throw BusinessError(QStringLiteral("errors.occurrence_not_done"),
                                {{QStringLiteral("date"), date_text(o.date_seance)}});
        // This skip comes before the date and closed-month checks, so sending an already validated
        // session again does not fail even if its month has since been closed. It is not counted
        // and gets no second hours row.
        if (o.validee_paie) continue;
        if (o.date_seance > clock::today()) throw BusinessError(QStringLiteral("errors.session_future"));
        const QString mois = common::month_key(o.date_seance);
        // Checked for each session, since one call may mix teachers and months.
        if (s.scalar<long long>("SELECT 1 FROM PERIODES_REMUNERATION_ENSEIGNANTS WHERE enseignant_id = ? AND "
                                "mois = ? AND statut = 'CLOTUREE'",
                                o.enseignant_id, mois))
            throw BusinessError(QStringLiteral("errors.period_closed"), {{QStringLiteral("month"), mois}});
        o.validee_paie = true;
        db::update(s, o);
        models::HeureEnseigneeValidee h;
        h.enseignant_id = o.enseignant_id;
        h.seance_realisee_id = o.id;
        h.mois = mois;
        // The minutes are copied into the hours row, which holds its own figure for the month.
        h.minutes = o.duree_minutes;
        h.valide_par = actor.id;
        db::insert(s, h);
        months.emplace(o.enseignant_id, mois);
        ++count;
    }
    // An hourly month computed before these hours no longer matches its inputs.
    for (const auto& [teacher_id, mois] : months)
        invalidate_stale(s, teacher_id, mois, mois, pay_mode::HEURE);

    Json details = Json::object();
    details["seances"] = Json::array();
    // The record lists every identifier asked for, skipped ones included, while the count covers
    // only new validations. Three sessions with one already validated give three identifiers and a
    // count of 2.
    for (const Id id : occurrence_ids) details["seances"].push_back(id);
    details["validees"] = count;
    security::audit(s, actor, QStringLiteral("VALIDATION_HEURES"), QStringLiteral("SEANCES_REALISEES"), {},
                    details);
    return count;
}

}  // namespace darsova::services::teacher_pay
