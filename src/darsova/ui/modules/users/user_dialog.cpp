/*
 * Creates an account or edits an existing one, depending on whether user_id is set. The
 * constructor reads the account, if any, and the roles on offer, then builds the form from them.
 * save() checks the input in the dialog first, then makes a single service call, and closes the
 * dialog only when that call succeeded. The form state ties the two together: it holds whether the
 * reads worked and what the user changed since loading.
 */
#include "darsova/ui/modules/users/user_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/required_fields.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::users {

namespace {

using components::named;
namespace sec_reads = services::security::reads;
namespace sec = services::security;

// The typed characters are masked on screen only; text() still returns them, which save() needs to
// compare the two fields.
QLineEdit* password_field(const char* name) {
    auto* f = named(new QLineEdit, name);
    f->setEchoMode(QLineEdit::Password);
    return f;
}

// What the constructor reads before building the form. The user is empty for a new account and
// also when the read brought none.
struct Opening {
    std::optional<sec_reads::UserRecord> user;
    std::vector<sec_reads::RoleChoice> roles;
};

}  // namespace

// Keeps the order of the roles it is given. The code travels as item data, so save() gets it back
// whatever language the label is in.
std::vector<components::ComboItem> roles_items(const std::vector<sec_reads::RoleChoice>& roles) {
    std::vector<components::ComboItem> out;
    out.reserve(roles.size());
    for (const auto& r : roles) out.push_back({i18n::label(r.libelle_fr, r.libelle_ar), r.code});
    return out;
}

UserDialog::UserDialog(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), user_id(id) {
    setWindowTitle(i18n::tr(user_id ? "users.edit" : "users.new"));
    components::fit_dialog(this, 420);
    Opening read;
    // Either read failing leaves Save disabled: a blank name or an empty list never replaces what
    // is stored.
    bool read_ok = true;
    if (user_id) {
        if (auto u = state.read(this, [&](db::Session& s) { return sec_reads::user_record(s, *user_id); }))
            read.user = std::move(*u);
        // Kept aside because a second read through the same state follows; the failure is reported
        // again after it, so a role list that loads cannot hide an account that did not.
        read_ok = state.readable();
    }
    if (auto r = state.read(this, [](db::Session& s) { return sec_reads::role_choices(s); }))
        read.roles = std::move(*r);
    if (!read_ok) state.read_failed();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);
    name = named(new QLineEdit(read.user ? read.user->nom_complet : QString()), "user_full_name");
    username = named(new QLineEdit(read.user ? read.user->nom_utilisateur : QString()), "user_username");
    username->setEnabled(!read.user);  // a sign-in name is never changed
    role = named(new QComboBox, "user_role");
    // Preselects the account's stored role, or SECRETARIAT for a new account.
    components::fill_combo(role, roles_items(read.roles), std::nullopt,
                           read.user ? read.user->role_code : QStringLiteral("SECRETARIAT"));
    form->addRow(components::required_label(i18n::tr("users.full_name")), name);
    form->addRow(components::required_label(i18n::tr("users.username")), username);
    form->addRow(i18n::tr("users.role"), role);
    if (!read.user) {
        pw1 = password_field("user_password");
        pw2 = password_field("user_password_again");
        form->addRow(components::required_label(i18n::tr("users.password")), pw1);
        form->addRow(components::required_label(i18n::tr("users.password_confirm")), pw2);
    }
    // Comes after the fields are filled, since save() later asks the state what was changed from
    // the loaded values.
    if (read.user) state.loaded(this);
    state.save_bar(this, layout, [this] { save(); });
}

void UserDialog::save() {
    const QString full = name->text();
    // The role's code, not the label shown; it is an empty string when the combo has no current
    // entry.
    const QString code = role->currentData().toString();
    std::optional<std::int64_t> saved;
    if (components::refuses_blank(this, {{name, i18n::tr("users.full_name")}})) return;
    if (!user_id) {
        if (components::refuses_blank(this, {{username, i18n::tr("users.username")}})) return;
        // Without a user_id no account was read, so the constructor has made both password fields
        // and the pointers are valid here. The comparison is exact: "abc" and "Abc" are refused
        // before the service is called.
        if (pw1->text() != pw2->text()) {
            components::prompts().warn(this, i18n::tr("errors.password_mismatch"));
            return;
        }
        const QString login = username->text();
        const QString password = pw1->text();
        saved = components::run_service(this, [&](db::Session& s) {
            return sec::create_user(s, ctx.actor, full, login, password, code).id;
        });
    } else {
        // What the user changed: a stored role the list no longer offers stays the account's.
        const std::int64_t id = *user_id;
        const sec::UserChange change{state.given(name, full), state.given(role, code)};
        saved = components::run_service(
            this, [&](db::Session& s) { return sec::change_user(s, ctx.actor, id, change).id; });
    }
    // After a failed call the dialog stays open with the input in place, and user_id is unchanged,
    // so a retried creation is still a creation.
    if (!saved) return;
    // Set before accept(), so whoever reacts to the dialog closing already gets the new id from
    // saved_user().
    user_id = *saved;
    accept();
}

}  // namespace darsova::ui::users
