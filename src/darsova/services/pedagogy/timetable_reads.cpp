/*
 * Builds the timetable's display rows, its printed rows and the choices of the slot form. The two
 * slot queries each end in an open WHERE clause that narrow extends with the filter, and the
 * values it returns are then bound in the same order. Group labels come from one helper, so a
 * group reads alike in the choice list and as the stored choice of a slot. The form offers only
 * what can be picked now and carries the slot's present group or room apart when the lists lack
 * it.
 */
#include "darsova/services/pedagogy/timetable_reads.h"

#include <algorithm>
#include <string>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/database/sql_value.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/group_reads.h"

namespace darsova::services::pedagogy::reads {

namespace {

bool given(const std::optional<Id>& id) {
    return id && *id != 0;
}

// The filter's conditions on a statement over "SEANCES" se joined to "GROUPES_SCOLAIRES" g, with
// the values they bind, in order.
std::vector<db::SqlValue> narrow(std::string& sql, const pedagogy::SessionFilter& filter) {
    // The text received must already end inside a WHERE clause, because each condition starts with
    // " AND "; an ORDER BY can only be added after this call. The aliases se and g must both be
    // present in the statement.
    std::vector<db::SqlValue> params;
    const auto add = [&](const std::optional<Id>& value, const char* condition) {
        if (!given(value)) return;
        sql += " AND ";
        sql += condition;
        params.push_back(db::to_sql(*value));
    };
    add(filter.teacher_id, "se.enseignant_id = ?");
    add(filter.group_id, "se.groupe_id = ?");
    add(filter.room_id, "se.salle_id = ?");
    add(filter.annee_id, "g.annee_id = ?");
    return params;
}

QString group_label(const QString& name, const QString& level) {
    return name + QStringLiteral(" (") + level + QLatin1Char(')');
}

}  // namespace

// The teacher and room are outer joins, so a slot is listed even when one of those rows is not
// found; the group is an inner join, and the year filter relies on it.
std::vector<SessionRow> session_rows(db::Session& s, const pedagogy::SessionFilter& filter) {
    // The same selection and order as list_sessions, the names joined in the same statement.
    std::string sql =
        "SELECT se.id, se.jour, se.heure_debut, se.heure_fin, g.nom_affiche, se.groupe_id, "
        "e.nom, e.prenom, r.nom, se.date_debut, se.date_fin FROM \"SEANCES\" se "
        "JOIN \"GROUPES_SCOLAIRES\" g ON g.id = se.groupe_id "
        "LEFT JOIN \"ENSEIGNANTS\" e ON e.id = se.enseignant_id "
        "LEFT JOIN \"SALLES\" r ON r.id = se.salle_id WHERE se.actif = 1";
    const auto params = narrow(sql, filter);
    sql += " ORDER BY se.jour, se.heure_debut, se.id";
    auto st = db::prepare_bound(s, sql, params);
    std::vector<SessionRow> out;
    while (st.step()) {
        // Columns are read by position, so a change to the SELECT list must be carried through to
        // the indexes here.
        SessionRow row;
        row.id = st.column_int64(0);
        row.day = static_cast<int>(st.column_int64(1));
        row.start = db::parse_time(st.column_text(2));
        row.end = db::parse_time(st.column_text(3));
        row.group = st.column_text(4);
        row.group_id = st.column_int64(5);
        // Without a teacher row the name stays unset instead of becoming a lone blank between two
        // empty parts.
        if (!st.is_null(6)) row.teacher = st.column_text(6) + QLatin1Char(' ') + st.column_text(7);
        row.room = st.column_text(8);
        row.valid_from = db::parse_date(st.column_text(9));
        row.valid_to = db::parse_date(st.column_text(10));
        out.push_back(std::move(row));
    }
    return out;
}

// The statement has no ORDER BY, so the rows come in no promised order; the weekday, start time
// and level order are in each row for a caller that needs to sort.
std::vector<PrintedSession> printed_sessions(db::Session& s, const pedagogy::SessionFilter& filter) {
    // Inner joins: a session always has its group, teacher and room (foreign keys).
    std::string sql =
        "SELECT se.jour, se.heure_debut, se.heure_fin, g.nom_affiche, t.nom, t.prenom, r.nom,"
        " n.ordre, n.libelle_fr, n.libelle_ar"
        " FROM \"SEANCES\" se JOIN \"GROUPES_SCOLAIRES\" g ON g.id = se.groupe_id"
        " JOIN \"NIVEAUX\" n ON n.id = g.niveau_id"
        " JOIN \"ENSEIGNANTS\" t ON t.id = se.enseignant_id JOIN \"SALLES\" r ON r.id = se.salle_id"
        " WHERE se.actif = 1";
    const auto params = narrow(sql, filter);
    std::vector<PrintedSession> out;
    auto st = db::prepare_bound(s, sql, params);
    while (st.step())
        out.push_back({static_cast<int>(st.column_int64(0)), st.get<QTime>(1), st.get<QTime>(2),
                       st.column_text(3), st.column_text(4) + QLatin1Char(' ') + st.column_text(5),
                       st.column_text(6), static_cast<int>(st.column_int64(7)),
                       i18n::label(st.column_text(8), st.column_text(9))});
    return out;
}

// Teachers of any other status are left out. The identifier settles the order of equal family
// names.
std::vector<Choice> active_teachers(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& t : db::select<models::Enseignant>(s, "WHERE statut = 'ACTIF' ORDER BY nom, id"))
        out.push_back({t.id, t.nom_complet()});
    return out;
}

