#pragma once
// The pedagogy documents: the attendance sheet of one dated occurrence, the results of one
// evaluation and a student's transcript, as PDF files. Called by screens inside a write
// transaction: each print adds one "IMPRESSION" audit record, only once its file is written; the
// file reaches its path only when the transaction commits (db::write_for_record).
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/reports/student_reports.h"
#include "darsova/services/security/access_control.h"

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

// "documents.voir", then the evaluation's identity with its average and lowest / highest score and
// one row per student enrolled on its date with the score out of the maximum; audited on
// "EVALUATIONS" with {"document": "resultats"}. Returns path.
QString evaluation_results_pdf(db::Session& s, std::int64_t evaluation_id, const QString& path,
                               const services::Actor& actor);

// "documents.voir", then the student's identity and, per group enrolment (of one school year when
// annee_id is given, none or 0: every year), its scores and its average out of 20; audited on
// "ELEVES" with {"document": "releve"}. Returns path.
QString transcript_pdf(db::Session& s, std::int64_t eleve_id, std::optional<std::int64_t> annee_id,
                       const QString& path, const services::Actor& actor);

// DD/MM/YYYY in every language; empty for an invalid or absent date: the student sheet's form.
// Two decimals after a point, no separator, in every language; an em dash for none.
QString score_text(const std::optional<Decimal>& v);

}  // namespace darsova::reports::pedagogy_reports
