/*
 * Shows one driver's permits, contracts, documents and status history as tables, with actions on
 * the first three. The constructor declares the sections with their row functions, attaches the
 * actions and then opens the window. section_built() keeps each section's table, and the actions
 * take the selected row's identifier from it. Additions and edits go through a dialog or a service
 * call and are announced with ctx.changed() only when they succeeded. Scans and documents share
 * open_selected(), which differs per caller only in the table and the path reader.
 */
#include "darsova/ui/modules/drivers/driver_file.h"

#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/contract_dialog.h"
#include "darsova/ui/modules/drivers/permit_dialog.h"

namespace darsova::ui::drivers {

namespace {

using components::DataTable;
using components::FileRows;
using components::rows_of;
using components::TableRow;
using Id = std::int64_t;
using services::Actor;
namespace ds_reads = services::drivers::reads;
namespace ds = services::drivers;

// An invalid identifier means that no row is selected. The table is dereferenced without a test,
// so its section must have been built.
std::optional<Id> selected(const DataTable* table) {
    const QVariant id = table->selected_id();
    return id.isValid() ? std::optional<Id>(id.toLongLong()) : std::nullopt;
}

// A missing text and an empty one both give a blank cell.
i18n::Value text_value(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? i18n::Value(*text) : i18n::Value();
}

i18n::Value date_cell(const std::optional<QDate>& d) {
    if (!d) return {};
    return i18n::Value(components::fmt_date(d));
}

// The values follow the order of the section's six headings in the constructor; changing one means
// changing the other. The row carries the permit's identifier, which editing and opening scans
// later read back from the selection.
FileRows permits(db::Session& s, const Actor& actor, Id id) {
    return rows_of(ds_reads::file_permits(s, actor, id), [](const auto& r) {
        const auto& p = r.permit;
        return TableRow(
            p.id, {p.numero, r.categories.isEmpty() ? i18n::Value() : i18n::Value(r.categories),
                   date_cell(p.date_delivrance), date_cell(p.date_expiration), date_cell(p.date_verification),
                   p.actif ? i18n::Value(i18n::tr("common.yes")) : i18n::Value()});
    });
}

// The last cell holds the amended contract's identifier: an amendment of contract 41 shows "41",
// and a contract without a parent shows a blank.
FileRows contracts(db::Session& s, const Actor& actor, Id id) {
    return rows_of(ds_reads::file_contracts(s, actor, id), [](const auto& c) {
        return TableRow(
            c.id, {contract_kind_text(c.type_contrat), text_value(c.reference), date_cell(c.date_signature),
                   date_cell(c.date_debut), date_cell(c.date_fin),
                   c.contrat_parent_id ? i18n::Value(QString::number(*c.contrat_parent_id)) : i18n::Value()});
    });
}

FileRows documents(db::Session& s, const Actor& actor, Id id) {
    return rows_of(ds_reads::file_documents(s, actor, id), [](const auto& d) {
        // Only the day of the creation time is shown, and an invalid time leaves the cell blank.
        return TableRow(d.id, {d.type_document, text_value(d.description),
                               d.created_at.isValid() ? date_cell(d.created_at.date()) : i18n::Value()});
    });
}

// Takes the actor to fit the same signature as the other row functions but does not use it.
FileRows history(db::Session& s, const Actor&, Id id) {
    return rows_of(ds_reads::file_history(s, id), [](const auto& h) {
        return TableRow(
            h.id, {date_cell(h.date_effet),
                   h.ancien_statut ? i18n::Value(components::status_text(*h.ancien_statut)) : i18n::Value(),
                   components::status_text(h.nouveau_statut), text_value(h.motif)});
    });
}

}  // namespace

// The licences, contracts and documents hold the driver's sensitive data.
DriverFile::DriverFile(components::AppContext& context, Id driver, QWidget* parent)
    : PersonFile(context, driver, "DriverFile", false, parent),
      driver_id(driver),
      sensitive(ctx.actor.can(perm::CHAUFFEURS_DONNEES_SENSIBLES)) {
    // The same right serves twice: the first three sections name it as their permission, and its
    // result in `sensitive` goes to each action. The history section names none.
    const char* const secret = perm::CHAUFFEURS_DONNEES_SENSIBLES;
    // The sections carry no numbers here, while the actions below address them by the *_TAB
    // constants, so a section moved or inserted must keep the two in agreement.
    add_sections({
        {"drivers.tab_permit",
         "driver_permits",
         {"drivers.permit_number", "drivers.categories", "drivers.issued", "drivers.expires",
          "drivers.verified_on", "drivers.current"},
         permits,
         secret},
        {"drivers.tab_contracts",
         "driver_contracts",
         {"drivers.contract_type", "finance.reference", "drivers.signed", "common.start", "common.end",
          "drivers.amendment_of"},
         contracts,
         secret},
        {"drivers.tab_documents",
         "driver_documents",
         {"drivers.doc_type", "drivers.observations", "common.date"},
         documents,
         secret},
        {"students.tab_history",
         "driver_history",
         {"common.date", "drivers.old_status", "drivers.new_status", "common.reason"},
         history},
    });

    struct Act {
        const char* key;
        const char* name;
        void (DriverFile::*act)();
    };
    const auto bar = [this](int section, std::initializer_list<Act> acts) {
        std::vector<components::FileAction> actions;
        // The member pointer is copied into the callback, since the initializer list no longer
        // exists when the action is triggered.
        for (const auto& a : acts)
            actions.push_back({a.key, a.name, sensitive, [this, act = a.act] { (this->*act)(); }});
        add_actions(section, actions);
    };
    bar(PERMITS_TAB, {{"drivers.new_permit", "driver_new_permit", &DriverFile::new_permit},
                      {"drivers.edit_permit", "driver_edit_permit", &DriverFile::edit_permit},
                      {"drivers.open_scan", "driver_permit_scan", &DriverFile::open_permit_scan}});
    bar(CONTRACTS_TAB, {{"drivers.new_contract", "driver_new_contract", &DriverFile::new_contract},
                        {"drivers.new_amendment", "driver_new_amendment", &DriverFile::new_amendment},
                        {"drivers.open_scan", "driver_contract_scan", &DriverFile::open_contract_scan}});
    bar(DOCUMENTS_TAB, {{"drivers.add_document", "driver_add_document", &DriverFile::add_doc},
                        {"drivers.open_document", "driver_open_document", &DriverFile::open_doc}});
    // Comes last, when the sections and their actions have all been declared.
    open(900, 560);
}

void DriverFile::section_built(int section) {
    if (section == PERMITS_TAB) t_permits = table(section);
    if (section == CONTRACTS_TAB) t_contracts = table(section);
    if (section == HISTORY_TAB) t_hist = table(section);
    if (section != DOCUMENTS_TAB) return;
    t_docs = table(section);
    // Double-clicking a document does the same as its open action. It does not pass through that
    // action's enabled state, so the right is tested here as well.
    connect(t_docs->view(), &QAbstractItemView::doubleClicked, this, [this] {
        if (sensitive) components::guarded(this, [this] { open_doc(); });
    });
}

bool DriverFile::read_head() {
    const Id id = driver_id;
    const auto d = components::query([id](db::Session& s) { return ds_reads::file_head(s, id); }, this);
    // Without a result the heading is left untouched and the caller is told so by false.
    if (!d) return false;
    show_head(d->code, d->nom_complet(), components::file_heading(d->nom_complet(), d->code, d->statut));
    return true;
}

// Does nothing when no row is selected. The driver's identifier goes to the reader together with
// the row's.
void DriverFile::open_selected(const DataTable* table, StoredPaths read) {
    const auto id = selected(table);
    if (!id) return;
    const Id driver = driver_id;
    const auto paths = components::query([&](db::Session& s) { return read(s, ctx.actor, driver, *id); });
    // The files are opened after the query has returned, not inside its session.
    if (paths) components::open_attachments(this, *paths);
}

// No permit identifier is passed, which tells the dialog to create one; edit_permit() passes the
// selected one. A cancelled dialog announces no change.
void DriverFile::new_permit() {
    PermitDialog dlg(ctx, driver_id, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void DriverFile::edit_permit() {
    const auto id = selected(t_permits);
    if (!id) return;
    PermitDialog dlg(ctx, driver_id, *id, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void DriverFile::open_permit_scan() {
    open_selected(t_permits, ds_reads::permit_scans);
}

void DriverFile::new_contract() {
    ContractDialog dlg(ctx, driver_id, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void DriverFile::new_amendment() {
    const auto id = selected(t_contracts);
    // An amendment cannot exist without the contract it amends, so a missing selection is
    // explained to the user rather than ignored.
    if (!id) {
        components::prompts().info(this, i18n::tr("drivers.select_contract"));
        return;
    }
    // The selected contract becomes the parent: with contract 41 selected, the dialog sends 41 as
    // the parent identifier.
    ContractDialog dlg(ctx, driver_id, *id, this);
    if (dlg.exec() == QDialog::Accepted) ctx.changed(this);
}

void DriverFile::open_contract_scan() {
    open_selected(t_contracts, ds_reads::contract_scan);
}

void DriverFile::add_doc() {
    const auto doc = components::ask_document(this);
    // Cancelling the question ends here, before the service is called.
    if (!doc) return;
    const auto added = components::run_service(this, [&](db::Session& s) {
        return services::drivers::add_document(s, ctx.actor, driver_id, doc->kind, doc->path).id;
    });
    // A failed save gives no identifier, so no change is announced for it.
    if (added) ctx.changed(this);
}

// Reached from both the action and the double-click.
void DriverFile::open_doc() {
    open_selected(t_docs, ds_reads::document_file);
}

}  // namespace darsova::ui::drivers
