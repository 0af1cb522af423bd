// The entry point of every test binary: Google Test's, with the program's messages printed from
// warning level up, in a home of the process's own. Every start-up's information lines (the
// migration runner's among them) would otherwise fill the output of each test. A test that
// captures messages installs its own handler and still receives every level.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>

namespace {

QtMessageHandler g_printer = nullptr;

void print_warnings_and_above(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    g_printer(type, context, message);
}

// Points the home, the XDG data, configuration, cache and state folders and the data folder into
// `root`, and forgets any other data folder the account names: whatever a test calls (a file
// dialog keeping its history in Qt's settings, a picture the program draws into its data folder
// when none is set, a path built from the home), it reaches none of the account's own. A test that
// needs a data folder of its own still sets it over this one and puts this one back.
void live_in(const QString& root) {
    const QDir dir(root);
    const auto set = [&](const char* name, const char* below) {
        const QString path = dir.filePath(QString::fromLatin1(below));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    set("HOME", "home");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_STATE_HOME", "home/.local/state");
    set("DARSOVA_DATA_DIR", "data");
    qunsetenv("LOCALAPPDATA");
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt's registration of an application font (the documents' two faces, once a process)
// leaves blocks in fontconfig that nothing frees or points to any more: fontconfig's and Qt's, not
// the program's to mend. LeakSanitizer reads this list in every test binary, however it is run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv) {
    g_printer = qInstallMessageHandler(print_warnings_and_above);
    // In the temporary folder, removed when the tests end.
    const QTemporaryDir home(QDir(QDir::tempPath()).filePath(QStringLiteral("darsova_test_home_XXXXXX")));
    if (!home.isValid()) {
        std::fprintf(stderr, "no home for the tests: %s\n", qUtf8Printable(home.errorString()));
        return 1;
    }
    live_in(home.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
