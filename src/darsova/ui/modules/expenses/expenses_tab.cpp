#include "darsova/ui/modules/expenses/expenses_tab.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/expense_reports.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/expenses/categories_dialog.h"
#include "darsova/ui/modules/expenses/expense_form.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::expenses {

namespace {

using components::named;
namespace es_reads = services::expenses::reads;

const QLatin1String EXPENSE_SOURCE("DEPENSE");

std::vector<components::ComboItem> category_items(db::Session& s) {
    std::vector<components::ComboItem> items;
    for (const auto& c : es_reads::category_choices(s, false, false))
        items.push_back({c.label, QVariant::fromValue<qlonglong>(c.id)});
    return items;
}

}  // namespace

QVariant journal_row_id(const QString& source, std::int64_t source_id) {
    return source + QLatin1Char('/') + QString::number(source_id);
}

ExpensesTab::ExpensesTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const QDate today = clock::today();
    d1 = named(finance::date_edit(QDate(today.year(), today.month(), 1)), "expenses_from");
    d2 = named(finance::date_edit(today), "expenses_to");
    cat = named(new QComboBox, "expenses_category");
    // Sized for an ordinary label, not the longest one, so the search field keeps its room.
    cat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cat->setMinimumContentsLength(16);
    cat->setMaximumWidth(cat->fontMetrics().averageCharWidth() * 30);
    components::fill_combo(cat, {}, i18n::tr("finance.all_categories"));
    with_payroll = named(new QCheckBox(i18n::tr("expenses.include_payroll")), "expenses_with_payroll");
    with_payroll->setChecked(true);
    text = named(new QLineEdit, "expenses_search");
    text->setPlaceholderText(i18n::tr("expenses.search_hint"));
    auto* search = named(new QPushButton(i18n::tr("common.search")), "expenses_search_button");
    connect(search, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    connect(with_payroll, &QCheckBox::toggled, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    filters->addWidget(new QLabel(i18n::tr("finance.from")));
    filters->addWidget(d1);
    filters->addWidget(new QLabel(i18n::tr("finance.to")));
    filters->addWidget(d2);
    filters->addWidget(cat);
    filters->addWidget(with_payroll);
    filters->addWidget(text, 1);
    filters->addWidget(search);
    layout->addLayout(filters);

    auto* split = named(new QSplitter(Qt::Horizontal), "expenses_split");
    table = named(
        new components::DataTable(i18n::tr_all({"common.date", "finance.category", "expenses.description",
                                                "expenses.beneficiary", "finance.amount", "expenses.source"}),
                                  split, false),
        "expenses_table");
    split->addWidget(table);
    auto* pane = new QWidget(split);
    auto* pane_layout = new QVBoxLayout(pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    total = components::own_name(named(new QLabel(pane), "KpiValue"), "expenses_total");
    pane_layout->addWidget(total);
    by_cat =
        named(new components::DataTable(i18n::tr_all({"finance.category", "finance.amount"}), pane, false),
              "expenses_by_category");
    pane_layout->addWidget(by_cat, 1);
    split->addWidget(pane);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({5000, 2000});  // the journal keeps most of the width from the start
    layout->addWidget(split, 1);
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { edit(); }); });

    auto* actions = new QWidget;
    auto* row = new components::FlowLayout(actions);
    const auto button = [&](QPushButton* b, const char* name, const char* permission,
                            void (ExpensesTab::*slot)(), QLayout* into = nullptr) {
        named(b, name);
        components::allow(b, ctx.actor.can(QString::fromLatin1(permission)));
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        if (into)
            into->addWidget(b);
        else
            row->addWidget(b);
        return b;
    };
    const auto plain = [](const char* key) { return new QPushButton(i18n::tr(key)); };
    btn_new = button(components::primary_button(i18n::tr("expenses.new")), "expenses_new",
                     perm::DEPENSES_GERER, &ExpensesTab::new_expense);
    btn_new->setObjectName(QStringLiteral("Primary"));  // the theme's name wins over the page's
    components::own_name(btn_new, "expenses_new");
    btn_edit = button(plain("common.edit"), "expenses_edit", perm::DEPENSES_GERER, &ExpensesTab::edit);
    btn_cancel =
        button(plain("expenses.cancel"), "expenses_cancel", perm::DEPENSES_ANNULER, &ExpensesTab::cancel);
    btn_cancel->setObjectName(QStringLiteral("Danger"));
    components::own_name(btn_cancel, "expenses_cancel");
    btn_receipt = button(plain("expenses.open_receipt"), "expenses_receipt", perm::DEPENSES_VOIR,
                         &ExpensesTab::open_receipt);
    // The categories are kept under their totals, leaving the bar below the journal on one row.
    btn_categories = button(plain("expenses.categories"), "expenses_categories", perm::DEPENSES_VOIR,
                            &ExpensesTab::categories, pane_layout);
    btn_print = button(plain("expenses.print_state"), "expenses_print", perm::DOCUMENTS_VOIR,
                       &ExpensesTab::print_state);
    btn_export = button(plain("common.export_excel"), "expenses_export", perm::DOCUMENTS_EXPORTER,
                        &ExpensesTab::export_rows);
    layout->addWidget(actions);
}

