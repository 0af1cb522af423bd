/*
 * Enrols students in groups, ends and transfers those enrolments, and reads them back. Enrolling
 * registers the student for the year, then for each group checks, stores, bills and journals
 * before going on to the next. A transfer is an ending followed by an enrolment through the same
 * two internal routines, so the rules of both apply to it. Refusals are thrown as BusinessError
 * and can come after rows have been written, so the caller must roll its transaction back on any
 * exception.
 */
#include "darsova/services/registrations/enrolments.h"

#include <set>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/naming.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::registrations {

using models::GroupeScolaire;
using models::InscriptionGroupe;
using security::audit;

namespace {

const QString kEnrolments = QStringLiteral("INSCRIPTIONS_GROUPES");
const QString kGroups = QStringLiteral("GROUPES_SCOLAIRES");

// Builds the error without throwing it. Both capacity tests in enroll_impl use it, so their
// messages receive the same three parameters.
BusinessError capacity_error(const QString& key, const QString& group, long long max, long long count) {
    return BusinessError(
        key,
        {{QStringLiteral("group"), group}, {QStringLiteral("max"), max}, {QStringLiteral("count"), count}});
}

// Does the work for enroll and transfer_enrollment. Checks that need no database come first; those
// that depend on a group run inside the loop, when earlier groups of the call are already stored.
// A refusal on the third group therefore relies on the caller's rollback to remove the first two.
std::vector<InscriptionGroupe> enroll_impl(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                           Id niveau_id, const std::vector<Id>& group_ids,
                                           const EnrollOptions& options) {
    actor.require(perm::INSCRIPTIONS_CREER);
    if (group_ids.empty()) throw BusinessError(QStringLiteral("errors.no_group_selected"));
    // A set drops repeats, so {4, 4} gives size 1 against 2 and is refused.
    if (std::set<Id>(group_ids.begin(), group_ids.end()).size() != group_ids.size())
        throw BusinessError(QStringLiteral("errors.duplicate_registration"));
    bool reduced = false;
    // Looks at every entry, including one for a group that is not in group_ids: such an entry is
    // never applied below, but a negative one is still refused and a positive one still demands
    // the permission.
    for (const auto& [gid, reduction] : options.reductions) {
        // Refused here, before anything is written, rather than by the table's check later.
        if (reduction.sign() < 0) throw BusinessError(QStringLiteral("errors.reduction_too_high"));
        if (reduction.sign() > 0) reduced = true;
    }
    if (reduced) actor.require(perm::FINANCES_REDUCTIONS);
    // An invalid date counts as no date and becomes today.
    const QDate start = options.start && options.start->isValid() ? *options.start : clock::today();

    const auto annual = pedagogy::register_annual(s, actor, eleve_id, annee_id, niveau_id, start);
    const auto year = db::get<models::AnneeScolaire>(s, annual.annee_id);
    // Only a start after the year's last day is refused; the last day itself is accepted. A start
    // before the year is moved forward further down, not refused.
    if (start > year.date_fin) throw BusinessError(QStringLiteral("errors.date_outside_year"));

    std::set<Id> subjects;
    std::vector<InscriptionGroupe> result;
    for (const Id gid : group_ids) {
        const auto group = db::get<GroupeScolaire>(s, gid);
        // Compared with the requested year and level, so a group cannot be entered under an annual
        // registration it does not belong to.
        if (group.annee_id != annee_id || group.niveau_id != niveau_id)
            throw BusinessError(QStringLiteral("errors.group_wrong_level"),
                                {{QStringLiteral("group"), group.nom_affiche}});
        // insert reports false when the subject is already in the set, which means two different
        // groups of this call teach the same subject.
        if (!subjects.insert(group.matiere_id).second)
            throw BusinessError(QStringLiteral("errors.one_group_per_subject"));

        // Read afresh for each group, so the count includes what this call has already stored. Any
        // status other than OUVERT stops the enrolment; COMPLET only selects the message.
        const auto before = pedagogy::capacity_info(s, group);
        if (before.status != pedagogy::OUVERT)
            throw capacity_error(before.status == pedagogy::COMPLET ? QStringLiteral("errors.group_full")
                                                                    : QStringLiteral("errors.group_closed"),
                                 group.nom_affiche, before.capacity, before.enrolled);
        // Only ACTIVE rows count, so a student whose enrolment in this group was ended can be
        // enrolled in it again.
        if (s.scalar<long long>(
                "SELECT id FROM \"INSCRIPTIONS_GROUPES\" WHERE eleve_id = ? AND groupe_id = ? "
                "AND statut = 'ACTIVE' LIMIT 1",
                eleve_id, gid))
            throw BusinessError(QStringLiteral("errors.duplicate_registration_group"),
                                {{QStringLiteral("group"), group.nom_affiche}});
        const auto entry = options.reductions.find(gid);
        const Money reduction = entry == options.reductions.end() ? Money() : entry->second;
        const Money& tariff = group.tarif_mensuel;
        // A reduction equal to the tariff is allowed and brings the monthly amount to zero; only a
        // larger one is refused.
        if (reduction > tariff) throw BusinessError(QStringLiteral("errors.reduction_too_high"));

        InscriptionGroupe ig;
        ig.inscription_annuelle_id = annual.id;
        ig.eleve_id = eleve_id;
        ig.groupe_id = gid;
        ig.nom_groupe_inscription = group.nom_affiche;
        // With a year that begins on 5 September, a start of 20 August is stored as 5 September,
        // and a start of 1 October stays as it is.
        ig.date_debut = std::max(start, year.date_debut);
        // Tariff, reduction and group name are copied onto the enrolment, which gives later reads
        // the terms agreed at this moment without going back to the group.
        ig.tarif_mensuel = tariff;
        ig.reduction_mensuelle = reduction;
        ig.statut = status::ACTIVE;
        // Only a uniqueness violation becomes a refusal the user can read; any other database
        // error is passed on unchanged.
        try {
            db::insert(s, ig);
        } catch (const db::DatabaseError& e) {
            // The partial unique index on active enrolments: the last guard against a duplicate.
            if (e.extended_code() != SQLITE_CONSTRAINT_UNIQUE) throw;
            throw BusinessError(QStringLiteral("errors.duplicate_registration_group"),
                                {{QStringLiteral("group"), group.nom_affiche}});
        }
        finance::generate_group_dues(s, ig);
        result.push_back(ig);
        audit(s, actor, QStringLiteral("INSCRIPTION_GROUPE"), QStringLiteral("ELEVES"), eleve_id,
              Json{{"groupe", group.nom_affiche}, {"tarif", tariff}, {"reduction", reduction}});

        // Counted again now that this enrolment is stored: under the write lock, this sees every
        // committed enrolment plus those of this call.
        const auto after = pedagogy::capacity_info(s, group);
        // The count now includes the new row, hence a strict comparison: with 20 places, a count
        // of 20 is the last place taken and 21 is refused.
        if (after.enrolled > group.capacite_maximale)
            throw capacity_error(QStringLiteral("errors.group_full"), group.nom_affiche,
                                 group.capacite_maximale, after.enrolled);
    }
    // Called once after the loop, because this fee belongs to the annual registration and not to
    // each group.
    finance::generate_registration_fee(s, annual);
    return result;
}

}  // namespace

