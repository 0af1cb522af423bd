/*
 * Lists the user accounts in a table and runs the actions on them from a row of buttons. Edit,
 * reset and toggle work on the id of the selected row and do nothing without one. A change that
 * goes through ends in ctx.changed, so the list is read again by refresh() rather than patched
 * here. The change of one's own password works on ctx.actor instead: it reads the credentials,
 * does the slow password work on a background thread, then records the result on the window's
 * thread.
 */
#include "darsova/ui/modules/users/users_tab.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/security/user_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/users/user_dialog.h"

namespace darsova::ui::users {

namespace {

using components::named;
namespace sec_reads = services::security::reads;
namespace sec = services::security;

// Hands back the pointer it was given, so the constructor can create, name, enable and store a
// button in one expression.
QPushButton* button(QPushButton* b, const char* name, bool enabled) {
    components::allow(named(b, name), enabled);  // under a right
    return b;
}

// What the off-thread part of an own password change found: whether the current password is
// right (none: the account was locked), and the stored form of the new one when it is.
struct OwnCheck {
    // Three answers, not two. Only true leads to a hash: value_or(false) treats a locked account
    // like a wrong password, and new_hash then stays empty.
    std::optional<bool> current_ok;
    QString new_hash;
};

}  // namespace

UsersTab::UsersTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    // Read once, at construction: refresh() does not touch the buttons, so they keep the state
    // given here.
    const bool manage = ctx.actor.can(perm::UTILISATEURS_GERER);
    auto* layout = new QVBoxLayout(this);
    // The order of these five titles must match the order of the values that refresh() puts in
    // each row.
    table = named(new components::DataTable(i18n::tr_all({"users.full_name", "users.username", "users.role",
                                                          "common.status", "users.last_login"}),
                                            this),
                  "users_table");
    layout->addWidget(table, 1);

    auto* actions = new QWidget(this);
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    btn_new = button(components::primary_button(i18n::tr("users.new")), "users_new", manage);
    btn_edit = button(new QPushButton(i18n::tr("common.edit")), "users_edit", manage);
    btn_reset = button(new QPushButton(i18n::tr("users.reset_password")), "users_reset", manage);
    btn_toggle = button(new QPushButton(i18n::tr("users.toggle_active")), "users_toggle", manage);
    // Enabled whatever the actor's rights, since it concerns only the actor's own account.
    btn_own = button(new QPushButton(i18n::tr("users.change_my_password")), "users_own_password", true);
    for (auto* b : {btn_new, btn_edit, btn_reset, btn_toggle, btn_own}) flow->addWidget(b);
    layout->addWidget(actions);

    // The click handler copies the member pointer because it runs long after this constructor has
    // returned. With this as the context object, Qt drops the connection when the tab is
    // destroyed.
    const auto on = [this](QPushButton* b, void (UsersTab::*slot)()) {
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [&] { (this->*slot)(); }); });
    };
    on(btn_new, &UsersTab::new_user);
    on(btn_edit, &UsersTab::edit);
    on(btn_reset, &UsersTab::reset);
    on(btn_toggle, &UsersTab::toggle);
    on(btn_own, &UsersTab::change_own);
}

void UsersTab::refresh() {
    const auto read = components::query([](db::Session& s) {
        components::BusyCursor busy;
        return sec_reads::user_rows(s);
    });
    // Stays empty when the read fails, and set_rows is called either way, so rows of an earlier
    // read do not linger.
    std::vector<components::TableRow> rows;
    if (read) {
        const QString active = i18n::tr("status.ACTIF");
        const QString disabled = i18n::tr("users.disabled");
        rows.reserve(read->size());
        // The id becomes the row's identifier, which selected_id() later gives to edit, reset and
        // toggle. An account with no last connection passes a null QDateTime to the formatter.
        for (const auto& u : *read)
            rows.emplace_back(u.id,
                              std::vector<i18n::Value>{
                                  u.nom_complet, u.nom_utilisateur, i18n::label(u.role_fr, u.role_ar),
                                  u.actif ? active : disabled,
                                  components::fmt_datetime(u.derniere_connexion.value_or(QDateTime()))});
    }
    table->set_rows(std::move(rows));
}

