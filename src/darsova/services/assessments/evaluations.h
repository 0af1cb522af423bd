#pragma once
// Assessments of the teaching groups: an evaluation of one group on one date, scored out of its
// own maximum and weighted by its own coefficient, and the scores of the students enrolled in the
// group on that date. The readers of results, averages and transcripts are the module's other
// unit, included at the end so that one include gives the whole module.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::assessments {

using Id = std::int64_t;

// A score, maximum or coefficient as typed or handed over: a comma or a point as the decimal
// mark, surrounding spaces, a sign and an exponent accepted (1e1 is 10); not rounded.
// "errors.invalid_score" with `value` as given for anything else (none, blank, "12 5", "abc",
// infinities, values too large for a score column).
Decimal decimal_of(const i18n::Value& v);
// Raises NotFound(entity, id_).

// Creates (evaluation_id none or 0) or edits an evaluation; "evaluations.gerer". An edit keeps the
// evaluation in its own group and subject; its maximum may not fall below the best score entered.
// An empty or invalid date is refused with "errors.invalid_date".
models::Evaluation save_evaluation(db::Session& s, const Actor& actor, Id group_id, const QString& titre,
                                   const QDate& eval_date, const i18n::Value& note_max = 20,
                                   const i18n::Value& coefficient = 1,
                                   std::optional<Id> evaluation_id = std::nullopt);

// The change of a stored evaluation as its dialog sends it: only the fields the user changed. A
// field left out keeps its stored value. Then as save_evaluation on the evaluation's own group (same
// refusals, same audit), after NotFound "EVALUATIONS".
struct EvaluationChange {
    std::optional<QString> titre;
    std::optional<QDate> date;
    std::optional<i18n::Value> note_max;
    std::optional<i18n::Value> coefficient;
};
models::Evaluation update_evaluation(db::Session& s, const Actor& actor, Id evaluation_id,
                                     const EvaluationChange& changed);

// Enrolment identifier -> raw score (none or empty text: absent or not graded), in this order.
using Scores = std::vector<std::pair<Id, i18n::Value>>;

// Enters the scores of an evaluation for students enrolled in its group on its date; returns the
// number of score rows created or changed. "evaluations.gerer". Rows are never deleted: clearing
// a score stores none.
int save_scores(db::Session& s, const Actor& actor, Id evaluation_id, const Scores& scores);

// Evaluations, of one group and/or one school year when given (none or 0: all), newest date first.
std::vector<models::Evaluation> list_evaluations(db::Session& s, std::optional<Id> group_id = std::nullopt,
                                                 std::optional<Id> annee_id = std::nullopt);

}  // namespace darsova::services::assessments

#include "darsova/services/assessments/results.h"
