/*
 * Reads students through the printed_lists services and shapes them for a table in memory, a sheet
 * whose rows are made on demand, and two PDFs. The two row forms and the filtered PDF share one
 * set of eight columns, so a change to student_row or its headers shows in all three. The district
 * PDF lays out its own six columns. Both PDFs first gather a story of elements, then hand
 * write_document a callback that builds the file at a temporary path, along with the record to
 * add.
 */
#include "darsova/reports/student_list_reports.h"

#include <memory>

#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/structure_reads.h"

namespace darsova::reports::student_list_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
using services::students::printed_lists::filter_given;

const QString DASH = QStringLiteral("\u2014");

QStringList student_headers() {
    QStringList headers;
    for (const char* key : STUDENT_HEADERS) headers << tr(QString::fromLatin1(key));
    return headers;
}

// The cells follow the order of STUDENT_HEADERS by position alone: a column moved or added there
// must be moved or added here too, or values land under the wrong title.
std::vector<Value> student_row(const services::students::printed_lists::StudentRow& r) {
    return {r.code, r.nom, r.prenom, r.niveau, r.telephone, r.quartier, r.parent, r.parent_tel};
}

}  // namespace

Rows students_rows(db::Session& s, const StudentFilters& filters) {
    Rows out{student_headers(), {}};
    const auto list = services::students::printed_lists::students_list(s, filters);
    out.rows.reserve(list.size());
    for (const auto& r : list) out.rows.push_back(student_row(r));
    return out;
}

Sheet students_sheet(db::Session& s, const StudentFilters& filters) {
    // The returned row source outlives this function, so it holds the list through a shared
    // pointer. Copying the callable then copies a pointer, not the students, and the list goes
    // when the last copy does.
    const auto list = std::make_shared<const std::vector<services::students::printed_lists::StudentRow>>(
        services::students::printed_lists::students_list(s, filters));
    // The row count comes from the same list the callable indexes. The index is not checked, so it
    // must stay below that count.
    return {student_headers(), {list->size(), [list](std::size_t i) { return student_row((*list)[i]); }}};
}

std::vector<std::pair<QString, QString>> filters_caption(db::Session& s, const StudentFilters& f) {
    std::vector<std::pair<QString, QString>> pairs;
    namespace ped_reads = services::pedagogy::reads;
    // Each filter is dereferenced only behind its own filter_given test; an absent one adds no
    // pair, and with none given the result is empty.
    if (filter_given(f.annee_id))
        pairs.emplace_back(tr("registrations.year"), ped_reads::school_year(s, *f.annee_id).libelle);
    // Levels, subjects and districts are stored with a French and an Arabic name, and label gets
    // both; the year and the group have a single text.
    if (filter_given(f.niveau_id)) {
        const auto n = ped_reads::level(s, *f.niveau_id);
        pairs.emplace_back(tr("registrations.level"), i18n::label(n.libelle_fr, n.libelle_ar));
    }
    if (filter_given(f.matiere_id)) {
        const auto mt = ped_reads::subject(s, *f.matiere_id);
        pairs.emplace_back(tr("groups.subject"), i18n::label(mt.libelle_fr, mt.libelle_ar));
    }
    if (filter_given(f.groupe_id))
        pairs.emplace_back(tr("groups.name"), ped_reads::group(s, *f.groupe_id).nom_affiche);
    if (filter_given(f.quartier_id)) {
        const auto q = ped_reads::district(s, *f.quartier_id);
        pairs.emplace_back(tr("students.district"), i18n::label(q.nom_fr, q.nom_ar));
    }
    return pairs;
}

QString students_list_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                          const StudentFilters& filters) {
    actor.require(perm::DOCUMENTS_VOIR);
    auto data = students_rows(s, filters);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.students_list"), true);
    const auto caption = filters_caption(s, filters);
    if (!caption.empty()) {
        // The caption holds pairs of QString while kv_table takes pairs of Value, so the range
        // constructor converts them one by one.
        std::vector<std::pair<Value, Value>> pairs(caption.begin(), caption.end());
        story.push_back(pdf_base::kv_table(pairs));
        story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(3)));
    }
    // The number column exists only in the PDF: it makes nine columns out of the eight shared
    // ones.
    QStringList headers{QStringLiteral("#")};
    headers << data.headers;
    std::vector<Row> rows;
    rows.reserve(data.rows.size());
    int n = 0;
    for (auto& r : data.rows) {
        // Numbering starts at 1, so the first student's row is "1" followed by the eight cells.
        // Those cells are moved out of data, whose rows must not be read after this loop.
        Row row{QString::number(++n)};
        row.insert(row.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
        rows.push_back(std::move(row));
    }
    // Counted before the placeholder goes in, so that an empty list is recorded with 0 lines and
    // not 1.
    const auto count = static_cast<std::int64_t>(rows.size());
    // Nine cells, to match the number column and the eight others; the dash stands in the number
    // column.
    if (rows.empty()) rows.push_back(Row{DASH, {}, {}, {}, {}, {}, {}, {}, {}});
    story.push_back(pdf_base::data_table(headers, rows));

    // The callback moves the story away, so it can build the document only once.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), true); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), Value(),
                    Json{{"document", "liste_eleves"}, {"lignes", count}}});
    return path;
}

QString students_by_district_pdf(db::Session& s, std::optional<std::int64_t> annee_id, const QString& path,
                                 const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto st = pdf_base::styles();
    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.students_by_district"));
    const auto groups = services::students::printed_lists::students_by_district(s, annee_id);
    // Six columns: family and first name share one cell, and the district is left out because the
    // heading above each table gives it.
    const QStringList headers{tr("students.code"),  tr("parents.name"),   tr("registrations.level"),
                              tr("students.phone"), tr("finance.parent"), tr("parents.phone")};
    for (const auto& [district, list] : groups) {
        // A district with 12 students is headed by its label, a dash and 12. The label is stored
        // text, hence the escaping before it becomes a paragraph.
        story.push_back(std::make_unique<pdf_base::Paragraph>(
            pdf_base::esc(district + QStringLiteral(" \u2014 ") + QString::number(list.size())), st.h2));
        std::vector<Row> rows;
        rows.reserve(list.size());
        for (const auto& r : list)
            rows.push_back(
                {r.code, r.nom + QLatin1Char(' ') + r.prenom, r.niveau, r.telephone, r.parent, r.parent_tel});
        story.push_back(pdf_base::data_table(headers, rows));
    }
    // Without any district the document still says so with a lone dash under its header.
    if (groups.empty()) story.push_back(std::make_unique<pdf_base::Paragraph>(DASH, st.normal));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), Value(),
                    Json{{"document", "eleves_par_quartier"}}});
    return path;
}

}  // namespace darsova::reports::student_list_reports
