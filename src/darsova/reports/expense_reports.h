#pragma once
// The expense documents: the statement of the money-out journal over a period of days, and the
// statement of teacher and driver pay cost over a list of months. Each is written inside the
// caller's write session, adds its one "IMPRESSION" record on "DEPENSES" there once the file
// exists, and returns the path. The file reaches the path only when that session commits
// (db::write_for_record).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/foundation/decimal.h"
#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::expense_reports {

// "depenses.voir" (before anything is read). The totals by category, largest first, then the
// detailed journal of start..end (both included) in date order, pay lines only where the actor
// may see them (expenses::visible_sources: salaried-staff pay needs "paie_personnel.voir"
// besides both teacher and driver pay rights). Recorded without identifier, {"document":
// "etat_depenses", "du", "au"} with ISO dates. Returns path.
QString expenses_pdf(db::Session& s, const QDate& start, const QDate& end, const QString& path,
                     const services::Actor& actor);

// "paie_enseignants.voir" when the actor may see neither teacher nor driver pay. The teachers'
// and the drivers' pay periods of `months` (each section only where staff_cost shows it), each
// with its state, with their totals, then both together. Recorded without identifier, {"document":
// "cout_personnel", "mois": months}. Returns path.
QString staff_cost_pdf(db::Session& s, const std::vector<QString>& months, const QString& path,
                       const services::Actor& actor);

}  // namespace darsova::reports::expense_reports
