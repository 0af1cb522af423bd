/*
 * Turns the named colours of theme.h into one look for the whole application, by two routes: a
 * style sheet for the widgets its rules match, and a palette for what Qt paints without a rule.
 * The sheet is kept as a template whose colours are written as names in braces; build_sheet() puts
 * the values in, QSS() keeps the result for the life of the program, and apply_theme() hands it to
 * Qt after the style, the palette and the font. Some tints stand in the template as plain values,
 * so changing a constant does not move them. The finished sheet is the state shared between calls;
 * the palette is built anew each time.
 */
#include "darsova/ui/theme.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStyleFactory>
#include <utility>

namespace darsova::ui::theme {

namespace {

// Later rules win over earlier ones of the same specificity, so the order below matters.
constexpr const char* TEMPLATE =
    R"QSS(* { font-family: "Segoe UI", "Tahoma", sans-serif; font-size: 10pt; color: {TEXT}; }
QMainWindow, QDialog, QWidget#Page { background: {BG}; }
QScrollArea { background: transparent; border: none; }
/* Side bar */
QWidget#Sidebar { background: {PRIMARY_DARK}; }
QWidget#Sidebar QLabel#Brand { color: white; font-size: 15pt; font-weight: 600; padding: 10px 12px; }
QListWidget#Nav { background: transparent; border: none; outline: 0; }
QListWidget#Nav::item { color: {NAV_TEXT}; padding: 5px 12px; border-radius: 6px; margin: 1px 8px; }
QListWidget#Nav::item:hover { background: rgba(255,255,255,0.08); color: white; }
QListWidget#Nav::item:selected { background: {ACCENT}; color: white; font-weight: 600; }
QPushButton#NavFixed { background: rgba(255,255,255,0.06); color: {NAV_TEXT}; border: none; border-radius: 6px; padding: 7px 12px; margin: 2px 8px 4px 8px; text-align: center; font-weight: 600; }
QPushButton#NavFixed:hover { background: rgba(255,255,255,0.12); color: white; }
QPushButton#NavFixed:checked { background: {ACCENT}; color: white; }
QFrame#NavSeparator { background: rgba(255,255,255,0.15); max-height: 1px; margin: 0 14px; }
/* Headers and texts */
QWidget#TopBar { background: {SURFACE}; border-bottom: 1px solid {BORDER}; }
QLabel#PageTitle { font-size: 15pt; font-weight: 600; color: {PRIMARY}; padding: 2px 0 4px 0; }
QLabel#SectionTitle { font-size: 11pt; font-weight: 600; color: {PRIMARY}; padding: 6px 2px 0 2px; }
QLabel#Muted { color: {MUTED}; }
QLabel#Alert { background: #FDEDEC; color: {DANGER}; border: 1px solid #F5B7B1; border-radius: 6px; padding: 8px 10px; }
QLabel#Info { background: {LIGHT_BLUE}; color: {PRIMARY}; border: 1px solid #BFD7F0; border-radius: 6px; padding: 8px 10px; }
QLabel#FooterText { color: {MUTED}; font-size: 9pt; }
QLabel#FooterName { color: {ACCENT}; font-size: 9pt; font-weight: 700; }
QLabel#Empty { color: {MUTED}; font-size: 10pt; background: transparent; }
/* Cards and indicators */
QFrame#Card { background: {SURFACE}; border: 1px solid {BORDER}; border-radius: 8px; }
QLabel#KpiValue { font-size: 17pt; font-weight: 700; color: {PRIMARY}; padding-top: 2px; }
QLabel#AmountBox { font-size: 16pt; font-weight: 700; color: {PRIMARY}; background: {SURFACE}; border: 1.5px solid {ACCENT}; border-radius: 8px; padding: 8px 16px; }
QLabel#ChipValue { font-size: 15pt; font-weight: 700; }
QLabel#KpiLabel { color: {MUTED}; }
QFrame#DashHeader { border-radius: 10px; border: none; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 {PRIMARY_DARK}, stop:1 {ACCENT}); }
QFrame#DashHeader QLabel { color: white; background: transparent; }
QPushButton#DashRefresh { background: rgba(255,255,255,0.15); color: white; border: 1px solid rgba(255,255,255,0.35); border-radius: 6px; padding: 4px 12px; }
QPushButton#DashRefresh:hover { background: rgba(255,255,255,0.28); }
QLabel#DashCentre { font-size: 18pt; font-weight: 700; }
QLabel#DashYear { font-size: 11pt; font-weight: 600; padding: 4px 16px; border-radius: 12px; background: rgba(255,255,255,0.18); }
QLabel#DashToday { font-size: 9pt; color: {NAV_TEXT}; }
/* Buttons */
QPushButton { background: {SURFACE}; border: 1px solid {BORDER}; border-radius: 6px; padding: 6px 14px; }
QPushButton:hover { border-color: {ACCENT}; background: {LIGHT_BLUE}; }
QPushButton:pressed { background: {SELECTION}; }
QPushButton:disabled { color: {DISABLED}; background: #F4F6F8; border-color: {GRAY_LIGHT}; }
QPushButton#Primary { background: {PRIMARY}; color: white; border: none; font-weight: 600; }
QPushButton#Primary:hover { background: {ACCENT}; }
QPushButton#Primary:pressed { background: {ACCENT_HOVER}; }
QPushButton#Primary:disabled { background: #9FB0C2; color: #EEF2F6; }
QPushButton#Danger { color: {DANGER}; border-color: #F1B5AE; }
QPushButton#Danger:hover { background: #FDEDEC; border-color: {DANGER}; }
/* Fields (date and time fields keep their natural minimum height) */
QLineEdit, QComboBox, QDateEdit, QSpinBox, QDoubleSpinBox, QTextEdit, QPlainTextEdit, QTimeEdit { background: {SURFACE}; border: 1px solid {BORDER}; border-radius: 5px; padding: 4px 6px; selection-background-color: {SELECTION}; selection-color: {TEXT}; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { min-height: 22px; }
QLineEdit:hover, QComboBox:hover, QDateEdit:hover, QSpinBox:hover, QDoubleSpinBox:hover, QTimeEdit:hover { border-color: #B4C3D3; }
QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QTimeEdit:focus { border: 1px solid {ACCENT}; }
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled { background: #F4F6F8; color: {DISABLED}; }
QComboBox QAbstractItemView { background: {SURFACE}; color: {TEXT}; selection-background-color: {SELECTION}; selection-color: {TEXT}; outline: 0; }
/* An amount typed inside a table's row: as tall as the row, not as a form's field */
QLineEdit#CellAmount { min-height: 0; padding: 1px 6px; border-radius: 3px; }
QLineEdit#SearchBox { border-radius: 16px; padding: 6px 12px; background: {SURFACE}; }
QCheckBox { spacing: 6px; }
/* Tables and lists */
QTableView, QTableWidget { background: {SURFACE}; alternate-background-color: #F7F9FC; border: 1px solid {BORDER}; border-radius: 6px; gridline-color: {GRAY_LIGHT}; selection-background-color: {SELECTION}; selection-color: {TEXT}; outline: 0; }
QTableView::item { padding: 2px 6px; }
QTableView::item:hover { background: {LIGHT_BLUE}; }
QHeaderView::section { background: {LIGHT_BLUE}; border: none; border-bottom: 2px solid #C9DBEE; padding: 7px 4px; font-weight: 600; color: {PRIMARY}; }
QHeaderView::section:hover { background: #DCE9F7; }
QTableCornerButton::section { background: {LIGHT_BLUE}; border: none; }
QListWidget#SubNav { background: {SURFACE}; border: 1px solid {BORDER}; border-radius: 8px; padding: 6px; outline: 0; }
QListWidget#SubNav::item { padding: 9px 10px; border-radius: 6px; margin: 1px 0; color: {TEXT}; }
QListWidget#SubNav::item:hover { background: {LIGHT_BLUE}; }
QListWidget#SubNav::item:selected { background: {ACCENT}; color: white; font-weight: 600; }
/* Tabs */
QTabWidget::pane { border: 1px solid {BORDER}; border-radius: 6px; background: {SURFACE}; top: -1px; }
QTabBar::tab { background: {GRAY_LIGHT}; color: {MUTED}; padding: 8px 16px; margin: 0 2px; border: 1px solid {BORDER}; border-bottom: none; border-top-left-radius: 7px; border-top-right-radius: 7px; }
QTabBar::tab:hover { background: {LIGHT_BLUE}; color: {PRIMARY}; }
QTabBar::tab:selected { background: {SURFACE}; color: {PRIMARY}; font-weight: 600; border-top: 3px solid {ACCENT}; }
QTabBar::tab:disabled { color: {DISABLED}; }
/* Scroll bars: thin, without arrow buttons */
QScrollBar:vertical { background: transparent; width: 11px; margin: 2px; }
QScrollBar::handle:vertical { background: #C2CDD9; border-radius: 4px; min-height: 28px; }
QScrollBar::handle:vertical:hover { background: #9FB0C2; }
QScrollBar:horizontal { background: transparent; height: 11px; margin: 2px; }
QScrollBar::handle:horizontal { background: #C2CDD9; border-radius: 4px; min-width: 28px; }
QScrollBar::handle:horizontal:hover { background: #9FB0C2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QWidget#Sidebar QScrollBar::handle:vertical { background: rgba(255,255,255,0.25); }
/* Calendar pop-ups of date fields */
QCalendarWidget QWidget#qt_calendar_navigationbar { background: {PRIMARY}; min-height: 34px; }
QCalendarWidget QToolButton { color: white; background: transparent; border: none; font-weight: 600; padding: 4px 8px; border-radius: 4px; }
QCalendarWidget QToolButton:hover { background: rgba(255,255,255,0.18); }
QCalendarWidget QToolButton::menu-indicator { image: none; }
QCalendarWidget QSpinBox { background: white; color: {TEXT}; min-height: 20px; }
QCalendarWidget QAbstractItemView { background: {SURFACE}; selection-background-color: {ACCENT}; selection-color: white; outline: 0; }
QCalendarWidget QAbstractItemView:disabled { color: {DISABLED}; }
/* Miscellaneous */
QGroupBox { border: 1px solid {BORDER}; border-radius: 6px; margin-top: 12px; padding-top: 8px; background: {SURFACE}; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; right: 10px; padding: 0 4px; color: {PRIMARY}; font-weight: 600; }
QStatusBar { background: {SURFACE}; border-top: 1px solid {BORDER}; color: {MUTED}; }
QToolTip { background: {SURFACE}; color: {TEXT}; border: 1px solid {BORDER}; padding: 5px; }
QMenu { background: {SURFACE}; border: 1px solid {BORDER}; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 4px; }
QMenu::item:selected { background: {LIGHT_BLUE}; color: {PRIMARY}; }
QMessageBox QDialogButtonBox { min-width: 280px; }
QSplitter::handle { background: transparent; }
QSplitter::handle:hover { background: {GRAY_LIGHT}; }
)QSS";

// Works on text alone, so it needs no QApplication. The values hold no braces, so one replacement
// can't produce a placeholder for another, and the order of the pairs has no effect on the result.
QString build_sheet() {
    // The first of each pair is the name as the template spells it, without braces, and the second
    // the constant's value. A new {NAME} in the template needs its pair here: without one the
    // braces and the name stay in the sheet, where Qt expects a colour. ALTERNATE_BASE has no
    // pair; the table rule carries the same #F7F9FC as a plain value, so the two change together.
    const std::pair<const char*, const char*> names[] = {
        {"PRIMARY_DARK", PRIMARY_DARK},
        {"ACCENT_HOVER", ACCENT_HOVER},
        {"PRIMARY", PRIMARY},
        {"ACCENT", ACCENT},
        {"LIGHT_BLUE", LIGHT_BLUE},
        {"SELECTION", SELECTION},
        {"BG", BG},
        {"SURFACE", SURFACE},
        {"GRAY_LIGHT", GRAY_LIGHT},
        {"BORDER", BORDER},
        {"TEXT", TEXT},
        {"MUTED", MUTED},
        {"SUCCESS", SUCCESS},
        {"WARNING", WARNING},
        {"DANGER", DANGER},
        {"DISABLED", DISABLED},
        {"NAV_TEXT", NAV_TEXT},
    };
    QString sheet = QString::fromUtf8(TEMPLATE);
    // The braces are part of what is searched for. PRIMARY therefore looks for "{PRIMARY}" and
    // leaves "{PRIMARY_DARK}" whole, where a bare name would turn it into "{#16324F_DARK}". The
    // braces that open and close a rule are not touched either, as a space follows the opening
    // one: "QWidget#Sidebar { background: {PRIMARY_DARK}; }" becomes "QWidget#Sidebar {
    // background: #0F2339; }". Each pass replaces the name wherever it occurs, and a name that
    // does not occur changes nothing.
    for (const auto& [name, value] : names)
        sheet.replace(u'{' + QString::fromLatin1(name) + u'}', QString::fromLatin1(value));
    return sheet;
}

}  // namespace

const QString& QSS() {
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid and later calls cost nothing. The language makes this first build happen once even if
    // two threads arrive together.
    static const QString sheet = build_sheet();
    return sheet;
}

// Runs in a fixed order: style, palette, font, sheet. It needs the application object to exist,
// and is cheapest before the windows are made, since a new style or sheet makes Qt go over the
// widgets already there.
void apply_theme(QApplication& app) {
    // Before the palette, because a change of style may put the application's palette back to the
    // style's or the system's own colours. Fusion paints from the palette on each platform, where
    // a native style may follow the system's theme. QApplication takes ownership of the new style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette pal;
    const auto set = [&pal](QPalette::ColorRole role, const char* colour) {
        // All covers the active, inactive and disabled groups at once, so a selected row keeps its
        // colour when its window loses the focus.
        pal.setColor(QPalette::All, role, QColor(QString::fromLatin1(colour)));
    };
    set(QPalette::Window, BG);
    set(QPalette::WindowText, TEXT);
    set(QPalette::Base, SURFACE);
    set(QPalette::AlternateBase, ALTERNATE_BASE);
    set(QPalette::Text, TEXT);
    set(QPalette::Button, SURFACE);
    set(QPalette::ButtonText, TEXT);
    set(QPalette::Highlight, SELECTION);
    set(QPalette::HighlightedText, TEXT);
    set(QPalette::ToolTipBase, SURFACE);
    set(QPalette::ToolTipText, TEXT);
    set(QPalette::PlaceholderText, MUTED);
    // After the "All" group, so that the disabled texts keep their own grey.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(QString::fromLatin1(DISABLED)));
    // Replaces TEXT (#1E293B) by DISABLED (#A9B4BF) for the disabled group, leaving the active and
    // inactive ones as set above. WindowText gets no such line, so its disabled colour in the
    // palette remains TEXT.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(QString::fromLatin1(DISABLED)));
    // Qt takes a copy of pal, so a colour set on it below this line would not reach the
    // application.
    QApplication::setPalette(pal);

    // The same family and size as the sheet's first rule, but needed besides it: the sheet does
    // not alter QApplication::font(), which dialog_misfits() in window_fit.cpp reads to measure a
    // dialog's title. A change of size belongs in both places.
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 10));
    // Replaces the application's whole sheet rather than adding to it. Rules that a caller
    // appended after an earlier call, such as those depending on the text direction, are gone
    // after this line and have to be appended again.
    app.setStyleSheet(QSS());
}

}  // namespace darsova::ui::theme
