#pragma once

namespace darsova::ui::app {

// Runs the whole application; the result is the process's exit code.
int run(int& argc, char** argv);

}  // namespace darsova::ui::app
