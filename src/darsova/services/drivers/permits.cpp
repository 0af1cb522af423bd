/*
 * Saves a driver's licence with its category links, keeps one licence active per driver, and
 * decides whether a driver may take a vehicle on a given day. An edit goes through update_permit,
 * which lays the changed fields over the stored row and hands the whole to save_permit, so both
 * paths meet the same checks and leave the same audit record. The vehicle check starts from
 * active_permit and stops at the first refusal. A save runs several statements that belong
 * together, so it relies on the caller's transaction to keep them whole.
 */
#include "darsova/services/drivers/permits.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::drivers {

using models::CategoriePermis;
using models::PermisCategorie;
using models::PermisConduire;
using security::audit;

namespace {

const QString kPermits = QStringLiteral("PERMIS_CONDUIRE");

// None keeps the stored path, an empty text clears it, a path is staged for the commit.
void apply_scan(db::Session& s, Id driver_id, const std::optional<QString>& given,
                std::optional<QString>& column, const char* prefix) {
    if (!given) return;
    if (given->isEmpty()) {
        column.reset();
        return;
    }
    column = store_file(s, driver_id, *given, QString::fromLatin1(prefix));
}

// Builds the error without throwing it, so the throw stays visible at the call site.
BusinessError refusal(const char* key, const QString& name) {
    return BusinessError(QString::fromLatin1(key), {{QStringLiteral("name"), name}});
}

}  // namespace

PermisConduire save_permit(db::Session& s, const Actor& actor, Id driver_id, const PermitData& data,
                           std::optional<Id> permit_id) {
    // The permission comes before any read, so an actor without it does not learn whether the
    // driver exists.
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    // The returned driver is not used: the call is there for its NotFound.
    get_driver(s, driver_id);
    if (data.category_ids.empty()) throw BusinessError(QStringLiteral("errors.permit_category_required"));
    // Equal dates are refused too: issued and expiring on 2024-05-10 fails, expiring on 2024-05-11
    // passes. With either date missing the order is not checked.
    if (data.issued && data.expires && *data.expires <= *data.issued)
        throw BusinessError(QStringLiteral("errors.dates_order"));
    // A verification dated today passes; tomorrow is the first day refused.
    if (data.verified_on && *data.verified_on > clock::today())
        throw BusinessError(QStringLiteral("errors.verification_future"));

    PermisConduire p;
    if (permit_id) {
        // Only a licence of this driver: the audit record and the scans are filed under driver_id.
        auto found =
            db::select_one<PermisConduire>(s, "WHERE id = ? AND chauffeur_id = ?", *permit_id, driver_id);
        if (!found) not_found(kPermits, *permit_id);
        // The whole stored row is the starting point, so what is not assigned below (the driver,
        // the active flag, a scan not given) goes back unchanged in the update.
        p = std::move(*found);
    } else {
        p.chauffeur_id = driver_id;
        p.actif = true;
    }
    p.numero = common::require_text(data.numero, QStringLiteral("numero"));
    p.date_delivrance = data.issued;
    p.date_expiration = data.expires;
    p.autorite = data.authority;
    p.date_verification = data.verified_on;
    p.observations = data.notes;
    // Both scans are handled before the licence row is written, so a refused file stops the save
    // before the row or its links change.
    apply_scan(s, driver_id, data.scan_recto, p.scan_recto, "permis_recto");
    apply_scan(s, driver_id, data.scan_verso, p.scan_verso, "permis_verso");

    // The result is keyed by identifier, so a repeated identifier gives one link and an unknown
    // one gives none: {3, 3, 99} with no category 99 links only 3.
    const auto categories = db::select_by_ids<CategoriePermis>(s, data.category_ids);
    if (permit_id) {
        db::update(s, p);
        // The links are replaced as a whole: the old ones go first, then the loop below inserts
        // the full new set.
        s.exec("DELETE FROM \"PERMIS_CATEGORIES\" WHERE permis_id = ?", p.id);
    } else {
        // The licence must be inserted before its links, which carry p.id.
        db::insert(s, p);
    }
    Json codes = Json::array();
    // These pointers look into `categories`, which must stay alive and unchanged until the codes
    // are copied out.
    std::vector<const CategoriePermis*> by_code;
    for (const auto& [id, c] : categories) {
        PermisCategorie link{p.id, id};
        db::insert(s, link);
        by_code.push_back(&c);
    }
    // Sorted by code, so that the audit record lists the categories in the same order whatever
    // their identifiers.
    std::sort(by_code.begin(), by_code.end(), [](auto* a, auto* b) { return a->code < b->code; });
    for (const auto* c : by_code) codes.push_back(c->code);

    // Only a new licence retires the others; editing an old one leaves the active one alone. With
    // licence 4 active and 9 just inserted, 4 is switched off and `id <> ?` spares 9.
    if (!permit_id) {
        for (auto& other : db::select<PermisConduire>(s, "WHERE chauffeur_id = ? AND actif = 1 AND id <> ?",
                                                      driver_id, p.id)) {
            other.actif = false;
            db::update_columns(s, other, {"actif"});
        }
    }
    audit(s, actor, QStringLiteral("PERMIS"), QStringLiteral("CHAUFFEURS"), driver_id,
          Json{{"permis_id", p.id}, {"categories", codes}, {"expiration", data.expires}});
    return p;
}

