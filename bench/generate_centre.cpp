// Builds a large centre for the benchmarks:
//   darsova_generate_centre --out FOLDER [--scale N] [--seed S]
// FOLDER becomes a data folder (DARSOVA_DATA_DIR) holding darsova.db.
//   darsova_generate_centre --upgrade FOLDER
// brings a centre generated earlier to the program's newest schema, in place, so that the
// benchmarks' copies of it do not each build the newer indexes again.
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "large_centre.h"

namespace {

// Returns the exit code as well as printing the help, so main can write "return usage()". Code 2
// marks a wrong command line and 1 a run that failed.
int usage() {
    std::fprintf(stderr,
                 "usage: darsova_generate_centre --out FOLDER [--scale N] [--seed S]\n"
                 "       darsova_generate_centre --upgrade FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Stays empty unless --out is given, which the check after the loop turns into the usage text.
    QString out;
    darsova::bench::CentreShape shape;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come only in pairs, so a name without a value after it ends the run here, before
        // argv is read past its last argument.
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        // Acts as soon as it is met and returns, so options after it on the line are never looked
        // at and --out is not needed.
        if (arg == "--upgrade") {
            try {
                darsova::bench::upgrade_centre(QString::fromStdString(value));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "upgrade failed: %s\n", e.what());
                return 1;
            }
            return 0;
        }
        if (arg == "--out")
            out = QString::fromStdString(value);
        else if (arg == "--scale")
            shape.scale = std::atoi(value.c_str());
        else if (arg == "--seed")
            shape.seed = std::strtoull(value.c_str(), nullptr, 10);
        else
            return usage();
    }
    // Also catches a scale that is not a number, since atoi gives 0 for it. A seed that is not a
    // number becomes 0 and is accepted.
    if (out.isEmpty() || shape.scale < 1) return usage();

    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Progress goes to stderr and the summary to stdout, so the summary can be captured alone.
    try {
        const auto c = darsova::bench::generate_centre(out, shape, [&](const QString& line) {
            std::fprintf(stderr, "[%7.1f s] %s\n", elapsed(), qPrintable(line));
        });
        // The arguments are matched to the format by position: a count added to the text needs its
        // argument at the same place in the list, with a type that fits its conversion.
        std::printf(
            "centre x%d (seed %llu) in %s, %.1f s: %lld students, %lld guardians, %lld groups, %lld rooms, "
            "%lld teachers, %lld enrolments, %lld dues, %lld invoices, %lld payments (%lld cancelled), "
            "%lld allocations, %lld audit records; %lld held sessions, %lld marks, %lld evaluations, "
            "%lld scores, %lld teacher pay calculations, %lld driver pay months; %lld salaried staff, "
            "%lld staff pay months; %lld expenses (%lld cancelled); %lld vehicles, %lld transport groups, "
            "%lld transport registrations\n",
            shape.scale, static_cast<unsigned long long>(shape.seed), qPrintable(out), elapsed(), c.students,
            c.parents, c.groups, c.rooms, c.teachers, c.enrolments, c.dues, c.invoices, c.payments,
            c.cancelled_payments, c.allocations, c.audit_records, c.held_sessions, c.marks, c.evaluations,
            c.scores, c.teacher_calculations, c.driver_months, c.staff, c.staff_months, c.expenses,
            c.cancelled_expenses, c.vehicles, c.transport_groups, c.transport_registrations);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generation failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
