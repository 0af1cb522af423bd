/*
 * Joins two reads, the teachers with their subjects and the active group counts, into one line per
 * teacher, then turns the lines into translated rows that serve both the export and the PDF. The
 * PDF adds only a header, a placeholder for an empty list and the record passed to write_document.
 */
#include "darsova/reports/teacher_list_reports.h"

#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/pedagogy/structure.h"

namespace darsova::reports::teacher_list_reports {

namespace {
using i18n::tr;
using i18n::Value;
namespace ped = services::pedagogy;
}  // namespace

std::vector<TeacherLine> teachers_list(db::Session& s, const QString& status) {
    // The teachers page's reader: the same teachers in the same order (family name by code point,
    // then identifier) with the same subjects text.
    auto teachers = ped::list_teachers(s, status.isEmpty() ? std::nullopt : std::optional<QString>(status));
    // One read gives the counts of all teachers, instead of a query per teacher inside the loop.
    const auto groups = ped::active_groups_by_teacher(s);
    std::vector<TeacherLine> lines;
    lines.reserve(teachers.size());
    for (auto& [teacher, subjects] : teachers) {
        // Looked up before the teacher is moved into its line, since the key is the teacher's own
        // identifier. A teacher without active groups is absent from the map and gets 0.
        const auto grp = groups.find(teacher.id);
        lines.push_back({std::move(teacher), subjects.join(i18n::list_separator()),
                         grp == groups.end() ? 0 : grp->second});
    }
    return lines;
}

Rows teachers_rows(db::Session& s) {
    Rows out;
    out.headers = QStringList{tr("students.code"),  tr("parents.name"),      tr("teachers.latin_name"),
                              tr("students.phone"), tr("teachers.subjects"), tr("teachers.tab_groups"),
                              tr("common.status")};
    // Called without a status, so the default applies and only active teachers reach the export
    // and the PDF.
    for (const auto& l : teachers_list(s)) {
        const auto& t = l.teacher;
        // Seven cells in the order of the headers above. A missing telephone gives an empty cell,
        // and the count stays a number rather than text.
        out.rows.push_back({t.code, t.nom_complet(), t.nom_latin, t.telephone.value_or(QString()), l.subjects,
                            Value(static_cast<long long>(l.active_groups)), tr("status." + t.statut)});
    }
    return out;
}

QString teachers_list_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    auto data = teachers_rows(s);
    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.teachers_list"));
    // Added here and not in teachers_rows, so an empty export has no dash row; its seven cells
    // match the headers.
    if (data.rows.empty()) data.rows.push_back({QStringLiteral("\u2014"), {}, {}, {}, {}, {}, {}});
    story.push_back(pdf_base::data_table(data.headers, data.rows));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ENSEIGNANTS"), Value(),
                    Json{{"document", "liste_enseignants"}}});
    return path;
}

}  // namespace darsova::reports::teacher_list_reports
