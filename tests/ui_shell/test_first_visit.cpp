// A page is built without reading and reads on its first show: the first visit of every page of
// the navigation runs the statements of one refresh, no more (a page of tabs reads the tab in
// front only).
#include <gtest/gtest.h>

#include <memory>

#include "darsova/ui/components/background_task.h"
#include "darsova/ui/page.h"
#include "darsova/ui/page_registry.h"
#include "shell_support.h"
#include "support/statement_count.h"

namespace darsova::testing {
namespace {

class FirstVisitTest : public ShellDatabaseTest {};

TEST_F(FirstVisitTest, TheFirstVisitReadsWhatOneRefreshReads) {
    // The actor's account is stored: the reads are counted inside a write, which checks it.
    ASSERT_EQ(add_user(QStringLiteral("amina"), QStringLiteral("bonjour-123")), unstored_actor({}).id);
    ui::components::AppContext ctx{unstored_actor(every_permission()), std::nullopt};
    for (const auto& [key, factory] : ui::page_factories()) {
        SCOPED_TRACE(key.toStdString());
        std::unique_ptr<QWidget> page;
        // What the window does on the first visit: build the page, then refresh it once. A page
        // that reads off the window's thread is counted up to its hand-back.
        const auto refresh = [&] {
            if (auto* p = dynamic_cast<ui::Page*>(page.get())) p->refresh();
            ui::components::wait_for_background();
        };
        const int first = statements_counted_on_every_thread([&] {
                              page.reset(factory(ctx));
                              refresh();
                          }).run;
        const int again = statements_counted_on_every_thread(refresh).run;
        EXPECT_EQ(first, again);
    }
}

}  // namespace
}  // namespace darsova::testing
