// Window sizes computed from the usable area of the screen, and their application to dialogs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "darsova/ui/components/screen_fit.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;

struct MainCase {
    const char* name;
    QRect area;
    QSize minimum;
    QSize size;
    QPoint pos;
    bool small;
};

// The full HD row shows the sums: 94 % of 1920 is 1804, limited to 1366; the height first loses 31
// pixels, and 94 % of 1009 is 948, limited to 860. The position halves what remains, rounded down:
// (1920 - 1366) / 2 = 277 and (1009 - 860) / 2 = 74. On the laptop no limit applies: 1284 by 655.
// An area that starts at x 1920 adds its origin, giving 2197.
TEST(ToolkitScreenFit, MainWindowGeometryOfTheWorkedExamples) {
    const MainCase cases[] = {
        {"no screen", NO_SCREEN_AREA, {860, 500}, {1203, 610}, {38, 19}, true},
        {"full HD", {0, 0, 1920, 1040}, {860, 500}, {1366, 860}, {277, 74}, false},
        {"full HD on the right", {1920, 0, 1920, 1040}, {860, 500}, {1366, 860}, {2197, 74}, false},
        {"laptop", {0, 0, 1366, 728}, {860, 500}, {1284, 655}, {41, 21}, true},
        {"just wide and high enough", {0, 0, 1600, 860}, {860, 500}, {1366, 779}, {117, 25}, false},
        {"one pixel too low", {0, 0, 1600, 849}, {860, 500}, {1366, 768}, {117, 25}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = main_window_geometry(c.area);
        EXPECT_EQ(g.minimum, c.minimum);
        EXPECT_EQ(g.size, c.size);
        EXPECT_EQ(g.pos, c.pos);
        // The flag does not simply mean that the preferred size was cut: an area 860 high gives a
        // height of 779, below 860, and is still not small, while one 849 high is.
        EXPECT_EQ(g.small_screen, c.small);
    }
}

struct DialogCase {
    const char* name;
    QRect area;
    int width;
    // Without a value the natural height from the hint is used, still limited by the caps.
    std::optional<int> height;
    QSize hint;
    QSize minimum_hint;
    QSize size;
    QSize minimum;
};

// Each side is the larger of the wish and the hint, then limited by the cap. For 1366 by 728 the
// caps are 95 % of the width, 1297, and 90 % of 728 - 31, 627; so a wish of 600 with a hint of 650
// ends at 627. The minimum hint is limited too, or the minimum could force the dialog past its
// cap: 650 becomes 584.
TEST(ToolkitScreenFit, DialogGeometryOfTheWorkedExamples) {
    EXPECT_EQ(dialog_caps(NO_SCREEN_AREA), QSize(1216, 584));
    EXPECT_EQ(dialog_caps(QRect(0, 0, 1366, 728)), QSize(1297, 627));
    const DialogCase cases[] = {
        {"wish above the natural width, natural height above the caps",
         {0, 0, 1366, 728},
         900,
         600,
         {700, 650},
         {300, 200},
         {900, 627},
         {300, 200}},
        {"width only", {0, 0, 1920, 1040}, 420, std::nullopt, {380, 300}, {200, 100}, {420, 300}, {200, 100}},
        {"minimum above the caps",
         NO_SCREEN_AREA,
         420,
         std::nullopt,
         {300, 650},
         {300, 650},
         {420, 584},
         {300, 584}},
        {"natural size wins over a small wish",
         {0, 0, 1920, 1040},
         300,
         200,
         {500, 400},
         {100, 100},
         {500, 400},
         {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = dialog_geometry(c.area, c.width, c.height, c.hint, c.minimum_hint);
        EXPECT_EQ(g.size, c.size);
        EXPECT_EQ(g.minimum, c.minimum);
    }
}

struct VisibleCase {
    const char* name;
    QRect area;
    // The size without the window frame, whereas the rectangle below includes it: 1366 by 860 goes
    // with a frame of 1382 by 899.
    QSize size;
    QRect frame;  // after any shrinking
    QSize new_size;
    bool inside;
    QPoint new_pos;
};

// A frame 1382 wide that starts at 2000 moves to 1920 - 1382 = 538 and keeps its y, since 100 +
// 899 still fits in 1040. A frame larger than the area stops at the nearest position that covers
// it: from -20 it goes to 800 - 816 = -16, not to 0. Heights are limited to the area less 31
// pixels, so 800 becomes 697 on 728.
TEST(ToolkitScreenFit, BringingAWindowBackMovesAndShrinksAsLittleAsPossible) {
    const VisibleCase cases[] = {
        {"left behind by a removed screen",
         {0, 0, 1920, 1040},
         {1366, 860},
         {2000, 100, 1382, 899},
         {1366, 860},
         false,
         {538, 100}},
        {"inside and fitting",
         {0, 0, 1920, 1040},
         {800, 600},
         {100, 100, 816, 639},
         {800, 600},
         true,
         {100, 100}},
        {"too high: shrunk, not moved",
         {0, 0, 1366, 728},
         {1000, 800},
         {10, 10, 1016, 736},
         {1000, 697},
         true,
         {10, 10}},
        {"above and left of the area",
         {100, 50, 1000, 700},
         {400, 300},
         {20, 0, 416, 339},
         {400, 300},
         false,
         {100, 50}},
        {"frame larger than the area",
         {0, 0, 800, 600},
         {800, 569},
         {-20, -20, 816, 608},
         {800, 569},
         false,
         {-16, -8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(size_within(c.area, c.size), c.new_size);
        if (c.new_size == c.size) {
            EXPECT_EQ(c.area.contains(c.frame), c.inside);
            // A new position is asked for only when the frame sticks out, so a window that is
            // already inside is left where it is.
            if (!c.inside) {
                EXPECT_EQ(position_within(c.area, c.frame), c.new_pos);
            }
        }
    }
}

TEST(ToolkitScreenFit, TheUsableAreaIsTheScreensAvailableGeometry) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(zone_utile(), QGuiApplication::primaryScreen()->availableGeometry());
    QWidget window;
    QLabel child(&window);
    // Passing a child gives the area of the screen that its window is on.
    EXPECT_EQ(zone_utile(&child), window.screen()->availableGeometry());
}

TEST(ToolkitScreenFit, ADialogIsSizedAtItsFirstShowOnly) {
    QDialog dialog;
    // Called before the layout exists, so the hints have to be read when the dialog is shown and
    // not here.
    fit_dialog(&dialog, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* content = new QLabel(QStringLiteral("Contenu"));
    content->setMinimumSize(200, 150);
    layout->addWidget(content);

    // Read before the show, because the first show is what changes the size. The content needs far
    // less than 420, so the wished width decides.
    const QSize before = dialog.sizeHint();
    dialog.show();
    const auto expected =
        dialog_geometry(zone_utile(&dialog), 420, std::nullopt, before, dialog.minimumSizeHint());
    EXPECT_EQ(dialog.size(), expected.size);
    EXPECT_EQ(dialog.width(), 420);
    dialog.hide();

    // Stands for a size chosen by the user. Fitting again at the second show would bring the width
    // back to 420.
    dialog.resize(500, 400);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(500, 400));
}

TEST(ToolkitScreenFit, ScrollableWrapsTheContent) {
    auto* content = new QWidget;
    // The scroll area takes ownership of its widget, so this pointer frees both. The area must
    // come back without a parent, as checked below, or it would have two owners.
    std::unique_ptr<QScrollArea> area(scrollable(content));
    EXPECT_EQ(area->widget(), content);
    EXPECT_TRUE(area->widgetResizable());
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(area->parent(), nullptr);
}

TEST(ToolkitScreenFit, FitMainWindowAppliesTheGeometryOfItsScreen) {
    QWidget win;
    const auto expected = main_window_geometry(zone_utile(&win));
    // The return value is the small screen flag, and the call also sets the size, minimum and
    // position checked next.
    EXPECT_EQ(fit_main_window(&win), expected.small_screen);
    EXPECT_EQ(win.minimumSize(), expected.minimum);
    // On a screen narrower than about 670 pixels the minimum (40 pixels less than the area) exceeds
    // 94 % of it, and the window cannot be smaller than its minimum.
    EXPECT_EQ(win.size(), expected.size.expandedTo(expected.minimum));
    EXPECT_EQ(win.pos(), expected.pos);
}

}  // namespace
