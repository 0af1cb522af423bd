#include "darsova/reports/timetable_reports.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/student_list_data.h"

namespace darsova::reports::timetable_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
namespace m = models;
using student_list_data::filter_given;

QString hhmm(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

}  // namespace

TimetableGrid timetable_grid(db::Session& s, const TimetableFilters& f) {
    // Inner joins: a session always has its group, teacher and room (foreign keys).
    std::string sql =
        "SELECT se.jour, se.heure_debut, se.heure_fin, g.nom_affiche, t.nom, t.prenom, r.nom"
        " FROM \"SEANCES\" se JOIN \"GROUPES_SCOLAIRES\" g ON g.id = se.groupe_id"
        " JOIN \"ENSEIGNANTS\" t ON t.id = se.enseignant_id JOIN \"SALLES\" r ON r.id = se.salle_id"
        " WHERE se.actif = 1";
    std::vector<db::SqlValue> args;
    const auto add = [&](const std::optional<std::int64_t>& id, const char* condition) {
        if (!filter_given(id)) return;
        sql += condition;
        args.push_back(db::to_sql(*id));
    };
    add(f.annee_id, " AND g.annee_id = ?");
    add(f.teacher_id, " AND se.enseignant_id = ?");
    add(f.group_id, " AND se.groupe_id = ?");
    add(f.room_id, " AND se.salle_id = ?");

    TimetableGrid grid;
    std::set<QString> slot_set;
    std::set<int> days;
    auto st = db::prepare_bound(s, sql, args);
    while (st.step()) {
        const int day = static_cast<int>(st.column_int64(0));
        const QString slot = hhmm(st.get<QTime>(1)) + QLatin1Char('-') + hhmm(st.get<QTime>(2));
        slot_set.insert(slot);
        days.insert(day);
        grid.cells[{slot, day}] << st.column_text(3) + QLatin1Char('\n') + st.column_text(4) +
                                       QLatin1Char(' ') + st.column_text(5) + QLatin1Char('\n') +
                                       st.column_text(6);
    }
    // Two-digit hours: text order is the order of start, then end times.
    for (const auto& sl : slot_set) grid.time_slots << sl;
    grid.days.assign(days.begin(), days.end());
    return grid;
}

QString timetable_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                      const TimetableFilters& f) {
    actor.require(QStringLiteral("documents.voir"));
    const auto grid = timetable_grid(s, f);

    std::vector<std::pair<Value, Value>> caption;
    if (filter_given(f.teacher_id))
        caption.emplace_back(tr("groups.teacher"), db::get<m::Enseignant>(s, *f.teacher_id).nom_complet());
    if (filter_given(f.group_id))
        caption.emplace_back(tr("groups.name"), db::get<m::GroupeScolaire>(s, *f.group_id).nom_affiche);
    if (filter_given(f.room_id))
        caption.emplace_back(tr("pedagogy.room"), db::get<m::Salle>(s, *f.room_id).nom);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.timetable"), true);
    if (!caption.empty()) {
        story.push_back(pdf_base::kv_table(caption));
        story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(3)));
    }

    const std::vector<int> days = grid.days.empty() ? std::vector<int>{1, 2, 3, 4, 5, 6} : grid.days;
    QStringList headers{tr("timetable.title")};
    for (int d : days) headers << tr("days." + QString::number(d));
    const QString between = QStringLiteral("\n\u2014\n");
    std::vector<Row> rows;
    rows.reserve(grid.time_slots.size());
    for (const auto& slot : grid.time_slots) {
        Row row{slot};
        for (int d : days) {
            const auto it = grid.cells.find({slot, d});
            row.emplace_back(it == grid.cells.end() ? QString() : it->second.join(between));
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        rows.push_back(
            Row{QStringLiteral("\u2014"), QString(), QString(), QString(), QString(), QString(), QString()});
    story.push_back(pdf_base::data_table(headers, rows));

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), true); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("SEANCES"), Value(),
                    Json{{"document", "emploi_du_temps"}}});
    return path;
}

}  // namespace darsova::reports::timetable_reports
