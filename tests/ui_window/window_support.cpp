/*
 * Builds the one application object before the first test and destroys it after the last. The
 * screen's size is read from the environment and written into a JSON file that Qt's offscreen
 * platform loads, so the simulated screen and the geometry the tests compute come from the same
 * function. The file and the platform variable must be ready before the application is
 * constructed.
 */
#include "window_support.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryFile>
#include <memory>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/exception_hook.h"

namespace darsova::testing::window_ui {

QSize screen_size() {
    const QStringList asked = qEnvironmentVariable("DARSOVA_TEST_SCREEN").split(QLatin1Char('x'));
    // An unset variable splits into one empty part and gives kLaptop; "1280xabc" parses as 1280x0,
    // which is empty and falls back below.
    if (asked.size() != 2) return kLaptop;
    const QSize size(asked[0].toInt(), asked[1].toInt());
    return size.isValid() && !size.isEmpty() ? size : kLaptop;
}

namespace {

class LaptopScreen : public ::testing::Environment {
  public:
    void SetUp() override {
        ui::components::prepare_high_dpi();
        if (!config_.open()) FAIL() << "cannot write the offscreen screen's configuration";
        config_.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1,
                      "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(screen_size().width())
                          .arg(screen_size().height())
                          .toUtf8());
        // Writes are buffered, and the platform reads the file by its name.
        config_.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config_.fileName().toLocal8Bit());
        // Qt keeps referring to argc and argv, so they must outlive this method.
        static int argc = 1;
        static char name[] = "test_ui_window";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<ui::Application>(argc, argv);
        i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
        i18n::set_language(QStringLiteral("fr"));
    }
    void TearDown() override { app_.reset(); }

  private:
    QTemporaryFile config_;
    std::unique_ptr<ui::Application> app_;
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new LaptopScreen);

}  // namespace

}  // namespace darsova::testing::window_ui
