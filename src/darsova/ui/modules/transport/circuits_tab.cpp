/*
 * Manages the circuits of a transport group: the ordered points of a circuit, its trips, and the
 * passengers of a trip. Data flows down a chain, group to circuit to points and trips to
 * passengers, and each load function refills its own level and then calls the next, so a change at
 * the top renews everything below. The same functions answer the selection signals. Actions take
 * their identifiers from the current selections, run one service call, announce the change through
 * ctx.changed and then, where a row should stay in view, select it again.
 */
#include "darsova/ui/modules/transport/circuits_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <tuple>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/transport_reports.h"
#include "darsova/services/transport/circuits.h"
#include "darsova/services/transport/tab_reads.h"
#include "darsova/services/transport/trips.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/choice_items.h"
#include "darsova/ui/modules/transport/trip_dialog.h"

namespace darsova::ui::transport {

namespace {

using components::named;
using Id = std::int64_t;
namespace ts = services::transport;
namespace ts_reads = services::transport::reads;

// A whole number in decimal digits of any script, blanks around it allowed.
std::optional<int> whole_number(const QString& piece) {
    const QString t = piece.trimmed();
    // At most four characters are accepted, so the result cannot pass 9999 and the int cannot
    // overflow. The caller checks the real range of hours and minutes.
    if (t.isEmpty() || t.size() > 4) return std::nullopt;
    int n = 0;
    for (const QChar c : t) {
        // digitValue also gives a value for signs such as a superscript two, so the category is
        // checked as well. A sign, a point or a blank between digits gives -1 and refuses the
        // whole piece.
        const int d = c.digitValue();
        if (d < 0 || c.category() != QChar::Number_DecimalDigit) return std::nullopt;
        // Leading zeros do no harm: "07" goes 0, then 0 * 10 + 7 = 7.
        n = n * 10 + d;
    }
    return n;
}

// QLabel guesses the format by default; plain text keeps a label that looks like markup from being
// rendered as such.
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString days_text(const QString& stored) {
    QStringList names;
    // Empty pieces are dropped and blanks trimmed, so "1, 3," looks up days_short.1 and
    // days_short.3 and joins the two names with a space.
    for (const QString& d : stored.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << i18n::tr(QStringLiteral("days_short.") + d.trimmed());
    return names.join(QLatin1Char(' '));
}

}  // namespace

// Has three outcomes: blank text is valid and means no time, a readable time is valid and carries
// it, and anything else returns the default value, which add_point refuses through ok.
PassageTime parse_passage_time(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {true, std::nullopt};
    const QStringList pieces = t.split(QLatin1Char(':'));
    // Exactly one colon is required: "7" gives one piece and "7:30:00" three, and both are
    // refused.
    if (pieces.size() != 2) return {};
    const auto hour = whole_number(pieces[0]);
    const auto minute = whole_number(pieces[1]);
    // "7:5" becomes 07:05, while "24:00" and "7:60" fail here. Testing the optionals first is what
    // makes it valid to dereference them in the same condition.
    if (!hour || !minute || *hour > 23 || *minute > 59) return {};
    return {true, QTime(*hour, *minute)};
}

// The button is created without a parent and gets one when its caller adds it to a layout. The
// member pointer is captured by value because the click comes after this function has returned.
QPushButton* CircuitsTab::button(const char* key, const char* name, bool enabled, void (CircuitsTab::*fn)()) {
    auto* b = named(new QPushButton(i18n::tr(key)), name);
    components::allow(b, enabled);  // under a right
    connect(b, &QPushButton::clicked, this,
            [this, fn] { components::guarded(this, [this, fn] { (this->*fn)(); }); });
    return b;
}

CircuitsTab::CircuitsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const bool manages = ctx.actor.can(perm::TRANSPORT_GERER);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    group = named(new QComboBox(this), "circuits_group");
    circuit = named(new QComboBox(this), "circuits_circuit");
    btn_new_circuit = button("circuits.new", "circuits_new", manages, &CircuitsTab::new_circuit);
    top->addWidget(plain_label(i18n::tr("transport.group"), this));
    top->addWidget(group, 1);
    top->addWidget(plain_label(i18n::tr("circuits.circuit"), this));
    top->addWidget(circuit, 1);
    top->addWidget(btn_new_circuit);
    layout->addLayout(top);

