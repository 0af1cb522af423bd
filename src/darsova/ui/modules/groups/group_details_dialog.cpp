#include "darsova/ui/modules/groups/group_details_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include "darsova/i18n/translation.h"

namespace darsova::ui::groups {

GroupDetailsDialog::GroupDetailsDialog(const models::GroupeScolaire& group,
                                       const std::vector<components::ComboItem>& rooms, QWidget* parent)
    : QDialog(parent), stored_room_(group.salle_id) {
    setWindowTitle(i18n::tr("groups.edit_details"));
    auto* form = new QFormLayout(this);
    room = new QComboBox;
    room->setObjectName(QStringLiteral("salle"));
    const QVariant keep =
        group.salle_id ? QVariant::fromValue(static_cast<qlonglong>(*group.salle_id)) : QVariant();
    components::fill_combo(room, rooms, i18n::tr("common.none"), keep);
    // fill_combo falls back to the first entry: make "none" current when the room is not offered.
    if (room->findData(keep) < 0) room->setCurrentIndex(0);
    connect(room, &QComboBox::activated, this, [this] { room_picked_ = true; });
    fee = new components::AmountField;
    fee->setObjectName(QStringLiteral("tarif"));
    fee->set_amount(group.tarif_mensuel);
    remarks = new QLineEdit(group.remarques.value_or(QString()));
    remarks->setObjectName(QStringLiteral("remarques"));
    auto* note = new QLabel(i18n::tr("groups.fee_change_note"));
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    form->addRow(i18n::tr("pedagogy.room"), room);
    form->addRow(i18n::tr("groups.fee"), fee);
    form->addRow(QString(), note);
    form->addRow(i18n::tr("groups.remarks"), remarks);
    auto* buttons = new QDialogButtonBox;
    save_button = buttons->addButton(i18n::tr("common.save"), QDialogButtonBox::AcceptRole);
    save_button->setObjectName(QStringLiteral("Primary"));
    save_button->setAutoDefault(false);
    buttons->addButton(i18n::tr("common.cancel"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::optional<std::int64_t> GroupDetailsDialog::chosen_room() const {
    const QVariant data = room->currentData();
    const bool offered =
        stored_room_ && room->findData(QVariant::fromValue(static_cast<qlonglong>(*stored_room_))) >= 0;
    // A stored room that is no longer offered is kept until the user picks an entry.
    if (stored_room_ && !offered && !room_picked_) return stored_room_;
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

std::optional<QString> GroupDetailsDialog::chosen_remarks() const {
    const QString text = remarks->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace darsova::ui::groups
