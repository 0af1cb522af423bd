/*
 * Fills the plain structs behind the transport forms and dialogs from the session it is given.
 * Functions that show names for many rows first collect the ids, load the named rows by batch into
 * maps, then build the result by lookup, so the collecting loop has to come before the batch
 * reads. A name row that is not found never stops the read: the text stays empty or falls back to
 * the group's code. An unknown group, registration or student does stop it, through not_found.
 */
#include "darsova/services/transport/screen_reads.h"

#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models/finance.h"
#include "darsova/i18n/collation.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/transport/beneficiaries.h"
#include "darsova/services/transport/groups.h"

namespace darsova::services::transport::reads {

namespace {

using models::Chauffeur;
using models::GroupeTransport;
using models::Quartier;
using models::Vehicule;

QString district_name(const Quartier& q) {
    return i18n::label(q.nom_fr, q.nom_ar);
}

// Used for both the offered list and the stored vehicle, so a vehicle reads the same in either
// place: code "B2", plate "X-10" and 18 authorised seats give "B2 — X-10 (18 pl.)".
QString vehicle_text(const Vehicule& v) {
    return v.code + QStringLiteral(" — ") + v.immatriculation + QStringLiteral(" (") +
           QString::number(v.places_autorisees) + QStringLiteral(" pl.)");
}

// The move from the optional relies on not_found throwing: if it returned, an empty optional would
// be dereferenced.
GroupeTransport group_or_throw(db::Session& s, Id group_id) {
    auto g = db::find<GroupeTransport>(s, group_id);
    if (!g) transport::not_found(QStringLiteral("GROUPES_TRANSPORT"), group_id);
    return std::move(*g);
}

}  // namespace

// Without an id, `group` stays empty and the stored district is not looked up, which is the form
// of a new group.
GroupForm group_form(db::Session& s, std::optional<Id> group_id) {
    GroupForm out;
    if (group_id) out.group = group_or_throw(s, *group_id);
    for (const auto& q : db::select<Quartier>(s, "WHERE actif = 1 ORDER BY nom_fr, id"))
        out.districts.push_back({q.id, district_name(q)});
    // Sorts again on the label shown, so the final order is that of the labels and not the nom_fr
    // order of the statement.
    i18n::sort_by_name(out.districts, [](const Choice& c) { return c.label; });
    if (out.group) {
        // The group's district is looked up on its own only when the active list lacks it. With
        // active districts 1 and 2 and a group in 7, `stored` becomes district 7; with a group in
        // 2 it stays empty, so the district is never offered twice. It also stays empty when the
        // district row no longer exists.
        const Id stored = out.group->quartier_id;
        bool offered = false;
        for (const auto& c : out.districts) offered = offered || c.id == stored;
        if (!offered)
            if (const auto q = db::find<Quartier>(s, stored)) out.stored = Choice{q->id, district_name(*q)};
    }
    return out;
}

BulkEnrolment bulk_enrolment(db::Session& s, Id group_id, Id annee_id) {
    BulkEnrolment out;
    // The group is resolved first, so an unknown id throws before the pending students are read.
    out.group = transport::group_label(s, group_or_throw(s, group_id));
    for (const auto& e : transport::pending_beneficiaries(s, group_id, annee_id))
        out.students.push_back(e.nom_complet());
    return out;
}

// A due is listed when its month's first day is not after `end` and something remains to pay. For
// an end on 15 March, an unpaid March due is listed (1 March is before the 15th) and an April one
// is not; a part-paid March due is listed too, a settled one is not. A missing student row only
// leaves the name empty, while a missing registration or group throws.
UnenrolPreview unenrol_preview(db::Session& s, Id inscription_id, const QDate& end) {
    const auto it = db::find<models::InscriptionTransport>(s, inscription_id);
    if (!it) transport::not_found(QStringLiteral("INSCRIPTIONS_TRANSPORT"), inscription_id);
    UnenrolPreview out;
    if (const auto e = db::find<models::Eleve>(s, it->eleve_id)) out.student = e->nom_complet();
    out.group = transport::group_label(s, group_or_throw(s, it->groupe_transport_id));
    // The rule of cancel_dues_after: a due whose month begins after the end is cancelled.
    for (const auto& due : db::select<models::Echeance>(
             s, "WHERE inscription_transport_id = ? AND annulee = 0 ORDER BY mois", inscription_id))
        if (services::common::month_bounds(due.mois).first <= end && due.reste().sign() > 0)
            out.kept_months.push_back(due.mois);
    return out;
}

Proposals proposals(db::Session& s, Id eleve_id) {
    const auto student = db::find<models::Eleve>(s, eleve_id);
    if (!student) transport::not_found(QStringLiteral("ELEVES"), eleve_id);
    const auto groups = transport::suggest_groups(s, eleve_id);
    std::vector<Id> districts;
    // The student's own district is added beside those of the groups, so that its name can be
    // shown even when no proposed group serves it. The same id may appear several times in this
    // list.
    if (student->quartier_id) districts.push_back(*student->quartier_id);
    for (const auto& g : groups) districts.push_back(g.quartier_id);
    const auto quartiers = db::select_by_ids<Quartier>(s, districts);
    std::map<Id, int> counts;
    // With no registration year, 0 is bound and the "?1 = 0" branch lifts the year filter, so
    // active registrations of every year are counted. With year 5, only rows whose annee_id is 5
    // count. This needs 0 never to be a real year id.
    const auto year = transport::registration_year(s, std::nullopt);
    s.each(
        "SELECT groupe_transport_id, COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE' "
        "AND (?1 = 0 OR annee_id = ?1) GROUP BY groupe_transport_id",
        [&](const db::Statement& st) { counts[st.column_int64(0)] = static_cast<int>(st.column_int64(1)); },
        static_cast<long long>(year.value_or(0)));

    Proposals out;
    if (student->quartier_id)
        if (auto q = quartiers.find(*student->quartier_id); q != quartiers.end())
            out.district = district_name(q->second);
    out.groups.reserve(groups.size());
    for (const auto& g : groups) {
        Proposal p;
        p.id = g.id;
        if (auto q = quartiers.find(g.quartier_id); q != quartiers.end())
            p.label = transport::group_label(g, q->second);
        else
            p.label = g.code;
        // The grouped count has no row for a group without active registrations, so a missing key
        // means the default of 0.
        if (auto c = counts.find(g.id); c != counts.end()) p.enrolled = c->second;
        p.capacity = g.capacite_maximale;
        // An empty optional compares unequal to any id, which is what marks every group as another
        // district's for a student who has none.
        p.other_district = student->quartier_id != g.quartier_id;
        out.groups.push_back(std::move(p));
    }
    return out;
}

AssignForm assign_form(db::Session& s, Id group_id) {
    const auto g = group_or_throw(s, group_id);
    AssignForm out;
    out.driver_id = g.chauffeur_id;
    out.vehicle_id = g.vehicule_id;
    for (const auto& d : db::select<Chauffeur>(s, "WHERE statut = 'ACTIF' ORDER BY nom, prenom, id"))
        out.drivers.push_back({d.id, d.nom_complet()});
    for (const auto& v : db::select<Vehicule>(s, "WHERE statut = 'ACTIF' ORDER BY code"))
        out.vehicles.push_back({v.id, vehicle_text(v)});
    // Both lists must be filled before this check runs on them, otherwise the current driver or
    // vehicle would be returned as stored although the list offers it.
    const auto offered = [](const std::vector<Choice>& list, Id id) {
        for (const auto& c : list)
            if (c.id == id) return true;
        return false;
    };
    // A group without a driver, or whose driver row is gone, leaves `stored_driver` empty;
    // `driver_id` still carries the group's value. The vehicle below follows the same rule.
    if (g.chauffeur_id && !offered(out.drivers, *g.chauffeur_id))
        if (const auto d = db::find<Chauffeur>(s, *g.chauffeur_id))
            out.stored_driver = Choice{d->id, d->nom_complet()};
    if (g.vehicule_id && !offered(out.vehicles, *g.vehicule_id))
        if (const auto v = db::find<Vehicule>(s, *g.vehicule_id))
            out.stored_vehicle = Choice{v->id, vehicle_text(*v)};
    return out;
}

std::vector<FoundStudent> find_students(db::Session& s, const Actor& actor, const QString& text, int limit,
                                        std::optional<Id> annee_id) {
    const auto found = transport::find_student_transport(s, actor, text, limit, annee_id);
    std::vector<Id> districts, drivers, vehicles;
    // First pass: gathers the ids from the groups found, so that three batch reads serve all the
    // results instead of separate lookups for each student.
    for (const auto& f : found)
        if (f.group) {
            districts.push_back(f.group->quartier_id);
            if (f.group->chauffeur_id) drivers.push_back(*f.group->chauffeur_id);
            if (f.group->vehicule_id) vehicles.push_back(*f.group->vehicule_id);
        }
    const auto quartiers = db::select_by_ids<Quartier>(s, districts);
    const auto chauffeurs = db::select_by_ids<Chauffeur>(s, drivers);
    const auto vehicules = db::select_by_ids<Vehicule>(s, vehicles);
    std::vector<FoundStudent> out;
    out.reserve(found.size());
    for (const auto& f : found) {
        FoundStudent r;
        r.eleve = f.eleve;
        // `enrolled` and `registration_id` come from the same optional and are therefore set
        // together. The group is tested separately below, since a student may have a group to show
        // without a registration.
        r.enrolled = f.inscription.has_value();
        if (f.inscription) r.registration_id = f.inscription->id;
        if (f.group) {
            const auto& g = *f.group;
            r.group_id = g.id;
            const auto q = quartiers.find(g.quartier_id);
            r.group = q != quartiers.end() ? transport::group_label(g, q->second) : g.code;
            // The driver and the plate stay unset both when the group has none and when the id has
            // no row in the batch.
            if (g.chauffeur_id)
                if (auto d = chauffeurs.find(*g.chauffeur_id); d != chauffeurs.end())
                    r.driver = d->second.nom_complet();
            if (g.vehicule_id)
                if (auto v = vehicules.find(*g.vehicule_id); v != vehicules.end())
                    r.plate = v->second.immatriculation;
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace darsova::services::transport::reads
