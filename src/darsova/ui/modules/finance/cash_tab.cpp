#include "darsova/ui/modules/finance/cash_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/students/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_size_memo.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/header_fit_pause.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/receipt_dialog.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::finance {

namespace {

using components::named;
namespace fin = services::finance;
namespace fin_reads = services::finance::reads;
namespace stu_reads = services::students::reads;

// Payers listed for one search; the search runs at every keystroke.
constexpr int kPayerLimit = 200;

QPushButton* action(const QString& text, const char* name, bool enabled) {
    auto* b = named(new QPushButton(text), name);
    components::allow(b, enabled);  // under a right
    return b;
}

}  // namespace

QVariant PayerRef::data() const {
    return QVariantList{kind, QVariant::fromValue<qlonglong>(id)};
}

std::optional<PayerRef> PayerRef::from(const QVariant& data) {
    const QVariantList parts = data.toList();
    if (parts.size() != 2) return std::nullopt;
    return PayerRef{parts[0].toString(), parts[1].toLongLong()};
}

const std::array<const char*, 11> CashTab::COLS = {"",
                                                   "nav.students",
                                                   "finance.month",
                                                   "finance.category",
                                                   "finance.label",
                                                   "finance.net",
                                                   "finance.paid",
                                                   "finance.rest",
                                                   "finance.due_date",
                                                   "common.status",
                                                   "finance.to_allocate"};

CashTab::CashTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    no_right = new QLabel(i18n::tr("finance.no_collect_right"));
    no_right->setObjectName(QStringLiteral("Alert"));
    layout->addWidget(no_right);
    no_right->setHidden(ctx.actor.can(perm::FINANCES_ENCAISSER));
    layout->addWidget(build_payer_row());

    balance = new QLabel;
    balance->setObjectName(QStringLiteral("Info"));  // the theme's information style
    balance->setWordWrap(true);
    layout->addWidget(balance);

    table = named(new QTableWidget(0, static_cast<int>(COLS.size())), "cash_dues");
    QStringList headers;
    for (const char* key : COLS) headers << (*key ? i18n::tr(key) : QString());
    table->setHorizontalHeaderLabels(headers);
    components::pick_rows_grid(table);
    // Its columns fit their texts after every refill: each text is measured once.
    new components::CellSizeMemo(table);
    table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The amount fields stand in the cells: every row as tall as a field, and the column as wide as
    // its widest field (fitting to the contents would leave the fields out and cut "DH" short).
    table->horizontalHeader()->setSectionResizeMode(COL_AMOUNT, QHeaderView::Fixed);
    {
        const std::unique_ptr<components::AmountField> probe(money_spin());
        probe->setObjectName(QStringLiteral("CellAmount"));
        probe->ensurePolished();
        table->verticalHeader()->setMinimumSectionSize(probe->sizeHint().height());
        table->verticalHeader()->setDefaultSectionSize(
            std::max(table->verticalHeader()->defaultSectionSize(), probe->sizeHint().height()));
    }
    connect(table, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { components::guarded(this, [&] { _check_changed(item); }); });
    layout->addWidget(table, 1);

    layout->addWidget(build_actions());
    layout->addWidget(build_payment_card());
}

QWidget* CashTab::build_payer_row() {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    r_student = named(new QRadioButton(i18n::tr("finance.payer_student")), "cash_kind_student");
    r_parent = named(new QRadioButton(i18n::tr("finance.payer_parent")), "cash_kind_parent");
    r_student->setChecked(true);  // the two share the row's exclusive group
    search = named(new QLineEdit, "cash_search");
    search->setPlaceholderText(i18n::tr("finance.payer_search"));
    search->setMinimumWidth(240);
    payer = named(new QComboBox, "cash_payer");
    payer->setMinimumWidth(320);
    h->addWidget(r_student);
    h->addWidget(r_parent);
    h->addWidget(search);
    h->addWidget(payer, 1);

    // Switching the kind either way toggles the student button: one connection is enough.
    connect(r_student, &QRadioButton::toggled, this,
            [this] { components::guarded(this, [this] { _search(); }); });
    connect(search, &QLineEdit::textChanged, this,
            [this] { components::guarded(this, [this] { _search(); }); });
    connect(payer, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { payer_changed(); }); });
    return row;
}

