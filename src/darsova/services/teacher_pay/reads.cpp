/*
 * Gathers the data behind the pay screen by running separate queries and joining their results in
 * memory through maps keyed by id. The month view starts from the teacher's period row: its id
 * leads to the calculation, the percentage lines and the settlements, while the convention and the
 * advances are looked up by teacher. No function here keeps state between calls; the session
 * passed in carries every read. Only month_list can write, through the ledger's overview, so it
 * alone needs a write session.
 */
#include "darsova/services/teacher_pay/reads.h"

#include <set>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/hours.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::services::teacher_pay::reads {

namespace tps = services::teacher_pay;

MonthList month_list(db::Session& s, const Actor& actor, const QString& mois) {
    MonthList out;
    out.rows = tps::ledger.month_overview(s, actor, mois);
    // The totals are summed from the very rows returned, so the totals line cannot disagree with
    // the list. `calcule` is passed on as an optional, absent for a month without a calculation.
    for (const auto& row : out.rows) out.totals.add(row.second.calcule, row.second.avances, row.second.paye);
    return out;
}

std::optional<models::PeriodeRemunerationEnseignant> find_period(db::Session& s, Id teacher_id,
                                                                 const QString& mois) {
    return db::select_one<models::PeriodeRemunerationEnseignant>(s, " WHERE enseignant_id = ? AND mois = ?",
                                                                 teacher_id, mois);
}

MonthDetail month_detail(db::Session& s, Id teacher_id, const QString& mois) {
    MonthDetail d;
    d.period = find_period(s, teacher_id, mois);
    d.convention = tps::convention_for_month(s, teacher_id, mois);
    std::vector<models::DetailPourcentageEnseignant> lines;
    std::vector<models::ReglementEnseignant> settlements;
    // Without a period there is no id to query by, so `calc`, `lines` and `settlements` stay empty
    // and the loops below do nothing for them.
    if (d.period) {
        d.calc = tps::current_calc(s, d.period->id);
        lines = tps::percentage_details(s, d.period->id);
        settlements = db::select<models::ReglementEnseignant>(s, " WHERE periode_id = ?", d.period->id);
    }
    // Filtered by teacher and not by month: an advance charged to another month is listed too,
    // which is why the months' keys are looked up below.
    const auto advances =
        db::select<models::AvanceEnseignant>(s, " WHERE enseignant_id = ? AND statut = 'VALIDE'", teacher_id);

    // The names and months the rows show, each kind read once.
    std::set<Id> students, groups, modes, periods;
    for (const auto& l : lines) {
        students.insert(l.eleve_id);
        groups.insert(l.groupe_id);
    }
    for (const auto& r : settlements) modes.insert(r.mode_paiement_id);
    for (const auto& a : advances)
        if (a.periode_imputation_id) periods.insert(*a.periode_imputation_id);
    // An id can be absent from these maps, so each lookup below is tested against end() before
    // use.
    const auto student_rows = db::select_by_ids<models::Eleve>(s, students);
    const auto group_rows = db::select_by_ids<models::GroupeScolaire>(s, groups);
    const auto mode_rows = db::select_by_ids<models::ModePaiement>(s, modes);
    const auto period_rows = db::select_by_ids<models::PeriodeRemunerationEnseignant>(s, periods);

    d.lines.reserve(lines.size());
    // The ids are looked up before std::move(l) hands the line over; `lines` must not be read
    // after this loop.
    for (auto& l : lines) {
        const auto st = student_rows.find(l.eleve_id);
        const auto gr = group_rows.find(l.groupe_id);
        d.lines.push_back({std::move(l), st != student_rows.end() ? st->second.nom_complet() : QString(),
                           gr != group_rows.end() ? gr->second.nom_affiche : QString()});
    }
    d.settlements.reserve(settlements.size());
    for (auto& r : settlements) {
        const auto mode = mode_rows.find(r.mode_paiement_id);
        d.settlements.push_back(
            {std::move(r), mode != mode_rows.end() ? std::optional(mode->second) : std::nullopt});
    }
    d.advances.reserve(advances.size());
    for (const auto& a : advances) {
        // Three outcomes: no value when the advance is not charged, the month's key when its
        // period is found, and an empty string when it is charged to a period that is not found.
        std::optional<QString> month;
        if (a.periode_imputation_id) {
            const auto p = period_rows.find(*a.periode_imputation_id);
            month = p != period_rows.end() ? p->second.mois : QString();
        }
        d.advances.push_back({a, month});
    }
    return d;
}

bool hourly_in(db::Session& s, Id teacher_id, const QString& mois) {
    const auto c = tps::convention_for_month(s, teacher_id, mois);
    // A month without a convention answers false, the same as one paid in another mode.
    return c && c->mode == pay_mode::HEURE;
}

std::vector<models::AvanceEnseignant> open_advances(db::Session& s, Id teacher_id) {
    // These are the two conditions impute_advance checks on the advance itself: still valid, and
    // not yet imputed.
    return db::select<models::AvanceEnseignant>(
        s, " WHERE enseignant_id = ? AND statut = 'VALIDE' AND periode_imputation_id IS NULL", teacher_id);
}

std::vector<PendingHour> pending_hours(db::Session& s, Id teacher_id, const QString& mois) {
    // The tps:: prefix is required: this function has the same name and parameters, so an
    // unqualified call would call itself without end.
    auto occurrences = tps::pending_hours(s, teacher_id, mois);
    std::set<Id> slot_ids;
    for (const auto& o : occurrences) slot_ids.insert(o.seance_id);
    const auto slot_rows = db::select_by_ids<models::Seance>(s, slot_ids);
    std::set<Id> groups;
    // An occurrence knows only its slot, and the slot knows the group, so the groups can be
    // collected only once the slots are loaded.
    for (const auto& entry : slot_rows) groups.insert(entry.second.groupe_id);
    const auto group_rows = db::select_by_ids<models::GroupeScolaire>(s, groups);
    std::vector<PendingHour> out;
    out.reserve(occurrences.size());
    for (auto& o : occurrences) {
        QString group;
        if (const auto sl = slot_rows.find(o.seance_id); sl != slot_rows.end())
            if (const auto g = group_rows.find(sl->second.groupe_id); g != group_rows.end())
                group = g->second.nom_affiche;
        out.push_back({std::move(o), group});
    }
    return out;
}

std::vector<models::GroupeScolaire> active_groups(db::Session& s, Id teacher_id) {
    return db::select<models::GroupeScolaire>(s, " WHERE enseignant_id = ? AND statut_admin = 'ACTIF'",
                                              teacher_id);
}

}  // namespace darsova::services::teacher_pay::reads
