// A user who may look but not act, walked through every page and tab of the real window: each
// button a missing right greys says why in its tool tip, before anything is filled in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QStackedWidget>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/window_walk.h"
#include "window_fixture.h"

namespace darsova::testing::window_ui {
namespace {

class RightsNoticeTest : public WindowTest {};

TEST_P(RightsNoticeTest, EveryButtonAMissingRightGreysSaysWhy) {
    std::set<QString> seeing;
    for (const QString& p : every_permission())
        if (p.endsWith(QStringLiteral(".voir"))) seeing.insert(p);
    const auto viewer =
        write([&](db::Session& s) { return make_actor(s, seeing, QStringLiteral("consultation")); });
    ui::components::ScriptedPrompts prompts;
    ui::MainWindow w(ui::components::AppContext{viewer, std::nullopt});
    w.setGeometry(
        QRect(QPoint(0, ui::components::TITLE_BAR), screen_size() - QSize(0, ui::components::TITLE_BAR)));
    w.show();
    settle_all();
    QStringList faults;
    int greyed = 0;
    ui::walk_window(
        w, [] { settle_all(); },
        [&](const ui::WindowView& view) {
            QWidget* area = w.shown_area();
            if (!area) return;
            for (QAbstractButton* b : area->findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(&w) || b->isEnabled() || b->text().isEmpty()) continue;
                ++greyed;
                if (b->toolTip().isEmpty())
                    faults << view.file_name + QStringLiteral(": «") + b->text() +
                                  QStringLiteral("» greyed, no word why");
            }
        });
    EXPECT_GT(greyed, 20);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, RightsNoticeTest, ::testing::Values("fr", "ar"));

}  // namespace
}  // namespace darsova::testing::window_ui
