#pragma once
// What the window tests share: the small centre written for an administrator, the program's theme
// and the language of the test's parameter ("fr" or "ar"), and the main window maximised on the
// test's screen (its whole area less the window manager's title bar).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/language.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/theme.h"
#include "small_centre.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"
#include "window_support.h"

namespace darsova::testing::window_ui {

class WindowTest : public DatabaseTest, public ::testing::WithParamInterface<const char*> {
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
    std::unique_ptr<ui::MainWindow> open_window() {
        auto w = std::make_unique<ui::MainWindow>(ui::components::AppContext{admin, std::nullopt});
        w->setGeometry(
            QRect(QPoint(0, ui::components::TITLE_BAR), screen_size() - QSize(0, ui::components::TITLE_BAR)));
        w->show();
        settle_all();
        return w;
    }
    // Events, then the reads running in the background, then the events they send back.
    static void settle_all() {
        settle();
        ui::components::wait_for_background();
        settle();
    }
    services::Actor admin;
};

}  // namespace darsova::testing::window_ui
