#pragma once
// What the expense screens' tests share: the application object on the offscreen platform, a
// fresh database per test, actors with exactly the permissions under test, and expenses, pay
// advances and files written through the services (or stored directly where a service would
// refuse the state under test).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <set>

#include "darsova/database/models/finance.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/service_runner.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing::expenses_ui {

using darsova::testing::every_permission;
using darsova::testing::every_permission_but;
using Id = std::int64_t;

inline const QByteArray PDF_BYTES = QByteArrayLiteral("%PDF-1.4\n%receipt\n");

class ExpenseScreenTest : public DatabaseTest {
  protected:
    void SetUp() override;
    ui::components::AppContext context(const std::set<QString>& permissions);

    Id category(const QString& code);
    Id mode(const QString& code);
    // Through save_expense, as the admin.
    Id add_expense(const QString& code, const char* amount, const QDate& day, const QString& description = {},
                   const QString& beneficiary = {}, const std::optional<QString>& receipt = std::nullopt);
    // Stored as it is, for states the service refuses to create.
    Id insert_expense(Id category_id, const char* amount, const QDate& day,
                      std::optional<Id> mode_id = std::nullopt);
    models::Depense expense(Id id);
    models::CategorieDepense category_row(const QString& code);
    models::CategorieDepense category_row_by_id(Id id);
    // A driver with an advance, and a salaried staff member of `category` with an advance.
    void driver_advance(const char* amount, const QDate& day);
    void staff_advance(const QString& category, const char* amount, const QDate& day);
    void set_transport(bool on);
    long long count(const QString& sql);
    void exec(const QString& sql);
    // A file at `name` in a folder of the test outside the attachments, holding `bytes`.
    QString file_with(const QString& name, const QByteArray& bytes);

    services::Actor admin;
    int drivers_ = 0;
};

}  // namespace darsova::testing::expenses_ui
