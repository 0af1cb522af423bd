/*
 * Builds one student's sheet from top to bottom as a story: identity table, parents, groups, then
 * a one-row balance. The permission is checked and the student's head is read first; the helpers
 * then fetch the linked rows by the student's identifier and supply a dash row when there are
 * none. The finished story goes to write_document, which receives the file-building callback and
 * the record together. All reads and the record go through the caller's session.
 */
#include "darsova/reports/student_reports.h"

#include <vector>

#include "darsova/database/models/students.h"
#include "darsova/database/pending_files.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/students/reads.h"

namespace darsova::reports::student_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;

const QString DASH = QStringLiteral("\u2014");

// Gives one of three texts: the "no health issue" label, a bare "yes", or "yes", a dash and the
// note. An actor without the right gets the same bare "yes" as when the note is missing or blank,
// so the sheet does not tell him that a note exists. Trimming serves the test only; the note is
// printed as stored.
QString health_text(const m::Eleve& e, const services::Actor& actor) {
    if (!e.souffre_maladie) return tr("students.no_health_issue");
    QString text = tr("common.yes");
    const QString note = e.note_sante.value_or(QString());
    // The note is sensitive: only those allowed to read health notes see it.
    if (!note.trimmed().isEmpty() && actor.can(perm::ELEVES_SANTE_VOIR))
        text += QStringLiteral(" \u2014 ") + note;
    return text;
}

// Takes a translation key, not a text: the translation is looked up and escaped here, so callers
// must do neither.
pdf_base::ElementPtr heading(const char* key) {
    return std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr(key)), pdf_base::styles().h2);
}

// Links in the order they were made, so that a sheet printed twice lists its parents alike.
std::vector<Row> parent_rows(db::Session& s, std::int64_t eleve_id) {
    std::vector<Row> rows;
    for (const auto& p : services::students::reads::file_parents(s, eleve_id))
        rows.push_back({p.name, tr("relation." + p.relation), p.phone.value_or(QString())});
    // The placeholder has three cells, one per column of the parents table; a column added to that
    // table needs a cell here and in the rows above.
    if (rows.empty()) rows.push_back({DASH, Value(), Value()});
    return rows;
}

std::vector<Row> group_rows(db::Session& s, std::int64_t eleve_id) {
    std::vector<Row> rows;
    // The fee frozen at enrolment, as agreed; the monthly reduction is not part of it.
    for (const auto& g : services::students::reads::file_groups(s, eleve_id))
        rows.push_back(
            {g.group, g.subject, date_text(g.start), pdf_base::pdf_amount(g.fee), tr("status." + g.status)});
    // Five cells here, matching the five headers of the groups table.
    if (rows.empty()) rows.push_back({DASH, Value(), Value(), Value(), Value()});
    return rows;
}

}  // namespace

QString student_sheet_pdf(db::Session& s, std::int64_t eleve_id, const QString& path,
                          const services::Actor& actor) {
    // Comes before the first read, so a refused actor learns nothing, not even whether the
    // identifier names a student.
    actor.require(perm::DOCUMENTS_VOIR);
    const auto head = services::students::reads::file_head(s, eleve_id);
    // A reference into head, which must therefore live as long as e is used, down to the record's
    // identifier at the end.
    const auto& e = head.eleve;

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.student_sheet"));

    // Missing optional texts become empty strings, so their rows stay on the sheet with a blank
    // value. The status label's key is made from the stored code: a new code needs a matching
    // "status." translation.
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("students.code"), e.code},
        {tr("students.last_name"), e.nom},
        {tr("students.first_name"), e.prenom},
        {tr("students.sex"), tr(e.sexe == QLatin1String("M") ? "students.male" : "students.female")},
        {tr("students.birthdate"), date_text(e.date_naissance)},
        {tr("students.phone"), e.telephone.value_or(QString())},
        {tr("students.address"), e.adresse.value_or(QString())},
        {tr("students.district"), head.district},
        {tr("students.health"), health_text(e, actor)},
        {tr("students.school"), e.etablissement_origine.value_or(QString())},
        {tr("common.status"), tr("status." + e.statut)},
    };
    story.push_back(pdf_base::kv_table(identity));

    // Headings and tables are separate elements, printed in the order they are pushed; each
    // heading must go in just before its table.
    story.push_back(heading("students.tab_parents"));
    story.push_back(pdf_base::portrait_table(
        {tr("parents.name"), tr("parents.relation"), tr("parents.phone")}, parent_rows(s, e.id)));

    story.push_back(heading("students.tab_groups"));
    story.push_back(pdf_base::portrait_table(
        {tr("groups.name"), tr("groups.subject"), tr("common.start"), tr("groups.fee"), tr("common.status")},
        group_rows(s, e.id)));

    // The figures are matched to their headers by position: billed, paid, remaining, late. The
    // remaining amount is computed by outstanding(), the other three are totals read as they are.
    const auto bal = services::finance::balance(s, {e.id});
    story.push_back(std::make_unique<pdf_base::Spacer>(0, 6));  // points
    story.push_back(pdf_base::portrait_table(
        {tr("finance.bal_billed"), tr("finance.bal_paid"), tr("finance.bal_rest"), tr("finance.bal_late")},
        {{pdf_base::pdf_amount(bal.total_net), pdf_base::pdf_amount(bal.total_paid),
          pdf_base::pdf_amount(bal.outstanding()), pdf_base::pdf_amount(bal.total_late)}}));

    // The file is put at `path` only once its record is committed.
    write_document(
        s, actor, path,
        [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), false); },
        {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), e.id, Json{{"document", "fiche"}}});
    return path;
}

}  // namespace darsova::reports::student_reports
