#pragma once
// The teacher and driver pay documents written from their pay tabs: the month's state of everyone
// paid that month, and one person's pay statement (payslip) of one month. Each is written inside
// the caller's write session, adds its "IMPRESSION" audit record there once the file exists, and
// returns the path. The file reaches the path only when that session commits
// (db::write_for_record).
#include <QString>
#include <cstdint>

#include "darsova/services/security.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::payroll_reports {

// "paie_enseignants.voir"; one row per teacher of the month overview (which opens missing pay
// months, hence the write session) with the pay tab's columns, then the record on
// "PERIODES_REMUNERATION_ENSEIGNANTS" without identifier, {"document": "etat_mensuel", "mois"}.
QString teachers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                 const services::Actor& actor);

// "paie_enseignants.voir"; the teacher and month, the current computation as it was frozen (its
// mode, base, rate or hours, bonuses, allowances and deductions from its snapshot, its percentage
// lines) or the notice that the month is not computed, the advances charged to the month, its
// settlements and what remains; then the record on "PERIODES_REMUNERATION_ENSEIGNANTS" with the
// period's identifier, {"document": "etat"}. An unknown period throws NotFound before writing.
QString teacher_statement_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                              const services::Actor& actor);

// "paie_chauffeurs.voir"; the driver (name and code, CIN), month and pay status, then the frozen
// base salary, the month's element lines as they are now (signed "+" or "-"), the net due, the
// advances and settlements (signed "-") and what remains, an absent amount as "—"; the month's
// "VALIDE" settlements in creation order; a signature line. Then the record on
// "PERIODES_PAIE_CHAUFFEURS" with the period's identifier, {"document": "bulletin"}. An unknown
// period throws NotFound before writing.
QString driver_payslip_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                           const services::Actor& actor);

// "paie_chauffeurs.voir"; one row per driver of the month overview (which opens missing pay months,
// hence the write session): name, net due, advances, paid, rest, pay status; then the record on
// "PERIODES_PAIE_CHAUFFEURS" without identifier, {"document": "etat_mensuel", "mois"}.
QString drivers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                const services::Actor& actor);

}  // namespace darsova::reports::payroll_reports
