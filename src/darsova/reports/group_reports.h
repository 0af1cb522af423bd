#pragma once
// The group list: one teaching group's identity, weekly timetable and active members as a PDF
// file. Called by screens inside a write transaction, since it adds one audit record; the file
// reaches its path only when that transaction commits (db::write_for_record).
#include <QString>
#include <cstdint>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::group_reports {

// "documents.voir", then the group's list written at `path` (created or replaced) and one
// "IMPRESSION" record on "GROUPES_SCOLAIRES" with {"document": "liste"}, added only once the file
// is written. Members are the active enrolments, sorted by family name then first name, ignoring
// case and accents. An identifier that names no group throws NotFound before anything is written.
// Returns path.
QString group_list_pdf(db::Session& s, std::int64_t group_id, const QString& path,
                       const services::security::Actor& actor);

// Orders names as a reader expects: case and accents ignored first, then the exact text.
bool name_before(const QString& a, const QString& b);

}  // namespace darsova::reports::group_reports
