#pragma once
// What the assessments screen shows, read in a fixed number of statements and ready to show: the
// evaluations list with each evaluation's group name, the evaluation form with the groups it offers
// (and the stored group when they no longer offer it), and the students a transcript can be printed
// for.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/choice.h"

namespace darsova::services::assessments::reads {

using Id = std::int64_t;
using services::Choice;

// The groups of the year (none: every year), archived ones left out, in the groups list's order,
// labelled "name (level code)".
std::vector<Choice> group_choices(db::Session& s, std::optional<Id> year_id);

// One evaluation of the list with its group's display name.
struct EvaluationRow {
    Id id = 0;
    QDate date;
    QString title;
    QString group;
    Decimal maximum;
    Decimal coefficient;
};
// The evaluations list_evaluations gives for the same filters (none or 0: no filter), in its
// order (newest date first), in one statement.
std::vector<EvaluationRow> evaluation_rows(db::Session& s, std::optional<Id> group_id,
                                           std::optional<Id> year_id);

// What the evaluation form offers and, for an edit, the stored evaluation. Its group comes with
// its label when the list does not offer it (archived, or of another year), so that the form can
// keep showing the evaluation's own group.
struct EvaluationForm {
    std::vector<Choice> groups;
    std::optional<models::Evaluation> evaluation;
    std::optional<Choice> stored_group;  // only when not among `groups`
};
// NotFound("EVALUATIONS") when evaluation_id names no evaluation.
EvaluationForm evaluation_form(db::Session& s, std::optional<Id> evaluation_id, std::optional<Id> year_id);

// The students whose status is "ACTIF", by family name then given name, at most `limit`,
// labelled "code — family given".
std::vector<Choice> transcript_students(db::Session& s, int limit = 2000);

}  // namespace darsova::services::assessments::reads
