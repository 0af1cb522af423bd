/*
 * Describes a staff member's file to PersonFile as three sections, each with its columns and row
 * loader, plus two actions on the documents. read_head() supplies the heading, and section_built()
 * keeps the table pointers, of which open_doc() needs the documents one. Reads go through query
 * and the one write, in add_doc(), through run_service, followed by ctx.changed.
 */
#include "darsova/ui/modules/staff/staff_file.h"

#include "darsova/i18n/translation.h"
#include "darsova/services/staff/documents.h"
#include "darsova/services/staff/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::staff {

namespace {

using components::FileRows;
using components::rows_of;
using components::TableRow;
using Id = std::int64_t;
using services::Actor;
namespace stf_reads = services::staff::reads;

// The actor goes along to the read, as it does for the advances, since both return pay figures.
FileRows payments(db::Session& s, const Actor& actor, Id id) {
    return rows_of(stf_reads::file_settlements(s, actor, id),
                   [](const auto& r) { return TableRow(r.id, components::settlement_cells(r)); });
}

FileRows advances(db::Session& s, const Actor& actor, Id id) {
    return rows_of(stf_reads::file_advances(s, actor, id),
                   [](const auto& a) { return TableRow(a.id, components::advance_cells(a)); });
}

// The actor is unnamed because this read takes none; the parameter stays so that the three loaders
// share one signature.
FileRows documents(db::Session& s, const Actor&, Id id) {
    return rows_of(stf_reads::file_documents(s, id), [](const auto& d) {
        return TableRow(d.id, {d.type, components::text_cell(d.description), components::fmt_date(d.date)});
    });
}

}  // namespace

// One of the three rights is enough. A user holding only DEPENSES_GERER can open the file,
// although the payments and advances sections each name PAIE_PERSONNEL_VOIR.
bool StaffFile::may_open(const services::Actor& actor) {
    return stf_reads::sees_pay(actor) || actor.can(perm::DEPENSES_GERER) ||
           actor.can(perm::PAIE_PERSONNEL_GERER);
}

// The settlements and advances are staff pay figures.
StaffFile::StaffFile(components::AppContext& context, Id staff, QWidget* parent)
    : PersonFile(context, staff, "StaffFile", false, parent),
      staff_id(staff),
      sees_pay(stf_reads::sees_pay(ctx.actor)) {
    // Each list of titles must match, in number and order, the cells its loader returns: three for
    // the documents, namely type, description and date. The documents section names no right of
    // its own.
    add_sections({
        {"payroll.tab_payments",
         "staff_payments",
         {"common.date", "payroll.month", "payroll.amount", "finance.mode", "finance.reference"},
         payments,
         perm::PAIE_PERSONNEL_VOIR},
        {"payroll.tab_advances",
         "staff_advances",
         {"common.date", "payroll.amount", "payroll.balance", "common.reason", "common.status"},
         advances,
         perm::PAIE_PERSONNEL_VOIR},
        {"drivers.tab_documents",
         "staff_documents",
         {"drivers.doc_type", "drivers.observations", "common.date"},
         documents},
    });
    // The buttons come back in the order of this list, which the two indexes below rely on. Adding
    // depends on a right; opening is offered to whoever has the file open.
    const auto buttons = add_actions(
        DOCUMENTS_TAB, {{"drivers.add_document", "staff_add_document",
                         ctx.actor.can(perm::PAIE_PERSONNEL_GERER), [this] { add_doc(); }},
                        {"drivers.open_document", "staff_open_document", true, [this] { open_doc(); }}});
    btn_add_doc = buttons[0];
    btn_open_doc = buttons[1];
    // Comes last, once the sections, the actions and both button pointers are in place.
    open(800, 480);
}

void StaffFile::section_built(int section) {
    if (section == PAYMENTS_TAB) t_pay = table(section);
    if (section == ADVANCES_TAB) t_adv = table(section);
    // Only the documents have something to open, so the other tables get no double click.
    if (section != DOCUMENTS_TAB) return;
    t_docs = table(section);
    connect(t_docs->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { open_doc(); }); });
}

// On a failed read the heading is left untouched and the caller gets false.
bool StaffFile::read_head() {
    const Id id = staff_id;
    const auto p =
        components::query([&](db::Session& s) { return stf_reads::file_head(s, ctx.actor, id); }, this);
    if (!p) return false;
    show_head(p->code, p->nom_complet(), components::file_heading(p->nom_complet(), p->code, p->statut));
    return true;
}

void StaffFile::add_doc() {
    // The button's state stands for the right to add, so a call that does not come from a click
    // obeys it too.
    if (!btn_add_doc->isEnabled()) return;
    const auto doc = components::ask_document(this);
    if (!doc) return;
    const auto added = components::run_service(this, [&](db::Session& s) {
        return services::staff::add_document(s, ctx.actor, staff_id, doc->kind, doc->path).id;
    });
    if (added) ctx.changed(this);
}

void StaffFile::open_doc() {
    const QVariant selected = t_docs->selected_id();
    // With no row selected the id is invalid, and toLongLong would turn it into 0 and look up a
    // document by that number.
    if (!selected.isValid()) return;
    const Id staff = staff_id, doc = selected.toLongLong();
    const auto path =
        components::query([&](db::Session& s) { return stf_reads::document_file(s, staff, doc); });
    if (path) components::open_attachments(this, {*path});
}

}  // namespace darsova::ui::staff
