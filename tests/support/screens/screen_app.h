#pragma once
// The application object of a screen-test program: created once for the whole run on the
// offscreen platform, with the French catalogues, and the permission sets the screen tests use.
#include <QString>
#include <set>

namespace testing {
class Environment;
}

namespace darsova::testing {

// Registers the environment that creates the QApplication named `program` before the first test
// and destroys it after the last. Call once per test program, from a namespace-scope initialiser.
::testing::Environment* install_offscreen_app(const char* program);

// Every permission code of the catalogue, and the same less some.
std::set<QString> every_permission();
std::set<QString> every_permission_but(const std::set<QString>& left_out);

}  // namespace darsova::testing
