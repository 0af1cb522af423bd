/*
 * Computes result sheets, averages, rankings and transcripts from stored scores, writing nothing.
 * The student average, the group ranking and the transcript share one path: collect enrolment
 * identifiers, fetch all their lines at once with lines_of, then reduce each enrolment's lines
 * with weighted_average. The sheet of a single evaluation goes another way, matching its scores to
 * the students enrolled on its date and averaging them unweighted on the evaluation's own scale. A
 * missing score stays none throughout and is never counted as zero.
 */
#include "darsova/services/assessments/results.h"

#include <algorithm>
#include <map>

#include "darsova/database/base.h"
#include "darsova/foundation/json.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/attendance/counted_enrolments.h"

namespace darsova::services::assessments {

namespace {

namespace att_detail = services::attendance::detail;

// The score rows of the listed enrolments with their evaluations, by evaluation date (same date:
// stored order), grouped by enrolment. One query.
std::map<std::int64_t, std::vector<TranscriptLine>> lines_of(db::Session& s,
                                                             const std::vector<std::int64_t>& ids) {
    // The identifiers travel as one JSON array in a single parameter, so the statement text is the
    // same for one enrolment or hundreds. The first two columns are the enrolment and the score;
    // the evaluation's columns follow, hence the offset 2 given to read_row below.
    static const std::string sql = "SELECT n.inscription_groupe_id, n.note, " +
                                   att_detail::qualified_columns<models::Evaluation>("ev") +
                                   " FROM \"NOTES\" n JOIN \"EVALUATIONS\" ev ON ev.id = n.evaluation_id "
                                   "WHERE n.inscription_groupe_id IN (SELECT value FROM json_each(?)) "
                                   "ORDER BY ev.date_evaluation, n.id";
    std::map<std::int64_t, std::vector<TranscriptLine>> out;
    if (ids.empty()) return out;
    s.each(
        sql,
        [&](const db::Statement& st) {
            std::optional<Decimal> note;
            if (!st.is_null(1)) note = db::decimal_from_sql(st.column_value(1)).quantize(2);
            // An enrolment without score rows gets no key. Callers look up with [], which gives
            // them an empty list and so no average.
            out[st.column_int64(0)].emplace_back(db::read_row<models::Evaluation>(st, 2), note);
        },
        json_ids(ids));
    return out;
}

// Plain mean, rounded once at the end: 12, 13 and 13.5 sum to 38.5 and give 12.83. The empty case
// returns first, as it would divide by zero.
std::optional<Decimal> mean(const std::vector<Decimal>& values) {
    if (values.empty()) return std::nullopt;
    Decimal sum(0);
    for (const auto& v : values) sum += v;
    return (sum / Decimal(static_cast<long long>(values.size()))).quantize(2);
}

}  // namespace

EvaluationResults evaluation_results(db::Session& s, std::int64_t evaluation_id) {
    auto ev = db::find<models::Evaluation>(s, evaluation_id);
    if (!ev) throw NotFound(QStringLiteral("EVALUATIONS"), evaluation_id);
    std::map<std::int64_t, std::optional<Decimal>> notes;
    for (auto& n : db::select<models::Note>(s, "WHERE evaluation_id = ?", evaluation_id))
        notes.emplace(n.inscription_groupe_id, n.note);

    EvaluationResults out{*ev, {}, std::nullopt, std::nullopt, std::nullopt, 0};
    std::vector<Decimal> vals;
    // The enrolments drive the sheet, not the scores: a student without a score still gets a row,
    // and a score whose enrolment does not cover the date is left out of the rows and the figures.
    for (const auto& row : att_detail::enrolments_on(s, ev->groupe_id, ev->date_evaluation)) {
        std::optional<Decimal> note;
        if (const auto it = notes.find(row.enrolment.id); it != notes.end()) note = it->second;
        out.rows.push_back({row.enrolment.id, row.code, row.nom_complet(), note});
        if (note) vals.push_back(*note);
    }
    out.graded = static_cast<int>(vals.size());
    // With no score at all, the three figures stay none; min_element and max_element would return
    // an end iterator that must not be dereferenced.
    if (!vals.empty()) {
        out.average = mean(vals);
        out.minimum = *std::min_element(vals.begin(), vals.end());
        out.maximum = *std::max_element(vals.begin(), vals.end());
    }
    return out;
}

// Example: 15 out of 20 with coefficient 1 and 8 out of 10 with coefficient 2 give 15 + 16 x 2 =
// 47, divided by 3, so 15.67. An ungraded line adds to neither sum, so an absence does not lower
// the average.
std::optional<Decimal> weighted_average(const std::vector<TranscriptLine>& lines) {
    Decimal num(0), den(0);
    for (const auto& [ev, note] : lines) {
        if (!note) continue;
        // In this order of operations: the score brought to 20, then weighted.
        num += *note / ev.note_maximale * Decimal(20) * ev.coefficient;
        den += ev.coefficient;
    }
    // No graded line was met, so there is nothing to divide by.
    if (den.is_zero()) return std::nullopt;
    return (num / den).quantize(2);
}

std::optional<Decimal> student_average(db::Session& s, std::int64_t inscription_id) {
    auto lines = lines_of(s, {inscription_id});
    return weighted_average(lines[inscription_id]);
}

std::vector<ResultRow> group_averages(db::Session& s, std::int64_t group_id) {
    std::vector<ResultRow> rows;
    std::vector<std::int64_t> ids;
    s.each(
        "SELECT ig.id, e.code, e.nom, e.prenom FROM \"INSCRIPTIONS_GROUPES\" ig "
        "JOIN \"ELEVES\" e ON e.id = ig.eleve_id WHERE ig.groupe_id = ? AND ig.statut = 'ACTIVE' ORDER BY "
        "ig.id",
        [&](const db::Statement& st) {
            rows.push_back({st.column_int64(0), st.column_text(1),
                            st.column_text(2) + QLatin1Char(' ') + st.column_text(3), std::nullopt});
            ids.push_back(st.column_int64(0));
        },
        group_id);
    // Runs once the member list is complete, so one query serves the whole group.
    auto lines = lines_of(s, ids);
    for (auto& row : rows) row.note = weighted_average(lines[row.inscription_id]);
    // Averages are compared as already rounded, so two that both show 12.34 are tied and go by
    // name. The name comparison follows character codes, not the language's rules: "É" comes after
    // "Z". Members equal in both keep the enrolment order of the query, thanks to the stable sort.
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
        if (a.note.has_value() != b.note.has_value()) return a.note.has_value();
        if (a.note && *a.note != *b.note) return *a.note > *b.note;
        return QString::compare(a.nom, b.nom) < 0;
    });
    return rows;
}

