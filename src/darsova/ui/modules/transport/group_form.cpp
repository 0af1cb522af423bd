#include "darsova/ui/modules/transport/group_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/transport/combo_ids.h"

namespace darsova::ui::transport {

namespace {

using components::named;
namespace ts_reads = services::transport::reads;
namespace ts = services::transport;

constexpr int kNewCapacity = 15;
constexpr int kMaxCapacity = 100;

}  // namespace

GroupForm::GroupForm(components::AppContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : QDialog(parent), ctx(context), group_id(id) {
    setWindowTitle(i18n::tr(group_id ? "transport.edit_group" : "transport.new_group"));
    components::fit_dialog(this, 460);
    const auto wanted = group_id;
    // One read for the group and the districts; a failure is shown and Save stays disabled.
    const auto loaded =
        components::query([&](db::Session& s) { return ts_reads::group_form(s, wanted); }, this);
    const models::GroupeTransport* g = loaded && loaded->group ? &*loaded->group : nullptr;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    district = named(new QComboBox(this), "quartier");
    district->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    std::vector<components::ComboItem> items;
    if (loaded) {
        // The group's own district leads the list when it is no longer offered: saving unchanged
        // keeps it, and the user sees where the group stands.
        if (loaded->stored)
            items.push_back(
                {components::not_offered_text(loaded->stored->label), id_data(loaded->stored->id)});
        for (const auto& c : loaded->districts) items.push_back({c.label, id_data(c.id)});
    }
    components::fill_combo(district, items, std::nullopt, g ? id_data(g->quartier_id) : QVariant());
    form->addRow(components::required_label(i18n::tr("students.district")), district);

    capacity = named(new QSpinBox(this), "capacite");
    // A stored capacity beyond the usual range stays reachable, so that saving keeps it.
    const long long stored_capacity = g ? g->capacite_maximale : kNewCapacity;
    capacity->setRange(1, static_cast<int>(std::max<long long>(kMaxCapacity, stored_capacity)));
    capacity->setValue(static_cast<int>(stored_capacity));
    form->addRow(components::required_label(i18n::tr("groups.capacity")), capacity);

    fee = named(components::money_spin(), "tarif");
    fee->setParent(this);
    if (g && g->tarif_mensuel && *g->tarif_mensuel != Decimal(0)) fee->set_amount(*g->tarif_mensuel);
    form->addRow(i18n::tr("groups.fee"), fee);
    auto* hint = new QLabel(i18n::tr("transport.fee_hint"), this);
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);
    // The whole field's width, so that its wrapped height is measured at the width it gets.
    hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    form->addRow(QString(), hint);

    remarks = named(new QLineEdit(g && g->remarques ? *g->remarques : QString(), this), "remarques");
    form->addRow(i18n::tr("groups.remarks"), remarks);

    if (g) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "group_save");
    if (!loaded || (group_id && !g)) state.read_failed();
}

void GroupForm::save() {
    if (!save_button->isEnabled()) return;
    const QVariant quartier = district->currentData();
    // No district to choose: an identifier that names none, which the service refuses.
    const std::int64_t quartier_id = quartier.isValid() ? quartier.toLongLong() : 0;
    const auto id = group_id;
    const auto actor = ctx.actor;
    if (!id) {
        state.commit(
            this,
            [&](db::Session& s) {
                return ts::save_transport_group(s, actor, quartier_id, capacity->value(), fee->money(),
                                                remarks->text().trimmed())
                    .id;
            },
            group_id);
        return;
    }
    // An edit sends what the user changed: a value the form could not show as stored stays so.
    ts::TransportGroupChange change;
    change.quartier_id = state.given(district, quartier_id);
    change.capacity = state.given<long long>(capacity, capacity->value());
    change.tarif = state.given(fee, fee->money());
    change.remarks = state.given(remarks, remarks->text().trimmed());
    state.commit(
        this, [&](db::Session& s) { return ts::update_transport_group(s, actor, *id, change).id; }, group_id);
}

}  // namespace darsova::ui::transport
