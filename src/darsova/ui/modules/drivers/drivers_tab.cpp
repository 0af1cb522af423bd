/*
 * Supplies the shared person list with the drivers' columns, rows and actions. The user's rights
 * are turned into headers and button states at construction, and read_rows() builds the matching
 * cells on each read. The actions start from the selected row, except creation and export, and an
 * accepted create or edit form announces the change through the context.
 */
#include "darsova/ui/modules/drivers/drivers_tab.h"

#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/driver_form.h"
#include "darsova/ui/modules/drivers/driver_payments_file.h"
#include "darsova/ui/modules/drivers/driver_sheet.h"

namespace darsova::ui::drivers {

namespace {

namespace ds_reads = services::drivers::reads;

// The order must match the cells pushed in read_rows(): eight columns with the identity number,
// seven without it. A column added here needs its cell there.
QStringList list_headers(bool sensitive) {
    QStringList out = i18n::tr_all({"students.code", "parents.name"});
    if (sensitive) out << i18n::tr("parents.cin");
    out << i18n::tr_all(
        {"students.phone", "students.district", "drivers.categories", "drivers.expires", "common.status"});
    return out;
}

// A blank text becomes a cell without a value rather than one holding an empty text.
i18n::Value optional_text(const QString& text) {
    if (text.isEmpty()) return {};
    return i18n::Value(text);
}

bool may(const services::Actor& actor, const char* permission) {
    return actor.can(QString::fromLatin1(permission));
}

// Runs while the arguments of the base constructor are evaluated, before the member `sensitive`
// exists, so it works the right out from the actor itself. Creating a driver needs the managing
// right and the sensitive-data right together.
components::ListFrame frame(const services::Actor& actor) {
    const bool sensitive = may(actor, perm::CHAUFFEURS_DONNEES_SENSIBLES);
    return {"drivers",
            "drivers.search_hint",
            components::status_items(services::drivers::DRIVER_STATUSES),
            "drivers.new",
            may(actor, perm::CHAUFFEURS_GERER) && sensitive,
            list_headers(sensitive)};
}

}  // namespace

// `sensitive` is fixed for the life of the tab and comes from the same right as the headers, which
// keeps headers and cells in step.
DriversTab::DriversTab(components::AppContext& context, QWidget* parent)
    : PersonList(context, frame(context.actor), parent),
      sensitive(may(ctx.actor, perm::CHAUFFEURS_DONNEES_SENSIBLES)) {
    const auto can = [this](const char* permission) { return may(ctx.actor, permission); };
    // Wraps a member function as a plain callable. `fn` is captured by value because the callable
    // is used long after this constructor has returned.
    const auto slot = [this](void (DriversTab::*fn)()) { return [this, fn] { (this->*fn)(); }; };
    // The pay file shows pay figures: it needs the pay right on top of the drivers' one.
    btn_pay = add_action(i18n::tr("drivers.open_file"), "drivers_pay_file",
                         can(perm::CHAUFFEURS_VOIR) && can(perm::PAIE_CHAUFFEURS_VOIR),
                         slot(&DriversTab::open_pay_file));
    btn_file = add_action(i18n::tr("drivers.full_file"), "drivers_full_file", can(perm::CHAUFFEURS_VOIR),
                          slot(&DriversTab::open_full_file));
    btn_edit = add_action(i18n::tr("common.edit"), "drivers_edit", can(perm::CHAUFFEURS_GERER) && sensitive,
                          slot(&DriversTab::edit));
    btn_sheet = add_action(i18n::tr("drivers.print_sheet"), "drivers_print_sheet",
                           can(perm::DOCUMENTS_VOIR) && sensitive, slot(&DriversTab::print_sheet));
    btn_export = add_action(i18n::tr("common.export_excel"), "drivers_export", can(perm::DOCUMENTS_EXPORTER),
                            slot(&DriversTab::export_list));
    // btn_new belongs to the base list, which got its text and its right from frame(); only the
    // action is attached here.
    on_click(btn_new, slot(&DriversTab::new_driver));
    // A double click runs the same slot as btn_pay, so it goes through the same open_selected call
    // with that button.
    on_double_click(slot(&DriversTab::open_pay_file));
}

// Builds each row together with its search text, so narrowing the list needs no new read. The
// `sensitive` flag goes to the row query and to the search text alike.
std::vector<components::SearchedRow> DriversTab::read_rows(db::Session& s,
                                                           const std::optional<QString>& wanted) {
    const auto rows = ds_reads::driver_rows(s, wanted, sensitive);
    components::CellTexts texts;  // each status text once, not once per row
    std::vector<components::SearchedRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        std::vector<i18n::Value> cells;
        cells.reserve(8);
        cells.emplace_back(r.code);
        cells.emplace_back(r.nom + QLatin1Char(' ') + r.prenom);
        if (sensitive) cells.emplace_back(r.cin);
        cells.push_back(components::phone_cell(r.telephone));
        cells.push_back(optional_text(r.district));
        cells.push_back(optional_text(r.categories));
        cells.push_back(optional_text(components::fmt_date(r.expires)));
        cells.emplace_back(texts.text(r.statut, components::status_text));
        // The row carries the driver's id, by which new_driver() finds it again.
        out.push_back({components::TableRow(r.id, std::move(cells)), ds_reads::search_text(r, sensitive)});
    }
    return out;
}

void DriversTab::new_driver() {
    // The slot is public, so the button's state is checked for calls that do not come from a
    // click.
    if (!btn_new->isEnabled()) return;
    DriverForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    // The change is announced before the selection, because the new driver is not among the rows
    // read earlier.
    ctx.changed(this);
    if (form.driver_id) table->select_id(*form.driver_id);
}

void DriversTab::edit() {
    const auto id = selected_for(btn_edit);
    if (!id) return;
    DriverForm form(ctx, *id, this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void DriversTab::open_pay_file() {
    open_selected<DriverPaymentsFile>(btn_pay);
}

void DriversTab::open_full_file() {
    open_selected<DriverFile>(btn_file);
}

void DriversTab::print_sheet() {
    const auto id = selected_for(btn_sheet);
    if (!id) return;
    // The proposed name ends with the driver's code: a code X12 gives chauffeur_X12.
    print_driver_sheet(this, ctx.actor, *id, QStringLiteral("chauffeur_") + current_code());
}

// Works on the whole table, so unlike print_sheet() it needs no selected row.
void DriversTab::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("CHAUFFEURS"),
                                  QStringLiteral("chauffeurs.xlsx"), i18n::tr("transport.tab_drivers"));
}

}  // namespace darsova::ui::drivers
