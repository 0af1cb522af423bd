#include "darsova/ui/modules/staff/staff_manage_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/i18n/translation.h"
#include "darsova/reports/staff_reports.h"
#include "darsova/services/staff_reads.h"
#include "darsova/services/staff_service.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/staff/staff_file.h"
#include "darsova/ui/modules/staff/staff_form.h"

namespace darsova::ui::staff {

namespace {

using components::named;
using Id = std::int64_t;
namespace reads = services::staff_reads;

QStringList list_headers(bool sees_pay) {
    QStringList out = i18n::tr_all({"students.code", "staff.name"});
    if (sees_pay) out << i18n::tr("parents.cin");
    out << i18n::tr("students.phone");
    if (sees_pay) out << i18n::tr("staff.salary");
    out << i18n::tr("common.status");
    return out;
}

QPushButton* action(const QString& text, const char* name, bool enabled) {
    auto* b = named(new QPushButton(text), name);
    b->setEnabled(enabled);
    return b;
}

}  // namespace

StaffManageTab::StaffManageTab(components::AppContext& context, const QString& code, QWidget* parent)
    : QWidget(parent), ctx(context), categorie(code) {
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };
    can_manage = can(perm::DEPENSES_GERER);
    sees_pay = reads::sees_pay(ctx.actor);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    search = named(new QLineEdit, "staff_search");
    search->setPlaceholderText(i18n::tr("staff.search_hint"));
    search->setClearButtonEnabled(true);
    status = named(new QComboBox, "staff_status");
    const auto statuses = components::status_items(services::staff_service::STAFF_STATUSES);
    components::fill_combo(status, statuses, i18n::tr("common.all"));
    btn_new = named(components::primary_button(i18n::tr("staff.new")), "staff_new");
    btn_new->setEnabled(can_manage);
    filters->addWidget(search, 1);
    filters->addWidget(status);
    filters->addWidget(btn_new);
    layout->addLayout(filters);

    table = named(new components::DataTable(list_headers(sees_pay), nullptr, false), "staff_table");
    layout->addWidget(table, 1);

    btn_file = action(i18n::tr("staff.open_file"), "staff_file", StaffFile::may_open(ctx.actor));
    btn_edit = action(i18n::tr("common.edit"), "staff_edit", can_manage);
    btn_sheet = action(i18n::tr("staff.print_sheet"), "staff_print_sheet", can(perm::DOCUMENTS_VOIR));
    btn_export = action(i18n::tr("common.export_excel"), "staff_export", can(perm::DOCUMENTS_EXPORTER));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btn_file, btn_edit, btn_sheet, btn_export}) flow->addWidget(b);
    layout->addWidget(actions);

    const auto slot = [this](void (StaffManageTab::*fn)()) {
        return [this, fn] { components::guarded(this, [this, fn] { (this->*fn)(); }); };
    };
    connect(search, &QLineEdit::textChanged, this,
            [this] { components::guarded(this, [this] { apply_search(); }); });
    connect(status, &QComboBox::currentIndexChanged, this, slot(&StaffManageTab::refresh));
    connect(table->view, &QAbstractItemView::doubleClicked, this, slot(&StaffManageTab::open_file));
    connect(btn_new, &QPushButton::clicked, this, slot(&StaffManageTab::new_staff));
    connect(btn_file, &QPushButton::clicked, this, slot(&StaffManageTab::open_file));
    connect(btn_edit, &QPushButton::clicked, this, slot(&StaffManageTab::edit));
    connect(btn_sheet, &QPushButton::clicked, this, slot(&StaffManageTab::print_sheet));
    connect(btn_export, &QPushButton::clicked, this, slot(&StaffManageTab::export_list));
}

void StaffManageTab::refresh() {
    const QVariant wanted = status->currentData();
    const auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const auto rows = reads::staff_rows(
                s, ctx.actor, categorie,
                wanted.isValid() ? std::optional<QString>(wanted.toString()) : std::nullopt);
            // Each status text once, not once per row.
            std::map<QString, QString> status_texts;
            std::vector<drivers::SearchedRow> out;
            out.reserve(rows.size());
            for (const auto& r : rows) {
                auto text = status_texts.find(r.statut);
                if (text == status_texts.end())
                    text = status_texts.emplace(r.statut, components::status_text(r.statut)).first;
                std::vector<i18n::Value> cells;
                cells.reserve(6);
                cells.emplace_back(r.code);
                cells.emplace_back(r.nom_complet);
                if (sees_pay) cells.push_back(components::text_cell(r.cin));
                cells.push_back(components::phone_cell(r.telephone));
                if (sees_pay) cells.emplace_back(r.salaire ? components::fmt_money(*r.salaire) : QString());
                cells.push_back(text->second);
                out.push_back({components::TableRow(r.id, std::move(cells)), reads::search_text(r)});
            }
            return out;
        },
        this);
    if (read) listed_ = std::move(*read);
    apply_search();
}

void StaffManageTab::apply_search() {
    table->set_rows(drivers::matching(listed_, search->text()));
}

std::optional<Id> StaffManageTab::selected_for(const QPushButton* button) const {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !button->isEnabled()) return std::nullopt;
    return id.toLongLong();
}

void StaffManageTab::new_staff() {
    if (!btn_new->isEnabled()) return;
    StaffForm form(ctx, categorie, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    refresh();
    if (form.staff_id) table->select_id(*form.staff_id);
}

void StaffManageTab::edit() {
    const auto id = selected_for(btn_edit);
    if (!id) return;
    StaffForm form(ctx, categorie, *id, this);
    if (form.exec() == QDialog::Accepted) refresh();
}

void StaffManageTab::open_file() {
    const auto id = selected_for(btn_file);
    if (!id) return;
    StaffFile file(ctx, *id, this);
    file.exec();
    refresh();
}

void StaffManageTab::print_sheet() {
    const auto id = selected_for(btn_sheet);
    if (!id) return;
    const int row = table->view->currentIndex().row();
    const QString code = row >= 0 ? table->proxy->index(row, 0).data().toString() : QString();
    const Id staff_id = *id;
    const services::Actor actor = ctx.actor;
    components::print_pdf(
        this, i18n::tr("staff.print_sheet"), QStringLiteral("personnel_") + code,
        [staff_id, actor](db::Session& s, const QString& path) {
            return reports::staff_reports::staff_sheet_pdf(s, staff_id, path, actor);
        },
        // The sheet journals itself in the session it is given: one short write.
        components::BuildOn::WindowThread);
}

void StaffManageTab::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("PERSONNEL_SALARIE"),
                                  QStringLiteral("personnel_") + categorie + QStringLiteral(".xlsx"),
                                  categorie.left(31));
}

}  // namespace darsova::ui::staff
