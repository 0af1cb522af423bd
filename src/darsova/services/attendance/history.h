#pragma once
// What the saved marks say over a period: the history rows, the counts per status with the
// attendance rate, each student's absences, and the parents to warn about frequent absences.
// Reads only, each in a fixed number of queries whatever the number of marks or students.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/stored_codes.h"

namespace darsova::services::attendance {

// The marks that count as absences: a late arrival is not one, a justified absence is.
inline const std::array<QString, 2> ABSENCE_STATUSES = {status::ABSENT, status::JUSTIFIE};
// What the history lists when no status is chosen: everything but "PRESENT".
inline const std::vector<QString> HISTORY_STATUSES = {status::ABSENT, status::RETARD, status::JUSTIFIE};

// One line of attendance history.
struct AbsenceRow {
    std::int64_t presence_id = 0;
    QDate date;  // the occurrence's date
    std::int64_t eleve_id = 0;
    QString code;
    QString nom;     // family name, one space, given name
    QString groupe;  // the group's name as recorded at enrolment
    QString statut;
    QString remarque;  // empty when none
};

// One student whose parent is to be warned.
struct ParentAlert {
    std::int64_t eleve_id = 0;
    QString code;
    QString eleve;  // full name
    int absences = 0;
    QString parent;     // empty when the student has no linked parent
    QString telephone;  // empty when none
};

// The marks of the period (both dates included) whose status is among `statuses` (none listed:
// nothing), of one group and/or one student when given (none or 0: all), newest date first; only
// the `limit` newest when a limit is given (a year of a centre's marks runs to six figures, more
// than a screen lists).
std::vector<AbsenceRow> search_attendance(db::Session& s, const QDate& start, const QDate& end,
                                          std::optional<std::int64_t> group_id = std::nullopt,
                                          const std::vector<QString>& statuses = HISTORY_STATUSES,
                                          std::optional<std::int64_t> eleve_id = std::nullopt,
                                          std::optional<int> limit = std::nullopt);

// Counts of every mark of the period: each status of STATUSES in order, then "TOTAL", then "TAUX",
// the whole percentage of present and late marks (an exact half to the even neighbour; 0 when
// there is no mark).
std::vector<std::pair<QString, int>> attendance_stats(db::Session& s, const QDate& start, const QDate& end,
                                                      std::optional<std::int64_t> group_id = std::nullopt,
                                                      std::optional<std::int64_t> eleve_id = std::nullopt);

// The attendance rate of `attended` marks out of `total`, as attendance_stats gives it.
int attendance_rate(int attended, int total);

// Each student's absences in the period, all groups and years together; students without any
// are not listed.
std::map<std::int64_t, int> absence_counts(db::Session& s, const QDate& start, const QDate& end);

// How many absence marks the period holds, all students together: the sum of absence_counts.
long long absence_total(db::Session& s, const QDate& start, const QDate& end);

// How many students parent_alerts would list, without reading their parents.
long long parent_alert_count(db::Session& s, int threshold, const QDate& start, const QDate& end);

// The active students with at least `threshold` absences in the period (0 or less: alerts off,
// none), with the parent to warn: the main contact first, then the financial guardian, then the
// oldest link. Most absences first, then by full name in character order.
std::vector<ParentAlert> parent_alerts(db::Session& s, int threshold, const QDate& start, const QDate& end);

}  // namespace darsova::services::attendance
