#pragma once
// The application of the window tests: the program's own application object on the offscreen
// platform, whose one screen is a 1366x768 laptop's at 96 dpi.
#include <QSize>

namespace darsova::testing::window_ui {

inline constexpr QSize kLaptop{1366, 768};

}  // namespace darsova::testing::window_ui
