#include "darsova/ui/modules/drivers/driver_file.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/driver_documents.h"
#include "darsova/services/driver_reads.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/contract_dialog.h"
#include "darsova/ui/modules/drivers/driver_fields.h"
#include "darsova/ui/modules/drivers/permit_dialog.h"

namespace darsova::ui::drivers {

namespace {

using components::DataTable;
using components::TableRow;
using Id = std::int64_t;
namespace reads = services::driver_reads;
namespace ds = services::driver_service;

const QString DASH = QStringLiteral(" \u2014 ");

std::optional<Id> selected(const DataTable* table) {
    const QVariant id = table->selected_id();
    return id.isValid() ? std::optional<Id>(id.toLongLong()) : std::nullopt;
}

i18n::Value text_value(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? i18n::Value(*text) : i18n::Value();
}

i18n::Value date_cell(const std::optional<QDate>& d) {
    if (!d) return {};
    return i18n::Value(components::fmt_date(d));
}

}  // namespace

DriverFile::DriverFile(components::AppContext& context, Id driver, QWidget* parent)
    : QDialog(parent), ctx(context), driver_id(driver) {
    setObjectName(QStringLiteral("DriverFile"));
    sensitive = ctx.actor.can(perm::CHAUFFEURS_DONNEES_SENSIBLES);
    auto* lay = new QVBoxLayout(this);
    header = new QLabel;
    header->setObjectName(QStringLiteral("PageTitle"));
    lay->addWidget(header);
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("FileTabs"));
    lay->addWidget(tabs, 1);

    using Read = void (DriverFile::*)();
    const auto tab = [this](Read read, const char* title) {
        return file_tab(
            tabs, [this, read] { (this->*read)(); }, title);
    };
    const auto table = file_table;
    using Act = void (DriverFile::*)();
    const auto bar = [this](QVBoxLayout* column, std::initializer_list<std::pair<const char*, Act>> actions) {
        auto* row = new QHBoxLayout;
        for (const auto& [key, act] : actions) {
            auto* b = new QPushButton(i18n::tr(key));
            b->setEnabled(sensitive);
            connect(b, &QPushButton::clicked, this,
                    [this, act] { components::guarded(this, [this, act] { (this->*act)(); }); });
            sensitive_buttons.push_back(b);
            row->addWidget(b);
        }
        row->addStretch(1);
        column->addLayout(row);
    };

    auto* permits = tab(&DriverFile::read_permits, "drivers.tab_permit");
    t_permits = table("t_permits", {"drivers.permit_number", "drivers.categories", "drivers.issued",
                                    "drivers.expires", "drivers.verified_on", "drivers.current"});
    permits->addWidget(t_permits, 1);
    bar(permits, {{"drivers.new_permit", &DriverFile::new_permit},
                  {"drivers.edit_permit", &DriverFile::edit_permit},
                  {"drivers.open_scan", &DriverFile::open_permit_scan}});

    auto* contracts = tab(&DriverFile::read_contracts, "drivers.tab_contracts");
    t_contracts = table("t_contracts", {"drivers.contract_type", "finance.reference", "drivers.signed",
                                        "common.start", "common.end", "drivers.amendment_of"});
    contracts->addWidget(t_contracts, 1);
    bar(contracts, {{"drivers.new_contract", &DriverFile::new_contract},
                    {"drivers.new_amendment", &DriverFile::new_amendment},
                    {"drivers.open_scan", &DriverFile::open_contract_scan}});

    auto* docs = tab(&DriverFile::read_documents, "drivers.tab_documents");
    t_docs = table("t_docs", {"drivers.doc_type", "drivers.observations", "common.date"});
    docs->addWidget(t_docs, 1);
    bar(docs,
        {{"drivers.add_document", &DriverFile::add_doc}, {"drivers.open_document", &DriverFile::open_doc}});
    connect(t_docs->view, &QAbstractItemView::doubleClicked, this, [this] {
        if (sensitive) components::guarded(this, [this] { open_doc(); });
    });

    auto* hist = tab(&DriverFile::read_history, "students.tab_history");
    t_hist = table("t_hist", {"common.date", "drivers.old_status", "drivers.new_status", "common.reason"});
    hist->addWidget(t_hist, 1);

    // Visible but closed without the right; the history is then the tab in front.
    for (int i : {PERMITS_TAB, CONTRACTS_TAB, DOCUMENTS_TAB}) tabs->setTabEnabled(i, sensitive);
    if (!sensitive) tabs->setCurrentIndex(HISTORY_TAB);

    close_button(this, lay);

    components::fit_dialog(this, 900, 560);
    components::follow_tabs(this, tabs);  // after the tabs: adding them read nothing
    refresh();
}

void DriverFile::refresh() {
    if (read_head()) components::refresh_current_tab(tabs);
}