namespace {

// What one reload reads: the filter's categories, then the journal of the period.
struct JournalRead {
    std::vector<components::ComboItem> categories;
    std::optional<es_reads::Id> chosen;  // the category asked for, when it is still listed
    es_reads::Journal journal;
};

JournalRead read_journal(db::Session& s, const services::Actor& actor, es_reads::JournalFilter filter,
                         std::optional<es_reads::Id> wanted) {
    JournalRead r;
    r.categories = category_items(s);
    for (const auto& item : r.categories)
        if (wanted && item.data.toLongLong() == *wanted) r.chosen = wanted;
    filter.category_id = r.chosen;
    r.journal = es_reads::journal(s, actor, filter);
    return r;
}

}  // namespace

void ExpensesTab::refresh() {
    es_reads::JournalFilter filter;
    filter.start = d1->date();
    filter.end = d2->date();
    filter.with_payroll = with_payroll->isChecked();
    filter.text = text->text();
    std::optional<es_reads::Id> wanted;
    if (const QVariant chosen = cat->currentData(); chosen.isValid()) wanted = chosen.toLongLong();
    // A year's journal of a large centre takes longer to read than the window may wait: read off its
    // thread, the filter's items in the same read as the rows (the choice kept by identifier). A
    // reload asked for meanwhile runs after it and only the last one asked for is shown; a failed
    // one keeps what the tables and the total showed.
    components::run_in_background(
        this, {.label = i18n::tr("expenses.reading"), .reload = true},
        [actor = ctx.actor, filter, wanted] {
            return components::read_off_thread(
                [&](db::Session& s) { return read_journal(s, actor, filter, wanted); });
        },
        [this](const JournalRead& read) {
            // The filter shows what the rows were read with, whatever was picked meanwhile.
            components::fill_combo(cat, read.categories, i18n::tr("finance.all_categories"),
                                   read.chosen ? QVariant::fromValue<qlonglong>(*read.chosen) : QVariant());
            if (!read.chosen) cat->setCurrentIndex(0);
            show_journal(read.journal);
        });
}

