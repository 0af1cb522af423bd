#pragma once
// The centre that one benchmark process measures: a private copy of a generated data folder's
// database (so that the benchmarks that write never change the generated one), bootstrapped once,
// with the clock fixed on the observation day, the administrator as the acting user and the
// identifiers the benchmarks cycle through.
#include <QString>
#include <cstdint>
#include <vector>

#include "darsova/services/security/access_control.h"

namespace darsova::bench {

using Id = std::int64_t;

struct Centre {
    QString source_folder;  // the generated data folder
    QString database_url;   // the working copy
    services::Actor actor;
    Id year_id = 0;
    Id cash_mode_id = 0;
    long long students = 0;  // rows of the students table
    // Financial guardians whose children owe something, and what they owe (in cents), by
    // identifier.
    std::vector<Id> families;
    std::vector<long long> family_owing_cents;
    // Every student, by identifier.
    std::vector<Id> student_ids;
};

// Copies `folder`/darsova.db into a temporary data folder (removed at exit), points
// DARSOVA_DATA_DIR at it, fixes the clock on observation_day() at 10:00, bootstraps and loads the
// identifiers. Throws std::runtime_error when the folder holds no database.
void open_centre(const QString& folder);
// The centre opened by open_centre.
const Centre& centre();

// Brings the copy's audit journal to the size a year of the centre writes (40 records a student:
// ~60k on the large centre, ~300k on the five-times one) by copying its own records, oldest first
// and keeping their moments, when it holds fewer (a centre generated before the generator wrote
// the receipts' and sign-ins' records). Once per process.
void grow_journal_to_a_year();

// The main of a benchmark program that measures one generated centre: takes --centre=FOLDER out
// of the arguments, opens that centre, hands the other arguments to Google Benchmark and runs what
// register_all registers. Returns the program's exit code (2 for bad arguments, 1 when the centre
// cannot be opened).
int run_on_centre(int argc, char** argv, const char* program, void (*register_all)());

}  // namespace darsova::bench