    auto* split = named(new QSplitter(Qt::Horizontal, this), "circuits_split");
    split->setChildrenCollapsible(false);

    auto* left = new QWidget(split);
    auto* left_box = new QVBoxLayout(left);
    left_box->setContentsMargins(0, 0, 0, 0);
    left_box->addWidget(plain_label(i18n::tr("circuits.points"), left));
    points =
        named(new components::DataTable(
                  {QStringLiteral("#"), i18n::tr("circuits.point"), i18n::tr("circuits.time")}, left, false),
              "circuits_points");
    left_box->addWidget(points, 1);
    auto* point_actions = new QWidget(left);
    auto* point_flow = new components::FlowLayout(point_actions);
    btn_add_point = button("circuits.add_point", "circuits_add_point", manages, &CircuitsTab::add_point);
    // Moving a point up or down is shown by its arrow, named by its tooltip, as the day's arrows
    // of the roll call: the bar under the narrow list of points stays on one row.
    btn_up = named(new QPushButton(left), "circuits_up");
    btn_down = named(new QPushButton(left), "circuits_down");
    for (auto [b, key, icon] : {std::tuple{btn_up, "circuits.up", QStyle::SP_ArrowUp},
                                std::tuple{btn_down, "circuits.down", QStyle::SP_ArrowDown}}) {
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(i18n::tr(key));
        b->setAccessibleName(i18n::tr(key));
    }
    btn_remove_point =
        button("circuits.remove_point", "circuits_remove_point", manages, &CircuitsTab::remove_point);
    // The two arrows share one handler and differ by the step they pass to move: -1 for up, 1 for
    // down. The step is copied into a local that the click handler captures by value, as the
    // loop's variables are gone by the time of the click.
    for (auto [b, d] : {std::pair{btn_up, -1}, std::pair{btn_down, 1}}) {
        components::allow(b, manages);
        const int direction = d;
        connect(b, &QPushButton::clicked, this,
                [this, direction] { components::guarded(this, [&] { move(direction); }); });
    }
    for (QPushButton* b : {btn_add_point, btn_up, btn_down, btn_remove_point}) point_flow->addWidget(b);
    left_box->addWidget(point_actions);
    split->addWidget(left);

    auto* right = new QWidget(split);
    auto* right_box = new QVBoxLayout(right);
    right_box->setContentsMargins(0, 0, 0, 0);
    right_box->addWidget(plain_label(i18n::tr("circuits.trips"), right));
    trips = named(new components::DataTable(
                      i18n::tr_all({"circuits.direction", "circuits.departure", "circuits.days",
                                    "transport.driver", "transport.vehicle", "circuits.passengers"}),
                      right, false),
                  "circuits_trips");
    right_box->addWidget(trips, 1);
    auto* trip_actions = new QWidget(right);
    auto* trip_flow = new components::FlowLayout(trip_actions);
    btn_new_trip = button("circuits.new_trip", "circuits_new_trip", manages, &CircuitsTab::new_trip);
    btn_roadmap = button("circuits.print_roadmap", "circuits_roadmap", ctx.actor.can(perm::DOCUMENTS_VOIR),
                         &CircuitsTab::print_roadmap);
    trip_flow->addWidget(btn_new_trip);
    trip_flow->addWidget(btn_roadmap);
    right_box->addWidget(trip_actions);
    passengers =
        named(new components::DataTable(
                  i18n::tr_all({"students.code", "nav.students", "transport.pickup_point"}), right, false),
              "circuits_passengers");
    right_box->addWidget(passengers, 1);
    auto* passenger_actions = new QWidget(right);
    auto* passenger_flow = new components::FlowLayout(passenger_actions);
    btn_add_passenger =
        button("circuits.add_passenger", "circuits_add_passenger", manages, &CircuitsTab::add_passenger);
    btn_remove_passenger = button("circuits.remove_passenger", "circuits_remove_passenger", manages,
                                  &CircuitsTab::remove_passenger);
    passenger_flow->addWidget(btn_add_passenger);
    passenger_flow->addWidget(btn_remove_passenger);
    right_box->addWidget(passenger_actions);
    split->addWidget(right);
    // Of any extra width the right pane gets two parts for each one of the left.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    // The points keep room for their three columns; the trips and passengers take the rest.
    split->setSizes({400, 740});
    layout->addWidget(split, 1);

