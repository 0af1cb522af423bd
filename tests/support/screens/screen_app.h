#pragma once
// The application object of a screen-test program: created once for the whole run on the
// offscreen platform, with the French catalogues.
namespace testing {
class Environment;
}

namespace darsova::testing {

// Registers the environment that creates the QApplication named `program` before the first test
// and destroys it after the last. Call once per test program, from a namespace-scope initialiser.
::testing::Environment* install_offscreen_app(const char* program);

}  // namespace darsova::testing