QWidget* CashTab::build_actions() {
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };
    btn_select_all = action(i18n::tr("finance.select_all"), "cash_select_all", can(perm::FINANCES_ENCAISSER));
    btn_clear = action(i18n::tr("finance.clear_allocation"), "cash_clear", can(perm::FINANCES_ENCAISSER));
    btn_reduction =
        action(i18n::tr("finance.due_reduction"), "cash_reduction", can(perm::FINANCES_REDUCTIONS));
    btn_cancel_due =
        action(i18n::tr("finance.cancel_due"), "cash_cancel_due", can(perm::FINANCES_ANNULER_PAIEMENT));

    auto* row = new QWidget;
    auto* flow = new components::FlowLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    const std::pair<QPushButton*, void (CashTab::*)()> buttons[] = {{btn_select_all, &CashTab::select_all},
                                                                    {btn_clear, &CashTab::clear_allocation},
                                                                    {btn_reduction, &CashTab::due_reduction},
                                                                    {btn_cancel_due, &CashTab::cancel_due}};
    for (const auto& [button, slot] : buttons) {
        flow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, slot = slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
    }
    flow->addStretch(1);
    return row;
}

QWidget* CashTab::build_payment_card() {
    auto* card = new components::Card;
    auto* grid = new QGridLayout(card);
    const auto caption = [](const char* key) { return new QLabel(i18n::tr(key)); };

    received = named(money_spin(), "cash_received");
    btn_auto = named(new QPushButton(i18n::tr("finance.auto_allocate")), "cash_auto");
    pay_date = named(date_edit(std::nullopt), "cash_date");
    mode = named(new QComboBox, "cash_mode");
    reference = named(new QLineEdit, "cash_reference");
    remark = named(new QLineEdit, "cash_remark");
    total = new QLabel;
    total->setObjectName(QStringLiteral("AmountBox"));  // the theme's large bold amount
    btn_pay = components::primary_button(i18n::tr("finance.collect"));
    components::allow(btn_pay, ctx.actor.can(perm::FINANCES_ENCAISSER));
    print_after = named(new QCheckBox(i18n::tr("finance.print_receipt_after")), "cash_print_after");
    print_after->setChecked(true);

    grid->addWidget(caption("finance.amount_received"), 0, 0);
    grid->addWidget(received, 0, 1);
    grid->addWidget(btn_auto, 0, 2);
    grid->addWidget(caption("common.date"), 0, 3);
    grid->addWidget(pay_date, 0, 4);
    grid->addWidget(caption("finance.total_allocated"), 0, 5);
    grid->addWidget(caption("finance.mode"), 1, 0);
    grid->addWidget(mode, 1, 1);
    grid->addWidget(caption("finance.reference"), 1, 2);
    grid->addWidget(reference, 1, 3, 1, 2);
    grid->addWidget(total, 1, 5);
    grid->addWidget(caption("finance.remark"), 2, 0);
    grid->addWidget(remark, 2, 1, 1, 5);
    // The long choice stands beside the button it governs, not in the button's column, which it
    // would widen past a 1280-pixel screen.
    grid->addWidget(print_after, 3, 1, 1, 4, Qt::AlignRight);
    grid->addWidget(btn_pay, 3, 5);

    connect(btn_auto, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { auto_allocate(); }); });
    connect(btn_pay, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { collect(); }); });
    return card;
}

