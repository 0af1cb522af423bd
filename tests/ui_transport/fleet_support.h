#pragma once
// What the vehicles, alerts, circuits and trip screens' tests share: the transport centre of the
// service tests (an open year, districts with fees, builders for vehicles, groups, students,
// registrations and circuits) on the offscreen platform, contexts with exactly the permissions
// under test, and drivers able to drive.
#include <QDate>
#include <QString>
#include <set>

#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "services/test_transport_fixture.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/statement_count.h"

namespace darsova::testing::fleet_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using Id = std::int64_t;
namespace ts = services::transport_service;

class FleetScreenTest : public transport::TransportTest {
  protected:
    ui::components::AppContext context(const std::set<QString>& permissions) {
        return {actor_with(permissions), year_id};
    }
    // An active driver with a licence verified, valid for years and of category B.
    Id able_driver(const QString& nom, const QString& prenom = QStringLiteral("Omar")) {
        const Id id = driver(nom, prenom);
        auto p = permit_data(QStringLiteral("P-") + nom);
        p.expires = QDate(2030, 1, 1);
        p.verified_on = QDate(2024, 9, 1);
        permit(id, p);
        return id;
    }
    // Renames a table for the life of the guard, so that the reads on it fail.
    struct Hidden {
        FleetScreenTest* test;
        QString table;
        ~Hidden() { test->rename(table + QStringLiteral("_cache"), table); }
    };
    Hidden hide(const QString& table) {
        rename(table, table + QStringLiteral("_cache"));
        return {this, table};
    }
    void rename(const QString& from, const QString& to) {
        write([&](db::Session& s) {
            s.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to).toStdString());
        });
    }
    long long audit_rows(const char* action, const char* entity) {
        return count_where("JOURNAL_AUDIT",
                           std::string("action = '") + action + "' AND entite = '" + entity + "'");
    }
};

}  // namespace darsova::testing::fleet_ui
