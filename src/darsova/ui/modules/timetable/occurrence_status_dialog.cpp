/*
 * Builds a small form, follows the chosen status to decide which extra field can be filled in, and
 * writes the result through the attendance services. The constructor creates the fields and fills
 * the lists; changed() runs once at the end of it and again at each change of status. save()
 * gathers the fields and closes the dialog only when the services have succeeded.
 */
#include "darsova/ui/modules/timetable/occurrence_status_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <optional>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/pedagogy/timetable_reads.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"

namespace darsova::ui::timetable {

namespace {

namespace att = services::attendance;

const QString kReplaced = status::REMPLACEE;
const QString kCancelled = status::ANNULEE;

}  // namespace

OccurrenceStatusDialog::OccurrenceStatusDialog(components::AppContext& ctx_, std::int64_t session_id_,
                                               QWidget* parent)
    : QDialog(parent), ctx(ctx_), session_id(session_id_) {
    setWindowTitle(i18n::tr("timetable.occurrence_status"));
    components::fit_dialog(this, 440);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    day = components::named(components::popup_date(components::qdate()), "date_seance");
    // Filled before the signal is connected further down, so filling it cannot call changed()
    // while replacement and reason are still null.
    status = components::named(new QComboBox, "statut");
    components::fill_combo(status, {{i18n::tr("attendance.mark_done"), status::REALISEE},
                                    {i18n::tr("attendance.mark_replaced"), kReplaced},
                                    {i18n::tr("attendance.mark_cancelled"), kCancelled}});
    replacement = components::named(new QComboBox, "remplacant");
    // A failed read is logged only: the list stays empty and "replaced" is then refused on save.
    if (const auto teachers =
            components::query([](db::Session& s) { return services::pedagogy::reads::active_teachers(s); }))
        components::fill_combo(replacement, groups::combo_items(*teachers));
    for (QComboBox* combo : {status, replacement})
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    reason = components::named(new QLineEdit, "motif");
    connect(status, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    form->addRow(i18n::tr("common.date"), day);
    form->addRow(i18n::tr("common.status"), status);
    form->addRow(i18n::tr("attendance.replacement"), replacement);
    form->addRow(i18n::tr("common.reason"), reason);
    layout->addLayout(form);
    save_button = state.save_bar(this, layout, [this] { save(); });
    // Sets the enabled fields for the initial status, since no signal was connected while the list
    // was being filled.
    changed();
}

void OccurrenceStatusDialog::changed() {
    const QString code = status->currentData().toString();
    replacement->setEnabled(code == kReplaced);
    reason->setEnabled(code == kCancelled);
}

void OccurrenceStatusDialog::save() {
    const QDate date = day->date();
    const QString code = status->currentData().toString();
    std::optional<std::int64_t> teacher;
    // An empty list has no current data, so teacher stays unset even under "replaced"; for the
    // other statuses the list's selection is ignored.
    if (code == kReplaced && replacement->currentData().isValid())
        teacher = replacement->currentData().toLongLong();
    // The reason goes whatever the status: the journal keeps it.
    const QString why = reason->text();
    // Both calls share one session, because the status is set by the occurrence's id and that id
    // is known only once the weekly session and the date have been resolved to an occurrence.
    const auto done = components::run_service(
        this,
        [&](db::Session& s) {
            const auto occurrence = att::get_occurrence(s, ctx.actor, session_id, date);
            att::set_occurrence_status(s, ctx.actor, occurrence.id, code, teacher, why);
        },
        QStringLiteral("common.saved"));
    // On failure the dialog stays open with its entries, ready for another attempt.
    if (!done) return;
    accept();
}

}  // namespace darsova::ui::timetable
