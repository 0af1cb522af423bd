#pragma once
// The salaried-staff documents: the identity sheet of one person. It adds one "IMPRESSION"
// record on "PERSONNEL_SALARIE" to the caller's write session, and the file reaches its path only
// when that session commits.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/foundation/money.h"
#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::staff_reports {

// The translation key of a staff category's label ("staff.type" for an unknown code).
QString staff_type_key(const QString& categorie);
// An amount cell: "—" without a value, else pdf_amount.
QString amount_cell(const std::optional<Total>& v);

// "documents.voir". The person's sheet at `path` (code, name, CIN, telephone, salary, start date,
// status, remarks), recorded with the person's identifier and {"document": "fiche_personnel"}.
// The CIN and the salary are printed only for an actor holding "paie_personnel.voir"; for others
// those rows are left out. NotFound before anything is written when the person does not exist.
// Returns path.
QString staff_sheet_pdf(db::Session& s, std::int64_t staff_id, const QString& path,
                        const services::Actor& actor);

}  // namespace darsova::reports::staff_reports
