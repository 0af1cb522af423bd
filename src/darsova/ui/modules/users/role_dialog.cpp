#include "darsova/ui/modules/users/role_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <set>

#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/security/user_reads.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/users/permission_tree.h"

namespace darsova::ui::users {

namespace {

using components::named;
namespace sec_reads = services::security::reads;

// A required text left blank: refused before the service is called, naming the field.
void require_text(const QString& text, const char* label_key) {
    if (text.trimmed().isEmpty())
        throw BusinessError(QStringLiteral("errors.field_required"),
                            {{QStringLiteral("field"), i18n::tr(label_key)}});
}

}  // namespace

RoleDialog::RoleDialog(components::AppContext& context, std::optional<std::int64_t> role, QWidget* parent)
    : QDialog(parent), ctx(context), role_id(role) {
    setWindowTitle(i18n::tr("users.role"));
    components::fit_dialog(this, 640, 600);  // wide enough for the longest label with its code
    std::optional<sec_reads::RoleRecord> record;
    if (role_id) {
        // A role that could not be read leaves Save disabled: a blank form never replaces it.
        if (auto read = state.read(this, [&](db::Session& s) { return sec_reads::role_record(s, *role_id); }))
            record = std::move(*read);
    }

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);
    code = named(new QLineEdit(record ? record->code : QString()), "role_code");
    code->setEnabled(!record);  // an existing role keeps its code
    fr = named(new QLineEdit(record ? record->libelle_fr : QString()), "role_label_fr");
    ar = named(new QLineEdit(record ? record->libelle_ar : QString()), "role_label_ar");
    form->addRow(components::required_label(i18n::tr("pedagogy.code")), code);
    form->addRow(components::required_label(i18n::tr("pedagogy.label_fr")), fr);
    form->addRow(components::required_label(i18n::tr("pedagogy.label_ar")), ar);

    std::set<QString> ticked;
    if (record) ticked.insert(record->permissions.begin(), record->permissions.end());
    tree = new PermissionTree(
        ticked, [this](const QString& c) { return ctx.actor.can(c); }, this);
    layout->addWidget(tree, 1);
    if (record) state.loaded(this);
    state.save_bar(this, layout, [this] { save(); });
}

std::vector<QString> RoleDialog::checked() const {
    return tree->checked();
}

void RoleDialog::save() {
    const auto codes = checked();
    const QString normalised = normalised_role_code(code->text());
    const QString label_fr = fr->text();
    const QString label_ar = ar->text();
    const auto saved = components::run_service(this, [&](db::Session& s) {
        // Refused here too, naming the field as the form shows it. An existing role keeps its code.
        if (!role_id) require_text(normalised, "pedagogy.code");
        require_text(label_fr, "pedagogy.label_fr");
        require_text(label_ar, "pedagogy.label_ar");
        return services::security::save_role(s, ctx.actor, normalised, label_fr, label_ar, codes, role_id).id;
    });
    if (saved) accept();
}

}  // namespace darsova::ui::users
