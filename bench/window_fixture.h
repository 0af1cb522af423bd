#pragma once
// The program's own window on a benchmark's centre, so that a screen is timed as the user meets
// it: the application dressed as app.cpp dresses it (screens watched, name, icon, Fusion style,
// palette, font and style sheet, then the saved language with its direction's combo-box rules),
// the main window built with the centre's administrator and the page registry and shown as the
// session loop shows it, and a page reached through its navigation entry, timed up to the first
// paint of the page through the event loop (the real repaint into the platform's backing store),
// after any work the page started off the window's thread has handed its rows back.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QTabWidget;
class QWidget;

namespace darsova::ui {
class MainWindow;
}

namespace darsova::bench {

// Before the application object exists: what app::run does first (fractional scale factors), and
// for the offscreen platform a 1920x1080 screen at 96 dpi (its default is 800x800, which would make
// the window a maximised small-screen one).
void prepare_program_platform();

// Once the centre is open: what app::start and the session loop do before the first window.
void dress_as_program(QApplication& app);

// The keys of the pages this build has (the page registry), in the navigation's order.
std::vector<QString> registry_keys();

// A new main window as the session loop makes it (the centre's administrator, no year given: the
// window reads the active one), shown, its first page painted. The automatic backup is switched off
// in the process's copy of the centre first: its cost to the window is measured on its own.
std::unique_ptr<ui::MainWindow> open_main_window();

// Processes events until a widget inside root() has been painted since the call began and no task
// runs off the window's thread (a paint while one runs does not count: its rows are not there yet).
// `act` runs first, inside the watch. Throws std::runtime_error after two minutes.
void act_until_painted(const std::function<void()>& act, const std::function<QWidget*()>& root);

// Milliseconds from a click on the navigation entry of key (go_to) to the first paint of its page.
// Throws when the window has no such entry.
double navigate_ms(ui::MainWindow& w, const QString& key);

// The window's page of `key` gone, another page shown (untimed), so that its next open builds it
// from nothing, as any other page's first open does (the window opens on the dashboard).
void drop_first_page(ui::MainWindow& w, const QString& key);

// The current page's area in the window (what a page's paint is looked for in).
std::function<QWidget*()> page_area(ui::MainWindow& w);

// Brings the tab holding `content` to the front of `tabs` as a click on it would (the page reads
// it then), up to the page's paint; nothing when it is in front already.
void bring_tab_to_front(ui::MainWindow& w, QTabWidget* tabs, QWidget* content);

// The rows of the fullest list shown on the current page of the window (0 when it shows none).
int shown_rows(ui::MainWindow& w);

}  // namespace darsova::bench
