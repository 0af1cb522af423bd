// The executable: "--autotest <report.json>" as the first two arguments runs the installed
// self-test; every other command line starts the application, and reaches Qt unchanged.
#include <cstring>

#include "darsova/selftest.h"
#include "darsova/ui/app.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--autotest") == 0) return darsova::selftest::run(argv[2]);
    return darsova::ui::app::run(argc, argv);
}
