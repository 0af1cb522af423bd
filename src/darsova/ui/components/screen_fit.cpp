/*
 * Fits windows to the usable area of their screen, and brings them back when the screens change.
 * The sizes and positions come from functions that work on plain rectangles; the others read the
 * screen, mostly through zone_utile(), and apply the result. A dialog is sized at its first Show
 * event, the main window at once. watch_screens() runs keep_visible() on the visible top-level
 * windows a moment after a screen is added, removed or resized.
 */
#include "darsova/ui/components/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "darsova/ui/components/rtl_scroll.h"

namespace darsova::ui::components {

QSize dialog_caps(const QRect& area) {
    // The title bar is taken off first because a widget's size does not include its frame.
    // Fractions are cut: a width of 1366 gives 1297.
    return {static_cast<int>(area.width() * 0.95), static_cast<int>((area.height() - TITLE_BAR) * 0.9)};
}

DialogGeometry dialog_geometry(const QRect& area, int width, std::optional<int> height, QSize size_hint,
                               QSize minimum_hint) {
    const QSize caps = dialog_caps(area);
    DialogGeometry g;
    // The minimum is capped too, as a larger one would override the size computed below.
    g.minimum =
        QSize(std::min(minimum_hint.width(), caps.width()), std::min(minimum_hint.height(), caps.height()));
    // The requested size grows to the size hint, then the cap has the last word. On an area 1000
    // wide, a request of 600 with a hint of 700 gives 700, and with a hint of 1200 gives 950.
    // Without a height, the hint alone decides it.
    g.size = QSize(std::min(std::max(width, size_hint.width()), caps.width()),
                   std::min(std::max(height.value_or(0), size_hint.height()), caps.height()));
    return g;
}

MainWindowGeometry main_window_geometry(const QRect& area, int width, int height, int min_width,
                                        int min_height) {
    const int W = area.width();
    const int H = area.height();
    MainWindowGeometry g;
    g.minimum = QSize(std::min(min_width, W - 40), std::min(min_height, H - TITLE_BAR - 20));
    const int w = std::min(width, static_cast<int>(W * 0.94));
    const int h = std::min(height, static_cast<int>((H - TITLE_BAR) * 0.94));
    g.size = QSize(w, h);
    // The area's origin is added because a second screen does not start at 0: a window 1200 wide
    // on a 1920-wide area starting at x 1920 goes to 1920 + 360 = 2280.
    g.pos = QPoint(area.x() + (W - w) / 2, area.y() + std::max(0, (H - TITLE_BAR - h) / 2));
    // Being short in one direction is enough to count as small.
    g.small_screen = W < SMALL_SCREEN.width() || H < SMALL_SCREEN.height();
    return g;
}

QSize size_within(const QRect& area, QSize size) {
    // QWidget::size() leaves out the title bar, so its height is kept free here.
    return {std::min(size.width(), area.width()), std::min(size.height(), area.height() - TITLE_BAR)};
}

QPoint position_within(const QRect& area, const QRect& frame) {
    // For a frame 400 wide on an area from 0 to 1000, a left edge at 800 comes back to 600 and one
    // at -50 to 0.
    const int x = std::min(std::max(frame.left(), area.x()), area.x() + area.width() - frame.width());
    const int y = std::min(std::max(frame.top(), area.y()), area.y() + area.height() - frame.height());
    return {x, y};
}

QRect zone_utile(const QWidget* widget) {
    QScreen* screen = nullptr;
    if (widget) {
        // The parent's screen comes first, so that a dialog not yet shown is measured against the
        // screen of the window it opens from.
        const QWidget* owner = widget->parentWidget() ? widget->parentWidget() : widget;
        screen = owner->screen();
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return NO_SCREEN_AREA;
    return screen->availableGeometry();
}

namespace {

// Sizes its dialog at the first Show event, then removes itself; lives and dies with the dialog.
class FitOnShow : public QObject {
  public:
    FitOnShow(QWidget* dialog, int width, std::optional<int> height)
        : QObject(dialog), dialog_(dialog), width_(width), height_(height) {}

    bool eventFilter(QObject* obj, QEvent* event) override {
        if (obj != dialog_ || event->type() != QEvent::Show) return false;
        // Removed at the first Show, so that hiding and showing the dialog again keeps the size
        // the user gave it.
        dialog_->removeEventFilter(this);
        // Read now rather than in fit_dialog(), so that widgets and a title set between the two
        // calls are counted.
        const QSize hint = dialog_->sizeHint();
        const DialogGeometry g =
            dialog_geometry(zone_utile(dialog_), std::max(width_, title_bar_width(*dialog_)), height_, hint,
                            dialog_->minimumSizeHint());
        dialog_->setMinimumSize(g.minimum);
        dialog_->resize(g.size);
        keep_scrollbars_right(dialog_);
        return false;
    }

  private:
    QWidget* dialog_;
    int width_;
    std::optional<int> height_;
};

}  // namespace

int title_bar_width(const QWidget& window) {
    // The window manager writes the title in bold; beside it stand the window's icon and its
    // three buttons, with margins.
    constexpr int kBesideTitle = 160;
    QFont bold = window.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    // The fixed margin rules for short titles, the doubling beyond 160 pixels: 100 gives 260, 300
    // gives 600. An empty title asks for no width.
    return title == 0 ? 0 : std::max(2 * title, title + kBesideTitle);
}

void fit_dialog(QWidget* dlg, int width, std::optional<int> height) {
    // To be called before the dialog is shown, since the filter waits for a Show event. The dialog
    // owns the filter.
    dlg->installEventFilter(new FitOnShow(dlg, width, height));
}

bool fit_main_window(QWidget* win, int width, int height, int min_width, int min_height) {
    const MainWindowGeometry g = main_window_geometry(zone_utile(win), width, height, min_width, min_height);
    // Set before resize(), which is bounded by the minimum in force.
    win->setMinimumSize(g.minimum);
    win->resize(g.size);
    win->move(g.pos);
    return g.small_screen;
}

QScrollArea* scrollable(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The area takes ownership of content; the area itself has no parent yet, so the caller must
    // place it.
    area->setWidget(content);
    return area;
}

void prepare_high_dpi() {
    // Keeps fractional scale factors such as 1.5 unrounded. Qt requires this call before the
    // application object is created.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void keep_visible(QWidget* win) {
    if (!win || !win->isWindow()) return;
    const QPoint centre = win->frameGeometry().center();
    // The window's centre decides its screen; when it lies on none, as after a monitor is
    // unplugged, the primary screen takes the window.
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();

    if (win->isMaximized() || win->isFullScreen()) {
        if (area.contains(centre)) return;
        // The window leaves the maximized state to be placed on the target area, then is maximized
        // there.
        win->showNormal();
        win->setGeometry(area);
        win->showMaximized();
        return;
    }
    const QSize size = size_within(area, win->size());
    if (size != win->size()) win->resize(size);
    // Read after the resize, so that the position is computed for the new size.
    const QRect frame = win->frameGeometry();
    if (area.contains(frame)) return;
    win->move(position_within(area, frame));
}

void watch_screens(QApplication* app) {
    const auto bring_back = [] {
        // Each signal schedules its own pass; a repeated one leaves alone the windows already
        // inside their area.
        QTimer::singleShot(300, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) keep_visible(w);
        });
    };
    // This signal belongs to each screen, so the screens present now are connected at the end and
    // later ones as they are added.
    const auto plug = [bring_back](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, bring_back);
    };
    QObject::connect(app, &QGuiApplication::screenRemoved, bring_back);
    QObject::connect(app, &QGuiApplication::screenAdded, [plug, bring_back](QScreen* screen) {
        plug(screen);
        bring_back();
    });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, bring_back);
    for (QScreen* screen : QGuiApplication::screens()) plug(screen);
}

}  // namespace darsova::ui::components
