/*
 * Tallies attendance marks by group name between two dates and returns the groups with the lowest
 * rate first. One query counts the marks of each enrolment, a second names those enrolments and
 * merges the ones that share a group name, and two sorts then fix the order. A status is handled
 * as its position in att::STATUSES, which the SQL, the count arrays and GroupAttendance::count
 * must all agree on.
 */
#include "darsova/services/statistics/attendance.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/statistics/rates.h"

namespace darsova::services::statistics {

namespace {

namespace att = services::attendance;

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
    // A month holds a few hundred thousand marks on a large centre: grouping them in SQL sorts
    // them all first, while a tally by enrolment takes one pass over the covering indexes. The
    // statuses come back as their positions, so that no text is made per mark.
    struct Marks {
        std::array<long long, 4> counts{0, 0, 0, 0};
        long long first_mark = std::numeric_limits<long long>::max();
    };
    std::unordered_map<long long, Marks> by_enrolment;
    // Starts inverted so that the first mark sets both ends; the values are used only when at
    // least one enrolment was found.
    long long lowest = std::numeric_limits<long long>::max(), highest = std::numeric_limits<long long>::min();
    s.each(
        "SELECT p.inscription_groupe_id, CASE p.statut WHEN ?3 THEN 0 WHEN ?4 THEN 1 WHEN ?5 THEN 2 "
        "WHEN ?6 THEN 3 ELSE -1 END, p.id FROM \"SEANCES_REALISEES\" sr JOIN \"PRESENCES\" p "
        "ON p.seance_realisee_id = sr.id WHERE sr.date_seance BETWEEN ?1 AND ?2",
        [&](const db::Statement& st) {
            // A mark without an enrolment belongs to no group and is left out.
            if (st.is_null(0)) return;
            const long long enrolment = st.column_int64(0);
            Marks& m = by_enrolment[enrolment];
            // A status outside the list comes back as -1 and is not counted, but the enrolment
            // keeps its entry, so its group can still appear with a total of 0.
            if (const long long i = st.column_int64(1); i >= 0) ++m.counts[static_cast<std::size_t>(i)];
            m.first_mark = std::min(m.first_mark, st.column_int64(2));
            lowest = std::min(lowest, enrolment);
            highest = std::max(highest, enrolment);
        },
        start, end, att::STATUSES[0], att::STATUSES[1], att::STATUSES[2], att::STATUSES[3]);

    // Then each enrolment named once, from the range of identifiers the period's marks hold.
    struct Tally {
        GroupAttendance group;
        long long first_mark = 0;
    };
    std::vector<Tally> tallies;
    // Holds indexes into tallies, not pointers, because push_back may move the elements.
    QHash<QString, std::size_t> position;
    if (!by_enrolment.empty())
        s.each(
            "SELECT id, nom_groupe_inscription FROM \"INSCRIPTIONS_GROUPES\" WHERE id BETWEEN ? AND ?",
            [&](const db::Statement& st) {
                const auto found = by_enrolment.find(st.column_int64(0));
                // The range also covers enrolments without marks in the period: with marks on 5
                // and 900 only, 6 to 899 are read and skipped here.
                if (found == by_enrolment.end()) return;
                const Marks& m = found->second;
                const QString name = st.column_text(1);
                auto it = position.constFind(name);
                if (it == position.constEnd()) {
                    it = position.insert(name, tallies.size());
                    Tally t;
                    t.group.name = name;
                    t.group.counts = {0, 0, 0, 0};
                    t.first_mark = m.first_mark;
                    tallies.push_back(std::move(t));
                }
                // Taken after the push_back above, which could have invalidated an earlier
                // reference.
                Tally& t = tallies[*it];
                t.first_mark = std::min(t.first_mark, m.first_mark);
                for (std::size_t i = 0; i < m.counts.size(); ++i) t.group.counts[i] += m.counts[i];
            },
            lowest, highest);
    // The names query has no ORDER BY, so the earliest mark gives the groups a repeatable order.
    std::sort(tallies.begin(), tallies.end(),
              [](const Tally& a, const Tally& b) { return a.first_mark < b.first_mark; });

    std::vector<GroupAttendance> out;
    out.reserve(tallies.size());
    for (Tally& t : tallies) {
        const auto& c = t.group.counts;
        const long long total = c[0] + c[1] + c[2] + c[3];
        // Positions 0 and 2 count towards the rate, and all four towards the total: counts of 6,
        // 2, 1 and 1 give 7 out of 10. The test avoids a division by zero.
        t.group.rate = total > 0 ? percent_whole(c[0] + c[2], total) : 0;
        out.push_back(std::move(t.group));
    }
    // Must stay stable: groups with equal rates keep the first-mark order set above.
    std::stable_sort(out.begin(), out.end(),
                     [](const GroupAttendance& a, const GroupAttendance& b) { return a.rate < b.rate; });
    return out;
}

}  // namespace darsova::services::statistics