std::vector<Choice> group_choices(db::Session& s, std::optional<Id> year_id) {
    std::vector<Choice> out;
    for (const auto& g : groups(s, year_id)) out.push_back({g.id, group_label(g.name, g.level)});
    return out;
}

// Inactive rooms are included, unlike in session_form, so slots already placed in such a room can
// still be looked up by it.
std::vector<Choice> every_room(db::Session& s) {
    std::vector<Choice> out;
    for (const auto& r : db::select<models::Salle>(s, "ORDER BY nom, id")) out.push_back({r.id, r.nom});
    return out;
}

// Serves both a new slot and an edit. Without a session only the lists and the year's dates are
// filled.
SessionForm session_form(db::Session& s, std::optional<Id> session_id, std::optional<Id> year_id) {
    SessionForm out;
    out.groups = group_choices(s, year_id);
    for (const auto& r : db::select<models::Salle>(s, "WHERE actif = 1 ORDER BY nom, id"))
        out.rooms.push_back({r.id, r.nom});
    // The year's dates stay unset when no year is given or it is not found.
    if (given(year_id)) {
        if (const auto year = db::find<models::AnneeScolaire>(s, *year_id)) {
            out.year_start = year->date_debut;
            out.year_end = year->date_fin;
        }
    }
    if (!given(session_id)) return out;
    out.session = db::get<models::Seance>(s, *session_id);
    // Tells whether a list already holds an identifier, so the stored group or room is added apart
    // only when it is missing.
    const auto offered = [](const std::vector<Choice>& list, Id id) {
        return std::any_of(list.begin(), list.end(), [id](const Choice& c) { return c.id == id; });
    };
    // The stored group can be missing from the choices, for instance when it belongs to a year
    // other than year_id. If its level is not found, the label ends in empty brackets.
    if (!offered(out.groups, out.session->groupe_id)) {
        if (const auto g = db::find<models::GroupeScolaire>(s, out.session->groupe_id)) {
            const auto level = db::find<models::Niveau>(s, g->niveau_id);
            out.stored_group = Choice{g->id, group_label(g->nom_affiche, level ? level->code : QString())};
        }
    }
    // A slot in room 7 that has since become inactive finds no 7 among the active rooms, so
    // stored_room carries it. save_session would still refuse that room, even unchanged.
    if (!offered(out.rooms, out.session->salle_id)) {
        if (const auto r = db::find<models::Salle>(s, out.session->salle_id))
            out.stored_room = Choice{r->id, r->nom};
    }
    return out;
}

}  // namespace darsova::services::pedagogy::reads
