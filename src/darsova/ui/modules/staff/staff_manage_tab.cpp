/*
 * Lists the salaried people of one category and starts the actions on the one selected. The
 * constructor hands PersonList a frame (texts, statuses, headings) and ties each button to a slot;
 * read_rows then turns the records into the cells under those headings. Creating and editing go
 * through a modal StaffForm and, once it is accepted, through ctx.changed, while the sheet and the
 * Excel list go through the page document helpers. The right to see pay is taken at construction
 * and decides headings and cells alike, so the two must follow the same order.
 */
#include "darsova/ui/modules/staff/staff_manage_tab.h"

#include "darsova/i18n/translation.h"
#include "darsova/reports/staff_reports.h"
#include "darsova/services/staff/reads.h"
#include "darsova/services/staff/staff.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/staff/staff_file.h"
#include "darsova/ui/modules/staff/staff_form.h"

namespace darsova::ui::staff {

namespace {

using Id = std::int64_t;
namespace stf_reads = services::staff::reads;

// Six headings with the pay figures, four without: read_rows pushes its cells in this same order
// and under the same condition, so a column added here needs its cell there.
QStringList list_headers(bool sees_pay) {
    QStringList out = i18n::tr_all({"students.code", "staff.name"});
    if (sees_pay) out << i18n::tr("parents.cin");
    out << i18n::tr("students.phone");
    if (sees_pay) out << i18n::tr("staff.salary");
    out << i18n::tr("common.status");
    return out;
}

bool may(const services::Actor& actor, const char* permission) {
    return actor.can(QString::fromLatin1(permission));
}

components::ListFrame frame(const services::Actor& actor) {
    return {"staff",
            "staff.search_hint",
            components::status_items(services::staff::STAFF_STATUSES),
            "staff.new",
            may(actor, perm::DEPENSES_GERER),
            list_headers(stf_reads::sees_pay(actor))};
}

}  // namespace

StaffManageTab::StaffManageTab(components::AppContext& context, const QString& code, QWidget* parent)
    : PersonList(context, frame(context.actor), parent),
      categorie(code),
      can_manage(may(ctx.actor, perm::DEPENSES_GERER)),
      sees_pay(stf_reads::sees_pay(ctx.actor)) {
    // Turns a slot into a callable for the buttons. The inner lambda copies `this` and the member
    // pointer, so it stays valid after the constructor's locals are gone.
    const auto slot = [this](void (StaffManageTab::*fn)()) { return [this, fn] { (this->*fn)(); }; };
    btn_file = add_action(i18n::tr("staff.open_file"), "staff_file", StaffFile::may_open(ctx.actor),
                          slot(&StaffManageTab::open_file));
    btn_edit = add_action(i18n::tr("common.edit"), "staff_edit", can_manage, slot(&StaffManageTab::edit));
    btn_sheet = add_action(i18n::tr("staff.print_sheet"), "staff_print_sheet",
                           may(ctx.actor, perm::DOCUMENTS_VOIR), slot(&StaffManageTab::print_sheet));
    btn_export = add_action(i18n::tr("common.export_excel"), "staff_export",
                            may(ctx.actor, perm::DOCUMENTS_EXPORTER), slot(&StaffManageTab::export_list));
    on_click(btn_new, slot(&StaffManageTab::new_staff));
    // A double click takes the same path as the file button, open_file starting from btn_file in
    // both cases.
    on_double_click(slot(&StaffManageTab::open_file));
}

std::vector<components::SearchedRow> StaffManageTab::read_rows(db::Session& s,
                                                               const std::optional<QString>& wanted) {
    const auto rows = stf_reads::staff_rows(s, ctx.actor, categorie, wanted);
    components::CellTexts texts;  // each status text once, not once per row
    std::vector<components::SearchedRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        std::vector<i18n::Value> cells;
        cells.reserve(6);
        cells.emplace_back(r.code);
        cells.emplace_back(r.nom_complet);
        if (sees_pay) cells.push_back(components::text_cell(r.cin));
        cells.push_back(components::phone_cell(r.telephone));
        // Someone without a recorded salary gets an empty cell rather than a zero amount.
        if (sees_pay) cells.emplace_back(r.salaire ? components::fmt_money(*r.salaire) : QString());
        cells.emplace_back(texts.text(r.statut, components::status_text));
        out.push_back({components::TableRow(r.id, std::move(cells)), stf_reads::search_text(r)});
    }
    return out;
}

void StaffManageTab::new_staff() {
    if (!btn_new->isEnabled()) return;
    StaffForm form(ctx, categorie, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    // The selection comes after ctx.changed: the rows read before the form opened do not hold the
    // new person.
    if (const auto saved = form.saved_id()) table->select_id(*saved);
}

void StaffManageTab::edit() {
    const auto id = selected_for(btn_edit);
    if (!id) return;
    StaffForm form(ctx, categorie, *id, this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void StaffManageTab::open_file() {
    open_selected<StaffFile>(btn_file);
}

void StaffManageTab::print_sheet() {
    const auto id = selected_for(btn_sheet);
    if (!id) return;
    const Id staff_id = *id;
    const services::Actor actor = ctx.actor;
    // The id and the actor are captured by value, so the writing of the PDF touches neither the
    // selection nor the tab's context.
    components::print_pdf(this, i18n::tr("staff.print_sheet"), QStringLiteral("personnel_") + current_code(),
                          [staff_id, actor](db::Session& s, const QString& path) {
                              return reports::staff_reports::staff_sheet_pdf(s, staff_id, path, actor);
                          });
}

void StaffManageTab::export_list() {
    // The table itself is passed, so the export starts from what it shows. An Excel sheet name
    // holds at most 31 characters, hence the cut of the category.
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("PERSONNEL_SALARIE"),
                                  QStringLiteral("personnel_") + categorie + QStringLiteral(".xlsx"),
                                  categorie.left(31));
}

}  // namespace darsova::ui::staff
