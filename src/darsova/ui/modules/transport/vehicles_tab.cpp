/*
 * Lists the vehicles in a table and runs the actions on the selected one. refresh() turns each
 * vehicle into a row carrying its identifier, and editing and status changes find their target
 * through that identifier. Creating and editing open the modal vehicle form, while a status button
 * calls the service directly. After each success ctx.changed() is told; a cancelled form or a
 * failed call leaves the table as it was.
 */
#include "darsova/ui/modules/transport/vehicles_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/transport/vehicles.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "darsova/ui/modules/transport/vehicle_form.h"

namespace darsova::ui::transport {

namespace {

using components::named;
namespace ts = services::transport;

}  // namespace

// A left-to-right mark goes after each Arabic letter, so the digits that follow meet a
// left-to-right character first; i18n::ltr then sets the direction of the whole. "12345-أ-6" has 9
// characters and gets one mark, making 10 before that last step. The extra 4 reserved is room for
// a few marks, not a limit. The result holds invisible characters, so it is for display and not
// for storing or comparing.
QString plate_text(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        out += c;
        if (c.script() == QChar::Script_Arabic) out += QChar(0x200E);  // a left-to-right mark
    }
    return i18n::ltr(out);
}

VehiclesTab::VehiclesTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    // The right is looked up once, when the tab is built, and applied to the new, edit and status
    // buttons alike.
    const bool manages = ctx.actor.can(perm::TRANSPORT_GERER);
    auto* layout = new QVBoxLayout(this);
    table = named(new components::DataTable(
                      i18n::tr_all({"students.code", "vehicles.plate", "vehicles.brand", "vehicles.model",
                                    "vehicles.seats", "vehicles.required_category", "vehicles.insurance",
                                    "vehicles.inspection", "common.status"}),
                      this),
                  "vehicles_table");
    layout->addWidget(table, 1);

    auto* row = new QHBoxLayout;
    btn_new = named(components::primary_button(i18n::tr("vehicles.new")), "vehicles_new");
    btn_edit = named(new QPushButton(i18n::tr("common.edit")), "vehicles_edit");
    row->addWidget(btn_new);
    row->addWidget(btn_edit);
    for (const char* code : ts::VEHICLE_STATUSES) {
        auto* b = new QPushButton(i18n::tr(QStringLiteral("vehicles.set_%1").arg(QLatin1String(code))));
        b->setObjectName(QStringLiteral("vehicles_set_") + QLatin1String(code));
        const QString status = QLatin1String(code);
        // The status is captured by value because the lambda outlives this turn of the loop. Each
        // button thus keeps its own code.
        connect(b, &QPushButton::clicked, this,
                [this, status] { components::guarded(this, [&] { set_status(status); }); });
        status_buttons.push_back(b);
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
    for (QPushButton* b : {btn_new, btn_edit}) components::allow(b, manages);
    for (QPushButton* b : status_buttons) components::allow(b, manages);

    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_vehicle(); }); });
    connect(btn_edit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { edit(); }); });
    // A double click reaches edit() without passing through the edit button, which is why edit()
    // checks that button's state itself.
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { edit(); }); });
}

void VehiclesTab::refresh() {
    const auto rows = components::query(
        [](db::Session& s) {
            // Lives until the callback returns, so it covers the read and the building of rows but
            // not the filling of the table.
            components::BusyCursor busy;
            const auto vehicles = ts::vehicle_rows(s);
            // Each status text once, not once per row.
            std::map<QString, QString> statuses;
            std::vector<components::TableRow> out;
            out.reserve(vehicles.size());
            for (const auto& r : vehicles) {
                const auto& v = r.vehicule;
                // The map lasts for this one refresh. With 200 vehicles in 3 statuses the texts
                // are looked up 3 times, and a later refresh looks them up afresh.
                auto status = statuses.find(v.statut);
                if (status == statuses.end())
                    status =
                        statuses.emplace(v.statut, i18n::tr(QStringLiteral("vehicles.st_%1").arg(v.statut)))
                            .first;
                // The cells must follow the order of the nine headings given to the table in the
                // constructor; a column added or moved there has to change here as well.
                std::vector<i18n::Value> cells;
                cells.reserve(9);
                cells.emplace_back(v.code);
                cells.emplace_back(plate_text(v.immatriculation));
                cells.push_back(components::text_cell(v.marque));
                cells.push_back(components::text_cell(v.modele));
                cells.emplace_back(static_cast<long long>(v.places_autorisees));
                cells.push_back(components::text_cell(r.categorie_permis));
                cells.push_back(components::text_cell(components::fmt_date(v.date_assurance)));
                cells.push_back(components::text_cell(components::fmt_date(v.date_visite_technique)));
                cells.emplace_back(status->second);
                out.push_back(components::TableRow(v.id, std::move(cells)));
            }
            return out;
        },
        this);
    if (rows) table->set_rows(std::move(*rows));
}

// The table gets its rows from refresh() alone, so the new vehicle can be selected only after
// ctx.changed() has been called. Selecting first would look for a row that is not there yet.
void VehiclesTab::new_vehicle() {
    if (!btn_new->isEnabled()) return;
    VehicleForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    if (form.vehicle()) table->select_id(*form.vehicle());
}

// Without a selected row this returns silently, as a double click or a call from elsewhere may
// arrive with nothing selected.
void VehiclesTab::edit() {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !btn_edit->isEnabled()) return;
    VehicleForm form(ctx, id.toLongLong(), this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

// Other views are told only when the service call succeeded; without a selected row, nothing is
// sent at all.
void VehiclesTab::set_status(const QString& status) {
    const auto id = selected_row(this, table);
    if (!id) return;
    const services::Actor& actor = ctx.actor;
    const auto done =
        components::run_service(this, [&](db::Session& s) { ts::set_vehicle_status(s, actor, *id, status); });
    if (done) ctx.changed(this);
}

}  // namespace darsova::ui::transport
