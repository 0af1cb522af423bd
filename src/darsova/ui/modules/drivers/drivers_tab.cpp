#include "darsova/ui/modules/drivers/drivers_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/driver_reads.h"
#include "darsova/services/driver_service.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/driver_form.h"
#include "darsova/ui/modules/drivers/driver_payments_file.h"
#include "darsova/ui/modules/drivers/driver_sheet.h"

namespace darsova::ui::drivers {

namespace {

using components::named;
using Id = std::int64_t;
namespace reads = services::driver_reads;

QStringList list_headers(bool sensitive) {
    QStringList out = i18n::tr_all({"students.code", "parents.name"});
    if (sensitive) out << i18n::tr("parents.cin");
    out << i18n::tr_all(
        {"students.phone", "students.district", "drivers.categories", "drivers.expires", "common.status"});
    return out;
}

i18n::Value optional_text(const QString& text) {
    if (text.isEmpty()) return {};
    return i18n::Value(text);
}

QPushButton* action(const QString& text, const char* name, bool enabled) {
    auto* b = named(new QPushButton(text), name);
    b->setEnabled(enabled);
    return b;
}

}  // namespace

DriversTab::DriversTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };
    sensitive = can(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    search = named(new QLineEdit, "drivers_search");
    search->setPlaceholderText(i18n::tr("drivers.search_hint"));
    search->setClearButtonEnabled(true);
    status = named(new QComboBox, "drivers_status");
    const auto statuses = components::status_items(services::driver_service::DRIVER_STATUSES);
    components::fill_combo(status, statuses, i18n::tr("common.all"));
    btn_new = named(components::primary_button(i18n::tr("drivers.new")), "drivers_new");
    btn_new->setEnabled(can(perm::CHAUFFEURS_GERER) && sensitive);
    filters->addWidget(search, 1);
    filters->addWidget(status);
    filters->addWidget(btn_new);
    layout->addLayout(filters);

    table = named(new components::DataTable(list_headers(sensitive), nullptr, false), "drivers_table");
    layout->addWidget(table, 1);

    // The pay file shows pay figures: it needs the pay right on top of the drivers' one.
    btn_pay = action(i18n::tr("drivers.open_file"), "drivers_pay_file",
                     can(perm::CHAUFFEURS_VOIR) && can(perm::PAIE_CHAUFFEURS_VOIR));
    btn_file = action(i18n::tr("drivers.full_file"), "drivers_full_file", can(perm::CHAUFFEURS_VOIR));
    btn_edit = action(i18n::tr("common.edit"), "drivers_edit", can(perm::CHAUFFEURS_GERER) && sensitive);
    btn_sheet = action(i18n::tr("drivers.print_sheet"), "drivers_print_sheet",
                       can(perm::DOCUMENTS_VOIR) && sensitive);
    btn_export = action(i18n::tr("common.export_excel"), "drivers_export", can(perm::DOCUMENTS_EXPORTER));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btn_pay, btn_file, btn_edit, btn_sheet, btn_export}) flow->addWidget(b);
    layout->addWidget(actions);

    const auto slot = [this](void (DriversTab::*fn)()) {
        return [this, fn] { components::guarded(this, [this, fn] { (this->*fn)(); }); };
    };
    connect(search, &QLineEdit::textChanged, this,
            [this] { components::guarded(this, [this] { apply_search(); }); });
    connect(status, &QComboBox::currentIndexChanged, this, slot(&DriversTab::refresh));
    connect(table->view, &QAbstractItemView::doubleClicked, this, [this] {
        if (btn_pay->isEnabled()) components::guarded(this, [this] { open_pay_file(); });
    });
    connect(btn_new, &QPushButton::clicked, this, slot(&DriversTab::new_driver));
    connect(btn_pay, &QPushButton::clicked, this, slot(&DriversTab::open_pay_file));
    connect(btn_file, &QPushButton::clicked, this, slot(&DriversTab::open_full_file));
    connect(btn_edit, &QPushButton::clicked, this, slot(&DriversTab::edit));
    connect(btn_sheet, &QPushButton::clicked, this, slot(&DriversTab::print_sheet));
    connect(btn_export, &QPushButton::clicked, this, slot(&DriversTab::export_list));
}

void DriversTab::refresh() {
    const QVariant wanted = status->currentData();
    const bool with_sensitive = sensitive;
    const auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const auto rows = reads::driver_rows(
                s, wanted.isValid() ? std::optional<QString>(wanted.toString()) : std::nullopt,
                with_sensitive);
            // Each status text once, not once per row.
            std::map<QString, QString> status_texts;
            std::vector<SearchedRow> out;
            out.reserve(rows.size());
            for (const auto& r : rows) {
                auto text = status_texts.find(r.statut);
                if (text == status_texts.end())
                    text = status_texts.emplace(r.statut, components::status_text(r.statut)).first;
                std::vector<i18n::Value> cells;
                cells.reserve(8);
                cells.emplace_back(r.code);
                cells.emplace_back(r.nom + QLatin1Char(' ') + r.prenom);
                if (with_sensitive) cells.emplace_back(r.cin);
                cells.push_back(components::phone_cell(r.telephone));
                cells.push_back(optional_text(r.district));
                cells.push_back(optional_text(r.categories));
                cells.push_back(optional_text(components::fmt_date(r.expires)));
                cells.push_back(text->second);
                out.push_back(
                    {components::TableRow(r.id, std::move(cells)), reads::search_text(r, with_sensitive)});
            }
            return out;
        },
        this);
    if (read) listed_ = std::move(*read);
    apply_search();
}

void DriversTab::apply_search() {
    components::BusyCursor busy;
    table->set_rows(matching(listed_, search->text()));
}

void DriversTab::new_driver() {
    if (!btn_new->isEnabled()) return;
    DriverForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    refresh();
    if (form.driver_id) table->select_id(*form.driver_id);
}

void DriversTab::edit() {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !btn_edit->isEnabled()) return;
    DriverForm form(ctx, id.toLongLong(), this);
    if (form.exec() == QDialog::Accepted) refresh();
}

void DriversTab::open_pay_file() {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !btn_pay->isEnabled()) return;
    DriverPaymentsFile file(ctx, id.toLongLong(), this);
    file.exec();
    refresh();
}

void DriversTab::open_full_file() {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !btn_file->isEnabled()) return;
    DriverFile file(ctx, id.toLongLong(), this);
    file.exec();
    refresh();
}

void DriversTab::print_sheet() {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !btn_sheet->isEnabled()) return;
    const int row = table->view->currentIndex().row();
    const QString code = row >= 0 ? table->proxy->index(row, 0).data().toString() : QString();
    print_driver_sheet(this, ctx.actor, id.toLongLong(), QStringLiteral("chauffeur_") + code);
}

void DriversTab::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("CHAUFFEURS"),
                                  QStringLiteral("chauffeurs.xlsx"), i18n::tr("transport.tab_drivers"));
}

}  // namespace darsova::ui::drivers
