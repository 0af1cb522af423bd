#pragma once
// The start's database work (a database made by an earlier version brought up to date, the
// repairs that follow it) takes seconds on a large centre after an update. It runs off the
// window's thread, and once it has lasted more than a moment a small window says what is being
// done and how far it got, so that a secretary who starts the program does not see nothing happen.
#include <functional>

namespace darsova::ui::startup_window {

// The window's fixed text: the display language is itself stored in the database being brought up
// to date, so the text is given in both languages.
inline constexpr const char* TEXT = "Mise à jour et vérification des données, veuillez patienter…";
inline constexpr const char* TEXT_AR = "جارٍ تحديث البيانات والتحقق منها، يرجى الانتظار…";

// How long the work runs before the window shows.
inline constexpr int SHOW_AFTER_MS = 400;

// Runs work() on a thread of its own while the window's thread goes on handling events; shows the
// window (object name "startup_window") once the work has run `show_after_ms`, with a bar of what
// the work reports through progress::advance (moving to and fro while it reports nothing).
// Returns once the work has returned, the window gone; rethrows what the work threw.
void run(const std::function<void()>& work, int show_after_ms = SHOW_AFTER_MS);

}  // namespace darsova::ui::startup_window