    // The signals are connected last: a change of group runs down to points, trips and passengers,
    // so all of those tables must exist before the first signal can arrive.
    connect(group, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { load_circuits(); }); });
    connect(circuit, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { load_circuit(); }); });
    // The connection is to the view's present selection model. Giving the view another model would
    // replace that object, and the passengers would stop following the selected trip.
    connect(trips->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { load_passengers(); }); });
}

void CircuitsTab::refresh() {
    // The points' buttons stay side by side: their pane is never narrower than their row (on a
    // 1280-pixel screen a third of the width would put them on two rows). Measured now, once the
    // theme has sized them.
    QWidget* bar = btn_add_point->parentWidget();
    const QMargins m = bar->layout()->contentsMargins();
    // Adds up the margins and, for each button, its width plus 6. With no margins and widths of
    // 120, 30, 30 and 100 this gives 280 + 24 = 304, which is one spacing more than the three gaps
    // need.
    int row = m.left() + m.right();
    for (QPushButton* b : {btn_add_point, btn_up, btn_down, btn_remove_point}) {
        // sizeHint depends on the style, which Qt may not have applied to a button not yet shown;
        // polishing first makes the measure match what will be displayed.
        b->ensurePolished();
        row += b->sizeHint().width() + 6;  // the bar's spacing
    }
    // The minimum goes on the left pane that holds the bar, because that is the widget the
    // splitter sizes.
    bar->parentWidget()->setMinimumWidth(row);
    const auto groups = components::query([](db::Session& s) { return ts_reads::open_groups(s); });
    components::fill_combo(
        group, groups ? assessments::choice_items(*groups) : std::vector<components::ComboItem>{});
    // Called directly, so the circuits are read again whether or not refilling the combo moved its
    // index.
    load_circuits();
}

void CircuitsTab::load_circuits() {
    const QVariant g = group->currentData();
    std::optional<std::vector<services::Choice>> listed;
    // Without a group there is nothing to query, and listed stays empty. A failed query ends the
    // same way, and in both cases the circuit combo is emptied and the levels below follow.
    if (g.isValid())
        listed =
            components::query([&](db::Session& s) { return ts_reads::active_circuits(s, g.toLongLong()); });
    components::fill_combo(
        circuit, listed ? assessments::choice_items(*listed) : std::vector<components::ComboItem>{});
    load_circuit();
}

void CircuitsTab::load_circuit() {
    const QVariant c = circuit->currentData();
    // Both vectors start empty and are filled only from a successful read, so no circuit or a
    // failed read clears the two tables instead of leaving the previous circuit's rows.
    std::vector<components::TableRow> point_rows;
    std::vector<components::TableRow> trip_rows;
    if (c.isValid()) {
        const auto view = components::query(
            [&](db::Session& s) {
                components::BusyCursor busy;
                return ts_reads::circuit_view(s, c.toLongLong());
            },
            this);
        if (view) {
            // A point without a passing time gets an empty value in the third column, as the time
            // is optional in parse_passage_time too.
            for (const auto& p : view->points)
                point_rows.push_back(components::TableRow(
                    p.id,
                    {static_cast<long long>(p.ordre), p.nom,
                     p.heure_passage ? i18n::Value(components::fmt_time(*p.heure_passage)) : i18n::Value()}));
            // The departure and the passenger count, such as 12/30, go through i18n::ltr: inside
            // right-to-left text their parts could otherwise be displayed in the opposite order.
            for (const auto& t : view->trips)
                trip_rows.push_back(components::TableRow(
                    t.id, {i18n::tr(QStringLiteral("circuits.") + t.sens),
                           i18n::ltr(components::fmt_time(t.heure_depart)), days_text(t.jours), t.driver,
                           t.vehicle, i18n::ltr(QStringLiteral("%1/%2").arg(t.passengers).arg(t.seats))}));
        }
    }
    points->set_rows(std::move(point_rows));
    trips->set_rows(std::move(trip_rows));
    // Runs after the trips are replaced, because the passengers belong to the trip selected now.
    // Calling it here does not depend on the table signalling a new current row.
    load_passengers();
}

