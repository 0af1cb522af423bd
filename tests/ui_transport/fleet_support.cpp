/*
 * Calls install_offscreen_app during static initialisation, before any test runs.
 */
#include "fleet_support.h"

namespace darsova::testing::fleet_ui {

namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_transport");

}  // namespace

}  // namespace darsova::testing::fleet_ui