void CashTab::_search() {
    const PayerQuery wanted = payer_query();
    const auto items = components::query([&](db::Session& s) {
        return stu_reads::payer_choices(s, wanted.kind, wanted.text, kPayerLimit, parents_);
    });
    fill_payers(items.value_or(std::vector<fin_reads::Choice>{}), /*keep_unlisted=*/false);
    payer_changed();  // the refill signals no change of index
}

void CashTab::payer_changed() {
    // A keystroke that leaves the same payer chosen rebuilds nothing: the rows, ticks and amounts
    // typed stay as they are.
    const QVariant current = payer->currentData();
    if (shown_payer_.isValid() && current == shown_payer_) return;
    // Nor does one typed with no payer chosen, while no dues are shown: there is nothing to read.
    if (!current.isValid() && !shown_payer_.isValid() && dues_.empty()) return;
    load_dues();
}

CashTab::PayerQuery CashTab::payer_query() const {
    return {r_student->isChecked() ? QStringLiteral("E") : QStringLiteral("P"), search->text()};
}

void CashTab::fill_payers(const std::vector<fin_reads::Choice>& choices, bool keep_unlisted) {
    const QString kind = payer_query().kind;
    const QVariant current = payer->currentData();
    const QString current_text = payer->currentText();
    // Only the rows that differ are rewritten, in place: a keystroke that finds the same names
    // rewrites none, and one that finds others makes no item again. The payer chosen stays chosen
    // when it is still listed.
    {
        const QSignalBlocker blocked(payer);
        // Its first entry says what the search found, so that the matches are known before the
        // list is opened: how many, or that none.
        const int found = static_cast<int>(choices.size());
        const QString none = payer_query().text.trimmed().isEmpty() ? i18n::tr("finance.choose_payer")
                             : found == 0                           ? i18n::tr("finance.no_payer_found")
                                          : i18n::tr("finance.payers_found", {{QStringLiteral("n"), found}});
        if (payer->count() == 0)
            payer->addItem(none);
        else if (payer->itemText(0) != none)
            payer->setItemText(0, none);
        const int rows = static_cast<int>(choices.size());
        for (int i = 0; i < rows; ++i) {
            const auto& c = choices[static_cast<std::size_t>(i)];
            const QVariant data = PayerRef{kind, c.id}.data();
            const QString text = i18n::bidi_cell(c.label);
            if (i + 1 >= payer->count()) {
                payer->addItem(text, data);
                continue;
            }
            if (payer->itemData(i + 1) != data) payer->setItemData(i + 1, data);
            if (payer->itemText(i + 1) != text) payer->setItemText(i + 1, text);
        }
        if (payer->count() > rows + 1) payer->model()->removeRows(rows + 1, payer->count() - rows - 1);
        const int kept = current.isValid() ? payer->findData(current) : 0;
        payer->setCurrentIndex(std::max(kept, 0));
    }
    // A payer chosen outside the search (select_payer) stays chosen across a reload.
    if (keep_unlisted && current.isValid() && payer->findData(current) < 0) {
        const QSignalBlocker blocked(payer);
        payer->addItem(current_text, current);
        payer->setCurrentIndex(payer->count() - 1);
    }
}

void CashTab::select_payer(const QString& kind, Id pid) {
    // Each change runs the search through the signals: the first payers of that kind, unfiltered.
    (kind == u"E" ? r_student : r_parent)->setChecked(true);
    search->clear();
    const PayerRef wanted{kind, pid};
    int index = payer->findData(wanted.data());
    if (index < 0) {
        // Outside the list (beyond the first payers, or not active): listed at the end.
        const auto text =
            components::query([&](db::Session& s) { return stu_reads::payer_text(s, kind, pid); });
        // A payer that cannot be read is not offered: no payer stays chosen, with no dues.
        if (!text || !*text) {
            payer->setCurrentIndex(0);
            return;
        }
        payer->addItem(**text, wanted.data());
        index = payer->count() - 1;
    }
    payer->setCurrentIndex(index);  // a change of index loads the dues
}

