#include "darsova/ui/modules/staff/staff_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/services/staff/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/person_lines.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::staff {

namespace {

using components::named;
using Id = std::int64_t;
namespace stf = services::staff;
namespace stf_reads = services::staff::reads;

struct Loaded {
    std::optional<stf_reads::StaffRecord> record;
    std::vector<services::Choice> districts;
};

}  // namespace

StaffForm::StaffForm(components::AppContext& context, const QString& code, std::optional<std::int64_t> id,
                     QWidget* parent)
    : QDialog(parent), ctx(context), categorie(code), staff_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(staff_id ? "staff.edit" : "staff.new"));
    components::fit_dialog(this, 540);
    // Typing the CIN and the salary of a new person discloses nothing stored: only an edit hides them.
    sees_pay = !staff_id || stf_reads::sees_pay(ctx.actor);

    const std::optional<Id> wanted = staff_id;
    // One read for the person and the list; a failure is shown, and Save then stays disabled.
    const auto loaded = components::query(
        [&](db::Session& s) {
            Loaded out;
            if (wanted) out.record = stf_reads::staff_record(s, ctx.actor, *wanted);
            out.districts = services::drivers::reads::active_districts(s);
            return out;
        },
        this);
    const stf_reads::StaffRecord* rec = loaded && loaded->record ? &*loaded->record : nullptr;
    const models::PersonnelSalarie* p = rec ? &rec->staff : nullptr;
    if (rec) sees_pay = rec->with_pay;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    const auto opt = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    cin_label = components::own_name(
        components::add_person_lines(
            form, f,
            p ? components::PersonLines{p->nom, p->prenom, sees_pay ? opt(p->cin) : QString(),
                                        opt(p->telephone), opt(p->telephone2), opt(p->adresse),
                                        opt(p->contact_urgence)}
              : components::PersonLines{}),
        "staff_cin_label");

    birth = named(components::opt_date(p ? p->date_naissance : std::nullopt), "date_naissance");
    form->addRow(i18n::tr("students.birthdate"), birth);

    district = named(new QComboBox, "quartier");
    components::fill_districts(district, loaded ? loaded->districts : std::vector<services::Choice>{},
                               rec ? rec->district : std::nullopt, p ? p->quartier_id : std::nullopt);
    form->addRow(i18n::tr("students.district"), district);

    hired =
        named(components::opt_date(p ? std::optional<QDate>(p->date_debut)
                                     : (staff_id ? std::nullopt : std::optional<QDate>(components::qdate()))),
              "date_debut");
    form->addRow(i18n::tr("staff.start_date"), hired);

    salary = named(components::money_spin(), "salaire_mensuel");
    salary_label = named(new QLabel(components::required_label(i18n::tr("staff.salary"))), "salaire_label");
    if (p && sees_pay) {
        // A stored salary above the usual ceiling stays reachable, so it is shown as it is.
        const Money stored = Money::of(p->salaire_mensuel);
        if (stored > salary->maximum()) salary->setMaximum(stored);
        salary->set_amount(stored);
    }
    form->addRow(salary_label, salary);
    // Pay data are for those who may see them: hidden, never read, never sent otherwise.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cin_label, f.at(QStringLiteral("cin")), salary_label, salary})
        w->setVisible(sees_pay);

    const auto closing =
        components::add_person_closing(this, form, components::status_items(stf::STAFF_STATUSES),
                                       p ? p->statut : QString::fromLatin1(status::ACTIF),
                                       p ? opt(p->photo) : QString(), p ? opt(p->observations) : QString());
    status = closing.status;
    photo = closing.photo;
    notes = closing.notes;

    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "save");
    // Nothing trustworthy to write back: the person (or the list) could not be read.
    if (!loaded || (staff_id && !rec)) state.read_failed();
    if (rec) state.loaded(this);
    // Marked as for a driver, whose record needs them; a staff member's record does not.
    state.not_required({f.at(QStringLiteral("cin")), f.at(QStringLiteral("telephone"))});
}

stf::StaffData StaffForm::input() const {
    const auto text = [this](const char* name) {
        const QLineEdit* field = f.at(QString::fromLatin1(name));
        return state.given(field, field->text());
    };
    stf::StaffData d;
    d.categorie = categorie;
    d.nom = text("nom");
    d.prenom = text("prenom");
    d.telephone = text("telephone");
    d.telephone2 = text("telephone2");
    d.adresse = text("adresse");
    d.contact_urgence = text("contact_urgence");
    // A blanked birth date clears it (an invalid date); a blanked start date is today.
    d.date_naissance = state.given(birth, components::opt_value(birth).value_or(QDate()));
    d.date_debut = state.given(hired, components::opt_value(hired).value_or(components::qdate()));
    const QVariant place = district->currentData();
    d.quartier_id = state.given(district, place.isValid() ? place.toLongLong() : Id(0));
    d.photo = state.given(photo, photo->text());
    d.observations = state.given(notes, notes->toPlainText());
    d.statut = state.given(status, status->currentData().toString());
    if (sees_pay) {
        d.cin = text("cin");
        d.salaire_mensuel = state.given(salary, salary->money());
    }
    return d;
}

void StaffForm::save() {
    if (!save_button->isEnabled()) return;
    const stf::StaffData sent = input();
    const std::optional<Id> id = staff_id;
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this, [&](db::Session& s) { return stf::save_staff(s, ctx.actor, sent, id).id; }, staff_id);
}

}  // namespace darsova::ui::staff