// save_permit overwrites every plain field, so the partial change is first completed from the
// stored row. The permission is demanded here as well because that row is read before save_permit
// runs.
PermisConduire update_permit(db::Session& s, const Actor& actor, Id driver_id, Id permit_id,
                             const PermitChange& changed) {
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    const auto stored =
        db::select_one<PermisConduire>(s, "WHERE id = ? AND chauffeur_id = ?", permit_id, driver_id);
    if (!stored) not_found(kPermits, permit_id);
    PermitData d;
    d.numero = changed.numero.value_or(stored->numero);
    // A list given empty is passed on as it is, and save_permit refuses it.
    if (changed.category_ids) {
        d.category_ids = *changed.category_ids;
    } else {
        // Every stored category, one no longer offered included.
        for (const auto& c : permit_categories(s, permit_id)) d.category_ids.push_back(c.id);
    }
    // Two levels of optional: the outer one says whether the field changed, the inner one holds
    // the new value. No outer value takes the stored date; an outer value holding none clears it.
    d.issued = changed.issued.value_or(stored->date_delivrance);
    d.expires = changed.expires.value_or(stored->date_expiration);
    d.verified_on = changed.verified_on.value_or(stored->date_verification);
    d.authority = changed.authority.value_or(stored->autorite);
    d.notes = changed.notes.value_or(stored->observations);
    // The scans are not completed from the stored row: none already means "keep" in save_permit.
    d.scan_recto = changed.scan_recto;
    d.scan_verso = changed.scan_verso;
    return save_permit(s, actor, driver_id, d, permit_id);
}

// Only the flag counts here: an expired or unverified licence is still returned, and the caller
// has to test its dates.
std::optional<PermisConduire> active_permit(db::Session& s, Id driver_id) {
    // The latest recorded when data written by other means left several active.
    return db::select_one<PermisConduire>(s, "WHERE chauffeur_id = ? AND actif = 1 ORDER BY id DESC LIMIT 1",
                                          driver_id);
}

std::vector<CategoriePermis> permit_categories(db::Session& s, Id permit_id) {
    return db::select<CategoriePermis>(
        s,
        "WHERE id IN (SELECT categorie_id FROM \"PERMIS_CATEGORIES\" WHERE permis_id = ?) ORDER BY code, id",
        permit_id);
}

QString permit_category_codes(db::Session& s, Id permit_id) {
    QStringList codes;
    for (const auto& c : permit_categories(s, permit_id)) codes << c.code;
    return codes.join(QStringLiteral(", "));
}

void check_driver_for_vehicle(db::Session& s, Id driver_id, const std::optional<models::Vehicule>& vehicle,
                              const std::optional<QDate>& on) {
    // An invalid date counts as none, so the check then falls on today.
    const QDate day = on && on->isValid() ? *on : clock::today();
    const auto driver = get_driver(s, driver_id);
    const QString name = driver.nom_complet();
    // Every status other than "ACTIF" is refused, the temporary one and leave included.
    if (driver.statut != status::ACTIF) throw refusal("errors.driver_not_active", name);
    const auto permit = active_permit(s, driver_id);
    if (!permit) throw refusal("errors.driver_no_permit", name);
    if (!permit->date_verification) throw refusal("errors.permit_not_verified", name);
    // The expiry day itself is still accepted: a licence expiring on 2025-03-10 passes for that
    // day and is refused for 2025-03-11. One with no expiry date passes.
    if (permit->date_expiration && *permit->date_expiration < day)
        throw BusinessError(
            QStringLiteral("errors.permit_expired"),
            {{QStringLiteral("name"), name}, {QStringLiteral("date"), date_text(permit->date_expiration)}});
    // Without a vehicle, or with one that names no category, the checks on the driver and the
    // licence are enough.
    if (!vehicle || !vehicle->categorie_permis_id) return;
    const Id required = *vehicle->categorie_permis_id;
    if (s.scalar<long long>("SELECT 1 FROM \"PERMIS_CATEGORIES\" WHERE permis_id = ? AND categorie_id = ?",
                            permit->id, required))
        return;
    // Read only to word the refusal; if the category has no row, its identifier is shown instead
    // of a code.
    const auto category = db::find<CategoriePermis>(s, required);
    throw BusinessError(
        QStringLiteral("errors.permit_category_missing"),
        {{QStringLiteral("name"), name},
         {QStringLiteral("category"), category ? category->code : QString::number(required)}});
}

}  // namespace darsova::services::drivers
