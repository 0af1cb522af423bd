#pragma once
// The teacher pay fixture's centre (a year 2024-09..2025-06, the teacher "Bennani" holding two
// groups, builders for conventions, salaries, months, dues and held sessions) seen from the
// teachers' pay tab, on 28 March 2025 at 09:05, so that the tab opens on "2025-03".
#include <QStringList>
#include <functional>
#include <optional>
#include <set>

#include "darsova/foundation/clock.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/payroll/teacher_pay_tab.h"
#include "services/test_teacher_pay_fixture.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {

class TeacherTabTest : public teacher_pay::TeacherPayTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A context acting with exactly these permissions (the user is stored).
    ui::components::AppContext context(const std::set<QString>& permissions);
    // A quick-form answer that types `amount` in the amount field `key` and confirms.
    static std::function<bool(ui::components::QuickForm&)> with_amount(const char* key, const char* amount);
    // The cells of the teacher's row of the month table; empty when the teacher is not listed.
    static QStringList row_of(const ui::payroll::TeacherPayTab& tab, Id teacher_id);
    // The shown rows of a table, in order.
    static std::vector<QStringList> rows(const ui::components::DataTable& table);
    // Audit records of this action (on this entity identifier when given).
    long long audits(const char* action, std::optional<Id> entity_id = std::nullopt);
    QString period_status(Id teacher_id, const QString& mois = QStringLiteral("2025-03"));

    std::optional<clock::FixedClock> at_;
};

}  // namespace darsova::testing
