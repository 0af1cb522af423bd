#pragma once
// The main of the benchmark programs that build widgets: an application on the offscreen platform
// (unless another one is chosen) in French, then the centre's benchmarks.
#include <QApplication>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/i18n/translation.h"

namespace darsova::bench {

inline int run_screens_on_centre(int argc, char** argv, const char* program, void (*register_all)()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
    i18n::set_language(QStringLiteral("fr"));
    return run_on_centre(argc, argv, program, register_all);
}

}  // namespace darsova::bench
