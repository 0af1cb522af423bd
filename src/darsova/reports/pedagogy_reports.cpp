/*
 * Builds three printable pedagogy documents along one path: check the actor's permission, load a
 * ready-made sheet from a service reader, stack headings, tables and paragraphs into a story, then
 * give write_document a callback that renders the story. The callback moves the story into the
 * renderer, so a story serves one rendering and must not be used after that. Scores, averages and
 * coefficients share one text form, where a missing value reads as a dash, while a missing score
 * in a table row reads as absent. Each function returns the path it was given.
 */
#include "darsova/reports/pedagogy_reports.h"

#include <utility>
#include <vector>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/pending_files.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/assessments/sheet_reads.h"
#include "darsova/services/attendance/reads.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::pedagogy_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;

// Stands for a missing number, and fills the first cell of the row that replaces an empty table.
const QString kDash = QStringLiteral("\u2014");

// Joins the two times on a 24-hour clock, so 08:30 and 10:00 give "08:30-10:00". An invalid QTime
// formats as an empty string, which would leave the hyphen with nothing on that side.
QString hours(const QTime& start, const QTime& end) {
    return start.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + end.toString(QStringLiteral("HH:mm"));
}

// The score out of the evaluation's maximum (15.50 / 20.00), or the absent text.
QString score_cell(const std::optional<Decimal>& score, const m::Evaluation& ev) {
    // Tested before score_text is called, which would turn the missing score into a dash and lose
    // the word for absent.
    if (!score) return tr("assessments.absent");
    return score_text(score) + QStringLiteral(" / ") + score_text(ev.note_maximale);
}

}  // namespace

// Fixes the value at two decimals, so 15.5 becomes "15.50" and 20 becomes "20.00". An empty
// optional returns early, which also keeps the dereference below valid.
QString score_text(const std::optional<Decimal>& v) {
    if (!v) return kDash;
    return v->quantize(2).to_qstring();
}

QString attendance_sheet_pdf(db::Session& s, std::int64_t occurrence_id, const QString& path,
                             const services::Actor& actor) {
    // Stands ahead of the read, so the permission is settled before any of the sheet is loaded.
    actor.require(perm::DOCUMENTS_VOIR);
    const auto sheet = services::attendance::reads::roll_call(s, occurrence_id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.attendance_sheet"));
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("groups.name"), sheet.group},
        {tr("registrations.level"), sheet.level},
        // The occurrence's own teacher: a replacement shows, not the group's teacher.
        {tr("groups.teacher"), sheet.teacher},
        {tr("pedagogy.room"), sheet.room},
        {tr("common.date"),
         tr("days." + QString::number(sheet.day)) + QLatin1Char(' ') + date_text(sheet.date)},
        {tr("timetable.title"), hours(sheet.start, sheet.end)},
    };
    story.push_back(pdf_base::kv_table(identity));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(5)));

    // Rows keep the order the roll call gives them. The counter is raised before it is printed, so
    // numbering starts at 1. A line's status code is the tail of its translation key, so a new
    // code needs its own "attendance." text.
    std::vector<Row> rows;
    int n = 0;
    for (const auto& line : sheet.lines)
        rows.push_back({QString::number(++n), line.code, line.nom,
                        line.statut ? tr("attendance." + *line.statut) : QString(), line.remarque});
    // With no lines the table still gets one row, a dash and four blanks. Its five cells must keep
    // matching the five headings below.
    if (rows.empty()) rows.push_back({kDash, QString(), QString(), QString(), QString()});
    story.push_back(pdf_base::data_table({QStringLiteral("#"), tr("students.code"), tr("nav.students"),
                                          tr("common.status"), tr("attendance.remark")},
                                         rows));
    // Leaves 12 mm above the signature label, more than the 5 mm that separates the tables.
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(12)));
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.teacher_signature")),
                                                          pdf_base::styles().normal));

    // The file is put at `path` only once its record is committed.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("SEANCES_REALISEES"), occurrence_id,
                    Json{{"document", "feuille_presence"}}});
    return path;
}

