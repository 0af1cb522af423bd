/*
 * Reads the driver and the district list in one query, builds the fields from them, and turns the
 * fields back into a service request on Save. The constructor fills each widget from the stored
 * record or a default, and reports the outcome of the read to the form state last. input() then
 * asks that state which widgets changed, so both halves depend on the widgets being filled before
 * the state is told. Whether driver_id holds a value decides between creation and edit all the way
 * through.
 */
#include "darsova/ui/modules/drivers/driver_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/person_lines.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::drivers {

namespace {

using components::named;
using Id = std::int64_t;
namespace ds = services::drivers;
namespace ds_reads = services::drivers::reads;

// Result of the one read, carried out of the query so that the widgets are built after it. An
// empty record is normal for a new driver, but counts as a failed read in an edit.
struct Loaded {
    std::optional<ds_reads::DriverRecord> record;
    std::vector<services::Choice> districts;
};

}  // namespace

// An id of 0 counts as no id: the form then opens for a new driver, exactly as with nullopt.
DriverForm::DriverForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), driver_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(driver_id ? "drivers.edit" : "drivers.new"));
    components::fit_dialog(this, 520);
    sees_pay = ctx.actor.can(perm::PAIE_CHAUFFEURS_VOIR);

    const std::optional<Id> wanted = driver_id;
    const bool with_pay = sees_pay;
    // One read for the driver and the list; a failure is shown, and Save then stays disabled.
    const auto loaded = components::query(
        [&](db::Session& s) {
            Loaded out;
            if (wanted) out.record = ds_reads::driver_record(s, *wanted, with_pay);
            out.districts = ds_reads::active_districts(s);
            return out;
        },
        this);
    // Null for a new driver, after a failed read, or when no record came back. Both pointers look
    // into `loaded`, so they must not be kept beyond the constructor.
    const ds_reads::DriverRecord* rec = loaded && loaded->record ? &*loaded->record : nullptr;
    const models::Chauffeur* d = rec ? &rec->driver : nullptr;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    const auto opt = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    components::add_person_lines(
        form, f,
        d ? components::PersonLines{d->nom, d->prenom, d->cin, d->telephone, opt(d->telephone2),
                                    opt(d->adresse), opt(d->contact_urgence)}
          : components::PersonLines{});

    birth = named(components::opt_date(d ? d->date_naissance : std::nullopt), "date_naissance");
    form->addRow(i18n::tr("students.birthdate"), birth);

    district = named(new QComboBox, "quartier");
    // The driver's own district is passed beside the active ones, because a district in use by a
    // driver need not be in the active list.
    components::fill_districts(district, loaded ? loaded->districts : std::vector<services::Choice>{},
                               rec ? rec->district : std::nullopt, d ? d->quartier_id : std::nullopt);
    form->addRow(i18n::tr("students.district"), district);

    // Three cases: an existing driver shows the stored date, even when there is none; a new driver
    // starts with today; an edit whose record could not be read stays blank, so today is not taken
    // for a stored date.
    hired = named(
        components::opt_date(d ? d->date_recrutement
                               : (driver_id ? std::nullopt : std::optional<QDate>(components::qdate()))),
        "date_recrutement");
    form->addRow(i18n::tr("drivers.hired"), hired);

    salary = named(components::money_spin(), "salaire");
    salary_label = named(new QLabel(components::required_label(i18n::tr("drivers.salary"))), "salaire_label");
    if (rec && rec->salary) salary->set_amount(Money::of(*rec->salary));
    form->addRow(salary_label, salary);
    // Pay figures are for those who may see them: hidden, never read, never sent otherwise.
    salary_label->setVisible(sees_pay);
    salary->setVisible(sees_pay);

    // A new driver starts with the active status; an existing one shows the stored status.
    const auto closing =
        components::add_person_closing(this, form, components::status_items(ds::DRIVER_STATUSES),
                                       d ? d->statut : QString::fromLatin1(status::ACTIF),
                                       d ? opt(d->photo) : QString(), d ? opt(d->observations) : QString());
    status = closing.status;
    photo = closing.photo;
    notes = closing.notes;

    // The save bar has to exist before the state hears about the read, since a failed read must
    // leave this button disabled.
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "save");
    // Nothing trustworthy to write back: the driver (or the list) could not be read.
    if (!loaded || (driver_id && !rec)) state.read_failed();
    // Comes after every widget has its stored value, because input() later relies on the state to
    // tell what the user changed from what was loaded.
    if (rec) state.loaded(this);
}

ds::DriverFormInput DriverForm::input() const {
    // A blank text is sent as it is: the service stores it as none.
    const auto text = [this](const char* name) {
        // The names used below must match the keys that add_person_lines put in `f`: at() throws
        // on an unknown key.
        const QLineEdit* line = f.at(QString::fromLatin1(name));
        return state.given(line, line->text());
    };
    ds::DriverFormInput in;
    in.driver_id = driver_id;
    in.changes_only = state.editing();
    auto& d = in.data;
    d.nom = text("nom");
    d.prenom = text("prenom");
    d.cin = text("cin");
    d.telephone = text("telephone");
    d.telephone2 = text("telephone2");
    d.adresse = text("adresse");
    d.contact_urgence = text("contact_urgence");
    // A blanked date is sent as a null QDate, which differs from an untouched date in an edit, for
    // which no value is sent.
    d.date_naissance = state.given(birth, components::opt_value(birth).value_or(QDate()));
    d.date_recrutement = state.given(hired, components::opt_value(hired).value_or(QDate()));
    // The entry without a district has no valid data. A new driver then sends no district at all,
    // while an edit sends 0 to clear it: changing from district 7 to none sends 0, leaving 7 alone
    // sends nothing.
    const QVariant place = district->currentData();
    if (place.isValid() || state.editing())
        d.quartier_id = state.given(district, place.isValid() ? place.toLongLong() : Id(0));
    d.photo = state.given(photo, photo->text());
    d.observations = state.given(notes, notes->toPlainText());
    // An empty text means that the status was not changed in an edit.
    in.status = state.given(status, status->currentData().toString()).value_or(QString());
    const Money amount = salary->money();
    // With 4000 loaded, an untouched field sends nothing and 4500 sends 4500. An amount of zero is
    // not sent, so a new driver can be saved without a salary.
    if (sees_pay && state.changed(salary) && amount.sign() > 0) in.salary = amount;
    return in;
}

void DriverForm::save() {
    // save() is a public slot and can be called without the button, so the disabled state is
    // checked here as well.
    if (!save_button->isEnabled()) return;
    const ds::DriverFormInput sent = input();
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this, [&](db::Session& s) { return ds::save_driver_form(s, ctx.actor, sent); }, driver_id);
}

}  // namespace darsova::ui::drivers
