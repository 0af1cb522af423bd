#pragma once
// The student sheet: one student's identity, parents, group enrolments and money balance as a PDF
// file. Called by screens inside a write transaction, since it adds one audit record; the file
// reaches its path only when that transaction commits (db::write_for_record).
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::student_reports {

// "documents.voir", then the student's sheet written at `path` (created or replaced) and one
// "IMPRESSION" record on "ELEVES" with {"document": "fiche"}, added only once the file is
// written. The health note is printed only for an actor who also holds "eleves.sante_voir".
// An identifier that names no student throws NotFound before anything is written. Returns path.
QString student_sheet_pdf(db::Session& s, std::int64_t eleve_id, const QString& path,
                          const services::security::Actor& actor);

}  // namespace darsova::reports::student_reports
