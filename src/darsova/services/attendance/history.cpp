#include "darsova/services/attendance/history.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/services/attendance/roll_call.h"

namespace darsova::services::attendance {

namespace {

bool given(const std::optional<std::int64_t>& id) {
    return id && *id != 0;
}

QString json_texts(const std::vector<QString>& texts) {
    Json array = Json::array();
    for (const auto& t : texts) array.push_back(t);
    return json_line_q(array);
}

// The filters shared by the history and the counts, over marks "p", occurrences "sr" and
// enrolments "ig"; the parameters follow in the order of the placeholders.
std::string period_filter(bool by_group, bool by_student) {
    return std::string(
               " WHERE sr.date_seance BETWEEN ? AND ? AND p.statut IN (SELECT value FROM json_each(?))") +
           (by_group ? " AND ig.groupe_id = ?" : "") + (by_student ? " AND ig.eleve_id = ?" : "");
}

const char* kMarksJoin =
    " FROM \"PRESENCES\" p JOIN \"SEANCES_REALISEES\" sr ON sr.id = p.seance_realisee_id "
    "JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = p.inscription_groupe_id";

// Binds the period, the statuses and the optional filters in the order of period_filter.
void bind_period(db::Statement& st, const QDate& start, const QDate& end,
                 const std::vector<QString>& statuses, const std::optional<std::int64_t>& group_id,
                 const std::optional<std::int64_t>& eleve_id) {
    int i = 1;
    st.bind(i++, db::to_sql(start));
    st.bind(i++, db::to_sql(end));
    st.bind(i++, db::to_sql(json_texts(statuses)));
    if (given(group_id)) st.bind(i++, db::to_sql(*group_id));
    if (given(eleve_id)) st.bind(i++, db::to_sql(*eleve_id));
}

// The statuses written out in a statement, as the partial index of absence marks names them
// (migration 0012): the planner then reads only the absences of each occurrence, not its every
// mark. They are fixed codes of this program, never a user's text.
const std::string& absence_status_list() {
    static const std::string statuses = [] {
        std::string list;
        for (const QString& code : ABSENCE_STATUSES)
            list += (list.empty() ? "'" : ", '") + code.toStdString() + "'";
        return list;
    }();
    return statuses;
}

}  // namespace

std::vector<AbsenceRow> search_attendance(db::Session& s, const QDate& start, const QDate& end,
                                          std::optional<std::int64_t> group_id,
                                          const std::vector<QString>& statuses,
                                          std::optional<std::int64_t> eleve_id, std::optional<int> limit) {
    // With a limit the date index is walked from the newest day and stops early.
    auto st = s.prepare(
        std::string(
            "SELECT p.id, sr.date_seance, ig.eleve_id, e.code, e.nom, e.prenom, ig.nom_groupe_inscription, "
            "p.statut, p.remarque") +
        kMarksJoin + " JOIN \"ELEVES\" e ON e.id = ig.eleve_id" +
        period_filter(given(group_id), given(eleve_id)) + " ORDER BY sr.date_seance DESC" +
        (limit ? " LIMIT " + std::to_string(std::max(*limit, 0)) : std::string()));
    bind_period(st, start, end, statuses, group_id, eleve_id);
    std::vector<AbsenceRow> out;
    while (st.step()) {
        out.push_back({st.column_int64(0), st.get<QDate>(1), st.column_int64(2), st.column_text(3),
                       st.column_text(4) + QLatin1Char(' ') + st.column_text(5), st.column_text(6),
                       st.column_text(7), st.is_null(8) ? QString() : st.column_text(8)});
    }
    return out;
}

int attendance_rate(int attended, int total) {
    if (total == 0) return 0;
    // nearbyint rounds to the nearest whole number, an exact half to the even one.
    return static_cast<int>(std::nearbyint(100.0 * attended / total));
}

namespace {

// The counts of a period's marks over every group, from the range of its occurrences'
// identifiers: an occurrence is made when its roll call is first opened, so a period's occurrences
// hold consecutive identifiers but for a few others (a session opened ahead, or late); those are
// counted too, apart, and taken off. Every mark of the range is counted in the narrowest index that
// holds them, and the few absent, justified and late marks each in its own run of the index of
// those marks by status (migration 0023); the present marks are what is left, as the table's check
// allows no other status. Each occurrence sought in turn in the index of the marks cost more than
// the marks' walk, and summing each status read every mark, six figures of them for a month of a
// large centre.
// A period holding most of the occurrences (a school year searched) counts its marks as the whole
// table's less those on either side of its range: SQLite counts a whole table from its pages'
// headers without visiting each mark, a tenth of walking the year's million and more.
std::map<QString, int> counts_of_every_group(db::Session& s, const QDate& start, const QDate& end) {
    std::map<QString, int> counts;
    auto range =
        s.prepare(std::string("SELECT MIN(id), MAX(id), (SELECT MIN(id) FROM \"SEANCES_REALISEES\"),"
                              " (SELECT MAX(id) FROM \"SEANCES_REALISEES\") FROM \"SEANCES_REALISEES\""
                              " WHERE date_seance BETWEEN ? AND ?"));
    range.bind(1, db::to_sql(start));
    range.bind(2, db::to_sql(end));
    if (!range.step() || range.is_null(0)) {
        for (const QString& code : STATUSES) counts[code] = 0;
        return counts;
    }
    const std::int64_t lo = range.column_int64(0);
    const std::int64_t hi = range.column_int64(1);
    const std::int64_t first = range.column_int64(2);
    const std::int64_t last = range.column_int64(3);
    const bool most = 2 * (hi - lo) > last - first;
    const std::string in_range =
        most ? "(SELECT COUNT(*) FROM \"PRESENCES\")"
               " - (SELECT COUNT(*) FROM \"PRESENCES\" WHERE seance_realisee_id < ?1)"
               " - (SELECT COUNT(*) FROM \"PRESENCES\" WHERE seance_realisee_id > ?2)"
             : "(SELECT COUNT(*) FROM \"PRESENCES\" WHERE seance_realisee_id BETWEEN ?1 AND ?2)";
    const std::string marked = std::string("p.statut IN ('") + status::ABSENT + "', '" + status::JUSTIFIE +
                               "', '" + status::RETARD + "')";
    // The marks of one status in the range, and in the other occurrences of the range.
    const auto of_status = [&](const char* code) {
        const std::string is = std::string(" AND p.statut = '") + code + "'";
        return "(SELECT COUNT(*) FROM \"PRESENCES\" p INDEXED BY ix_presences_statut_seance WHERE " + marked +
               is + " AND p.seance_realisee_id BETWEEN ?1 AND ?2) - (SELECT COUNT(*) FROM other o" +
               " CROSS JOIN \"PRESENCES\" p INDEXED BY ix_presences_statut_seance WHERE " + marked + is +
               " AND p.seance_realisee_id = o.id)";
    };
    auto st = s.prepare(
        "WITH other(id) AS MATERIALIZED (SELECT id FROM \"SEANCES_REALISEES\""
        " WHERE id BETWEEN ?1 AND ?2 AND date_seance NOT BETWEEN ?3 AND ?4)"
        " SELECT " +
        in_range +
        " - (SELECT COUNT(*) FROM other o CROSS JOIN \"PRESENCES\" p ON p.seance_realisee_id = o.id), " +
        of_status(status::ABSENT) + ", " + of_status(status::JUSTIFIE) + ", " + of_status(status::RETARD));
    st.bind(1, db::to_sql(lo));
    st.bind(2, db::to_sql(hi));
    st.bind(3, db::to_sql(start));
    st.bind(4, db::to_sql(end));
    if (!st.step()) return counts;
    const auto at = [&](int col) { return static_cast<int>(st.column_int64(col)); };
    counts[status::ABSENT] = at(1);
    counts[status::JUSTIFIE] = at(2);
    counts[status::RETARD] = at(3);
    counts[status::PRESENT] = at(0) - at(1) - at(2) - at(3);
    return counts;
}

}  // namespace

std::vector<std::pair<QString, int>> attendance_stats(db::Session& s, const QDate& start, const QDate& end,
                                                      std::optional<std::int64_t> group_id,
                                                      std::optional<std::int64_t> eleve_id) {
    // Every mark of the period is counted, so the status filter and, without a group or student
    // filter, the enrolments are left out of the join. Of one group or student: one sum per status
    // rather than a GROUP BY, which sorted each mark by its status's text. The statuses are this
    // program's fixed codes, never a user's text; codes outside STATUSES cannot be stored.
    const bool by_enrolment = given(group_id) || given(eleve_id);
    std::map<QString, int> counts;
    if (!by_enrolment) {
        counts = counts_of_every_group(s, start, end);
    } else {
        std::string sql = "SELECT ";
        for (std::size_t k = 0; k < STATUSES.size(); ++k)
            sql += std::string(k ? ", " : "") + "COALESCE(SUM(p.statut = '" + STATUSES[k].toStdString() +
                   "'), 0)";
        sql += " FROM \"PRESENCES\" p JOIN \"SEANCES_REALISEES\" sr ON sr.id = p.seance_realisee_id";
        sql += " JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = p.inscription_groupe_id";
        sql += " WHERE sr.date_seance BETWEEN ? AND ?";
        if (given(group_id)) sql += " AND ig.groupe_id = ?";
        if (given(eleve_id)) sql += " AND ig.eleve_id = ?";
        auto st = s.prepare(sql);
        int i = 1;
        st.bind(i++, db::to_sql(start));
        st.bind(i++, db::to_sql(end));
        if (given(group_id)) st.bind(i++, db::to_sql(*group_id));
        if (given(eleve_id)) st.bind(i++, db::to_sql(*eleve_id));
        if (st.step())
            for (std::size_t k = 0; k < STATUSES.size(); ++k)
                counts[STATUSES[k]] = static_cast<int>(st.column_int64(static_cast<int>(k)));
    }

    std::vector<std::pair<QString, int>> out;
    int total = 0;
    for (const auto& code : STATUSES) {
        out.emplace_back(code, counts[code]);
        total += counts[code];
    }
    out.emplace_back(QStringLiteral("TOTAL"), total);
    out.emplace_back(QStringLiteral("TAUX"),
                     attendance_rate(counts[status::PRESENT] + counts[status::RETARD], total));
    return out;
}

namespace {

// The period's absence marks with their student, grouped by student: "ig.eleve_id", "n".
std::string absences_by_student() {
    return std::string("SELECT ig.eleve_id, COUNT(*) AS n") + kMarksJoin +
           " WHERE sr.date_seance BETWEEN ? AND ? AND p.statut IN (" + absence_status_list() +
           ") GROUP BY ig.eleve_id";
}

}  // namespace

long long absence_total(db::Session& s, const QDate& start, const QDate& end) {
    // Every mark belongs to one group enrolment (a required key the database holds), so the marks
    // are counted without reading their enrolments: that look-up, and the grouping by student,
    // were most of the dashboard's absence count, and grew faster than the marks.
    return s
        .scalar<long long>(
            "SELECT COUNT(*) FROM \"PRESENCES\" p JOIN \"SEANCES_REALISEES\" sr "
            "ON sr.id = p.seance_realisee_id WHERE sr.date_seance BETWEEN ? AND ? AND p.statut IN (" +
                absence_status_list() + ")",
            start, end)
        .value_or(0);
}

long long parent_alert_count(db::Session& s, int threshold, const QDate& start, const QDate& end) {
    if (threshold <= 0) return 0;
    return s
        .scalar<long long>("SELECT COUNT(*) FROM (" + absences_by_student() +
                               " HAVING COUNT(*) >= ?) a JOIN \"ELEVES\" e ON e.id = a.eleve_id "
                               "WHERE e.statut = 'ACTIF'",
                           start, end, threshold)
        .value_or(0);
}

std::map<std::int64_t, int> absence_counts(db::Session& s, const QDate& start, const QDate& end) {
    auto st = s.prepare(absences_by_student());
    st.bind(1, db::to_sql(start));
    st.bind(2, db::to_sql(end));
    std::map<std::int64_t, int> out;
    while (st.step()) out[st.column_int64(0)] = static_cast<int>(st.column_int64(1));
    return out;
}

std::vector<ParentAlert> parent_alerts(db::Session& s, int threshold, const QDate& start, const QDate& end) {
    if (threshold <= 0) return {};
    std::map<std::int64_t, int> over;
    for (const auto& [eleve_id, count] : absence_counts(s, start, end))
        if (count >= threshold) over.emplace(eleve_id, count);
    if (over.empty()) return {};

    std::vector<std::int64_t> ids;
    for (const auto& entry : over) ids.push_back(entry.first);
    const QString id_list = json_ids(ids);
    // Every link of these students with its parent, the one to warn first: main contact, then
    // financial guardian, then the oldest link.
    std::map<std::int64_t, std::pair<QString, QString>> to_warn;
    s.each(
        "SELECT l.eleve_id, pa.nom, pa.prenom, pa.telephone FROM \"ELEVES_PARENTS\" l "
        "JOIN \"PARENTS\" pa ON pa.id = l.parent_id WHERE l.eleve_id IN (SELECT value FROM json_each(?)) "
        "ORDER BY l.eleve_id, l.contact_principal DESC, l.responsable_financier DESC, l.id",
        [&](const db::Statement& st) {
            to_warn.try_emplace(st.column_int64(0), st.column_text(1) + QLatin1Char(' ') + st.column_text(2),
                                st.is_null(3) ? QString() : st.column_text(3));
        },
        id_list);

    std::vector<ParentAlert> out;
    for (const auto& e : db::select<models::Eleve>(
             s, "WHERE id IN (SELECT value FROM json_each(?)) AND statut = 'ACTIF'", id_list)) {
        ParentAlert alert{e.id, e.code, e.nom_complet(), over.at(e.id), QString(), QString()};
        if (const auto it = to_warn.find(e.id); it != to_warn.end())
            std::tie(alert.parent, alert.telephone) = it->second;
        out.push_back(std::move(alert));
    }
    std::sort(out.begin(), out.end(), [](const ParentAlert& a, const ParentAlert& b) {
        if (a.absences != b.absences) return a.absences > b.absences;
        return QString::compare(a.eleve, b.eleve) < 0;
    });
    return out;
}

}  // namespace darsova::services::attendance
