#pragma once
// Fitting windows to the screen they are shown on: dialogs sized at their first show within the
// usable area, the main window sized and centred (maximised on small screens), pages wrapped in
// scroll areas, and windows brought back onto an existing screen after a screen is removed or
// changes. The geometry is computed by pure functions of rectangles, which the widget functions
// apply.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QApplication;
class QScrollArea;
class QWidget;

namespace darsova::ui::components {

// Pixels allowed for a window's title bar.
inline constexpr int TITLE_BAR = 31;
// Usable width and height below which the main window opens maximised.
inline constexpr QSize SMALL_SCREEN{1500, 850};
// The usable area assumed when no screen is available.
inline constexpr QRect NO_SCREEN_AREA{0, 0, 1280, 680};

// ---- Geometry ---------------------------------------------------------------------------------

// The largest size a dialog may take on the area: 95 % of the width, 90 % of the height less the
// title bar.
QSize dialog_caps(const QRect& area);

struct DialogGeometry {
    QSize minimum;
    QSize size;
};
// The minimum size and the size of a dialog that asks for `width` (and `height`) and whose layout
// reports `size_hint` and `minimum_hint`: the wishes and the natural size, whichever is larger,
// within the caps; the minimum never above the caps.
DialogGeometry dialog_geometry(const QRect& area, int width, std::optional<int> height, QSize size_hint,
                               QSize minimum_hint);

struct MainWindowGeometry {
    QSize minimum;
    QSize size;
    QPoint pos;
    bool small_screen = false;
};
MainWindowGeometry main_window_geometry(const QRect& area, int width = 1366, int height = 860,
                                        int min_width = 860, int min_height = 500);

// A normal window's size brought within the area (its height within the area less the title bar).
QSize size_within(const QRect& area, QSize size);
// Where a frame's top-left corner goes so that the frame lies inside the area, moving as little as
// possible; a frame larger than the area meets its right and bottom edges.
QPoint position_within(const QRect& area, const QRect& frame);

// ---- Widgets ----------------------------------------------------------------------------------

// The available geometry of the screen of the widget's parent (or of the widget itself), else of
// the primary screen, else NO_SCREEN_AREA.
QRect zone_utile(const QWidget* widget = nullptr);
// Sizes the dialog once, at its first Show event (so call it before the content exists, if you
// like), and keeps its scroll bars on the right in a right-to-left interface.
void fit_dialog(QWidget* dlg, int width, std::optional<int> height = std::nullopt);
// The width a window's title bar needs for its whole title beside the window's icon and buttons:
// fit_dialog never makes a dialog narrower, nor does a message box make itself.
int title_bar_width(const QWidget& window);
// Sizes and centres the main window; true on a small screen (show it maximised then).
bool fit_main_window(QWidget* win, int width = 1366, int height = 860, int min_width = 860,
                     int min_height = 500);
// A new frameless, widget-resizable scroll area holding `content`.
QScrollArea* scrollable(QWidget* content);
// Fractional scale factors drawn as they are (125 % stays 125 %). Before the application exists.
void prepare_high_dpi();
// Brings a window back onto the screen at its centre (or the primary screen), shrinking it when it
// no longer fits; a maximised window that left every screen is maximised again on the new one.
void keep_visible(QWidget* win);
// Runs keep_visible on every visible top-level window 300 ms after any screen change.
void watch_screens(QApplication* app);

}  // namespace darsova::ui::components
