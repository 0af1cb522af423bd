#pragma once
// The workers page reached through the program's window on the centre's copy, prepared as a manager
// meets it: school transport on, one licence with two categories per driver, every staff category
// declared and 20 salaried people per 30 drivers (the generated centres have no licences, so they
// are added here, once per process; the staff are added only to a centre generated before the
// generator made them, the same people it makes, so that the rows measure the same list).
#include <cstdint>
#include <memory>

#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/workers/workers_page.h"

namespace darsova::bench {

// Prepares the copy once; returns the first driver's identifier.
std::int64_t prepare_workers();

struct OpenedWorkers {
    std::unique_ptr<ui::MainWindow> window;
    ui::workers::WorkersPage* page = nullptr;
};

// The program's window with the workers page visited once (the drivers tab in front, listed).
OpenedWorkers open_workers();

}  // namespace darsova::bench
