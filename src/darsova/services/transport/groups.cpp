/*
 * Creates and edits transport groups, moves them between statuses, records which driver and
 * vehicle serve them over which period, and builds the rows of the groups tab. A partial edit and
 * the close button pass through save_transport_group and set_transport_group_status, so their
 * checks apply whichever way a change comes in. The current driver and vehicle stand on the group
 * row and again in the dated history; assign_driver_vehicle writes both, and they must change
 * together. Capacity is held from two sides: against enrolled students and vehicle seats when a
 * group is saved, and against the seats again when a vehicle is assigned.
 */
#include "darsova/services/transport/groups.h"

#include <QRegularExpression>
#include <map>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::transport {

using models::GroupeTransport;
using models::HistoriqueAffectationChauffeur;
using models::Quartier;
using models::Vehicule;
using security::audit;

namespace {

// Serves both as the entity of NotFound and as the entity of each journal record written here.
const QString kGroups = QStringLiteral("GROUPES_TRANSPORT");
const QString kManage = perm::TRANSPORT_GERER;

// Hands the caller its own copy of the row: a change to it reaches the database only through an
// update call. not_found throws, so no path falls off the end.
GroupeTransport get_group(db::Session& s, Id group_id) {
    if (auto g = db::find<GroupeTransport>(s, group_id)) return std::move(*g);
    not_found(kGroups, group_id);
}

// The most running registrations the group holds in any one open year: the capacity must hold
// each year's, and a registration left running in a closed year no longer takes a seat.
int enrolled_peak(db::Session& s, Id group_id) {
    // Twelve running registrations in one open year and fifteen in another give 15, not 27. With
    // none at all the outer MAX has no row to read and the result falls back to 0.
    return static_cast<int>(
        s.scalar<long long>(
             "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM \"INSCRIPTIONS_TRANSPORT\" i "
             "JOIN \"ANNEES_SCOLAIRES\" a ON a.id = i.annee_id "
             "WHERE i.groupe_transport_id = ? AND i.statut = 'ACTIVE' AND a.statut = 'OUVERTE' "
             "GROUP BY i.annee_id)",
             group_id)
            .value_or(0));
}

// An absent id is journalled as an explicit null, so the keys before and after a change are
// present in every assignment record.
Json id_or_null(const std::optional<Id>& id) {
    return id ? Json(*id) : Json(nullptr);
}

QString day_text(const QDate& d) {
    return date_text(d);
}

}  // namespace

// Fee and remarks are overwritten by each call: an empty remark or a missing fee erases the stored
// one. A caller that changes one field must therefore pass the stored values of the others, as
// update_transport_group does. Status, driver and vehicle are not touched on an edit.
GroupeTransport save_transport_group(db::Session& s, const Actor& actor, Id quartier_id, long long capacity,
                                     const std::optional<Money>& tarif, const QString& remarks,
                                     std::optional<Id> group_id) {
    actor.require(kManage);
    if (!db::find<Quartier>(s, quartier_id)) not_found(QStringLiteral("QUARTIERS"), quartier_id);
    if (capacity <= 0) throw BusinessError(QStringLiteral("errors.capacity_positive"));
    // An archived group no longer holds its district. The group being edited is left out of the
    // search, otherwise it would block its own save; on creation there is none to leave out and 0
    // is bound instead.
    if (s.scalar<long long>(
            "SELECT 1 FROM \"GROUPES_TRANSPORT\" WHERE quartier_id = ? AND statut <> 'ARCHIVE' "
            "AND id <> ? LIMIT 1",
            quartier_id, group_id.value_or(0)))
        throw BusinessError(QStringLiteral("errors.transport_district_has_group"));

    GroupeTransport g;
    if (group_id) {
        // Starts from the stored row, so that the code, status, driver and vehicle survive the
        // update below.
        g = get_group(s, *group_id);
        // A capacity equal to the peak passes: with 20 enrolled, 20 is accepted and 19 refused.
        if (const int n = enrolled_peak(s, g.id); capacity < n)
            throw BusinessError(QStringLiteral("errors.capacity_below_enrolled"),
                                {{QStringLiteral("count"), n}});
    } else {
        // The code is drawn once, at creation; a later edit keeps it even when the group moves to
        // another district.
        g.code = common::next_code(s, GroupeTransport::table, QStringLiteral("TR"), 2);
        g.statut = status::ACTIF;
    }
    // Concerns edits only, since a new group has no vehicle yet. A vehicle that can't be found
    // sets no limit.
    if (g.vehicule_id) {
        if (const auto v = db::find<Vehicule>(s, *g.vehicule_id); v && capacity > v->places_autorisees)
            throw BusinessError(QStringLiteral("errors.vehicle_capacity_exceeded"),
                                {{QStringLiteral("seats"), v->places_autorisees}});
    }
    g.quartier_id = quartier_id;
    g.capacite_maximale = capacity;
    g.remarques = remarks.isEmpty() ? std::nullopt : std::optional<QString>(remarks);
    // Cleared first, so that a missing fee and a zero one both end as none: 1500 is stored, 0
    // leaves nothing, -1 throws. g is still a local copy here, so the throw leaves the stored
    // group as it was.
    g.tarif_mensuel.reset();
    if (tarif) {
        // Zero leaves the district's fee; a negative fee is a mistake, not "no fee".
        if (tarif->sign() < 0) throw BusinessError(QStringLiteral("errors.transport_fee_negative"));
        if (tarif->sign() > 0) g.tarif_mensuel = *tarif;
    }
    if (group_id)
        db::update(s, g);
    else
        db::insert(s, g);
    // Follows the write because a new group has its id only after the insert.
    audit(s, actor, group_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"), kGroups, g.id,
          Json{{"code", g.code}, {"capacite", capacity}});
    return g;
}

