/*
 * Builds the trip dialog from a single read and turns what its widgets hold into one service call.
 * The constructor fills driver, vehicle and direction lists, sets the default time, days and
 * dates, and hooks the save button to save(). Nothing is kept in step while the user types: save()
 * reads the widgets when it is called, with days_text() encoding the ticked days. The shared form
 * state runs the write and receives trip_id as the place for the new identifier.
 */
#include "darsova/ui/modules/transport/trip_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/transport/tab_reads.h"
#include "darsova/services/transport/trips.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/choice_items.h"
#include "darsova/ui/modules/transport/vehicles_tab.h"

namespace darsova::ui::transport {

namespace {

using components::named;
using Id = std::int64_t;
namespace ts = services::transport;
namespace ts_reads = services::transport::reads;

}  // namespace

TripDialog::TripDialog(components::AppContext& context, std::int64_t circuit, QWidget* parent)
    : QDialog(parent), ctx(context), circuit_id(circuit) {
    setWindowTitle(i18n::tr("circuits.new_trip"));
    // The read comes before any widget is built and leaves an empty optional on failure. Each
    // later use of it is therefore tested first: a failed read gives empty driver and vehicle
    // lists with no preselection, while the rest of the dialog is still laid out.
    const auto read =
        components::query([&](db::Session& s) { return ts_reads::trip_form(s, circuit); }, this);
    loaded_ = read.has_value();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    driver = named(new QComboBox, "chauffeur_id");
    vehicle = named(new QComboBox, "vehicule_id");
    direction = named(new QComboBox, "sens");
    // The group's own driver and vehicle when they are offered, else the first of each list.
    components::fill_combo(
        driver, read ? assessments::choice_items(read->drivers) : std::vector<components::ComboItem>{},
        std::nullopt,
        read ? (read->driver_id ? assessments::id_data(*read->driver_id) : QVariant()) : QVariant());
    auto vehicles = read ? assessments::choice_items(read->vehicles) : std::vector<components::ComboItem>{};
    // Only the label is rewritten for display. The item's data keeps the vehicle's identifier,
    // which is what save() reads back.
    for (auto& item : vehicles) item.text = plate_text(item.text);
    components::fill_combo(
        vehicle, vehicles, std::nullopt,
        read ? (read->vehicle_id ? assessments::id_data(*read->vehicle_id) : QVariant()) : QVariant());
    std::vector<components::ComboItem> directions;
    for (const char* code : ts::TRIP_DIRECTIONS)
        directions.push_back(
            {i18n::tr(QStringLiteral("circuits.") + QLatin1String(code)), QString::fromLatin1(code)});
    components::fill_combo(direction, directions, std::nullopt, trip_type::ALLER);

    departure =
        components::ltr_date(named(new QTimeEdit(QTime(7, 30)), "heure_depart"), QStringLiteral("HH:mm"));

    auto* day_row = new QHBoxLayout;
    for (int d = 1; d <= 7; ++d) {
        auto* box = new QCheckBox(i18n::tr(QStringLiteral("days_short.%1").arg(d)));
        box->setObjectName(QStringLiteral("jour_%1").arg(d));
        // Days 1 to 6 start ticked and 7 (Sunday) does not. The loop's number is also the map key
        // and the digit days_text() writes.
        box->setChecked(d <= 6);
        days[d] = box;
        day_row->addWidget(box);
    }
    day_row->addStretch(1);

    start = named(components::popup_date(components::qdate()), "date_debut");
    end = named(components::opt_date(), "date_fin");

    form->addRow(components::required_label(i18n::tr("transport.driver")), driver);
    form->addRow(components::required_label(i18n::tr("transport.vehicle")), vehicle);
    form->addRow(i18n::tr("circuits.direction"), direction);
    form->addRow(i18n::tr("circuits.departure"), departure);
    form->addRow(i18n::tr("circuits.days"), day_row);
    form->addRow(i18n::tr("timetable.valid_from"), start);
    form->addRow(i18n::tr("timetable.valid_to"), end);

    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "trip_save");
    if (!loaded_) state.read_failed();
}

// The map iterates in key order, so the result is ascending whatever order the boxes were ticked
// in: 5, 1 and 3 give "1,3,5".
QString TripDialog::days_text() const {
    QStringList ticked;
    for (const auto& [d, box] : days)
        if (box->isChecked()) ticked << QString::number(d);
    return ticked.join(QLatin1Char(','));
}

void TripDialog::save() {
    // save() is a public slot and can be called without the button, so the button's state is
    // checked here too.
    if (!save_button->isEnabled()) return;
    const QVariant d = driver->currentData();
    const QVariant v = vehicle->currentData();
    // An empty list sends an identifier that names nothing: the service says which is missing.
    const Id driver_id = d.isValid() ? d.toLongLong() : 0;
    const Id vehicle_id = v.isValid() ? v.toLongLong() : 0;
    const QString sens = direction->currentData().toString();
    // Rebuilt from hour and minute alone, so seconds never reach the service: 07:30:45 would be
    // sent as 07:30:00.
    const QTime at(departure->time().hour(), departure->time().minute());
    const QString jours = days_text();
    const QDate first = start->date();
    const std::optional<QDate> last = components::opt_value(end);
    const services::Actor& actor = ctx.actor;
    // The values are taken from the widgets before the commit starts. The callback captures these
    // locals by reference, so it must have finished by the time save() returns.
    const Id on = circuit_id;
    // Refused or failed: already shown, everything stays as typed.
    state.commit(
        this,
        [&](db::Session& s) {
            return ts::save_trip(s, actor, on, driver_id, vehicle_id, sens, at, jours, first, last).id;
        },
        trip_id);
}

}  // namespace darsova::ui::transport
