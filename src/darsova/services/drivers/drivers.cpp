/*
 * Creates, updates, searches and reads drivers, and records their status changes. save_driver
 * writes the whole editable record, so a partial form is first completed from the stored row by
 * over_stored. Status does not pass through save_driver's input: a new driver starts active, and
 * later changes go through set_driver_status, which adds a history row. save_driver_form chains
 * these steps in order: save, status, then salary, as the last two need the driver's identifier.
 */
#include "darsova/services/drivers/drivers.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::drivers {

using models::Chauffeur;
using models::HistoriqueStatutChauffeur;
using security::audit;

namespace {

const QString kDrivers = QStringLiteral("CHAUFFEURS");
const QString kManage = perm::CHAUFFEURS_GERER;
const QString kSensitive = perm::CHAUFFEURS_DONNEES_SENSIBLES;

// `before` is none only for the row written at creation, so a history starts with an entry that
// has no former status.
void add_history(db::Session& s, const Actor& actor, Id driver_id, const std::optional<QString>& before,
                 const QString& after, const QDate& effective, const std::optional<QString>& reason) {
    HistoriqueStatutChauffeur h;
    h.chauffeur_id = driver_id;
    h.ancien_statut = before;
    h.nouveau_statut = after;
    h.date_effet = effective;
    h.motif = reason;
    // An actor whose identifier is not positive is left out, and the entry then names no user.
    if (actor.id > 0) h.utilisateur_id = actor.id;
    db::insert(s, h);
}

}  // namespace

// Always throws, which is why get_driver can end on this call without returning a value.
void not_found(const QString& entity, Id id_) {
    throw NotFound(entity, id_);
}

Chauffeur get_driver(db::Session& s, Id driver_id) {
    if (auto d = db::find<Chauffeur>(s, driver_id)) return std::move(*d);
    not_found(kDrivers, driver_id);
}

// The comparison is exact, so a code in another letter case is not a status.
bool is_driver_status(const QString& status) {
    return std::any_of(DRIVER_STATUSES.begin(), DRIVER_STATUSES.end(),
                       [&](const char* code) { return status == QLatin1String(code); });
}

// A field left empty in `data` clears the stored one, even on an update; a caller holding only
// some fields must complete them first, as save_driver_form does.
Chauffeur save_driver(db::Session& s, const Actor& actor, const DriverData& data,
                      std::optional<Id> driver_id) {
    actor.require(kManage);
    actor.require(kSensitive);

    DriverData w;
    w.nom = common::trimmed_or_none(data.nom);
    w.prenom = common::trimmed_or_none(data.prenom);
    w.cin = common::trimmed_or_none(data.cin);
    w.date_naissance = common::valid_or_none(data.date_naissance);
    w.telephone = common::trimmed_or_none(data.telephone);
    w.telephone2 = common::trimmed_or_none(data.telephone2);
    w.adresse = common::trimmed_or_none(data.adresse);
    w.quartier_id = data.quartier_id;
    w.photo = common::trimmed_or_none(data.photo);
    w.date_recrutement = common::valid_or_none(data.date_recrutement);
    w.contact_urgence = common::trimmed_or_none(data.contact_urgence);
    w.observations = common::trimmed_or_none(data.observations);

    const QString nom = common::require_text(w.nom, QStringLiteral("nom"));
    const QString prenom = common::require_text(w.prenom, QStringLiteral("prenom"));
    // Put in upper case before the duplicate lookup and before storage, so "ab12" is refused when
    // another driver holds "AB12".
    const QString cin = common::require_text(w.cin, QStringLiteral("cin")).toUpper();
    const QString telephone = common::require_text(w.telephone, QStringLiteral("telephone"));

    // On an update the driver's own row may hold the number; on a creation any holder is a
    // duplicate.
    if (const auto holder = s.scalar<long long>("SELECT id FROM \"CHAUFFEURS\" WHERE cin = ?", cin);
        holder && (!driver_id || *holder != *driver_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), cin}});
    if (w.date_naissance && *w.date_naissance > clock::today())
        throw BusinessError(QStringLiteral("errors.birthdate_future"));

    Chauffeur d;
    // An update starts from the stored row, so that whatever is not assigned below, such as the
    // code and the status, is written back unchanged.
    if (driver_id) {
        d = get_driver(s, *driver_id);
    } else {
        d.code = common::next_code(s, "CHAUFFEURS", QStringLiteral("CH"), 4);
        d.statut = status::ACTIF;
    }
    d.nom = nom;
    d.prenom = prenom;
    d.cin = cin;
    d.date_naissance = w.date_naissance;
    d.telephone = telephone;
    d.telephone2 = w.telephone2;
    d.adresse = w.adresse;
    d.quartier_id = w.quartier_id;
    d.photo = w.photo;
    d.date_recrutement = w.date_recrutement;
    d.contact_urgence = w.contact_urgence;
    d.observations = w.observations;

    if (driver_id) {
        db::update(s, d);
    } else {
        db::insert(s, d);
        // Must follow the insert, which gives `d.id`. The first status takes effect on the hiring
        // date: a driver hired on 1 March and entered on 5 March is active from 1 March.
        add_history(s, actor, d.id, std::nullopt, d.statut, d.date_recrutement.value_or(clock::today()),
                    QStringLiteral("Création"));
    }
    audit(s, actor, driver_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"), kDrivers, d.id,
          Json{{"code", d.code}});
    return d;
}

