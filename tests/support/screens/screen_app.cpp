/*
 * GoogleTest takes ownership of the environment registered here and calls its SetUp and TearDown
 * around the tests, which bounds the application object's life.
 */
#include "support/screens/screen_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"

namespace darsova::testing {

namespace {

class OffscreenApp : public ::testing::Environment {
  public:
    explicit OffscreenApp(const char* program) : name_(program) {}
    void SetUp() override {
        // Qt picks its platform while QApplication is constructed, so this must come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to both, so they must outlive it; argv[0] points into
        // name_.
        static int argc = 1;
        static char* argv[] = {name_.data(), nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
        i18n::set_language(QStringLiteral("fr"));
    }
    void TearDown() override { app_.reset(); }

  private:
    QByteArray name_;
    std::unique_ptr<QApplication> app_;
};

}  // namespace

::testing::Environment* install_offscreen_app(const char* program) {
    return ::testing::AddGlobalTestEnvironment(new OffscreenApp(program));
}

}  // namespace darsova::testing
