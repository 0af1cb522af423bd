#pragma once
// Results of the assessments: an evaluation's result sheet, a group enrolment's weighted average
// out of 20, a group's members ranked by it, and a student's transcript. Reads only, without
// permission or audit, each in a fixed number of queries whatever the number of students.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/decimal.h"

namespace darsova::services::assessments {

// One student of a result sheet or of a group's ranking.
struct ResultRow {
    std::int64_t inscription_id = 0;
    QString code;
    QString nom;                  // family name, one space, given name
    std::optional<Decimal> note;  // score (or average out of 20); none when there is none
};

struct EvaluationResults {
    models::Evaluation evaluation;
    std::vector<ResultRow> rows;     // the students enrolled in the group on the evaluation's date
    std::optional<Decimal> average;  // on the evaluation's own scale, to the hundredth half-up
    std::optional<Decimal> minimum;  // lowest score given
    std::optional<Decimal> maximum;  // highest score given
    int graded = 0;                  // rows with a score
};

// One line of a transcript: an evaluation and the student's score in it (none: absent or not
// graded).
using TranscriptLine = std::pair<models::Evaluation, std::optional<Decimal>>;
struct TranscriptEntry {
    models::InscriptionGroupe enrolment;
    std::vector<TranscriptLine> lines;  // by evaluation date
    std::optional<Decimal> average;     // out of 20; none when nothing is graded
};

// The sheet of one evaluation; NotFound "EVALUATIONS" for an identifier of none.
EvaluationResults evaluation_results(db::Session& s, std::int64_t evaluation_id);

// Sum of coefficient x (score brought to 20) over the graded scores, divided by the sum of their
// coefficients, to the hundredth half-up; none when nothing is graded.
std::optional<Decimal> student_average(db::Session& s, std::int64_t inscription_id);
// The same over lines already read.
std::optional<Decimal> weighted_average(const std::vector<TranscriptLine>& lines);

// The group's active members with their average, best first, equal averages by full name in
// character order, members without an average last.
std::vector<ResultRow> group_averages(db::Session& s, std::int64_t group_id);

// The student's group enrolments of one school year (none or 0: every year), every status, each
// with its scores by evaluation date and its average.
std::vector<TranscriptEntry> student_transcript(db::Session& s, std::int64_t eleve_id,
                                                std::optional<std::int64_t> annee_id = std::nullopt);

}  // namespace darsova::services::assessments
