#pragma once
// A large tutoring centre after one school year, built through the program's own services so that
// its rows, its invoice and receipt numbers and its audit journal are those the program leaves:
// the school structure (12 levels, 6 subjects, groups, rooms, teachers), students saved with their
// guardians, their group enrolments (billed at enrolment for every month up to the year's end),
// the year's payments at the cash desk with automatic allocation, and a few cancelled payments.
// Every step runs in its own write transaction, as the screens run them. The same shape always
// builds the same rows with the same time stamps (the clock is fixed and advanced by the
// generator); only the administrator's password salt is drawn at random.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

#include "darsova/database/engine.h"

namespace darsova::bench {

// The size of a centre. Scale 1 is the large centre: 1,500 students, 1,200 guardians, 120 groups
// (about 2.5 enrolments per student), 80 rooms and 80 teachers, 10 months of billing and 15,000
// payment events. Every count of people, groups, rooms and payments is multiplied by the scale;
// the 12 levels and 6 subjects of the curriculum stay as they are.
struct CentreShape {
    int scale = 1;
    std::uint64_t seed = 20240901;
};

// Row counts of a built centre.
struct CentreCounts {
    long long students = 0;
    long long parents = 0;
    long long groups = 0;
    long long rooms = 0;
    long long teachers = 0;
    long long enrolments = 0;
    long long dues = 0;
    long long invoices = 0;
    long long payments = 0;
    long long cancelled_payments = 0;
    long long allocations = 0;
    long long audit_records = 0;
    long long held_sessions = 0;
    long long marks = 0;
    long long evaluations = 0;
    long long scores = 0;
    long long teacher_calculations = 0;
    long long driver_months = 0;
    long long staff = 0;
    long long staff_months = 0;
    long long expenses = 0;
    long long cancelled_expenses = 0;
    long long vehicles = 0;
    long long transport_groups = 0;
    long long transport_registrations = 0;
};

// The school year of every generated centre (September to June) and the day on which the
// benchmarks look at it: after the last dues of the year fell due.
QDate year_start();
QDate year_end();
QDate observation_day();

// The user name and password of the generated administrator.
inline constexpr const char* ADMIN_USERNAME = "direction";
inline constexpr const char* ADMIN_PASSWORD = "centre-2024-2025";

// Builds the centre in the data folder `folder` (created when missing; it must not hold a
// database yet): points DARSOVA_DATA_DIR at it, bootstraps the database, runs every step and
// closes the engine so that the database file stands alone. `progress` receives a line per phase.
CentreCounts generate_centre(const QString& folder, const CentreShape& shape,
                             const std::function<void(const QString&)>& progress = {});

// Brings the centre generated in `folder` to the newest schema, in place, and closes the engine.
void upgrade_centre(const QString& folder);

// The row counts of the database the session reads.
CentreCounts count_rows(db::Session& s);

}  // namespace darsova::bench
