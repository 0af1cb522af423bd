#pragma once
// The classes and the pay of a generated centre's year, added after its enrolments and payments,
// through the program's own services: two weekly slots per group, the roll call of every slot
// held from the day its first students came to the observation day (about 1,000 held sessions a
// month on the large centre), a few cancelled sessions, a monthly test per group with its scores,
// the pay conventions of 60 teachers (by percentage, by the hour and by the month) with every
// month of the year computed, 30 drivers and 20 salaried staff with a year of pay (computed,
// advanced on, settled and closed, the observation month computed only), and a year of expenses
// (3,000 over the manual categories, some paid by transfer or cheque with a reference, one in a
// hundred cancelled), and the school transport (10 vehicles, one group in each of 12 districts,
// 300 registrations with their dues). Every count but the curriculum's is multiplied by the scale
// (the transport groups up to one per district).
#include <QString>
#include <functional>

#include "darsova/foundation/clock.h"
#include "darsova/services/security/access_control.h"

namespace darsova::bench {

struct YearShape {
    int scale = 1;
    unsigned long long seed = 0;
};

// Runs in the database of the current engine, moving `clock` through the year.
void add_year_of_classes(const YearShape& shape, clock::FixedClock& clock, const services::Actor& actor,
                         const std::function<void(const QString&)>& progress);

}  // namespace darsova::bench