QString evaluation_results_pdf(db::Session& s, std::int64_t evaluation_id, const QString& path,
                               const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto sheet = services::assessments::reads::evaluation_sheet(s, evaluation_id);
    // Both names are references into `sheet`, which therefore has to stay alive until the document
    // is written.
    const auto& results = sheet.results;
    const auto& ev = results.evaluation;

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.evaluation_results"));
    // The lowest and highest scores share one cell, and each falls back to the dash on its own:
    // 7.5 and 18 give "7.50 / 18.00", and with neither present the cell reads "— / —".
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("assessments.title_col"), ev.titre},
        {tr("groups.name"), sheet.group},
        // The group's subject, not one stored on the evaluation.
        {tr("groups.subject"), sheet.subject},
        {tr("common.date"), date_text(ev.date_evaluation)},
        {tr("assessments.max_score"), score_text(ev.note_maximale)},
        {tr("assessments.coefficient"), score_text(ev.coefficient)},
        {tr("assessments.average"), score_text(results.average)},
        {tr("assessments.min_max"),
         score_text(results.minimum) + QStringLiteral(" / ") + score_text(results.maximum)},
    };
    story.push_back(pdf_base::kv_table(identity));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(5)));

    std::vector<Row> rows;
    int n = 0;
    // Each score is printed against this evaluation's own maximum, not a fixed 20.
    for (const auto& r : results.rows)
        rows.push_back({QString::number(++n), r.code, r.nom, score_cell(r.note, ev)});
    // Four cells here, one for each heading of this table.
    if (rows.empty()) rows.push_back({kDash, QString(), QString(), QString()});
    story.push_back(pdf_base::data_table(
        {QStringLiteral("#"), tr("students.code"), tr("nav.students"), tr("assessments.score")}, rows));

    // The file is put at `path` only once its record is committed.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("EVALUATIONS"), ev.id,
                    Json{{"document", "resultats"}}});
    return path;
}

QString transcript_pdf(db::Session& s, std::int64_t eleve_id, std::optional<std::int64_t> annee_id,
                       const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    // The optional year goes to the reader untouched, so the choice of enrolments is made there
    // and not in this function.
    const auto sheet = services::assessments::reads::transcript_sheet(s, eleve_id, annee_id);
    const auto st = pdf_base::styles();

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.transcript"));
    story.push_back(
        pdf_base::kv_table({{tr("nav.students"), sheet.name}, {tr("students.code"), sheet.code}}));

    // Without any part this sentence takes the place of the tables, since the loop below then adds
    // nothing.
    if (sheet.parts.empty())
        story.push_back(
            std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("assessments.no_scores")), st.normal));
    // Each part yields a heading, a table and an average line, in the order the reader supplies
    // them.
    for (const auto& [entry, subject] : sheet.parts) {
        story.push_back(std::make_unique<pdf_base::Paragraph>(
            pdf_base::esc(subject + QStringLiteral(" \u2014 ") + entry.enrolment.nom_groupe_inscription),
            st.h2));
        // Declared inside the loop so that one enrolment's scores don't carry over into the next
        // table.
        std::vector<Row> rows;
        for (const auto& [ev, score] : entry.lines)
            rows.push_back(
                {date_text(ev.date_evaluation), ev.titre, score_cell(score, ev), score_text(ev.coefficient)});
        // An enrolment without scores keeps its heading, a table with a dash row, and its average
        // line.
        if (rows.empty()) rows.push_back({kDash, QString(), QString(), QString()});
        story.push_back(pdf_base::data_table({tr("common.date"), tr("assessments.title_col"),
                                              tr("assessments.score"), tr("assessments.coefficient")},
                                             rows));
        // The bold tags stay outside esc so they act as markup, while the translated label and the
        // figure are escaped. The "/ 20" is fixed text: the average must arrive already on that
        // scale, whatever maximum the rows above show. An average of 13.5 prints as "13.50 / 20".
        story.push_back(std::make_unique<pdf_base::Paragraph>(
            QStringLiteral("<b>") + pdf_base::esc(tr("assessments.average")) + QStringLiteral(" : ") +
                pdf_base::esc(score_text(entry.average)) + QStringLiteral(" / 20</b>"),
            st.normal));
    }

    // The file is put at `path` only once its record is committed.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), sheet.eleve_id,
                    Json{{"document", "releve"}}});
    return path;
}

}  // namespace darsova::reports::pedagogy_reports
