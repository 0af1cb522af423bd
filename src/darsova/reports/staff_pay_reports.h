#pragma once
// The salaried-staff pay documents written from the staff pay tabs: one person's payslip of one
// month, and the month's state of every person (or of one category). They have the drivers'
// layout (payroll_reports.h). Each is written inside the caller's write session, adds its
// "IMPRESSION" audit record there once the file exists, and returns the path; the file reaches the
// path only when that session commits.
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::staff_pay_reports {

// "paie_personnel.voir"; the person (name and code), category, CIN, month and pay status, then the
// frozen base salary, the month's element lines as they are now (signed "+" or "-"), the net due,
// the advances and settlements (signed "-") and what remains, an absent amount as "—"; the
// month's "VALIDE" settlements newest first; a signature line. Then the record on
// "PERIODES_PAIE_PERSONNEL" with the period's identifier, {"document": "bulletin_personnel"}. An
// unknown period throws NotFound before writing. An archived person's payslip still prints.
QString staff_payslip_pdf(db::Session& s, std::int64_t period_id, const QString& path,
                          const services::Actor& actor);

// "paie_personnel.voir"; titled "reports.staff_state". One row per person of the month overview
// (which opens the month's missing periods of every category, hence the write session) whose
// category is `categorie`, or of every category when it is empty: name, net due, advances, paid,
// rest, pay status. Then the record on "PERIODES_PAIE_PERSONNEL" without identifier,
// {"document": "etat_personnel", "mois"}.
QString staff_month_state_pdf(db::Session& s, const QString& mois, const QString& path,
                              const services::Actor& actor, const QString& categorie = {});

}  // namespace darsova::reports::staff_pay_reports