bool SubjectAvailability::all_full() const {
    // Without this test the loop would find nothing selectable in an empty list and answer true,
    // confusing a subject that has no groups with one whose groups are full.
    if (groups.empty()) return false;
    for (const auto& choice : groups)
        if (choice.capacity.selectable()) return false;
    return true;
}

SubjectAvailability available_groups(db::Session& s, Id annee_id, Id niveau_id, Id matiere_id) {
    pedagogy::GroupFilter filter;
    filter.annee_id = annee_id;
    filter.niveau_id = niveau_id;
    filter.matiere_id = matiere_id;
    SubjectAvailability out;
    out.matiere_id = matiere_id;
    for (auto& g : pedagogy::list_groups(s, filter)) {
        auto sessions = db::select<models::Seance>(
            s, "WHERE groupe_id = ? AND actif = 1 ORDER BY jour, heure_debut", g.id);
        // Must stay before the push_back, which moves the group out of g.
        auto capacity = pedagogy::capacity_info(s, g);
        out.groups.push_back(GroupChoice{std::move(g), std::move(capacity), std::move(sessions)});
    }
    return out;
}

std::vector<InscriptionGroupe> enroll(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                      Id niveau_id, const std::vector<Id>& group_ids,
                                      const EnrollOptions& options) {
    return enroll_impl(s, actor, eleve_id, annee_id, niveau_id, group_ids, options);
}

// Enrolments that start on the same day are ordered by identifier, highest first, so the order is
// stable.
std::vector<InscriptionGroupe> student_enrollments(db::Session& s, Id eleve_id, bool active_only) {
    return db::select<InscriptionGroupe>(s,
                                         active_only ? "WHERE eleve_id = ? AND statut = 'ACTIVE' "
                                                       "ORDER BY date_debut DESC, id DESC"
                                                     : "WHERE eleve_id = ? ORDER BY date_debut DESC, id DESC",
                                         eleve_id);
}

std::vector<models::InscriptionAnnuelle> annual_registrations(db::Session& s, Id eleve_id) {
    return db::select<models::InscriptionAnnuelle>(
        s, "WHERE eleve_id = ? ORDER BY date_inscription DESC, id DESC", eleve_id);
}

// A registration without an active enrolment has no key in the map, so look entries up with find.
// Within one registration the enrolments run by identifier.
std::map<Id, std::vector<InscriptionGroupe>> year_active_enrollments(db::Session& s, Id annee_id) {
    std::map<Id, std::vector<InscriptionGroupe>> out;
    for (auto& ig : db::select<InscriptionGroupe>(
             s,
             "WHERE statut = 'ACTIVE' AND inscription_annuelle_id IN "
             "(SELECT id FROM \"INSCRIPTIONS_ANNUELLES\" WHERE annee_id = ?) ORDER BY id",
             annee_id))
        out[ig.inscription_annuelle_id].push_back(std::move(ig));
    return out;
}

