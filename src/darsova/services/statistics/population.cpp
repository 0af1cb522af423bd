/*
 * Turns grouped counts of registrations, enrolments, students and groups into labelled bars, maps
 * and fill rates. Each function runs one statement and keeps no state between calls. Where rows
 * are sorted again in memory the sort is stable, so the ORDER BY of the statement still decides
 * ties. The count by district also depends on today's date, whereas the others rest on stored
 * statuses and, where given, the year.
 */
#include "darsova/services/statistics/population.h"

#include <QHash>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/statistics/rates.h"
#include "darsova/services/transport/common.h"

namespace darsova::services::statistics {

long long GroupFill::whole_rate() const {
    return percent_whole(enrolled, capacity);
}

// The inner join is what drops a level without an active registration; a left join would bring it
// back with 0.
std::vector<LabelCount> enrolment_by_level(db::Session& s, Id annee_id) {
    std::vector<LabelCount> out;
    s.each(
        "SELECT n.code, COUNT(ia.id) FROM \"NIVEAUX\" n "
        "JOIN \"INSCRIPTIONS_ANNUELLES\" ia ON ia.niveau_id = n.id "
        "WHERE ia.annee_id = ? AND ia.statut = 'ACTIVE' GROUP BY n.id ORDER BY n.ordre, n.id",
        [&](const db::Statement& st) {
            out.push_back({st.column_text(0), st.column_int64(1)});
        },
        annee_id);
    return out;
}

// The year is tested on the group, not on the enrolment. Rows are grouped by subject identifier,
// so two subjects with the same label stay two bars, unlike districts.
std::vector<LabelCount> enrolment_by_subject(db::Session& s, Id annee_id) {
    std::vector<LabelCount> out;
    s.each(
        "SELECT m.libelle_fr, m.libelle_ar, COUNT(ig.id) FROM \"MATIERES\" m "
        "JOIN \"GROUPES_SCOLAIRES\" g ON g.matiere_id = m.id "
        "JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.groupe_id = g.id "
        "WHERE g.annee_id = ? AND ig.statut = 'ACTIVE' GROUP BY m.id ORDER BY 3 DESC, m.id",
        [&](const db::Statement& st) {
            out.push_back({i18n::label(st.column_text(0), st.column_text(1)), st.column_int64(2)});
        },
        annee_id);
    return out;
}

std::vector<LabelCount> enrolment_by_district(db::Session& s) {
    // Counted by district in the database, in the order of each district's first registration;
    // districts whose labels read the same in the display language are then merged.
    std::vector<LabelCount> out;
    // Label to index in the result; the indexes hold while rows are only appended, so the sort
    // must come after the last lookup.
    QHash<QString, std::size_t> position;
    // The numbered parameter lets the riding condition refer to the day any number of times with a
    // single bound value.
    s.each(
        "SELECT e.quartier_id IS NULL, q.nom_fr, q.nom_ar, COUNT(*) FROM \"INSCRIPTIONS_TRANSPORT\" it "
        "JOIN \"ELEVES\" e ON e.id = it.eleve_id LEFT JOIN \"QUARTIERS\" q ON q.id = e.quartier_id "
        "WHERE it.statut = 'ACTIVE' AND " +
            transport::rides_on("it", "?1") + " GROUP BY e.quartier_id ORDER BY MIN(it.id)",
        [&](const db::Statement& st) {
            // The first column flags a student without a district, whose names from the left join
            // are NULL.
            const QString label = st.column_int64(0) != 0 ? QStringLiteral("—")
                                                          : i18n::label(st.column_text(1), st.column_text(2));
            const auto it = position.constFind(label);
            if (it != position.constEnd()) {
                // Rows A 4, B 5, A 3 become A 7, B 5, with A keeping its first position until the
                // sort.
                out[*it].count += st.column_int64(3);
                return;
            }
            position.insert(label, out.size());
            out.push_back({label, st.column_int64(3)});
        },
        clock::today().toString(Qt::ISODate));
    std::stable_sort(out.begin(), out.end(),
                     [](const LabelCount& a, const LabelCount& b) { return a.count > b.count; });
    return out;
}

std::map<QString, long long> gender_split(db::Session& s) {
    std::map<QString, long long> out;
    s.each("SELECT sexe, COUNT(*) FROM \"ELEVES\" WHERE statut = 'ACTIF' GROUP BY sexe",
           [&](const db::Statement& st) { out[st.column_text(0)] = st.column_int64(1); });
    return out;
}

// Counting in a subquery keeps a group without active enrolments, at 0, where an inner join would
// lose it.
std::vector<GroupFill> group_fill(db::Session& s, Id annee_id) {
    std::vector<GroupFill> out;
    s.each(
        "SELECT g.id, g.nom_affiche, g.capacite_maximale, "
        "(SELECT COUNT(*) FROM \"INSCRIPTIONS_GROUPES\" ig WHERE ig.groupe_id = g.id AND ig.statut = "
        "'ACTIVE') "
        "FROM \"GROUPES_SCOLAIRES\" g WHERE g.annee_id = ? AND g.statut_admin <> 'ARCHIVE' ORDER BY g.id",
        [&](const db::Statement& st) {
            GroupFill g;
            g.group_id = st.column_int64(0);
            g.name = st.column_text(1);
            // The capacity is the divisor of both rates, so anything below 1 is read as 1.
            g.capacity = std::max<long long>(1, st.column_int64(2));
            g.enrolled = st.column_int64(3);
            // 3 of 16 is 187.5 tenths, a tie on an odd quotient, so 188 and then 18.8.
            g.rate = static_cast<double>(percent_tenths(g.enrolled, g.capacity)) / 10.0;
            out.push_back(std::move(g));
        },
        annee_id);
    // Compares whole tenths rather than doubles: 1 of 3 and 333 of 1000 both give 333, tie, and
    // stay in identifier order.
    std::stable_sort(out.begin(), out.end(), [](const GroupFill& a, const GroupFill& b) {
        return percent_tenths(a.enrolled, a.capacity) > percent_tenths(b.enrolled, b.capacity);
    });
    return out;
}

// A student with two active registrations counts once in the first figure. The statement has no
// outer FROM, so it yields exactly one row even on empty tables.
TransportUsage transport_usage(db::Session& s) {
    TransportUsage out;
    s.each(
        "SELECT (SELECT COUNT(DISTINCT eleve_id) FROM \"INSCRIPTIONS_TRANSPORT\" WHERE statut = 'ACTIVE'), "
        "(SELECT COUNT(*) FROM \"ELEVES\" WHERE statut = 'ACTIF'), "
        "(SELECT COUNT(*) FROM \"ELEVES\" e WHERE e.statut = 'ACTIF' AND NOT EXISTS ("
        "SELECT 1 FROM \"INSCRIPTIONS_TRANSPORT\" it WHERE it.eleve_id = e.id AND it.statut = 'ACTIVE'))",
        [&](const db::Statement& st) {
            out.transported = st.column_int64(0);
            out.active = st.column_int64(1);
            out.without_transport = st.column_int64(2);
        });
    return out;
}

}  // namespace darsova::services::statistics
