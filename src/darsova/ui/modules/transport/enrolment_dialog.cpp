/*
 * Builds the enrolment form and keeps its lists in step: the search text fills the students, the
 * selected student the groups, the selected group the points. Each fill reads the database,
 * refills its list and calls the next fill itself, so a change at one level carries down to the
 * points. Trip types and years are filled once, at construction. save() gathers the choices and
 * hands them to the transport service in one call, and the dialog closes only when that call
 * succeeds.
 */
#include "darsova/ui/modules/transport/enrolment_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/students/students.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/lookup_field.h"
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

const QString kDash = QStringLiteral(" \u2014 ");

}  // namespace

EnrollDialog::EnrollDialog(components::AppContext& context, std::optional<std::int64_t> group_id,
                           QWidget* parent)
    : QDialog(parent), ctx(context), preset_group(group_id) {
    setWindowTitle(i18n::tr("transport.enroll_student"));
    components::fit_dialog(this, 520);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    search = named(new QLineEdit(this), "search");
    components::lookup_field(search);
    search->setPlaceholderText(i18n::tr("students.search_hint"));
    search->setClearButtonEnabled(true);
    student = named(new QComboBox(this), "student");
    group = named(new QComboBox(this), "group");
    trip = named(new QComboBox(this), "trip");
    point = named(new QComboBox(this), "point");
    year = named(new QComboBox(this), "year");
    // Students, groups and points read long: those lists take the form's width.
    for (QComboBox* c : {student, group, point}) c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const auto years =
        components::query([](db::Session& s) { return services::pedagogy::reads::year_choices(s, true); });
    std::vector<ComboItem> year_items;
    // A failed read leaves the year list empty and the dialog still opens; save() would then send
    // 0 as the year.
    if (years)
        for (const auto& y : *years) year_items.push_back({y.label, id_data(y.id)});
    // The year of the context is preselected; without one, 0 stands for no preference, as in
    // fill_groups().
    components::fill_combo(year, year_items, std::nullopt, ctx.year_id ? id_data(*ctx.year_id) : id_data(0));

    std::vector<ComboItem> trips;
    // Each code serves twice: behind "transport." it is the key of the label shown, and alone it
    // is the item data that save() sends to the service. A new code therefore needs its
    // translation too.
    for (const char* code : ts::TRIP_TYPES)
        trips.push_back(
            {i18n::tr(QStringLiteral("transport.") + QString::fromLatin1(code)), QString::fromLatin1(code)});
    components::fill_combo(trip, trips);

    start = named(components::popup_date(clock::today(), this), "start");
    custom = named(new QCheckBox(i18n::tr("transport.custom_fee"), this), "custom");
    components::allow(custom, ctx.actor.can(perm::FINANCES_TARIFS));
    fee = named(components::money_spin(), "fee");
    fee->setParent(this);
    // The box starts unchecked and toggled() fires only on a change, so the field has to be
    // disabled here to agree with it from the start.
    fee->setEnabled(false);
    exception = named(new QCheckBox(i18n::tr("transport.exception"), this), "exception");
    components::allow(exception, ctx.actor.can(perm::PARAMETRES_GERER));
    reason = named(new QLineEdit(this), "reason");
    // Names of districts are data: shown as typed.
    info = components::own_name(named(new QLabel(this), "Info"), "enrolment_info");
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    form->addRow(i18n::tr("common.search"), search);
    form->addRow(components::required_label(i18n::tr("nav.students")), student);
    form->addRow(components::required_label(i18n::tr("transport.group")), group);
    form->addRow(QString(), info);
    form->addRow(i18n::tr("transport.trip_type"), trip);
    form->addRow(i18n::tr("transport.pickup_point"), point);
    form->addRow(i18n::tr("registrations.year"), year);
    form->addRow(i18n::tr("wizard.start_date"), start);
    form->addRow(custom, fee);
    form->addRow(exception);
    form->addRow(i18n::tr("common.reason"), reason);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "enrolment_save");

    // Makes a slot from one of the fill methods. The lambda takes no argument, so the text or
    // index sent by the signal is dropped and the method reads the widgets itself. The call runs
    // inside guarded() because fill_groups() can end in a QueryFailed, and Qt does not support
    // exceptions leaving a slot.
    const auto guard = [this](void (EnrollDialog::*fn)()) {
        return [this, fn] { components::guarded(this, [this, fn] { (this->*fn)(); }); };
    };
    connect(search, &QLineEdit::textChanged, this, guard(&EnrollDialog::fill_students));
    connect(student, &QComboBox::currentIndexChanged, this, guard(&EnrollDialog::fill_groups));
    connect(group, &QComboBox::currentIndexChanged, this, guard(&EnrollDialog::fill_points));
    // Only a pick by the user counts as his choice; refills are silent.
    connect(group, &QComboBox::activated, this, [this] { group_picked_ = true; });
    connect(custom, &QCheckBox::toggled, fee, &QWidget::setEnabled);

    // This first fill runs outside any slot, without guarded() around it, so QueryFailed is caught
    // here and remembered for ready(). It comes last because the fills use the student, group,
    // point and info widgets, which must exist by then.
    try {
        fill_students();
    } catch (const components::QueryFailed&) {
        ready_ = false;  // shown already
    }
}