void CircuitsTab::load_passengers() {
    // Without a selected trip no query is made and the passenger table is emptied.
    const QVariant trip = trips->selected_id();
    std::vector<components::TableRow> rows;
    if (trip.isValid()) {
        const auto read = components::query(
            [&](db::Session& s) { return ts_reads::trip_passenger_lines(s, trip.toLongLong()); });
        if (read)
            for (const auto& p : *read)
                rows.push_back(
                    components::TableRow(p.id, {p.code, p.student, components::text_cell(p.point)}));
    }
    passengers->set_rows(std::move(rows));
}

void CircuitsTab::new_circuit() {
    const QVariant g = group->currentData();
    // An action needs both a selection and an enabled button; the button's state is how the user's
    // right reaches this method.
    if (!g.isValid() || !btn_new_circuit->isEnabled()) return;
    const auto name =
        components::prompts().get_text(this, i18n::tr("circuits.new"), i18n::tr("circuits.name"));
    if (!name) return;
    const services::Actor& actor = ctx.actor;
    const auto saved = components::run_service(
        this, [&](db::Session& s) { return ts::save_circuit(s, actor, g.toLongLong(), *name).id; });
    // On a refusal by the service nothing was added, so neither the notice nor the search for the
    // new circuit follows.
    if (!saved) return;
    // Comes before the search below, which can find the new circuit only once the combo has been
    // filled again.
    ctx.changed(this);
    // Circuits are listed in creation order: the new one is the last entry.
    const int at = circuit->findData(assessments::id_data(*saved));
    // findData returns -1 for an identifier the combo does not hold. When the index is already
    // right, setting it again would send no signal and load nothing, so it is skipped.
    if (at >= 0 && at != circuit->currentIndex())
        circuit->setCurrentIndex(at);  // its signal loads the circuit
}

// Asks for the name, then for the time, and writes only when both are answered. Cancelling either
// prompt ends the action without a trace.
void CircuitsTab::add_point() {
    const QVariant c = circuit->currentData();
    if (!c.isValid() || !btn_add_point->isEnabled()) return;
    auto& ask = components::prompts();
    const auto name = ask.get_text(this, i18n::tr("circuits.add_point"), i18n::tr("circuits.point"));
    if (!name) return;
    const auto typed = ask.get_text(this, i18n::tr("circuits.add_point"), i18n::tr("circuits.time_hint"),
                                    QStringLiteral("07:30"));
    if (!typed) return;
    const PassageTime at = parse_passage_time(*typed);
    // Tests ok and not the time itself: clearing the suggested 07:30 is a valid answer that stores
    // a point without a time, while "25:00" is warned about and nothing is saved.
    if (!at.ok) {
        ask.warn(this, i18n::tr("circuits.bad_time"));
        return;
    }
    const services::Actor& actor = ctx.actor;
    const auto saved = components::run_service(
        this, [&](db::Session& s) { return ts::save_point(s, actor, c.toLongLong(), *name, at.time).id; });
    if (!saved) return;
    ctx.changed(this);
    // The table must hold the new point before it can be selected, so this follows ctx.changed.
    points->select_id(*saved);
}

void CircuitsTab::move(int direction) {
    const QVariant p = points->selected_id();
    // Both arrows were given the same right in the constructor, so the state of the up button
    // answers for the down button as well.
    if (!p.isValid() || !btn_up->isEnabled()) return;
    const services::Actor& actor = ctx.actor;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ts::move_point(s, actor, p.toLongLong(), direction); });
    if (!done) return;
    ctx.changed(this);
    // The identifier was taken before the reload and still names the point at its new place, so
    // repeated clicks keep moving the same one.
    points->select_id(p);
}

