/*
 * Lets the user pick a driver, a vehicle and an effective date for one group, and saves the three
 * in one service call. The constructor reads the lists and the current choices in one query and
 * records in ready_ whether that worked; callers test it before running the dialog, and save tests
 * it again. The dialog closes as accepted only after the service has succeeded.
 */
#include "darsova/ui/modules/transport/assignment_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/transport/combo_ids.h"

namespace darsova::ui::transport {

namespace {

using components::ComboItem;
using components::named;
using Id = std::int64_t;
namespace ts_reads = services::transport::reads;
namespace ts = services::transport;

// The list after its entry for none; the stored choice, when the list no longer offers it, first.
void fill(QComboBox* combo, const std::vector<services::Choice>& list,
          const std::optional<services::Choice>& stored, const std::optional<Id>& current) {
    // With a stored choice 9 that is no longer offered and a list of 3 and 5, the entries are
    // none, 9, 3, 5 and 9 is selected. Without a current identifier, 0 is looked up, which is
    // meant to match no entry.
    std::vector<ComboItem> items;
    if (stored)
        items.push_back({i18n::tr("transport.driver_absent", {{QStringLiteral("name"), stored->label}}),
                         id_data(stored->id)});
    for (const auto& c : list) items.push_back({c.label, id_data(c.id)});
    // An identifier that names no entry selects the entry for none.
    components::fill_combo(combo, items, i18n::tr("common.none"), current ? id_data(*current) : id_data(0));
}

}  // namespace

AssignDialog::AssignDialog(components::AppContext& context, std::int64_t id, QWidget* parent)
    : QDialog(parent), ctx(context), group_id(id) {
    setWindowTitle(i18n::tr("transport.assign_driver"));
    components::fit_dialog(this, 420);
    // Read before the widgets are built, since the combos are filled from it and the save bar's
    // state depends on it.
    const auto loaded = components::query([&](db::Session& s) { return ts_reads::assign_form(s, id); }, this);
    ready_ = loaded.has_value();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);
    driver = named(new QComboBox(this), "driver");
    vehicle = named(new QComboBox(this), "vehicle");
    // Names and plates are long: the lists take the form's width.
    for (QComboBox* c : {driver, vehicle}) c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (loaded) {
        fill(driver, loaded->drivers, loaded->stored_driver, loaded->driver_id);
        fill(vehicle, loaded->vehicles, loaded->stored_vehicle, loaded->vehicle_id);
    }
    effective = named(components::popup_date(clock::today(), this), "effective");
    form->addRow(i18n::tr("transport.driver"), driver);
    form->addRow(i18n::tr("transport.vehicle"), vehicle);
    form->addRow(i18n::tr("transport.effective"), effective);
    // Comes after the combos and the date have their values, so that the state starts from the
    // form as read and not from empty fields.
    if (ready_) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "assignment_save");
    if (!ready_) state.read_failed();
}

void AssignDialog::save() {
    // After a failed read the combos were never filled, so their values say nothing about the
    // group and must not be saved over its real driver and vehicle.
    if (!ready_) return;
    const auto chauffeur = current_id(driver);
    const auto vehicule = current_id(vehicle);
    const QDate from = effective->date();
    const auto actor = ctx.actor;
    const Id group = group_id;
    // The widgets' values are taken into locals beforehand, so the service call works on fixed
    // values. A failure leaves saved empty and the user's entries in place.
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return ts::assign_driver_vehicle(s, actor, group, chauffeur, vehicule, from).id;
    });
    if (saved) accept();
}

}  // namespace darsova::ui::transport
