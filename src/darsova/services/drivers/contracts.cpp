/*
 * Validates a contract or an amendment, stores it as a new row and reads a driver's contracts
 * back. An amendment follows the same path as a contract; the parent identifier adds one ownership
 * check and changes the audit action. The optional scan is staged through store_file once the
 * other checks have passed, so a refused contract stages no file.
 */
#include "darsova/services/drivers/contracts.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::drivers {

using models::ContratChauffeur;

ContratChauffeur save_contract(db::Session& s, const Actor& actor, Id driver_id, const ContractData& data) {
    actor.require(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    get_driver(s, driver_id);
    if (std::none_of(CONTRACT_TYPES.begin(), CONTRACT_TYPES.end(),
                     [&](const char* code) { return data.kind == QLatin1String(code); }))
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    const QDate start = common::require_date(data.start);
    // An invalid end date is treated as none: it makes a CDD fail the next test, while another
    // kind is stored with no end.
    const std::optional<QDate> end = data.end && data.end->isValid() ? data.end : std::nullopt;
    if (data.kind == contract_type::CDD && !end)
        throw BusinessError(QStringLiteral("errors.cdd_end_required"));
    // The end must fall at least one day after the start: from 1 March, an end on 1 March is
    // refused and 2 March is accepted.
    if (end && *end <= start) throw BusinessError(QStringLiteral("errors.dates_order"));
    // An amendment amends a contract of the same driver; another driver's contract is not even
    // acknowledged to exist.
    if (data.parent_id &&
        !s.scalar<long long>("SELECT 1 FROM \"CONTRATS_CHAUFFEURS\" WHERE id = ? AND chauffeur_id = ?",
                             *data.parent_id, driver_id))
        not_found(QStringLiteral("CONTRATS_CHAUFFEURS"), *data.parent_id);

    ContratChauffeur c;
    c.chauffeur_id = driver_id;
    c.type_contrat = data.kind;
    c.reference = data.reference;
    // Unlike the start, an invalid signing date is not refused but stored as none.
    c.date_signature = data.signed_on && data.signed_on->isValid() ? data.signed_on : std::nullopt;
    c.date_debut = start;
    c.date_fin = end;
    c.contrat_parent_id = data.parent_id;
    c.observations = data.notes;
    // This must precede the insert, because the row carries the path that store_file returns.
    if (data.scan && !data.scan->isEmpty())
        c.scan = store_file(s, driver_id, *data.scan, QStringLiteral("contrat"));
    db::insert(s, c);
    security::audit(s, actor, data.parent_id ? QStringLiteral("AVENANT") : QStringLiteral("CONTRAT"),
                    QStringLiteral("CHAUFFEURS"), driver_id,
                    Json{{"type", data.kind}, {"debut", start}, {"fin", end}, {"reference", data.reference}});
    return c;
}

std::vector<ContratChauffeur> driver_contracts(db::Session& s, Id driver_id) {
    // The identifier settles equal start dates, the same order that driver_alerts gives its
    // contracts.
    return db::select<ContratChauffeur>(s, "WHERE chauffeur_id = ? ORDER BY date_debut DESC, id DESC",
                                        driver_id);
}

}  // namespace darsova::services::drivers
