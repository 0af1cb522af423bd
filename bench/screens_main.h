#pragma once
// The main of the benchmark programs that build widgets: the application object of the program
// (its event guard), on the offscreen platform unless another one is chosen, dressed as the
// program dresses it once the centre is open (theme, palette, style sheet, saved language), then
// the centre's benchmarks.
#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/exception_hook.h"
#include "window_fixture.h"

namespace darsova::bench {

namespace detail {
inline void (*screens_register)() = nullptr;
inline ui::Application* screens_app = nullptr;
// Runs once the centre is open: the saved language is read from it.
inline void dress_then_register() {
    dress_as_program(*screens_app);
    screens_register();
}
}  // namespace detail

inline int run_screens_on_centre(int argc, char** argv, const char* program, void (*register_all)()) {
    prepare_program_platform();
    int qt_argc = 1;
    ui::Application app(qt_argc, argv);
    i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
    detail::screens_register = register_all;
    detail::screens_app = &app;
    return run_on_centre(argc, argv, program, detail::dress_then_register);
}

}  // namespace darsova::bench
