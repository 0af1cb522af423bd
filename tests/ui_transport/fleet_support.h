#pragma once
// What the vehicles, alerts, circuits and trip screens' tests add to the groups screens' ones:
// drivers able to drive, audit counts, and the statement counter.
#include <QDate>
#include <QString>

#include "groups_support.h"
#include "support/statement_count.h"

namespace darsova::testing::fleet_ui {

// The names the groups screens' tests use (permissions, prompts, Id, ts).
using namespace groups_ui;

class FleetScreenTest : public groups_ui::GroupsScreenTest {
  protected:
    // An active driver with a licence verified, valid for years and of category B.
    Id able_driver(const QString& nom, const QString& prenom = QStringLiteral("Omar")) {
        const Id id = driver(nom, prenom);
        auto p = permit_data(QStringLiteral("P-") + nom);
        p.expires = QDate(2030, 1, 1);
        p.verified_on = QDate(2024, 9, 1);
        permit(id, p);
        return id;
    }
    long long audit_rows(const char* action, const char* entity) {
        return count_where("JOURNAL_AUDIT",
                           std::string("action = '") + action + "' AND entite = '" + entity + "'");
    }
};

}  // namespace darsova::testing::fleet_ui
