#include "darsova/services/statistics/attendance.h"

#include <QHash>
#include <algorithm>

#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/statistics/rates.h"

namespace darsova::services::statistics {

namespace {

namespace att = attendance;

int status_index(const QString& status) {
    const auto it = std::find(att::STATUSES.begin(), att::STATUSES.end(), status);
    return it == att::STATUSES.end() ? -1 : static_cast<int>(it - att::STATUSES.begin());
}

}  // namespace

long long GroupAttendance::count(const QString& status) const {
    const int i = status_index(status);
    return i < 0 ? 0 : counts[static_cast<std::size_t>(i)];
}

std::vector<GroupAttendance> attendance_by_group(db::Session& s, const QDate& start, const QDate& end) {
    struct Tally {
        GroupAttendance group;
        long long first_mark = 0;
    };
    std::vector<Tally> tallies;
    QHash<QString, std::size_t> position;
    // The marks are counted by enrolment first, from the index that holds their occurrence, status
    // and enrolment, and only then named: a year holds over a million marks on a large centre,
    // but a few thousand enrolments, each looked up once rather than once per mark.
    s.each(
        "SELECT ig.nom_groupe_inscription, m.statut, SUM(m.n), MIN(m.first) FROM ("
        "SELECT p.inscription_groupe_id AS enrolment, p.statut AS statut, COUNT(*) AS n, MIN(p.id) AS first "
        "FROM \"PRESENCES\" p JOIN \"SEANCES_REALISEES\" sr ON sr.id = p.seance_realisee_id "
        "WHERE sr.date_seance BETWEEN ? AND ? GROUP BY p.inscription_groupe_id, p.statut) m "
        "JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = m.enrolment GROUP BY ig.nom_groupe_inscription, "
        "m.statut",
        [&](const db::Statement& st) {
            const QString name = st.column_text(0);
            auto it = position.constFind(name);
            if (it == position.constEnd()) {
                it = position.insert(name, tallies.size());
                Tally t;
                t.group.name = name;
                t.group.counts = {0, 0, 0, 0};
                t.first_mark = st.column_int64(3);
                tallies.push_back(std::move(t));
            }
            Tally& t = tallies[*it];
            t.first_mark = std::min(t.first_mark, st.column_int64(3));
            if (const int i = status_index(st.column_text(1)); i >= 0)
                t.group.counts[static_cast<std::size_t>(i)] += st.column_int64(2);
        },
        start, end);
    std::sort(tallies.begin(), tallies.end(),
              [](const Tally& a, const Tally& b) { return a.first_mark < b.first_mark; });

    std::vector<GroupAttendance> out;
    out.reserve(tallies.size());
    for (Tally& t : tallies) {
        const auto& c = t.group.counts;
        const long long total = c[0] + c[1] + c[2] + c[3];
        t.group.rate = total > 0 ? percent_whole(c[0] + c[2], total) : 0;
        out.push_back(std::move(t.group));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const GroupAttendance& a, const GroupAttendance& b) { return a.rate < b.rate; });
    return out;
}

}  // namespace darsova::services::statistics
