/*
 * Builds the dialog from a table of rows, fills it with one guardian's stored values, and sends
 * the changes back through the service. The constructor creates the widgets and the save bar
 * before it calls load(), which tells the shared form state how the read ended. save() asks that
 * same state which fields to send, and closes the dialog only when the service has returned.
 */
#include "darsova/ui/modules/parents/parent_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/students/reads.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::parents {

namespace {

// One line of the form: field is both the key in the map and the object name, label is a
// translation key, and required only changes how the label is drawn.
struct Row {
    const char* field;
    const char* label;
    bool required;
};

// The order here is the order on screen. load() and save() look these keys up with at(), which
// throws for a missing key, so a renamed or removed row must be changed there too.
const Row ROWS[] = {{"nom", "students.last_name", true},     {"prenom", "students.first_name", true},
                    {"cin", "parents.cin", false},           {"telephone", "parents.phone", true},
                    {"telephone2", "parents.phone2", false}, {"email", "parents.email", false},
                    {"adresse", "students.address", false},  {"profession", "parents.profession", false}};

// A null column and an empty one look the same in the form.
QString shown(const std::optional<QString>& v) {
    return v.value_or(QString());
}

}  // namespace

ParentForm::ParentForm(components::AppContext& context, std::int64_t id, QWidget* parent)
    : QDialog(parent), ctx(context), parent_id(id) {
    setWindowTitle(i18n::tr("parents.edit"));
    components::fit_dialog(this, 480);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);
    for (const Row& r : ROWS) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(r.field));
        fields[QString::fromLatin1(r.field)] = edit;
        form->addRow(r.required ? components::required_label(i18n::tr(r.label)) : i18n::tr(r.label), edit);
    }
    info = new QPlainTextEdit;
    info->setObjectName(QStringLiteral("informations"));
    info->setFixedHeight(60);
    form->addRow(i18n::tr("students.info"), info);
    layout->addLayout(form);

    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "parent_form_save");

    // Last, because it writes into the widgets created above.
    load();
}

void ParentForm::load() {
    // Two levels of optional: the outer one is empty when the read failed, the inner one when no
    // guardian was found.
    const auto stored = components::query(
        [this](db::Session& s) { return services::students::reads::find_parent(s, parent_id); }, this);
    if (!stored) {
        // The read failed (and was shown): the empty fields would erase the stored record.
        state.read_failed();
        return;
    }
    if (!*stored) return;  // gone meanwhile: saving will say so
    const models::Parent& p = **stored;
    fields.at(QStringLiteral("nom"))->setText(p.nom);
    fields.at(QStringLiteral("prenom"))->setText(p.prenom);
    fields.at(QStringLiteral("cin"))->setText(shown(p.cin));
    fields.at(QStringLiteral("telephone"))->setText(shown(p.telephone));
    fields.at(QStringLiteral("telephone2"))->setText(shown(p.telephone2));
    fields.at(QStringLiteral("email"))->setText(shown(p.email));
    fields.at(QStringLiteral("adresse"))->setText(shown(p.adresse));
    fields.at(QStringLiteral("profession"))->setText(shown(p.profession));
    info->setPlainText(shown(p.informations));
    // Called once the widgets hold the stored values, since save() relies on this state to tell
    // what changed.
    state.loaded(this);
}

void ParentForm::save() {
    // save() is public and can be called without the button, so the disabled state is checked here
    // as well.
    if (!save_button->isEnabled()) return;
    using Text = std::optional<QString>;
    // What the user changed; the three the service wants in every update always.
    const auto text = [this](const char* key, bool always = false) {
        const QLineEdit* edit = fields.at(QString::fromLatin1(key));
        // The outer optional says whether the field is sent, the inner one holds its value. A
        // required box left empty is therefore still sent, as an empty text and not as an absent
        // one.
        return always ? std::optional<Text>(Text(edit->text())) : state.given(edit, Text(edit->text()));
    };
    services::students::ParentData d;
    d.nom = text("nom", true);
    d.prenom = text("prenom", true);
    d.cin = text("cin");
    d.telephone = text("telephone", true);
    d.telephone2 = text("telephone2");
    d.email = text("email");
    d.adresse = text("adresse");
    d.profession = text("profession");
    d.informations = state.given(info, Text(info->toPlainText()));
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return services::students::update_parent(s, ctx.actor, parent_id, d).id;
    });
    if (!saved) return;  // refused or failed, already shown: the input stays
    accept();
}

}  // namespace darsova::ui::parents