namespace {

// Ends the enrolment on `end` (today when none). An end before its first day ends it without its
// having begun: it covers no day and none of its months stays owed. Said of an enrolment that began
// (its first day is past, or a mark was taken on it) such an end would undo the days it covered,
// and is refused, unless `replaced`: a transfer enrols the student elsewhere from that day.
std::pair<int, int> end_enrolment(db::Session& s, const Actor& actor, Id inscription_groupe_id,
                                  const QString& reason, const std::optional<QDate>& end, bool replaced) {
    actor.require(perm::INSCRIPTIONS_ANNULER);
    // The reason is stripped before the test, so one made only of spaces is refused as empty.
    const QString motif = naming::strip(reason);
    if (motif.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    auto ig = db::get<InscriptionGroupe>(s, inscription_groupe_id);
    // Ending an enrolment twice is refused, which keeps the first end date and reason and avoids
    // cancelling dues again.
    if (ig.statut != status::ACTIVE) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    const QDate last = end && end->isValid() ? *end : clock::today();
    if (last < ig.date_debut) {
        const bool marked =
            s.scalar<long long>("SELECT 1 FROM \"PRESENCES\" WHERE inscription_groupe_id = ? LIMIT 1", ig.id)
                .has_value();
        // A mark refuses the early end even for a transfer; `replaced` lifts only the test on
        // today's date. For an enrolment that starts on 10 October, an end of 5 October passes on
        // 8 October if no mark exists, but is refused from 10 October on, the first day included,
        // unless it is a transfer.
        if (marked || (!replaced && clock::today() >= ig.date_debut))
            throw BusinessError(QStringLiteral("errors.dates_order"));
    }
    ig.statut = status::ANNULEE;
    ig.date_fin = last;
    ig.motif_annulation = motif;
    db::update(s, ig);
    // The end date is set on ig before billed_until is asked for the limit, and its result is used
    // without a test, so it must hold a value for an ended enrolment. Dues are cancelled first,
    // then those that were kept are settled.
    const auto counts = finance::cancel_dues_after(s, *finance::billed_until(ig), motif, ig.id);
    finance::settle_kept_after_end(s, ig.id);
    audit(
        s, actor, QStringLiteral("ANNULATION_INSCRIPTION"), QStringLiteral("ELEVES"), ig.eleve_id,
        Json{{"groupe", ig.nom_groupe_inscription}, {"motif", reason}, {"echeances_annulees", counts.first}});
    return counts;
}

}  // namespace

std::pair<int, int> cancel_enrollment(db::Session& s, const Actor& actor, Id inscription_groupe_id,
                                      const QString& reason, const std::optional<QDate>& end) {
    return end_enrolment(s, actor, inscription_groupe_id, reason, end, false);
}

// Needs the permission to cancel and the one to enrol, and also the one for reductions when a
// reduction is carried over.
InscriptionGroupe transfer_enrollment(db::Session& s, const Actor& actor, Id inscription_groupe_id,
                                      Id new_group_id, const QString& reason,
                                      const std::optional<QDate>& when) {
    const QDate day = when && when->isValid() ? *when : clock::today();
    // Read before the ending. end_enrolment works on its own copy of the row, so this one still
    // holds the reduction and the annual registration needed below.
    const auto ig = db::get<InscriptionGroupe>(s, inscription_groupe_id);
    const auto target = db::get<GroupeScolaire>(s, new_group_id);
    const auto current = db::get<GroupeScolaire>(s, ig.groupe_id);
    if (target.matiere_id != current.matiere_id)
        throw BusinessError(QStringLiteral("errors.transfer_same_subject"));
    const auto annual = db::get<models::InscriptionAnnuelle>(s, ig.inscription_annuelle_id);

    // Dated before the old enrolment's first day, the transfer ends it without its having begun.
    end_enrolment(s, actor, ig.id, reason, day, true);

    // Enrolment starts the new one no earlier than its school year's first day.
    EnrollOptions options;
    options.start = day;
    // The amount is carried over as it stands, not as a share of the tariff. A reduction of 500
    // towards a group at 400 is therefore refused by enroll_impl, and the whole transfer with it.
    if (ig.reduction_mensuelle.sign() > 0) options.reductions[new_group_id] = ig.reduction_mensuelle;
    // The year and level come from the old annual registration, so a target group of another year
    // or level is refused here, after the old enrolment was ended. One group goes in, so the
    // returned list holds exactly one enrolment and front() is valid.
    return enroll_impl(s, actor, ig.eleve_id, annual.annee_id, annual.niveau_id, {new_group_id}, options)
        .front();
}

}  // namespace darsova::services::registrations
