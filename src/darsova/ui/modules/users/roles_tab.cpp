/*
 * Lists the roles in a table and lets the actor add one, open one in the role dialog or switch one
 * on or off. refresh() fills the table with the role ids as row identifiers, and edit() and
 * toggle() start from the identifier of the selected row. Both read the role anew before acting,
 * since the row shown may be out of date. A change that was saved is announced through
 * ctx.changed(), and nothing is announced after a cancelled dialog or a failed service call.
 */
#include "darsova/ui/modules/users/roles_tab.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/security/user_reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/users/role_dialog.h"

namespace darsova::ui::users {

namespace {

using components::named;
namespace sec_reads = services::security::reads;

// The role code that edit() refuses to open in the dialog.
const QString ADMIN = QStringLiteral("ADMIN");

}  // namespace

RolesTab::RolesTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    // Decided once, when the tab is built, and applied to the three buttons alike.
    const bool manage = ctx.actor.can(perm::UTILISATEURS_GERER);
    auto* layout = new QVBoxLayout(this);
    table = named(new components::DataTable(
                      i18n::tr_all({"pedagogy.code", "pedagogy.label_fr", "pedagogy.label_ar",
                                    "users.permissions_count", "users.users_count", "pedagogy.active"}),
                      this),
                  "roles_table");
    layout->addWidget(table, 1);

    auto* actions = new QWidget(this);
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    btn_new = named(new QPushButton(i18n::tr("users.new_role")), "roles_new");
    btn_edit = named(new QPushButton(i18n::tr("common.edit")), "roles_edit");
    btn_toggle = named(new QPushButton(i18n::tr("users.toggle_role")), "roles_toggle");
    for (auto* b : {btn_new, btn_edit, btn_toggle}) {
        components::allow(b, manage);
        flow->addWidget(b);
    }
    layout->addWidget(actions);

    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_role(); }); });
    connect(btn_edit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { edit(); }); });
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { edit(); }); });
    connect(btn_toggle, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { toggle(); }); });
}

void RolesTab::refresh() {
    const auto read = components::query(
        [](db::Session& s) {
            // Lives until the lambda returns, so the busy cursor covers the read and not the
            // filling of the table.
            components::BusyCursor busy;
            return sec_reads::role_rows(s);
        },
        this);
    std::vector<components::TableRow> rows;
    if (read) {
        const QString yes = i18n::tr("common.yes");
        const QString no = i18n::tr("common.no");
        rows.reserve(read->size());
        // The cells follow the order of the headers given in the constructor: an active role
        // granting 12 permissions and held by 3 accounts ends in 12, 3, yes. A column added in one
        // place must be added in the other.
        for (const auto& r : *read)
            rows.emplace_back(r.id, std::vector<i18n::Value>{r.code, r.libelle_fr, r.libelle_ar,
                                                             r.permissions, r.users, r.actif ? yes : no});
    }
    // Reached after a failed read too, with no rows, so roles from an earlier read do not stay on
    // display.
    table->set_rows(std::move(rows));
}

// The dialog does the saving itself and is accepted only once the service call succeeded, so
// Accepted means there is a new role to show.
void RolesTab::new_role() {
    RoleDialog dlg(ctx, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void RolesTab::edit() {
    const QVariant id = table->selected_id();
    // With no row selected the identifier is an invalid QVariant, and there is nothing to open.
    if (!id.isValid()) return;
    // The double-click reaches here whatever the buttons' state.
    if (!ctx.actor.can(perm::UTILISATEURS_GERER)) return;
    const std::int64_t role = id.toLongLong();
    const auto record = components::query([&](db::Session& s) { return sec_reads::role_record(s, role); });
    // Two optionals are nested here: the outer one is empty when the read failed, the inner one
    // when no such role was found. Neither case stops here; the dialog then reads the role again
    // for itself.
    if (record && *record && (*record)->code == ADMIN) {
        components::prompts().info(this, i18n::tr("errors.admin_role_locked"));
        return;
    }
    RoleDialog dlg(ctx, role, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void RolesTab::toggle() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    const std::int64_t role = id.toLongLong();
    const auto record =
        components::query([&](db::Session& s) { return sec_reads::role_record(s, role); }, this);
    if (!record) return;
    if (!*record) {
        ctx.changed(this);  // gone meanwhile
        return;
    }
    // The new state is the opposite of what is stored now, not of what the row shows: if the row
    // still says yes but the role was switched off meanwhile, this click switches it on.
    const bool active = (*record)->actif;
    const auto done = components::run_service(
        this, [&](db::Session& s) { services::security::set_role_active(s, ctx.actor, role, !active); });
    if (done) ctx.changed(this);
}

}  // namespace darsova::ui::users
