#pragma once
// Driver contracts and their amendments: rows only ever added; an amendment names the contract of
// the same driver that it amends.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::drivers {

struct ContractData {
    QString kind;  // one of CONTRACT_TYPES
    QDate start;
    std::optional<QDate> end;
    std::optional<QString> reference;
    std::optional<QDate> signed_on;
    std::optional<Id> parent_id;  // the amended contract; none for a contract
    std::optional<QString> scan;  // a file path; none or empty: no scan
    std::optional<QString> notes;
};

// "chauffeurs.donnees_sensibles". Refusals, in order: NotFound for the driver;
// "errors.invalid_status" for a kind outside CONTRACT_TYPES; "errors.invalid_date" without a
// start; "errors.cdd_end_required"; "errors.dates_order" (end on or before start); NotFound on
// "CONTRATS_CHAUFFEURS" for a parent that is not a contract of this driver; then the scan
// ("errors.file_missing", "errors.file_type"). The scan is copied into the driver's attachments
// when the row commits. Audited "AVENANT" (with a parent) or "CONTRAT" on "CHAUFFEURS"
// {"type", "debut", "fin", "reference"}. Returns the flushed row.
models::ContratChauffeur save_contract(db::Session& s, const Actor& actor, Id driver_id,
                                       const ContractData& data);

// The driver's contracts and amendments, latest start first.
std::vector<models::ContratChauffeur> driver_contracts(db::Session& s, Id driver_id);

}  // namespace darsova::services::drivers
