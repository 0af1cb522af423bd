#pragma once
// The registration form a family signs: the student's identity and registration of the year, the
// parents, the active group enrolments with their fees, the monthly total, the year's
// registration fee, the commitment text and two signature boxes.
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::registration_form_report {

// Demands "documents.voir" before reading anything; NotFound("ELEVES") for an unknown student.
// Without a year (or with 0) no annual registration is looked up and every active enrolment is
// listed. Recorded on "ELEVES" with the student's identifier and
// {"document": "formulaire_inscription"}. Returns path.
QString registration_form_pdf(db::Session& s, std::int64_t eleve_id, std::optional<std::int64_t> annee_id,
                              const QString& path, const services::Actor& actor);

}  // namespace darsova::reports::registration_form_report