void CircuitsTab::remove_point() {
    const QVariant p = points->selected_id();
    if (!p.isValid() || !btn_remove_point->isEnabled()) return;
    if (!components::confirm(this, i18n::tr("circuits.confirm_remove_point"))) return;
    const services::Actor& actor = ctx.actor;
    // The service deactivates the point; this tab issues no deletion. The confirmation comes
    // first, so that declining it leaves the circuit as it was.
    const auto done = components::run_service(
        this, [&](db::Session& s) { ts::deactivate_point(s, actor, p.toLongLong()); });
    if (done) ctx.changed(this);
}

void CircuitsTab::new_trip() {
    const QVariant c = circuit->currentData();
    if (!c.isValid() || !btn_new_trip->isEnabled()) return;
    // The dialog does its own saving. This method only learns whether it was accepted and which
    // trip to select afterwards.
    TripDialog dialog(ctx, c.toLongLong(), this);
    if (!dialog.loaded()) return;  // its read failed, already shown
    if (dialog.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    // The trip is optional, so it is tested before being dereferenced; it is selected after the
    // tables have had the chance to reload.
    if (dialog.trip()) trips->select_id(*dialog.trip());
}

void CircuitsTab::add_passenger() {
    const QVariant trip = trips->selected_id();
    // Tested before the selection, so a user without the right is not told to select a trip for an
    // action that is closed to them.
    if (!btn_add_passenger->isEnabled()) return;
    if (!trip.isValid()) {
        components::prompts().info(this, i18n::tr("circuits.select_trip"));
        return;
    }
    const QVariant g = group->currentData();
    if (!g.isValid()) return;
    // The choices are the registrations of the selected group, not of the trip or circuit.
    const auto listed =
        components::query([&](db::Session& s) { return ts_reads::group_registrations(s, g.toLongLong()); });
    if (!listed || listed->empty()) return;
    QStringList texts;
    for (const auto& r : *listed) texts << r.label;
    // By position: two students who read alike stay two choices.
    const auto chosen = components::prompts().choose_item(this, i18n::tr("circuits.add_passenger"),
                                                          i18n::tr("nav.students"), texts);
    // The index is checked against both ends before it is cast to an unsigned type, where a
    // negative one would become a huge position.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(listed->size())) return;
    const Id inscription = (*listed)[static_cast<std::size_t>(*chosen)].id;
    const services::Actor& actor = ctx.actor;
    const auto added = components::run_service(
        this, [&](db::Session& s) { return ts::add_passenger(s, actor, trip.toLongLong(), inscription).id; });
    if (!added) return;
    ctx.changed(this);
    // Selecting the trip again after the reload brings its passengers back into view, including
    // the one just added.
    trips->select_id(trip);
}

void CircuitsTab::remove_passenger() {
    const QVariant passenger = passengers->selected_id();
    // Read before the removal, because reloading the tables may move the selection and the trip
    // has to be selected again afterwards.
    const QVariant trip = trips->selected_id();
    if (!passenger.isValid() || !btn_remove_passenger->isEnabled()) return;
    const services::Actor& actor = ctx.actor;
    // The identifier passed is that of the row as trip_passenger_lines gave it, the same source
    // that filled the table.
    const auto done = components::run_service(
        this, [&](db::Session& s) { ts::remove_passenger(s, actor, passenger.toLongLong()); });
    if (!done) return;
    ctx.changed(this);
    trips->select_id(trip);
}

void CircuitsTab::print_roadmap() {
    const QVariant trip = trips->selected_id();
    if (!btn_roadmap->isEnabled()) return;
    if (!trip.isValid()) {
        components::prompts().info(this, i18n::tr("circuits.select_trip"));
        return;
    }
    // The trip and the actor are taken as values, so the function that writes the PDF is
    // independent of what is selected while it runs.
    const Id trip_id = trip.toLongLong();
    const services::Actor actor = ctx.actor;
    components::print_pdf(this, i18n::tr("circuits.print_roadmap"), QStringLiteral("feuille_de_route"),
                          [trip_id, actor](db::Session& s, const QString& path) {
                              return reports::transport_reports::roadmap_pdf(s, trip_id, path, actor);
                          });
}

}  // namespace darsova::ui::transport
