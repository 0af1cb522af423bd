#include "darsova/reports/teacher_list_reports.h"

#include <map>
#include <string>

#include "darsova/database/base.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"

namespace darsova::reports::teacher_list_reports {

namespace {
using i18n::tr;
using i18n::Value;
namespace m = models;
}  // namespace

std::vector<TeacherLine> teachers_list(db::Session& s, const QString& status) {
    // SQLite's default text order is by bytes, which for UTF-8 is code point order.
    auto teachers = status.isEmpty() ? db::select<m::Enseignant>(s, "ORDER BY nom")
                                     : db::select<m::Enseignant>(s, "WHERE statut = ? ORDER BY nom", status);

    // Two statements for the whole list instead of two per teacher.
    std::map<std::int64_t, QStringList> subjects;
    {
        auto st =
            s.prepare(std::string("SELECT em.enseignant_id, mt.abreviation FROM \"ENSEIGNANTS_MATIERES\" em"
                                  " JOIN \"MATIERES\" mt ON mt.id = em.matiere_id"));
        while (st.step()) subjects[st.column_int64(0)] << st.column_text(1);
    }
    std::map<std::int64_t, std::int64_t> groups;
    {
        auto st = s.prepare(std::string(
            "SELECT enseignant_id, COUNT(*) FROM \"GROUPES_SCOLAIRES\" WHERE statut_admin = 'ACTIF'"
            " GROUP BY enseignant_id"));
        while (st.step()) groups[st.column_int64(0)] = st.column_int64(1);
    }

    std::vector<TeacherLine> lines;
    lines.reserve(teachers.size());
    for (auto& t : teachers) {
        const auto sub = subjects.find(t.id);
        const auto grp = groups.find(t.id);
        lines.push_back({std::move(t),
                         sub == subjects.end() ? QString() : sub->second.join(QStringLiteral(", ")),
                         grp == groups.end() ? 0 : grp->second});
    }
    return lines;
}

Rows teachers_rows(db::Session& s) {
    Rows out;
    out.headers = QStringList{tr("students.code"),  tr("parents.name"),      tr("teachers.latin_name"),
                              tr("students.phone"), tr("teachers.subjects"), tr("teachers.tab_groups"),
                              tr("common.status")};
    for (const auto& l : teachers_list(s)) {
        const auto& t = l.teacher;
        out.rows.push_back({t.code, t.nom_complet(), t.nom_latin, t.telephone.value_or(QString()), l.subjects,
                            Value(static_cast<long long>(l.active_groups)), tr("status." + t.statut)});
    }
    return out;
}

QString teachers_list_pdf(db::Session& s, const QString& path, const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    auto data = teachers_rows(s);
    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.teachers_list"));
    if (data.rows.empty()) data.rows.push_back({QStringLiteral("\u2014"), {}, {}, {}, {}, {}, {}});
    story.push_back(pdf_base::data_table(data.headers, data.rows));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("ENSEIGNANTS"), Value(),
                    Json{{"document", "liste_enseignants"}}});
    return path;
}

}  // namespace darsova::reports::teacher_list_reports
