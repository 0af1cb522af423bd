/*
 * Builds the journal's widgets and ties its filters and buttons to reads and writes of payments.
 * The constructor reads no payment: rows arrive through refresh(), which copies the filter fields,
 * reads off the window's thread, then hands the journal to the total label and to the table.
 * reprint() and cancel() both start from the table's selected identifier, used as the payment's
 * id, and do nothing without one. A cancellation is written by the service and announced through
 * ctx.changed(); the table's rows are not edited here.
 */
#include "darsova/ui/modules/finance/payments_journal_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/reads.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"
#include "darsova/ui/modules/finance/journal_rows.h"
#include "darsova/ui/modules/finance/receipt_printing.h"

namespace darsova::ui::finance {

namespace {

using components::named;

}  // namespace

// Widgets and inner layouts are created without a parent. Adding them to the layout installed on
// this tab gives them one, so Qt deletes them with the tab and the raw pointers kept as members
// need no cleanup.
PaymentsTab::PaymentsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const QDate today = clock::today();
    // The period starts as the current month so far: on 17 March, from 1 March to 17 March. Both
    // ends come from one reading of the clock, so they cannot fall on different days around
    // midnight.
    d1 = named(date_edit(QDate(today.year(), today.month(), 1)), "payments_from");
    d2 = named(date_edit(today), "payments_to");
    status = named(new QComboBox, "payments_status");
    // Before a "::" the language looks up only scopes and types, so status::VALIDE is not hidden
    // by the member named status, which is the combo box filled here. The code stored beside each
    // text is what refresh() reads back; the text itself is only for display.
    components::fill_combo(status,
                           {{components::status_text(status::VALIDE), status::VALIDE},
                            {components::status_text(status::ANNULE), status::ANNULE}},
                           i18n::tr("common.all"));
    text = named(new QLineEdit, "payments_search");
    text->setPlaceholderText(i18n::tr("finance.payments_search"));
    auto* search = named(new QPushButton(i18n::tr("common.search")), "payments_search_button");
    // The search button is the one filter control connected to a reload. Editing a date, the
    // status or the text changes nothing in the list until it is clicked or refresh() is called
    // from elsewhere.
    connect(search, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    filters->addWidget(new QLabel(i18n::tr("finance.from")));
    filters->addWidget(d1);
    filters->addWidget(new QLabel(i18n::tr("finance.to")));
    filters->addWidget(d2);
    filters->addWidget(status);
    filters->addWidget(text, 1);
    filters->addWidget(search);
    layout->addLayout(filters);

    // These nine headings title the columns that JournalRows fills in refresh(), so a column
    // added, removed or moved has to change in both places.
    table = named(
        new components::DataTable(
            i18n::tr_all({"finance.receipt", "common.date", "finance.payer", "finance.amount", "finance.mode",
                          "finance.reference", "finance.cashier", "common.status", "common.reason"}),
            nullptr, false),
        "payments_table");
    layout->addWidget(table, 1);
    total = new QLabel;
    total->setObjectName(QStringLiteral("Info"));
    layout->addWidget(total);

    auto* actions = new QWidget;
    auto* row = new components::FlowLayout(actions);
    // Makes one action button: translated text, a name for lookups, a permission that decides
    // whether it is allowed, and the method a click runs. It captures by reference, which holds
    // because it is only called inside this constructor.
    const auto button = [&](const char* key, const char* name, const char* permission,
                            void (PaymentsTab::*slot)()) {
        auto* b = named(new QPushButton(i18n::tr(key)), name);
        components::allow(b, ctx.actor.can(QString::fromLatin1(permission)));
        // The method pointer is captured by value: clicks come after the constructor has returned,
        // when the helper's parameters no longer exist.
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        row->addWidget(b);
        return b;
    };
    btn_reprint = button("finance.reprint", "payments_reprint", perm::FINANCES_VOIR, &PaymentsTab::reprint);
    btn_cancel = button("finance.cancel_payment", "payments_cancel", perm::FINANCES_ANNULER_PAIEMENT,
                        &PaymentsTab::cancel);
    btn_export =
        button("common.export_excel", "payments_export", perm::DOCUMENTS_EXPORTER, &PaymentsTab::export_rows);
    // A QObject has a single object name, so this has to come after button() for the style's name
    // to be the one that stays.
    btn_cancel->setObjectName(QStringLiteral("Danger"));  // the theme's style for destructive actions
    layout->addWidget(actions);
}

void PaymentsTab::refresh() {
    // Everything the read needs is copied into plain values here, on the window's thread. Qt
    // widgets may not be used from another thread, so the background task captures these copies
    // and not the tab. A field edited while the read runs does not affect it.
    const QDate start = d1->date(), end = d2->date();
    const QVariant wanted = status->currentData();
    // An entry without data means no filter on the status: it becomes nullopt, while choosing the
    // valid payments passes their stored code. The test is on the variant's validity, because
    // toString() on an invalid one would give an empty string, not an absence.
    const std::optional<QString> st =
        wanted.isValid() ? std::optional<QString>(wanted.toString()) : std::nullopt;
    const QString typed = text->text();
    // A school year's journal of a large centre takes longer to read than the window may wait: read
    // off its thread. A reload asked for meanwhile (another period, a cancellation's) runs after it,
    // and only the last one asked for is shown; a failed one keeps the rows and the total shown.
    components::run_in_background(
        this, {.label = i18n::tr("finance.payments_reading"), .reload = true},
        [start, end, st, typed] {
            return components::read_off_thread([&](db::Session& s) {
                return services::finance::reads::payments_journal(s, start, end, st, typed);
            });
        },
        [this](services::finance::reads::PaymentsJournal journal) {
            // Tens of thousands of payments: the list keeps them as read and makes no text per
            // cell, only one per distinct date, amount, payer, mode, cashier and status
            // (journal_rows.h).
            total->setText(
                i18n::tr("finance.valid_total", {{"total", components::fmt_money(journal.valid_total)}}));
            // Comes after the total is set, since this moves the journal away and its fields
            // should not be read afterwards. The row source now owns the payments and the table
            // receives the source.
            table->set_source(std::make_unique<JournalRows>(std::move(journal)));
        });
}

void PaymentsTab::reprint() {
    const QVariant pid = table->selected_id();
    // An invalid variant would convert to 0 and be taken for a payment's id, so it is stopped
    // before the conversion.
    if (!pid.isValid()) return;
    print_receipt(this, ctx, pid.toLongLong());
}

// Goes through selection, fresh read, reason and confirmation, and each of them can end the
// method. Nothing is written before cancel_payment(), so leaving at an earlier step changes no
// data.
void PaymentsTab::cancel() {
    const QVariant pid = table->selected_id();
    if (!pid.isValid()) return;
    struct Read {
        models::Paiement payment;
        QString payer;
    };
    // The payment is read again by its id, so the prompts name its present receipt number, payer,
    // amount and date and do not rely on the cells of a list that may be old. Payment and payer
    // leave the query together in one value.
    const auto got = components::query([&](db::Session& s) {
        Read r{services::finance::reads::payment(s, pid.toLongLong()), {}};
        r.payer = services::finance::reads::payment_payer(s, r.payment);
        return r;
    });
    if (!got) return;
    // Points inside got, which stays in scope until the method ends, so it remains valid across
    // both prompts.
    const models::Paiement* payment = &got->payment;
    // The receipt is named in full, and the buttons say which way each goes.
    const auto reason = components::prompts().ask_reason(
        this,
        {i18n::tr("finance.cancel_payment"),
         i18n::tr("finance.cancel_payment_subject", {{"receipt", payment->numero_recu},
                                                     {"payer", got->payer},
                                                     {"amount", components::fmt_money(payment->montant)},
                                                     {"date", components::fmt_date(payment->date_paiement)}}),
         i18n::tr("common.reason"), i18n::tr("finance.cancel_payment"), i18n::tr("finance.keep_payment")});
    if (!reason) return;
    if (!components::confirm(this, i18n::tr("finance.confirm_cancel_payment",
                                            {{"receipt", payment->numero_recu},
                                             {"amount", components::fmt_money(payment->montant)}})))
        return;
    // The service checks the right, the reason and the payment's status.
    const auto done = components::run_service(
        this,
        [&](db::Session& s) { services::finance::cancel_payment(s, ctx.actor, pid.toLongLong(), *reason); },
        QStringLiteral("finance.payment_cancelled"));
    // Reached with a true value only when the service succeeded; a refusal leaves the list as it
    // is. The tab does not call refresh() itself here: the reload is left to what ctx.changed()
    // sets off.
    if (done) ctx.changed(this);
}

// Works from the table and not from the filter fields: a period changed without a new search does
// not alter what is exported.
void PaymentsTab::export_rows() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("PAIEMENTS"),
                                  QStringLiteral("paiements.xlsx"), i18n::tr("finance.tab_payments"));
}

}  // namespace darsova::ui::finance