void CashTab::refresh() {
    // One read: the modes, the payers of the search, and the current payer's dues.
    const PayerQuery wanted = payer_query();
    const auto who = PayerRef::from(payer->currentData());
    const QDate today = clock::today();  // once for the whole load
    struct Read {
        std::vector<fin_reads::Choice> modes, payers;
        fin_reads::CashDues dues;
    };
    auto read = components::query(
        [&](db::Session& s) {
            Read r;
            r.modes = fin_reads::active_modes(s);
            r.payers = stu_reads::payer_choices(s, wanted.kind, wanted.text, kPayerLimit, parents_);
            if (who)
                r.dues = fin_reads::cash_dues(s, fin_reads::payer_students(s, who->kind, who->id), today);
            return r;
        },
        this);
    if (read) {
        std::vector<components::ComboItem> modes;
        for (const auto& m : read->modes) modes.push_back({m.label, QVariant::fromValue<qlonglong>(m.id)});
        components::fill_combo(mode, modes);
        fill_payers(read->payers, /*keep_unlisted=*/true);
    }
    // A failed read empties the dues: an allocation must never stand against rows not read again.
    shown_payer_ = read && who ? who->data() : QVariant();
    show_dues(read ? std::move(read->dues) : fin_reads::CashDues{});
}

void CashTab::load_dues() {
    const auto who = PayerRef::from(payer->currentData());
    const QDate today = clock::today();  // once for the whole load
    auto read = components::query(
        [&](db::Session& s) {
            if (!who) return fin_reads::CashDues{};
            return fin_reads::cash_dues(s, fin_reads::payer_students(s, who->kind, who->id), today);
        },
        this);
    shown_payer_ = read && who ? who->data() : QVariant();
    show_dues(read ? std::move(*read) : fin_reads::CashDues{});
}

void CashTab::show_dues(fin_reads::CashDues got) {
    dues_ = std::move(got.dues);

    {
        // The rows already there keep their items and amount fields, refilled: after a payment the
        // same family's dues come back, and making dozens of styled fields again was most of the
        // wait for the receipt. Rows beyond the new count go with their fields.
        const QSignalBlocker blocked(table);
        const components::HeaderFitPause fit_once(table->horizontalHeader());
        table->setRowCount(static_cast<int>(dues_.size()));
        const auto item_at = [this](int r, int c, Qt::ItemFlags flags) {
            QTableWidgetItem* item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(flags);  // before it is in the table: a change after costs a relayout
                table->setItem(r, c, item);
            }
            return item;
        };
        const Qt::ItemFlags cell_flags = QTableWidgetItem().flags();
        for (int r = 0; r < static_cast<int>(dues_.size()); ++r) {
            const auto& e = dues_[static_cast<std::size_t>(r)];
            QTableWidgetItem* tick = item_at(r, COL_TICK, Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            tick->setCheckState(Qt::Unchecked);

            const QString cells[] = {e.student,
                                     e.mois,
                                     services::finance::due_category_label(e.categorie),
                                     e.libelle,
                                     components::fmt_money(e.net),
                                     components::fmt_money(e.paid),
                                     components::fmt_money(e.rest),
                                     components::fmt_date(e.date_limite),
                                     components::due_status_text(e.status)};
            const bool late = e.status == status::EN_RETARD;
            for (int c = 0; c < 9; ++c) {
                QTableWidgetItem* item = item_at(r, c + 1, cell_flags);
                item->setText(cells[c]);
                item->setData(Qt::ForegroundRole, late ? QVariant(QColor(Qt::darkRed)) : QVariant());
            }

            if (auto* field = spin(r)) {
                const QSignalBlocker quiet(field);  // a refill is not the user's entry
                field->setRange(Money(), e.rest);
                field->set_amount(Money());
                continue;
            }
            auto* field = money_spin(e.rest);
            field->setObjectName(QStringLiteral("CellAmount"));
            connect(field, &components::AmountField::amountChanged, this,
                    [this, r] { components::guarded(this, [this, r] { _amount_changed(r); }); });
            table->setCellWidget(r, COL_AMOUNT, field);
        }
    }
    fit_amount_column();

    if (got.balance) {
        const auto& b = *got.balance;
        balance->setText(i18n::tr("finance.balance_line",
                                  {{QStringLiteral("net"), components::fmt_money(b.total_net)},
                                   {QStringLiteral("paid"), components::fmt_money(b.total_paid)},
                                   {QStringLiteral("rest"), components::fmt_money(b.outstanding())},
                                   {QStringLiteral("late"), components::fmt_money(b.total_late)}}));
    } else {
        balance->setText(i18n::tr("finance.choose_payer"));
    }
    _update_total();
}

