#pragma once
// The teacher and driver pay documents written from their pay tabs: the month's state of everyone
// paid that month, and one person's pay statement (payslip) of one month. Each is written inside
// the caller's write session, adds its "IMPRESSION" audit record there once the file exists, and
// returns the path. The file reaches the path only when that session commits
// (db::write_for_record).
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::payroll_reports {

// "paie_enseignants.voir"; one row per teacher of the month overview (which opens missing pay
// months, hence the write session): name, mode, computed, advances, paid, rest (unsigned, "—" for
// an amount not computed), status; grouped by the mode's label as shown, the months not computed
// last, each group in family-name order. Then the record on "PERIODES_REMUNERATION_ENSEIGNANTS"
// without identifier, {"document": "etat_mensuel", "mois"}.
QString teachers_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                                 const services::Actor& actor);

// "paie_enseignants.voir"; the teacher (name and code), month, mode and pay status, then either
// the notice that the month is not computed or the amounts of the current computation as it was
// frozen: the collected base and rate, or the validated hours and hourly rate, then the mode
// amount, the bonuses and allowances signed "+" and deductions "-" of its snapshot, the computed
// amount, the advances and settlements signed "-" as they stand now, and what remains; the
// percentage lines when there are any; a signature line. Then the record on
// "PERIODES_REMUNERATION_ENSEIGNANTS" with the period's identifier, {"document": "etat"}. An
// unknown period throws NotFound before writing.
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
