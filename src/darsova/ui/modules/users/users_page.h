#pragma once
// The administration page: the accounts, the roles and, for whoever may read it, the audit
// journal, in tabs. Only the tab in front is read, each tab being built on its first show.
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::users {

class AuditTab;
class RolesTab;
class UsersTab;

class UsersPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit UsersPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab in front only.
    void refresh() override;
    bool auto_refresh() const override;

    // The tabs' contents, built when first asked for; audit() is null without "audit.voir".
    UsersTab* users();
    RolesTab* roles();
    AuditTab* audit();

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;                // "users_tabs"
    components::LazyTab* users_tab = nullptr;  // "users_tab_users"
    components::LazyTab* roles_tab = nullptr;  // "users_tab_roles"
    components::LazyTab* audit_tab = nullptr;  // "users_tab_audit"; none without "audit.voir"
};

}  // namespace darsova::ui::users
