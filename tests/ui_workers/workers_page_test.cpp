// The workers page: built without reading, its drivers tab shown only when the centre runs school
// transport and built when first shown.
#include "darsova/ui/modules/workers/workers_page.h"

#include <gtest/gtest.h>

#include "darsova/services/settings_service.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "drivers_support.h"

namespace darsova::testing::drivers_ui {
namespace {

using ui::components::ScriptedPrompts;
using ui::workers::WorkersPage;

class WorkersPageTest : public DriverScreenTest {};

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
}  // namespace darsova::testing::drivers_ui
