#pragma once
// The interactive application from the command line to the end of the last session: the log
// file, the Qt application, the theme, the database start, the display language, the first-run
// wizard on an empty database, then one main window per session, again after each logout or
// restart. Everything runs on the one user-interface thread, but for the database's start, which
// runs beside it under the start's window (startup_window.h).
#include <QIcon>
#include <QString>
#include <functional>

class QApplication;

namespace darsova::ui::app {

// The fixed text of the box shown when the database cannot be started (the catalogues may be
// what failed, so it is not translated), followed by two line breaks and the failure's message.
inline constexpr const char* STARTUP_FAILURE_TEXT =
    "Impossible d'ouvrir la base de données / تعذر فتح قاعدة البيانات";

// Runs the whole application; the result is the process's exit code: 1 when the database could
// not be started or a failure escaped the start, 0 otherwise (wizard or login dialog closed, main
// window closed).
int run(int& argc, char** argv);

// Everything run does once the application object exists and the log file is open: screen
// watching, name, icon and theme, the database start, the language, the first-run wizard and the
// session loop. Failures that escape the event loop are expected to reach the exception hook
// through the application's notify().
int start(QApplication& app);

// "app.ico" of resources/icons in the resource folder, else "app.png" there (null when both are
// missing or unreadable; a missing icon is not an error).
QIcon app_icon();

// The setting "centre.nom", read in a write transaction of its own; empty when there is no row.
QString centre_name();

// The box that reports a failed database start: a critical message box without a parent, titled
// with the application's name. Tests replace it; an empty function restores the real box.
using FailureBox = std::function<void(const QString& title, const QString& text)>;
void set_startup_failure_box(FailureBox box);

}  // namespace darsova::ui::app
