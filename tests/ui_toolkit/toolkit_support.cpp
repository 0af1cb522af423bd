#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"

namespace darsova::testing {

namespace {

// The application object for the whole run; tests run on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ui_toolkit";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
        i18n::set_language(QStringLiteral("fr"));
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

LogCapture* g_capture = nullptr;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_capture && context.category && QByteArray(context.category) == "darsova") {
        g_capture->add(message);
        return;
    }
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

LogCapture::LogCapture() : outer_(g_capture) {
    g_capture = this;
    if (!outer_) g_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    g_capture = outer_;
    if (!outer_) qInstallMessageHandler(g_previous);
}

}  // namespace darsova::testing
