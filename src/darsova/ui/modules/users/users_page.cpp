/*
 * Puts the accounts, the roles and the audit journal in tabs whose contents are built on demand.
 * The page reads no data itself: refreshing and the auto-refresh question are passed on to the tab
 * in front.
 */
#include "darsova/ui/modules/users/users_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "darsova/ui/modules/users/roles_tab.h"
#include "darsova/ui/modules/users/users_tab.h"

namespace darsova::ui::users {

UsersPage::UsersPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.users")));
    tabs = components::named(new QTabWidget, "users_tabs");

    using components::LazyTab;
    // The lambda runs later, when the content is first needed, so it uses the member ctx through
    // this and not the constructor's parameter, which is gone by then.
    users_tab = components::named(new LazyTab([this](QWidget* holder) { return new UsersTab(ctx, holder); }),
                                  "users_tab_users");
    roles_tab = components::named(new LazyTab([this](QWidget* holder) { return new RolesTab(ctx, holder); }),
                                  "users_tab_roles");
    tabs->addTab(users_tab, i18n::tr("users.tab_users"));
    tabs->addTab(roles_tab, i18n::tr("users.tab_roles"));
    // Without the right the journal's tab does not exist, so nothing of it is ever read.
    if (ctx.actor.can(perm::AUDIT_VOIR)) {
        // The right is checked only while the page is built; without it audit_tab stays null,
        // which audit() relies on.
        audit_tab = components::named(
            new LazyTab([this](QWidget* holder) { return new AuditTab(ctx, holder); }), "users_tab_audit");
        tabs->addTab(audit_tab, i18n::tr("users.tab_audit"));
    }

    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

void UsersPage::refresh() {
    components::refresh_current_tab(tabs);
}

// The answer can change with each switch of tab.
bool UsersPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

UsersTab* UsersPage::users() {
    return users_tab->content_as<UsersTab>();
}

RolesTab* UsersPage::roles() {
    return roles_tab->content_as<RolesTab>();
}

// The holder is tested first because it may not exist, unlike those of the other two tabs, which
// the constructor makes unconditionally.
AuditTab* UsersPage::audit() {
    return audit_tab ? audit_tab->content_as<AuditTab>() : nullptr;
}

}  // namespace darsova::ui::users
