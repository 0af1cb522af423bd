#pragma once
// What the groups tab, group form, enrolment and assignment tests share: the transport centre of
// the service tests (an open year, two districts with fees, builders for vehicles, groups,
// students, registrations and circuits) on the offscreen platform, and contexts with exactly the
// permissions under test.
#include <QString>
#include <set>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "services/test_transport_fixture.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing::groups_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using Id = std::int64_t;
namespace ts = services::transport;

// A list entry's data for a row identifier, as the forms' lists carry it.
inline QVariant item(Id id) {
    return QVariant::fromValue(static_cast<qlonglong>(id));
}

class GroupsScreenTest : public transport::TransportTest {
  protected:
    static void SetUpTestSuite();
    ui::components::AppContext context(const std::set<QString>& permissions = every_permission()) {
        return {actor_with(permissions), year_id};
    }
    // Runs `body` with `table` renamed, so that every read of it fails.
    template <class Fn>
    void without_table(const QString& table, Fn&& body) {
        rename(table, table + QStringLiteral("_away"));
        body();
        rename(table + QStringLiteral("_away"), table);
    }
    void rename(const QString& from, const QString& to);
    void sql(const QString& statement);
};

}  // namespace darsova::testing::groups_ui
