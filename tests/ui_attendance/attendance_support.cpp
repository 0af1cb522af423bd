#include "attendance_support.h"

namespace darsova::testing {
namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_attendance");

}  // namespace
}  // namespace darsova::testing