void CashTab::fit_amount_column() {
    int widest = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        if (auto* field = spin(r)) {
            field->ensurePolished();
            widest = std::max(widest, field->sizeHint().width());
            table->setRowHeight(r, std::max(table->rowHeight(r), field->sizeHint().height()));
        }
    // The fields sit inside the items' padding: the column is that much wider than the widest.
    const int fields = widest > 0 ? widest + components::cell_widget_inset(table) : 0;
    table->setColumnWidth(COL_AMOUNT,
                          std::max(table->horizontalHeader()->sectionSizeHint(COL_AMOUNT), fields));
}

components::AmountField* CashTab::spin(int row) const {
    return qobject_cast<components::AmountField*>(table->cellWidget(row, COL_AMOUNT));
}

void CashTab::_check_changed(QTableWidgetItem* item) {
    if (!item || item->column() != COL_TICK || item->row() >= static_cast<int>(dues_.size())) return;
    auto* field = spin(item->row());
    if (!field) return;
    {
        // The field's own change would come back here through _amount_changed.
        const QSignalBlocker blocked(field);
        field->set_amount(
            item->checkState() == Qt::Checked ? dues_[static_cast<std::size_t>(item->row())].rest : Money());
    }
    _update_total();
}

void CashTab::_amount_changed(int row) {
    auto* tick = table->item(row, COL_TICK);
    auto* field = spin(row);
    if (!tick || !field) return;
    {
        const QSignalBlocker blocked(table);
        tick->setCheckState(field->money().sign() > 0 ? Qt::Checked : Qt::Unchecked);
    }
    _update_total();
}

std::vector<std::pair<CashTab::Id, Money>> CashTab::allocations() const {
    std::vector<std::pair<Id, Money>> out;
    for (int r = 0; r < static_cast<int>(dues_.size()); ++r) {
        const auto* field = spin(r);
        if (field && field->money().sign() > 0)
            out.emplace_back(dues_[static_cast<std::size_t>(r)].id, field->money());
    }
    return out;
}

void CashTab::_update_total() {
    total->setText(components::fmt_money(fin::allocated_total(allocations())));
}

void CashTab::select_all() {
    // With the table's signals on: each box that changes takes its due's whole remaining amount.
    for (int r = 0; r < static_cast<int>(dues_.size()); ++r)
        if (auto* tick = table->item(r, COL_TICK)) tick->setCheckState(Qt::Checked);
}

void CashTab::clear_allocation() {
    for (int r = 0; r < static_cast<int>(dues_.size()); ++r)
        if (auto* tick = table->item(r, COL_TICK)) tick->setCheckState(Qt::Unchecked);
}

void CashTab::auto_allocate() {
    const auto proposal = fin_reads::propose_over(received->money(), dues_);
    for (int r = 0; r < static_cast<int>(dues_.size()); ++r)
        // With the field's signals on, so that its row is ticked or unticked to match.
        if (auto* field = spin(r)) field->set_amount(proposal.parts[static_cast<std::size_t>(r)]);
    if (proposal.excess.sign() > 0)
        components::prompts().warn(
            this, i18n::tr("errors.payment_exceeds_dues", {{QStringLiteral("excess"), proposal.excess}}));
    _update_total();
}

