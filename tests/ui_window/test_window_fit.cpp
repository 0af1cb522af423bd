// The real main window on a laptop's screen (1366x768, and 1280x720 in ctest's second run),
// maximised (the screen less a title bar), under the program's theme, in French and in Arabic: in
// every page and every tab of the navigation no page scrolls sideways, no list's columns run past
// its width, every action button is wholly in sight, and every navigation entry is in sight with
// the one chosen scrolled into view.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "darsova/ui/window_fit.h"
#include "darsova/ui/window_walk.h"
#include "support/screens/screen_app.h"
#include "support/screens/window_view.h"
#include "ui_transport/groups_view.h"
#include "window_fixture.h"

namespace darsova::testing::window_ui {
namespace {

using ui::components::ScriptedPrompts;

using WindowFitTest = WindowTest;

// The rows of the transport group's students in sight at once, at the least: on the 1366x768
// screen, and on the 48 pixels lower one.
constexpr int kPassengersInSight = 6;
constexpr int kPassengersInSightLow = 4;

TEST_P(WindowFitTest, EveryPageAndTabFitsTheLaptopScreen) {
    const QSize screen = screen_size();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), screen);
    ScriptedPrompts prompts;
    const auto w = open_window();
    QStringList faults;
    int views = 0;
    ui::walk_window(
        *w, [] { settle_all(); },
        [&](const ui::WindowView& view) {
            ++views;
            ui::pick_first_rows(w->shown_area());
            settle_all();
            for (const QString& misfit : ui::misfits(*w))
                faults << view.file_name + QStringLiteral(": ") + misfit;
            // The entry of the page on show is in sight.
            const QListWidget* nav = main_window_view(*w).nav;
            if (const QListWidgetItem* current = nav->currentItem())
                if (!nav->viewport()->rect().contains(nav->visualItemRect(current)))
                    faults << view.file_name + QStringLiteral(": its navigation entry is out of sight");
        });
    EXPECT_GE(views, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.calls().empty());
}

// The students a transport group serves, thirty and more, are listed in sight several at a time
// under the groups, the search's line shown above them.
TEST_P(WindowFitTest, TransportPassengersInSight) {
    ScriptedPrompts prompts;
    const auto w = open_window();
    w->go_to(QStringLiteral("transport"));
    settle_all();
    auto* tab = w->shown_area()->findChild<ui::transport::GroupsTab*>();
    ASSERT_TRUE(tab);
    const auto v = groups_tab_view(*tab);
    v.table->select_id(v.table->model()->id(0));
    settle_all();
    ASSERT_GT(v.students->proxy()->rowCount(), 0);
    v.find->setText(v.students->proxy()->index(0, 1).data().toString());
    v.btn_find->click();
    settle_all();
    ASSERT_FALSE(v.find_result->isHidden());
    const int rows =
        v.students->view()->viewport()->height() / v.students->view()->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, screen_size().height() >= kLaptop.height() ? kPassengersInSight : kPassengersInSightLow)
        << rows << " rows in sight";
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowFitTest, ::testing::Values("fr", "ar"));

}  // namespace
}  // namespace darsova::testing::window_ui
