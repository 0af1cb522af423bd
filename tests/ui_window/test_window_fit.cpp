// The real main window on a 1366x768 laptop screen, maximised (the screen less a title bar), under
// the program's theme, in French and in Arabic: in every page and every tab of the navigation no
// page scrolls sideways, no list's columns run past its width, every action button is wholly in
// sight, and every navigation entry is in sight with the one chosen scrolled into view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <memory>

#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/language.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/theme.h"
#include "darsova/ui/window_fit.h"
#include "darsova/ui/window_walk.h"
#include "small_centre.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"
#include "window_support.h"

namespace darsova::testing::window_ui {
namespace {

using ui::components::ScriptedPrompts;

class WindowFitTest : public DatabaseTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        admin = write(
            [](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("direction")); });
        build_small_centre(admin);
        ui::theme::apply_theme(*qApp);
        ui::apply_language(*qApp, QString::fromLatin1(GetParam()));
    }
    void TearDown() override {
        ui::apply_language(*qApp, QStringLiteral("fr"));
        qApp->setStyleSheet(QString());
        DatabaseTest::TearDown();
    }
    services::Actor admin;
};

TEST_P(WindowFitTest, EveryPageAndTabFitsTheLaptopScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), kLaptop);
    ScriptedPrompts prompts;
    auto w = std::make_unique<ui::MainWindow>(ui::components::AppContext{admin, std::nullopt});
    // Maximised: the whole screen less the window manager's title bar.
    w->setGeometry(
        QRect(QPoint(0, ui::components::TITLE_BAR), kLaptop - QSize(0, ui::components::TITLE_BAR)));
    w->show();
    settle();
    QStringList faults;
    int views = 0;
    ui::walk_window(
        *w,
        [] {
            settle();
            ui::components::wait_for_background();
            settle();
        },
        [&](const ui::WindowView& view) {
            ++views;
            ui::pick_first_rows(w->stack->currentWidget());
            settle();
            ui::components::wait_for_background();
            settle();
            for (const QString& misfit : ui::misfits(*w))
                faults << view.file_name + QStringLiteral(": ") + misfit;
            // The entry of the page on show is in sight.
            if (const QListWidgetItem* current = w->nav->currentItem())
                if (!w->nav->viewport()->rect().contains(w->nav->visualItemRect(current)))
                    faults << view.file_name + QStringLiteral(": its navigation entry is out of sight");
        });
    EXPECT_GE(views, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowFitTest, ::testing::Values("fr", "ar"));

}  // namespace
}  // namespace darsova::testing::window_ui
