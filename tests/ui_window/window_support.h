#pragma once
// The application of the window tests: the program's own application object on the offscreen
// platform, whose one screen is a laptop's at 96 dpi: 1366x768, or the size DARSOVA_TEST_SCREEN
// names ("1280x720"; ctest runs the tests once at each size).
#include <QSize>

namespace darsova::testing::window_ui {

inline constexpr QSize kLaptop{1366, 768};

// The size of the screen the tests run on.
QSize screen_size();

}  // namespace darsova::testing::window_ui
