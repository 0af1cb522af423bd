/*
 * Shows one vehicle for creation or change and sends the result to the service. An identifier
 * given to the constructor selects editing: the vehicle is read together with the categories and
 * its values fill the fields, otherwise defaults do. On save, data() passes each field through the
 * shared form state, which decides what is sent, and save() picks the update or the create call.
 * The same vehicle_id member makes that choice and receives the identifier after the commit.
 */
#include "darsova/ui/modules/transport/vehicle_form.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/services/transport/tab_reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::transport {

namespace {

using components::named;
using Id = std::int64_t;
namespace ts = services::transport;
namespace ts_reads = services::transport::reads;

constexpr int DEFAULT_SEATS = 8;

}  // namespace

// An identifier of 0 counts as none, so the form opens for a new vehicle instead of looking for a
// vehicle numbered 0.
VehicleForm::VehicleForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), vehicle_id(id && *id != 0 ? id : std::nullopt) {
    setWindowTitle(i18n::tr(vehicle_id ? "vehicles.edit" : "vehicles.new"));
    components::fit_dialog(this, 440);

    const std::optional<Id> wanted = vehicle_id;
    // One read for the vehicle and the categories; a failure is shown, and Save then stays disabled.
    const auto loaded = state.read(this, [&](db::Session& s) { return ts_reads::vehicle_form(s, wanted); });
    // Points into the local read result, so it is valid only within this constructor. It is null
    // for a new vehicle, after a failed read and when the vehicle was not found; every field below
    // then falls back to empty or to its default.
    const models::Vehicule* v = loaded && loaded->vehicle ? &*loaded->vehicle : nullptr;
    // Nothing trustworthy to write back: the vehicle is gone.
    if (vehicle_id && loaded && !v) state.read_failed();
    const auto opt = [](const std::optional<QString>& t) { return t.value_or(QString()); };

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    immat = named(new QLineEdit(v ? v->immatriculation : QString()), "immatriculation");
    // A plate reads left to right even in Arabic ("12345-أ-6"): its parts stay where they are typed.
    immat->setLayoutDirection(Qt::LeftToRight);
    form->addRow(components::required_label(i18n::tr("vehicles.plate")), immat);
    brand = named(new QLineEdit(v ? opt(v->marque) : QString()), "marque");
    form->addRow(i18n::tr("vehicles.brand"), brand);
    model = named(new QLineEdit(v ? opt(v->modele) : QString()), "modele");
    form->addRow(i18n::tr("vehicles.model"), model);
    kind = named(new QLineEdit(v ? opt(v->type_vehicule) : QString()), "type_vehicule");
    form->addRow(i18n::tr("vehicles.type"), kind);

    seats = named(new QSpinBox, "places_autorisees");
    // A stored count beyond the usual range stays reachable, so an unchanged save keeps it.
    const int stored_seats =
        v ? static_cast<int>(std::clamp<std::int64_t>(v->places_autorisees, 1, 100000)) : DEFAULT_SEATS;
    // The range is set before the value because a spin box clamps a value to its current range.
    // With a limit of 50, a stored count of 60 would widen the range to 1–60 and still show 60.
    // The count is clamped before the cast to int, so a very large one cannot wrap, and a stored 0
    // shows as 1.
    seats->setRange(1, std::max(static_cast<int>(ts::MAX_SEATS), stored_seats));
    seats->setValue(stored_seats);
    form->addRow(components::required_label(i18n::tr("vehicles.seats")), seats);

    cat = named(new QComboBox, "categorie_permis_id");
    std::vector<components::ComboItem> items;
    std::optional<components::ComboItem> stored;
    // After a failed read both the list and the stored entry stay empty, which leaves just the "no
    // category" choice.
    if (loaded) {
        for (const auto& c : loaded->categories) items.push_back({c.label, QVariant::fromValue(c.id)});
        if (loaded->stored)
            stored = components::ComboItem{loaded->stored->label, QVariant::fromValue(loaded->stored->id)};
    }
    components::fill_combo(
        cat, components::with_stored(std::move(items), stored), i18n::tr("vehicles.no_category"),
        v && v->categorie_permis_id ? QVariant::fromValue(*v->categorie_permis_id) : QVariant());
    form->addRow(i18n::tr("vehicles.required_category"), cat);

    insurance = named(components::opt_date(v ? v->date_assurance : std::nullopt), "date_assurance");
    form->addRow(i18n::tr("vehicles.insurance"), insurance);
    inspection =
        named(components::opt_date(v ? v->date_visite_technique : std::nullopt), "date_visite_technique");
    form->addRow(i18n::tr("vehicles.inspection"), inspection);
    notes = named(new QLineEdit(v ? opt(v->observations) : QString()), "observations");
    form->addRow(i18n::tr("drivers.observations"), notes);

    // Runs only when a vehicle was read, and after the last field has been filled, so the form
    // holds the stored values at this point and not the defaults.
    if (v) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "vehicle_save");
}

// Each value is handed over with the widget it came from, so the form state can tell field by
// field what belongs in the result. A field added to the form needs its own line here or it is not
// sent.
ts::VehicleData VehicleForm::data() const {
    ts::VehicleData d;
    d.immatriculation = state.given(immat, immat->text());
    d.marque = state.given(brand, brand->text());
    d.modele = state.given(model, model->text());
    d.type_vehicule = state.given(kind, kind->text());
    d.places_autorisees = state.given(seats, static_cast<long long>(seats->value()));
    // The entry for no category carries an invalid variant. Changing a vehicle from category 3 to
    // none therefore sends 0, while a new vehicle left at none leaves the field unassigned.
    const QVariant c = cat->currentData();
    // A new vehicle without a category sends none; a change to none sends 0.
    if (c.isValid() || state.editing())
        d.categorie_permis_id = state.given(cat, c.isValid() ? c.toLongLong() : Id(0));
    // An emptied date is passed as a null QDate, a value in its own right, so clearing a date can
    // be told apart from leaving it alone.
    d.date_assurance = state.given(insurance, components::opt_value(insurance).value_or(QDate()));
    d.date_visite_technique = state.given(inspection, components::opt_value(inspection).value_or(QDate()));
    d.observations = state.given(notes, notes->text());
    return d;
}

void VehicleForm::save() {
    // Stops a direct call of this public slot from writing a form whose vehicle could not be read.
    if (!state.readable()) return;
    const ts::VehicleData sent = data();
    // A copy, because vehicle_id is also where the commit puts its result: the choice between
    // update and create rests on the value held before the write.
    const std::optional<Id> target = vehicle_id;
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            return (target ? ts::update_vehicle(s, ctx.actor, *target, sent)
                           : ts::save_vehicle(s, ctx.actor, sent))
                .id;
        },
        vehicle_id);
}

}  // namespace darsova::ui::transport
