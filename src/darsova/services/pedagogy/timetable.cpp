/*
 * Keeps the weekly slots free of clashes. An edit enters through update_session, which fills the
 * gaps from the stored slot and hands a complete proposal to save_session; that one checks the
 * permission, the group, the day and the room, runs check_conflicts, then writes the row and its
 * audit record. The overlap rule sits in one condition shared by the teacher, room and group
 * tests. Only active slots count, both for clashes and in the lists, so deactivating a slot frees
 * its hours.
 */
#include "darsova/services/pedagogy/timetable.h"

#include <string>
#include <utility>

#include "darsova/database/sql_value.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::pedagogy {

using security::audit;

namespace {

const QString kManage = perm::EMPLOIS_GERER;

// A WHERE condition over the slot table aliased "se", with its bound values in order.
struct Condition {
    std::string sql;
    std::vector<db::SqlValue> params;
};

// An existing active slot clashes in time with the proposed one when it falls on the same weekday,
// its hours overlap by more than an instant and its validity period shares at least one day.
// Times and dates are stored in fixed-width text forms, so text order is time order.
Condition _overlap_query(int day, const QTime& start, const QTime& end, const QDate& valid_from,
                         const QDate& valid_to) {
    // The bounds are crossed: the proposed end goes against the stored start and the proposed
    // start against the stored end. For a stored 10:00-12:00, a proposed 11:00-13:00 clashes
    // (10:00 < 13:00 and 12:00 > 11:00), while 12:00-13:00 does not, because 12:00 > 12:00 is
    // false. Dates use <= and >= since both ends of a period belong to it. The values must stay in
    // the order of the question marks.
    return {
        "se.actif = 1 AND se.jour = ? AND se.heure_debut < ? AND se.heure_fin > ? "
        "AND se.date_debut <= ? AND se.date_fin >= ?",
        {db::to_sql(day), db::to_sql(end), db::to_sql(start), db::to_sql(valid_to), db::to_sql(valid_from)}};
}

// Zero counts as no identifier, the same as none.
bool given(const std::optional<Id>& id) {
    return id && *id != 0;
}

QString hhmm(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

// A time as the audit journal stores it: hours, minutes and seconds (and microseconds when any).
QString time_text(const QTime& t) {
    QString out = t.toString(QStringLiteral("HH:mm:ss"));
    // Milliseconds are widened to six digits of microseconds: 5 ms becomes 5000 and is written
    // ".005000".
    if (t.msec() != 0) out += QStringLiteral(".%1").arg(t.msec() * 1000, 6, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

void check_conflicts(db::Session& s, const ConflictCheck& c) {
    // Refused before any query, since the overlap condition only makes sense for a start before
    // its end. A slot therefore cannot run past midnight: 23:00 to 00:30 is refused.
    if (!c.start.isValid() || !c.end.isValid() || c.end <= c.start)
        throw BusinessError(QStringLiteral("errors.time_order"));
    if (!c.valid_from.isValid() || !c.valid_to.isValid() || c.valid_to < c.valid_from)
        throw BusinessError(QStringLiteral("errors.dates_order"));

    Condition base = _overlap_query(c.day, c.start, c.end, c.valid_from, c.valid_to);
    // Without this an edited slot would clash with its own stored row, for example when it moves
    // by only half an hour.
    if (given(c.exclude_session_id)) {
        base.sql += " AND se.id <> ?";
        base.params.push_back(db::to_sql(*c.exclude_session_id));
    }

    // One clash test. The column name is joined into the SQL text, so it must remain a literal
    // from the table below; the identifier is bound.
    struct Test {
        bool on;
        const char* column;
        Id value;
        const char* key;
    };
    // Always in this order: the first clash found decides.
    const Test tests[] = {
        {c.check_teacher, "enseignant_id", c.teacher_id, "errors.conflict_teacher"},
        {c.check_room, "salle_id", c.room_id, "errors.conflict_room"},
        {c.check_group, "groupe_id", c.group_id, "errors.conflict_group"},
    };
    for (const Test& t : tests) {
        if (!t.on) continue;
        auto st = s.prepare(
            "SELECT g.nom_affiche, se.heure_debut, se.heure_fin FROM \"SEANCES\" se "
            "JOIN \"GROUPES_SCOLAIRES\" g ON g.id = se.groupe_id WHERE " +
            base.sql + " AND se." + t.column + " = ? ORDER BY se.id LIMIT 1");
        // After the loop i is the next free position, which is the identifier's: 6 after the five
        // base values, 7 when a slot is excluded.
        int i = 1;
        for (const auto& p : base.params) st.bind(i++, p);
        st.bind(i, db::to_sql(t.value));
        if (!st.step()) continue;
        const QString group = st.column_text(0);
        const QTime start = db::parse_time(st.column_text(1));
        const QTime end = db::parse_time(st.column_text(2));
        throw BusinessError(QString::fromUtf8(t.key), {{QStringLiteral("group"), group},
                                                       {QStringLiteral("start"), hhmm(start)},
                                                       {QStringLiteral("end"), hhmm(end)}});
    }
}

// The order of the checks decides which refusal the user sees when several apply. Nothing is
// written until all of them have passed.
models::Seance save_session(db::Session& s, const Actor& actor, Id group_id, Id room_id, int day,
                            const QTime& start, const QTime& end, const QDate& valid_from,
                            const QDate& valid_to, std::optional<Id> session_id) {
    actor.require(kManage);
    const auto group = db::find<models::GroupeScolaire>(s, group_id);
    if (!group) throw NotFound(QStringLiteral("GROUPES_SCOLAIRES"), group_id);
    if (day < 1 || day > 7) throw BusinessError(QStringLiteral("errors.invalid_day"));
    const auto room = db::find<models::Salle>(s, room_id);
    if (!room) throw NotFound(QStringLiteral("SALLES"), room_id);
    if (!room->actif) throw BusinessError(QStringLiteral("errors.room_inactive"));

    const bool editing = given(session_id);
    ConflictCheck check;
    check.group_id = group_id;
    // Taken from the group and not from the caller, so saving an old slot again also moves it to
    // the group's present teacher, and the clash test runs on that teacher.
    check.teacher_id = group->enseignant_id;
    check.room_id = room_id;
    check.day = day;
    check.start = start;
    check.end = end;
    check.valid_from = valid_from;
    check.valid_to = valid_to;
    check.exclude_session_id = editing ? session_id : std::nullopt;
    check_conflicts(s, check);

    models::Seance slot;
    if (editing) {
        // The edit starts from the stored row, so that fields not set below keep their values
        // through the update.
        auto stored = db::find<models::Seance>(s, *session_id);
        if (!stored) throw NotFound(QStringLiteral("SEANCES"), *session_id);
        slot = std::move(*stored);
    }
    slot.groupe_id = group_id;
    slot.enseignant_id = group->enseignant_id;
    slot.salle_id = room_id;
    slot.jour = day;
    slot.heure_debut = start;
    slot.heure_fin = end;
    slot.date_debut = valid_from;
    slot.date_fin = valid_to;
    // Saving an inactive slot makes it active again; the clash test above has already covered it,
    // as it does not look at the slot's own state.
    slot.actif = true;
    if (editing)
        db::update(s, slot);
    else
        db::insert(s, slot);

    audit(s, actor, editing ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"),
          QStringLiteral("SEANCES"), slot.id,
          Json{{"groupe", group->nom_affiche},
               {"jour", day},
               {"debut", time_text(start)},
               {"fin", time_text(end)}});
    return slot;
}

models::Seance update_session(db::Session& s, const Actor& actor, Id session_id,
                              const SessionChanges& changed) {
    // Checked before the read, so an actor without the permission gets that refusal whether or not
    // the slot exists.
    actor.require(kManage);
    const auto stored = db::find<models::Seance>(s, session_id);
    if (!stored) throw NotFound(QStringLiteral("SEANCES"), session_id);
    // The merged slot passes through every check again, even for a small change. If only the end
    // time changes but the stored room has since become inactive, the save is refused with
    // "errors.room_inactive".
    return save_session(
        s, actor, changed.group_id.value_or(stored->groupe_id), changed.room_id.value_or(stored->salle_id),
        changed.day.value_or(static_cast<int>(stored->jour)), changed.start.value_or(stored->heure_debut),
        changed.end.value_or(stored->heure_fin), changed.valid_from.value_or(stored->date_debut),
        changed.valid_to.value_or(stored->date_fin), session_id);
}

// The row stays in the table with its group, room and period; only the flag changes.
void deactivate_session(db::Session& s, const Actor& actor, Id session_id) {
    actor.require(kManage);
    auto slot = db::find<models::Seance>(s, session_id);
    if (!slot) throw NotFound(QStringLiteral("SEANCES"), session_id);
    slot->actif = false;
    db::update(s, *slot);
    audit(s, actor, QStringLiteral("DESACTIVATION"), QStringLiteral("SEANCES"), session_id);
}

std::vector<models::Seance> list_sessions(db::Session& s, const SessionFilter& filter) {
    std::string where = "WHERE actif = 1";
    std::vector<db::SqlValue> params;
    // Adds the condition and its value together, so the question marks and params stay in step.
    // Teacher 4 and year 2 give two added conditions and the values 4, 2 in that order.
    const auto add = [&](const std::optional<Id>& value, const char* condition) {
        if (!given(value)) return;
        where += " AND ";
        where += condition;
        params.push_back(db::to_sql(*value));
    };
    add(filter.teacher_id, "enseignant_id = ?");
    add(filter.group_id, "groupe_id = ?");
    add(filter.room_id, "salle_id = ?");
    // The year is a column of the group, not of the slot; a subquery reaches it without a join, so
    // the statement still selects from the slot table alone.
    add(filter.annee_id, "groupe_id IN (SELECT id FROM \"GROUPES_SCOLAIRES\" WHERE annee_id = ?)");
    auto st = s.prepare(db::select_sql<models::Seance>() + where + " ORDER BY jour, heure_debut, id");
    int i = 1;
    for (const auto& p : params) st.bind(i++, p);
    std::vector<models::Seance> out;
    while (st.step()) out.push_back(db::read_row<models::Seance>(st));
    return out;
}

// QDate numbers weekdays from 1 for Monday to 7 for Sunday, the same scale as jour. An invalid
// date gives 0, a day save_session refuses to store.
std::vector<models::Seance> sessions_on(db::Session& s, const QDate& day_date) {
    return db::select<models::Seance>(
        s, "WHERE actif = 1 AND jour = ? AND date_debut <= ? AND date_fin >= ? ORDER BY heure_debut, id",
        day_date.dayOfWeek(), day_date, day_date);
}

}  // namespace darsova::services::pedagogy
