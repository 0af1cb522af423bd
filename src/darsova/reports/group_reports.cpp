#include "darsova/reports/group_reports.h"

#include <algorithm>
#include <array>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/database/pending_files.h"
#include "darsova/foundation/text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::group_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;

// Letters without their accents, case folded: "Élodie" and "elodie" sort together.
QString sort_key(const QString& text) {
    return darsova::text::fold_case(darsova::text::without_marks(text));
}

QString timetable(db::Session& s, std::int64_t group_id) {
    std::array<QString, 8> days;
    for (int n = 1; n <= 7; ++n) days[n] = tr("days." + QString::number(n));
    const auto sessions =
        db::select<m::Seance>(s, " WHERE groupe_id = ? AND actif = 1 ORDER BY jour, heure_debut", group_id);
    QStringList parts;
    for (const auto& se : sessions) {
        const QString day = se.jour >= 1 && se.jour <= 7 ? days[se.jour] : QString::number(se.jour);
        parts << day + QLatin1Char(' ') + se.heure_debut.toString(QStringLiteral("HH:mm")) +
                     QLatin1Char('-') + se.heure_fin.toString(QStringLiteral("HH:mm"));
    }
    return parts.join(QStringLiteral(", "));
}

std::vector<Row> member_rows(db::Session& s, std::int64_t group_id) {
    const auto members = services::pedagogy::group_members(s, group_id);
    std::vector<std::int64_t> ids;
    for (const auto& ig : members) ids.push_back(ig.eleve_id);
    const auto students = db::select_by_ids<m::Eleve>(s, ids);

    std::vector<const m::Eleve*> listed;
    for (const auto& ig : members) listed.push_back(&students.at(ig.eleve_id));
    std::stable_sort(listed.begin(), listed.end(), [](const m::Eleve* a, const m::Eleve* b) {
        if (a->nom != b->nom) return name_before(a->nom, b->nom);
        return name_before(a->prenom, b->prenom);
    });
    std::vector<Row> rows;
    rows.reserve(listed.size());
    int n = 0;
    for (const auto* e : listed)
        rows.push_back({QString::number(++n), e->code, e->nom, e->prenom, e->telephone.value_or(QString())});
    if (rows.empty()) rows.push_back({QStringLiteral("\u2014"), QString(), QString(), QString(), QString()});
    return rows;
}

}  // namespace

bool name_before(const QString& a, const QString& b) {
    const int c = sort_key(a).compare(sort_key(b));
    if (c != 0) return c < 0;
    return a < b;
}

QString group_list_pdf(db::Session& s, std::int64_t group_id, const QString& path,
                       const services::Actor& actor) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto g = db::get<m::GroupeScolaire>(s, group_id);
    const auto cap = services::pedagogy::capacity_info(s, g);
    const QString hours = timetable(s, g.id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.group_list"));

    const auto year = db::get<m::AnneeScolaire>(s, g.annee_id);
    const auto level = db::get<m::Niveau>(s, g.niveau_id);
    const auto subject = db::get<m::Matiere>(s, g.matiere_id);
    const auto teacher = db::get<m::Enseignant>(s, g.enseignant_id);
    QString room;
    if (g.salle_id)
        if (const auto r = db::find<m::Salle>(s, *g.salle_id)) room = r->nom;
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("groups.name"), g.nom_affiche},
        {tr("registrations.year"), year.libelle},
        {tr("registrations.level"), i18n::label(level.libelle_fr, level.libelle_ar)},
        {tr("groups.subject"), i18n::label(subject.libelle_fr, subject.libelle_ar)},
        {tr("groups.teacher"), teacher.nom_complet()},
        {tr("pedagogy.room"), room},
        {tr("timetable.title"), hours},
        {tr("groups.enrolled"),
         QString::number(cap.enrolled) + QStringLiteral(" / ") + QString::number(cap.capacity)},
    };
    story.push_back(pdf_base::kv_table(identity));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, 8));  // points

    story.push_back(pdf_base::data_table({QStringLiteral("#"), tr("students.code"), tr("students.last_name"),
                                          tr("students.first_name"), tr("students.phone")},
                                         member_rows(s, g.id)));

    // The file is put at `path` only once its record is committed.
    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("GROUPES_SCOLAIRES"), g.id,
                    Json{{"document", "liste"}}});
    return path;
}

}  // namespace darsova::reports::group_reports
