#pragma once
// The pedagogy documents: the attendance sheet of one dated occurrence, the results of one
// evaluation and a student's transcript, as PDF files. Called by screens inside a write
// transaction: each print adds one "IMPRESSION" audit record, only once its file is written.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/services/security.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::pedagogy_reports {

// "documents.voir", then the occurrence's identity and its roll call as saved (a blank status
// where no mark is saved, so the sheet also serves to take the roll call by hand) and a line for
// the teacher's signature, written at `path`; audited on "SEANCES_REALISEES" with
// {"document": "feuille_presence"}. Returns path.
QString attendance_sheet_pdf(db::Session& s, std::int64_t occurrence_id, const QString& path,
                             const services::Actor& actor);

// DD/MM/YYYY in every language; empty for an invalid or absent date.
QString _d(const std::optional<QDate>& d);

}  // namespace darsova::reports::pedagogy_reports