std::vector<TranscriptEntry> student_transcript(db::Session& s, std::int64_t eleve_id,
                                                std::optional<std::int64_t> annee_id) {
    const bool by_year = annee_id && *annee_id != 0;
    // The second placeholder exists only when a year is given; the two select calls below must
    // pass matching arguments.
    const std::string tail =
        "WHERE eleve_id = ?" +
        std::string(by_year ? " AND inscription_annuelle_id IN (SELECT id FROM \"INSCRIPTIONS_ANNUELLES\" "
                              "WHERE annee_id = ?)"
                            : "") +
        " ORDER BY date_debut, id";
    const auto enrolments = by_year ? db::select<models::InscriptionGroupe>(s, tail, eleve_id, *annee_id)
                                    : db::select<models::InscriptionGroupe>(s, tail, eleve_id);
    std::vector<std::int64_t> ids;
    for (const auto& ig : enrolments) ids.push_back(ig.id);
    auto lines = lines_of(s, ids);
    std::vector<TranscriptEntry> out;
    for (const auto& ig : enrolments) {
        auto& mine = lines[ig.id];
        // The lines are copied, not moved: the braces are evaluated left to right, and the average
        // still has to read them. An enrolment without scores keeps its entry, with no lines and
        // no average.
        out.push_back({ig, mine, weighted_average(mine)});
    }
    return out;
}

}  // namespace darsova::services::assessments
