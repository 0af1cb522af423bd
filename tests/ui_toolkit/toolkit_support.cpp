/*
 * Prepares the application for this test program during static initialisation and sends log lines
 * to the innermost live LogCapture. Captures form a stack through outer_, with g_capture at its
 * top, so they must end in the reverse order of their creation. The outermost one installs the Qt
 * message handler and puts the former one back.
 */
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

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_toolkit");

LogCapture* g_capture = nullptr;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category may be null, so it is tested before the comparison; whatever is not captured
    // goes on to the former handler.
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
