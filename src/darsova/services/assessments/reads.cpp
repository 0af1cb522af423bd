#include "darsova/services/assessments/reads.h"

#include <algorithm>
#include <unordered_map>

#include "darsova/database/base.h"
#include "darsova/database/repeated_date.h"
#include "darsova/database/text_pool.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/pedagogy/timetable_reads.h"
#include "darsova/services/students/students.h"

namespace darsova::services::assessments::reads {

namespace {

bool given(const std::optional<Id>& id) {
    return id && *id != 0;
}

}  // namespace

std::vector<Choice> group_choices(db::Session& s, std::optional<Id> year_id) {
    return pedagogy::reads::group_choices(s, year_id);
}

std::vector<EvaluationRow> evaluation_rows(db::Session& s, std::optional<Id> group_id,
                                           std::optional<Id> year_id) {
    std::string sql =
        "SELECT ev.id, ev.date_evaluation, ev.titre, g.nom_affiche, ev.note_maximale, ev.coefficient, g.id "
        "FROM \"EVALUATIONS\" ev JOIN \"GROUPES_SCOLAIRES\" g ON g.id = ev.groupe_id WHERE 1 = 1";
    std::vector<db::SqlValue> args;
    if (given(group_id)) {
        sql += " AND ev.groupe_id = ?";
        args.push_back(db::to_sql(*group_id));
    }
    if (given(year_id)) {
        sql += " AND g.annee_id = ?";
        args.push_back(db::to_sql(*year_id));
    }
    sql += " ORDER BY ev.date_evaluation DESC";
    std::vector<EvaluationRow> out;
    // A year lists thousands of evaluations over a few hundred groups, days and scales: the
    // group's name, the title, the day and each value are made once and shared by the rows that
    // repeat them.
    std::unordered_map<Id, QString> groups;  // by group: a number hashes faster than its name
    db::TextPool titles;
    db::RepeatedDate day;
    std::vector<std::pair<double, Decimal>> values;
    const auto value_at = [&](const db::Statement& st, int col) {
        // A number stored as text (never written so) is read as it is.
        if (st.column_type(col) == SQLITE_TEXT) return db::decimal_from_sql(st.column_value(col)).quantize(2);
        const double raw = st.column_double(col);
        for (const auto& [seen, value] : values)
            if (seen == raw) return value;
        const Decimal value = db::decimal_from_sql(st.column_value(col)).quantize(2);
        if (values.size() < 32) values.emplace_back(raw, value);  // a few scales and coefficients
        return value;
    };
    auto st = db::prepare_bound(s, sql, args);
    while (st.step()) {
        auto group = groups.find(st.column_int64(6));
        if (group == groups.end()) group = groups.emplace(st.column_int64(6), st.column_text(3)).first;
        out.push_back({st.column_int64(0), day.at(st, 1), titles.text(st, 2), group->second, value_at(st, 4),
                       value_at(st, 5)});
    }
    return out;
}

EvaluationForm evaluation_form(db::Session& s, std::optional<Id> evaluation_id, std::optional<Id> year_id) {
    EvaluationForm out;
    out.groups = group_choices(s, year_id);
    if (!given(evaluation_id)) return out;
    out.evaluation = db::get<models::Evaluation>(s, *evaluation_id);
    const Id gid = out.evaluation->groupe_id;
    if (std::none_of(out.groups.begin(), out.groups.end(), [gid](const Choice& c) { return c.id == gid; })) {
        if (const auto g = db::find<models::GroupeScolaire>(s, gid)) {
            const auto level = db::find<models::Niveau>(s, g->niveau_id);
            out.stored_group = Choice{g->id, g->nom_affiche + QStringLiteral(" (") +
                                                 (level ? level->code : QString()) + QLatin1Char(')')};
        }
    }
    return out;
}

std::vector<Choice> transcript_students(db::Session& s, int limit) {
    students::StudentSearch search;
    search.limit = limit;
    std::vector<Choice> out;
    // The listed columns only: the transcript chooser shows a code and a name.
    for (const auto& e : students::list_students(s, search))
        out.push_back({e.id, e.code + QStringLiteral(" — ") + e.nom + QLatin1Char(' ') + e.prenom});
    return out;
}

}  // namespace darsova::services::assessments::reads