// Only students with the active status are looked for, and at most 200 are listed: with 250
// matches, 50 stay out until a longer text narrows the search. An entry reads as code, dash, full
// name, and carries the student's identifier.
void EnrollDialog::fill_students() {
    const QString text = search->text();
    const auto found = components::query([&](db::Session& s) {
        services::students::StudentSearch q;
        q.text = text;
        q.status = status::ACTIF;
        q.limit = 200;
        std::vector<ComboItem> items;
        for (const auto& e : services::students::search_students(s, q))
            items.push_back({e.code + kDash + e.nom_complet(), id_data(e.id)});
        return items;
    });
    // A failed read is shown as an empty list, so no student of an earlier search can be
    // registered by mistake; fill_groups() then takes its branch without a student.
    components::fill_combo(student, found ? *found : std::vector<ComboItem>{});
    // Called directly so that the groups match whatever student the refill selected, without
    // relying on a signal from the list.
    fill_groups();
}

void EnrollDialog::fill_groups() {
    const auto eleve = current_id(student);
    // Without a student nothing can be proposed. The group list is emptied first, because
    // fill_points() reads its current entry and must find none, which leaves the points with
    // "none" alone.
    if (!eleve) {
        components::fill_combo(group, {});
        fill_points();
        info->clear();
        return;
    }
    // The result is used below without a test, so a failed read has to leave this method as an
    // exception: the constructor catches it while opening, guarded() surrounds the later calls.
    const auto read =
        components::query([&](db::Session& s) { return ts_reads::proposals(s, *eleve); }, nullptr, true);
    const QString other = QStringLiteral("  (") + i18n::tr("transport.other_district") + QLatin1Char(')');
    std::vector<ComboItem> items;
    // A group labelled "A" with 18 enrolled for 30 places reads "A — 18/30", followed by the note
    // in brackets when it serves another district. Full groups are not filtered out here.
    for (const auto& p : read->groups)
        items.push_back({p.label + kDash + QString::number(p.enrolled) + QLatin1Char('/') +
                             QString::number(p.capacity) + (p.other_district ? other : QString()),
                         id_data(p.id)});
    // The user's own pick wins while it is proposed; before he picks, the preset group, else the
    // first proposal (his district's group). An identifier that names no group selects the first.
    QVariant keep = id_data(0);
    // Must run before the refill, while the list still holds the old selection. A search without
    // result has emptied the list, so there is no pick to keep and the preset applies again, even
    // though group_picked_ stays true.
    if (group_picked_ && group->currentData().isValid())
        keep = group->currentData();
    else if (preset_group)
        keep = id_data(*preset_group);
    components::fill_combo(group, items, std::nullopt, keep);
    // Has to follow the refill, since the points are those of the group now selected.
    fill_points();
    const QString district = read->district.isEmpty() ? i18n::tr("transport.no_district") : read->district;
    info->setText(i18n::tr("transport.student_district", {{QStringLiteral("district"), district}}));
}

void EnrollDialog::fill_points() {
    const auto chosen = current_id(group);
    std::vector<ComboItem> items;
    // With no group, or when the read fails, the list stays empty but for "none". Otherwise point
    // 3 of circuit "B" named "Market" reads "B › 3. Market"; the order number tells apart the
    // stops of a circuit.
    if (chosen) {
        const auto points = components::query([&](db::Session& s) { return ts::group_points(s, *chosen); });
        if (points)
            for (const auto& p : *points)
                items.push_back({p.circuit + QStringLiteral(" \u203A ") + QString::number(p.ordre) +
                                     QStringLiteral(". ") + p.nom,
                                 id_data(p.id)});
    }
    // The "none" entry carries no data, so current_id() gives no identifier and save() registers
    // the student without a pick-up point.
    components::fill_combo(point, items, i18n::tr("common.none"));
}

void EnrollDialog::save() {
    // A list without a selection is sent as 0 rather than stopped here: the checks belong to the
    // service, which is called in any case.
    const Id eleve = current_id(student).value_or(0);
    const Id annee = current_id(year).value_or(0);
    const Id groupe = current_id(group).value_or(0);
    const QString trip_type = trip->currentData().toString();
    ts::EnrollOptions options;
    options.start = start->date();
    options.pickup_point_id = current_id(point);
    // The amount goes along only while the box is checked. An amount typed before the box was
    // unchecked stays visible in the disabled field but is not sent.
    if (custom->isChecked()) options.custom_fee = fee->money();
    options.exception = exception->isChecked();
    options.reason = reason->text();
    const auto actor = ctx.actor;
    const auto saved = components::run_service(this, [&](db::Session& s) {
        return ts::enroll_transport(s, actor, eleve, annee, groupe, trip_type, options);
    });
    if (saved) accept();
}

}  // namespace darsova::ui::transport
