#pragma once
// Attendance by group over a period: the marks of each status on the sessions held from start to
// end, and the attendance rate (present and late against all marks). A group is the name recorded
// on its enrolments. Two statements, whatever the number of marks or groups: one pass over the
// period's marks, tallied by enrolment, then one over the enrolments they name.
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::statistics {

struct GroupAttendance {
    QString name;                     // the enrolments' recorded group name
    std::array<long long, 4> counts;  // in the order of attendance::STATUSES
    long long rate = 0;               // whole percent, an exact half to the even number
    long long count(const QString& status) const;
};

// Lowest rate first; equal rates in the order in which their names first appear among the marks
// (by mark identifier). Neither the session's nor the enrolment's status filters. A start after
// the end gives nothing.
std::vector<GroupAttendance> attendance_by_group(db::Session& s, const QDate& start, const QDate& end);

}  // namespace darsova::services::statistics
