/*
 * Builds the form from a single read, fills it with the stored session or with defaults for a new
 * one, and sends the entries to the timetable services. The constructor creates every widget
 * before it looks at whether the read succeeded, and sets ready_ only at its very end. The form
 * state links the two halves: it carries out the read, decides in save() which field values are
 * passed on, and runs the commit that fills saved_id_.
 */
#include "darsova/ui/modules/timetable/session_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/pedagogy/timetable_reads.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::timetable {

namespace {

using Id = std::int64_t;
namespace ped_reads = services::pedagogy::reads;

using components::id_data;

// Gives no id when the combo is empty or its current entry carries no data; toLongLong() alone
// would turn both cases into 0.
std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// The combo's entries, the stored choice the list does not offer first, so that it stays shown.
void fill_choices(QComboBox* combo, const std::vector<ped_reads::Choice>& offered,
                  const std::optional<ped_reads::Choice>& stored, const QVariant& keep) {
    std::vector<components::ComboItem> items;
    // The text is marked as not offered, but the entry carries the real id, so leaving it selected
    // sends the stored group or room back unchanged.
    if (stored)
        items.push_back({components::not_offered_text(i18n::ltr(stored->label)), id_data(stored->id)});
    for (const auto& c : offered) items.push_back({c.label, id_data(c.id)});
    components::fill_combo(combo, items, std::nullopt, keep);
}

}  // namespace

SessionForm::SessionForm(components::AppContext& ctx_, std::optional<Id> session, std::optional<Id> group_id,
                         QWidget* parent)
    : QDialog(parent), ctx(ctx_), session_id_(session) {
    setWindowTitle(i18n::tr(session_id_ ? "timetable.edit" : "timetable.new"));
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
    // One read brings the session, the choices and the year's bounds together; the result is empty
    // on failure, which is why the lines below test it before each use.
    const auto read = state.read(
        this, [&](db::Session& s) { return ped_reads::session_form(s, session_id_, ctx.year_id); });
    // Points into read, so it is valid only inside this constructor; it is null both for a new
    // session and after a failed read.
    const auto* se = read && read->session ? &*read->session : nullptr;
    const QDate today = components::qdate();
    // The stored date wins, then the start of the year, and today when the year gives none or the
    // read failed. The end date below follows the same order.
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
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "session_save");

    std::vector<components::ComboItem> days;
    // The entry's data is the weekday number itself, 1 to 7, which is what save() reads back with
    // toInt().
    for (int d = 1; d <= 7; ++d) days.push_back({i18n::tr(QStringLiteral("days.%1").arg(d)), d});
    components::fill_combo(day, days, std::nullopt, se ? QVariant(static_cast<int>(se->jour)) : QVariant(1));
    // A new session is proposed from 14:00 to 16:00 on day 1.
    start->setTime(se ? QTime(se->heure_debut.hour(), se->heure_debut.minute()) : QTime(14, 0));
    end->setTime(se ? QTime(se->heure_fin.hour(), se->heure_fin.minute()) : QTime(16, 0));
    if (!read) return;  // nothing to save over: the read failed, was shown, and Save is off
    // The stored group comes before the proposed one, so group_id has no effect on an existing
    // session; with neither, no group is asked for.
    fill_choices(group, read->groups, read->stored_group,
                 se         ? id_data(se->groupe_id)
                 : group_id ? id_data(*group_id)
                            : QVariant());
    fill_choices(room, read->rooms, read->stored_room, se ? id_data(se->salle_id) : QVariant());
    // Must follow the filling of every field, as the values present now are the stored ones that
    // later changes are told apart from. A new session skips it, having nothing stored.
    if (se) state.loaded(this);
    ready_ = true;
}

void SessionForm::save() {
    namespace ped = services::pedagogy;
    // Rebuilt from hours and minutes alone, so seconds the field does not display can never reach
    // the service.
    const QTime from(start->time().hour(), start->time().minute());
    const QTime to(end->time().hour(), end->time().minute());
    ped::SessionChanges c;
    // A combo without a choice yields 0 here, and it is left to the service to judge that id.
    c.group_id = state.given(group, id_of(group).value_or(0));
    c.room_id = state.given(room, id_of(room).value_or(0));
    c.day = state.given(day, day->currentData().toInt());
    c.start = state.given(start, from);
    c.end = state.given(end, to);
    c.valid_from = state.given(d_from, d_from->date());
    c.valid_to = state.given(d_to, d_to->date());
    const std::optional<Id> target = session_id_;
    // Refused: shown, and the dialog keeps what the user entered.
    state.commit(
        this,
        [&](db::Session& s) {
            // A change passes the partial set c, where a field may be empty. A new session
            // dereferences every field, so it relies on the form state giving all seven values
            // when nothing was loaded. Either branch returns the id that ends up in saved_id_.
            if (target) return ped::update_session(s, ctx.actor, *target, c).id;
            return ped::save_session(s, ctx.actor, *c.group_id, *c.room_id, *c.day, *c.start, *c.end,
                                     *c.valid_from, *c.valid_to)
                .id;
        },
        saved_id_);
}

}  // namespace darsova::ui::timetable
