// The built program started where no display can be opened: none named, or one that refuses the
// connection. It says so in one line on standard error, in the session's language, and exits with
// its own code instead of Qt's abort.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "darsova/ui/display_guard.h"

namespace darsova::testing {
namespace {

TEST(NoDisplay, OneLineInTheSessionLanguageAndAnExitCode) {
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("darsova");
    // A display number nobody serves: its socket does not exist, so the connection is refused.
    const QString refused = ":" + QString::number(60000 + QCoreApplication::applicationPid() % 5000);
    const struct {
        QString display, lang, expected;
    } cases[] = {
        {"", "fr_FR.UTF-8", ui::no_display_message("fr")},
        {"", "", ui::no_display_message("fr")},
        {refused, "ar_MA.UTF-8", ui::no_display_message("ar")},
        {refused, "C.UTF-8", ui::no_display_message("fr")},
    };
    for (const auto& c : cases) {
        const QTemporaryDir data;
        auto env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(name);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", c.display);
        if (!c.lang.isEmpty()) env.insert("LANG", c.lang);
        env.insert("DARSOVA_DATA_DIR", data.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {});
        ASSERT_TRUE(p.waitForFinished(60000)) << c.display.toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "aborted: " << err.toStdString();
        EXPECT_EQ(p.exitCode(), ui::NO_DISPLAY_EXIT);
        EXPECT_EQ(err, c.expected + "\n") << c.display.toStdString() << " " << c.lang.toStdString();
    }
    EXPECT_TRUE(ui::no_display_message("fr").contains("DISPLAY"));
    EXPECT_TRUE(ui::no_display_message("ar").contains("DISPLAY"));
    EXPECT_NE(ui::no_display_message("fr"), ui::no_display_message("ar"));
}

}  // namespace
}  // namespace darsova::testing
