#pragma once
// The annual financial report of one school year, always landscape: the year's totals, the same
// figures month by month with a total row, the receipts by due category and, for who may see
// expenses ("depenses.voir"), the money out by expense category.
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::annual_report {

// Demands "finances.voir" before reading anything; NotFound("ANNEES_SCOLAIRES") for an unknown
// year, before anything is written. Recorded on "PAIEMENTS" without identifier with
// {"document": "rapport_annuel", "annee": <libelle>}. Returns path.
QString annual_financial_pdf(db::Session& s, std::int64_t annee_id, const QString& path,
                             const services::Actor& actor);

}  // namespace darsova::reports::annual_report
