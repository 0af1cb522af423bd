#pragma once
// The workers page reached through the program's window on the centre's copy, prepared as a manager
// meets it: school transport on, one licence with two categories per driver, every staff category
// declared and 20 salaried people per 30 drivers (the generated centres have neither licences nor
// salaried staff, so they are added here, once per process).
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
