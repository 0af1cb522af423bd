// The workers page: built without reading, its drivers tab shown only when the centre runs school
// transport and each staff tab only when the centre declared its category; a tab is built when
// first shown and only the tab in front is read.
#include "darsova/ui/modules/workers/workers_page.h"

#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "darsova/services/settings_service.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "support/statement_count.h"
#include "workers_support.h"

namespace darsova::testing::workers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::workers::WorkersPage;

class WorkersPageTest : public WorkersScreenTest {
  protected:
    // The titles of the visible tabs, in order.
    static QStringList visible(const WorkersPage& page) {
        QStringList out;
        for (int i = 0; i < page.tabs->count(); ++i)
            if (page.tabs->isTabVisible(i)) out << page.tabs->tabText(i);
        return out;
    }
};

TEST_F(WorkersPageTest, DriversTabFollowsTheTransportSwitch) {
    add_driver("ALAMI", "Said", "AB123");
    struct Case {
        std::optional<bool> transport;
        bool visible;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{false, false}, Case{true, true}}) {
        if (c.transport)
            write([&](db::Session& s) {
                services::settings_service::save_transport_choice(s, admin, *c.transport);
            });
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        WorkersPage page(ctx);
        EXPECT_FALSE(page.drivers_tab->built());  // building the page reads nothing
        page.refresh();
        EXPECT_EQ(page.tabs->isTabVisible(page.tabs->indexOf(page.drivers_tab)), c.visible);
        EXPECT_EQ(page.drivers()->table->model->rowCount(), 1);
        EXPECT_TRUE(prompts.calls().empty());
    }
}

}  // namespace
}  // namespace darsova::testing::workers_ui
