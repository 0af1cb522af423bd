// The entry point of every test binary: Google Test's, with the program's messages printed from
// warning level up. Every start-up's information lines (the migration runner's among them) would
// otherwise fill the output of each test. A test that captures messages installs its own handler
// and still receives every level.
#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

QtMessageHandler g_printer = nullptr;

void print_warnings_and_above(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    g_printer(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    g_printer = qInstallMessageHandler(print_warnings_and_above);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
