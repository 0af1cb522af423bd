#pragma once
// Qt ends the process with abort() when its platform plugin cannot start (no display, or one that
// refuses the connection), after a message that blames the installation. While a DisplayGuard
// lives (around the construction of the application object), such a fatal message still reaches
// the handler installed before it (the log file), then one line on standard error says, in the
// user's language, that no display could be opened and what to set, and the process exits with
// NO_DISPLAY_EXIT.
#include <QString>

namespace darsova::ui {

inline constexpr int NO_DISPLAY_EXIT = 1;

// The line for "fr" or "ar" (any other language: the French one), without its line break.
QString no_display_message(const QString& lang);

// The language of the user's session before any setting is read: "ar" when the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty starts with "ar", else "fr".
QString session_language();

class DisplayGuard {
  public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace darsova::ui