void ExpensesTab::show_journal(const es_reads::Journal& journal) {
    // A year's journal holds tens of thousands of lines: their texts are written straight into the
    // table's cells, the dates, amounts and sources' names made once per distinct value.
    components::CellTexts texts;
    const auto& lines = journal.lines;
    table->set_texts(lines.size(), [&](std::size_t i, QVariant& id, QString* cell) {
        const auto& [line, label] = lines[i];
        id = journal_row_id(line.source, line.source_id);
        cell[0] = texts.date(line.date);
        cell[1] = label;
        cell[2] = line.label;
        cell[3] = line.beneficiary;
        cell[4] = texts.money(line.amount);
        cell[5] = texts.text(line.source, [](const QString& code) {
            return i18n::tr(QStringLiteral("expenses.src_%1").arg(code));
        });
    });
    std::vector<components::TableRow> by_category;
    for (const auto& c : journal.by_category)
        by_category.emplace_back(QVariant(c.code), std::vector<i18n::Value>{c.label, texts.money(c.total)});
    by_cat->set_rows(std::move(by_category));
    total->setText(i18n::tr("expenses.total_line", {{"total", components::fmt_money(journal.total)}}));
}

std::optional<std::int64_t> ExpensesTab::selected_expense() {
    const QString rid = table->selected_id().toString();
    const auto slash = rid.indexOf(QLatin1Char('/'));
    if (slash < 0 || QStringView(rid).left(slash) != EXPENSE_SOURCE) {
        components::prompts().info(this, i18n::tr("expenses.select_expense"));
        return std::nullopt;
    }
    return QStringView(rid).mid(slash + 1).toLongLong();
}

void ExpensesTab::new_expense() {
    ExpenseForm form(ctx, std::nullopt, this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void ExpensesTab::edit() {
    const auto id = selected_expense();
    if (!id) return;
    // The button is disabled then; a double click reaches this test.
    if (!ctx.actor.can(perm::DEPENSES_GERER)) return;
    ExpenseForm form(ctx, *id, this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void ExpensesTab::cancel() {
    const auto id = selected_expense();
    if (!id) return;
    const auto reason =
        components::prompts().get_text(this, i18n::tr("expenses.cancel"), i18n::tr("common.reason"));
    if (!reason) return;
    if (!components::confirm(this, i18n::tr("expenses.confirm_cancel"))) return;
    // The service trims the reason and refuses a blank one.
    const auto done = components::run_service(
        this, [&](db::Session& s) { services::expenses::cancel_expense(s, ctx.actor, *id, *reason); });
    if (done) ctx.changed(this);
}

void ExpensesTab::open_receipt() {
    const auto id = selected_expense();
    if (!id) return;
    struct Receipt {
        QString stored;
        db::OpenableFile file;
    };
    // Logged only: a failed read does nothing.
    const auto receipt = components::query([&](db::Session& s) {
        Receipt out;
        const auto d = services::expenses::get_expense(s, *id);
        out.stored = d.justificatif.value_or(QString());
        if (!out.stored.isEmpty()) out.file = services::expenses::receipt_to_open(s, ctx.actor, *id);
        return out;
    });
    if (!receipt) return;
    if (receipt->stored.isEmpty()) {
        components::prompts().info(this, i18n::tr("expenses.no_receipt"));
        return;
    }
    // Only a file inside the attachments folder, of a document's content, reaches the desktop.
    if (!receipt->file.ok()) {
        components::prompts().warn(this, i18n::tr(receipt->file.error_key, {{"path", receipt->stored}}));
        return;
    }
    components::prompts().open_url(QUrl::fromLocalFile(receipt->file.path));
}

void ExpensesTab::categories() {
    CategoriesDialog dialog(ctx, this);
    dialog.exec();
    ctx.changed(this);  // whatever closed it: a new or changed category reaches the filter at once
}

void ExpensesTab::print_state() {
    // The whole period, every category, whatever the tab's category, switch and text.
    const QDate start = d1->date(), end = d2->date();
    components::print_pdf(this, i18n::tr("expenses.print_state"), QStringLiteral("etat_depenses.pdf"),
                          [start, end, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::expense_reports::expenses_pdf(s, start, end, path, actor);
                          });
}

void ExpensesTab::export_rows() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("DEPENSES"),
                                  QStringLiteral("depenses.xlsx"), i18n::tr("nav.expenses"));
}

}  // namespace darsova::ui::expenses
