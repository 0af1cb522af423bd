/*
 * Shows a group's stored room, fee and remarks and writes back the user's edits in one service
 * call. The constructor fills the fields first and then registers them with state_, and save()
 * passes each value through state_.given() to build the change.
 */
#include "darsova/ui/modules/groups/group_details_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::groups {

namespace ped = services::pedagogy;

GroupDetailsDialog::GroupDetailsDialog(components::AppContext& ctx_, const models::GroupeScolaire& group,
                                       const std::vector<components::ComboItem>& rooms, QWidget* parent)
    : QDialog(parent), ctx(ctx_), group_id_(group.id) {
    setWindowTitle(i18n::tr("groups.edit_details"));
    components::fit_dialog(this, 420);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setVerticalSpacing(10);
    room = components::named(new QComboBox, "salle");
    // An invalid QVariant stands for "no room". A stored room 7 missing from the offered rooms
    // gives findData() = -1, so the first entry becomes current below.
    const QVariant keep =
        group.salle_id ? QVariant::fromValue(static_cast<qlonglong>(*group.salle_id)) : QVariant();
    components::fill_combo(room, rooms, i18n::tr("common.none"), keep);
    // fill_combo falls back to the first entry: make "none" current when the room is not offered.
    if (room->findData(keep) < 0) room->setCurrentIndex(0);
    fee = components::named(new components::AmountField, "tarif");
    fee->set_amount(group.tarif_mensuel);
    remarks = components::named(new QLineEdit(group.remarques.value_or(QString())), "remarques");
    auto* note = new QLabel(i18n::tr("groups.fee_change_note"));
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    form->addRow(i18n::tr("pedagogy.room"), room);
    form->addRow(i18n::tr("groups.fee"), fee);
    form->addRow(QString(), note);
    form->addRow(i18n::tr("groups.remarks"), remarks);
    layout->addLayout(form);
    // Comes after the three fields hold the stored values, as these are the starting point from
    // which a user's change is told.
    state_.loaded(this);
    save_button =
        components::own_name(state_.save_bar(this, layout, [this] { save(); }), "groups_details_save");
}

void GroupDetailsDialog::save() {
    ped::GroupDetailsChange change;
    const QVariant picked = room->currentData();
    // Picking the "none" entry gives nullopt, which means "remove the room" and differs from a
    // room left untouched.
    change.salle_id = state_.given(
        room, picked.isValid() ? std::optional<std::int64_t>(picked.toLongLong()) : std::nullopt);
    change.tarif = state_.given(fee, fee->money());
    const QString text = remarks->text().trimmed();
    // Remarks of blanks only are trimmed to nothing and sent as nullopt, not as an empty text.
    change.remarks = state_.given(remarks, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::update_group_details(s, ctx.actor, group_id_, change); });
    if (!done) return;  // refused and shown: the dialog keeps what the user typed
    accept();
}

}  // namespace darsova::ui::groups