void set_driver_status(db::Session& s, const Actor& actor, Id driver_id, const QString& status,
                       const std::optional<QDate>& effective, const QString& reason) {
    actor.require(kManage);
    if (!is_driver_status(status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    Chauffeur d = get_driver(s, driver_id);
    // Asking for the status already held writes nothing: no history row, no audit entry.
    if (d.statut == status) return;
    const QString before = d.statut;
    add_history(s, actor, d.id, before, status, common::valid_or_none(effective).value_or(clock::today()),
                reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
    audit(s, actor, QStringLiteral("STATUT"), kDrivers, d.id,
          Json{{"avant", before}, {"apres", status}, {"motif", reason}});
    d.statut = status;
    // Only this column is written, so the rest of the driver's row is left alone.
    db::update_columns(s, d, {"statut"});
}

std::vector<Chauffeur> search_drivers(db::Session& s, const Actor& actor, const QString& text,
                                      const std::optional<QString>& status) {
    // A condition that always holds lets each filter be appended with AND, whether or not another
    // precedes it.
    std::string where = "WHERE 1 = 1";
    std::vector<db::SqlValue> args;
    if (status && !status->isEmpty()) {
        where += " AND statut = ?";
        args.push_back(db::to_sql(*status));
    }
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // The text is folded because the columns are compared through dv_fold.
        args.push_back(db::to_sql(common::like_contains(darsova::text::fold_case(t))));
        std::string p = "?";
        // The placeholder is numbered after the argument just added, so one bound pattern serves
        // every column: `?1` without a status filter, `?2` with one. The status argument must
        // therefore be added first.
        p += std::to_string(args.size());
        p += " ESCAPE '\\'";
        where += " AND (dv_fold(nom) LIKE " + p + " OR dv_fold(prenom) LIKE " + p +
                 " OR dv_fold(code) LIKE " + p + " OR dv_fold(telephone) LIKE " + p;
        // Identity numbers are sensitive: matching them for anyone would let a user find out who
        // holds a number by typing it.
        if (actor.can(kSensitive)) where += " OR dv_fold(cin) LIKE " + p;
        where += ")";
    }
    return db::select_bound<Chauffeur>(s, where + " ORDER BY nom, prenom, id", args);
}

std::vector<HistoriqueStatutChauffeur> status_history(db::Session& s, Id driver_id) {
    return db::select<HistoriqueStatutChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY id DESC", driver_id);
}

namespace {

// The changed fields over the stored driver: what save_driver writes whole.
DriverData over_stored(db::Session& s, Id driver_id, DriverData d) {
    const Chauffeur w = get_driver(s, driver_id);
    // Only an absent field is filled in. An empty string counts as given and stays, which lets a
    // form clear an optional text: save_driver then turns it into none.
    const auto keep = [](auto& given, const auto& stored) {
        if (!given) given = stored;
    };
    keep(d.nom, w.nom);
    keep(d.prenom, w.prenom);
    keep(d.cin, w.cin);
    keep(d.date_naissance, w.date_naissance);
    keep(d.telephone, w.telephone);
    keep(d.telephone2, w.telephone2);
    keep(d.adresse, w.adresse);
    // An identifier has no empty string to ask for clearing, so 0 does it. With 7 stored, none
    // gives 7, 0 gives none and 9 gives 9.
    if (!d.quartier_id)
        d.quartier_id = w.quartier_id;
    else if (*d.quartier_id == 0)
        d.quartier_id.reset();
    keep(d.photo, w.photo);
    keep(d.date_recrutement, w.date_recrutement);
    keep(d.contact_urgence, w.contact_urgence);
    keep(d.observations, w.observations);
    return d;
}

}  // namespace

Id save_driver_form(db::Session& s, const Actor& actor, const DriverFormInput& input) {
    // Without a driver identifier there is no stored row to complete from, so the input is saved
    // as a full creation even when `changes_only` is set.
    const bool patch = input.changes_only && input.driver_id;
    if (patch) {  // refused before the driver is read, as save_driver refuses
        actor.require(kManage);
        actor.require(kSensitive);
    }
    const Chauffeur d = save_driver(
        s, actor, patch ? over_stored(s, *input.driver_id, input.data) : input.data, input.driver_id);
    // Runs after the save because it needs the identifier and the resulting status. A new driver
    // entered with another status gets two history rows: none to active, then active to that
    // status, effective today.
    if (!input.status.isEmpty() && input.status != d.statut)
        set_driver_status(s, actor, d.id, input.status, std::nullopt, QStringLiteral("Fiche"));
    // An absent, zero or negative salary leaves the current one untouched, so this form cannot
    // reset it to zero.
    if (input.salary && input.salary->sign() > 0)
        driver_pay::set_current_salary(s, actor, d.id, *input.salary);
    return d.id;
}

}  // namespace darsova::services::drivers