void UsersTab::new_user() {
    // No id here, where edit() passes one: that is the only difference between the two calls of
    // the dialog.
    UserDialog dlg(ctx, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void UsersTab::edit() {
    const QVariant id = table->selected_id();
    // With no row selected the variant is invalid, and toLongLong() would turn it into 0, an id
    // that nobody chose.
    if (!id.isValid()) return;
    UserDialog dlg(ctx, id.toLongLong(), this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

// Asks twice and compares exactly, so "Abc1" then "abc1" is refused. Two empty entries are equal
// and come back as an empty text, not as nothing, which is why both callers also test isEmpty().
std::optional<QString> UsersTab::ask_password(const QString& title) {
    auto& p = components::prompts();
    const auto first = p.get_text(this, title, i18n::tr("users.password"), {}, QLineEdit::Password);
    if (!first) return std::nullopt;
    const auto second = p.get_text(this, title, i18n::tr("users.password_confirm"), {}, QLineEdit::Password);
    if (!second) return std::nullopt;
    if (*first != *second) {
        p.warn(this, i18n::tr("errors.password_mismatch"));
        return std::nullopt;
    }
    return first;
}

void UsersTab::reset() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    const auto password = ask_password(i18n::tr("users.reset_password"));
    if (!password || password->isEmpty()) return;
    // Taken from the selection as it was before the prompts opened, so the password goes to the
    // account chosen at the click.
    const std::int64_t user = id.toLongLong();
    const auto done = components::run_service(
        this, [&](db::Session& s) { sec::change_password(s, ctx.actor, user, *password); },
        QStringLiteral("users.password_changed"));
    if (done) ctx.changed(this);
}

void UsersTab::change_own() {
    const QString title = i18n::tr("users.change_my_password");
    // The current password first: an unattended session must not let anyone take the account over.
    const auto current = components::prompts().get_text(this, title, i18n::tr("users.current_password"), {},
                                                        QLineEdit::Password);
    if (!current || current->isEmpty()) return;
    const auto password = ask_password(title);
    if (!password || password->isEmpty()) return;
    // This snapshot serves twice: the background part checks the typed password against it, and
    // the recording step receives it again to tell whether the account has changed since.
    const auto state =
        components::query([this](db::Session& s) { return sec::read_credentials(s, ctx.actor.id); }, this);
    if (!state) return;
    // Checking the current password and hashing the new one are the slow part: off the window's
    // thread, with no transaction open. What they found is recorded on the window's thread.
    components::run_in_background(
        this, {i18n::tr("users.checking_password"), false},
        [st = *state, current = *current, password = *password] {
            // Runs off the window's thread, so it works on its own copies and must not touch the
            // widgets, ctx or a database session.
            OwnCheck c;
            c.current_ok = sec::check_password(st, current);
            if (c.current_ok.value_or(false)) c.new_hash = sec::hash_password(password);
            return c;
        },
        [this, st = *state](const OwnCheck& c) {
            components::guarded(this, [&] {
                // Called for a wrong password too, with an empty hash: this is how a failed
                // attempt reaches the database. The references are to this callback's own data,
                // not to the locals of change_own().
                const auto out = components::run_service(this, [&](db::Session& s) {
                    return sec::record_own_password_change(s, ctx.actor, st, c.current_ok, c.new_hash);
                });
                if (!out) return;
                // The failure is committed (counted towards the lock) before it is said.
                if (out->refusal) {
                    components::prompts().warn(this, out->refusal->message());
                } else if (out->stale) {
                    // The account changed while the password was checked: nothing was written.
                    components::prompts().warn(this, i18n::tr("users.password_retry"));
                } else {
                    components::prompts().info(this, i18n::tr("users.password_changed"));
                }
            });
        });
}

void UsersTab::toggle() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    const std::int64_t user = id.toLongLong();
    // Two levels of optional: the outer one is empty when the read failed, the inner one when the
    // account no longer exists. The state is read again because the table may be out of date.
    const auto record =
        components::query([&](db::Session& s) { return sec_reads::user_record(s, user); }, this);
    if (!record) return;
    if (!*record) {
        ctx.changed(this);  // gone meanwhile
        return;
    }
    // Decides both the question and the value written. For an active account the user confirms
    // "users.confirm_disable" and false is stored; the write sets the state that was confirmed and
    // does not flip whatever is stored by then.
    const bool active = (*record)->actif;
    const QString text = i18n::tr(active ? "users.confirm_disable" : "users.confirm_enable",
                                  {{QStringLiteral("name"), (*record)->nom_complet}});
    if (!components::confirm(this, text)) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { sec::set_user_active(s, ctx.actor, user, !active); });
    if (done) ctx.changed(this);
}

}  // namespace darsova::ui::users
