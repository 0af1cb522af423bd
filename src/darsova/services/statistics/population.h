#pragma once
// The population figures of the statistics page: annual registrations by level, group
// enrolments by subject, transport registrations by district of residence, active students by
// sex, the filling of the groups and transport usage. Read-only, no actor, no audit; each is a
// fixed number of grouped statements whatever the number of groups or students.
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::services::statistics {

using Id = std::int64_t;

// One bar of a count statistic: its label and its count.
struct LabelCount {
    QString label;
    long long count = 0;
};

// One group of the year with its active enrolments (of any year) against its capacity.
struct GroupFill {
    Id group_id = 0;
    QString name;
    long long enrolled = 0;
    long long capacity = 1;  // above 0 by the table's check
    double rate = 0;         // percent, one decimal, an exact half to the even digit
    // The rate rounded once to a whole percent from the counts (never from `rate`).
    long long whole_rate() const;
    // At least as many enrolled as seats.
    bool full() const { return enrolled >= capacity; }
};

// Students with an active transport registration (whatever their own status), active students,
// and the active students without any active transport registration, counted directly: an
// archived student still transported makes `transported` exceed `active`, never `without` negative.
struct TransportUsage {
    long long transported = 0;
    long long active = 0;
    long long without_transport = 0;
};

// Active registrations of the year by level code, levels in their order; no row for 0.
std::vector<LabelCount> enrolment_by_level(db::Session& s, Id annee_id);
// Active enrolments in the year's groups by subject label (in the display language), most first.
std::vector<LabelCount> enrolment_by_subject(db::Session& s, Id annee_id);
// Active transport registrations riding today (transport::rides_on) by the student's district
// label ("—" without one), most first; equal labels count together, equal counts keep the order
// in which their labels first came.
std::vector<LabelCount> enrolment_by_district(db::Session& s);
// Active students by the stored sex code; a code no active student has is absent.
std::map<QString, long long> gender_split(db::Session& s);
// The year's groups not archived (closed ones included), highest rate first, equal rates in
// identifier order.
std::vector<GroupFill> group_fill(db::Session& s, Id annee_id);
TransportUsage transport_usage(db::Session& s);

}  // namespace darsova::services::statistics
