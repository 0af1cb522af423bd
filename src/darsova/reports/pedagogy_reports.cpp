#include "darsova/reports/pedagogy_reports.h"

#include <utility>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/attendance_service.h"
#include "darsova/services/audit_service.h"

namespace darsova::reports::pedagogy_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;

const QString kDash = QStringLiteral("\u2014");

QString hours(const m::Seance& se) {
    return se.heure_debut.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') +
           se.heure_fin.toString(QStringLiteral("HH:mm"));
}

}  // namespace

QString _d(const std::optional<QDate>& d) {
    if (!d || !d->isValid()) return QString();
    return d->toString(QStringLiteral("dd/MM/yyyy"));
}

QString attendance_sheet_pdf(db::Session& s, std::int64_t occurrence_id, const QString& path,
                             const services::Actor& actor) {
    actor.require(QStringLiteral("documents.voir"));
    const auto occurrence = db::get<m::SeanceRealisee>(s, occurrence_id);
    const auto slot = db::get<m::Seance>(s, occurrence.seance_id);
    const auto group = db::get<m::GroupeScolaire>(s, slot.groupe_id);
    const auto level = db::get<m::Niveau>(s, group.niveau_id);
    const auto room = db::get<m::Salle>(s, slot.salle_id);
    // The occurrence's own teacher: a replacement shows, not the group's teacher.
    const auto teacher = db::get<m::Enseignant>(s, occurrence.enseignant_id);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.attendance_sheet"));
    const std::vector<std::pair<Value, Value>> identity = {
        {tr("groups.name"), group.nom_affiche},
        {tr("registrations.level"), i18n::label(level.libelle_fr, level.libelle_ar)},
        {tr("groups.teacher"), teacher.nom_complet()},
        {tr("pedagogy.room"), room.nom},
        {tr("common.date"),
         tr("days." + QString::number(slot.jour)) + QLatin1Char(' ') + _d(occurrence.date_seance)},
        {tr("timetable.title"), hours(slot)},
    };
    story.push_back(pdf_base::kv_table(identity));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(5)));

    std::vector<Row> rows;
    int n = 0;
    for (const auto& line : services::attendance_service::attendance_sheet(s, occurrence.id))
        rows.push_back({QString::number(++n), line.code, line.nom,
                        line.statut ? tr("attendance." + *line.statut) : QString(), line.remarque});
    if (rows.empty()) rows.push_back({kDash, QString(), QString(), QString(), QString()});
    story.push_back(pdf_base::data_table({QStringLiteral("#"), tr("students.code"), tr("nav.students"),
                                          tr("common.status"), tr("attendance.remark")},
                                         rows));
    story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(12)));
    story.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.teacher_signature")),
                                                          pdf_base::styles().normal));

    pdf_base::build(path, std::move(story));
    services::audit_service::audit(s, actor, QStringLiteral("IMPRESSION"),
                                   QStringLiteral("SEANCES_REALISEES"), occurrence.id,
                                   Json{{"document", "feuille_presence"}});
    return path;
}

}  // namespace darsova::reports::pedagogy_reports
