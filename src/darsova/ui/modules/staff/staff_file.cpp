#include "darsova/ui/modules/staff/staff_file.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/staff_documents.h"
#include "darsova/services/staff_reads.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/driver_fields.h"

namespace darsova::ui::staff {

namespace {

using components::DataTable;
using components::TableRow;
using Id = std::int64_t;
namespace reads = services::staff_reads;

const QString DASH = QStringLiteral(" \u2014 ");

}  // namespace

bool StaffFile::may_open(const services::Actor& actor) {
    return reads::sees_pay(actor) || actor.can(perm::DEPENSES_GERER) || actor.can(perm::PAIE_PERSONNEL_GERER);
}

StaffFile::StaffFile(components::AppContext& context, Id staff, QWidget* parent)
    : QDialog(parent), ctx(context), staff_id(staff) {
    setObjectName(QStringLiteral("StaffFile"));
    sees_pay = reads::sees_pay(ctx.actor);
    auto* lay = new QVBoxLayout(this);
    header = new QLabel;
    header->setObjectName(QStringLiteral("PageTitle"));
    lay->addWidget(header);
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("FileTabs"));
    lay->addWidget(tabs, 1);

    using Read = void (StaffFile::*)();
    const auto tab = [this](Read read, const char* title) {
        return drivers::file_tab(
            tabs, [this, read] { (this->*read)(); }, title);
    };
    const auto table = drivers::file_table;

    tab(&StaffFile::read_payments, "payroll.tab_payments")
        ->addWidget(t_pay = table("t_pay", {"common.date", "payroll.month", "payroll.amount", "finance.mode",
                                            "finance.reference"}),
                    1);
    tab(&StaffFile::read_advances, "payroll.tab_advances")
        ->addWidget(t_adv = table("t_adv", {"common.date", "payroll.amount", "payroll.balance",
                                            "common.reason", "common.status"}),
                    1);
    auto* docs = tab(&StaffFile::read_documents, "drivers.tab_documents");
    t_docs = table("t_docs", {"drivers.doc_type", "drivers.observations", "common.date"});
    docs->addWidget(t_docs, 1);
    auto* row = new QHBoxLayout;
    btn_add_doc = components::named(new QPushButton(i18n::tr("drivers.add_document")), "staff_add_document");
    btn_add_doc->setEnabled(ctx.actor.can(perm::PAIE_PERSONNEL_GERER));
    btn_open_doc =
        components::named(new QPushButton(i18n::tr("drivers.open_document")), "staff_open_document");
    row->addWidget(btn_add_doc);
    row->addWidget(btn_open_doc);
    row->addStretch(1);
    docs->addLayout(row);
    connect(btn_add_doc, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { add_doc(); }); });
    connect(btn_open_doc, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { open_doc(); }); });
    connect(t_docs->view, &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { open_doc(); }); });

    // Visible but closed without the pay right; the documents are then the tab in front.
    for (int i : {PAYMENTS_TAB, ADVANCES_TAB}) tabs->setTabEnabled(i, sees_pay);
    if (!sees_pay) tabs->setCurrentIndex(DOCUMENTS_TAB);

    drivers::close_button(this, lay);

    components::fit_dialog(this, 800, 480);
    components::follow_tabs(this, tabs);  // after the tabs: adding them read nothing
    refresh();
}

void StaffFile::refresh() {
    if (read_head()) components::refresh_current_tab(tabs);
}

bool StaffFile::read_head() {
    const Id id = staff_id;
    const auto p =
        components::query([&](db::Session& s) { return reads::file_head(s, ctx.actor, id); }, this);
    if (!p) return false;
    setWindowTitle(p->code + DASH + p->nom_complet());
    header->setText(drivers::file_heading(p->nom_complet(), p->code, p->statut));
    return true;
}

void StaffFile::read_payments() {
    if (!sees_pay) return;
    const Id id = staff_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& r : reads::file_settlements(s, ctx.actor, id))
                out.emplace_back(r.id, drivers::settlement_cells(r));
            return out;
        },
        this);
    if (rows) t_pay->set_rows(*rows);
}

void StaffFile::read_advances() {
    if (!sees_pay) return;
    const Id id = staff_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& a : reads::file_advances(s, ctx.actor, id))
                out.emplace_back(a.id, drivers::advance_cells(a));
            return out;
        },
        this);
    if (rows) t_adv->set_rows(*rows);
}

void StaffFile::read_documents() {
    const Id id = staff_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& d : reads::file_documents(s, id))
                out.emplace_back(d.id, std::vector<i18n::Value>{d.type, components::text_cell(d.description),
                                                                components::fmt_date(d.date)});
            return out;
        },
        this);
    if (rows) t_docs->set_rows(*rows);
}

void StaffFile::add_doc() {
    if (!btn_add_doc->isEnabled()) return;
    const auto path = components::prompts().open_file(this, i18n::tr("drivers.add_document"), QString(),
                                                      QString::fromLatin1(drivers::DOCUMENT_FILTER));
    if (!path || path->isEmpty()) return;
    const auto kind =
        components::prompts().get_text(this, i18n::tr("drivers.add_document"), i18n::tr("drivers.doc_type"));
    if (!kind) return;
    const QString source = *path, typed = *kind;
    const auto added = components::run_service(this, [&](db::Session& s) {
        return services::staff_service::add_document(s, ctx.actor, staff_id, typed, source).id;
    });
    if (added) refresh();
}

void StaffFile::open_doc() {
    const QVariant selected = t_docs->selected_id();
    if (!selected.isValid()) return;
    const Id staff = staff_id, doc = selected.toLongLong();
    const auto path = components::query([&](db::Session& s) { return reads::document_file(s, staff, doc); });
    if (path) drivers::open_attachments(this, {*path});
}

}  // namespace darsova::ui::staff