void CashTab::collect() {
    const auto alloc = allocations();
    if (alloc.empty()) {
        components::prompts().warn(this, i18n::tr("finance.nothing_allocated"));
        return;
    }
    // The payment is what is allocated, whatever the amount received says.
    const Total amount = fin::allocated_total(alloc);
    const auto who = PayerRef::from(payer->currentData());
    if (!components::confirm(this, i18n::tr("finance.confirm_collect",
                                            {{QStringLiteral("amount"), components::fmt_money(amount)}})))
        return;

    fin::PaymentOptions options;
    options.pay_date = pay_date->date();
    options.allocations = alloc;
    if (who && who->kind == u"E") options.eleve_id = who->id;
    if (who && who->kind == u"P") options.parent_id = who->id;
    options.reference = reference->text();  // the service trims it and checks it against the mode
    const QString note = remark->text().trimmed();
    if (!note.isEmpty()) options.remark = note;
    // No mode on offer: an identifier that names none, which the service refuses.
    const Id mode_id = mode->currentData().isValid() ? mode->currentData().toLongLong() : 0;

    const auto paid = components::run_service(this, [&](db::Session& s) {
        return fin::record_payment(s, ctx.actor, Money::of(amount), mode_id, options).id;
    });
    if (!paid) return;  // refused or failed, and said: the form stays as it was

    reference->clear();
    remark->clear();
    received->set_amount(Money());
    ctx.changed(this);
    if (print_after->isChecked()) {
        // Built in its own transaction, once the payment is committed; a failed build is said by
        // the preview itself and the payment stays recorded.
        components::ReceiptPreviewDialog preview(ctx, *paid, this);
        if (preview.ready()) preview.exec();
        return;
    }
    const auto number =
        components::query([&](db::Session& s) { return fin_reads::receipt_number(s, *paid); });
    components::prompts().info(this, i18n::tr("finance.collected", {{QStringLiteral("receipt"), number}}));
}

std::optional<fin_reads::DueRow> CashTab::_selected_due() {
    const int r = table->currentRow();
    if (r < 0 || r >= static_cast<int>(dues_.size())) {
        components::prompts().info(this, i18n::tr("finance.select_due"));
        return std::nullopt;
    }
    return dues_[static_cast<std::size_t>(r)];
}

void CashTab::due_reduction() {
    const auto e = _selected_due();
    if (!e) return;
    // The whole new reduction, in the amount field every screen uses ("1 500,50" reads as typed).
    const auto values = components::ask(
        this, i18n::tr("finance.due_reduction"),
        {components::FormRow(QStringLiteral("reduction"), i18n::tr("finance.reduction_amount"),
                             QStringLiteral("money"), e->reduction.to_qstring())});
    if (!values) return;
    const auto reason =
        components::prompts().get_text(this, i18n::tr("finance.due_reduction"), i18n::tr("common.reason"));
    if (!reason) return;
    const Money reduction = values->amount(QStringLiteral("reduction"));
    if (components::run_service(
            this, [&](db::Session& s) { fin::apply_due_reduction(s, ctx.actor, e->id, reduction, *reason); }))
        ctx.changed(this);
}

void CashTab::cancel_due() {
    const auto e = _selected_due();
    if (!e) return;
    const auto reason =
        components::prompts().get_text(this, i18n::tr("finance.cancel_due"), i18n::tr("common.reason"));
    if (!reason) return;
    if (!components::confirm(
            this, i18n::tr("finance.confirm_cancel_due",
                           {{QStringLiteral("label"), e->libelle}, {QStringLiteral("month"), e->mois}})))
        return;
    if (components::run_service(this, [&](db::Session& s) { fin::cancel_due(s, ctx.actor, e->id, *reason); }))
        ctx.changed(this);
}

}  // namespace darsova::ui::finance
