#pragma once
// The application's colours and its application-wide style sheet. The theme is forced: it does not
// follow the light or dark mode of the operating system, and it is the same in both text
// directions (the direction-dependent combo-box rules are appended by the shell).
class QApplication;
class QString;

namespace darsova::ui::theme {

inline constexpr const char* PRIMARY = "#16324F";
inline constexpr const char* PRIMARY_DARK = "#0F2339";
inline constexpr const char* ACCENT = "#2563A8";
inline constexpr const char* ACCENT_HOVER = "#1D4F87";
inline constexpr const char* LIGHT_BLUE = "#EAF2FB";
inline constexpr const char* SELECTION = "#D4E6F8";
inline constexpr const char* BG = "#F3F5F8";
inline constexpr const char* SURFACE = "#FFFFFF";
inline constexpr const char* GRAY_LIGHT = "#EEF1F5";
inline constexpr const char* BORDER = "#D9E0E8";
inline constexpr const char* TEXT = "#1E293B";
inline constexpr const char* MUTED = "#5B6675";
inline constexpr const char* SUCCESS = "#1E8449";
inline constexpr const char* WARNING = "#C47F0B";
inline constexpr const char* DANGER = "#C0392B";
inline constexpr const char* DISABLED = "#A9B4BF";
inline constexpr const char* NAV_TEXT = "#D3E1EF";

// The alternate row colour of tables, in the sheet and in the palette alike.
inline constexpr const char* ALTERNATE_BASE = "#F7F9FC";

// The application style sheet, built once from the palette above.
const QString& QSS();

// Fusion style, the light palette, the "Segoe UI" 10 pt font and QSS() as the application style
// sheet. May be called again: it resets the style sheet to QSS() alone.
void apply_theme(QApplication& app);

}  // namespace darsova::ui::theme