bool DriverFile::read_head() {
    const Id id = driver_id;
    const auto d = components::query([id](db::Session& s) { return reads::file_head(s, id); }, this);
    if (!d) return false;
    setWindowTitle(d->code + DASH + d->nom_complet());
    header->setText(file_heading(d->nom_complet(), d->code, d->statut));
    return true;
}

void DriverFile::read_permits() {
    if (!sensitive) return;
    const Id id = driver_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& r : reads::file_permits(s, ctx.actor, id)) {
                const auto& p = r.permit;
                out.emplace_back(
                    p.id, std::vector<i18n::Value>{
                              p.numero, r.categories.isEmpty() ? i18n::Value() : i18n::Value(r.categories),
                              date_cell(p.date_delivrance), date_cell(p.date_expiration),
                              date_cell(p.date_verification),
                              p.actif ? i18n::Value(i18n::tr("common.yes")) : i18n::Value()});
            }
            return out;
        },
        this);
    if (rows) t_permits->set_rows(*rows);
}

void DriverFile::read_contracts() {
    if (!sensitive) return;
    const Id id = driver_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& c : reads::file_contracts(s, ctx.actor, id))
                out.emplace_back(
                    c.id, std::vector<i18n::Value>{
                              contract_kind_text(c.type_contrat), text_value(c.reference),
                              date_cell(c.date_signature), date_cell(c.date_debut), date_cell(c.date_fin),
                              c.contrat_parent_id ? i18n::Value(QString::number(*c.contrat_parent_id))
                                                  : i18n::Value()});
            return out;
        },
        this);
    if (rows) t_contracts->set_rows(*rows);
}

void DriverFile::read_documents() {
    if (!sensitive) return;
    const Id id = driver_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& d : reads::file_documents(s, ctx.actor, id))
                out.emplace_back(
                    d.id, std::vector<i18n::Value>{
                              d.type_document, text_value(d.description),
                              d.created_at.isValid() ? date_cell(d.created_at.date()) : i18n::Value()});
            return out;
        },
        this);
    if (rows) t_docs->set_rows(*rows);
}

void DriverFile::read_history() {
    const Id id = driver_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& h : reads::file_history(s, id))
                out.emplace_back(h.id,
                                 std::vector<i18n::Value>{
                                     date_cell(h.date_effet),
                                     h.ancien_statut ? i18n::Value(components::status_text(*h.ancien_statut))
                                                     : i18n::Value(),
                                     components::status_text(h.nouveau_statut), text_value(h.motif)});
            return out;
        },
        this);
    if (rows) t_hist->set_rows(*rows);
}

void DriverFile::open_stored(const std::vector<QString>& paths) {
    open_attachments(this, paths);
}

void DriverFile::new_permit() {
    PermitDialog dlg(ctx, driver_id, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) refresh();
}

void DriverFile::edit_permit() {
    const auto id = selected(t_permits);
    if (!id) return;
    PermitDialog dlg(ctx, driver_id, *id, this);
    if (dlg.exec() == QDialog::Accepted) refresh();
}

void DriverFile::open_permit_scan() {
    const auto id = selected(t_permits);
    if (!id) return;
    const Id driver = driver_id;
    const auto paths =
        components::query([&](db::Session& s) { return reads::permit_scans(s, ctx.actor, driver, *id); });
    if (paths) open_stored(*paths);
}

void DriverFile::new_contract() {
    ContractDialog dlg(ctx, driver_id, std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted) refresh();
}

void DriverFile::new_amendment() {
    const auto id = selected(t_contracts);
    if (!id) {
        components::prompts().info(this, i18n::tr("drivers.select_contract"));
        return;
    }
    ContractDialog dlg(ctx, driver_id, *id, this);
    if (dlg.exec() == QDialog::Accepted) refresh();
}

void DriverFile::open_contract_scan() {
    const auto id = selected(t_contracts);
    if (!id) return;
    const Id driver = driver_id;
    const auto paths =
        components::query([&](db::Session& s) { return reads::contract_scan(s, ctx.actor, driver, *id); });
    if (paths) open_stored(*paths);
}

void DriverFile::add_doc() {
    const auto path = components::prompts().open_file(this, i18n::tr("drivers.add_document"), QString(),
                                                      QString::fromLatin1(DOCUMENT_FILTER));
    if (!path || path->isEmpty()) return;
    const auto kind =
        components::prompts().get_text(this, i18n::tr("drivers.add_document"), i18n::tr("drivers.doc_type"));
    if (!kind) return;
    const QString source = *path, typed = *kind;
    const auto added = components::run_service(this, [&](db::Session& s) {
        return services::driver_service::add_document(s, ctx.actor, driver_id, typed, source).id;
    });
    if (added) refresh();
}

void DriverFile::open_doc() {
    const auto id = selected(t_docs);
    if (!id) return;
    const Id driver = driver_id;
    const auto paths =
        components::query([&](db::Session& s) { return reads::document_file(s, ctx.actor, driver, *id); });
    if (paths) open_stored(*paths);
}

}  // namespace darsova::ui::drivers
