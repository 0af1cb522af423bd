#pragma once
// What the printed assessment sheets show beyond the results themselves: an evaluation's results
// with its group's name and subject, and a student's transcript with each enrolment's subject, in
// a fixed number of statements whatever the number of enrolments. Readers only.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/assessments/results.h"

namespace darsova::services::assessments::reads {

using Id = std::int64_t;

// The sheet of one evaluation (evaluation_results), with its group's display name and the group's
// subject in the interface language: the group's, not one stored on the evaluation. NotFound
// "EVALUATIONS" for an identifier of none.
struct EvaluationSheet {
    EvaluationResults results;
    QString group, subject;
};
EvaluationSheet evaluation_sheet(db::Session& s, Id evaluation_id);

// One enrolment of a transcript with its group's subject in the interface language.
struct TranscriptPart {
    TranscriptEntry entry;
    QString subject;
};
// A student's transcript (student_transcript) with the student's code and full name. NotFound
// "ELEVES" when the student is gone.
struct TranscriptSheet {
    Id eleve_id = 0;
    QString code, name;
    std::vector<TranscriptPart> parts;
};
TranscriptSheet transcript_sheet(db::Session& s, Id eleve_id, std::optional<Id> annee_id);

}  // namespace darsova::services::assessments::reads
