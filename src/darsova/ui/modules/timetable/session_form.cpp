#include "darsova/ui/modules/timetable/session_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/timetable_reads.h"
#include "darsova/services/timetable_service.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::timetable {

namespace {

using Id = std::int64_t;
namespace tr_ = services::timetable_reads;

using components::id_data;

std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// The combo's entries, the stored choice the list does not offer first, so that it stays shown.
void fill_choices(QComboBox* combo, const std::vector<tr_::Choice>& offered,
                  const std::optional<tr_::Choice>& stored, const QVariant& keep) {
    std::vector<components::ComboItem> items;
    if (stored)
        items.push_back(
            {i18n::tr("timetable.not_offered", {{QStringLiteral("name"), i18n::ltr(stored->label)}}),
             id_data(stored->id)});
    for (const auto& c : offered) items.push_back({c.label, id_data(c.id)});
    components::fill_combo(combo, items, std::nullopt, keep);
}

}  // namespace

SessionForm::SessionForm(components::AppContext& ctx_, std::optional<Id> session_id_,
                         std::optional<Id> group_id, QWidget* parent)
    : QDialog(parent), ctx(ctx_), session_id(session_id_) {
    setWindowTitle(i18n::tr(session_id ? "timetable.edit" : "timetable.new"));
    components::fit_dialog(this, 460);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    group = components::named(new QComboBox, "groupe");
    room = components::named(new QComboBox, "salle");
    day = components::named(new QComboBox, "jour");
    // The lists take the dialog's width; the time and date fields keep theirs.
    for (QComboBox* combo : {group, room, day})
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    start = components::ltr_date(components::named(new QTimeEdit, "heure_debut"), QStringLiteral("HH:mm"));
    end = components::ltr_date(components::named(new QTimeEdit, "heure_fin"), QStringLiteral("HH:mm"));
    const auto read = components::query(
        [&](db::Session& s) { return tr_::session_form(s, session_id, ctx.year_id); }, this);
    const auto* se = read && read->session ? &*read->session : nullptr;
    const QDate today = components::qdate();
    d_from = components::named(components::popup_date(se     ? se->date_debut
                                                      : read ? read->year_start.value_or(today)
                                                             : today),
                               "date_debut");
    d_to = components::named(components::popup_date(se     ? se->date_fin
                                                    : read ? read->year_end.value_or(today)
                                                           : today),
                             "date_fin");

    form->addRow(components::required_label(i18n::tr("groups.name")), group);
    form->addRow(components::required_label(i18n::tr("pedagogy.room")), room);
    form->addRow(components::required_label(i18n::tr("timetable.day")), day);
    form->addRow(components::required_label(i18n::tr("timetable.start")), start);
    form->addRow(components::required_label(i18n::tr("timetable.end")), end);
    form->addRow(i18n::tr("timetable.valid_from"), d_from);
    form->addRow(i18n::tr("timetable.valid_to"), d_to);
    layout->addLayout(form);
    save_button = components::save_cancel_bar(this, layout, [this] { save(); });

    std::vector<components::ComboItem> days;
    for (int d = 1; d <= 7; ++d) days.push_back({i18n::tr(QStringLiteral("days.%1").arg(d)), d});
    components::fill_combo(day, days, std::nullopt, se ? QVariant(static_cast<int>(se->jour)) : QVariant(1));
    start->setTime(se ? QTime(se->heure_debut.hour(), se->heure_debut.minute()) : QTime(14, 0));
    end->setTime(se ? QTime(se->heure_fin.hour(), se->heure_fin.minute()) : QTime(16, 0));
    if (!read) {
        save_button->setEnabled(false);  // nothing to save over: the read failed and was shown
        return;
    }
    fill_choices(group, read->groups, read->stored_group,
                 se         ? id_data(se->groupe_id)
                 : group_id ? id_data(*group_id)
                            : QVariant());
    fill_choices(room, read->rooms, read->stored_room, se ? id_data(se->salle_id) : QVariant());
    ready = true;
}

void SessionForm::save() {
    const QTime from(start->time().hour(), start->time().minute());
    const QTime to(end->time().hour(), end->time().minute());
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return services::timetable_service::save_session(s, ctx.actor, id_of(group).value_or(0),
                                                         id_of(room).value_or(0), day->currentData().toInt(),
                                                         from, to, d_from->date(), d_to->date(), session_id)
            .id;
    });
    if (!saved) return;  // refused and shown: the dialog keeps what the user entered
    saved_id = *saved;
    accept();
}

}  // namespace darsova::ui::timetable