GroupeTransport update_transport_group(db::Session& s, const Actor& actor, Id group_id,
                                       const TransportGroupChange& changed) {
    // Asked here as well as in save_transport_group, because the group is read before that call.
    actor.require(kManage);
    const GroupeTransport stored = get_group(s, group_id);
    // A missing fee means "untouched" here but "clear it" in save_transport_group, so the stored
    // fee has to be filled in before the call.
    std::optional<Money> tarif = changed.tarif;
    if (!tarif) tarif = stored.tarif_mensuel;
    // An empty remark that was sent is a change and erases the stored one; only an absent field
    // falls back to it.
    return save_transport_group(s, actor, changed.quartier_id.value_or(stored.quartier_id),
                                changed.capacity.value_or(stored.capacite_maximale), tarif,
                                changed.remarks.value_or(stored.remarques.value_or(QString())), group_id);
}

void set_transport_group_status(db::Session& s, const Actor& actor, Id group_id, const QString& status) {
    actor.require(kManage);
    if (!is_one_of(GROUP_STATUSES, status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    auto g = get_group(s, group_id);
    // The parameter hides nothing here: before "::" the language looks up only namespaces and
    // types, so status::ARCHIVE still names the constant. Registrations left running in closed
    // years do not hold back the archiving, as enrolled_peak skips them.
    if (status == status::ARCHIVE && enrolled_peak(s, g.id) > 0)
        throw BusinessError(QStringLiteral("errors.transport_group_has_students"));
    // Must stay above the assignment, since "avant" is read from g.
    audit(s, actor, QStringLiteral("STATUT"), kGroups, g.id, Json{{"avant", g.statut}, {"apres", status}});
    g.statut = status;
    db::update_columns(s, g, {"statut"});
}

void toggle_transport_group_closed(db::Session& s, const Actor& actor, Id group_id) {
    actor.require(kManage);  // before the read: a refusal tells nothing of which groups exist
    const auto g = get_group(s, group_id);
    set_transport_group_status(s, actor, group_id, g.statut == status::FERME ? status::ACTIF : status::FERME);
}

// Both ids are written at each call, and none takes the driver or vehicle away. To change only the
// driver, a caller has to pass the current vehicle along.
GroupeTransport assign_driver_vehicle(db::Session& s, const Actor& actor, Id group_id,
                                      std::optional<Id> driver_id, std::optional<Id> vehicle_id,
                                      std::optional<QDate> effective) {
    actor.require(kManage);
    // An invalid date is treated like a missing one.
    const QDate from = effective && effective->isValid() ? *effective : clock::today();
    auto g = get_group(s, group_id);
    std::optional<Vehicule> vehicle;
    if (vehicle_id) {
        vehicle = db::find<Vehicule>(s, *vehicle_id);
        if (!vehicle) not_found(QStringLiteral("VEHICULES"), *vehicle_id);
        if (vehicle->statut != status::ACTIF)
            throw BusinessError(QStringLiteral("errors.vehicle_not_available"),
                                {{QStringLiteral("code"), vehicle->code}});
        if (g.capacite_maximale > vehicle->places_autorisees)
            throw BusinessError(QStringLiteral("errors.vehicle_capacity_exceeded"),
                                {{QStringLiteral("seats"), vehicle->places_autorisees}});
    }
    if (driver_id) drivers::check_driver_for_vehicle(s, *driver_id, vehicle, from);
    // Compared after the checks, so an unchanged pair can still be refused. Once it passes,
    // `effective` is ignored and neither the history nor the journal gets a record.
    if (g.chauffeur_id == driver_id && g.vehicule_id == vehicle_id) return g;

    // Periods never overlap: a new one may not start before the open one, nor within one already
    // closed. A change on the open period's own first day corrects that period instead of leaving
    // a one-day period beside it.
    auto open = db::select_one<HistoriqueAffectationChauffeur>(
        s, "WHERE groupe_transport_id = ? AND date_fin IS NULL ORDER BY date_debut DESC, id DESC LIMIT 1",
        g.id);
    // ISO dates sort as text in calendar order, so MAX finds the latest end; the open period has a
    // null end and is skipped.
    const auto last_end = s.scalar<QString>(
        "SELECT MAX(date_fin) FROM \"HISTORIQUE_AFFECTATIONS_CHAUFFEURS\" WHERE groupe_transport_id = ?",
        g.id);
    // Without a closed period this is an invalid date, which switches off the second overlap
    // check.
    const QDate closed_until = last_end ? QDate::fromString(last_end->left(10), Qt::ISODate) : QDate();
    // Strictly before: the same day is let through to the correction branch below.
    if (open && from < open->date_debut)
        throw BusinessError(QStringLiteral("errors.assignment_overlap"),
                            {{QStringLiteral("date"), day_text(open->date_debut)}});
    // With a closed period ending on 31 March, a change from 31 March is refused and the message
    // offers 1 April, the first free day.
    if (closed_until.isValid() && from <= closed_until)
        throw BusinessError(QStringLiteral("errors.assignment_overlap"),
                            {{QStringLiteral("date"), day_text(closed_until.addDays(1))}});

    if (open && open->date_debut == from) {
        open->chauffeur_id = driver_id;
        open->vehicule_id = vehicle_id;
        db::update(s, *open);
    } else {
        if (open) {
            // An open period that began on 1 September and a change from 15 October give an end on
            // 14 October. `from` is later than the start here, the other cases being dealt with
            // above, so the end never precedes the start.
            open->date_fin = from.addDays(-1);
            db::update(s, *open);
        }
        // Written even when both ids are none: the history then shows a period without driver or
        // vehicle.
        HistoriqueAffectationChauffeur h;
        h.groupe_transport_id = g.id;
        h.chauffeur_id = driver_id;
        h.vehicule_id = vehicle_id;
        h.date_debut = from;
        db::insert(s, h);
    }
    // Reads the previous pair from g, so it has to run before the two assignments below.
    audit(s, actor, QStringLiteral("AFFECTATION_CHAUFFEUR"), kGroups, g.id,
          Json{{"chauffeur_avant", id_or_null(g.chauffeur_id)},
               {"chauffeur", id_or_null(driver_id)},
               {"vehicule_avant", id_or_null(g.vehicule_id)},
               {"vehicule", id_or_null(vehicle_id)}});
    g.chauffeur_id = driver_id;
    g.vehicule_id = vehicle_id;
    db::update_columns(s, g, {"chauffeur_id", "vehicule_id"});
    return g;
}

// The group parameter is unnamed because the label depends on the district alone. A district
// called "Cité  du Port", with two blanks, gives "Groupe_transport_Cité_du_Port".
QString group_label(const GroupeTransport&, const Quartier& district) {
    const QString prefix = i18n::language() == QLatin1String("ar") ? QStringLiteral("فوج_النقل")
                                                                   : QStringLiteral("Groupe_transport");
    // The Unicode option lets \s match blanks outside ASCII too, such as a no-break space in a
    // typed name. Being static, the pattern is built once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = i18n::label(district.nom_fr, district.nom_ar).split(blanks, Qt::SkipEmptyParts);
    return prefix + u'_' + words.join(u'_');
}

// Reads the district itself; transport_group_rows uses the other overload with districts it has
// already loaded.
QString group_label(db::Session& s, const GroupeTransport& g) {
    return group_label(g, db::get<Quartier>(s, g.quartier_id));
}

// Unlike enrolled_peak, it looks at a single year and doesn't ask whether that year is open.
int active_transport_count(db::Session& s, Id group_id, std::optional<Id> annee_id) {
    const auto year = registration_year(s, annee_id);
    if (!year)
        return static_cast<int>(s.scalar<long long>("SELECT COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" "
                                                    "WHERE groupe_transport_id = ? AND statut = 'ACTIVE'",
                                                    group_id)
                                    .value_or(0));
    return static_cast<int>(
        s.scalar<long long>("SELECT COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" "
                            "WHERE groupe_transport_id = ? AND statut = 'ACTIVE' AND annee_id = ?",
                            group_id, *year)
            .value_or(0));
}

std::vector<HistoriqueAffectationChauffeur> assignment_history(db::Session& s, Id group_id) {
    return db::select<HistoriqueAffectationChauffeur>(
        s, "WHERE groupe_transport_id = ? ORDER BY date_debut DESC, id DESC", group_id);
}

// Collects the ids of all groups first and loads each related table in one call, then joins in
// memory, so the number of calls doesn't grow with the number of groups.
std::vector<TransportGroupRow> transport_group_rows(db::Session& s, std::optional<Id> annee_id,
                                                    bool with_archived) {
    const auto groups = db::select<GroupeTransport>(
        s, with_archived ? "ORDER BY code" : "WHERE statut <> 'ARCHIVE' ORDER BY code");
    std::vector<Id> districts, drivers, vehicles;
    for (const auto& g : groups) {
        districts.push_back(g.quartier_id);
        if (g.chauffeur_id) drivers.push_back(*g.chauffeur_id);
        if (g.vehicule_id) vehicles.push_back(*g.vehicule_id);
    }
    const auto quartiers = db::select_by_ids<Quartier>(s, districts);
    const auto chauffeurs = db::select_by_ids<models::Chauffeur>(s, drivers);
    const auto vehicules = db::select_by_ids<Vehicule>(s, vehicles);
    std::map<Id, int> counts;
    const auto year = registration_year(s, annee_id);
    // The year is bound once and used twice; 0 stands for "no year" and turns the filter off. A
    // group without running registrations yields no row and keeps the default count of 0.
    s.each(
        "SELECT groupe_transport_id, COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE' "
        "AND (?1 = 0 OR annee_id = ?1) GROUP BY groupe_transport_id",
        [&](const db::Statement& st) { counts[st.column_int64(0)] = static_cast<int>(st.column_int64(1)); },
        static_cast<long long>(year.value_or(0)));

    std::vector<TransportGroupRow> out;
    out.reserve(groups.size());
    for (const auto& g : groups) {
        TransportGroupRow r;
        r.groupe = g;
        if (auto q = quartiers.find(g.quartier_id); q != quartiers.end()) {
            r.label = group_label(g, q->second);
            r.quartier = i18n::label(q->second.nom_fr, q->second.nom_ar);
            // Same precedence as monthly_fee: the group's own fee wins over the district's.
            r.tarif = g.tarif_mensuel ? g.tarif_mensuel : q->second.tarif_transport;
        }
        if (g.chauffeur_id)
            if (auto c = chauffeurs.find(*g.chauffeur_id); c != chauffeurs.end())
                r.chauffeur = c->second.nom_complet();
        if (g.vehicule_id)
            if (auto v = vehicules.find(*g.vehicule_id); v != vehicules.end())
                r.vehicule = v->second.code + QStringLiteral(" · ") + v->second.immatriculation;
        if (auto c = counts.find(g.id); c != counts.end()) r.inscrits = c->second;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace darsova::services::transport
